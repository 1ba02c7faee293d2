// SPDX-License-Identifier: GPL-3.0-or-later
// Price transfer: the sheet's layout and formulas, spreadsheets and bids read back into a
// tender with exact prices, the refusals and differences of the report, and one undo step.
#include <gtest/gtest.h>
#include <zip.h>

#include <pugixml.hpp>
#include <regex>

#include "bench/lv_generator.h"
#include "cli/Command.h"
#include "document/BidDocument.h"
#include "document/BidFormat.h"
#include "document/BidderCompletion.h"
#include "document/Pricing.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/Charset.h"
#include "toolbox/Decimal.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"
#include "transfer/PriceImport.h"
#include "transfer/SheetReader.h"
#include "transfer/SheetWriter.h"

namespace kalvora {
namespace {

using document::BidDocument;
using testing::ReadAll;
using testing::ScratchDir;
using testing::ScriptedHost;
using testing::WriteFile;
namespace m = members;

const std::string kExample = std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83";

// Every Position of the tree in document order.
std::vector<GaebObject*> Positions(GaebNode& node) {
  std::vector<GaebObject*> out;
  std::vector<GaebNode*> stack = {&node};
  while (!stack.empty()) {
    GaebNode* n = stack.back();
    stack.pop_back();
    if (!n->IsObject()) continue;
    auto* o = static_cast<GaebObject*>(n);
    if (o->TypeId() == kTypePosition) out.push_back(o);
    std::vector<GaebNode*> kids;
    for (GaebNode* c = o->FirstChild(); c; c = c->NextSibling()) kids.push_back(c);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return out;
}

std::vector<std::string> Column(GaebNode& node, MemberId member) {
  std::vector<std::string> out;
  for (GaebObject* p : Positions(node)) out.emplace_back(p->MemberText(member));
  return out;
}

std::string LvTotal(GaebTree& tree) {
  return std::string(document::FindLV(tree)->Slot("LVInfo")->MemberText(m::LVInfo::Summe));
}

// A tender as the document imports it, with a host of its own.
struct Tender {
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc{tree, host};
  explicit Tender(const std::string& path = kExample) {
    EXPECT_TRUE(doc.ImportFile(path, document::TenderFormat::kGaeb2000)) << path;
  }
};

// The third position asks for its EP in components, when the LV has them.
GaebObject* SplitThird(GaebTree& tree) {
  if (document::FindLV(tree)->Slot("LVInfo")->MemberText(m::LVInfo::AnzEPAnteile).empty()) return nullptr;
  GaebObject* p = Positions(tree).at(2);
  p->Member(m::Position::EPAufgl)->SetText("J");
  return p;
}

// Prices every position through the editor: amounts with up to two decimals, from cents to
// six figures, and the split position by its two components.
void PriceAll(BidDocument& doc) {
  GaebObject* split = SplitThird(doc.Tree());
  int n = 0;
  for (GaebObject* p : Positions(doc.Tree())) {
    ++n;
    if (p == split) {
      ASSERT_EQ(doc.Edits().SetNumber(*p, m::Position::EPAnteil1, "12,34"), document::EditStatus::kChanged);
      ASSERT_EQ(doc.Edits().SetNumber(*p, m::Position::EPAnteil2, "0,66"), document::EditStatus::kChanged);
      continue;
    }
    const long cents = (n * 7919L * n) % 12345678 + 1;
    const std::string text = std::to_string(cents / 100) + "," + std::to_string(100 + cents % 100).substr(1);
    ASSERT_EQ(doc.Edits().SetNumber(*p, m::Position::EP, text), document::EditStatus::kChanged) << text;
  }
}

// The XML of one part of a zip archive.
std::string ZipPart(const std::string& path, const char* name) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return {};
  std::string out;
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) == 0) {
    out.resize(st.size);
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, out.data(), st.size);
    zip_fclose(f);
  }
  zip_discard(z);
  return out;
}

// A zip archive of the given parts, as an ODS or XLSX file is one.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, data] : parts) {
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST(TransferSheet, CsvHasTheColumnsSectionsAndGermanNumbers) {
  Tender t;
  PriceAll(t.doc);
  transfer::SheetOptions options;
  options.gaps = true;
  const std::string csv = transfer::SheetCsv(t.tree, options);
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> lines;
  for (std::size_t at = 3, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(csv.substr(at, end - at));
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ(lines[0], "OZ;Kurztext;Menge;ME;EP;Lohn;Material;GB;Bieterangabe;ID");
  EXPECT_EQ(lines[1], "1;Baustelleneinrichtung und Vorarbeiten;;;;;;;;");
  EXPECT_EQ(lines[4].substr(0, 41), "1.1.1.10;Baustelle einrichten;1,000;psch;");
  // The bidder text gap of the first position, to be filled in its own column.
  EXPECT_EQ(lines[5], "1.1.1.10;Bieterangabe 1: Fabrikat/Typ: ;;;;;;; ;010101010/B1");
  // The split position: its components and the EP they sum to.
  EXPECT_NE(csv.find(";12,34;0,66;"), std::string::npos);
  EXPECT_NE(csv.find(";13,00;12,34;0,66;"), std::string::npos);
  EXPECT_EQ(lines.back(), ";Summe LV;;;;;;" + LvTotal(t.tree) + ";;");
  for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), ';'), 9) << l;
}

TEST(TransferSheet, XlsxCarriesFormulasWithTheirValuesAndOpensOnlyPriceCells) {
  Tender t;
  PriceAll(t.doc);
  // A split position priced as a whole keeps its EP as a price cell: a sum of its empty
  // components would show 0.
  Positions(t.tree).at(4)->Member(m::Position::EPAufgl)->SetText("J");
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(transfer::WriteSheetXlsx(t.tree, dir.File("lv.xlsx"), {}, error)) << error;
  const std::string sheet = ZipPart(dir.File("lv.xlsx"), "xl/worksheets/sheet1.xml");
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(sheet.c_str()));
  const std::string styles = ZipPart(dir.File("lv.xlsx"), "xl/styles.xml");
  pugi::xml_document styleXml;
  ASSERT_TRUE(styleXml.load_string(styles.c_str()));
  std::vector<bool> unlocked;
  for (pugi::xml_node xf : styleXml.child("styleSheet").child("cellXfs").children("xf"))
    unlocked.push_back(std::string(xf.child("protection").attribute("locked").value()) == "0");
  EXPECT_TRUE(xml.child("worksheet").child("sheetProtection"));

  // Positions: GB = ROUND(Menge*EP;2) of its own row, its value the program's GB; only the
  // price cells (EP, or the components of a split EP) are open.
  std::vector<std::string> gb = Column(t.tree, m::Position::GB);
  std::erase(gb, "");  // positions that are left out of the totals get no formula
  std::size_t position = 0;
  int sums = 0, splitPrices = 0;
  for (pugi::xml_node row : xml.child("worksheet").child("sheetData").children("row")) {
    const std::string r = row.attribute("r").value();
    for (pugi::xml_node c : row.children("c")) {
      const std::string ref = c.attribute("r").value();
      const std::string column = ref.substr(0, ref.size() - r.size());
      const bool open = unlocked.at(c.attribute("s").as_uint());
      if (r != "1") {
        EXPECT_EQ(open, (column == "E" && !c.child("f")) || column == "F" || column == "G") << ref;
      }
      const std::string f = c.child_value("f");
      if (column == "H" && f.rfind("ROUND(", 0) == 0) {
        EXPECT_EQ(f, "ROUND(C" + r + "*E" + r + ",2)");
        ASSERT_LT(position, gb.size());
        std::string v = gb[position++];
        std::replace(v.begin(), v.end(), ',', '.');
        while (v.back() == '0') v.pop_back();
        if (v.back() == '.') v.pop_back();
        if (v.empty()) v = "0";
        EXPECT_EQ(c.child_value("v"), v) << ref;
      }
      if (column == "H" && f.rfind("SUM(", 0) == 0) ++sums;
      if (column == "E" && !f.empty()) {
        EXPECT_EQ(f, "ROUND(F" + r + "+G" + r + ",2)");
        ++splitPrices;
      }
    }
  }
  EXPECT_EQ(position, gb.size());
  EXPECT_EQ(sums, 29);  // one per section and the LV
  EXPECT_EQ(splitPrices, 1);

  // The summary: net from the LV sheet, VAT and gross as formulas with the program's values.
  const std::string summary = ZipPart(dir.File("lv.xlsx"), "xl/worksheets/sheet2.xml");
  const std::string gross = document::GrossAmountText(*document::FindLV(t.tree)->Slot("LVInfo"), Decimal(19));
  std::string grossFile = gross;
  std::replace(grossFile.begin(), grossFile.end(), ',', '.');
  // Numbers in the sheet carry no trailing zeros (182912027.3).
  while (grossFile.back() == '0') grossFile.pop_back();
  if (grossFile.back() == '.') grossFile.pop_back();
  EXPECT_NE(summary.find("<f>ROUND(C"), std::string::npos);
  EXPECT_NE(summary.find("*19.00/100,2)</f>"), std::string::npos);
  EXPECT_NE(summary.find("<v>" + grossFile + "</v>"), std::string::npos) << gross;
}

TEST(TransferSheet, SummaryTakesTheLvsVatRateElseTheDefault) {
  struct Case {
    const char* lvRate;
    const char* defaultRate;
    const char* shown;
  } cases[] = {{"16,00", "7,00", "USt 16,00 %"}, {"", "7,00", "USt 7,00 %"}, {"", "", "USt 19,00 %"}};
  ScratchDir dir;
  for (const Case& c : cases) {
    testing::LvTree lv;
    if (*c.lvRate) lv.info->Member(m::LVInfo::USt)->SetText(c.lvRate);
    transfer::SheetOptions options;
    options.defaultVatRate = c.defaultRate;
    std::string error;
    ASSERT_TRUE(transfer::WriteSheetXlsx(lv.tree, dir.File("s.xlsx"), options, error)) << error;
    const std::string summary = ZipPart(dir.File("s.xlsx"), "xl/worksheets/sheet2.xml");
    EXPECT_NE(summary.find(c.shown), std::string::npos) << c.shown;
  }
}

// The round trip: a priced bid's sheet gives an unpriced copy of the tender exactly its prices
// and totals, from XLSX and from CSV, on the example and on a generated LV.
TEST(TransferPrices, SheetRoundTripGivesTheExactPrices) {
  ScratchDir dir;
  WriteFile(dir.File("generated.d83"), bench::GenerateTender(300, 7));
  for (const std::string& tender : {kExample, dir.File("generated.d83")}) {
    for (const char* name : {"prices.xlsx", "prices.csv"}) {
      SCOPED_TRACE(tender + " " + name);
      Tender priced(tender);
      PriceAll(priced.doc);
      document::RecalcAllAndTotals(priced.tree);
      std::string error;
      const std::string path = dir.File(name);
      transfer::SheetOptions options;
      options.longText = true;
      const bool xlsx = std::string(name).ends_with(".xlsx");
      ASSERT_TRUE(xlsx ? transfer::WriteSheetXlsx(priced.tree, path, options, error)
                       : transfer::WriteSheetCsv(priced.tree, path, options, error))
          << error;
      Tender fresh(tender);
      SplitThird(fresh.tree);
      const transfer::PriceSource source = transfer::ReadPriceSource(path, fresh.tree);
      ASSERT_TRUE(source.ok) << source.error;
      const transfer::PriceReport report = transfer::ApplyPrices(fresh.doc, source);
      EXPECT_TRUE(report.refused.empty()) << report.Text();
      EXPECT_TRUE(report.unmatched.empty()) << report.Text();
      EXPECT_TRUE(report.differences.empty()) << report.Text();
      EXPECT_TRUE(report.withoutPrice.empty()) << report.Text();
      EXPECT_EQ(Column(fresh.tree, m::Position::EP), Column(priced.tree, m::Position::EP));
      EXPECT_EQ(Column(fresh.tree, m::Position::EPAnteil1), Column(priced.tree, m::Position::EPAnteil1));
      EXPECT_EQ(Column(fresh.tree, m::Position::GB), Column(priced.tree, m::Position::GB));
      EXPECT_EQ(LvTotal(fresh.tree), LvTotal(priced.tree));
      // One step back gives the unpriced tender again.
      ASSERT_TRUE(fresh.doc.History().Undo());
      for (const std::string& ep : Column(fresh.tree, m::Position::EP)) EXPECT_EQ(ep, "");
    }
  }
}

TEST(TransferPrices, CsvWithGermanNumbersIsMatchedByOzInAnyFormAndReported) {
  ScratchDir dir;
  // Columns in another order, OZ as stored, padded, displayed; texts as a bidder types them.
  WriteFile(dir.File("p.csv"),
            "EP;oz;Menge\r\n"
            "1.234,56;010101010;1\r\n"
            "\"12,5\";01.01.01.020;26\r\n"
            "1.234;1.1.1.30;1\r\n"
            "abc;1.1.2.10;184\r\n"
            "7 \xE2\x82\xAC;1.1.2.20;2\r\n"
            "3,00;9.9.9.990;1\r\n"
            ";1.2.1.10;620\r\n");
  Tender t;
  const transfer::PriceReport report =
      transfer::ApplyPrices(t.doc, transfer::ReadPriceSource(dir.File("p.csv"), t.tree));
  const std::vector<std::string> ep = Column(t.tree, m::Position::EP);
  EXPECT_EQ(ep[0], "1234,56");
  EXPECT_EQ(ep[1], "12,50");
  EXPECT_EQ(ep[2], "");  // "1.234" is a thousand or one: refused
  EXPECT_EQ(ep[3], "");
  EXPECT_EQ(ep[4], "7,00");
  ASSERT_EQ(report.refused.size(), 2u) << report.Text();
  EXPECT_EQ(report.refused[0].row, 4);
  EXPECT_EQ(report.refused[0].text, "1.234");
  EXPECT_NE(report.refused[0].reason.find("1.234"), std::string::npos) << report.refused[0].reason;
  EXPECT_EQ(report.refused[1].oz, "1.1.2.10");
  EXPECT_EQ(report.refused[1].reason, "Die Eingabe ergibt keine gültige Zahl.");
  ASSERT_EQ(report.unmatched.size(), 1u);
  EXPECT_EQ(report.unmatched[0].row, 7);
  EXPECT_EQ(report.unmatched[0].oz, "9.9.9.990");
  ASSERT_EQ(report.differences.size(), 1u);
  EXPECT_EQ(report.differences[0].oz, "1.1.2.20");
  EXPECT_EQ(report.differences[0].tender, "1,000");
  EXPECT_EQ(report.differences[0].source, "2");
  EXPECT_EQ(Column(t.tree, m::Position::Menge)[4], "1,000");  // the tender's quantity stays
  std::size_t unpriced = 0;
  for (GaebObject* p : Positions(t.tree)) unpriced += document::PositionCounts(*p) && p->MemberText("EP").empty();
  EXPECT_EQ(report.withoutPrice.size(), unpriced);
  EXPECT_EQ(report.Json().find("\"oz\": \"9.9.9.990\"") != std::string::npos, true);
}

// An ODS made here from its XML: repeated rows and cells, number cells with the binary noise
// of a spreadsheet's arithmetic, text cells, an EP component and a filled bidder text gap.
TEST(TransferPrices, OdsCellsAreReadByValueAndRepeat) {
  const std::string content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>
<table:table table:name="Notizen"><table:table-row><table:table-cell office:value-type="string"><text:p>nichts</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="Preise">
<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="3"/></table:table-row>
<table:table-header-rows><table:table-row>
 <table:table-cell office:value-type="string"><text:p>ID</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="2"/>
 <table:table-cell office:value-type="string"><text:p>EP</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Bieterangabe</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Lohn</text:p></table:table-cell>
</table:table-row></table:table-header-rows>
<table:table-row-group><table:table-row>
 <table:table-cell office:value-type="string"><text:p>010101010</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="2"/>
 <table:table-cell office:value-type="float" office:value="12.344999999999999"><text:p>12,34</text:p></table:table-cell>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>010101010/B1</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="3"/>
 <table:table-cell office:value-type="string"><text:p>Liebherr<text:s text:c="2"/>EC-B 125</text:p></table:table-cell>
</table:table-row></table:table-row-group>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>010101020</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="2"/>
 <table:table-cell office:value-type="float" office:value="1.5E2"/>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>010101030</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="2"/>
 <table:table-cell office:value-type="string"><text:p>99</text:p></table:table-cell>
 <table:table-cell/>
 <table:table-cell office:value-type="float" office:value="40"/>
</table:table-row>
<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>)";
  ScratchDir dir;
  WriteZip(dir.File("p.ods"),
           {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
  Tender t;
  const transfer::PriceSource source = transfer::ReadPriceSource(dir.File("p.ods"), t.tree);
  ASSERT_TRUE(source.ok) << source.error;
  EXPECT_EQ(source.sheetName, "Preise");
  const transfer::PriceReport report = transfer::ApplyPrices(t.doc, source);
  const std::vector<std::string> ep = Column(t.tree, m::Position::EP);
  EXPECT_EQ(ep[0], "12,35");  // 12.345 at the digits a spreadsheet computes with
  EXPECT_EQ(ep[1], "150,00");
  EXPECT_EQ(ep[2], "99,00");  // a component for a position that is not split: the EP wins
  ASSERT_EQ(report.refused.size(), 0u) << report.Text();
  GaebObject* first = Positions(t.tree)[0];
  const std::string longText = Cp1252ToUtf8(first->Slot("Beschreibung")->MemberText("Langtext"));
  EXPECT_NE(longText.find("Liebherr  EC-B 125"), std::string::npos) << longText;
}

// Prices from our own bids: P84 (GAEB 2000) and X84 (GAEB DA XML) written from a priced
// working file, taken into the unpriced tender.
TEST(TransferPrices, BidFilesGiveTheirPricesAndGaps) {
  ScratchDir dir;
  Tender priced;
  PriceAll(priced.doc);
  GaebObject* first = Positions(priced.tree)[0];
  document::BidderCompletionEditor gaps(*first->Slot("Beschreibung"));
  document::BidderCompletionEditor::Parts parts = gaps.Get(0);
  parts.answer = "Liebherr 125";
  gaps.Store(0, parts);
  ASSERT_EQ(priced.doc.Edits().SetLongText(*first->Slot("Beschreibung"), *gaps.CompletedText()),
            document::EditStatus::kChanged);
  for (auto [name, format] :
       {std::pair{"bid.p84", document::BidFormat::kGaeb2000}, std::pair{"bid.x84", document::BidFormat::kX84}}) {
    SCOPED_TRACE(name);
    priced.host.reportAnswers.push_back(document::kReportExport);  // the bidder's address is missing
    ASSERT_TRUE(priced.doc.PrepareBid());
    ASSERT_TRUE(priced.doc.WriteBid(dir.File(name), format));
    Tender fresh;
    SplitThird(fresh.tree);
    const transfer::PriceSource source = transfer::ReadPriceSource(dir.File(name), fresh.tree);
    ASSERT_TRUE(source.ok) << source.error;
    const transfer::PriceReport report = transfer::ApplyPrices(fresh.doc, source);
    EXPECT_TRUE(report.refused.empty()) << report.Text();
    EXPECT_TRUE(report.unmatched.empty()) << report.Text();
    EXPECT_EQ(Column(fresh.tree, m::Position::EP), Column(priced.tree, m::Position::EP));
    EXPECT_EQ(Column(fresh.tree, m::Position::EPAnteil2), Column(priced.tree, m::Position::EPAnteil2));
    EXPECT_EQ(LvTotal(fresh.tree), LvTotal(priced.tree));
    document::BidderCompletionEditor taken(*Positions(fresh.tree)[0]->Slot("Beschreibung"));
    EXPECT_EQ(taken.Get(0).answer, "Liebherr 125");
  }
}

// A GAEB 90 bid as our export writes it: the EPs and components of its price records land
// on the unpriced tender exactly; a record whose price columns hold no number is refused
// with its line, and the position keeps no price.
TEST(TransferPrices, Gaeb90BidGivesItsPricesAndRefusesBrokenColumns) {
  ScratchDir dir;
  Tender priced;
  PriceAll(priced.doc);
  priced.host.reportAnswers.push_back(document::kReportExport);  // the bidder's address is missing
  ASSERT_TRUE(priced.doc.PrepareBid());
  ASSERT_TRUE(priced.doc.WriteBid(dir.File("bid.d84"), document::BidFormat::kGaeb90));
  {
    Tender fresh;
    SplitThird(fresh.tree);
    const transfer::PriceSource source = transfer::ReadPriceSource(dir.File("bid.d84"), fresh.tree);
    ASSERT_TRUE(source.ok) << source.error;
    const transfer::PriceReport report = transfer::ApplyPrices(fresh.doc, source);
    EXPECT_TRUE(report.refused.empty()) << report.Text();
    EXPECT_TRUE(report.unmatched.empty()) << report.Text();
    EXPECT_TRUE(report.withoutPrice.empty()) << report.Text();
    EXPECT_EQ(Column(fresh.tree, m::Position::EP), Column(priced.tree, m::Position::EP));
    EXPECT_EQ(Column(fresh.tree, m::Position::EPAnteil1), Column(priced.tree, m::Position::EPAnteil1));
    EXPECT_EQ(Column(fresh.tree, m::Position::EPAnteil2), Column(priced.tree, m::Position::EPAnteil2));
    EXPECT_EQ(LvTotal(fresh.tree), LvTotal(priced.tree));
  }
  // The first record 23 with its sign column and EP columns 13-22 replaced.
  const std::string bid = ReadAll(dir.File("bid.d84"));
  std::size_t at = 0;
  int line = 1;
  for (; bid.compare(at, 2, "23") != 0; at = bid.find('\n', at) + 1) ++line;
  const std::string oz(Cp1252ToUtf8(TrimBlanks(std::string_view(bid).substr(at + 2, 9))));
  for (const char* columns : {"    12a450", "     12,50", "X      1250"}) {
    SCOPED_TRACE(columns);
    std::string broken = bid;
    const std::string field = std::string(columns).size() == 10 ? std::string(" ") + columns : columns;
    broken.replace(at + 11, 11, field);
    WriteFile(dir.File("broken.d84"), broken);
    Tender fresh;
    const transfer::PriceSource source = transfer::ReadPriceSource(dir.File("broken.d84"), fresh.tree);
    ASSERT_TRUE(source.ok) << source.error;
    const transfer::PriceReport report = transfer::ApplyPrices(fresh.doc, source);
    ASSERT_EQ(report.refused.size(), 1u) << report.Text();
    EXPECT_EQ(report.refused[0].row, line);
    EXPECT_EQ(report.refused[0].oz, oz);
    EXPECT_FALSE(report.refused[0].reason.empty());
    EXPECT_EQ(Positions(fresh.tree)[0]->MemberText(m::Position::EP), "");
    EXPECT_EQ(report.withoutPrice.size(), 1u) << report.Text();
  }
}

TEST(TransferPrices, SourcesWithoutColumnsOrContentAreRefused) {
  ScratchDir dir;
  Tender t;
  struct Case {
    const char* file;
    std::string content;
  } cases[] = {
      {"none.csv", "Nummer;Preis\r\n1;2\r\n"},
      {"empty.csv", ""},
      {"broken.xlsx", "PK\x03\x04 nothing"},
      {"text.x84", "neither a bid nor a sheet"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.File(c.file), c.content);
    const transfer::PriceSource source = transfer::ReadPriceSource(dir.File(c.file), t.tree);
    EXPECT_FALSE(source.ok) << c.file;
    EXPECT_FALSE(source.error.empty()) << c.file;
  }
  EXPECT_FALSE(transfer::ReadPriceSource(dir.File("missing.csv"), t.tree).ok);
  // A bid without positions (a GAEB 90 bid's price records are not read as positions).
  testing::LvTree empty;
  ScriptedHost host;
  BidDocument doc(empty.tree, host);
  ASSERT_TRUE(doc.SaveDocument(dir.File("empty.kvr")));
  const transfer::PriceSource none = transfer::ReadPriceSource(dir.File("empty.kvr"), t.tree);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.error.find("keine Positionen"), std::string::npos) << none.error;
}

}  // namespace
}  // namespace kalvora

namespace kalvora {
namespace {

// A revision of the example: the second position removed, a position added to the first
// section, the quantity of the fourth changed; one position moved to another section keeps
// its OZ and is no change.
void Revise(GaebTree& tree) {
  std::vector<GaebObject*> p = Positions(tree);
  p[3]->Member(m::Position::Menge)->SetText("190,000");
  GaebObject* section = p[0]->Parent();
  GaebObject* added = section->CreatePosition();
  added->Member(m::Position::OZ)->SetText("010101040");
  added->Member(m::Position::Menge)->SetText("2,000");
  added->Member(m::Position::ME)->SetText("St");
  GaebObject* moved = p[5];
  moved->Parent()->ReleaseChild(moved);
  p[10]->Parent()->AppendChild(moved);
  tree.Destroy(p[1]);
}

TEST(TransferCompare, RevisionListsAddedRemovedAndChangedPositions) {
  ScratchDir dir;
  Tender older, newer;
  PriceAll(older.doc);
  Revise(newer.tree);
  ASSERT_TRUE(older.doc.SaveDocument(dir.File("old.kvr")));
  ASSERT_TRUE(newer.doc.SaveDocument(dir.File("new.kvr")));

  std::string out, err;
  EXPECT_EQ(cli::RunCore({"compare", dir.File("old.kvr"), dir.File("new.kvr"), "--json"}, out, err), 1) << err;
  EXPECT_EQ(out,
            "[\n"
            "  {\"oz\": \"010101040\", \"change\": \"added\", \"shown\": \"1.1.1.40\", \"old\": \"\", \"new\": \"\"},\n"
            "  {\"oz\": \"010102010\", \"change\": \"quantity\", \"shown\": \"1.1.2.10\", \"old\": \"184,000\", "
            "\"new\": \"190,000\"},\n"
            "  {\"oz\": \"010101020\", \"change\": \"removed\", \"shown\": \"1.1.1.20\", \"old\": "
            "\"Baustelleneinrichtung vorhalten\", \"new\": \"\"}\n"
            "]\n");
  // The same tender is no change, the bidder's prices and gap answers included.
  out.clear();
  EXPECT_EQ(cli::RunCore({"compare", kExample, dir.File("old.kvr")}, out, err), 0) << err;
  EXPECT_EQ(out, "Keine Unterschiede.\n");

  // Carrying the prices over: every position that is still there keeps its price, the
  // changed quantity is listed, the added position is left without one.
  out.clear();
  EXPECT_EQ(cli::RunCore({"prices", dir.File("new.kvr"), dir.File("old.kvr"), "-o", dir.File("carried.kvr"), "--json"},
                         out, err),
            1)
      << err;
  Tender carried(dir.File("carried.kvr"));
  std::unordered_map<std::string, std::string> oldPrices;
  for (GaebObject* p : Positions(older.tree)) oldPrices[std::string(p->MemberText("OZ"))] = p->MemberText("EP");
  for (GaebObject* p : Positions(carried.tree)) {
    const std::string oz(p->MemberText("OZ"));
    EXPECT_EQ(p->MemberText("EP"), oz == "010101040" ? "" : oldPrices[oz]) << oz;
  }
  EXPECT_NE(out.find("\"unmatched\": [\n    {\"row\": 0, \"id\": \"010101020\", \"oz\": \"010101020\"}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("{\"oz\": \"1.1.2.10\", \"field\": \"Menge\", \"tender\": \"190,000\", \"source\": \"184,000\"}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"withoutPrice\": [\"1.1.1.40\"]"), std::string::npos) << out;
}

}  // namespace
}  // namespace kalvora
