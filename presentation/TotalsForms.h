// SPDX-License-Identifier: GPL-3.0-or-later
// The section and LV totals forms without their widgets: the fields as they open, the
// previews that follow every typed discount, lump sum and VAT rate, and what leaving the
// time unit field allows. The forms write nothing themselves; their fields say what the
// commit writes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "document/Pricing.h"
#include "toolbox/Decimal.h"
#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

// A default rate as read from a setting: its two-decimal form when it is a valid number,
// else the fallback.
std::string VatRateOrFallback(std::string_view setting);

// A typed amount or percentage: the text itself, and whether it is a valid number; a refused
// text stays in the field for the bidder to correct, and no preview reads anything from it.
struct CheckedAmount {
  std::string text;
  bool valid = true;
};
CheckedAmount CheckAmount(std::string_view typed);

class SectionTotalsForm {
 public:
  // Recomputes the section's sums (SectionTotal) and fills the fields from them.
  explicit SectionTotalsForm(GaebObject& section);

  // False for a section that is left out of the totals: its form shows only unit prices.
  bool Priced() const { return priced_; }
  const std::string& Sum() const { return sum_; }  // "Nur Einh.-Preise" when not priced
  const std::string& Percent() const { return percent_; }
  const std::string& Absolute() const { return absolute_; }
  const std::string& AfterDiscount() const { return afterDiscount_; }
  const std::string& LumpSum() const { return lumpSum_; }

  // The edits of the bidder; false when the text was not a valid number (the field then
  // holds its two-decimal form). A percentage empties the absolute discount and the other
  // way round; an emptied lump sum goes back to the percentage preview.
  bool EditPercent(std::string_view text);
  bool EditAbsolute(std::string_view text);
  bool EditLumpSum(std::string_view text);

 private:
  void PercentPreview();

  bool priced_ = true;
  Decimal sumValue_;
  std::string sum_, percent_, absolute_, afterDiscount_, lumpSum_;
};

class LvTotalsForm {
 public:
  // Fills the fields: LvSum of the LV (which brings every section sum up to date), the
  // discounts, lump sum and VAT rate of its LVInfo (defaultVat for an LV without one).
  LvTotalsForm(GaebObject& lv, std::string_view defaultVat);

  const std::string& Name() const { return name_; }
  const std::string& Designation() const { return designation_; }
  const std::string& Date() const { return date_; }
  const std::string& ComponentName(int n) const { return components_[n - 1]; }  // 1 to 6
  const std::string& TimeUnit() const { return timeUnit_; }
  const std::string& Sum() const { return sum_; }
  const std::string& Percent() const { return percent_; }
  const std::string& Absolute() const { return absolute_; }
  const std::string& AfterDiscount() const { return afterDiscount_; }
  const std::string& LumpSum() const { return lumpSum_; }
  const std::string& Vat() const { return vat_; }
  const std::string& Gross() const { return gross_; }

  // As in the section form; every edit ends with the gross preview.
  bool EditPercent(std::string_view text);
  bool EditAbsolute(std::string_view text);
  bool EditLumpSum(std::string_view text);
  bool EditVat(std::string_view text);
  // Takes the typed time unit in its stored form; false (nothing taken) for a text that is
  // no time unit.
  bool EditTimeUnit(std::string_view text);

 private:
  void DiscountPreview();
  void GrossPreview();

  Decimal sumValue_;
  std::string name_, designation_, date_, timeUnit_, sum_, percent_, absolute_, afterDiscount_, lumpSum_, vat_, gross_;
  std::array<std::string, 6> components_;
};

}  // namespace kalvora::presentation
