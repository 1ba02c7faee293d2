// SPDX-License-Identifier: GPL-3.0-or-later
// Declared amounts of a GAEB DA XML file: quantities worked out where a bid gives none, then
// one recalculation compared with what the file declares.
#include "document/DeclaredAmounts.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/Pricing.h"
#include "resources/Strings.h"
#include "toolbox/Decimal.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

namespace {

namespace m = members;

constexpr int kTextAmountDiffers = 29050;
constexpr int kTextQuantitiesFound = 29051;
constexpr int kCodeDeclaredAmount = 9001;

// An item's total by the pricing rule: the unit price times the quantity, rounded to the
// cent, less its discount rounded to the cent.
Decimal TotalOf(const Decimal& up, const Decimal& quantity, const Decimal& discount) {
  const Decimal base = Round2(up * quantity);
  return base - Round2(base.PercentOf(discount));
}

// The quantity of three decimals that gives the item's declared total, or, when none does,
// the one nearest to it (the recalculation then says the total differs).
bool FindQuantity(GaebObject& p) {
  const Decimal up = Decimal::ParseStored(p.MemberText(m::Position::EP));
  const Decimal total = Decimal::ParseStored(p.MemberText(m::Position::GB));
  const Decimal discount = Decimal::ParseStored(p.MemberText(m::Position::NachlassProz));
  const Decimal effective = up.PercentOf(Decimal(100) - discount);
  if (!up.IsValid() || !total.IsValid() || !discount.IsValid() || effective.IsZero() || !effective.IsValid())
    return false;
  const Decimal nearest = total.DividedBy(effective, 3);
  if (!nearest.IsValid()) return false;
  Decimal quantity = nearest;
  const Decimal step = Decimal::FromUnits(1, 3);
  for (int offset : {0, 1, -1, 2, -2, 3, -3}) {
    const Decimal candidate = nearest + step * Decimal(offset);
    if (TotalOf(up, candidate, discount) == total) {
      quantity = candidate;
      break;
    }
  }
  if (!quantity.FitsField(13, 3)) return false;
  p.Member(m::Position::Menge)->SetText(quantity.Format(3));
  return true;
}

struct Declared {
  GaebObject* object;
  MemberId member;
  std::string text;
};

constexpr int kMaxRounds = 8;
constexpr int kTextLeftOutItem = 29052;
constexpr int kTextLeftOutSection = 29053;

// What a section adds to its parent: its lump sum, else its sum after discount, else its sum.
Decimal Effective(const GaebObject& s) {
  for (MemberId member : {m::LVBereich::SummePsch, m::LVBereich::SummeNachNL, m::LVBereich::Summe})
    if (!s.MemberText(member).empty()) return Decimal::ParseStored(s.MemberText(member));
  return Decimal();
}

// A child taken as left out of its parent's sums: a position as a contingency without total,
// a section as an alternative not awarded; named in a note.
void MarkLeftOut(GaebObject& o) {
  const std::string oz(o.MemberText(m::Position::OZ));
  if (o.TypeId() == kTypePosition) {
    o.Member(m::Position::Bedarf)->SetText("E");
  } else {
    if (o.MemberText(m::LVBereich::ZZVGruppeNr).empty()) o.Member(m::LVBereich::ZZVGruppeNr)->SetText("1");
    o.Member(m::LVBereich::ZZVLfdNr)->SetText("1");
  }
  const int text = o.TypeId() == kTypePosition ? kTextLeftOutItem : kTextLeftOutSection;
  o.AddMessage(FillFormat(resources::LoadString(text), {catalogue::FormatOZ(o, oz)}), kNote, kCodeDeclaredAmount);
}

// For a sum the recalculation puts above its declared value: the one child, else the two
// children, whose amounts are exactly what it is over are marked as left out. False when no
// such child or pair is found.
bool LeaveOutChildFor(const Declared& d) {
  const Decimal now = Decimal::ParseStored(d.object->MemberText(d.member));
  const Decimal over = now - Decimal::ParseStored(d.text);
  if (!over.IsValid() || over.IsZero() || over.IsNegative()) return false;
  GaebObject* list = d.object->TypeId() == kTypeLVInfo ? d.object->Parent() : d.object;
  if (!list) return false;
  std::vector<std::pair<GaebObject*, Decimal>> counted;
  for (GaebNode* c = list->FirstChild(); c; c = c->NextSibling()) {
    if (!c->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*c);
    if (o.TypeId() == kTypePosition && PositionCounts(o) && !o.MemberText(m::Position::GB).empty())
      counted.emplace_back(&o, Decimal::ParseStored(o.MemberText(m::Position::GB)));
    else if (o.TypeId() == kTypeLVBereich && SectionCounts(o))
      counted.emplace_back(&o, Effective(o));
  }
  std::erase_if(counted, [](const auto& c) { return !c.second.IsValid(); });
  for (const auto& [o, amount] : counted)
    if (amount == over) {
      MarkLeftOut(*o);
      return true;
    }
  // Pairs through an index of the amounts by their cents.
  std::unordered_map<std::string, std::size_t> byAmount;
  for (std::size_t i = 0; i < counted.size(); ++i) {
    const std::string rest = (over - counted[i].second).Format(2);
    if (auto it = byAmount.find(rest); it != byAmount.end()) {
      MarkLeftOut(*counted[it->second].first);
      MarkLeftOut(*counted[i].first);
      return true;
    }
    byAmount.emplace(counted[i].second.Format(2), i);
  }
  return false;
}

// Every member the recalculation writes that the file gave a value.
void Record(GaebObject& o, MemberId member, std::vector<Declared>& out) {
  const std::string_view text = o.MemberText(member);
  if (!text.empty()) out.push_back({&o, member, std::string(text)});
}

// A sum: writers that leave their totals unfilled put 0 there. Taken as declared, a 0 would
// make every child of the section look left out, so it is worked out instead.
void RecordSum(GaebObject& o, MemberId member, std::vector<Declared>& out) {
  if (!Decimal::ParseStored(o.MemberText(member)).IsZero()) Record(o, member, out);
}

}  // namespace

DeclaredAmounts AdoptDeclaredAmounts(GaebTree& tree) {
  DeclaredAmounts result;
  GaebObject* lv = FindLV(tree);
  if (!lv) return result;
  std::vector<Declared> declared;
  std::vector<GaebObject*> stack{lv};
  while (!stack.empty()) {
    GaebObject& o = *stack.back();
    stack.pop_back();
    for (GaebNode* c = o.FirstChild(); c; c = c->NextSibling())
      if (c->IsObject()) stack.push_back(static_cast<GaebObject*>(c));
    switch (o.TypeId()) {
      case kTypePosition: {
        const bool priced = !o.MemberText(m::Position::EP).empty() && !o.MemberText(m::Position::GB).empty();
        if (priced && o.MemberText(m::Position::Menge).empty() && FindQuantity(o)) ++result.quantities;
        // A position left out of the totals holds no total after the recalculation.
        if (PositionCounts(o) && IsPricedContext(o)) Record(o, m::Position::GB, declared);
        break;
      }
      case kTypeZuschlPosition:
        Record(o, m::ZuschlPosition::GBZuschl, declared);
        Record(o, m::ZuschlPosition::GB, declared);
        break;
      case kTypeLVBereich:
        RecordSum(o, m::LVBereich::Summe, declared);
        RecordSum(o, m::LVBereich::SummeNachNL, declared);
        break;
      case kTypeLVInfo:
        RecordSum(o, m::LVInfo::Summe, declared);
        RecordSum(o, m::LVInfo::SummeNachNL, declared);
        break;
      default: break;
    }
  }
  if (declared.empty()) return result;
  // A bid does not say which items and sections are left out of the sums (alternatives,
  // contingencies): where a sum is over by exactly one child's amount, that child is taken
  // as left out, and the sums are worked out again.
  for (int round = 0; round < kMaxRounds; ++round) {
    RecalcAllAndTotals(tree);
    bool found = false;
    for (const Declared& d : declared)
      if (std::string_view(d.member.name) == "Summe") found = LeaveOutChildFor(d) || found;
    if (!found) break;
  }
  const std::string differs = resources::LoadString(kTextAmountDiffers);
  for (const Declared& d : declared) {
    // A position found to be left out of the sums holds no total of its own any more.
    if (d.object->TypeId() == kTypePosition && !PositionCounts(*d.object)) continue;
    const std::string now(d.object->MemberText(d.member));
    if (Decimal::ParseStored(now) == Decimal::ParseStored(d.text)) continue;
    ++result.inconsistent;
    d.object->Member(d.member)->SetText(d.text);
    const std::string oz(d.object->TypeId() == kTypeLVInfo ? std::string_view()
                                                           : d.object->MemberText(m::Position::OZ));
    const std::string where =
        d.object->TypeId() == kTypeLVInfo ? std::string("LV") : catalogue::FormatOZ(*d.object, oz);
    d.object->AddMessage(FillFormat(differs, {where, d.member.name, d.text, now}), kWarning, kCodeDeclaredAmount);
  }
  if (result.quantities > 0)
    lv->AddMessage(FillFormat(resources::LoadString(kTextQuantitiesFound), {std::to_string(result.quantities)}), kNote,
                   kCodeDeclaredAmount);
  return result;
}

}  // namespace kalvora::document
