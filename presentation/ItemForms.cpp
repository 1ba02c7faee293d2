// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/ItemForms.h"

#include "document/Edit.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "presentation/FormTexts.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::presentation {

// Works out what the pricing forms show and where they open, from tree objects and typed strings,
// without changing either. Functions that need the LV's header reach it through FindLvInfo, whose
// null result (no LV, or an LV without LVInfo) they check before reading. The functions that
// calculate from typed texts validate each text before TypedNumber converts it. The opening total
// and its preview both ask ShowsTotal, so they agree on when "Nur Einh.-Preis" appears.
GaebObject* FindLvInfo(const GaebNode& anyNode) {
  GaebObject* lv = document::FindLV(anyNode);
  return lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
}

bool ShowsTotal(const GaebObject& item) { return document::IsPricedContext(item) && document::PositionCounts(item); }

std::string PositionTotalText(const GaebObject& position) {
  return ShowsTotal(position) ? std::string(position.MemberText(members::Position::GB))
                              : document::DocText(kTextOnlyUnitPrice);
}

std::optional<std::string> PositionTotalPreview(const GaebObject& position, std::string_view menge, std::string_view ep,
                                                std::string_view nachlass) {
  // Validity is tested before ShowsTotal, so an invalid text gives nothing even for a position
  // that would show "Nur Einh.-Preis".
  if (!document::IsValidNumberText(menge) || !document::IsValidNumberText(ep) || !document::IsValidNumberText(nachlass))
    return std::nullopt;
  if (!ShowsTotal(position)) return document::DocText(kTextOnlyUnitPrice);
  // A total too large for GB shows as empty, as the recalculation leaves it.
  return document::TotalsOf(document::TypedNumber(ep), document::TypedNumber(menge), document::TypedNumber(nachlass))
      .gb.Format(2);
}

// Adds the components as typed and formats only the sum, so no component is cut to two decimals
// beforehand.
std::optional<std::string> EpComponentSum(const std::array<std::string, kEpComponents>& components) {
  Decimal sum;
  for (const std::string& c : components) {
    if (!document::IsValidNumberText(c)) return std::nullopt;
    sum += document::TypedNumber(c);
  }
  return sum.Format(2);
}

std::optional<std::string> HoursText(std::string_view menge, std::string_view zeit) {
  if (!document::IsValidNumberText(menge) || !document::IsValidNumberText(zeit)) return std::nullopt;
  // Tested after the validity check: an invalid quantity gives nothing even when the time is
  // blank. A blank time gives "" instead of a zero total.
  if (TrimBlanks(zeit).empty()) return std::string();
  return (document::TypedNumber(menge) * document::TypedNumber(zeit)).Format(2);
}

TimeLabels TimeLabelsFor(std::string_view bezZeit) {
  // Anything but the minutes text, compared without regard to case, falls back to hours, an empty
  // unit included.
  const bool minutes = EqualsNoCase(bezZeit, document::DocText(kTextMinutes));
  TimeLabels labels;
  labels.unit = document::DocText(minutes ? kTextMinutes : kTextHours);
  labels.total = labels.unit + ":";
  labels.perUnit = document::DocText(minutes ? kTextMinutesPerUnit : kTextHoursPerUnit);
  return labels;
}

std::string TimeUnitOf(const GaebNode& anyNode) {
  const GaebObject* info = FindLvInfo(anyNode);
  return std::string(info ? info->MemberText(members::LVInfo::BezZeit) : "");
}

std::string ComponentLabel(const GaebObject& position, int n) {
  const GaebObject* info = FindLvInfo(position);
  // The range check protects the array access below: n counts from 1, so component 6 reads
  // kNames[5].
  if (!info || n < 1 || n > kEpComponents) return std::string();
  constexpr MemberId kNames[] = {members::LVInfo::BezEPAnteil1, members::LVInfo::BezEPAnteil2,
                                 members::LVInfo::BezEPAnteil3, members::LVInfo::BezEPAnteil4,
                                 members::LVInfo::BezEPAnteil5, members::LVInfo::BezEPAnteil6};
  return std::string(info->MemberText(kNames[n - 1]));
}

PositionPage StartPage(const GaebObject& position) {
  return position.MemberIsLetter(members::Position::EPAufgl, 'J') ? PositionPage::kComponents
                                                                  : PositionPage::kBasicData;
}

// EPAnteil1 stands for all six components when asking whether they take input.
PositionFocus StartFocus(const GaebObject& position) {
  // On the components page without components to enter the time is what is left to type,
  // when the LV takes times at all.
  if (StartPage(position) == PositionPage::kComponents &&
      !document::Editor::IsEditable(position, members::Position::EPAnteil1) &&
      document::Editor::IsEditable(position, members::Position::Zeit))
    return PositionFocus::kTime;
  return PositionFocus::kUnitPrice;
}

std::string SurchargeTotalText(const GaebObject& surcharge) {
  return document::IsPricedContext(surcharge)
             ? document::ToDisplayComma(surcharge.MemberText(members::ZuschlPosition::GB))
             : std::string();
}

}  // namespace kalvora::presentation
