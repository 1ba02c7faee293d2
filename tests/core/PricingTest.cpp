// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of a bid: rounding, number entry, position totals, exclusions, surcharge
// kinds, section and LV totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cli/Dump.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora {
namespace {

using namespace document;
using testing::Add;
using testing::AddLine;
using testing::LvTree;
using testing::PrivateText;

TEST(PricingNumbers, TextConversions) {
  EXPECT_EQ(ToDisplayComma("1.5.6"), "1,5,6");
  struct Case {
    const char* typed;
    const char* stored;  // as a field stores it, two decimals
  } cases[] = {
      {"1,5", "1,50"},    {"1.234,5", "1234,50"},
      {"0.335", "0,34"},  {"-1,005", "-1,01"},
      {"-0,001", "0,00"}, {"", ""},
      {"   ", ""},        {"1e3", ""},
      {"12,5abc", ""},    {"1.234", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeAmountText(c.typed), c.stored) << c.typed;
  EXPECT_EQ(NormalizeDecimalText("1,2345", 3), "1,235");
  // Stored values as fields show them: one that is no number is shown as it stands.
  EXPECT_EQ(DisplayNumberText("1.5", 2), "1,50");
  EXPECT_EQ(DisplayNumberText("12,5abc", 2), "12,5abc");
  EXPECT_EQ(DisplayNumberText("", 2), "");
}

TEST(PricingNumbers, NumberEntryCheck) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"1,5", true},
      {"-2", true},
      {"", true},
      {"  12  ", true},
      {"1.5", true},
      {"+4", true},
      {"1.234,56", true},
      {"1.234.567", true},
      {"0.335", true},
      {"1,2,3", false},
      {"1-2", false},
      {"e3", false},
      {"+-1", false},
      {"12a", false},
      {"1,2.3", false},
      {"1 2", false},
      {"1\n", false},
      // Exponents, hex and the ambiguous thousands are refused.
      {"1e3", false},
      {"1e-3", false},
      {"2E+7", false},
      {"0x10", false},
      {"1.234", false},
      // Signs and separators need digits.
      {"-", false},
      {"+", false},
      {",", false},
      {"-,", false},
      {"5,", true},
      {",5", true},
      {"-,5", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidNumberText(std::string_view(c.text)), c.valid) << '"' << c.text << '"';
  EXPECT_TRUE(IsValidNumberText(std::nullopt));
  EXPECT_NE(NumberEntryError("1.234").find("mehrdeutig"), std::string::npos);
}

// Half-cent ties above 100 000 EUR, where binary floating point rounded down, and the
// rule's other cases, through the position and the LV totals.
TEST(PricingPosition, TiesRoundByTheRule) {
  struct Case {
    const char* menge;
    const char* ep;
    const char* discount;
    const char* gb;
  } cases[] = {
      {"66,850", "4901,300", "", "327651,91"},
      {"456,02", "447,250", "", "203954,95"},
      {"528,66", "519,250", "", "274506,71"},
      {"3", "0,335", "10", "0,91"},
      {"1", "-1,005", "", "-1,01"},
      {"3", "-0,335", "10", "-0,91"},
      {"0,5", "0,01", "", "0,01"},
      {"2", "100000,005", "2,5", "195000,01"},
  };
  for (const Case& c : cases) {
    LvTree t;
    GaebObject* p =
        Add(*t.lv, "Position", {{"OZ", "00000001"}, {"Menge", c.menge}, {"EP", c.ep}, {"NachlassProz", c.discount}});
    ASSERT_TRUE(RecalcAllAndTotals(t.tree));
    EXPECT_EQ(p->MemberText("GB"), c.gb) << c.menge << " x " << c.ep;
    EXPECT_EQ(t.info->MemberText("Summe"), c.gb);
  }
  LvTree vat;
  vat.info->Member("SummeNachNL")->SetText("3486219,50");
  vat.info->Member("USt")->SetText("19,00");
  EXPECT_EQ(VatAmount(*vat.info).Text(), "662381,71");
  EXPECT_EQ(GrossAmountText(*vat.info), "4148601,21");
}

// A stored value that is no number, or a result too large for its field, never becomes 0,
// inf or a prefix: the dependent GB and every sum above it stay empty.
TEST(PricingPosition, NoNumberLeavesDependentsEmpty) {
  struct Case {
    const char* field;
    std::string value;
  } cases[] = {
      {"EP", "zwanzig Euro"},
      {"EP", "NaN"},
      {"EP", "0x1p10"},
      {"EP", "1e400"},
      {"EP", "1.234,56"},
      {"EP", "12,34,56"},
      {"Menge", std::string(1000, '9')},
      {"Menge", "1e308"},
      {"NachlassProz", "inf"},
      // Valid numbers whose total does not fit GB (N 14.2).
      {"EP", "9999999999,999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.substr(0, 20));
    LvTree t;
    GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
    GaebObject* bad = Add(*s, "Position", {{"OZ", "01000001"}, {"Menge", "1000"}, {"EP", "2"}});
    bad->Member(c.field)->SetText(c.value);
    GaebObject* good = Add(*s, "Position", {{"OZ", "01000002"}, {"Menge", "1"}, {"EP", "5"}});
    GaebObject* z = Add(*s, "ZuschlPosition", {{"OZ", "01000003"}, {"ZuschlArt", "A"}, {"Zuschlag", "10"}});
    ASSERT_TRUE(RecalcAllAndTotals(t.tree));
    EXPECT_EQ(bad->MemberText("GB"), "");
    EXPECT_EQ(good->MemberText("GB"), "5,00");
    EXPECT_EQ(z->MemberText("GB"), "");
    EXPECT_EQ(s->MemberText("Summe"), "");
    EXPECT_EQ(s->MemberText("SummeNachNL"), "");
    EXPECT_EQ(t.info->MemberText("Summe"), "");
    EXPECT_EQ(t.info->MemberText("SummeNachNL"), "");
    EXPECT_EQ(GrossAmountText(*t.info), "");
    // The total before the discount rests on EP and Menge only.
    EXPECT_EQ(PrivateText(*bad, "_GBvorNachlass"), std::string(c.field) == "NachlassProz" ? "2000,00" : "");
  }
  // A surcharge rate that is no number empties the surcharge and the sums, not the positions.
  LvTree t;
  GaebObject* p = Add(*t.lv, "Position", {{"OZ", "00000001"}, {"Menge", "1"}, {"EP", "5"}});
  GaebObject* z = Add(*t.lv, "ZuschlPosition", {{"OZ", "00000002"}, {"ZuschlArt", "A"}, {"Zuschlag", "1e308"}});
  ASSERT_TRUE(RecalcAllAndTotals(t.tree));
  EXPECT_EQ(p->MemberText("GB"), "5,00");
  EXPECT_EQ(z->MemberText("GB"), "");
  EXPECT_EQ(z->MemberText("GBZuschl"), "5,00");
  EXPECT_EQ(t.info->MemberText("Summe"), "");
}

// RecalcPosition rounds at every stage. 3 x 0.335 = 1.005 becomes 1.01 before the discount; 10 %
// of that is 0.101, rounded to 0.10, which leaves 0.91.
TEST(PricingPosition, TotalDiscountAndHours) {
  LvTree t;
  GaebObject* p = Add(*t.lv, "Position", {{"OZ", "00000001"}, {"Menge", "3"}, {"EP", "0,335"}, {"NachlassProz", "10"}});
  RecalcPosition(*p);
  EXPECT_EQ(PrivateText(*p, "_GBvorNachlass"), "1,01");
  EXPECT_EQ(p->MemberText("GB"), "0,91");
  // Without a Zeit the hours are an empty text, not "0,00".
  EXPECT_EQ(PrivateText(*p, "_Stunden"), "");

  // Hours are Menge times Zeit: 3.333 x 0.5 = 1.6665, shown as 1,67. The discount is emptied as
  // well, so GB now equals the rounded base.
  p->Member("Zeit")->SetText("0,5");
  p->Member("Menge")->SetText("3,333");
  p->Member("NachlassProz")->SetText("");
  RecalcPosition(*p);
  EXPECT_EQ(PrivateText(*p, "_Stunden"), "1,67");
  EXPECT_EQ(p->MemberText("GB"), "1,12");  // 3.333 * 0.335 = 1.116555
  // The elements are made once, not again on every recalculation.
  RecalcPosition(*p);
  // Index 1 asks for a second element of that name; null proves that three recalculations reused
  // the first one.
  EXPECT_EQ(p->FindPrivateElement("_GBvorNachlass", 1), nullptr);
  EXPECT_EQ(p->FindPrivateElement("_Stunden", 1), nullptr);

  // A credit has a negative price, and its half cent rounds away from zero just like a positive
  // one.
  GaebObject* credit = Add(*t.lv, "Position", {{"OZ", "00000002"}, {"Menge", "1"}, {"EP", "-1,005"}});
  RecalcPosition(*credit);
  EXPECT_EQ(credit->MemberText("GB"), "-1,01");
}

TEST(PricingPosition, ExclusionRules) {
  struct Case {
    const char* entf;
    const char* group;
    const char* running;
    const char* awarded;
    const char* bedarf;
    bool excluded;  // with both checks
    bool excludedNoChecks;
  } cases[] = {
      // One case a line: the formatter packs this table differently on each run.
      // clang-format off
      {"", "", "", "", "", false, false},
      {"J", "", "", "", "", true, false},
      {"j", "", "", "", "", true, false},
      {"", "1", "1", "", "", true, true},     // alternative not awarded
      {"", "1", "1", "B", "", false, false},  // awarded alternative
      {"", "1", "1", "b", "", false, false},
      {"", "1", "0", "Z", "", true, true},  // base position whose alternative was awarded
      {"", "1", "0", "", "", false, false},
      {"", "", "", "Z", "", true, true},  // an empty group counts as group 0
      {"", "-1", "", "", "", false, false},
      {"", "-1", "1", "", "", true, true},
      {"", "-1", "", "B", "", true, true},
      {"", "", "", "", "E", true, false},   // contingency without total
      {"", "", "", "", "M", false, false},  // contingency with total counts
      // clang-format on
  };
  for (const Case& c : cases) {
    LvTree t;
    GaebObject* p = Add(*t.lv, "Position",
                        {{"OZ", "1"},
                         {"Entf", c.entf},
                         {"ZZGruppeNr", c.group},
                         {"ZZLfdNr", c.running},
                         {"Beauftragt", c.awarded},
                         {"Bedarf", c.bedarf}});
    SCOPED_TRACE(std::string("Entf=") + c.entf + " ZZGruppeNr=" + c.group + " ZZLfdNr=" + c.running +
                 " Beauftragt=" + c.awarded + " Bedarf=" + c.bedarf);
    EXPECT_EQ(IsPositionExcluded(*p, true, true), c.excluded);
    EXPECT_EQ(IsPositionExcluded(*p, false, false), c.excludedNoChecks);
  }
}

TEST(PricingPosition, SectionExclusionAndPricedContext) {
  struct Case {
    const char* group;
    const char* running;
    const char* awarded;
    bool excluded;
  } cases[] = {
      {"", "", "", false},    {"1", "1", "", true},  {"1", "1", "B", false}, {"1", "0", "Z", true},
      {"1", "0", "B", false}, {"-1", "", "", false}, {"-1", "1", "", true},  {"1", "-1", "B", true},
  };
  for (const Case& c : cases) {
    LvTree t;
    GaebObject* s = Add(*t.lv, "LVBereich",
                        {{"OZ", "01"}, {"ZZVGruppeNr", c.group}, {"ZZVLfdNr", c.running}, {"Beauftragt", c.awarded}});
    EXPECT_EQ(IsSectionExcluded(*s), c.excluded) << c.group << "/" << c.running << "/" << c.awarded;
  }

  // A counting position in a deferred base section, two levels down, gets no total; an Entf
  // of the section does not matter for the context.
  LvTree t;
  GaebObject* outer =
      Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"ZZVGruppeNr", "1"}, {"ZZVLfdNr", "0"}, {"Beauftragt", "Z"}});
  GaebObject* inner = Add(*outer, "LVBereich", {{"OZ", "0101"}});
  GaebObject* p = Add(*inner, "Position", {{"OZ", "01010001"}, {"Menge", "2"}, {"EP", "10"}, {"GB", "99,00"}});
  EXPECT_FALSE(IsPositionExcluded(*p, true, true));
  EXPECT_FALSE(IsPricedContext(*p));
  RecalcPosition(*p);
  EXPECT_EQ(PrivateText(*p, "_GBvorNachlass"), "20,00");
  EXPECT_EQ(p->MemberText("GB"), "");
  GaebObject* removed = Add(*t.lv, "LVBereich", {{"OZ", "02"}, {"Entf", "J"}});
  EXPECT_TRUE(IsPricedContext(*Add(*removed, "Position", {{"OZ", "02000001"}})));
  EXPECT_FALSE(SectionCounts(*removed));
}

TEST(PricingPosition, AlternativeKeepsBaseButLosesTotal) {
  LvTree t;
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  GaebObject* alt =
      Add(*s, "Position", {{"OZ", "01000001"}, {"ZZGruppeNr", "1"}, {"ZZLfdNr", "1"}, {"Menge", "2"}, {"EP", "5"}});
  RecalcPosition(*alt);
  EXPECT_EQ(PrivateText(*alt, "_GBvorNachlass"), "10,00");
  EXPECT_EQ(alt->MemberText("GB"), "");
  alt->Member("GB")->SetText("10,00");  // typed in by hand
  GaebObject* base = Add(*s, "Position", {{"OZ", "01000002"}, {"Menge", "1"}, {"EP", "7"}});
  RecalcPosition(*base);
  EXPECT_EQ(SumPositions(alt).Text(), "7,00");
  EXPECT_EQ(alt->MemberText("GB"), "");
  // An element that holds nothing is not added just to be emptied.
  GaebObject* removed = Add(*s, "Position", {{"OZ", "01000003"}, {"Entf", "J"}});
  SumPositions(alt);
  EXPECT_EQ(removed->FindMember("GB"), nullptr);
}

// A surcharge works on what stands before it in its own list. Kind Z walks back over positions
// marked in Bezuschl and stops at an earlier Z once it has met a position. Kind A takes everything
// before it, marked or not, including earlier surcharges, so amounts must be computed from front
// to back.
TEST(PricingSurcharge, KindsAAndZWalkBackwards) {
  LvTree t;
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  auto pos = [&](const char* oz, const char* gb, bool marked) {
    return Add(*s, "Position", {{"OZ", oz}, {"GB", gb}, {"Bezuschl", marked ? "J" : ""}});
  };
  auto sur = [&](const char* oz, const char* kind, const char* rate) {
    return Add(*s, "ZuschlPosition", {{"OZ", oz}, {"ZuschlArt", kind}, {"Zuschlag", rate}});
  };
  pos("01000001", "100,00", true);
  pos("01000002", "50,00", false);
  GaebObject* z1 = sur("01000003", "Z", "10");
  Add(*s, "Hinweis");
  GaebObject* z2 = sur("01000004", "Z", "20");  // no position since z1: walks on past it
  pos("01000005", "200,00", true);
  GaebObject* a = sur("01000006", "A", "5");
  GaebObject* z3 = sur("01000007", "z", "1");
  GaebObject* none = sur("01000008", "X", "1");
  none->Member("GB")->SetText("3.5");
  // One call handles the whole list, although only its first surcharge position is passed.
  RecalcSurchargesOf(*z1);
  EXPECT_EQ(z1->MemberText("GBZuschl"), "100,00");
  EXPECT_EQ(z1->MemberText("GB"), "10,00");
  // Between z1 and z2 stands only a note, so z2 charges the same marked 100 again at its own 20 %.
  // The unmarked 50 is in neither base.
  EXPECT_EQ(z2->MemberText("GBZuschl"), "100,00");
  EXPECT_EQ(z2->MemberText("GB"), "20,00");
  // Kind A: every position and the Z/P surcharges before it: 100 + 50 + 10 + 20 + 200.
  EXPECT_EQ(a->MemberText("GBZuschl"), "380,00");
  EXPECT_EQ(a->MemberText("GB"), "19,00");
  // Kind Z right after an A: the A stops nothing, the walk collects 200 and stops at z2.
  EXPECT_EQ(z3->MemberText("GBZuschl"), "200,00");
  EXPECT_EQ(z3->MemberText("GB"), "2,00");
  // Another kind computes nothing; its amounts only get the decimal comma.
  EXPECT_EQ(none->MemberText("GB"), "3,5");
  EXPECT_EQ(none->FindMember("GBZuschl"), nullptr);
}

// Kind P ignores its place in the list. Each ZuschlTMenge line names a position by OZ and a
// partial quantity, and the surcharge base is the sum of that quantity times the position's EP.
TEST(PricingSurcharge, KindPUsesPartialQuantitiesAnywhereInTheLv) {
  LvTree t;
  GaebObject* s1 = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  Add(*s1, "Position", {{"OZ", "01000001"}, {"EP", "2,5"}});
  GaebObject* s2 = Add(*t.lv, "LVBereich", {{"OZ", "02"}});
  GaebObject* z = Add(*s2, "ZuschlPosition", {{"OZ", "02000001"}, {"ZuschlArt", "P"}, {"Zuschlag", "10"}});
  AddLine(*z, "ZuschlTMenge", {"01000001", "3,333"});
  AddLine(*z, "ZuschlTMenge", {"99999999", "1000"});  // no such position: adds 0
  Add(*t.lv, "Position", {{"OZ", "00000009"}, {"EP", "1"}});
  AddLine(*z, "ZuschlTMenge", {"00000009", "0,004"});
  RecalcSurcharge(*z);
  // Rounding each line first would give 8.33 + 0.00 = 8,33, a cent less than rounding the sum
  // 8.3365. The rate then applies to the rounded base: 10 % of 8.34 is 0,83.
  EXPECT_EQ(z->MemberText("GBZuschl"), "8,34");  // 8.3325 + 0.004, unrounded per line
  EXPECT_EQ(z->MemberText("GB"), "0,83");
}

// OZ values are compared without regard to case, and the same OZ may occur more than once, so the
// search order decides which position wins. Each step adds a match that ranks ahead of the one
// found before.
TEST(PricingSurcharge, FindPositionByOzSearchOrder) {
  LvTree t;
  GaebObject* s1 = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  GaebObject* s11 = Add(*s1, "LVBereich", {{"OZ", "0101"}});
  GaebObject* deep = Add(*s11, "Position", {{"OZ", "X"}});
  GaebObject* s2 = Add(*t.lv, "LVBereich", {{"OZ", "02"}});
  Add(*s2, "Position", {{"OZ", "x"}});
  EXPECT_EQ(FindPositionByOZ(t.tree, "x"), deep);  // section 1 and its children come before section 2
  GaebObject* own = Add(*s1, "Position", {{"OZ", "x"}});
  EXPECT_EQ(FindPositionByOZ(t.tree, "X"), own);  // a section's own positions before its children
  GaebObject* direct = Add(*t.lv, "Position", {{"OZ", "X"}});
  // Starting from a node deep in the tree still searches the whole LV; the start does not favour
  // nearby positions.
  EXPECT_EQ(FindPositionByOZ(*deep, "x"), direct);  // the LV's own positions first
  EXPECT_EQ(FindPositionByOZ(t.tree, "Y"), nullptr);
}

// The list walk of RecalcSurchargesOf must give what recalculating each surcharge position
// by itself, in order, gives, for every mix of positions, notes and kinds.
TEST(PricingSurcharge, OneWalkAgreesWithSingleRecalculation) {
  std::mt19937 rng(7);
  const char* kinds[] = {"A", "Z", "P", "a", "X", ""};
  for (int round = 0; round < 200; ++round) {
    LvTree one, each;
    std::vector<GaebObject*> listOne, listEach;
    GaebObject* s1 = Add(*one.lv, "LVBereich", {{"OZ", "01"}});
    GaebObject* s2 = Add(*each.lv, "LVBereich", {{"OZ", "01"}});
    int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      std::string oz = "0100" + std::to_string(1000 + i);
      int what = static_cast<int>(rng() % 5);
      std::string gb = std::to_string(rng() % 100000) + "," + std::to_string(10 + rng() % 90);
      const char* kind = kinds[rng() % 6];
      std::string rate = std::to_string(rng() % 20) + ",5";
      bool marked = rng() % 2;
      std::string ref = "0100" + std::to_string(1000 + rng() % 12);
      for (GaebObject* s : {s1, s2}) {
        if (what <= 2) {
          Add(*s, "Position",
              {{"OZ", oz.c_str()}, {"GB", gb.c_str()}, {"EP", gb.c_str()}, {"Bezuschl", marked ? "J" : ""}});
        } else if (what == 3) {
          GaebObject* z =
              Add(*s, "ZuschlPosition", {{"OZ", oz.c_str()}, {"ZuschlArt", kind}, {"Zuschlag", rate.c_str()}});
          AddLine(*z, "ZuschlTMenge", {ref, "1,5"});
          (s == s1 ? listOne : listEach).push_back(z);
        } else {
          Add(*s, "Hinweis");
        }
      }
    }
    if (listOne.empty()) continue;
    RecalcSurchargesOf(*listOne.front());
    for (GaebObject* z : listEach) RecalcSurcharge(*z);
    for (std::size_t i = 0; i < listOne.size(); ++i) {
      EXPECT_EQ(listOne[i]->MemberText("GBZuschl"), listEach[i]->MemberText("GBZuschl")) << round << "/" << i;
      EXPECT_EQ(listOne[i]->MemberText("GB"), listEach[i]->MemberText("GB")) << round << "/" << i;
    }
  }
}

TEST(PricingTotals, SectionLumpSumDiscountAndCounting) {
  LvTree t;
  GaebObject* s1 = Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"SummePsch", "5000,00"}});
  Add(*s1, "Position", {{"OZ", "01000001"}, {"GB", "123,45"}});
  GaebObject* s2 = Add(*t.lv, "LVBereich", {{"OZ", "02"}, {"NachlassAbs", "10"}, {"NachlassProz", "50"}});
  GaebObject* s21 = Add(*s2, "LVBereich", {{"OZ", "0201"}, {"NachlassProz", "10"}});
  Add(*s21, "Position", {{"OZ", "02010001"}, {"GB", "100,05"}});
  GaebObject* s22 = Add(*s2, "LVBereich", {{"OZ", "0202"}, {"Entf", "J"}});
  Add(*s22, "Position", {{"OZ", "02020001"}, {"GB", "1000,00"}});
  Add(*s2, "Position", {{"OZ", "02000001"}, {"GB", "20,00"}});
  GaebObject* z = Add(*s2, "ZuschlPosition", {{"OZ", "02000002"}, {"ZuschlArt", "A"}, {"Zuschlag", "10"}});

  EXPECT_EQ(SectionChainTotal(s1).Text(), "5102,05");
  EXPECT_EQ(s1->MemberText("Summe"), "123,45");
  EXPECT_EQ(s1->MemberText("SummeNachNL"), "123,45");
  EXPECT_EQ(s21->MemberText("Summe"), "100,05");
  EXPECT_EQ(s21->MemberText("SummeNachNL"), "90,05");  // 100.05 - 10.005, the discount not rounded first
  EXPECT_EQ(s22->MemberText("Summe"), "1000,00");      // shown, never added
  EXPECT_EQ(z->MemberText("GB"), "2,00");              // recalculated on the way
  EXPECT_EQ(s2->MemberText("Summe"), "112,05");        // 90.05 + 20 + 2
  EXPECT_EQ(s2->MemberText("SummeNachNL"), "102,05");  // only NachlassAbs
  EXPECT_EQ(SectionTotal(*s22).Text(), "1000,00");     // the form shows it whether it counts or not

  // SectionTotal leaves the surcharge positions as they are.
  z->Member("GB")->SetText("7,00");
  EXPECT_EQ(SectionTotal(*s2).Text(), "107,05");
  EXPECT_EQ(z->MemberText("GB"), "7,00");
}

TEST(PricingTotals, LvTotalsDiscountRules) {
  struct Case {
    const char* proz;
    const char* abs;
    const char* expected;
  } cases[] = {
      {"", "", "1000,05"},  // as text, unchanged
      {"3", "", "970,05"},  // discount 30.0015 rounded first to 30.00
      {"", "0,06", "999,99"},
      {"3", "500", "970,05"},  // the percentage wins
  };
  for (const Case& c : cases) {
    LvTree t;
    t.info->Member("NachlassProz")->SetText(c.proz);
    t.info->Member("NachlassAbs")->SetText(c.abs);
    GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
    Add(*s, "Position", {{"OZ", "01000001"}, {"GB", "900,05"}});
    Add(*t.lv, "Position", {{"OZ", "00000001"}, {"GB", "90,00"}});
    Add(*t.lv, "ZuschlPosition", {{"OZ", "00000002"}, {"ZuschlArt", "A"}, {"Zuschlag", "1"}, {"GB", "10,00"}});
    ASSERT_TRUE(ComputeLvTotals(t.tree));
    EXPECT_EQ(t.info->MemberText("Summe"), "1000,05");
    EXPECT_EQ(t.info->MemberText("SummeNachNL"), c.expected) << c.proz << "/" << c.abs;
    EXPECT_EQ(t.info->FindMember("USt"), nullptr);
  }
  GaebTree empty;
  EXPECT_FALSE(ComputeLvTotals(empty));
}

TEST(PricingTotals, VatAndGross) {
  LvTree t;
  t.info->Member("SummeNachNL")->SetText("1000,05");
  t.info->Member("USt")->SetText("19");
  EXPECT_EQ(VatAmount(*t.info).Text(), "190,01");
  EXPECT_EQ(GrossAmountText(*t.info), "1190,06");
  t.info->Member("SummePsch")->SetText("500");
  EXPECT_EQ(GrossAmountText(*t.info), "595,00");
}

TEST(PricingTotals, ScaleTimesBetweenUnits) {
  LvTree t;
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  GaebObject* p1 = Add(*s, "Position", {{"OZ", "01000001"}, {"Zeit", "1,5"}});
  GaebObject* p2 = Add(*t.lv, "Position", {{"OZ", "00000001"}});
  ScaleTimes(*t.lv, {60, 1});
  EXPECT_EQ(p1->MemberText("Zeit"), "90,00");
  EXPECT_EQ(p2->FindMember("Zeit"), nullptr);  // no time stays no time
  ScaleTimes(*t.lv, {1, 60});
  EXPECT_EQ(p1->MemberText("Zeit"), "1,50");
}

// The whole LV priced at random and added up in whole cents by a separate model: the
// program's totals must agree to the cent, also for amounts far above the range in which
// binary floating point still rounds half cents the rule's way, for credits and for
// discounts with decimals.
TEST(PricingTotals, AgreesWithWholeCentModel) {
  std::mt19937 rng(2026);
  auto roundHalfUp = [](long long units, long long per) {  // to whole `per`, halves away from zero
    const long long sign = units < 0 ? -1 : 1;
    return sign * ((units * sign + per / 2) / per);
  };
  for (int round = 0; round < 20; ++round) {
    LvTree t;
    long long lvCents = 0;
    for (int si = 0; si < 5; ++si) {
      char soz[8];
      std::snprintf(soz, sizeof soz, "%02d", si + 1);
      GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", soz}});
      long long positionsCents = 0, markedCents = 0;
      int n = 10 + static_cast<int>(rng() % 20);
      for (int i = 0; i < n; ++i) {
        // Quantities up to 100 000, prices up to 50 000 EUR, one in eight a credit.
        long long qMilli = static_cast<long long>(rng() % 100000000);
        long long epMilli = static_cast<long long>(rng() % 50000000) * (rng() % 8 == 0 ? -1 : 1);
        if (rng() % 2) qMilli %= 100000, epMilli %= 50000;           // and small ones
        const long long discounts[] = {0, 0, 250, 500, 1000, 1575};  // hundredths of a percent
        long long discount = discounts[rng() % 6];
        bool marked = rng() % 3 == 0;
        char q[40], ep[40], pct[48];
        std::snprintf(q, sizeof q, "%lld,%03lld", qMilli / 1000, qMilli % 1000);
        std::snprintf(ep, sizeof ep, "%s%lld,%03lld", epMilli < 0 ? "-" : "", std::llabs(epMilli) / 1000,
                      std::llabs(epMilli) % 1000);
        std::snprintf(pct, sizeof pct, "%lld,%02lld", discount / 100, discount % 100);
        std::string oz = std::string(soz) + "00" + std::to_string(1000 + i);
        Add(*s, "Position",
            {{"OZ", oz.c_str()}, {"Menge", q}, {"EP", ep}, {"NachlassProz", pct}, {"Bezuschl", marked ? "J" : ""}});
        long long base = roundHalfUp(qMilli * epMilli, 10000);  // millionths to cents
        long long d = roundHalfUp(base * discount, 10000);      // cents x hundredths of a percent
        long long gb = base - d;
        positionsCents += gb;
        if (marked) markedCents += gb;
      }
      Add(*s, "ZuschlPosition",
          {{"OZ", (std::string(soz) + "009998").c_str()}, {"ZuschlArt", "Z"}, {"Zuschlag", "7,5"}});
      Add(*s, "ZuschlPosition", {{"OZ", (std::string(soz) + "009999").c_str()}, {"ZuschlArt", "A"}, {"Zuschlag", "2"}});
      long long z = roundHalfUp(markedCents * 750, 10000);           // 7.5 % of the marked
      long long a = roundHalfUp((positionsCents + z) * 200, 10000);  // 2 % of all before
      lvCents += positionsCents + z + a;
    }
    RecalcAll(t.tree);
    ASSERT_TRUE(ComputeLvTotals(t.tree));
    char expected[40];
    std::snprintf(expected, sizeof expected, "%s%lld,%02lld", lvCents < 0 ? "-" : "", std::llabs(lvCents) / 100,
                  std::llabs(lvCents) % 100);
    EXPECT_EQ(t.info->MemberText("Summe"), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace kalvora

namespace kalvora {
namespace {

using namespace document;
using testing::Add;
using testing::AddLine;
using testing::LvTree;

// A random LV with alternatives, removed items, deferred sections, lump sums, discounts and
// surcharge positions of every kind, built the same way from the same seed.
void RandomLv(LvTree& t, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](std::initializer_list<const char*> values) { return *(values.begin() + rng() % values.size()); };
  std::vector<std::string> ozs;
  std::function<void(GaebObject&, int, const std::string&)> fill = [&](GaebObject& parent, int depth,
                                                                       const std::string& prefix) {
    int children = 2 + static_cast<int>(rng() % 4);
    for (int i = 0; i < children; ++i) {
      std::string oz = prefix + std::to_string(10 + i);
      if (depth < 2 && rng() % 3 == 0) {
        GaebObject* s = Add(parent, "LVBereich",
                            {{"OZ", oz.c_str()},
                             {"ZZVGruppeNr", pick({"", "", "1", "-1"})},
                             {"ZZVLfdNr", pick({"", "0", "1"})},
                             {"Beauftragt", pick({"", "", "B", "Z"})},
                             {"Entf", pick({"", "", "", "J"})},
                             {"NachlassProz", pick({"", "", "3"})},
                             {"NachlassAbs", pick({"", "", "", "12,34"})},
                             {"SummePsch", pick({"", "", "", "", "999,99"})}});
        fill(*s, depth + 1, oz);
      } else if (rng() % 5 == 0) {
        GaebObject* z = Add(parent, "ZuschlPosition",
                            {{"OZ", oz.c_str()},
                             {"ZuschlArt", pick({"A", "Z", "P", "x"})},
                             {"Zuschlag", pick({"", "2,5", "10"})},
                             {"Entf", pick({"", "", "J"})}});
        for (int k = 0; k < 2 && !ozs.empty(); ++k) AddLine(*z, "ZuschlTMenge", {ozs[rng() % ozs.size()], "1,25"});
        AddLine(*z, "ZuschlTMenge", {"missing", "7"});
      } else {
        std::string ep = std::to_string(rng() % 900) + "," + std::to_string(100 + rng() % 900);
        std::string menge = std::to_string(rng() % 50) + "," + std::to_string(rng() % 10);
        Add(parent, "Position",
            {{"OZ", oz.c_str()},
             {"EP", ep.c_str()},
             {"Menge", menge.c_str()},
             {"NachlassProz", pick({"", "", "5"})},
             {"ZZGruppeNr", pick({"", "", "", "1", "-1"})},
             {"ZZLfdNr", pick({"", "0", "1"})},
             {"Beauftragt", pick({"", "", "B", "Z"})},
             {"Entf", pick({"", "", "", "J"})},
             {"Bedarf", pick({"", "", "E", "M"})},
             {"Bezuschl", pick({"", "J"})},
             {"Zeit", pick({"", "0,5"})},
             {"GB", pick({"", "1,00"})}});
        ozs.push_back(oz);
      }
    }
  };
  fill(*t.lv, 0, "");
  t.info->Member("NachlassProz")->SetText(pick({"", "2"}));
}

// The export runs both steps in one walk per list; the result must be what the two steps
// one after the other give.
TEST(PricingTotals, CombinedWalkAgreesWithTheTwoSteps) {
  // Each seed builds the same LV twice because both ways write into the tree they work on.
  for (unsigned seed = 1; seed <= 60; ++seed) {
    LvTree apart, together;
    RandomLv(apart, seed);
    RandomLv(together, seed);
    RecalcAll(apart.tree);
    ASSERT_TRUE(ComputeLvTotals(apart.tree));
    ASSERT_TRUE(RecalcAllAndTotals(together.tree));
    // Comparing dumps of the trees, not just the final sums, also exposes differences in single
    // positions and sections.
    EXPECT_EQ(cli::DumpTree(apart.tree), cli::DumpTree(together.tree)) << "seed " << seed;
  }
}

// The report works the totals out beside the tree it only reads. On the same random LVs,
// priced or left as they came (stale totals, totals of positions that do not count), every
// text it works out is the one the written totals leave, and its tree is not touched.
TEST(PricingTotals, WorkedOutBesideAgreesWithTheWrittenOnes) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    LvTree written, read;
    RandomLv(written, seed);
    RandomLv(read, seed);
    if (seed % 2 == 0) {
      RecalcAll(written.tree);
      RecalcAll(read.tree);
    }
    const std::string before = cli::DumpTree(read.tree);
    ComputedTotals totals;
    ASSERT_TRUE(ComputeLvTotals(read.tree, totals));
    ASSERT_TRUE(ComputeLvTotals(written.tree));
    EXPECT_EQ(cli::DumpTree(read.tree), before) << "seed " << seed;
    // Both trees side by side, object for object.
    std::vector<std::pair<const GaebObject*, const GaebObject*>> pending{{written.lv, read.lv}};
    while (!pending.empty()) {
      const auto [w, r] = pending.back();
      pending.pop_back();
      for (const GaebNode *a = w->FirstChild(), *b = r->FirstChild(); a && b;
           a = a->NextSibling(), b = b->NextSibling())
        if (a->IsObject()) pending.emplace_back(static_cast<const GaebObject*>(a), static_cast<const GaebObject*>(b));
      const GaebObject& wo = *w;
      const GaebObject& ro = *r;
      for (MemberId m : {members::LVBereich::Summe, members::LVBereich::SummeNachNL, members::ZuschlPosition::GBZuschl,
                         members::ZuschlPosition::GB})
        EXPECT_EQ(totals.Text(ro, m), wo.MemberText(m))
            << "seed " << seed << " " << wo.Name() << " " << wo.MemberText(members::Position::OZ) << " " << m.name;
    }
    for (const char* rate : {"19", "7,5"}) {
      const Decimal r = Decimal::ParseStored(rate);
      EXPECT_EQ(totals.VatAmount(*read.info, r).Text(), VatAmount(*written.info, r).Text()) << "seed " << seed;
      EXPECT_EQ(totals.GrossAmountText(*read.info, r), GrossAmountText(*written.info, r)) << "seed " << seed;
    }
    EXPECT_EQ(totals.PercentDiscount(*read.info).Text(), PercentDiscount(*written.info).Text()) << "seed " << seed;
  }
}

}  // namespace
}  // namespace kalvora
