// SPDX-License-Identifier: GPL-3.0-or-later
// An LV read from GAEB DA XML is priced by the XML's rules, which the import keeps as
// properties of the LV and of its markup items: the numbers of a real bid, rule by rule.
#include <gtest/gtest.h>

#include <string>

#include "document/Pricing.h"
#include "gaebxml/XmlData.h"
#include "tests/core/XmlTestSupport.h"

namespace kalvora {
namespace {

using testing::ImportFixture;
using testing::NodeAt;
namespace m = members;

TEST(XmlPricing, RulesOfTheFormatOnABid) {
  GaebTree tree;
  ImportFixture(tree, "arithmetic.x86");
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  struct Case {
    const char* oz;
    MemberId member;
    const char* expected;
    const char* rule;
  } cases[] = {
      {"1101060", m::Position::GB, "720,00", "a discount is taken off the rounded total"},
      {"11010", m::LVBereich::SummeNachNL, "13407,23", "section discount"},
      {"11020", m::LVBereich::SummeNachNL, "12096,00", "negative discount"},
      {"11040", m::LVBereich::Summe, "1212,00", "an alternative section keeps its own total"},
      {"110", m::LVBereich::Summe, "28294,23", "... but its parent does not add it"},
      {"110", m::LVBereich::SummeNachNL, "18294,23", "discount as an amount"},
      {"120", m::LVBereich::SummePsch, "20000,00", "lump sum"},
      {"1301040", m::ZuschlPosition::GBZuschl, "955,00", "markup base after item discounts"},
      {"1301040", m::ZuschlPosition::GB, "95,50", "markup"},
      {"1302040", m::ZuschlPosition::GBZuschl, "1400,00", "all items of the group"},
      {"1302050", m::ZuschlPosition::GBZuschl, "1400,00", "markups do not include earlier markups"},
      {"1302070", m::ZuschlPosition::GBZuschl, "100,00", "back to the markup before"},
      {"1303040", m::ZuschlPosition::GBZuschl, "2791,00", "a whole item in another section"},
      {"130", m::LVBereich::Summe, "3354,23", "sum of the markup sections"},
      {"1", m::LVBereich::Summe, "41648,46", "the lump sum replaces 23705,51 in the parent"},
  };
  for (const Case& c : cases) {
    GaebObject* node = NodeAt(tree, c.oz);
    ASSERT_NE(node, nullptr) << c.oz;
    EXPECT_EQ(node->MemberText(c.member), c.expected) << c.oz << ": " << c.rule;
  }
  GaebObject* info = document::FindLV(tree)->Slot(kinds::LV::LVInfo);
  EXPECT_EQ(info->MemberText(m::LVInfo::Summe), "41648,46");
  EXPECT_EQ(document::VatAmount(*info).Text(), "7913,21");
  EXPECT_EQ(document::GrossAmountText(*info), "49561,67");
}

// The rules follow the properties the import stored, not a guess from the tree: without them
// the same LV is priced by the GAEB 2000 rules.
TEST(XmlPricing, RulesFollowTheKeptProperties) {
  GaebTree tree;
  ImportFixture(tree, "arithmetic.x86");
  GaebObject* lv = document::FindLV(tree);
  lv->RemoveChild(lv->FindPrivateElement(xmldata::kPricingRules));
  GaebObject* last = NodeAt(tree, "1302070");
  last->RemoveChild(last->FindPrivateElement(xmldata::kMarkupType));
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  // Kind A walks back to the start of the group, over the items only.
  EXPECT_EQ(last->MemberText(m::ZuschlPosition::GBZuschl), "1500,00");
  EXPECT_EQ(NodeAt(tree, "1302050")->MemberText(m::ZuschlPosition::GBZuschl), "1400,00");
  // An alternative section that is not awarded is not priced at all.
  EXPECT_EQ(NodeAt(tree, "11040")->MemberText(m::LVBereich::Summe), "0,00");
  EXPECT_EQ(NodeAt(tree, "1104010")->MemberText(m::Position::GB), "");
  EXPECT_EQ(NodeAt(tree, "110")->MemberText(m::LVBereich::Summe), "28294,23");
}

// One markup item recalculated on its own (as after an edit) takes the same bases.
TEST(XmlPricing, SingleMarkupRecalculationAgrees) {
  GaebTree tree;
  ImportFixture(tree, "arithmetic.x86");
  ASSERT_TRUE(document::RecalcAllAndTotals(tree));
  for (const char* oz : {"1302040", "1302050", "1302070", "1303040"}) {
    GaebObject* z = NodeAt(tree, oz);
    const std::string before(z->MemberText(m::ZuschlPosition::GBZuschl));
    z->Member(m::ZuschlPosition::GBZuschl)->SetText("");
    document::RecalcSurcharge(*z);
    EXPECT_EQ(z->MemberText(m::ZuschlPosition::GBZuschl), before) << oz;
  }
  GaebObject* p = NodeAt(tree, "1104010");
  p->Member(m::Position::GB)->SetText("");
  document::RecalcPosition(*p);
  EXPECT_EQ(p->MemberText(m::Position::GB), "1212,00");
}

}  // namespace
}  // namespace kalvora
