// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ItemForms.h"

#include "document/Edit.h"
#include "document/FormTexts.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::document {

// Goes from the tree's root to the LV and its LVInfo. The result is null when either is absent, so
// each caller tests it before reading a member.
GaebObject* FindLvInfo(const GaebNode& anyNode) {
  GaebObject* lv = FindLV(anyNode);
  return lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
}

bool ShowsTotal(const GaebObject& item) { return IsPricedContext(item) && PositionCounts(item); }

std::string PositionTotalText(const GaebObject& position) {
  return ShowsTotal(position) ? std::string(position.MemberText(members::Position::GB)) : DocText(kTextOnlyUnitPrice);
}

// The three texts are checked before the position's state, so a refused entry gives no preview
// even for a position that shows no total. Nothing is written to the tree. EP "12,50", Menge "3"
// and Nachlass "10" give 37,50 less 3,75, so "33,75".
std::optional<std::string> PositionTotalPreview(const GaebObject& position, std::string_view menge, std::string_view ep,
                                                std::string_view nachlass) {
  if (!IsValidNumberText(menge) || !IsValidNumberText(ep) || !IsValidNumberText(nachlass)) return std::nullopt;
  if (!ShowsTotal(position)) return DocText(kTextOnlyUnitPrice);
  // A total too large for GB shows as empty, as the recalculation leaves it.
  return TotalsOf(TypedNumber(ep), TypedNumber(menge), TypedNumber(nachlass)).gb.Format(2);
}

// An empty component adds 0, but a single refused one leaves the whole sum without a result.
std::optional<std::string> EpComponentSum(const std::array<std::string, kEpComponents>& components) {
  Decimal sum;
  for (const std::string& c : components) {
    if (!IsValidNumberText(c)) return std::nullopt;
    sum += TypedNumber(c);
  }
  return sum.Format(2);
}

std::optional<std::string> HoursText(std::string_view menge, std::string_view zeit) {
  if (!IsValidNumberText(menge) || !IsValidNumberText(zeit)) return std::nullopt;
  // TypedNumber reads a blank time as 0, which would show as "0,00". The recalculation leaves the
  // hours empty for an empty Zeit as well.
  if (TrimBlanks(zeit).empty()) return std::string();
  return (TypedNumber(menge) * TypedNumber(zeit)).Format(2);
}

TimeLabels TimeLabelsFor(std::string_view bezZeit) {
  // Any unit other than minutes, an empty one included, gets the labels for hours.
  const bool minutes = EqualsNoCase(bezZeit, DocText(kTextMinutes));
  TimeLabels labels;
  labels.unit = DocText(minutes ? kTextMinutes : kTextHours);
  labels.total = labels.unit + ":";
  labels.perUnit = DocText(minutes ? kTextMinutesPerUnit : kTextHoursPerUnit);
  return labels;
}

std::string TimeUnitOf(const GaebNode& anyNode) {
  const GaebObject* info = FindLvInfo(anyNode);
  return std::string(info ? info->MemberText(members::LVInfo::BezZeit) : "");
}

std::string ComponentLabel(const GaebObject& position, int n) {
  const GaebObject* info = FindLvInfo(position);
  // n counts from 1 and indexes kNames below, so the range has to be checked first and kNames
  // needs an entry for each of the kEpComponents.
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

PositionFocus StartFocus(const GaebObject& position) {
  // On the components page without components to enter the time is what is left to type,
  // when the LV takes times at all.
  if (StartPage(position) == PositionPage::kComponents && !Editor::IsEditable(position, members::Position::EPAnteil1) &&
      Editor::IsEditable(position, members::Position::Zeit))
    return PositionFocus::kTime;
  // Also reached on the components page, when the first component can be typed or when neither it
  // nor the time can.
  return PositionFocus::kUnitPrice;
}

// Outside a priced context the text is empty, without the words a position shows there. A stored
// "1250.00" shows as "1250,00".
std::string SurchargeTotalText(const GaebObject& surcharge) {
  return IsPricedContext(surcharge) ? ToDisplayComma(surcharge.MemberText(members::ZuschlPosition::GB)) : std::string();
}

}  // namespace kalvora::document
