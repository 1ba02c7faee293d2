// SPDX-License-Identifier: GPL-3.0-or-later
// The edit operations: what they accept, what they write and recalculate, what they report,
// and that undo and redo put the tree back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/lv_generator.h"
#include "cli/Dump.h"
#include "document/BidDocument.h"
#include "document/Edit.h"
#include "document/Pricing.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora {
namespace {

using namespace document;
namespace m = members;
using testing::Add;
using testing::AddLine;
using testing::LvTree;
using testing::PrivateText;
using testing::RecordingObserver;
using testing::ScriptedHost;

// A document over an LV built in code:
//   LV (LVInfo with 2 EP components, hours, 10 % discount)
//     S1  P0 (EP 10, Menge 2)   S11 [ P1 (EP 5, Menge 4, Bezuschl)  P2 (EP 1, Menge 1)  Z1 kind Z 10 % ]   ZA kind A 5
//     % S2  P3 (EP 2, Menge 3)   ZP kind P 10 % on 2 x P1
struct Bid {
  LvTree lv;
  ScriptedHost host;
  RecordingObserver observer;
  BidDocument doc{lv.tree, host};
  GaebObject *s1, *s11, *s2, *p0, *p1, *p2, *p3, *z1, *za, *zp, *u3;

  Bid() {
    lv.info->Member(m::LVInfo::AnzEPAnteile)->SetText("2");
    lv.info->Member(m::LVInfo::BezZeit)->SetText("Stunden");
    lv.info->Member(m::LVInfo::NachlassProz)->SetText("10,00");
    s1 = Add(*lv.lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Rohbau"}});
    p0 = Add(*s1, "Position", {{"OZ", "0100"}, {"Menge", "2,000"}, {"EP", "10,00"}, {"FrMenge", "J"}});
    s11 = Add(*s1, "LVBereich", {{"OZ", "0101"}, {"Bez", "Mauerwerk"}});
    p1 = Add(*s11, "Position",
             {{"OZ", "01010010"}, {"Menge", "4,000"}, {"EP", "5,00"}, {"Bezuschl", "J"}, {"EPAufgl", "J"}});
    p2 = Add(*s11, "Position", {{"OZ", "01010020"}, {"Menge", "1,000"}, {"EP", "1,00"}, {"Zeit", "1,50"}});
    z1 = Add(*s11, "ZuschlPosition", {{"OZ", "01010030"}, {"ZuschlArt", "Z"}, {"Zuschlag", "10,00"}});
    za = Add(*s1, "ZuschlPosition", {{"OZ", "0190"}, {"ZuschlArt", "A"}, {"Zuschlag", "5,00"}});
    s2 = Add(*lv.lv, "LVBereich", {{"OZ", "02"}, {"Bez", "Ausbau"}});
    p3 = Add(*s2, "Position", {{"OZ", "02000010"}, {"Menge", "3,000"}, {"EP", "2,00"}});
    u3 = Add(*p3, "UnterBeschr", {{"UbNr", "1"}, {"FrMenge", "J"}});
    zp = Add(*s2, "ZuschlPosition", {{"OZ", "02000020"}, {"ZuschlArt", "P"}, {"Zuschlag", "10,00"}});
    AddLine(*zp, "ZuschlTMenge", {"01010010", "2,000"});
    RecalcAllAndTotals(lv.tree);
    doc.AddObserver(&observer);
  }
  std::string Dump() { return cli::DumpTree(lv.tree); }
};

TEST(Edit, NumberFieldsCheckStoreAndRefuse) {
  struct Case {
    const char* what;
    int object;  // 0 p0, 1 p1, 2 p2, 3 s1, 4 z1, 5 LVInfo, 6 u3
    MemberId field;
    const char* text;
    EditStatus status;
    const char* stored;  // after the edit
  };
  const Case cases[] = {
      {"EP with two decimals", 1, m::Position::EP, " 12,5 ", EditStatus::kChanged, "12,50"},
      {"EP with a point", 1, m::Position::EP, "7.25", EditStatus::kChanged, "7,25"},
      {"the same EP", 1, m::Position::EP, "5,00", EditStatus::kUnchanged, "5,00"},
      {"EP emptied", 1, m::Position::EP, "", EditStatus::kChanged, ""},
      {"a letter after the number", 1, m::Position::NachlassProz, "12,5x", EditStatus::kInvalidNumber, ""},
      {"two signs", 1, m::Position::EP, "+-1", EditStatus::kInvalidNumber, "5,00"},
      {"free quantity with three decimals", 0, m::Position::Menge, "3,5", EditStatus::kChanged, "3,500"},
      {"quantity without FrMenge", 1, m::Position::Menge, "3", EditStatus::kNotEditable, "4,000"},
      {"first component", 1, m::Position::EPAnteil1, "10", EditStatus::kChanged, "10,00"},
      {"component above AnzEPAnteile", 1, m::Position::EPAnteil3, "1", EditStatus::kNotEditable, ""},
      {"component without EPAufgl", 2, m::Position::EPAnteil1, "1", EditStatus::kNotEditable, ""},
      {"time per unit", 2, m::Position::Zeit, "2", EditStatus::kChanged, "2,00"},
      {"surcharge rate", 4, m::ZuschlPosition::Zuschlag, "7,5", EditStatus::kChanged, "7,50"},
      {"section amount discount", 3, m::LVBereich::NachlassAbs, "1.234,5", EditStatus::kChanged, "1234,50"},
      {"an exponent", 3, m::LVBereich::NachlassAbs, "1e1", EditStatus::kInvalidNumber, ""},
      {"thousands or a decimal point", 1, m::Position::EP, "1.234", EditStatus::kInvalidNumber, "5,00"},
      {"an element that is no number field", 1, m::Position::OZ, "1", EditStatus::kNotEditable, "01010010"},
      {"VAT", 5, m::LVInfo::USt, "19", EditStatus::kChanged, "19,00"},
      {"sub-description quantity with three decimals", 6, m::UnterBeschr::Menge, "1,5", EditStatus::kChanged, "1,500"},
  };
  for (const Case& c : cases) {
    Bid bid;
    GaebObject* objects[] = {bid.p0, bid.p1, bid.p2, bid.s1, bid.z1, bid.lv.info, bid.u3};
    GaebObject& o = *objects[c.object];
    EXPECT_EQ(bid.doc.Edits().SetNumber(o, c.field, c.text), c.status) << c.what;
    EXPECT_EQ(o.MemberText(c.field), c.stored) << c.what;
    const bool changed = c.status == EditStatus::kChanged;
    EXPECT_EQ(bid.doc.History().Count(), changed ? 1u : 0u) << c.what;
    EXPECT_EQ(bid.observer.changes.size(), changed ? 1u : 0u) << c.what;
  }
}

TEST(Edit, PriceEditRecalculatesWhatDependsOnIt) {
  Bid bid;
  const std::string untouched =
      PrivateText(*bid.p3, "_GBvorNachlass") + std::string(bid.p3->MemberText(m::Position::GB));
  ASSERT_EQ(bid.doc.Edits().SetNumber(*bid.p1, m::Position::EP, "6"), EditStatus::kChanged);
  // The position, the kind Z surcharge of its list (10 % of its 24,00), the kind A surcharge
  // of the section above (5 % of P0's 20,00), the kind P surcharge in another section that
  // names it (10 % of 2 x 6,00), every sum on the way and the LV totals.
  EXPECT_EQ(bid.p1->MemberText(m::Position::GB), "24,00");
  EXPECT_EQ(bid.z1->MemberText(m::ZuschlPosition::GB), "2,40");
  EXPECT_EQ(bid.s11->MemberText(m::LVBereich::Summe), "27,40");
  EXPECT_EQ(bid.za->MemberText(m::ZuschlPosition::GB), "1,00");
  EXPECT_EQ(bid.s1->MemberText(m::LVBereich::Summe), "48,40");
  EXPECT_EQ(bid.zp->MemberText(m::ZuschlPosition::GBZuschl), "12,00");
  EXPECT_EQ(bid.zp->MemberText(m::ZuschlPosition::GB), "1,20");
  EXPECT_EQ(bid.s2->MemberText(m::LVBereich::Summe), "7,20");
  EXPECT_EQ(bid.lv.info->MemberText(m::LVInfo::Summe), "55,60");
  EXPECT_EQ(bid.lv.info->MemberText(m::LVInfo::SummeNachNL), "50,04");

  // One event naming exactly the values that changed, and nothing of what stayed.
  ASSERT_EQ(bid.observer.changes.size(), 1u);
  const ChangeSet& c = bid.observer.changes[0];
  EXPECT_FALSE(c.everything);
  for (auto [object, field] : std::vector<std::pair<GaebObject*, MemberId>>{{bid.p1, m::Position::EP},
                                                                            {bid.p1, m::Position::GB},
                                                                            {bid.z1, m::ZuschlPosition::GB},
                                                                            {bid.s11, m::LVBereich::Summe},
                                                                            {bid.s1, m::LVBereich::SummeNachNL},
                                                                            {bid.zp, m::ZuschlPosition::GB},
                                                                            {bid.lv.info, m::LVInfo::SummeNachNL}})
    EXPECT_TRUE(c.Touches(object, field)) << object->Path() << " " << field.name;
  EXPECT_FALSE(c.Touches(bid.p0));
  EXPECT_FALSE(c.Touches(bid.p2));
  EXPECT_FALSE(c.Touches(bid.p3));
  EXPECT_EQ(PrivateText(*bid.p3, "_GBvorNachlass") + std::string(bid.p3->MemberText(m::Position::GB)), untouched);

  // What the edit left is what a recalculation of the whole LV gives.
  const std::string after = bid.Dump();
  RecalcAllAndTotals(bid.lv.tree);
  EXPECT_EQ(bid.Dump(), after);
}

// The gross sum the working file keeps follows every price at the LV's own rate; undo takes
// it back with the price.
TEST(Edit, GrossSumFollowsThePrices) {
  Bid bid;
  ASSERT_EQ(bid.doc.Edits().SetNumber(*bid.lv.info, m::LVInfo::USt, "19"), EditStatus::kChanged);
  ASSERT_EQ(bid.doc.Edits().SetNumber(*bid.p1, m::Position::EP, "6"), EditStatus::kChanged);
  EXPECT_EQ(bid.lv.info->MemberText(m::LVInfo::SummeBrutto), "59,55");  // 50,04 and 19 %
  EXPECT_TRUE(bid.observer.changes.back().Touches(bid.lv.info, m::LVInfo::SummeBrutto));
  ASSERT_TRUE(bid.doc.History().Undo());
  EXPECT_EQ(bid.lv.info->MemberText(m::LVInfo::SummeBrutto), "");
}

TEST(Edit, DiscountsExcludeEachOtherAndTimeUnitsScale) {
  Bid bid;
  Editor& e = bid.doc.Edits();
  ASSERT_EQ(e.SetNumber(*bid.s1, m::LVBereich::NachlassAbs, "8"), EditStatus::kChanged);
  // The percentage removes the amount of 8 entered before. Half of the 44,00 of S1 is 22,00; had
  // the amount stayed in force, the result would differ.
  ASSERT_EQ(e.SetNumber(*bid.s1, m::LVBereich::NachlassProz, "50"), EditStatus::kChanged);
  EXPECT_EQ(bid.s1->MemberText(m::LVBereich::NachlassAbs), "");
  EXPECT_EQ(bid.s1->MemberText(m::LVBereich::SummeNachNL), "22,00");
  // "Std" is no known unit and is refused, which is why four calls below and above add up to three
  // history steps and three events.
  EXPECT_EQ(e.SetText(*bid.lv.info, m::LVInfo::BezZeit, "Std"), EditStatus::kInvalidTimeUnit);
  ASSERT_EQ(e.SetText(*bid.lv.info, m::LVInfo::BezZeit, "minuten"), EditStatus::kChanged);
  // The unit is stored in its fixed spelling, not as typed.
  EXPECT_EQ(bid.lv.info->MemberText(m::LVInfo::BezZeit), "Minuten");
  // Going from hours to minutes multiplies the stored times by 60, so 1,50 becomes 90,00. With a
  // quantity of 1,000 the position's total time is 90,00 as well.
  EXPECT_EQ(bid.p2->MemberText(m::Position::Zeit), "90,00");
  EXPECT_EQ(PrivateText(*bid.p2, "_Stunden"), "90,00");
  EXPECT_EQ(bid.doc.History().Count(), 3u);
  EXPECT_EQ(bid.observer.changes.size(), 3u);
}

TEST(Edit, BidderFieldsCreateTheBidderAndUndoTakesItAway) {
  ScriptedHost host;
  GaebTree tree;
  Add(tree, "Vergabe");
  BidDocument doc(tree, host);
  const std::string before = cli::DumpTree(tree);
  ASSERT_EQ(doc.Edits().SetBidderField(m::Adresse::Name1, "Bau GmbH"), EditStatus::kChanged);
  GaebObject* bidder = tree.Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::AN);
  ASSERT_NE(bidder, nullptr);
  EXPECT_EQ(bidder->Slot(kinds::AN::Adresse)->MemberText(m::Adresse::Name1), "Bau GmbH");
  ASSERT_EQ(doc.Edits().SetBidderField(m::AN::DVNr, "4711"), EditStatus::kChanged);
  const std::string after = cli::DumpTree(tree);
  ASSERT_TRUE(doc.History().Undo());
  ASSERT_TRUE(doc.History().Undo());
  EXPECT_EQ(cli::DumpTree(tree), before);
  // The same objects come back, so the later edit finds what it changed.
  ASSERT_TRUE(doc.History().Redo());
  EXPECT_EQ(tree.Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::AN), bidder);
  ASSERT_TRUE(doc.History().Redo());
  EXPECT_EQ(cli::DumpTree(tree), after);
}

// Every listed element of the tree, by object and name, with its values in list order.
using Snapshot = std::map<std::pair<const GaebObject*, int>, std::vector<std::string>>;
Snapshot Snap(GaebTree& tree) {
  Snapshot snap;
  std::vector<GaebObject*> stack = {&tree};
  while (!stack.empty()) {
    GaebObject* o = stack.back();
    stack.pop_back();
    for (GaebNode* n = o->FirstChild(); n; n = n->NextSibling()) {
      if (n->IsObject()) {
        stack.push_back(static_cast<GaebObject*>(n));
        continue;
      }
      // A value is told from none by its mark.
      const std::optional<std::string_view> v = static_cast<GaebElement*>(n)->Value();
      std::string text(v ? "=" : "(none)");
      if (v) text += *v;
      snap[{o, n->NameId()}].push_back(std::move(text));
    }
  }
  return snap;
}
// The values that differ between two snapshots, and those a change set names.
std::set<std::pair<const GaebObject*, int>> Differing(const Snapshot& a, const Snapshot& b) {
  std::set<std::pair<const GaebObject*, int>> keys;
  for (const auto& [key, values] : a)
    if (auto it = b.find(key); it == b.end() || it->second != values) keys.insert(key);
  for (const auto& [key, values] : b)
    if (!a.contains(key)) keys.insert(key);
  return keys;
}
std::set<std::pair<const GaebObject*, int>> Named(const ChangeSet& c) {
  std::set<std::pair<const GaebObject*, int>> keys;
  for (const FieldChange& f : c.fields) keys.insert({f.object, f.nameId});
  return keys;
}

// Whatever an edit and its recalculation write, wherever it stands: stale totals the first
// pass corrects, a private total the file lacked, the times a unit change scales, the gross
// sum, a bidder made on the spot. Each event names exactly the values that changed (the
// views refresh from it), and undo and redo give back the trees before and after, naming
// the same values again.
TEST(Edit, EveryValueWrittenIsReportedAndTakenBack) {
  Bid bid;
  // As a file may bring them: totals that do not add up and a position's private total gone.
  bid.p3->Member(m::Position::GB)->SetText("999,00");
  bid.s2->Member(m::LVBereich::Summe)->SetText("1,00");
  bid.p0->RemoveChild(bid.p0->FindPrivateElement("_GBvorNachlass"));
  GaebObject* vergabe = bid.lv.vergabe;
  vergabe->RemoveChild(vergabe->Slot(kinds::Vergabe::AN));
  Editor& e = bid.doc.Edits();
  const std::vector<std::function<EditStatus()>> edits = {
      [&] { return e.SetNumber(*bid.p1, m::Position::EP, "6"); },
      [&] { return e.SetNumber(*bid.p0, m::Position::Menge, "3"); },
      [&] { return e.SetNumber(*bid.p1, m::Position::EPAnteil2, "2,5"); },
      [&] { return e.SetNumber(*bid.z1, m::ZuschlPosition::Zuschlag, "12"); },
      [&] { return e.SetNumber(*bid.s1, m::LVBereich::NachlassAbs, "4"); },
      [&] { return e.SetNumber(*bid.lv.info, m::LVInfo::USt, "19"); },
      [&] { return e.SetNumber(*bid.lv.info, m::LVInfo::NachlassAbs, "1"); },
      [&] { return e.SetText(*bid.lv.info, m::LVInfo::BezZeit, "Minuten"); },
      [&] { return e.SetNumber(*bid.p2, m::Position::Zeit, "30"); },
      [&] { return e.SetNumber(*bid.u3, m::UnterBeschr::Menge, "1,5"); },
      [&] { return e.SetBidderField(m::Adresse::Name1, "Bau GmbH"); },
  };
  std::vector<std::string> dumps = {bid.Dump()};
  std::vector<Snapshot> snaps = {Snap(bid.lv.tree)};
  for (std::size_t i = 0; i < edits.size(); ++i) {
    ASSERT_EQ(edits[i](), EditStatus::kChanged) << "edit " << i;
    dumps.push_back(bid.Dump());
    snaps.push_back(Snap(bid.lv.tree));
    ASSERT_EQ(bid.observer.changes.size(), i + 1);
    EXPECT_EQ(Named(bid.observer.changes.back()), Differing(snaps[i], snaps[i + 1])) << "edit " << i;
  }
  EXPECT_TRUE(bid.observer.changes[0].everything);
  for (std::size_t i = edits.size(); i > 0; --i) {
    ASSERT_TRUE(bid.doc.History().Undo());
    ASSERT_EQ(bid.Dump(), dumps[i - 1]) << "undo of edit " << i - 1;
    EXPECT_EQ(Named(bid.observer.changes.back()), Differing(snaps[i], snaps[i - 1])) << "undo of edit " << i - 1;
  }
  for (std::size_t i = 0; i < edits.size(); ++i) {
    ASSERT_TRUE(bid.doc.History().Redo());
    ASSERT_EQ(bid.Dump(), dumps[i + 1]) << "redo of edit " << i;
  }
}

// Random edits on a generated LV with surcharges of every kind, alternatives and removed
// positions: after each one the tree is what a full recalculation gives, and undoing them all
// and doing them again passes through exactly the same trees.
TEST(Edit, UndoAndRedoPassThroughTheSameTrees) {
  GaebTree tree;
  ASSERT_TRUE(tree.ReadBuffer(bench::GenerateTender(120, 7), "gen.d83").IsRead());
  ScriptedHost host;
  BidDocument doc(tree, host);
  std::vector<GaebObject*> positions, surcharges, sections;
  std::vector<GaebObject*> stack = {FindLV(tree)};
  while (!stack.empty()) {
    GaebObject* o = stack.back();
    stack.pop_back();
    if (o->TypeId() == kTypePosition) positions.push_back(o);
    if (o->TypeId() == kTypeZuschlPosition) surcharges.push_back(o);
    if (o->TypeId() == kTypeLVBereich) sections.push_back(o);
    for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
  }
  ASSERT_GT(positions.size(), 100u);
  ASSERT_FALSE(surcharges.empty());
  // Some of every kind the rules treat apart, priced partly, with totals left stale.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    GaebObject& p = *positions[i];
    if (i % 3 == 0) p.Member(m::Position::EP)->SetText(std::to_string(i % 17) + ",5");
    if (i % 5 == 0) p.Member(m::Position::Bezuschl)->SetText("J");
    if (i % 11 == 0) p.Member(m::Position::Entf)->SetText("J");
    if (i % 13 == 0) {
      p.Member(m::Position::ZZGruppeNr)->SetText("1");
      p.Member(m::Position::ZZLfdNr)->SetText("1");
    }
    if (i % 4 == 0) p.Member(m::Position::FrMenge)->SetText("J");
  }
  for (std::size_t i = 0; i < surcharges.size(); ++i)
    surcharges[i]->Member(m::ZuschlPosition::ZuschlArt)->SetText(i % 3 == 0 ? "A" : i % 3 == 1 ? "Z" : "P");
  GaebObject* info = FindLV(tree)->Slot(kinds::LV::LVInfo);
  ASSERT_NE(info, nullptr);

  std::vector<std::string> trees = {cli::DumpTree(tree)};
  std::mt19937 random(42);
  auto pick = [&](const std::vector<GaebObject*>& list) { return list[random() % list.size()]; };
  const char* texts[] = {"12,5", "0", "", "3.75", "-2", "1e2", "7,125", "x"};
  Editor& e = doc.Edits();
  for (int step = 0; step < 120; ++step) {
    const char* text = texts[random() % std::size(texts)];
    EditStatus status = EditStatus::kUnchanged;
    switch (random() % 6) {
      case 0: status = e.SetNumber(*pick(positions), m::Position::EP, text); break;
      case 1: status = e.SetNumber(*pick(positions), m::Position::Menge, text); break;
      case 2: status = e.SetNumber(*pick(positions), m::Position::NachlassProz, text); break;
      case 3: status = e.SetNumber(*pick(surcharges), m::ZuschlPosition::Zuschlag, text); break;
      case 4:
        status =
            e.SetNumber(*pick(sections), random() % 2 ? m::LVBereich::NachlassProz : m::LVBereich::SummePsch, text);
        break;
      case 5: status = e.SetNumber(*info, m::LVInfo::NachlassAbs, text); break;
    }
    if (status != EditStatus::kChanged) continue;
    trees.push_back(cli::DumpTree(tree));
    if (step % 10 == 0) {
      RecalcAllAndTotals(tree);
      ASSERT_EQ(cli::DumpTree(tree), trees.back()) << "step " << step;
    }
  }
  ASSERT_GT(trees.size(), 40u);
  ASSERT_EQ(doc.History().Count(), trees.size() - 1);
  for (std::size_t i = trees.size() - 1; i > 0; --i) {
    ASSERT_TRUE(doc.History().Undo());
    ASSERT_EQ(cli::DumpTree(tree), trees[i - 1]) << "undo to " << i - 1;
  }
  for (std::size_t i = 1; i < trees.size(); ++i) {
    ASSERT_TRUE(doc.History().Redo());
    ASSERT_EQ(cli::DumpTree(tree), trees[i]) << "redo to " << i;
  }
}

// Where nothing can be undone the first money edit recalculates the LV without reading what
// it overwrites, and an export after edits that kept the totals current adds no pass of its
// own: the trees come out as with a full history and a full recalculation.
TEST(Edit, WithoutUndoAndWithCurrentTotalsTheSameTreesComeOut) {
  struct Side {
    GaebTree tree;
    ScriptedHost host;
    BidDocument doc{tree, host};
  };
  Side kept, dropped;
  NoUndo noUndo;
  dropped.doc.SetUndoSink(&noUndo);
  for (Side* side : {&kept, &dropped}) {
    ASSERT_TRUE(side->tree.ReadBuffer(bench::GenerateTender(60, 3), "gen.d83").IsRead());
    // Stale totals: prices without recalculation, as a file may bring them.
    int n = 0;
    for (GaebNode* s = FindLV(side->tree)->Slot(kinds::LV::LVBereich); s; s = s->NextOfKind())
      for (GaebObject* o = static_cast<GaebObject&>(*s).FirstChildObject(); o; o = GaebObject::NextObject(o))
        if (o->TypeId() == kTypePosition) o->Member(m::Position::EP)->SetText(std::to_string(++n % 9) + ",25");
  }
  auto firstPosition = [](GaebTree& tree) {
    std::vector<GaebObject*> stack = {FindLV(tree)};
    while (!stack.empty()) {
      GaebObject* o = stack.back();
      stack.pop_back();
      if (o->TypeId() == kTypePosition) return o;
      for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
    }
    return static_cast<GaebObject*>(nullptr);
  };
  for (Side* side : {&kept, &dropped}) {
    ASSERT_EQ(side->doc.Edits().SetNumber(*firstPosition(side->tree), m::Position::EP, "17,5"), EditStatus::kChanged);
    side->host.reportAnswers = {kReportExport};
    ASSERT_TRUE(side->doc.PrepareBid());
  }
  EXPECT_EQ(cli::DumpTree(dropped.tree), cli::DumpTree(kept.tree));
  // The bidder's address and the price: no step of the export's own.
  EXPECT_EQ(kept.doc.History().Count(), 2u);
  EXPECT_EQ(dropped.doc.History().Count(), 0u);
  const std::string before = cli::DumpTree(kept.tree);
  RecalcAllAndTotals(kept.tree);
  EXPECT_EQ(cli::DumpTree(kept.tree), before);
  ASSERT_TRUE(kept.doc.History().Undo());
  ASSERT_TRUE(kept.doc.History().Undo());
  EXPECT_NE(cli::DumpTree(kept.tree), before);
}

}  // namespace
}  // namespace kalvora
