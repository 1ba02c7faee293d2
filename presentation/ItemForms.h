// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the forms in which the bidder prices an item: the position's basic data and
// unit-price components, the sub-description and the surcharge position. What the fields
// show when a form opens, the previews while the bidder types, and which fields take input.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

// Decimals a field is reformatted to when it loses the focus.
inline constexpr int kAmountDecimals = 2;       // amounts and percentages
inline constexpr int kQuantityDecimals = 3;     // position quantities
inline constexpr int kSubQuantityDecimals = 3;  // sub-description quantities, as their field keeps them
inline constexpr int kEpComponents = 6;

// The LVInfo of the LV the node belongs to, or null.
GaebObject* FindLvInfo(const GaebNode& anyNode);

// True when a Position or ZuschlPosition shows its total: it lies in a priced context and
// is not left out of the totals.
bool ShowsTotal(const GaebObject& item);
// The total field of a position when its form opens: its GB, or "Nur Einh.-Preis" for a
// position that only carries a unit price.
std::string PositionTotalText(const GaebObject& position);
// The total preview while Menge, EP or Nachlass are typed: Round2(Menge x EP) minus the
// rounded discount, or "Nur Einh.-Preis" as above; nothing while one of the texts is not a
// valid number (the field keeps what it shows).
std::optional<std::string> PositionTotalPreview(const GaebObject& position, std::string_view menge, std::string_view ep,
                                                std::string_view nachlass);
// The EP as the sum of the components, or nothing while one of them is not a valid number.
std::optional<std::string> EpComponentSum(const std::array<std::string, kEpComponents>& components);
// The hours (or minutes) of a position, Menge x Zeit with two decimals; "" for an empty
// time, nothing while one of the texts is not a valid number.
std::optional<std::string> HoursText(std::string_view menge, std::string_view zeit);

// The labels of the time fields: "Stunden:", "Stunden", "Stunden/Einh.", or the same for
// minutes when the LV counts its times in minutes.
struct TimeLabels {
  std::string total;    // label of the form's total, with ":"
  std::string unit;     // the unit alone
  std::string perUnit;  // label of the time per unit
};
TimeLabels TimeLabelsFor(std::string_view bezZeit);
// The time unit of the LV the node belongs to (LVInfo.BezZeit), "" without one.
std::string TimeUnitOf(const GaebNode& anyNode);

// Which fields take input is Editor::IsEditable's to say.
// The name of EP component n (1 to 6) from the LV's header.
std::string ComponentLabel(const GaebObject& position, int n);

// The page the position sheet opens on and the field that takes the focus.
enum class PositionPage { kBasicData, kComponents };
enum class PositionFocus { kUnitPrice, kTime };
PositionPage StartPage(const GaebObject& position);
PositionFocus StartFocus(const GaebObject& position);

// The total field of a surcharge position: its GB with a decimal comma in a priced
// context, else empty.
std::string SurchargeTotalText(const GaebObject& surcharge);

}  // namespace kalvora::presentation
