// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/TotalsForms.h"

#include "document/Number.h"
#include "document/Pricing.h"
#include "presentation/FormTexts.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::presentation {

namespace {

// Used where a member may hold more than a bare stored text; a missing element gives an empty
// text.
std::string PlainMember(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? PlainText(*e) : std::string();
}

// A field's text as the previews read it: what the bidder typed, or the stored value the
// form opened with.
Decimal FieldValue(std::string_view text) {
  if (document::IsValidNumberText(text)) return document::TypedNumber(text);
  return Decimal::ParseStored(text);
}

// A previewed amount; one that is no number or too large for its field shows as empty.
std::string AmountText(const Decimal& x) { return x.FitsField(14, 2) ? x.Format(2) : std::string(); }

}  // namespace

// The fallback serves two cases: a setting that is no valid number, and one that passes the check
// but comes out empty when normalized.
std::string VatRateOrFallback(std::string_view setting) {
  const std::string rate =
      document::IsValidNumberText(setting) ? document::NormalizeAmountText(setting) : std::string();
  return rate.empty() ? document::kFallbackVatRate : rate;
}

CheckedAmount CheckAmount(std::string_view typed) {
  // A refused text stays as typed, for the bidder to correct; the previews read nothing
  // from it.
  return {std::string(typed), document::IsValidNumberText(typed)};
}

// The sums must be recomputed before anything is read, because the members copied below are what
// SectionTotal leaves in the section.
SectionTotalsForm::SectionTotalsForm(GaebObject& section) {
  document::SectionTotal(section);
  priced_ = document::IsPricedContext(section);
  // Keeps a section without a sum apart from one whose sum is 0.
  sumValue_ = section.MemberText(members::LVBereich::Summe).empty()
                  ? Decimal::Invalid()
                  : Decimal::ParseStored(section.MemberText(members::LVBereich::Summe));
  percent_ = section.MemberText(members::LVBereich::NachlassProz);
  absolute_ = section.MemberText(members::LVBereich::NachlassAbs);
  if (priced_) {
    // The stored sums follow the pricing rule (an absolute discount before a percentage),
    // so they are the preview; nothing the bidder entered is dropped by looking at it.
    sum_ = section.MemberText(members::LVBereich::Summe);
    afterDiscount_ = section.MemberText(members::LVBereich::SummeNachNL);
    lumpSum_ = section.MemberText(members::LVBereich::SummePsch);
  } else {
    // The text stands in place of the sum, and the discounted sum and lump sum stay empty. Both
    // discounts have been filled in already and are shown all the same.
    sum_ = document::DocText(kTextOnlyUnitPrices);
  }
}

// Reads percent_, so an edit must store the new text before calling this. Without pricing it
// leaves the empty preview as it is.
void SectionTotalsForm::PercentPreview() {
  if (priced_) afterDiscount_ = AmountText(document::SectionAfterPercent(sumValue_, FieldValue(percent_)));
}

bool SectionTotalsForm::EditPercent(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  percent_ = std::move(c.text);
  // Clearing the other discount keeps at most one of them filled after an edit, even if the
  // section opened with both.
  absolute_.clear();
  PercentPreview();
  return c.valid;
}

bool SectionTotalsForm::EditAbsolute(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  absolute_ = std::move(c.text);
  percent_.clear();
  if (priced_) afterDiscount_ = AmountText(document::AfterAbsolute(sumValue_, FieldValue(absolute_)));
  return c.valid;
}

// A lump sum with text in it leaves the discounted sum untouched; only an emptied one, blanks
// included, has it worked out again.
bool SectionTotalsForm::EditLumpSum(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  lumpSum_ = std::move(c.text);
  // Without a lump sum the discounted sum counts again; the discount the bidder entered
  // stays as it is.
  if (TrimBlanks(lumpSum_).empty()) {
    // Both discounts can be filled here if the form opened that way and neither was edited; the
    // absolute one then decides the preview.
    if (!TrimBlanks(absolute_).empty()) {
      if (priced_) afterDiscount_ = AmountText(document::AfterAbsolute(sumValue_, FieldValue(absolute_)));
    } else {
      PercentPreview();
    }
  }
  return c.valid;
}

LvTotalsForm::LvTotalsForm(GaebObject& lv, std::string_view defaultVat) {
  // This comes before the fields are read because it brings the sums up to date, and both previews
  // at the end start from it.
  sumValue_ = document::LvSum(lv);
  sum_ = AmountText(sumValue_);
  if (const GaebObject* info = lv.Slot(kinds::LV::LVInfo)) {
    name_ = info->MemberText(members::LVInfo::Name);
    designation_ = PlainMember(*info, members::LVInfo::Bez);
    date_ = info->MemberText(members::LVInfo::Datum);
    // The order fixes the numbering: ComponentName(1) returns the first entry here, stored at
    // index 0.
    constexpr MemberId kNames[] = {members::LVInfo::BezEPAnteil1, members::LVInfo::BezEPAnteil2,
                                   members::LVInfo::BezEPAnteil3, members::LVInfo::BezEPAnteil4,
                                   members::LVInfo::BezEPAnteil5, members::LVInfo::BezEPAnteil6};
    for (std::size_t n = 0; n < components_.size(); ++n) components_[n] = info->MemberText(kNames[n]);
    timeUnit_ = info->MemberText(members::LVInfo::BezZeit);
    percent_ = info->MemberText(members::LVInfo::NachlassProz);
    absolute_ = info->MemberText(members::LVInfo::NachlassAbs);
    lumpSum_ = info->MemberText(members::LVInfo::SummePsch);
    vat_ = info->MemberText(members::LVInfo::USt);
  }
  // Also covers an LV without LVInfo, whose fields are all still empty at this point. The default
  // is filled in only on opening; a rate the bidder empties later is not replaced.
  if (TrimBlanks(vat_).empty()) vat_ = std::string(defaultVat);
  // The order matters: the gross amount is based on the discounted sum that the first call writes.
  DiscountPreview();
  GrossPreview();
}

// If both discounts are filled, as they can be on opening, the percentage decides. With neither,
// the text of the sum itself is taken over.
void LvTotalsForm::DiscountPreview() {
  if (!TrimBlanks(percent_).empty())
    afterDiscount_ = AmountText(document::LvAfterPercent(sumValue_, FieldValue(percent_)));
  else if (!TrimBlanks(absolute_).empty())
    afterDiscount_ = AmountText(document::AfterAbsolute(sumValue_, FieldValue(absolute_)));
  else
    afterDiscount_ = sum_;
}

void LvTotalsForm::GrossPreview() {
  // A lump sum replaces the discounted sum as the base: with 900 after discount and a lump sum of
  // 850, the gross is worked out from 850. The discounted sum is read back from its text, so the
  // gross follows the two-decimal amount on display.
  const std::string_view baseText = TrimBlanks(lumpSum_).empty() ? afterDiscount_ : lumpSum_;
  // With no text in either field the base is invalid rather than 0.
  const Decimal base = TrimBlanks(baseText).empty() ? Decimal::Invalid() : FieldValue(baseText);
  gross_ = AmountText(document::GrossOf(base, FieldValue(vat_)));
}

bool LvTotalsForm::EditPercent(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  percent_ = std::move(c.text);
  // As in the section form, the other discount is emptied before the preview, here because
  // DiscountPreview chooses by which field has text.
  absolute_.clear();
  DiscountPreview();
  GrossPreview();
  return c.valid;
}

bool LvTotalsForm::EditAbsolute(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  absolute_ = std::move(c.text);
  percent_.clear();
  DiscountPreview();
  GrossPreview();
  return c.valid;
}

bool LvTotalsForm::EditLumpSum(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  lumpSum_ = std::move(c.text);
  DiscountPreview();
  GrossPreview();
  return c.valid;
}

// The rate has no part in the discounted sum, so only the gross amount is renewed.
bool LvTotalsForm::EditVat(std::string_view text) {
  CheckedAmount c = CheckAmount(text);
  vat_ = std::move(c.text);
  GrossPreview();
  return c.valid;
}

bool LvTotalsForm::EditTimeUnit(std::string_view text) {
  std::optional<std::string> unit = document::NormalizeTimeUnit(text);
  // Returning before the assignment keeps the previous unit. The amount fields work the other way
  // and take a refused text as typed.
  if (!unit) return false;
  timeUnit_ = std::move(*unit);
  return true;
}

}  // namespace kalvora::presentation
