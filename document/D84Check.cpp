// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/D84Check.h"

#include "document/Pricing.h"
#include "document/Texts.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

namespace {

class Checker {
 public:
  explicit Checker(std::vector<D84Gap>& out) : out_(out) {}

  void Sections(GaebObject* first) {
    for (GaebNode* s = first; s; s = s->NextOfKind()) {
      auto& section = static_cast<GaebObject&>(*s);
      Sections(section.Slot(kinds::LVBereich::LVBereich));
      Positions(section.Slot(kinds::LVBereich::Position));
      Surcharges(section.Slot(kinds::LVBereich::ZuschlPosition));
    }
  }

  void Positions(GaebObject* first) {
    for (GaebNode* n = first; n; n = n->NextOfKind()) {
      auto& p = static_cast<GaebObject&>(*n);
      const std::string oz = catalogue::FormatOZ(p, p.MemberText(members::Position::OZ));
      if (p.MemberText(members::Position::EP).empty())
        out_.push_back({kTextD84NoUnitPrice, Named(oz, p, members::Position::OZ), FillFormat(unitPrice_, {oz})});
      for (GaebNode* u = p.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind()) {
        auto& sub = static_cast<GaebObject&>(*u);
        if (EqualsNoCase(sub.MemberText(members::UnterBeschr::FrMenge), "J") &&
            EqualsNoCase(sub.MemberText(members::UnterBeschr::MeAng), "J") &&
            sub.MemberText(members::UnterBeschr::Menge).empty()) {
          const GaebElement* number = sub.FindMember(members::UnterBeschr::UbNr);
          out_.push_back({kTextD84NoSubQuantity, Named(oz, p, members::Position::OZ),
                          FillFormat(subQuantity_, {oz, std::to_string(number ? number->Integer() : 0)})});
        }
      }
    }
  }

  void Surcharges(GaebObject* first) {
    for (GaebNode* n = first; n; n = n->NextOfKind()) {
      auto& z = static_cast<GaebObject&>(*n);
      if (z.MemberText(members::ZuschlPosition::Zuschlag).empty()) {
        const std::string oz = catalogue::FormatOZ(z, z.MemberText(members::ZuschlPosition::OZ));
        out_.push_back({kTextD84NoSurchargeRate, Named(oz, z, members::ZuschlPosition::OZ), FillFormat(rate_, {oz})});
      }
    }
  }

 private:
  // The item as a gap names it: displayed, or as stored when the LV has no OZ mask (the
  // text then names no OZ, as it always did).
  static std::string Named(const std::string& displayed, const GaebObject& item, MemberId oz) {
    return displayed.empty() ? std::string(item.MemberText(oz)) : displayed;
  }

  std::vector<D84Gap>& out_;
  const std::string unitPrice_ = DocText(kTextD84NoUnitPrice);
  const std::string subQuantity_ = DocText(kTextD84NoSubQuantity);
  const std::string rate_ = DocText(kTextD84NoSurchargeRate);
};

}  // namespace

std::vector<D84Gap> D84Gaps(GaebTree& tree, bool recalculated) {
  std::vector<D84Gap> out;
  auto gap = [&out](int text) { out.push_back({text, std::string(), DocText(text)}); };
  GaebObject* vergabe = tree.Slot(kinds::GAEB::Vergabe);
  if (!vergabe) {
    gap(kTextD84NoAward);
    return out;
  }
  if (GaebObject* info = vergabe->Slot(kinds::Vergabe::VergabeInfo)) {
    if (info->MemberText(members::VergabeInfo::Wae).empty()) gap(kTextD84NoCurrency);
  } else {
    gap(kTextD84NoAwardInfo);
  }
  GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
  if (!bidder) bidder = vergabe->CreateAN();
  if (bidder) {
    GaebObject* address = bidder->Slot(kinds::AN::Adresse);
    if (!address) address = bidder->CreateAdresse();
    if (!address || address->MemberText(members::Adresse::Name1).empty()) gap(kTextD84NoBidderName);
    if (!address || address->MemberText(members::Adresse::PLZ).empty()) gap(kTextD84NoBidderPostcode);
  } else {
    gap(kTextD84NoBidder);
  }
  GaebObject* lv = vergabe->Slot(kinds::Vergabe::LV);
  if (!lv) {
    gap(kTextD84NoLV);
    return out;
  }
  Checker check(out);
  check.Sections(lv->Slot(kinds::LV::LVBereich));
  check.Positions(lv->Slot(kinds::LV::Position));
  check.Surcharges(lv->Slot(kinds::LV::ZuschlPosition));
  for (D84Gap& gap : AmountGaps(tree, recalculated)) out.push_back(std::move(gap));
  return out;
}

// Every amount the bid cannot carry, an error each: a bid with a price that is no number or
// does not fit its field is not exported as if it were complete.
std::vector<D84Gap> AmountGaps(const GaebTree& tree, bool recalculated) {
  std::vector<D84Gap> out;
  for (const AmountProblem& problem : FindAmountProblems(tree, recalculated)) {
    const GaebObject& item = *problem.item;
    int what = kTextItemLvTotals;
    std::string oz;
    if (item.TypeId() == kTypePosition || item.TypeId() == kTypeZuschlPosition || item.TypeId() == kTypeLVBereich) {
      what = item.TypeId() == kTypePosition         ? kTextItemPosition
             : item.TypeId() == kTypeZuschlPosition ? kTextItemSurcharge
                                                    : kTextItemSection;
      const std::string_view raw = item.MemberText(members::Position::OZ);
      oz = catalogue::FormatOZ(item, raw);
      if (oz.empty()) oz = raw;
    }
    const int text = problem.fault == AmountFault::kNoNumber   ? kTextD84NoNumber
                     : problem.fault == AmountFault::kTooLarge ? kTextD84TooLarge
                                                               : kTextD84NotComputed;
    const std::string digits = std::to_string(problem.digits);
    const std::string line = problem.fault == AmountFault::kNotComputed
                                 ? FillFormat(DocText(text), {DocText(what), oz, problem.field, digits})
                                 : FillFormat(DocText(text), {DocText(what), oz, problem.field, problem.text, digits});
    out.push_back({text, oz, line});
  }
  return out;
}

std::string D84CheckText(GaebTree& tree, bool recalculated) {
  std::string out;
  for (const D84Gap& gap : D84Gaps(tree, recalculated)) out += gap.text;
  return out;
}

bool CheckD84(GaebTree& tree, DocumentHost& host, const std::string& documentPath) {
  ReportRequest report;
  report.text = D84CheckText(tree, true);
  if (report.text.empty()) return true;
  report.caption = DocText(kTextD84CheckCaption);
  report.heading = DocText(kTextD84CheckHeading);
  report.path = documentPath;
  report.withExport = true;
  return host.RunReport(report) == kReportExport;
}

}  // namespace kalvora::document
