// SPDX-License-Identifier: GPL-3.0-or-later
// The rules behind the forms: kind texts, previews, which fields take input, the totals
// forms, the general-data texts and the completion editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/BidderCompletion.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "presentation/GeneralData.h"
#include "presentation/ItemForms.h"
#include "presentation/KindTexts.h"
#include "presentation/TotalsForms.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/catalogue/Completion.h"

namespace kalvora {
namespace {

using namespace document;
using namespace presentation;
using testing::Add;
using testing::AddLine;
using testing::Fields;
using testing::LvTree;

// The functions under test return Windows-1252 text, while the literals in this file are UTF-8. A
// line such as "Wahlausführung" would compare unequal byte for byte without this conversion.
std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(Cp1252ToUtf8(l));
  return out;
}

// Plain ASCII expectations can be compared without it, because both encodings use the same bytes
// there.
std::string Utf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

// Each case compares the whole list, so an extra line, a missing line and a wrong order fail
// alike. The flags are read in either case: "m" and "j" stand here beside "E" and "J".
TEST(FormKindTexts, PositionLinesInTheirOrder) {
  struct Case {
    Fields fields;
    // Needs at least one line, because the failure message takes the last one with back().
    std::vector<std::string> lines;
  } cases[] = {
      {{}, {"Normalposition"}},
      {{{"Bedarf", "E"}, {"ZZGruppeNr", "2"}, {"ZZLfdNr", "1"}, {"Beauftragt", "B"}},
       {"Bedarfsposition ohne GB", "Wahlausführung zu Grundausführung 2", "Beauftragt"}},
      {{{"Bedarf", "m"}, {"ZZGruppeNr", "2"}, {"ZZLfdNr", "0"}, {"Beauftragt", "Z"}},
       {"Bedarfsposition mit GB", "Grundausführung 2", "Zurückgestellt"}},
      {{{"Entf", "J"},
        {"StPos", "J"},
        {"SPos", "J"},
        {"Bezuschl", "J"},
        {"EPAufgl", "J"},
        {"LeitBeschr", "J"},
        {"FrMenge", "j"}},
       {"Normalposition", "Position entfällt", "Stundenlohnarbeiten", "Schwerpunktposition", "zu bezuschlagen",
        "EP - Aufgliederung:", "Leitbeschreibung", "freie Menge"}},
      {{{"NachtrNr", "3"}, {"NachtrStatus", "4"}},
       {"Normalposition", "Nachtragsnummer 3", "Nachtragsstatus zurückgezogen"}},
      {{{"NachtrNr", "3"}, {"NachtrStatus", "9"}}, {"Normalposition", "Nachtragsnummer 3", "Nachtragsstatus ??"}},
      {{{"BezugBeschr", "W"}, {"BezugOZ", "01020010"}},
       {"Normalposition", "Wiederholungsbeschreibung zu 01.02.0010", "BezugsOZ 01.02.0010"}},
      {{{"BezugBeschr", "B"}, {"BezugAusfNr", "7"}},
       {"Normalposition", "Bezugsbeschreibung", "Ausführung gemäß Ausführungsbeschreibung 7"}},
  };
  for (const Case& c : cases) {
    // A new tree per case keeps earlier positions out of the LV. Its OZ mask turns the stored
    // 01020010 into 01.02.0010.
    LvTree t;
    GaebObject* p = Add(*t.lv, "Position", c.fields);
    EXPECT_EQ(Utf8Lines(ItemKindLines(*p)), c.lines) << c.lines.back();
  }
}

TEST(FormKindTexts, AssignmentsPartQuantitiesAndSurchargeParts) {
  LvTree t;
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  // The surcharge position below refers to this OZ, and its part quantity is listed with the
  // amount 2,500 because this position exists.
  Add(*s, "Position", {{"OZ", "01010010"}, {"EP", "2"}});
  GaebObject* p = Add(*s, "Position", {{"OZ", "01010020"}});
  // The three parts are joined by blanks. In the split below the first two are empty and leave no
  // blanks behind, so that line ends in just K1.
  AddLine(*p, "KatZuord", {"KatLB", "Leistungsbereich", "012"});
  // A split adds its percentage and then its own assignment under another label, after the
  // assignment of the position itself.
  GaebObject* split = Add(*p, "Mengensplit", {{"MengeProz", "40,00"}});
  AddLine(*split, "KatZuord", {"", "", "K1"});
  EXPECT_EQ(Utf8Lines(ItemKindLines(*p)),
            (std::vector<std::string>{"Normalposition", "Zuordnung: KatLB Leistungsbereich 012", "Teilmenge: 40,00 %",
                                      "Teilmengenzuordnung: K1"}));

  GaebObject* z = Add(*s, "ZuschlPosition", {{"OZ", "01010030"}, {"ZuschlArt", "P"}});
  AddLine(*z, "ZuschlTMenge", {"01010010", "2,500"});
  // No position has this OZ, so the list shows "Fehler" where the quantity 1,000 would stand.
  AddLine(*z, "ZuschlTMenge", {"01019990", "1,000"});
  EXPECT_EQ(Utf8Lines(ItemKindLines(*z)),
            (std::vector<std::string>{"Normalposition", "Teilmengen:", "01.01.0010 2,500", "01.01.9990 Fehler"}));
  // The kind letter is matched in either case, as "a" shows, and an unknown letter gives an empty
  // text.
  struct Kind {
    const char* art;
    const char* text;
  } kinds[] = {{"Z", "zu bezuschlagende Positionen"},
               {"a", "alle Pos. bis Gruppenanfang"},
               {"P", "Teilmengen best. Positionen"},
               {"X", ""}};
  for (const Kind& k : kinds) {
    // The same object takes one kind after another, so the lines for kind P have to be checked
    // before this loop.
    z->Member("ZuschlArt")->SetText(k.art);
    EXPECT_EQ(Utf8(SurchargeBaseText(*z)), k.text) << k.art;
  }
  // The line break stands between the lines, not after the last one.
  EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb");
}

TEST(FormKindTexts, SectionLines) {
  // "Normalbereich" leads the list in the cases without Beauftragt. In those with an award state
  // it is gone and the text on the base or alternative comes first. ZZVLfdNr 2 becomes the number
  // in "2. Wahlausführung".
  struct Case {
    Fields fields;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, {"Normalbereich"}},
      {{{"ZZVGruppeNr", "1"}, {"ZZVLfdNr", "0"}}, {"Normalbereich", "Grundausführung 1"}},
      {{{"ZZVGruppeNr", "1"}, {"ZZVLfdNr", "2"}, {"Beauftragt", "B"}},
       {"2. Wahlausführung zu Grundausführung 1", "Beauftragt"}},
      {{{"ZZVGruppeNr", "1"}, {"ZZVLfdNr", "0"}, {"Beauftragt", "Z"}, {"Entf", "J"}},
       {"Grundausführung 1", "Zurückgestellt", "Bereich entfällt"}},
  };
  for (const Case& c : cases) {
    LvTree t;
    GaebObject* s = Add(*t.lv, "LVBereich", c.fields);
    EXPECT_EQ(Utf8Lines(SectionKindLines(*s)), c.lines) << c.lines.back();
  }
}

TEST(FormItems, TotalTextAndPreview) {
  LvTree t;
  GaebObject* p = Add(*t.lv, "Position", {{"OZ", "00000001"}, {"GB", "12,00"}});
  // This text comes from the stored GB, whereas the previews below calculate from the quantity,
  // unit price and discount texts handed in.
  EXPECT_EQ(PositionTotalText(*p), "12,00");
  // 3 x 0,335 = 1,005 is rounded to 1,01 before the 10 % are taken off, which leaves 0,91.
  // Rounding only at the end would turn 0,9045 into 0,90.
  EXPECT_EQ(PositionTotalPreview(*p, "3", "0,335", "10"), "0,91");
  // With a comma present the point separates thousands: 3 x 1234,5 = 3703,50. An empty discount
  // takes nothing off.
  EXPECT_EQ(PositionTotalPreview(*p, "3", "1.234,5", ""), "3703,50");
  // An exponent is refused. No value means that an input cannot be read, which callers must keep
  // apart from the empty text of a result that has nothing to show.
  EXPECT_EQ(PositionTotalPreview(*p, "3", "1e1", ""), std::nullopt);
  // A total too large for GB previews as empty, as the recalculation leaves it.
  EXPECT_EQ(PositionTotalPreview(*p, "999999999", "999999999", ""), "");
  // One unreadable input is enough to withhold the preview, even when quantity and price are fine.
  EXPECT_EQ(PositionTotalPreview(*p, "3", "0,335", "12,5x"), std::nullopt);
  EXPECT_EQ(PositionTotalPreview(*p, "3,0.0", "1", ""), std::nullopt);

  // An alternative without Beauftragt does not count towards the sum, so a hint that only the unit
  // price matters replaces the total.
  GaebObject* alternative = Add(*t.lv, "Position", {{"OZ", "00000002"}, {"ZZGruppeNr", "1"}, {"ZZLfdNr", "1"}});
  EXPECT_EQ(Utf8(PositionTotalText(*alternative)), "Nur Einh.-Preis");
  // The preview must hold a value before it is dereferenced; for this position it is the hint and
  // not 6,00.
  EXPECT_EQ(Utf8(*PositionTotalPreview(*alternative, "3", "2", "")), "Nur Einh.-Preis");
  GaebObject* deferred =
      Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"ZZVGruppeNr", "1"}, {"ZZVLfdNr", "0"}, {"Beauftragt", "Z"}});
  // This position carries no mark of its own. The hint can only come from the deferred section
  // around it, so the check has to look at the parents too.
  GaebObject* inside = Add(*deferred, "Position", {{"OZ", "01000001"}});
  EXPECT_EQ(Utf8(*PositionTotalPreview(*inside, "3", "2", "")), "Nur Einh.-Preis");

  // For a surcharge position in an uncounted section the text is empty, without a hint, although a
  // GB is stored.
  GaebObject* z = Add(*deferred, "ZuschlPosition", {{"OZ", "01000002"}, {"GB", "4.5"}});
  EXPECT_EQ(SurchargeTotalText(*z), "");
  GaebObject* z2 = Add(*t.lv, "ZuschlPosition", {{"OZ", "00000003"}, {"GB", "4.5"}});
  // The stored 4.5 is shown with a decimal comma but is not padded to two decimals.
  EXPECT_EQ(SurchargeTotalText(*z2), "4,5");
}

TEST(FormItems, ComponentSumHoursAndFormats) {
  // Empty components count as nothing: 10 + 20,5 + 0 = 30,50. A single unreadable one, as in the
  // next line, voids the whole sum.
  EXPECT_EQ(EpComponentSum({"10", "20,5", "0", "", "", ""}), "30,50");
  EXPECT_EQ(EpComponentSum({"10", "x", "", "", "", ""}), std::nullopt);
  // 3,333 x 0,5 = 1,6665, rounded to two decimals. A missing time gives an empty text instead of
  // zero hours.
  EXPECT_EQ(HoursText("3,333", "0,5"), "1,67");
  EXPECT_EQ(HoursText("2", ""), "");
  EXPECT_EQ(HoursText("2", "1-"), std::nullopt);

  // A point alone is a decimal point, so "1.2346" becomes 1,235. Halves round up (2,345 to 2,35),
  // a negative value that rounds to zero loses its sign, and blank input stays empty instead of
  // becoming 0.
  struct Format {
    const char* text;
    int decimals;
    const char* expected;
  } formats[] = {{"1,5", 3, "1,500"}, {"1.2346", 3, "1,235"}, {"-0,0001", 3, "0,000"},
                 {"  ", 3, ""},       {" 7 ", 2, "7,00"},     {"", 2, ""},
                 {"2,345", 2, "2,35"}};
  for (const Format& f : formats) EXPECT_EQ(NormalizeDecimalText(f.text, f.decimals), f.expected) << f.text;

  // Texts that can still grow into a number pass, among them a lone sign or comma and the empty
  // text. A second comma, a letter or an exponent can no longer lead to one and is stopped while
  // typing.
  struct Typing {
    const char* text;
    bool onItsWay;
  } typing[] = {{"-", true},    {",", true},     {"1.", true},  {"1.234", true}, {"-1,5", true}, {"", true},
                {"12a", false}, {"1,2,", false}, {"e3", false}, {"+-", false},   {"1e", false},  {"1e-", false}};
  for (const Typing& t : typing) EXPECT_EQ(IsNumberBeingTyped(t.text), t.onItsWay) << t.text;

  // No unit means hours, and the unit is recognised in lower case.
  const TimeLabels hours = TimeLabelsFor(""), minutes = TimeLabelsFor("minuten");
  EXPECT_EQ(hours.total + "|" + hours.unit + "|" + hours.perUnit, "Stunden:|Stunden|Stunden/Einh.");
  EXPECT_EQ(minutes.total + "|" + minutes.unit + "|" + minutes.perUnit, "Minuten:|Minuten|Minuten/Einh.");
}

TEST(FormItems, StartPageFocusAndComponentNames) {
  LvTree t;
  // Three shares are in use and only the second has a name. Number 7 lies beyond them and has an
  // empty label.
  t.info->Member("AnzEPAnteile")->SetText("3");
  t.info->Member("BezEPAnteil2")->SetText("Stoffe");
  GaebObject* plain = Add(*t.lv, "Position", {{"OZ", "00000001"}});
  GaebObject* split = Add(*t.lv, "Position", {{"OZ", "00000002"}, {"EPAufgl", "J"}});
  EXPECT_EQ(ComponentLabel(*split, 2), "Stoffe");
  EXPECT_EQ(ComponentLabel(*split, 7), "");
  EXPECT_EQ(StartPage(*plain), PositionPage::kBasicData);
  EXPECT_EQ(StartPage(*split), PositionPage::kComponents);
  // The components page opens in the unit price as long as there are shares to enter.
  EXPECT_EQ(StartFocus(*split), PositionFocus::kUnitPrice);

  // Without components to enter, the components page starts in the time field, when the LV
  // takes times.
  t.info->Member("AnzEPAnteile")->SetText("0");
  // Without shares and without a time unit there is no time field to start in, so the focus stays
  // on the unit price.
  EXPECT_EQ(StartFocus(*split), PositionFocus::kUnitPrice);
  t.info->Member("BezZeit")->SetText("Stunden");
  EXPECT_EQ(StartFocus(*split), PositionFocus::kTime);
  // The time unit alone does not move the focus: this position has no EPAufgl and opens on the
  // basic data.
  EXPECT_EQ(StartFocus(*plain), PositionFocus::kUnitPrice);
}

// A section with two positions of 100 and 50.
struct SectionFixture {
  LvTree t;
  // Points into the tree held by t, so it is usable only while the fixture lives.
  GaebObject* s = nullptr;
  // The test picks the section's fields; the two positions make its sum 150,00 in each case.
  explicit SectionFixture(Fields fields) {
    s = Add(*t.lv, "LVBereich", fields);
    Add(*s, "Position", {{"OZ", "01000010"}, {"GB", "100,00"}});
    Add(*s, "Position", {{"OZ", "01000020"}, {"GB", "50,00"}});
  }
};

TEST(FormTotals, SectionDiscountsExcludeEachOther) {
  SectionFixture f({{"OZ", "01"}, {"NachlassAbs", "10"}});
  SectionTotalsForm form(*f.s);
  EXPECT_TRUE(form.Priced());
  EXPECT_EQ(form.Sum(), "150,00");
  EXPECT_EQ(form.AfterDiscount(), "140,00");
  // An accepted percentage empties the absolute discount, so the two are never added up: 150 - 15
  // = 135,00.
  EXPECT_TRUE(form.EditPercent("10"));
  EXPECT_EQ(form.Absolute(), "");
  EXPECT_EQ(form.AfterDiscount(), "135,00");
  // The same rule the other way round: the percentage goes, and 150 - 1,50 = 148,50.
  EXPECT_TRUE(form.EditAbsolute("1,5"));
  EXPECT_EQ(form.Percent(), "");
  EXPECT_EQ(form.AfterDiscount(), "148,50");
  // A refused text stays as typed for the bidder to correct; nothing is read from it.
  EXPECT_FALSE(form.EditPercent("12,5x"));
  EXPECT_EQ(form.Percent(), "12,5x");
  // With a refused text in the field there is no discount to calculate with, so the preview is
  // empty instead of showing the last good amount.
  EXPECT_EQ(form.AfterDiscount(), "");

  // A lump sum that is taken away again leaves the discount the bidder entered.
  EXPECT_TRUE(form.EditAbsolute("20"));
  EXPECT_TRUE(form.EditLumpSum("5000"));
  // Unlike the two discounts, the lump sum does not clear the other fields. The result afterwards
  // is again 150 - 20 = 130,00.
  EXPECT_EQ(form.Absolute(), "20");
  EXPECT_TRUE(form.EditLumpSum(""));
  EXPECT_EQ(form.Absolute(), "20");
  EXPECT_EQ(form.AfterDiscount(), "130,00");
}

TEST(FormTotals, SectionOpensWithoutDroppingADiscountAndOutsideThePricedContext) {
  // Editing could not produce this state, but a tree can hold both discounts. Opening the form
  // must not drop either of them.
  SectionFixture both({{"OZ", "01"}, {"NachlassAbs", "10"}, {"NachlassProz", "50"}, {"SummePsch", "90"}});
  SectionTotalsForm form(*both.s);
  EXPECT_EQ(form.Absolute(), "10");
  EXPECT_EQ(form.Percent(), "50");
  // The absolute discount goes first: 150 - 10 = 140,00, where 50 % would give 75,00. The lump sum
  // of 90 does not enter this figure.
  EXPECT_EQ(form.AfterDiscount(), "140,00");
  EXPECT_EQ(form.LumpSum(), "90");

  LvTree t;
  GaebObject* alternative = Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"ZZVGruppeNr", "1"}, {"ZZVLfdNr", "1"}});
  // This section has no alternative marks itself; it is unpriced because of the section above it.
  GaebObject* below = Add(*alternative, "LVBereich", {{"OZ", "0101"}, {"SummePsch", "90"}});
  Add(*below, "Position", {{"OZ", "01010010"}, {"GB", "100,00"}});
  SectionTotalsForm unpriced(*below);
  EXPECT_FALSE(unpriced.Priced());
  EXPECT_EQ(Utf8(unpriced.Sum()), "Nur Einh.-Preise");
  EXPECT_EQ(unpriced.AfterDiscount(), "");
  // The stored 90 is not shown, since an unpriced section has no amounts.
  EXPECT_EQ(unpriced.LumpSum(), "");
  // The text is a valid number and is accepted, yet the preview stays empty because there is no
  // sum to take it from.
  EXPECT_TRUE(unpriced.EditPercent("10"));
  EXPECT_EQ(unpriced.AfterDiscount(), "");
}

TEST(FormTotals, LvPreviewsAndVat) {
  LvTree t;
  Add(*t.lv, "Position", {{"OZ", "00000001"}, {"GB", "1000,05"}});
  t.info->Member("NachlassAbs")->SetText("0,05");
  // The second argument is the VAT rate to use when the LV has none stored.
  LvTotalsForm form(*t.lv, "19,00");
  EXPECT_EQ(form.Name(), "LV");
  EXPECT_EQ(form.Sum(), "1000,05");
  EXPECT_EQ(form.AfterDiscount(), "1000,00");
  EXPECT_EQ(form.Vat(), "19,00");
  EXPECT_EQ(form.Gross(), "1190,00");
  EXPECT_FALSE(t.info->MemberHasValue("USt"));  // the rate reaches the tree with the commit

  EXPECT_TRUE(form.EditPercent("3"));  // 30.0015 rounds to 30.00 before it is taken off
  EXPECT_EQ(form.Absolute(), "");
  EXPECT_EQ(form.AfterDiscount(), "970,05");
  // The lump sum takes the place of the discounted sum as the base for VAT: 900 x 1,19 = 1071,00.
  EXPECT_TRUE(form.EditLumpSum("900"));
  EXPECT_EQ(form.Gross(), "1071,00");
  EXPECT_TRUE(form.EditVat("7"));
  EXPECT_EQ(form.Gross(), "963,00");
  // Without the lump sum the discounted 970,05 is the base again, now at 7 %: 1037,9535, rounded
  // to 1037,95.
  EXPECT_TRUE(form.EditLumpSum(""));
  EXPECT_EQ(form.Gross(), "1037,95");
  // A refused rate stays visible as typed and empties the gross amount.
  EXPECT_FALSE(form.EditVat("1,2,3"));
  EXPECT_EQ(form.Vat(), "1,2,3");
  EXPECT_EQ(form.Gross(), "");

  t.info->Member("USt")->SetText("16,00");
  // A rate stored in the LV wins over the one handed in.
  EXPECT_EQ(LvTotalsForm(*t.lv, "19,00").Vat(), "16,00");
  EXPECT_TRUE(form.EditTimeUnit("minuten"));
  EXPECT_EQ(form.TimeUnit(), "Minuten");
  // A refused unit leaves the last good one in place, in contrast to the number fields, which keep
  // the refused text.
  EXPECT_FALSE(form.EditTimeUnit("Std"));
  EXPECT_EQ(form.TimeUnit(), "Minuten");
}

TEST(FormTotals, TimeUnitsAndDefaultRate) {
  // No value marks a refused unit, while the empty text is a valid choice meaning no times. Blanks
  // around the word and its case do not matter, but abbreviations are refused.
  struct Unit {
    const char* typed;
    std::optional<std::string> stored;
  } units[] = {
      {"stunden", "Stunden"}, {" MINUTEN ", "Minuten"}, {"", ""}, {"Std", std::nullopt}, {"Sekunden", std::nullopt}};
  for (const Unit& u : units) EXPECT_EQ(NormalizeTimeUnit(u.typed), u.stored) << u.typed;
  EXPECT_EQ(TimeScaleFactor("Stunden", "Minuten").multiply, 60);
  EXPECT_EQ(TimeScaleFactor("minuten", "Stunden").divide, 60);
  // With a unit missing on either side nothing may be scaled. Equal multiplier and divisor say so
  // without fixing their value.
  EXPECT_EQ(TimeScaleFactor("", "Minuten").multiply, TimeScaleFactor("", "Minuten").divide);
  EXPECT_EQ(TimeScaleFactor("Stunden", "").multiply, TimeScaleFactor("Stunden", "").divide);

  // An empty, blank or unreadable setting falls back to 19,00; a readable one is brought to two
  // decimals.
  struct Rate {
    const char* setting;
    const char* rate;
  } rates[] = {{"19", "19,00"}, {"7,5", "7,50"}, {"", "19,00"}, {"abc", "19,00"}, {" ", "19,00"}};
  for (const Rate& r : rates) EXPECT_EQ(VatRateOrFallback(r.setting), r.rate) << r.setting;
}

TEST(FormGeneral, ClientAddressAndAdditionalTexts) {
  LvTree t;
  GaebObject* ag = Add(*t.vergabe, "AG");
  GaebObject* address = Add(*ag, "Adresse", {{"Name1", "Gemeinde"}, {"PLZ", "79999"}, {"Ort", "Sonnental"}});
  Add(*address, "Bank", {{"Bez", "Sparkasse"}, {"BLZ", "1234"}, {"KontoNr", "99"}});
  // This bank has no BLZ, and its line is left out of the text below. Empty fields of the address
  // itself keep their label.
  Add(*address, "Bank", {{"Bez", "Volksbank"}, {"KontoNr", "77"}});
  EXPECT_EQ(Utf8(ClientAddressText(*address)),
            "Name1: Gemeinde\r\nName2 ¹: \r\nName3 ¹: \r\nName4 ¹: \r\nStrasse ¹: \r\nPLZ ¹: 79999\r\n"
            "Ort ¹: Sonnental\r\nLand ¹: \r\nAnsprechpartner ¹: \r\nTelefon ¹: \r\nFax ¹: \r\nEmail ¹: \r\n"
            "UStIdent ¹: \r\nBankbezeichnung ¹: Sparkasse\r\nBankleitzahl ¹: 1234\r\nKontonummer ¹: 99\r\n"
            "Bankbezeichnung ¹: Volksbank\r\nKontonummer ¹: 77\r\n");

  GaebObject* zus = Add(*ag, "ZusText", {{"Text", "Hinweise"}});
  AddLine(*zus, "ExtDat", {"plan.pdf", "Lageplan"});
  Add(*ag, "ZusText", {{"Text", "Zweiter"}});
  // The parts of an ExtDat line are joined by a comma and a blank here, but without anything
  // between them in the project's text further down.
  EXPECT_EQ(ClientInfoText(*ag), "Hinweise\r\nplan.pdf, Lageplan\r\nZweiter\r\n");

  GaebObject* project = Add(t.tree, "PrjInfo", {{"Name", "P"}});
  GaebObject* pz = Add(*project, "ZusText", {{"Text", "Text"}});
  AddLine(*pz, "ExtDat", {"a.pdf", "Plan"});
  EXPECT_EQ(ProjectAdditionalText(*project), "Text\r\na.pdfPlan\r\n");
}

TEST(FormGeneral, AwardKindsDatesAndGaeb90) {
  LvTree t;
  GaebObject* info = t.vergabe->Slot("VergabeInfo");
  // A missing kind reads the same as "9".
  struct Kind {
    const char* art;
    const char* text;
  } kinds[] = {{"1", "Offenes Verfahren"},        {"4", "Öffentliche Ausschreibung"},
               {"5", "Beschränke Ausschreibung"}, {"7", "Intern. NATO - Ausschreibung"},
               {"9", "Nicht angegeben"},          {"", "Nicht angegeben"}};
  for (const Kind& k : kinds) {
    info->Member("Art")->SetText(k.art);
    EXPECT_EQ(Utf8(AwardKindText(*info)), k.text) << k.art;
  }
  // Day and month are padded to two digits here, while the proposed date below is not padded.
  EXPECT_EQ(DateFieldText("1.2.2001"), "01.02.2001");
  EXPECT_EQ(DateFieldText(""), "");
  EXPECT_EQ(ProposedDateText(5, 3, 2026), "5.3.2026");
  // The result depends on the clock, so only the presence of a point is checked.
  EXPECT_EQ(TodayText().find('.') != std::string::npos, true);

  // Without the setting the tree does not count as read from GAEB 90.
  EXPECT_FALSE(ReadFromGaeb90(t.tree));
  SetSettingInt(t.tree, "_GAEB90", 1);
  EXPECT_TRUE(ReadFromGaeb90(t.tree));
}

// Returns the position, not its description; callers that need the description fetch it through
// the slot.
GaebObject* DescribedPosition(LvTree& t, const char* longText, const char* announced) {
  GaebObject* p = Add(*t.lv, "Position", {{"OZ", "00000001"}});
  Add(*p, "Beschreibung", {{"Langtext", longText}, {"LangtextTB", announced}});
  return p;
}

TEST(FormCompletion, DescriptionOfEveryObjectKind) {
  LvTree t;
  GaebObject* p = DescribedPosition(t, "x", "j");
  GaebObject* d = p->Slot("Beschreibung");
  // A position leads to its description and a description to itself. Other objects, a note without
  // a description and null give null, so callers must test the result.
  EXPECT_EQ(CompletionDescription(p), d);
  EXPECT_EQ(CompletionDescription(d), d);
  EXPECT_EQ(CompletionDescription(t.lv), nullptr);
  EXPECT_EQ(CompletionDescription(nullptr), nullptr);
  GaebObject* note = Add(*t.lv, "Hinweis");
  EXPECT_EQ(CompletionDescription(note), nullptr);
  // The lower-case "j" counts as yes.
  EXPECT_TRUE(AnnouncesBidderCompletions(*d));
  d->Member("LangtextTB")->SetText("N");
  EXPECT_FALSE(AnnouncesBidderCompletions(*d));
}

TEST(FormCompletion, EntriesPartsAndTheCompletedText) {
  LvTree t;
  // One TA part and two TB parts: only the TB parts become entries of the editor, hence a count of
  // 2. "Typ [ ] z" splits into question, answer and tail at the inner brackets.
  GaebObject* p = DescribedPosition(t, "A [TA01x[1]y] B [TB01Typ [ ] z] C [TB02M[ ]n].", "J");
  GaebObject* d = p->Slot("Beschreibung");
  // The cast is unchecked and relies on Langtext being a LongTextElement.
  auto& lang = static_cast<LongTextElement&>(*d->FindMember("Langtext"));
  // A copy, so that the later comparison does not depend on the element's own storage.
  const std::string before(lang.Text());
  {
    // The inner block ends the editor's life before the text is compared, as closing the dialog
    // would.
    BidderCompletionEditor editor(*d);
    ASSERT_EQ(editor.Count(), 2);
    EXPECT_EQ(editor.Get(0).question, "Typ ");
    EXPECT_EQ(editor.Get(0).answer, " ");
    EXPECT_EQ(editor.Get(0).tail, " z");
    // Nothing has been stored yet, so there is no completed text.
    EXPECT_EQ(editor.CompletedText(), std::nullopt);
    editor.Store(0, {"Typ ", "XY 100", " z"});
    EXPECT_EQ(editor.Get(1).question, "M");
    EXPECT_EQ(editor.Get(0).answer, "XY 100");
    // The dialog is cancelled: the bid keeps its text, the views their display.
  }
  // Store changes the editor's entries alone; the element is untouched until somebody writes the
  // completed text to it.
  EXPECT_EQ(lang.Text(), before);
  EXPECT_EQ(lang.Completions().CompletionDisplayText(), "A [x[1]y] B [Typ [ ] z] C [M[ ]n].");

  BidderCompletionEditor editor(*d);
  editor.Store(0, {"Typ ", "XY 100", " z"});
  editor.Store(1, {"M", "5", "n"});
  // Only the inner brackets of the TB parts change. The marks TA01, TB01 and TB02 and the text
  // between the parts must survive, or the completions could not be found again.
  EXPECT_EQ(editor.CompletedText(), "A [TA01x[1]y] B [TB01Typ [XY 100] z] C [TB02M[5]n].");
  // The element itself is expected, not a copy with equal text.
  EXPECT_EQ(editor.LongText(), &lang);

  // The lines of the text stay lines; run together they would glue words.
  LvTree m;
  GaebObject* lines = DescribedPosition(m, "Zeile eins\r\nzwei [TB01Typ [ ]]\r\ndrei", "J")->Slot("Beschreibung");
  BidderCompletionEditor multi(*lines);
  multi.Store(0, {"Typ ", "A", ""});
  EXPECT_EQ(multi.CompletedText(), "Zeile eins\r\nzwei [TB01Typ [A]]\r\ndrei");

  // A text that announces completions but holds none well formed has no entries.
  LvTree u;
  GaebObject* broken = DescribedPosition(u, "Fabrikat [TB01Typ [ ", "J")->Slot("Beschreibung");
  BidderCompletionEditor none(*broken);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.CompletedText(), std::nullopt);
}

}  // namespace
}  // namespace kalvora
