// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB DA XML read into the tree: OZ assembly, item kinds, formatted texts, characters
// beyond Windows-1252, namespaces, and bad or hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gaebxml/XmlData.h"
#include "tests/core/XmlTestSupport.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"

namespace kalvora {
namespace {

using testing::Codes;
using testing::ImportFixture;
using testing::NodeAt;
using testing::Private;
namespace m = members;

// The mask in this fixture has four levels of 1, 2, 4 and 1 characters, so an OZ is built by
// position: "1" + " A" + "0010" + "y" gives "1 A0010y". The blank before A is padding from the
// right-aligned level and belongs to the key that NodeAt looks up.
TEST(XmlImport, OzIsAssembledFromTheMaskAndEveryNodesPart) {
  GaebTree tree;
  ImportFixture(tree, "oz-mask.x83");
  // Codes lists the numbers of the messages raised by the import, so comparing with an empty
  // vector demands that the file is read without a single finding.
  EXPECT_EQ(Codes(tree), std::vector<int>{});
  // Lot 1, a right-aligned alphanumeric level of 2, items of 4 digits, an index.
  struct Case {
    // The OZ finds the node and the ID proves that it is the right one; a wrongly padded part
    // would give a null node or another ID.
    const char* oz;
    const char* id;
  } cases[] = {{"1", "L1"},        {"1 A", "C1"}, {"1 A0010", "I1"}, {"1 A0010y", "I2"},
               {"1 A9999Z", "I3"}, {"1BC", "C2"}, {"1BC0001", "I4"}};
  for (const Case& c : cases) {
    GaebObject* node = NodeAt(tree, c.oz);
    ASSERT_NE(node, nullptr) << c.oz;
    EXPECT_EQ(Private(*node, xmldata::kId), c.id) << c.oz;
  }
  // A part the mask pads is kept as the file has it; the others the OZ gives back.
  EXPECT_EQ(Private(*NodeAt(tree, "1 A0010"), xmldata::kRNoPart), "10");
  EXPECT_EQ(Private(*NodeAt(tree, "1 A0010y"), xmldata::kRNoPart), "<none>");

  // The mask is kept as a chain of LVGlied objects under LVInfo. NextOfKind follows the file's
  // order of levels, which is also the order in which the parts stand in an OZ.
  GaebObject* info = document::FindLV(tree)->Slot(kinds::LV::LVInfo);
  std::vector<std::string> levels;
  for (GaebNode* g = info->Slot(kinds::LVInfo::LVGlied); g; g = g->NextOfKind()) {
    auto& glied = static_cast<GaebObject&>(*g);
    levels.push_back(std::string(glied.MemberText(m::LVGlied::Typ)) + " " +
                     std::string(glied.MemberText(m::LVGlied::Laenge)) + " " +
                     std::string(glied.MemberText(m::LVGlied::Format)) + " " + Private(glied, xmldata::kAlignment));
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"Los 1 N <none>", "LVStufe 2 A right", "Position 4 N <none>",
                                              "Index 1 A <none>"}));
}

// Each row names a fixture, a node in it and a lambda that turns the members of interest into one
// string, so that one loop can check quite different members.
TEST(XmlImport, ItemKindsBecomeTheTreesFlags) {
  struct Case {
    const char* file;
    const char* oz;
    std::function<std::string(GaebObject&)> read;
    const char* expected;
  } cases[] = {
      {"alternatives.x83", "010020",
       [](GaebObject& p) {
         // The group number comes first, then the number within the group: 010020 and 010030 share
         // group 1 as 0 and 1.
         return std::string(p.MemberText(m::Position::ZZGruppeNr)) + "/" +
                std::string(p.MemberText(m::Position::ZZLfdNr));
       },
       "1/0"},
      {"alternatives.x83", "010030",
       [](GaebObject& p) {
         return std::string(p.MemberText(m::Position::ZZGruppeNr)) + "/" +
                std::string(p.MemberText(m::Position::ZZLfdNr));
       },
       "1/1"},
      {"alternatives.x83", "02",
       [](GaebObject& s) {
         // Sections keep group and number in members of their own, ZZVGruppeNr and ZZVLfdNr, so
         // they are read apart from the item members above.
         return std::string(s.MemberText(m::LVBereich::ZZVGruppeNr)) + "/" +
                std::string(s.MemberText(m::LVBereich::ZZVLfdNr));
       },
       "2/1"},
      {"provisional.x83", "010010", [](GaebObject& p) { return std::string(p.MemberText(m::Position::Bedarf)); }, ""},
      {"provisional.x83", "010020", [](GaebObject& p) { return std::string(p.MemberText(m::Position::Bedarf)); }, "M"},
      {"provisional.x83", "010030", [](GaebObject& p) { return std::string(p.MemberText(m::Position::Bedarf)); }, "E"},
      {"lump-sum.x83", "010010", [](GaebObject& p) { return Private(p, "_LumpSumItem"); }, "Yes"},
      {"lump-sum.x83", "010020", [](GaebObject& p) { return Private(p, "_LumpSumItem"); }, "<none>"},
      {"subdescriptions.x83", "010010",
       [](GaebObject& p) {
         // The leading "J6" of the expected string is made here: LeitBeschr gives "J" and the
         // item's quantity gives "6".
         std::string out =
             FillFormat("%s%s", {p.MemberText(m::Position::LeitBeschr), p.MemberText(m::Position::Menge)});
         // Every subdescription adds a blank, its number, quantity with unit, the two flags and
         // its long text. The second becomes " 02:2m,JJ,Rohr DN 150, Menge vom Bieter": both flags
         // are J, and the last comma belongs to the text. In the first both flags are empty, which
         // leaves ",,".
         for (GaebNode* u = p.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind()) {
           auto& sub = static_cast<GaebObject&>(*u);
           out += FillFormat(" %s:%s%s,%s%s,%s",
                             {sub.MemberText(m::UnterBeschr::UbNr), sub.MemberText(m::UnterBeschr::Menge),
                              sub.MemberText(m::UnterBeschr::ME), sub.MemberText(m::UnterBeschr::MeAng),
                              sub.MemberText(m::UnterBeschr::EPAng),
                              sub.Slot(kinds::UnterBeschr::Beschreibung)->MemberText(m::Beschreibung::Langtext)});
         }
         // Members hold Windows-1252 while the literals in this source are UTF-8, so text with
         // characters beyond ASCII has to be converted before it is compared.
         return Cp1252ToUtf8(out);
       },
       "J6 01:4m,,Rohr DN 100 02:2m,JJ,Rohr DN 150, Menge vom Bieter"},
  };
  for (const Case& c : cases) {
    // Every row gets a new tree, so that neither nodes nor messages of the fixture before it can
    // leak into the next check.
    GaebTree tree;
    ImportFixture(tree, c.file);
    EXPECT_EQ(Codes(tree), std::vector<int>{}) << c.file;
    GaebObject* node = NodeAt(tree, c.oz);
    ASSERT_NE(node, nullptr) << c.file << " " << c.oz;
    EXPECT_EQ(c.read(*node), c.expected) << c.file << " " << c.oz;
  }
}

TEST(XmlImport, FormattedTextsKeepTheirLinesAndComplements) {
  GaebTree tree;
  ImportFixture(tree, "texts.x83");
  // The image is the only thing left out; the comment inside the text is no content.
  ASSERT_EQ(Codes(tree), std::vector<int>{29012});
  // Reading the first message needs the ASSERT above, which ends the test unless there is exactly
  // one.
  EXPECT_EQ(tree.AllMessages()[0].severity, kNote);

  GaebObject* section = NodeAt(tree, "01");
  EXPECT_EQ(Cp1252ToUtf8(section->MemberText(m::LVBereich::Bez)), "Fenster\r\nund Türen");
  GaebObject* text = NodeAt(tree, "010010")->Slot(kinds::Position::Beschreibung);
  // Lines end in CR LF, list points become "- ", and table cells are parted by a tab. A complement
  // is written into the text as a bracket with its kind and a number of at least two digits, so 7
  // appears as TA07, and the inner bracket holds the part to be filled in.
  EXPECT_EQ(Cp1252ToUtf8(text->MemberText(m::Beschreibung::Langtext)),
            "Fenster liefern, Breite 1,20 m.\r\n"
            "\r\n"
            "Zeile eins\r\n"
            "Zeile zwei\r\n"
            "- Punkt A\r\n"
            "- Punkt B\r\n"
            "Maß\tWert\r\n"
            "\r\n"
            "Fabrikat: [TB60Breite von [ ] cm.]\r\n"
            "[TB61[ ]][TA07Farbe [weiß]]");
  // Spaces inside a span are text, the layout between spans is not.
  EXPECT_EQ(text->MemberText(m::Beschreibung::Kurztext), "Fenster  liefern");
  // The two flags follow from the complements found in the long text: it holds both TB and TA
  // brackets, so both read "J".
  EXPECT_EQ(text->MemberText(m::Beschreibung::LangtextTB), "J");
  EXPECT_EQ(text->MemberText(m::Beschreibung::LangtextTA), "J");
  EXPECT_EQ(Private(*text, xmldata::kId), "D1");
  std::vector<std::string> records;
  // Complements are repeated private elements of one name, fetched by index. The loop ends at the
  // first index for which none is found, so the count need not be known.
  for (int i = 0; const GaebElement* e = text->FindPrivateElement(xmldata::kComplement, i); ++i)
    records.emplace_back(e->Text());
  // A record has four fields parted by bars, the first being the plain number: the complement
  // shown as TA07 in the text is "7" here. Fields without a value stay empty, but their bars
  // remain.
  EXPECT_EQ(records, (std::vector<std::string>{"60|Bidder|TC60|", "61|Bidder||Dec", "7|Owner||"}));

  // The cast relies on the Langtext member being a LongTextElement. Completions() then splits the
  // bracketed text again, which checks that what the importer wrote can be read back.
  auto& completions = static_cast<LongTextElement*>(text->FindMember(m::Beschreibung::Langtext))->Completions();
  std::vector<std::string> found;
  // Segments that are not completions are skipped. For the first hit, "[TB60Breite von [ ] cm.]"
  // comes apart into B60, the label "Breite von ", the content " " and the tail " cm.".
  for (int i = 0; i < completions.SegmentCount(); ++i)
    if (completions.IsCompletion(i))
      found.push_back(std::string(1, completions.CompletionLetter(i)) + completions.CompletionNumber(i) + "|" +
                      completions.CompletionLabel(i) + "|" + completions.SegmentText(i) + "|" +
                      completions.CompletionTail(i));
  // No conversion is done here, so the sharp s is the Windows-1252 byte DF. The bar after it also
  // ends the hex escape; a hex digit in that place would be taken into it.
  EXPECT_EQ(found, (std::vector<std::string>{"B60|Breite von | | cm.", "B61|| |", "A07|Farbe |wei\xDF|"}));

  GaebObject* second = NodeAt(tree, "010020")->Slot(kinds::Position::Beschreibung);
  EXPECT_EQ(Cp1252ToUtf8(second->MemberText(m::Beschreibung::Langtext)), "Tür einbauen\r\nZarge aus Stahl");
  // Without complements the flag is not merely empty: the member must not exist.
  EXPECT_EQ(second->FindMember(m::Beschreibung::LangtextTB), nullptr);
}

TEST(XmlImport, TextsBeyondWindows1252KeepTheirOriginal) {
  GaebTree tree;
  ImportFixture(tree, "utf8.x83");
  // One message for each text that lost characters, none for the item that did not.
  EXPECT_EQ(Codes(tree), (std::vector<int>{29008, 29008, 29008, 29008}));
  GaebObject* text = NodeAt(tree, "0010")->Slot(kinds::Position::Beschreibung);
  // Each character has its own fallback: ≤ becomes "<=", the diameter sign becomes Ø, the
  // non-breaking hyphen a plain one, Greek mu the micro sign, and the emoji, which has no
  // counterpart, a question mark.
  EXPECT_EQ(Cp1252ToUtf8(text->MemberText(m::Beschreibung::Langtext)),
            "Abstand <= 5 cm, Ø 12 mm, 10-fach, Größe µ, Zeichen ?");
  // The original goes into a private element named "_UTF8_" plus the member's name. The mu here is
  // the Greek letter and the hyphen the non-breaking one; both look like their fallbacks above, so
  // take care when editing these literals.
  EXPECT_EQ(Private(*text, "_UTF8_Langtext"), "Abstand ≤ 5 cm, ⌀ 12 mm, 10‑fach, Größe μ, Zeichen 😀");
  EXPECT_EQ(text->MemberText(m::Beschreibung::Kurztext), "Bewehrung >= B500");
  // A name longer than the member keeps all of it, too.
  GaebObject* prj = tree.Slot(kinds::GAEB::PrjInfo);
  // The member holds the first eight characters, counted in Windows-1252, where ü is one byte. The
  // arrow and the omega lie behind the cut and survive only in the private copy.
  EXPECT_EQ(Cp1252ToUtf8(prj->MemberText(m::PrjInfo::Name)), "Brücke S");
  EXPECT_EQ(Private(*prj, "_UTF8_Name"), "Brücke Süd → Nord Ω");
  GaebObject* plain = NodeAt(tree, "0020")->Slot(kinds::Position::Beschreibung);
  EXPECT_EQ(Cp1252ToUtf8(plain->MemberText(m::Beschreibung::Kurztext)), "Nur Größe, alles in 1252");
  // Umlauts and ß exist in Windows-1252, so nothing is lost and no second copy may be stored.
  EXPECT_EQ(Private(*plain, "_UTF8_Kurztext"), "<none>");
}

TEST(XmlImport, ByteOrderMarkAndCrLfFile) {
  GaebTree tree;
  ImportFixture(tree, "bom.x83");
  GaebObject* item = NodeAt(tree, "0001");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Cp1252ToUtf8(item->Slot(kinds::Position::Beschreibung)->MemberText(m::Beschreibung::Kurztext)),
            "Größe prüfen");
  // The unknown element is reported at its line and kept where it stood.
  ASSERT_EQ(Codes(tree), std::vector<int>{29007});
  EXPECT_EQ(tree.AllMessages()[0].line, 8);
  // Line and column together fix the position, so neither the byte order mark nor the CR LF line
  // ends may shift the count.
  EXPECT_EQ(tree.AllMessages()[0].column, 2);
  // An element the importer does not know is stored under its own name with an underscore in
  // front, on the node it stood in.
  EXPECT_EQ(Private(*item, "_Unknown"), "x");
}

// Builds a small tender without items. Namespace, version and phase are passed separately so that
// a case can make them contradict each other; the frame itself must raise no message, since the
// callers compare the full list of codes.
std::string Tender(const std::string& ns, const std::string& version, const std::string& phase) {
  return "<GAEB xmlns=\"" + ns + "\"><GAEBInfo><Version>" + version + "</Version></GAEBInfo><Award><DP>" + phase +
         "</DP><BoQ ID=\"B\"><BoQInfo><Name>N</Name><LblBoQ>L</LblBoQ><OutlCompl>AllTxt</OutlCompl>"
         "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn></BoQInfo>"
         "<BoQBody><Itemlist/></BoQBody></BoQ></Award></GAEB>";
}

TEST(XmlImport, NamespacesGiveVersionAndPhase) {
  const std::string base = "http://www.gaeb.de/GAEB_DA_XML/";
  // The namespace outranks the declared version where the two differ: DA83/3.2 with 3.3 declared
  // is kept as 3.2 with 29006. The 200407 namespace accepts both 3.0 and 3.1, and a declared 3.2
  // falls back to 3.1. Only a foreign namespace leaves the decision to the declared version, with
  // 29004.
  struct Case {
    std::string ns;
    const char* declared;
    const char* phase;
    const char* version;  // as kept
    std::vector<int> codes;
    // The answer is never older than 3.2 in these rows, so tenders kept as 3.0 or 3.1 expect 3.2;
    // the others expect their own kept version.
    const char* answer;  // the X84 default
  } cases[] = {
      {base + "200407", "3.1", "83", "3.1", {}, "3.2"},
      {base + "200407", "3.0", "83", "3.0", {}, "3.2"},
      {base + "200407", "3.2", "83", "3.1", {29006}, "3.2"},
      {base + "DA83/3.2", "3.2", "83", "3.2", {}, "3.2"},
      {base + "DA83/3.3", "3.3", "83", "3.3", {}, "3.3"},
      {" " + base + "DA83/3.3 ", "3.3", "83", "3.3", {}, "3.3"},
      // Every phase but a tender request is named; a bid says how it is opened.
      {base + "DA86/3.3", "3.3", "86", "3.3", {29046}, "3.3"},
      {base + "DA81/3.3", "3.3", "81", "3.3", {29046}, "3.3"},
      {base + "DA84/3.3", "3.3", "84", "3.3", {29047}, "3.3"},
      {base + "DA83/3.2", "3.3", "83", "3.2", {29006}, "3.2"},
      {base + "DA84/3.3", "3.3", "83", "3.3", {29005}, "3.3"},
      {base + "DA83/3.3", "3.3", "83Z", "3.3", {}, "3.3"},
      {"http://example.org/DA_XML_3.3", "3.3", "83", "3.3", {29004}, "3.3"},
      {base + "DA83/3.4", "3.4", "83", "3.3", {29015}, "3.3"},
  };
  for (const Case& c : cases) {
    GaebTree tree;
    ASSERT_EQ(ImportXmlBuffer(tree, Tender(c.ns, c.declared, c.phase), nullptr), 1) << c.ns;
    EXPECT_EQ(Codes(tree), c.codes) << c.ns << " " << c.declared;
    const GaebObject* header = tree.FindPrivateObject(xmldata::kHeader);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Private(*header, xmldata::kVersion), c.version) << c.ns << " " << c.declared;
    EXPECT_EQ(Private(*header, xmldata::kPhase), c.phase);
    // The header keeps the phase as written, while DP takes just its first two characters: "83Z"
    // stays whole above and is "83" here.
    EXPECT_EQ(tree.Slot(kinds::GAEB::Vergabe)->MemberText(m::Vergabe::DP), std::string(c.phase).substr(0, 2));
    EXPECT_EQ(DefaultX84Version(tree), c.answer) << c.ns;
    EXPECT_TRUE(IsXmlBorn(tree));
  }
}

// Nested elements of the given name, n deep, around inner.
std::string Nest(const std::string& open, const std::string& close, int n, const std::string& inner) {
  // Built with loops, so a depth of 100000 costs the test itself no stack. With n at 0 the result
  // is just inner.
  std::string out;
  for (int i = 0; i < n; ++i) out += open;
  out += inner;
  for (int i = 0; i < n; ++i) out += close;
  return out;
}

// The detail goes in as raw markup, so spans and entity references stay active. What is passed as
// before lands ahead of the root element, where a DOCTYPE has to stand. As no mask is given, the
// item's OZ is simply "1".
std::string WithItemText(const std::string& detail, const std::string& before = "") {
  return before +
         "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><BoQ ID=\"B\">"
         "<BoQBody><Itemlist><Item ID=\"I\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU><Description><CompleteText>"
         "<DetailTxt><Text>" +
         detail +
         "</Text></DetailTxt></CompleteText></Description></Item>"
         "</Itemlist></BoQBody></BoQ></Award></GAEB>";
}

// A tender whose LV body holds body.
std::string Boq(const std::string& body) {
  // There is no BoQInfo and so no mask: OZ parts are joined without padding, and an item "1" in
  // section "2" would be "21".
  return "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><BoQ ID=\"B\"><BoQBody>" + body +
         "</BoQBody></BoQ></Award></GAEB>";
}
// Quantity and unit are given so that the item adds no finding of its own to the cases that use
// it.
const std::string kItem = "<Itemlist><Item ID=\"I1\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item></Itemlist>";

// Counts the levels of sections below o and not o itself, so an LV without sections gives 0. It
// calls itself once per level, which is fine only because the importer limits the depth of the
// tree.
int SectionDepth(const GaebObject& o) {
  int deepest = 0;
  for (GaebNode* s = o.Slot(kinds::LVBereich::LVBereich); s; s = s->NextOfKind())
    deepest = std::max(deepest, 1 + SectionDepth(static_cast<GaebObject&>(*s)));
  return deepest;
}

// A result of 0 goes with a file that is not well-formed or has another root, and the tree then
// stays without content. A result of 1 means that the tree was filled, with the messages telling
// what was left out or changed.
TEST(XmlImport, BadAndHostileFilesEndInMessages) {
  // Each entity holds five of the one before, so lol3 would unfold to 125 times "lol". Three
  // levels are enough to tell an expanded reference from one left as it is.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE GAEB [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;\"><!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";
  // The entity points to a local file. The case expects the reference itself as text, which shows
  // that no file content got into the tree.
  const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE GAEB [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>";
  struct Case {
    const char* name;
    std::string xml;
    int result;
    std::vector<int> codes;
    // Holds further checks on the tree for a row; nullptr gives an empty function, which the loop
    // skips.
    std::function<void(GaebTree&)> more;
  } cases[] = {
      {"not closed",
       "<GAEB>\n<Award>\n  <DP>83</DP>\n</GAEB>",
       0,
       {29002},
       [](GaebTree& t) {
         EXPECT_EQ(t.AllMessages()[0].line, 4);
         EXPECT_EQ(t.AllMessages()[0].column, 3);
         // Award and DP were read without trouble before the error, yet nothing of them may
         // remain.
         EXPECT_EQ(t.Slot(kinds::GAEB::Vergabe), nullptr);
       }},
      {"cut off",
       "<GAEB><Award><DP>83</DP><BoQ ID=\"B\"><BoQBody>",
       0,
       {29002},
       [](GaebTree& t) { EXPECT_EQ(t.FirstChild(), nullptr); }},
      {"no GAEB", "<Order><Award/></Order>", 0, {29003}, [](GaebTree& t) { EXPECT_EQ(t.FirstChild(), nullptr); }},
      {"billion laughs",
       WithItemText("<span>&lol3;</span>", laughs),
       1,
       {29009},
       [](GaebTree& t) {
         const std::string_view text =
             NodeAt(t, "1")->Slot(kinds::Position::Beschreibung)->MemberText(m::Beschreibung::Langtext);
         // The reference stays in the text letter for letter, with its ampersand and semicolon.
         EXPECT_EQ(text, "&lol3;");
       }},
      {"external entity",
       WithItemText("<span>&x;</span>", external),
       1,
       {29009},
       [](GaebTree& t) {
         EXPECT_EQ(NodeAt(t, "1")->Slot(kinds::Position::Beschreibung)->MemberText(m::Beschreibung::Langtext), "&x;");
       }},
      // What lies deeper than the limit is left out whole, and the message counts it.
      {"deep sections",
       Boq(Nest("<BoQCtgy RNoPart=\"1\"><BoQBody>", "</BoQBody></BoQCtgy>", 40, kItem)),
       1,
       {29040},
       [](GaebTree& t) {
         // Of 40 nested sections 32 are kept. The other 8 and the one item in the innermost
         // section are what the message must count.
         EXPECT_EQ(SectionDepth(*document::FindLV(t)), 32);
         EXPECT_NE(t.AllMessages()[0].text.find("8 Bereiche und 1 Positionen"), std::string::npos)
             << t.AllMessages()[0].text;
         EXPECT_EQ(t.AllMessages()[0].severity, kError);
       }},
      // Deep enough to overflow the stack of a recursive walk.
      {"very deep sections",
       Boq(Nest("<BoQCtgy RNoPart=\"12\"><BoQBody>", "</BoQBody></BoQCtgy>", 30000, "")),
       1,
       {29040},
       [](GaebTree& t) {
         // The recursive SectionDepth can be used even on this input, as the tree ends at 32
         // levels however deep the file goes.
         EXPECT_EQ(SectionDepth(*document::FindLV(t)), 32);
         std::string deepest;
         // Each level adds its "12", so the innermost section kept has an OZ of 64 characters.
         for (int i = 0; i < 32; ++i) deepest += "12";
         ASSERT_NE(NodeAt(t, deepest), nullptr);
       }},
      {"very deep item lists", Boq(Nest("<Itemlist>", "</Itemlist>", 30000, kItem)), 1, {29040}, nullptr},
      {"long OZ part",
       Boq("<Itemlist><Item ID=\"I1\" RNoPart=\"" + std::string(100000, '7') +
           "\"><Qty>1</Qty><QU>St</QU></Item>"
           "</Itemlist>"),
       1,
       {29042},
       [](GaebTree& t) {
         // The item is fetched through its slot, since its OZ is not what the file says: 14 of the
         // 100000 digits are kept.
         GaebObject* item = document::FindLV(t)->Slot(kinds::LV::Position);
         EXPECT_EQ(item->MemberText(m::Position::OZ), std::string(14, '7'));
       }},
      // Unknown data is kept only up to a size; what is dropped is named.
      {"huge unknown attribute",
       "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><Odd a=\"" +
           std::string(1 << 17, 'a') + "\" b=\"small\"/></Award></GAEB>",
       1,
       {29007, 29041},
       [](GaebTree& t) {
         GaebObject* odd = t.Slot(kinds::GAEB::Vergabe)->FindPrivateObject("_Odd");
         ASSERT_NE(odd, nullptr);
         // Attributes of unknown elements are stored as "_@" plus their name. The one of 1 << 17 =
         // 131072 bytes is dropped and named with its path and size, while its small neighbour
         // stays.
         EXPECT_EQ(odd->FindPrivateElement("_@a"), nullptr);
         EXPECT_EQ(odd->PrivateElementText("_@b"), "small");
         EXPECT_NE(t.AllMessages()[1].text.find("GAEB.Vergabe._Odd.a (131072 Bytes)"), std::string::npos)
             << t.AllMessages()[1].text;
       }},
      // Every later copy of an ID or an OZ is said; references go to the first.
      {"duplicate IDs and OZ",
       Boq("<BoQCtgy ID=\"C\" RNoPart=\"1\"><BoQBody><Itemlist>"
           "<Item ID=\"I\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item>"
           "<Item ID=\"I\" RNoPart=\"2\"><Qty>1</Qty><QU>St</QU></Item>"
           "<Item ID=\"J\" RNoPart=\"2\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody></BoQCtgy>"
           "<BoQCtgy ID=\"C\" RNoPart=\"2\"/>"),
       1,
       {29045, 29044, 29044},
       nullptr},
      {"deep text", WithItemText(Nest("<span>", "</span>", 100000, "x")), 1, {29010}, nullptr},
      {"deep unknown element",
       "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP>" +
           Nest("<Odd a=\"1\">", "</Odd>", 5000, "") + "</Award></GAEB>",
       1,
       {29007, 29010},
       nullptr},
      {"huge text",
       WithItemText("<span>" + std::string(2 << 20, 'a') + "</span>"),
       1,
       {29011},
       [](GaebTree& t) {
         // The file gives 2 MiB of text and the tree keeps exactly the first 1 MiB, or 1048576
         // characters.
         EXPECT_EQ(NodeAt(t, "1")->Slot(kinds::Position::Beschreibung)->MemberText(m::Beschreibung::Langtext).size(),
                   std::size_t(1) << 20);
       }},
      {"unknown elements once per name",
       "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><Foo>1</Foo><Foo>2</Foo>"
       "<Bar kind=\"x\"><Baz/></Bar></Award></GAEB>",
       1,
       {29007, 29007},
       [](GaebTree& t) {
         GaebObject* vergabe = t.Slot(kinds::GAEB::Vergabe);
         // Index 1 is the second Foo: the message comes once per name, but every occurrence is
         // kept. Baz raises no message of its own, as it lies inside the unknown Bar.
         EXPECT_EQ(vergabe->PrivateElementText("_Foo", 1), "2");
         GaebObject* bar = vergabe->FindPrivateObject("_Bar");
         ASSERT_NE(bar, nullptr);
         EXPECT_EQ(bar->PrivateElementText("_@kind"), "x");
       }},
  };
  for (const Case& c : cases) {
    GaebTree tree;
    EXPECT_EQ(ImportXmlBuffer(tree, c.xml, nullptr), c.result) << c.name;
    EXPECT_EQ(Codes(tree), c.codes) << c.name;
    // EXPECT lets a failed case run on, and several of these functions read the first message at
    // once, so they are not called when the list is empty.
    if (c.more && !tree.AllMessages().empty()) c.more(tree);
  }
}

std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  // The braces make a string of two characters, the letter and a zero byte. Round brackets would
  // mean a count and a fill character instead. Only ASCII input gives valid UTF-16 this way.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// Line and column of a finding are the same whatever the encoding and the line ends.
TEST(XmlImport, PositionsCountLinesAndCharactersOfTheFile) {
  const std::string lf =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\">\n"
      "<Award><DP>83</DP>\n\n   <Odd/></Award>\n</GAEB>\n";
  std::string cr = lf;
  // A lone CR must count as a line end just as LF does, or the whole file would be one line.
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  GaebTree reference;
  ASSERT_EQ(ImportXmlBuffer(reference, lf, nullptr), 1);
  ASSERT_EQ(Codes(reference), std::vector<int>{29007});
  EXPECT_EQ(reference.AllMessages()[0].line, 5);
  for (const std::string& file : {Utf16Le(lf), cr}) {
    GaebTree tree;
    ASSERT_EQ(ImportXmlBuffer(tree, file, nullptr), 1);
    ASSERT_EQ(Codes(tree), std::vector<int>{29007});
    EXPECT_EQ(tree.AllMessages()[0].line, reference.AllMessages()[0].line);
    EXPECT_EQ(tree.AllMessages()[0].column, reference.AllMessages()[0].column);
  }
}

// Items are freed from the DOM as soon as the tree has them; the findings raised after the
// body is read (a second ID, a reference to nothing) and those naming an earlier element
// still say where their elements stood.
TEST(XmlImport, FindingsAfterTheBodyNameWhereTheirElementsStood) {
  // Enough items between the first and the last that the DOM gives back the memory of many.
  std::string body = "<Itemlist>\n<Item ID=\"A\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item>\n";
  for (int i = 0; i < 4000; ++i)
    body += "<Item ID=\"F" + std::to_string(i) + "\" RNoPart=\"" + std::to_string(i + 2) +
            "\"><Qty>1</Qty><QU>St</QU><Description><CompleteText><DetailTxt><Text><p><span>Text</span></p>"
            "</Text></DetailTxt></CompleteText></Description></Item>\n";
  body += "<Item ID=\"A\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU>\n   <RefRNo IDRef=\"nowhere\"/></Item>\n</Itemlist>";
  GaebTree tree;
  ASSERT_EQ(ImportXmlBuffer(tree, Boq(body), nullptr), 1);
  // The repeated OZ comes first; the repeated ID and the dangling reference follow, as these are
  // checked once the body has been read. The ASSERT also fixes the number of messages at three,
  // which keeps the index into expected in range below.
  ASSERT_EQ(Codes(tree), (std::vector<int>{29045, 29044, 29013}));
  const MessageLog& messages = tree.AllMessages();
  struct Expected {
    // Columns point to the element's name after the "<": 2 for an Item at the start of a line, 5
    // for the RefRNo behind three blanks.
    int line, column;
    const char* name;
    const char* says;
  } expected[] = {{4003, 2, "Item", "zuerst in Zeile 2"},
                  {4003, 2, "Item", "\"A\" kommt mehrfach vor (zuerst in Zeile 2)"},
                  {4004, 5, "RefRNo", "nowhere"}};
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].line, expected[i].line) << i;
    EXPECT_EQ(messages[i].column, expected[i].column) << i;
    EXPECT_EQ(messages[i].name, expected[i].name) << i;
    EXPECT_NE(messages[i].text.find(expected[i].says), std::string::npos) << messages[i].text;
  }
}

// The quantity rows differ in what the file offers: "1e3" is refused and then also counts as
// missing, no Qty is just missing, and QtyTBD says that the quantity is open and raises nothing.
TEST(XmlImport, PrefixedNamesAndQuantities) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<int> codes;
    std::function<void(GaebTree&)> more;
  } cases[] = {
      {"prefixed root",
       "<g:GAEB xmlns:g=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><g:Award><g:DP>83</g:DP><g:BoQ ID=\"B\">"
       "<g:BoQInfo><g:Name>Los 1</g:Name><g:LblBoQ>Rohbau</g:LblBoQ><g:OutlCompl>AllTxt</g:OutlCompl>"
       "<g:BoQBkdn><g:Type>Item</g:Type><g:Length>4</g:Length><g:Num>Yes</g:Num></g:BoQBkdn></g:BoQInfo>"
       "<g:BoQBody><g:Itemlist><g:Item ID=\"I\" RNoPart=\"1\"><g:Qty>2</g:Qty><g:QU>St</g:QU></g:Item></g:Itemlist>"
       "</g:BoQBody></g:BoQ></g:Award></g:GAEB>",
       {},
       [](GaebTree& t) {
         GaebObject* info = document::FindLV(t)->Slot(kinds::LV::LVInfo);
         EXPECT_EQ(info->MemberText(m::LVInfo::Name), "Los 1");
         EXPECT_EQ(info->MemberText(m::LVInfo::Bez), "Rohbau");
         // The file's AllTxt is stored as the code "1" and not as the word.
         EXPECT_EQ(info->MemberText(m::LVInfo::KurzLang), "1");
         EXPECT_EQ(t.Slot(kinds::GAEB::Vergabe)->MemberText(m::Vergabe::DP), "83");
         ASSERT_NE(NodeAt(t, "0001"), nullptr);
         EXPECT_EQ(NodeAt(t, "0001")->MemberText(m::Position::Menge), "2");
       }},
      {"quantity with an exponent",
       Boq("<Itemlist><Item ID=\"I\" RNoPart=\"1\"><Qty>1e3</Qty><QU>St</QU></Item></Itemlist>"),
       {29048, 29049},
       [](GaebTree& t) { EXPECT_EQ(NodeAt(t, "1")->MemberText(m::Position::Menge), ""); }},
      {"no quantity", Boq("<Itemlist><Item ID=\"I\" RNoPart=\"1\"><QU>St</QU></Item></Itemlist>"), {29049}, nullptr},
      {"free quantity",
       Boq("<Itemlist><Item ID=\"I\" RNoPart=\"1\"><QtyTBD>Yes</QtyTBD><QU>St</QU></Item></Itemlist>"),
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    GaebTree tree;
    ASSERT_EQ(ImportXmlBuffer(tree, c.xml, nullptr), 1) << c.name;
    EXPECT_EQ(Codes(tree), c.codes) << c.name;
    if (c.more) c.more(tree);
  }
}

TEST(XmlImport, AMaskLevelOfAbsurdLengthIsCutToTwoDigits) {
  // Found by fuzzing: every OZ was padded to the length the file claimed.
  const std::string xml =
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\"><Award><DP>83</DP><BoQ ID=\"B\"><BoQInfo>"
      "<BoQBkdn><Type>Item</Type><Length>4555555555555555555555</Length><Num>Yes</Num></BoQBkdn></BoQInfo>"
      "<BoQBody><Itemlist><Item ID=\"I1\" RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody>"
      "</BoQ></Award></GAEB>";
  GaebTree tree;
  ASSERT_EQ(ImportXmlBuffer(tree, xml, nullptr), 1);
  GaebObject* lv = document::FindLV(tree);
  ASSERT_NE(lv, nullptr);
  // The claimed length has 22 digits, more than a 64-bit integer can hold, so it must be limited
  // without overflowing on the way.
  EXPECT_EQ(lv->Slot(kinds::LV::LVInfo)->Slot(kinds::LVInfo::LVGlied)->MemberText(m::LVGlied::Laenge), "99");
  GaebObject* item = lv->Slot(kinds::LV::Position);
  ASSERT_NE(item, nullptr);
  // The bound is what matters here: an OZ may be padded to the level's limited length at most, not
  // to the length in the file.
  EXPECT_LE(item->MemberText(m::Position::OZ).size(), 99u);
}

// A leading byte order mark or white space must not hide the "<" that marks XML; other content,
// and empty data too, is answered with false.
TEST(XmlImport, XmlIsToldByItsContent) {
  struct Case {
    std::string data;
    bool xml;
  } cases[] = {{"<?xml version=\"1.0\"?><GAEB/>", true},
               {"\xEF\xBB\xBF<GAEB/>", true},
               {"\r\n  <GAEB/>", true},
               {"\xFF\xFE<\0G\0", true},
               {"#begin[GAEB]", false},
               {"00    83", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(LooksLikeXml(c.data), c.xml) << c.data;
}

}  // namespace
}  // namespace kalvora
