// SPDX-License-Identifier: GPL-3.0-or-later
// The D84 completeness check, the content of both GAEB 2000 bid variants, and a whole bid
// from the bundled tender request to the three export formats and back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "cli/Command.h"
#include "document/BidDocument.h"
#include "document/D84Check.h"
#include "document/D84Export.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "gaeb90/Gaeb90.h"
#include "print/PrintLayout.h"
#include "print/PrintOptions.h"
#include "print/TextMeasurer.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/Clock.h"
#include "toolbox/Text.h"

namespace kalvora {
namespace {

using namespace document;
using testing::Add;
using testing::AddLine;
using testing::LvTree;
using testing::ReadAll;
using testing::ScratchDir;
using testing::ScriptedHost;

// The result of CheckD84 is the decision to export, not the state of the bid: with gaps it shows
// the report and returns false unless the answer is kReportExport. The second call returns true
// although the tree is still empty.
TEST(D84Check, EmptyTreeAndDialogAnswers) {
  GaebTree tree;
  ScriptedHost host;
  EXPECT_EQ(D84CheckText(tree), "Es ist keine Vergabe vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n");
  EXPECT_FALSE(CheckD84(tree, host, "/a/b.kvr"));
  ASSERT_EQ(host.reports.size(), 1u);
  // Captions are held in Windows-1252, so they are converted before they are compared with the
  // UTF-8 literals of this source.
  EXPECT_EQ(Cp1252ToUtf8(host.reports[0].caption), "D84 Überprüfung");
  EXPECT_EQ(host.reports[0].heading, "D84 Fehler:");
  EXPECT_EQ(host.reports[0].path, "/a/b.kvr");
  EXPECT_TRUE(host.reports[0].withExport);
  host.reportAnswers.push_back(kReportExport);
  EXPECT_TRUE(CheckD84(tree, host, "/a/b.kvr"));
}

TEST(D84Check, CompleteBidShowsNothing) {
  LvTree t;
  Add(*t.lv, "Position", {{"OZ", "00000001"}, {"Menge", "2"}, {"EP", "1"}});
  ASSERT_TRUE(RecalcAllAndTotals(t.tree));
  ScriptedHost host;
  EXPECT_TRUE(CheckD84(t.tree, host, "x.kvr"));
  EXPECT_TRUE(host.reports.empty());
}

// Amounts that are no number, too large for their field, or totals that do not fit: each an
// error with its OZ, also in a section that is not priced.
TEST(D84Check, AmountsThatAreNoNumberOrDoNotFit) {
  LvTree t;
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  Add(*s, "Position", {{"OZ", "01010001"}, {"EP", "zwanzig Euro"}});
  Add(*s, "Position", {{"OZ", "01010002"}, {"EP", "12345678901,5"}, {"Menge", "1"}});
  Add(*s, "Position", {{"OZ", "01010003"}, {"EP", "9999999999,999"}, {"Menge", "1000"}});
  // A sub-description's amount is named on its position; the description beside it holds
  // no numbers.
  GaebObject* sub = Add(*s, "Position", {{"OZ", "01010005"}, {"EP", "1"}, {"Menge", "1"}});
  Add(*sub, "Beschreibung", {{"Kurztext", "12,5"}, {"Langtext", "1,0"}});
  Add(*sub, "UnterBeschr", {{"UbNr", "1"}, {"EP", "x"}});
  Add(*t.lv, "ZuschlPosition", {{"OZ", "00000004"}, {"ZuschlArt", "A"}, {"Zuschlag", "1e308"}});
  ASSERT_TRUE(RecalcAllAndTotals(t.tree));
  const std::vector<D84Gap> gaps = D84Gaps(t.tree, true);
  std::vector<std::string> lines;
  for (const D84Gap& gap : gaps)
    if (gap.code >= kTextD84NoNumber && gap.code <= kTextD84NotComputed)
      lines.push_back(gap.oz + " " + Cp1252ToUtf8(gap.text));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "01.01.0001 In der Position OZ=\"01.01.0001\" ist EP keine gültige Zahl: \"zwanzig Euro\".\r\n",
                "01.01.0002 In der Position OZ=\"01.01.0002\" passt EP \"12345678901,5\" nicht in sein Feld "
                "(höchstens 14 Zeichen).\r\n",
                "01.01.0003 In der Position OZ=\"01.01.0003\" ist GB zu groß für sein Feld (höchstens 14 Zeichen) "
                "und bleibt leer.\r\n",
                "01.01.0005 In der Position OZ=\"01.01.0005\" ist EP keine gültige Zahl: \"x\".\r\n",
                "00.00.0004 In der Zuschlagsposition OZ=\"00.00.0004\" ist Zuschlag keine gültige Zahl: \"1e308\".\r\n",
            }));
  // A sum too large with every amount below it a number names its section.
  LvTree big;
  GaebObject* section = Add(*big.lv, "LVBereich", {{"OZ", "02"}});
  for (const char* oz : {"02010001", "02010002"})
    Add(*section, "Position", {{"OZ", oz}, {"EP", "999999999,999"}, {"Menge", "60"}});
  ASSERT_TRUE(RecalcAllAndTotals(big.tree));
  const std::vector<D84Gap> sum = AmountGaps(big.tree, true);
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(sum[0].oz, "02");
  EXPECT_EQ(Cp1252ToUtf8(sum[0].text),
            "In dem Bereich OZ=\"02\" ist Summe zu groß für sein Feld (höchstens 14 Zeichen) und bleibt leer.\r\n");
}

TEST(D84Check, GapsInTreeOrder) {
  LvTree t;
  t.vergabe->Slot("VergabeInfo")->Member("Wae")->SetText("");
  t.vergabe->Slot("AN")->Slot("Adresse")->Member("PLZ")->SetText("");
  GaebObject* s1 = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  GaebObject* s11 = Add(*s1, "LVBereich", {{"OZ", "0101"}});
  Add(*s11, "Position", {{"OZ", "01010001"}});
  GaebObject* p = Add(*s1, "Position", {{"OZ", "01000002"}, {"Entf", "J"}});
  Add(*p, "UnterBeschr", {{"UbNr", "3"}, {"FrMenge", "j"}, {"MeAng", "J"}});
  Add(*p, "UnterBeschr", {{"UbNr", "4"}, {"MeAng", "J"}});  // no FrMenge: fine
  Add(*p, "UnterBeschr", {{"UbNr", "5"}, {"FrMenge", "J"}, {"MeAng", "J"}, {"Menge", "2"}});
  Add(*s1, "ZuschlPosition", {{"OZ", "01000003"}, {"ZuschlArt", "A"}});
  Add(*t.lv, "ZuschlPosition", {{"OZ", "00000009"}, {"ZuschlArt", "A"}, {"Zuschlag", "1"}});
  Add(*t.lv, "Position", {{"OZ", "00000008"}, {"Bedarf", "E"}});
  EXPECT_EQ(Cp1252ToUtf8(D84CheckText(t.tree)),
            "Die Währungsangabe in den Vergabeinformationen fehlt.\r\n"
            "Autragnehmer 'PLZ' fehlt.\r\n"
            "In der Position OZ=\"01.01.0001\" fehlt der EP.\r\n"
            "In der Position OZ=\"01.00.0002\" fehlt der EP.\r\n"
            "In der Unterbeschreibung OZ=\"01.00.0002\" UbNr \"3\" fehlt die Menge.\r\n"
            "In der Zuschlagsposition OZ=\"01.00.0003\" fehlt der Zuschlag.\r\n"
            "In der Position OZ=\"00.00.0008\" fehlt der EP.\r\n");
}

// Warnings name the item, come after the gaps under a heading of their own, lead to the
// item from their line, and leave the export to the user.
TEST(D84Check, WarningsOfAnIncompleteOrSuspectBid) {
  LvTree t;
  t.vergabe->Slot("VergabeInfo")->Member("AngebDatum")->SetText("5.3.2027");
  t.vergabe->Slot("VergabeInfo")->Member("ErDatum")->SetText("01.03.2027");
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  GaebObject* noQuantity = Add(*s, "Position", {{"OZ", "01000010"}, {"EP", "5"}});
  GaebObject* zero = Add(*s, "Position", {{"OZ", "01000020"}, {"Menge", "2"}, {"EP", "0,00"}});
  Add(*s, "Position", {{"OZ", "01000030"}, {"Menge", "2"}, {"EP", "3"}, {"Entf", "J"}});  // fine
  GaebObject* texts = Add(*s, "Position", {{"OZ", "01000040"}, {"Menge", "1"}, {"EP", "7"}});
  Add(*texts, "Beschreibung",
      {{"LangtextTB", "J"}, {"Langtext", "Fabrikat [TB01Typ [ ] ] und [TB02Farbe [rot] ] [TA01Klasse [] ]"}});
  GaebObject* surcharge =
      Add(*s, "ZuschlPosition", {{"OZ", "01000050"}, {"ZuschlArt", "Z"}, {"Zuschlag", "5"}, {"GBZuschl", "0,00"}});
  GaebObject* note = Add(*s, "Hinweis");
  Add(*note, "Beschreibung", {{"LangtextTB", "J"}, {"Langtext", "[TB03Hersteller[]]"}});
  Add(*s, "ZuschlPosition", {{"OZ", "01000060"}, {"ZuschlArt", "A"}, {"Zuschlag", "5"}});
  ASSERT_TRUE(RecalcAllAndTotals(t.tree));  // the check looks at a recalculated bid

  EXPECT_EQ(D84CheckText(t.tree), "");
  const std::vector<D84Gap> gaps = D84Gaps(t.tree);
  std::vector<GaebObject*> lines;
  EXPECT_EQ(Cp1252ToUtf8(D84ReportText(gaps, &lines)),
            "Hinweise (der Export ist trotzdem möglich):\r\n"
            "Das Angebotsdatum 05.03.2027 liegt nach dem Eröffnungstermin 01.03.2027.\r\n"
            "Die Position OZ=\"01.00.0010\" hat einen Preis, aber keine Menge.\r\n"
            "In der Position OZ=\"01.00.0020\" ist der EP 0,00.\r\n"
            "In OZ=\"01.00.0040\" ist die Bieterangabe \"Typ\" leer.\r\n"
            "Die Zuschlagsposition OZ=\"01.00.0050\" hat nichts zu bezuschlagen (Basis 0,00).\r\n"
            "In OZ=\"01\" ist die Bieterangabe \"Hersteller\" leer.\r\n");
  EXPECT_EQ(lines, (std::vector<GaebObject*>{nullptr, nullptr, noQuantity, zero, texts, surcharge, note}));
  for (const D84Gap& gap : gaps) EXPECT_TRUE(gap.warning) << gap.text;
  EXPECT_EQ(gaps[2].oz, "01.00.0020");

  // With warnings only the report offers the export first; the user may still stop there.
  ScriptedHost host;
  EXPECT_FALSE(CheckD84(t.tree, host, "x.kvr"));
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_TRUE(host.reports[0].exportByDefault);
  // A gap before them: the report starts with it, and it is no longer the export's default.
  noQuantity->Member("EP")->SetText("");
  ASSERT_TRUE(RecalcAllAndTotals(t.tree));
  EXPECT_FALSE(CheckD84(t.tree, host, "x.kvr"));
  EXPECT_FALSE(host.reports[1].exportByDefault);
  EXPECT_EQ(host.reports[1].text.rfind("In der Position OZ=\"01.00.0010\" fehlt der EP.\r\n\r\nHinweise", 0), 0u);
  EXPECT_EQ(host.reports[1].lineObjects[0], noQuantity);
  EXPECT_EQ(host.reports[1].lineObjects[1], nullptr);  // the blank line before the heading
}

TEST(D84Check, DatesAsTheAwardDataHoldThem) {
  const struct {
    const char* text;
    int key;
  } cases[] = {{"3.11.2026", 20261103}, {"03.11.2026", 20261103}, {"2026-11-03", 20261103}, {"", 0}, {"3.11", 0},
               {"1.13.2026", 0},        {"3.11.2026 x", 0},       {"3-11.2026", 0}};
  for (const auto& c : cases) EXPECT_EQ(DateKey(c.text), c.key) << c.text;
}

TEST(D84Check, MissingAwardPartsAndNoOzMask) {
  // false leaves out the OZ mask. The position's OZ 0001 then comes out as an empty text in the
  // message, but the position is still reported.
  LvTree t(false);
  // A missing VergabeInfo has its own message, which takes the place of the one about the
  // currency. Without AN, both bidder fields are reported.
  t.vergabe->RemoveChild(t.vergabe->Slot("VergabeInfo"));
  t.vergabe->RemoveChild(t.vergabe->Slot("AN"));
  Add(*t.lv, "Position", {{"OZ", "0001"}});
  EXPECT_EQ(D84CheckText(t.tree),
            "Vergabeinformationen fehlen.\r\n"
            "Autragnehmer 'Name1' fehlt.\r\n"
            "Autragnehmer 'PLZ' fehlt.\r\n"
            "In der Position OZ=\"\" fehlt der EP.\r\n");
  // The check made the bidder and the address it asks for.
  ASSERT_NE(t.vergabe->Slot("AN"), nullptr);
  // So the check is not read-only: it changes the tree it is given, and code that compares or
  // saves the tree afterwards has to reckon with that.
  EXPECT_NE(t.vergabe->Slot("AN")->Slot("Adresse"), nullptr);

  // The bidder lines stay the same although AN now exists, because its fields are still empty. A
  // missing LV ends the text, as there are no positions to go through.
  t.vergabe->RemoveChild(t.lv);
  EXPECT_EQ(D84CheckText(t.tree),
            "Vergabeinformationen fehlen.\r\n"
            "Autragnehmer 'Name1' fehlt.\r\n"
            "Autragnehmer 'PLZ' fehlt.\r\n"
            "Es ist keine LV vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n");
}

// A bid with a bit of everything the copy must keep or leave out.
struct BidTree : LvTree {
  BidTree() {
    GaebObject* project = Add(tree, "PrjInfo", {{"Name", "P"}, {"Bez", "Projekt"}});
    (void)project;
    GaebObject* client = Add(*vergabe, "AG", {{"VergNr", "V-1"}});
    Add(*Add(*client, "Adresse", {{"Name1", "Gemeinde"}, {"PLZ", "99999"}}), "Bank",
        {{"Bez", "Kreissparkasse"}, {"BLZ", "1"}, {"KontoNr", "2"}});
    GaebObject* bidder = vergabe->Slot("AN");
    bidder->Member("BieterNr")->SetText("42");
    bidder->Member("ArtBranche")->SetText("Bau");
    Add(*bidder->Slot("Adresse"), "Bank", {{"Bez", "Volksbank"}, {"BLZ", "3"}, {"KontoNr", "4"}});
    SetSetting(tree, "_PrintTitle", "Angebot");
    info->Member("Summe")->SetText("100,00");
    info->Member("SummeNachNL")->SetText("100,00");
    info->Member("USt")->SetText("19,00");
    GaebObject* s = Add(*lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Erdbau"}, {"Summe", "100,00"}});
    Add(*Add(*s, "Hinweis"), "Beschreibung", {{"LangtextTB", "J"}, {"Langtext", "Hinweis [TB01Fabrikat[]]"}});
    GaebObject* p = Add(*s, "Position",
                        {{"OZ", "01000010"},
                         {"FrMenge", "J"},
                         {"Menge", "5"},
                         {"EPAufgl", "J"},
                         {"EP", "20"},
                         {"EPAnteil1", "12"},
                         {"GB", "100,00"},
                         {"Zeit", "1"},
                         {"ME", "m3"}});
    Add(*p, "Beschreibung", {{"LangtextTB", "J"}, {"Langtext", "Fabrikat [TB01Typ[X]]"}, {"Kurztext", "Aushub"}});
    GaebObject* sub = Add(*p, "UnterBeschr", {{"UbNr", "1"}, {"MeAng", "J"}, {"FrMenge", "J"}, {"Menge", "2"}});
    Add(*sub, "Beschreibung", {{"LangtextTB", "J"}, {"Langtext", "Unter"}});
    Add(*p, "UnterBeschr", {{"UbNr", "2"}, {"EP", "3"}});
    GaebObject* plain = Add(*s, "Position", {{"OZ", "01000020"}, {"Menge", "7"}, {"EP", "1"}});
    Add(*plain, "Beschreibung", {{"Langtext", "Ohne Ergänzung"}});
    RecalcPosition(*plain);
    GaebObject* z =
        Add(*s, "ZuschlPosition", {{"OZ", "01000030"}, {"ZuschlArt", "P"}, {"Zuschlag", "5"}, {"GB", "1,00"}});
    AddLine(*z, "ZuschlTMenge", {"01000010", "1"});
  }
};

std::string Written(GaebTree& copy) {
  std::string out;
  copy.WriteToBuffer(out);
  return out;
}

TEST(D84Content, PlainVariant) {
  BidTree t;
  GaebTree copy;
  BuildD84Copy(t.tree, copy, false);
  const std::string text = Written(copy);
  // The last entry spans a line break and the indentation of the next line, so it finds KurztextTA
  // only where it directly follows the short text. It depends on the writer's exact layout.
  for (const char* absent : {"PrjInfo", "#begin[AG]", "Gemeinde", "Kreissparkasse", "_", "ZuschlTMenge", "Ohne Erg",
                             "[ME]", "[Bez]Erdbau", "Kurztext]Aushub[end]\r\n      [KurztextTA"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  for (const char* present :
       {"[DP]84[end]", "[Wae]EUR[end]", "[BieterNr]42[end]", "[ArtBranche]Bau[end]", "[Name1]Bau GmbH[end]",
        "[Bez]Volksbank[end]", "[Summe]100,00[end]", "#begin[LVGlied]", "#begin[Hinweis]", "[Langtext]Hinweis",
        "[Menge]5[end]", "[EPAnteil1]12[end]", "[GB]100,00[end]", "[Zeit]1[end]", "[Kurztext]Aushub[end]",
        "[UbNr]2[end]", "[FrMenge]J[end]", "[ZuschlArt]P[end]", "[ProgName]Kalvora 1.1 / D84Export[end]"})
    EXPECT_NE(text.find(present), std::string::npos) << present << "\n" << text;
  // The header: the stamped values first, then the program, and the stamp's program system last.
  const std::size_t uhrzeit = text.find("[Uhrzeit]");
  // find gives npos, the largest size_t, for a text that is not there. A missing left side fails
  // EXPECT_LT, but a missing right side would pass, so system gets a check of its own below and
  // ProgName is already in the list above.
  const std::size_t name = text.find("[ProgName]");
  const std::size_t system = text.find("[ProgSystem]/ PVX Toolbox V1.1 R20010831[end]");
  EXPECT_LT(text.find("[Version]1.1[end]"), uhrzeit);
  EXPECT_LT(uhrzeit, name);
  EXPECT_LT(text.find("[Zeichensatz]ANSI[end]"), system);
  EXPECT_NE(system, std::string::npos);
  // The document's own tree is untouched.
  EXPECT_NE(t.tree.Slot("PrjInfo"), nullptr);
  // The copy has DP 84, as checked above, while the source stays at 83, so the award was really
  // duplicated and not shared.
  EXPECT_EQ(t.vergabe->MemberText("DP"), "83");
}

TEST(D84Content, TaveloVariant) {
  BidTree t;
  GaebTree copy;
  BuildD84Copy(t.tree, copy, true);
  copy.Options().noWriteRules = true;
  const std::string text = Written(copy);
  for (const char* absent : {"#begin[LVGlied]", "#begin[Hinweis]", "Hinweis [", "[Summe]", "[GB]", "[Zeit]",
                             "[ZuschlArt]", "[GBZuschl]", "[UbNr]2[end]", "Unter[end]", "[Kurztext]", "[FrMenge]"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  for (const char* present :
       {"[ProgSystem]noRules noCheck/ PVX Toolbox V1.1 R20010831[end]", "[SummeNachNL]100,00[end]", "[UbNr]1[end]",
        "[EP]0,00[end]", "[Menge]2[end]", "[Langtext]Fabrikat", "[Zuschlag]5[end]"})
    EXPECT_NE(text.find(present), std::string::npos) << present << "\n" << text;
  EXPECT_LT(text.find("[Uhrzeit]"), text.find("[ProgSystem]"));
  EXPECT_LT(text.find("[ProgSystem]"), text.find("[ProgName]"));
}

// The bundled tender request, priced in full, exported in every format and read back.
TEST(D84EndToEnd, BundledExampleInEveryFormat) {
  ScratchDir dir;
  const std::string tender = dir.File("Kita.d83");
  std::filesystem::copy_file(std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83", tender);
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc(tree, host);
  ASSERT_TRUE(doc.ImportFile(tender, TenderFormat::kGaeb2000));
  EXPECT_TRUE(host.messages.empty());

  const std::vector<GaebObject*> positions = testing::PriceTheExample(tree);
  const int n = static_cast<int>(positions.size());
  ASSERT_EQ(n, 34);
  ASSERT_EQ(D84CheckText(tree), "");

  struct Export {
    const char* file;
    BidFormat format;
  } exports[] = {{"bid.d84", BidFormat::kGaeb2000},
                 {"tavelo.d84", BidFormat::kTavelo},
                 {"bid90.d84", BidFormat::kGaeb90},
                 {"bid.x84", BidFormat::kX84}};
  for (const Export& e : exports) {
    host.dialogAnswers.push_back({true, dir.File(e.file), e.format});
    // The bidder texts stay open: the check warns and the export goes on through "Export".
    host.reportAnswers.push_back(kReportExport);
    ASSERT_EQ(doc.ExportD84(), ExportResult::kWritten) << e.file;
    ASSERT_FALSE(host.reports.empty());
    EXPECT_TRUE(host.reports.back().exportByDefault);
  }
  EXPECT_TRUE(host.messages.empty());
  // A bid that cannot be written says why, whatever its format.
  for (const Export& e : exports) {
    host.dialogAnswers.push_back({true, dir.File(std::string("fehlt/") + e.file), e.format});
    host.reportAnswers.push_back(kReportExport);
    EXPECT_EQ(doc.ExportD84(), ExportResult::kWriteFailed) << e.file;
    ASSERT_FALSE(host.messages.empty()) << e.file;
    EXPECT_NE(host.messages.back().text.find("Die Datei oder der Ordner ist nicht vorhanden."), std::string::npos)
        << e.file << ": " << host.messages.back().text;
  }
  host.messages.clear();
  // A receiving system that checks as strictly as we do takes the bids we write (the
  // Tavelo variant is made for a program that does not check): the check asks a bid only
  // for what a bid carries.
  {
    std::string out, err;
    EXPECT_EQ(cli::RunCore({"check", dir.File("bid.d84"), dir.File("bid.x84")}, out, err), 0) << out << err;
    for (const char* severity : {": error ", ": warning "}) EXPECT_EQ(out.find(severity), std::string::npos) << out;
  }
  EXPECT_EQ(host.bidDialogs.back().proposedPath, dir.File("Kita.p84"));
  const std::string net(tree.Slot("Vergabe")->Slot("LV")->Slot("LVInfo")->MemberText("Summe"));
  EXPECT_NE(net, "0,00");

  // Back in: the plain bid carries the same totals and every price.
  GaebTree plain;
  ASSERT_TRUE(plain.Read(dir.File("bid.d84").c_str()).IsRead());
  GaebObject* lv = plain.Slot("Vergabe")->Slot("LV");
  EXPECT_EQ(lv->Slot("LVInfo")->MemberText("Summe"), net);
  EXPECT_EQ(plain.Slot("PrjInfo"), nullptr);
  EXPECT_EQ(plain.Slot("Vergabe")->Slot("AG"), nullptr);
  EXPECT_EQ(plain.FindPrivateObject(nullptr), nullptr);
  const std::string bytes = ReadAll(dir.File("bid.d84"));
  EXPECT_EQ(bytes.find("[_"), std::string::npos);
  EXPECT_EQ(bytes.find("_Kalvora"), std::string::npos);
  int priced = 0;
  for (GaebObject* p : positions)
    priced += FindPositionByOZ(plain, p->MemberText("OZ")) != nullptr &&
              FindPositionByOZ(plain, p->MemberText("OZ"))->MemberText("EP") == p->MemberText("EP");
  EXPECT_EQ(priced, n);

  GaebTree tavelo;
  ASSERT_TRUE(tavelo.Read(dir.File("tavelo.d84").c_str()).IsRead());
  EXPECT_EQ(tavelo.Slot("Vergabe")->Slot("LV")->Slot("LVInfo")->FindMember("Summe"), nullptr);

  // The GAEB 90 bid: a price record (type 23) per position, with the unit price in cents in
  // columns 13 to 22 (the surcharge position's record leaves them blank).
  std::istringstream records(ReadAll(dir.File("bid90.d84")));
  std::multiset<long long> prices;
  for (std::string line; std::getline(records, line);)
    if (line.rfind("23", 0) == 0 && line.substr(12, 10).find_first_not_of(' ') != std::string::npos)
      prices.insert(std::stoll(line.substr(12, 10)));
  EXPECT_EQ(prices.size(), positions.size());
  for (GaebObject* p : positions) {
    // EP with two decimals here: the cents are its digits.
    std::string cents = Decimal::ParseStored(p->MemberText("EP")).Format(2);
    cents.erase(cents.find(','), 1);
    auto it = prices.find(std::stoll(cents));
    ASSERT_NE(it, prices.end()) << p->MemberText("EP");
    prices.erase(it);
  }

  // The GAEB 90 file offered as GAEB 2000: the reader recognises it, the real GAEB 90
  // importer takes over after one warning, and the export would offer GAEB 90 again.
  GaebTree again;
  ScriptedHost againHost;
  BidDocument reread(again, againHost);
  ASSERT_TRUE(reread.ImportFile(dir.File("bid90.d84"), TenderFormat::kGaeb2000));
  const auto told = againHost.TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Warnung");
  EXPECT_TRUE(reread.ReadAsGaeb90());
  EXPECT_EQ(GetSettingInt(again, "_GAEB90", 0), 1);
  ASSERT_EQ(againHost.reports.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(againHost.reports[0].caption), "GAEB 90 Import");
}

// The bundled example imported and priced through the document, its totals current, with
// the save's stamp time fixed (4 March 2026) while it lives.
struct PricedExampleDocument {
  PricedExampleDocument() {
    std::filesystem::copy_file(std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83", tender);
    std::tm moment{};
    moment.tm_year = 126;
    moment.tm_mon = 2;
    moment.tm_mday = 4;
    SetStampTime(moment);
    imported = doc.ImportFile(tender, TenderFormat::kGaeb2000);
    testing::PriceTheExample(tree);
    doc.Edits().RecalculateAll();
  }
  ~PricedExampleDocument() { SetStampTime(std::nullopt); }
  ScratchDir dir;
  std::string tender = dir.File("Kita.d83");
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc{tree, host};
  bool imported = false;
};

// The bid is written as the filter makes it, one block after the other, and comes out as
// the whole copy written by a save would: for the priced example in both GAEB 2000 forms,
// with its header and without one (then the copy is made whole, as before).
TEST(D84EndToEnd, WrittenAsMadeTheBidIsTheWholeCopysBytes) {
  PricedExampleDocument example;
  ASSERT_TRUE(example.imported);
  ScratchDir& dir = example.dir;
  GaebTree& tree = example.tree;
  int error = 0;
  EXPECT_EQ(WriteD84(tree, dir.File("fehlt/made.d84").c_str(), false, nullptr, &error), 0);
  EXPECT_EQ(error, ENOENT);
  for (bool header : {true, false}) {
    if (!header) tree.Destroy(tree.Slot("GAEBInfo"));
    for (bool tavelo : {false, true}) {
      SCOPED_TRACE(std::string(header ? "with header" : "without header") + (tavelo ? ", Tavelo" : ""));
      GaebTree copy;
      BuildD84Copy(tree, copy, tavelo);
      copy.Options().noWriteRules = copy.Options().noWriteCheck = tavelo;
      ASSERT_EQ(copy.WriteFile(dir.File("copy.d84").c_str()), 1);
      int error = -1;
      ASSERT_EQ(WriteD84(tree, dir.File("made.d84").c_str(), tavelo, nullptr, &error), 1);
      EXPECT_EQ(error, 0);
      const std::string made = ReadAll(dir.File("made.d84"));
      EXPECT_GT(made.size(), 1000u);
      EXPECT_TRUE(made == ReadAll(dir.File("copy.d84")));
    }
  }
}

TEST(D84EndToEnd, CommandLineOnTheExample) {
  ScratchDir dir;
  const std::string tender = dir.File("Kita.d83");
  std::filesystem::copy_file(std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83", tender);
  std::string out, err;
  ASSERT_EQ(cli::RunCore({"import", tender}, out, err), 0) << err;
  ASSERT_TRUE(std::filesystem::exists(dir.File("Kita.kvr")));
  out.clear();
  EXPECT_EQ(cli::RunCore({"check-d84", dir.File("Kita.kvr")}, out, err), 1);
  EXPECT_NE(out.find("Autragnehmer 'Name1' fehlt.\n"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(cli::RunCore({"export", dir.File("Kita.kvr"), dir.File("a.d84")}, out, err), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.d84")));
  EXPECT_EQ(
      cli::RunCore({"export", dir.File("Kita.kvr"), dir.File("a.d84"), "--force", "--format", "tavelo"}, out, err), 1)
      << err;
  EXPECT_NE(ReadAll(dir.File("a.d84")).find("noRules noCheck"), std::string::npos);
  EXPECT_EQ(cli::RunCore({"recalc", dir.File("Kita.kvr"), "-o", dir.File("r.kvr")}, out, err), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("r.kvr")));
  err.clear();
  EXPECT_EQ(cli::RunCore({"recalc", tender}, out, err), 2);
  EXPECT_NE(err.find("is not a working file"), std::string::npos) << err;
  EXPECT_EQ(cli::RunCore({"import", tender, "--format", "cobol"}, out, err), 2);
}

// Writing a bid is no edit: once the editor has made the totals and the bidder's address
// current, printing the bid and exporting it in every format leave the tree byte for byte
// as it was (a tender keeps its phase, the working file its gross sum) and add no undo step
// nor a change.
TEST(D84EndToEnd, ExportLeavesTheDocumentAsItWas) {
  PricedExampleDocument example;
  ASSERT_TRUE(example.imported);
  ScratchDir& dir = example.dir;
  GaebTree& tree = example.tree;
  ScriptedHost& host = example.host;
  BidDocument& doc = example.doc;
  doc.Edits().EnsureBidderAddress();
  doc.Undo().SetClean();
  const std::size_t steps = doc.History().Count();
  std::string before;
  ASSERT_EQ(tree.WriteToBuffer(before), 1);
  ASSERT_NE(tree.Slot("Vergabe")->MemberText("DP"), "84");
  ASSERT_NE(tree.Slot("Vergabe")->Slot("LV")->Slot("LVInfo")->MemberText("SummeBrutto"), "");

  print::FixedMeasurer measurer;
  print::PrintLayout layout(measurer, print::ReadPrintOptions(tree));
  ASSERT_TRUE(layout.BeginPrint(tree, 4960, 7016, &host));
  std::string printed;
  ASSERT_EQ(tree.WriteToBuffer(printed), 1);
  EXPECT_TRUE(printed == before);
  EXPECT_FALSE(doc.HasUnsavedWork());
  for (BidFormat format : {BidFormat::kGaeb2000, BidFormat::kTavelo, BidFormat::kGaeb90, BidFormat::kX84}) {
    const std::string path = dir.File("bid" + std::to_string(static_cast<int>(format)));
    host.dialogAnswers.push_back({true, path, format});
    host.reportAnswers.push_back(kReportExport);
    ASSERT_EQ(doc.ExportD84(), ExportResult::kWritten) << path;
    std::string after;
    ASSERT_EQ(tree.WriteToBuffer(after), 1);
    EXPECT_TRUE(after == before) << path;
    EXPECT_FALSE(doc.HasUnsavedWork()) << path;
    EXPECT_EQ(doc.History().Count(), steps) << path;
  }
}

}  // namespace
}  // namespace kalvora
