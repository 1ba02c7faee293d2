// SPDX-License-Identifier: GPL-3.0-or-later
// The X84 bid: a reply that keeps the tender's tree, IDs and MarkLbls and carries only the
// bidder's answers; the round trip through the working file; the schema check when the
// schemas are at hand; the real files of the shared samples; the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "document/BidDocument.h"
#include "document/D84Check.h"
#include "document/Pricing.h"
#include "tests/core/XmlTestSupport.h"
#include "toolbox/catalogue/Completion.h"

namespace kalvora {
namespace {

using document::BidDocument;
using testing::ImportFixture;
using testing::NodeAt;
using testing::ReadAll;
using testing::ScratchDir;
using testing::ScriptedHost;
namespace m = members;

using testing::Private;

// With KALVORA_GAEB_XSD_DIR set, a bid a test writes must pass the official 3.3 schema (a 3.2
// bid is left to the version's own schema, which the folder may not hold).
void ExpectValidAgainstTheSchema(const std::string& x84) {
  const char* folder = std::getenv("KALVORA_GAEB_XSD_DIR");
  if (!folder || !*folder || x84.find("DA84/3.3") == std::string::npos) return;
  const std::string schema = std::string(folder) + "/GAEB_DA_XML_84_3.3_2021-05.xsd";
  static int written = 0;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kalvora-x84-" + std::to_string(::getpid()) + "-" + std::to_string(++written) + ".x84"))
                               .string();
  std::ofstream(path, std::ios::binary) << x84;
  const std::string command = "xmllint --noout --schema '" + schema + "' '" + path + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << x84.substr(0, 2000);
  std::filesystem::remove(path);
}

std::string Export(GaebTree& tree, const std::string& version = "") {
  std::string out;
  X84Options options;
  options.version = version;
  EXPECT_EQ(ExportX84ToBuffer(tree, out, options), 1);
  ExpectValidAgainstTheSchema(out);
  return out;
}

// The start of the text goes into the failure message. After a failed parse the queries on the
// document mostly find nothing, so further failures may just follow from this one.
pugi::xml_document Parse(const std::string& text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str())) << text.substr(0, 200);
  return doc;
}

// An X84 written to a file and brought in as the program brings in a bid: through the
// document, with its declared amounts taken over.
void ImportBid(const std::string& x84, GaebTree& tree) {
  ScratchDir dir;
  std::ofstream(dir.File("bid.x84"), std::ios::binary) << x84;
  ScriptedHost host;
  BidDocument doc(tree, host);
  ASSERT_TRUE(doc.ImportFile(dir.File("bid.x84"), document::TenderFormat::kXml));
}

// Takes the first match. pugixml answers a query without a match with a null node whose value is
// "", so a missing element and an empty one look alike; tests for absence call select_node
// directly.
std::string Text(const pugi::xml_document& doc, const char* xpath) {
  return doc.select_node(xpath).node().child_value();
}

// Elements an X84 may not hold.
void ExpectNothingForbidden(const pugi::xml_document& doc) {
  // The leading // finds the name at any depth. XPath distinguishes upper and lower case, and a
  // name has to match as a whole: "Text" does not hit TextComplement.
  for (const char* name : {"OWN",          "Requester", "CnstSite",   "AddText",      "Descrip",     "LblBoQ",
                           "OutlCompl",    "NoUPComps", "LblUPComp1", "LblTx",        "ALNBGroupNo", "ALNBSerNo",
                           "QU",           "QtyTBD",    "Provis",     "LumpSumItem",  "MarkupIt",    "ALNGroupNo",
                           "ALNSerNo",     "RefDescr",  "CtlgAssign", "SumDescr",     "OutlineText", "Text",
                           "ComplCaption", "ComplTail", "MarkupType", "MarkupSubQty", "BidderNo"})
    EXPECT_FALSE(doc.select_node((std::string("//") + name).c_str())) << name;
  // Complements as such are allowed; those of kind Owner are not, as they belong to the tender's
  // side.
  EXPECT_FALSE(doc.select_node("//TextComplement[@Kind='Owner']"));
}

// A tender that gives an ID twice still gets a bid with each ID once: the first node keeps it.
TEST(X84Export, IdsAreUniqueEvenWhenTheTendersAreNot) {
  const std::string tender =
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><BoQ ID=\"B\"><BoQBody>"
      "<BoQCtgy ID=\"X\" RNoPart=\"1\"><BoQBody><Itemlist><Item ID=\"X\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item>"
      "<Item ID=\"ID_K1\" RNoPart=\"2\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody></BoQCtgy>"
      "<BoQCtgy ID=\"X\" RNoPart=\"2\"/></BoQBody></BoQ></Award></GAEB>";
  GaebTree tree;
  ASSERT_EQ(ImportXmlBuffer(tree, tender, nullptr), 1);
  const pugi::xml_document doc = Parse(Export(tree));
  std::vector<std::string> ids;
  for (const pugi::xpath_node& n : doc.select_nodes("//@ID")) ids.push_back(n.attribute().value());
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_STREQ(doc.select_node("//BoQCtgy[@RNoPart='1']").node().attribute("ID").value(), "X");
  EXPECT_STREQ(doc.select_node("//Item[@RNoPart='2']").node().attribute("ID").value(), "ID_K1");
}

TEST(X84Export, ReplyKeepsTheTenderAndCarriesTheBid) {
  GaebTree tree;
  ImportFixture(tree, "arithmetic.x86");
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  GaebObject* info = document::FindLV(tree)->Slot(kinds::LV::LVInfo);
  // The gross amount is derived from the totals, so it is set after the recalculation. With 19 %
  // on 41648.46 the tax is 7913.21 and the gross amount 49561.67.
  info->Member(m::LVInfo::SummeBrutto)->SetText(document::GrossAmountText(*info));
  const pugi::xml_document doc = Parse(Export(tree));
  ExpectNothingForbidden(doc);
  EXPECT_STREQ(doc.child("GAEB").attribute("xmlns").value(), "http://www.gaeb.de/GAEB_DA_XML/DA84/3.3");
  EXPECT_EQ(Text(doc, "/GAEB/GAEBInfo/Version"), "3.3");
  EXPECT_EQ(Text(doc, "/GAEB/GAEBInfo/ProgSystem"), "Kalvora");
  EXPECT_EQ(Text(doc, "/GAEB/Award/DP"), "84");
  EXPECT_EQ(Text(doc, "/GAEB/Award/CTR/Address/Name1"), "Bau GmbH");
  struct Case {
    const char* xpath;
    const char* expected;
  } cases[] = {
      {"//BoQCtgy[@ID='C11010']/Totals/Total", "14896.92"},
      {"//BoQCtgy[@ID='C11010']/Totals/DiscountPcnt", "10.00"},
      {"//BoQCtgy[@ID='C11010']/Totals/TotAfterDisc", "13407.23"},
      {"//BoQCtgy[@ID='C11020']/Totals/DiscountPcnt", "-5.00"},
      {"//BoQCtgy[@ID='C11020']/Totals/TotAfterDisc", "12096.00"},
      {"//BoQCtgy[@ID='C110']/Totals/DiscountAmt", "10000.00"},
      {"//BoQCtgy[@ID='C120']/Totals/TotalLSUM", "20000.00"},
      {"//BoQCtgy[@ID='C11040']/Totals/Total", "1212.00"},
      {"//Item[@ID='I2']/UP", "20.000"},
      {"//Item[@ID='I2']/DiscountPcnt", "10.00"},
      {"//Item[@ID='I2']/IT", "720.00"},
      {"//MarkupItem[@ID='M1']/ITMarkup", "955.00"},
      {"//MarkupItem[@ID='M1']/Markup", "10.00"},
      {"//MarkupItem[@ID='M1']/IT", "95.50"},
      {"/GAEB/Award/BoQ/BoQInfo/Totals/Total", "41648.46"},
      {"/GAEB/Award/BoQ/BoQInfo/Totals/VAT", "19.00"},
      {"/GAEB/Award/BoQ/BoQInfo/Totals/TotalNet", "41648.46"},
      {"/GAEB/Award/BoQ/BoQInfo/Totals/VATAmount", "7913.21"},
      {"/GAEB/Award/BoQ/BoQInfo/Totals/TotalGross", "49561.67"},
  };
  // A discount is taken off the total: 14896.92 less 10 % gives 13407.23. A negative one adds to
  // it, as with the -5.00 that leads to 12096.00. The markup item takes 10 % of 955.00, which is
  // 95.50.
  for (const Case& c : cases) EXPECT_EQ(Text(doc, c.xpath), c.expected) << c.xpath;
  EXPECT_STREQ(doc.select_node("//Item[@ID='I2']").node().attribute("RNoPart").value(), "60");
  EXPECT_EQ(doc.select_nodes("//BoQBkdn").size(), 4u);

  // Read back on its own, the bid keeps every declared value.
  GaebTree again;
  // The bid is imported into an empty tree without the tender, so each value found there comes
  // from the bid itself. The tree holds amounts with a decimal comma, the XML with a point.
  ASSERT_EQ(ImportXmlBuffer(again, Export(tree), nullptr), 1);
  EXPECT_EQ(NodeAt(again, "11010")->MemberText(m::LVBereich::SummeNachNL), "13407,23");
  EXPECT_EQ(NodeAt(again, "1301040")->MemberText(m::ZuschlPosition::GBZuschl), "955,00");
  EXPECT_EQ(document::FindLV(again)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::SummeBrutto), "49561,67");
}

// X83 -> working file -> priced -> X84 -> read again: the same prices and totals, the
// bidder's complements at their MarkLbls.
TEST(X84Export, RoundTripThroughTheWorkingFile) {
  ScratchDir dir;
  const std::string tender = dir.File("fenster.x83");
  std::filesystem::copy_file(testing::XmlFixture("texts.x83"), tender);
  {
    GaebTree tree;
    ScriptedHost host;
    BidDocument doc(tree, host);
    ASSERT_TRUE(doc.ImportFile(tender, document::TenderFormat::kGaeb2000));
    EXPECT_TRUE(doc.ReadAsXml());
    NodeAt(tree, "010010")->Member(m::Position::EP)->SetText("412,35");
    NodeAt(tree, "010010")->Member(m::Position::NachlassProz)->SetText("3,00");
    GaebObject* text = NodeAt(tree, "010010")->Slot(kinds::Position::Beschreibung);
    auto& completions = static_cast<LongTextElement*>(text->FindMember(m::Beschreibung::Langtext))->Completions();
    for (int i = 0; i < completions.SegmentCount(); ++i)
      if (completions.IsCompletion(i) && completions.CompletionNumber(i) == "60") completions.SetSegmentText(i, "55");
    completions.StoreText();
    GaebObject* bidder = tree.Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::AN);
    GaebObject* address = bidder->CreateAdresse();
    address->Member(m::Adresse::Name1)->SetText(Utf8ToCp1252("Fensterbau Müller"));
    address->Member(m::Adresse::PLZ)->SetText("79100");
    ASSERT_TRUE(doc.SaveDocument(dir.File("fenster.kvr")));
  }
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc(tree, host);
  ASSERT_TRUE(doc.OpenDocument(dir.File("fenster.kvr")));
  // Position 0020 has no price: the check asks, the bidder exports anyway.
  host.reportAnswers.push_back(document::kReportExport);
  host.dialogAnswers.push_back({true, dir.File("fenster.x84"), {}});
  ASSERT_EQ(doc.ExportD84(), document::ExportResult::kWritten);
  ASSERT_EQ(host.bidDialogs.size(), 1u);
  EXPECT_EQ(host.bidDialogs[0].offered, document::BidFormat::kX84);
  EXPECT_EQ(host.bidDialogs[0].proposedPath, dir.File("fenster.x84"));

  const std::string written = ReadAll(dir.File("fenster.x84"));
  const pugi::xml_document x84 = Parse(written);
  ExpectNothingForbidden(x84);
  EXPECT_EQ(Text(x84, "//AwardInfo/BoQID"), "0a1b2c3d-0000-4000-8000-000000000001");
  EXPECT_EQ(Text(x84, "//CTR/Address/Name1"), "Fensterbau Müller");
  EXPECT_EQ(Text(x84, "//Item[@ID='I1']/UP"), "412.35");
  EXPECT_EQ(Text(x84, "//Item[@ID='I1']/IT"), "1599.92");  // 1649.40 less 3 %
  EXPECT_EQ(Text(x84, "//Item[@ID='I2']/NotOffered"), "Yes");
  EXPECT_FALSE(x84.select_node("//Item[@ID='I2']/UP"));
  // The note goes back by its ID, without text: it has no complements of the bidder.
  EXPECT_TRUE(x84.select_node("//Remark[@ID]"));
  EXPECT_FALSE(x84.select_node("//Remark/Description"));
  EXPECT_STREQ(x84.select_node("//Item[@ID='I1']/Description").node().attribute("ID").value(), "D1");
  const pugi::xml_node filled = x84.select_node("//TextComplement[@MarkLbl='60']").node();
  EXPECT_STREQ(filled.attribute("Kind").value(), "Bidder");
  EXPECT_STREQ(filled.attribute("ID").value(), "TC60");
  EXPECT_EQ(std::string(filled.child("ComplBody").child("span").child_value()), "55");
  EXPECT_FALSE(filled.attribute("Empty"));
  const pugi::xml_node open = x84.select_node("//TextComplement[@MarkLbl='61']").node();
  EXPECT_STREQ(open.attribute("Empty").value(), "Yes");
  EXPECT_EQ(std::string(open.child("ComplBody").child("span").child_value()), "''");

  GaebTree back;
  ScriptedHost backHost;
  BidDocument reread(back, backHost);
  ASSERT_TRUE(reread.ImportFile(dir.File("fenster.x84"), document::TenderFormat::kXml));
  for (const char* oz : {"010010", "01"})
    for (MemberId member : {m::Position::EP, m::Position::NachlassProz, m::Position::GB, m::LVBereich::Summe})
      EXPECT_EQ(NodeAt(back, oz)->MemberText(member), NodeAt(tree, oz)->MemberText(member)) << oz << member.name;
  // The item without a price comes back as not offered, not as one of 0,00.
  EXPECT_EQ(NodeAt(back, "010020")->MemberText(m::Position::EP), "");
  EXPECT_EQ(document::FindLV(back)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::Summe), "1599,92");
  EXPECT_EQ(Private(*NodeAt(back, "010020"), "_NotOffered"), "Yes");
}

// A file that is no well-formed XML is not half imported; the user is told where it breaks.
TEST(X84Export, BrokenTenderSaysWhereItBreaks) {
  ScratchDir dir;
  const std::string tender = dir.File("kaputt.x83");
  testing::WriteFile(tender, "<?xml version=\"1.0\"?>\n<GAEB>\n  <Award><DP>83</DP>\n</GAEB>\n");
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc(tree, host);
  EXPECT_FALSE(doc.ImportFile(tender, document::TenderFormat::kGaeb2000));
  const auto told = host.TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Fehler");
  EXPECT_EQ(told[0].text.rfind("Zeile 4, Spalte 3: Die Datei ist kein wohlgeformtes XML", 0), 0u) << told[0].text;
  EXPECT_EQ(tree.Slot(kinds::GAEB::Vergabe), nullptr);
}

// A tender read from GAEB 2000 gets IDs of its own and the OZ parts its mask gives.
TEST(X84Export, TreeNotReadFromXml) {
  GaebTree tree;
  ASSERT_TRUE(tree.Read((std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83").c_str()).IsRead());
  std::vector<GaebObject*> positions;
  testing::ForEachObject(tree, [&](GaebObject& o) {
    if (o.TypeId() == kTypePosition) positions.push_back(&o);
  });
  for (std::size_t i = 0; i < positions.size(); ++i)
    positions[i]->Member(m::Position::EP)->SetText(std::to_string(10 + i) + ",5");
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  const std::string x84 = Export(tree);
  EXPECT_EQ(DefaultX84Version(tree), "3.3");
  EXPECT_NE(x84.find("RNoPart=\"01\""), std::string::npos);
  GaebTree back;
  ASSERT_EQ(ImportXmlBuffer(back, x84, nullptr), 1);
  for (GaebObject* p : positions) {
    GaebObject* q = NodeAt(back, p->MemberText(m::Position::OZ));
    ASSERT_NE(q, nullptr) << p->MemberText(m::Position::OZ);
    EXPECT_EQ(std::string(q->MemberText(m::Position::EP)), std::string(p->MemberText(m::Position::EP)) + "0");
  }
  EXPECT_EQ(document::FindLV(back)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::Summe),
            document::FindLV(tree)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::Summe));
}

// The X84 is written as it is made: well-formed whatever the texts hold, the names it makes
// for an element kept to the end of it, an item list where its first member stands even
// when a section comes between its members, a section without content left without body.
TEST(X84Export, WrittenAsItIsMadeStillWellFormedAndInTheirPlaces) {
  testing::LvTree t;
  GaebObject* address = t.vergabe->Slot(kinds::Vergabe::AN)->Slot(kinds::AN::Adresse);
  address->Member(m::Adresse::Name1)->SetText(Utf8ToCp1252("Müller & Söhne <Bau> \"Nord\"\x01"));
  t.info->Member(m::LVInfo::AnzEPAnteile)->SetText("2");
  testing::Add(*t.lv, "Position",
               {{"OZ", "0010"},
                {"Menge", "2,000"},
                {"EP", "10,00"},
                {"EPAufgl", "J"},
                {"EPAnteil1", "4,00"},
                {"EPAnteil2", "6,00"}});
  GaebObject* section = testing::Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Rohbau"}});
  testing::Add(*section, "LVBereich", {{"OZ", "0101"}, {"Bez", "leer"}});
  testing::Add(*t.lv, "Position", {{"OZ", "0020"}, {"Menge", "1,000"}, {"EP", "3,00"}});
  ASSERT_TRUE(document::RecalcAllAndTotals(t.tree));
  const std::string x84 = Export(t.tree);
  const pugi::xml_document doc = Parse(x84);
  EXPECT_EQ(Text(doc, "//CTR/Address/Name1"), "Müller & Söhne <Bau> \"Nord\"\x01");
  EXPECT_EQ(Text(doc, "//Item[@RNoPart='0010']/UPComp1"), "4.00");
  EXPECT_EQ(Text(doc, "//Item[@RNoPart='0010']/UPComp2"), "6.00");
  const pugi::xml_node body = doc.select_node("/GAEB/Award/BoQ/BoQBody").node();
  std::vector<std::string> order;
  for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling()) order.push_back(c.name());
  EXPECT_EQ(order, (std::vector<std::string>{"Itemlist", "BoQCtgy"}));
  EXPECT_EQ(doc.select_nodes("//Itemlist/Item").size(), 2u);
  EXPECT_FALSE(doc.select_node("//BoQCtgy[@RNoPart='01']/BoQBody/BoQCtgy/BoQBody"));
  EXPECT_TRUE(doc.select_node("//BoQCtgy[@RNoPart='01']/BoQBody/BoQCtgy/Totals"));
}

TEST(X84Export, OzPartsComeBackAsTheTenderWroteThem) {
  GaebTree tree;
  ImportFixture(tree, "oz-mask.x83");
  const pugi::xml_document doc = Parse(Export(tree));
  struct Case {
    // An ID may sit on the whole list, a section or an item, which is why the query below accepts
    // any element name. "10" and "0010" show that parts are neither padded nor shortened.
    const char* id;
    const char* part;
    const char* index;
  } cases[] = {{"L1", "1", ""},     {"C1", "A", ""},  {"I1", "10", ""}, {"I2", "0010", "y"},
               {"I3", "9999", "Z"}, {"C2", "BC", ""}, {"I4", "1", ""}};
  for (const Case& c : cases) {
    const pugi::xml_node node = doc.select_node((std::string("//*[@ID='") + c.id + "']").c_str()).node();
    ASSERT_TRUE(node) << c.id;
    EXPECT_STREQ(node.attribute("RNoPart").value(), c.part) << c.id;
    // pugixml gives "" for an attribute that is not there, so the cases without an index also hold
    // when RNoIndex is left out.
    EXPECT_STREQ(node.attribute("RNoIndex").value(), c.index) << c.id;
  }
}

// Sub-descriptions answer the quantity and price the tender asks the bidder for.
TEST(X84Export, SubDescriptions) {
  GaebTree tree;
  ImportFixture(tree, "subdescriptions.x83");
  GaebObject* p = NodeAt(tree, "010010");
  p->Member(m::Position::EP)->SetText("30");
  // Slot gives the first sub-description and NextOfKind the one after it. The fixture has two, so
  // the pointer is valid here.
  GaebObject* second = static_cast<GaebObject*>(p->Slot(kinds::Position::UnterBeschr)->NextOfKind());
  second->Member(m::UnterBeschr::Menge)->SetText("2,5");
  second->Member(m::UnterBeschr::EP)->SetText("31,2");
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  const pugi::xml_document doc = Parse(Export(tree));
  EXPECT_EQ(doc.select_nodes("//Item/SubDescr").size(), 2u);
  // The first sub-description was not given a quantity by the bidder, and the reply must not
  // repeat one in its place.
  EXPECT_FALSE(doc.select_node("//SubDescr[SubDNo='01']/Qty"));
  // The answer "2,5" is written with three decimals as a quantity, while the price "31,2" gets
  // two.
  EXPECT_EQ(Text(doc, "//SubDescr[SubDNo='02']/Qty"), "2.500");
  EXPECT_EQ(Text(doc, "//SubDescr[SubDNo='02']/UP"), "31.20");
  EXPECT_EQ(Text(doc, "//Item/IT"), "180.00");
}

TEST(X84Export, VersionsAndOriginalTexts) {
  GaebTree tree;
  ImportFixture(tree, "utf8.x83");
  const pugi::xml_document v32 = Parse(Export(tree, "3.2"));
  EXPECT_STREQ(v32.child("GAEB").attribute("xmlns").value(), "http://www.gaeb.de/GAEB_DA_XML/DA84/3.2");
  EXPECT_EQ(Text(v32, "/GAEB/GAEBInfo/VersDate"), "2013-10");
  std::string out;
  X84Options unknown;
  unknown.version = "3.1";
  EXPECT_EQ(ExportX84ToBuffer(tree, out, unknown), 0);
  // Names the tree could not hold come back as the tender wrote them, until they are edited.
  const pugi::xml_document doc = Parse(Export(tree));
  EXPECT_EQ(Text(doc, "/GAEB/PrjInfo/NamePrj"), "Brücke Süd → Nord Ω");
  EXPECT_EQ(Text(doc, "//BoQInfo/Name"), "Ω-Brücke");
  tree.Slot(kinds::GAEB::PrjInfo)->Member(m::PrjInfo::Name)->SetText("Neu");
  EXPECT_EQ(Text(Parse(Export(tree)), "/GAEB/PrjInfo/NamePrj"), "Neu");
}

// The tree holds eight characters of a project's or LV's name; cut after a word, the name
// lost its blank and with it the whole name on the way through the working file.
TEST(X84Export, NamesComeBackWholeAfterTheWorkingFile) {
  ScratchDir dir;
  const std::string tender = dir.File("namen.x83");
  std::ofstream(tender, std::ios::binary)
      << "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><PrjInfo><NamePrj>Rathaus Umbau</NamePrj></PrjInfo>"
         "<Award><DP>83</DP><BoQ ID=\"B\"><BoQInfo><Name>Example Project</Name></BoQInfo><BoQBody><Itemlist>"
         "<Item ID=\"I\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody></BoQ></Award></GAEB>";
  {
    GaebTree tree;
    ScriptedHost host;
    BidDocument doc(tree, host);
    ASSERT_TRUE(doc.ImportFile(tender, document::TenderFormat::kXml));
    ASSERT_TRUE(doc.SaveDocument(dir.File("namen.kvr")));
  }
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc(tree, host);
  ASSERT_TRUE(doc.OpenDocument(dir.File("namen.kvr")));
  const pugi::xml_document x84 = Parse(Export(tree));
  EXPECT_EQ(Text(x84, "/GAEB/PrjInfo/NamePrj"), "Rathaus Umbau");
  EXPECT_EQ(Text(x84, "//BoQInfo/Name"), "Example Project");
}

// Every amount of a bid, as the X84 writes them, in file order.
std::vector<std::string> Amounts(const std::string& x84) {
  std::vector<std::string> out;
  const pugi::xml_document doc = Parse(x84);
  for (const char* name : {"UP", "IT", "ITMarkup", "Total", "TotAfterDisc", "TotalLSUM", "TotalGross"})
    for (const pugi::xpath_node& n : doc.select_nodes((std::string("//") + name).c_str()))
      out.push_back(std::string(name) + " " + n.node().child_value());
  return out;
}

// A bid read back on its own, saved, recalculated and exported again gives every amount it
// declared: its items get the quantities their totals give.
TEST(X84Export, BidThroughTheWorkingFileAndARecalculationKeepsItsAmounts) {
  ScratchDir dir;
  GaebTree tender;
  ImportFixture(tender, "texts.x83");
  const std::pair<const char*, const char*> prices[] = {{"010010", "412,35"}, {"010020", "17,333"}};
  for (const auto& [oz, up] : prices) NodeAt(tender, oz)->Member(m::Position::EP)->SetText(up);
  NodeAt(tender, "010010")->Member(m::Position::NachlassProz)->SetText("3,00");
  NodeAt(tender, "01")->Member(m::LVBereich::NachlassProz)->SetText("2,5");
  ASSERT_TRUE(document::RecalcAllAndTotals(tender));
  const std::string first = Export(tender);
  std::ofstream(dir.File("bid.x84"), std::ios::binary) << first;
  {
    GaebTree tree;
    ScriptedHost host;
    BidDocument doc(tree, host);
    ASSERT_TRUE(doc.ImportFile(dir.File("bid.x84"), document::TenderFormat::kXml));
    for (const MessageRecord& msg : tree.AllMessages())
      EXPECT_FALSE(msg.code == 9001 && msg.severity == kWarning) << msg.text;
    ASSERT_TRUE(doc.SaveDocument(dir.File("bid.kvr")));
  }
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc(tree, host);
  ASSERT_TRUE(doc.OpenDocument(dir.File("bid.kvr")));
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  const std::string again = Export(tree);
  EXPECT_EQ(Amounts(again), Amounts(first));
  EXPECT_FALSE(Parse(again).select_node("//Qty"));  // worked-out quantities are not the bidder's
}

// An X84 does not say which sections and items its sums leave out: one whose amount is
// exactly what a sum is over is taken as left out, and said so. Amounts nothing explains
// are kept as declared and named.
TEST(X84Export, BidSumsExplainWhatTheyLeaveOutOrSayWhereTheyDisagree) {
  GaebTree award;
  ImportFixture(award, "arithmetic.x86");
  ASSERT_TRUE(document::RecalcAllAndTotals(award));
  const std::string x84 = Export(award);
  struct Case {
    const char* name;
    std::string x84;
    std::vector<std::string> notes, warnings;  // the OZ each names
    const char* lv;                            // the LV's sum after the import
  } cases[] = {
      {"as written", x84, {"1.10.40"}, {}, "41648,46"},
      {"a sum changed by hand",
       std::string(x84).replace(x84.find("<Total>41648.46</Total>"), 23, "<Total>41000.00</Total>"),
       {"1.10.40"},
       {"LV"},
       "41000,00"},
  };
  for (const Case& c : cases) {
    GaebTree tree;
    ASSERT_NO_FATAL_FAILURE(ImportBid(c.x84, tree)) << c.name;
    std::vector<std::string> notes, warnings;
    for (const MessageRecord& msg : tree.AllMessages()) {
      const std::string oz = msg.text.substr(0, msg.text.find(':'));
      if (msg.code == 9001 && msg.severity == kWarning) warnings.push_back(oz);
      if (msg.code == 9001 && msg.severity == kNote && msg.text.find("Die Datei nennt") != 0) notes.push_back(oz);
    }
    EXPECT_EQ(notes, c.notes) << c.name;
    EXPECT_EQ(warnings, c.warnings) << c.name;
    EXPECT_EQ(document::FindLV(tree)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::Summe), c.lv) << c.name;
    EXPECT_EQ(NodeAt(tree, "110")->MemberText(m::LVBereich::SummeNachNL), "18294,23") << c.name;
    EXPECT_EQ(NodeAt(tree, "11040")->MemberText(m::LVBereich::Summe), "1212,00") << c.name;
  }
}

// A bid whose writer left every total at 0 has not declared them: its sums are worked out
// from its prices, and no section is taken as left out of a sum of 0.
TEST(X84Export, BidWithTotalsLeftAtZeroIsWorkedOut) {
  GaebTree award;
  ImportFixture(award, "arithmetic.x86");
  ASSERT_TRUE(document::RecalcAllAndTotals(award));
  std::string x84 = Export(award);
  for (const char* tag : {"Total", "TotAfterDisc", "TotalNet", "VATAmount", "TotalGross"}) {
    const std::regex value(std::string("<") + tag + ">[^<]*</" + tag + ">");
    x84 = std::regex_replace(x84, value, std::string("<") + tag + ">0</" + tag + ">");
  }
  GaebTree tree;
  ASSERT_NO_FATAL_FAILURE(ImportBid(x84, tree));
  for (const MessageRecord& msg : tree.AllMessages())
    EXPECT_FALSE(msg.code == 9001 && msg.text.find("Die Summen der Datei") != std::string::npos) << msg.text;
  EXPECT_EQ(NodeAt(tree, "11010")->MemberText(m::LVBereich::SummeNachNL), "13407,23");
  EXPECT_NE(document::FindLV(tree)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::Summe), "0,00");
}

// Two alternatives of one base: the pair is what the list's sum is over.
TEST(X84Export, BidWithTwoAlternativesReadsBackWithItsSums) {
  const std::string tender =
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><BoQ ID=\"B\"><BoQBody><Itemlist>"
      "<Item ID=\"I1\" RNoPart=\"1\"><ALNGroupNo>1</ALNGroupNo><ALNSerNo>0</ALNSerNo><Qty>10</Qty><QU>m</QU></Item>"
      "<Item ID=\"I2\" RNoPart=\"2\"><ALNGroupNo>1</ALNGroupNo><ALNSerNo>1</ALNSerNo><Qty>10</Qty><QU>m</QU></Item>"
      "<Item ID=\"I3\" RNoPart=\"3\"><ALNGroupNo>1</ALNGroupNo><ALNSerNo>2</ALNSerNo><Qty>10</Qty><QU>m</QU></Item>"
      "<Item ID=\"I4\" RNoPart=\"4\"><Qty>7</Qty><QU>m</QU></Item></Itemlist></BoQBody></BoQ></Award></GAEB>";
  GaebTree priced;
  ASSERT_EQ(ImportXmlBuffer(priced, tender, nullptr), 1);
  const std::pair<const char*, const char*> prices[] = {{"1", "3,00"}, {"2", "3,10"}, {"3", "2,90"}, {"4", "1,00"}};
  for (const auto& [oz, up] : prices) NodeAt(priced, oz)->Member(m::Position::EP)->SetText(up);
  ASSERT_TRUE(document::RecalcAllAndTotals(priced));
  GaebTree tree;
  ASSERT_NO_FATAL_FAILURE(ImportBid(Export(priced), tree));
  for (const MessageRecord& msg : tree.AllMessages())
    EXPECT_FALSE(msg.code == 9001 && msg.severity == kWarning) << msg.text;
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  EXPECT_EQ(document::FindLV(tree)->Slot(kinds::LV::LVInfo)->MemberText(m::LVInfo::Summe), "37,00");
  EXPECT_EQ(NodeAt(tree, "2")->MemberText(m::Position::Bedarf), "E");
  EXPECT_EQ(NodeAt(tree, "3")->MemberText(m::Position::Bedarf), "E");
}

// What real bids carry and ours lacked: VAT and gross at the default rate, a total for the
// items outside the totals, the notes and execution descriptions, the tender's award numbers
// and a currency that stands only in the project.
TEST(X84Export, BidCarriesWhatRealBidsCarry) {
  const std::string tender =
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><PrjInfo><NamePrj>P</NamePrj><Cur>EUR</Cur>"
      "<CurLbl>Euro</CurLbl></PrjInfo><Award><DP>83</DP><OWN><Address><Name1>Stadt</Name1></Address>"
      "<DPNo>4711</DPNo><AwardNo>V-2026-17</AwardNo></OWN><BoQ ID=\"B\"><BoQBody><Itemlist>"
      "<Remark ID=\"R\"><Description><CompleteText><DetailTxt><Text><p><span>Hinweis</span></p></Text>"
      "</DetailTxt></CompleteText></Description></Remark>"
      "<PerfDescr ID=\"A\"><PerfNo>1</PerfNo><PerfLbl>Beton</PerfLbl></PerfDescr>"
      "<Item ID=\"I1\" RNoPart=\"1\"><Qty>10</Qty><QU>m</QU></Item>"
      "<Item ID=\"I2\" RNoPart=\"2\"><ALNGroupNo>1</ALNGroupNo><ALNSerNo>1</ALNSerNo><Qty>4</Qty><QU>m</QU></Item>"
      "<Item ID=\"I3\" RNoPart=\"3\"><Provis>WithoutTotal</Provis><Qty>3</Qty><QU>m</QU></Item>"
      "</Itemlist></BoQBody></BoQ></Award></GAEB>";
  GaebTree tree;
  ASSERT_EQ(ImportXmlBuffer(tree, tender, nullptr), 1);
  testing::ForEachObject(tree, [](GaebObject& o) {
    if (o.TypeId() == kTypePosition) o.Member(m::Position::EP)->SetText("2,50");
  });
  // The award takes the project's currency: the check before the export asks for nothing
  // the bidder could not give.
  const std::string gaps = Cp1252ToUtf8(document::D84CheckText(tree));
  EXPECT_EQ(gaps.find("Vergabeinformationen"), std::string::npos) << gaps;
  EXPECT_EQ(gaps.find("Währung"), std::string::npos) << gaps;
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  X84Options options;
  options.vatRate = "7,00";
  std::string out;
  ASSERT_EQ(ExportX84ToBuffer(tree, out, options), 1);
  ExpectValidAgainstTheSchema(out);
  const pugi::xml_document doc = Parse(out);
  struct Case {
    const char* xpath;
    const char* expected;
  } cases[] = {
      {"//Item[@ID='I1']/IT", "25.00"},         {"//Item[@ID='I2']/IT", "10.00"},
      {"//Item[@ID='I3']/IT", "7.50"},          {"//BoQInfo/Totals/Total", "25.00"},
      {"//BoQInfo/Totals/VAT", "7.00"},         {"//BoQInfo/Totals/VATAmount", "1.75"},
      {"//BoQInfo/Totals/TotalGross", "26.75"}, {"//AwardInfo/Cur", "EUR"},
      {"//AwardInfo/CurLbl", "Euro"},           {"//CTR/DPNo", "4711"},
      {"//CTR/AwardNo", "V-2026-17"},           {"//PerfDescr[@ID='A']/PerfNo", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(doc, c.xpath), c.expected) << c.xpath;
  EXPECT_TRUE(doc.select_node("//Remark[@ID='R']"));
  ExpectNothingForbidden(doc);
}

// A rate with more decimals than the file's VAT field: the amount follows the rate as written,
// so that the bid's rate, net and VAT agree (and read back the same).
TEST(X84Export, VatAmountFollowsTheRateAsWritten) {
  const std::string tender =
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><PrjInfo><NamePrj>P</NamePrj></PrjInfo>"
      "<Award><DP>83</DP><BoQ ID=\"B\"><BoQBody><Itemlist>"
      "<Item ID=\"I1\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody></BoQ></Award></GAEB>";
  GaebTree tree;
  ASSERT_EQ(ImportXmlBuffer(tree, tender, nullptr), 1);
  testing::ForEachObject(tree, [](GaebObject& o) {
    if (o.TypeId() == kTypePosition) o.Member(m::Position::EP)->SetText("41648,46");
  });
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  X84Options options;
  options.vatRate = "19,013";  // 7918,62 at this rate, 7917,37 at the 19,01 the file states
  std::string out;
  ASSERT_EQ(ExportX84ToBuffer(tree, out, options), 1);
  const pugi::xml_document doc = Parse(out);
  EXPECT_EQ(Text(doc, "//BoQInfo/Totals/VAT"), "19.01");
  EXPECT_EQ(Text(doc, "//BoQInfo/Totals/VATAmount"), "7917.37");
  EXPECT_EQ(Text(doc, "//BoQInfo/Totals/TotalGross"), "49565.83");
}

// A number with more digits than the schema's type is refused unless forced, and named.
TEST(X84Export, NumbersBeyondTheSchemaAreRefusedUnlessForced) {
  GaebTree tree;
  ImportFixture(tree, "lump-sum.x83");
  NodeAt(tree, "010020")->Member(m::Position::EP)->SetText("99999999999,00");  // 8 h of it
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  std::vector<std::string> problems;
  X84Options options;
  options.problems = &problems;
  std::string out;
  EXPECT_EQ(ExportX84ToBuffer(tree, out, options), 0);
  // The item named as the program shows it (the sums above it are the pricing's to refuse).
  const std::string item =
      Utf8ToCp1252(" 1.  20: IT 799999999992.00 hat mehr als 13 Stellen; das X84-Schema lässt das nicht zu.");
  EXPECT_NE(std::find(problems.begin(), problems.end(), item), problems.end());
  options.force = true;
  EXPECT_EQ(ExportX84ToBuffer(tree, out, options), 1);
  EXPECT_EQ(Text(Parse(out), "//Item[@ID='I2']/IT"), "799999999992.00");
}

TEST(X84Export, FileIsReplacedSafely) {
  ScratchDir dir;
  GaebTree tree;
  ImportFixture(tree, "lump-sum.x83");
  const std::string path = dir.File("bid.x84");
  ASSERT_EQ(ExportX84(tree, path.c_str(), {}), 1);
  const std::string first = ReadAll(path);
  EXPECT_NE(first.find("<GAEB"), std::string::npos);
  EXPECT_EQ(ExportX84(tree, dir.File("missing/bid.x84").c_str(), {}), 0);
  GaebTree empty;
  // A tree without content gives no bid, and the good file already at this path has to survive the
  // attempt.
  EXPECT_EQ(ExportX84(empty, path.c_str(), {}), 0);
  EXPECT_EQ(ReadAll(path), first);
  // One entry in the folder means that neither of the failed exports left a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// The real files of the shared samples, when they are there: read without a message their
// content does not call for, and answered.
TEST(X84Export, SharedSamples) {
  const std::filesystem::path folder = std::filesystem::path(KALVORA_SAMPLES_DIR) / "xml";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder << " is not there";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ScratchDir dir;
    const std::string copy = dir.File(entry.path().filename().string());
    std::filesystem::copy_file(entry.path(), copy);
    GaebTree tree;
    ScriptedHost host;
    BidDocument doc(tree, host);
    ASSERT_TRUE(doc.ImportFile(copy, document::TenderFormat::kGaeb2000)) << copy;
    EXPECT_TRUE(doc.ReadAsXml());
    // A file of another phase than a tender request (the award X86) says which it is.
    for (const auto& report : host.reports)
      EXPECT_NE(report.text.find("Datenaustauschphase"), std::string::npos) << copy << ": " << report.text;
    ASSERT_TRUE(document::RecalcAllAndTotals(tree));
    GaebTree again;
    ASSERT_EQ(ImportXmlBuffer(again, Export(tree), nullptr), 1);
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(X84Export, CommandLine) {
  ScratchDir dir;
  const std::string tender = dir.File("lv.x83");
  std::filesystem::copy_file(testing::XmlFixture("lump-sum.x83"), tender);
  std::string out, err;
  ASSERT_EQ(cli::RunCore({"import", tender}, out, err), 0) << err;
  ASSERT_TRUE(std::filesystem::exists(dir.File("lv.kvr")));
  struct Case {
    std::vector<std::string> args;
    const char* written;
    const char* ns;
  } cases[] = {
      {{"export", dir.File("lv.kvr"), dir.File("a"), "--force"}, "a.x84", "DA84/3.3"},
      {{"export", dir.File("lv.kvr"), dir.File("b.x84"), "--xml-version=3.2", "--force"}, "b.x84", "DA84/3.2"},
      {{"export", dir.File("lv.kvr"), dir.File("c.bid"), "--format", "x84", "--force"}, "c.bid", "DA84/3.3"},
  };
  for (const Case& c : cases) {
    out.clear();
    err.clear();
    // Exported, with the gaps of a bid no one priced reported.
    EXPECT_EQ(cli::RunCore(c.args, out, err), 1) << err;
    const std::string x84 = ReadAll(dir.File(c.written));
    EXPECT_NE(x84.find(c.ns), std::string::npos) << c.written;
  }
  EXPECT_EQ(cli::RunCore({"export", dir.File("lv.kvr"), dir.File("d.x84"), "--xml-version", "4.0"}, out, err), 2);
  // A complete bid whose total has more digits than the schema allows: refused with the
  // reason, written only with --force.
  {
    GaebTree tree;
    ScriptedHost host;
    BidDocument doc(tree, host);
    ASSERT_TRUE(doc.OpenDocument(dir.File("lv.kvr")));
    NodeAt(tree, "010010")->Member(m::Position::EP)->SetText("1,00");
    NodeAt(tree, "010020")->Member(m::Position::EP)->SetText("99999999999,00");
    GaebObject* address = tree.Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::AN)->CreateAdresse();
    address->Member(m::Adresse::Name1)->SetText("Bau GmbH");
    address->Member(m::Adresse::PLZ)->SetText("79100");
    ASSERT_TRUE(doc.SaveDocument(dir.File("big.kvr")));
  }
  err.clear();
  // The D84 check finds it first: the EP and the total do not fit their fields.
  out.clear();
  EXPECT_EQ(cli::RunCore({"export", dir.File("big.kvr"), dir.File("big.x84")}, out, err), 1);
  EXPECT_NE(out.find("nicht in sein Feld"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("big.x84")));
  EXPECT_EQ(cli::RunCore({"export", dir.File("big.kvr"), dir.File("big.x84"), "--force"}, out, err), 1) << err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("big.x84")));
  EXPECT_EQ(cli::RunCore({"import", tender, "--format", "x"}, out, err), 2);
}

// The bid of every fixture and shared sample, priced in full (and one with nothing priced),
// against the official 3.3 schema, when a folder with it is given.
TEST(X84Export, BidsValidateAgainstTheSchema) {
  const char* folder = std::getenv("KALVORA_GAEB_XSD_DIR");
  // A variable that is set but empty counts as not set.
  if (!folder || !*folder) GTEST_SKIP() << "KALVORA_GAEB_XSD_DIR is not set";
  const std::string schema = std::string(folder) + "/GAEB_DA_XML_84_3.3_2021-05.xsd";
  ASSERT_TRUE(std::filesystem::exists(schema)) << schema;
  // Run once beforehand, because without the tool the validation of each bid would fail and look
  // like a fault in the bids.
  ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint is missing";
  std::vector<std::string> tenders;
  for (const auto& entry : std::filesystem::directory_iterator(testing::XmlFixture("")))
    tenders.push_back(entry.path().string());
  const std::filesystem::path samples = std::filesystem::path(KALVORA_SAMPLES_DIR) / "xml";
  if (std::filesystem::is_directory(samples))
    for (const auto& entry : std::filesystem::directory_iterator(samples)) tenders.push_back(entry.path().string());
  std::vector<std::string> bids;
  for (const std::string& tender : tenders) {
    // Each tender gives two bids. The unpriced one tests the form of a reply in which the bidder
    // has entered nothing.
    for (bool priced : {false, true}) {
      GaebTree tree;
      ASSERT_EQ(ImportXml(tree, tender.c_str(), nullptr), 1) << tender;
      // The walk also runs for the unpriced bid but changes nothing there. Positions get a unit
      // price, markup positions a markup instead.
      testing::ForEachObject(tree, [&](GaebObject& o) {
        if (priced && o.TypeId() == kTypePosition) o.Member(m::Position::EP)->SetText("12,5");
        if (priced && o.TypeId() == kTypeZuschlPosition) o.Member(m::ZuschlPosition::Zuschlag)->SetText("2");
      });
      document::RecalcAllAndTotals(tree);
      // The version is fixed to 3.3 whatever the tender's own is, because the schema checked
      // against is that of 3.3.
      bids.push_back(Export(tree, "3.3"));
    }
  }
  ScratchDir dir;
  int checked = 0;
  for (const std::string& text : bids) {
    // The counter also numbers the files, so each bid has its own name and the final check knows
    // that at least one was validated.
    const std::string path = dir.File("bid" + std::to_string(checked++) + ".x84");
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before xmllint opens it.
    std::ofstream(path, std::ios::binary) << text;
    const std::string command = "xmllint --noout --schema '" + schema + "' '" + path + "' >/dev/null 2>&1";
    // Goes on after a failure, so one run reports each bid that does not validate. The start of
    // the text is printed because the scratch folder is gone after the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << path << "\n" << text.substr(0, 2000);
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kalvora
