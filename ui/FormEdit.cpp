/*
 * Carries the forms' changes into the document. Write is the central step: it sets a member,
 * recalculates what depends on it and marks the document as modified; the methods for sums and the
 * time unit end in it.
 */
#include "ui/FormEdit.h"

#include "document/Pricing.h"
#include "document/TotalsForms.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::ui {

// The text is set before the recalculations, which must see the new value. False means that the
// object gave no element for the member; nothing is recalculated or marked then.
bool FormEdit::Write(GaebObject& object, MemberId member, const std::string& text) {
  GaebElement* e = object.Member(member);
  if (!e) return false;
  e->SetText(text);
  if (object.TypeId() == kTypePosition) document::RecalcPosition(object);
  document::RecalcSurchargesOf(object);
  doc_.SetModified(true);
  return true;
}

GaebObject* FormEdit::Child(GaebObject& parent, KindId kind) {
  if (GaebObject* child = parent.Slot(kind)) return child;
  GaebObject* child = parent.CreateChild(kind);
  if (child) doc_.SetModified(true);
  return child;
}

void FormEdit::RecalcSurcharges(GaebObject& z) { document::RecalcSurchargesOf(z); }

void FormEdit::ClearSums(GaebObject& section) {
  namespace B = members::LVBereich;
  for (MemberId m : {B::Summe, B::SummeBrutto, B::SummeNachNL})
    if (section.MemberHasValue(m)) Write(section, m, "");
}

void FormEdit::SetTimeUnit(GaebObject& lv, const std::string& unit) {
  GaebObject* info = lv.Slot(kinds::LV::LVInfo);
  if (!info) return;
  // The old unit must be read before Write replaces it below, or the factor would compare the new
  // unit with itself.
  const double factor = document::TimeScaleFactor(info->MemberText(members::LVInfo::BezZeit), unit);
  if (factor != 1.0) document::ScaleTimes(lv, factor);
  Write(*info, members::LVInfo::BezZeit, unit);
}

void FormEdit::StoreLvTotals(GaebObject& lv, const std::string& sum, const std::string& afterDiscount,
                             const std::string& gross) {
  namespace I = members::LVInfo;
  GaebObject* info = lv.Slot(kinds::LV::LVInfo);
  if (!info) return;
  // Only totals whose text differs are written, so storing unchanged sums does not mark the
  // document as modified.
  for (auto [m, text] : {std::pair{I::Summe, &sum}, std::pair{I::SummeNachNL, &afterDiscount},
                         std::pair{I::SummeBrutto, &gross}})
    if (info->MemberText(m) != *text) Write(*info, m, *text);
}

}  // namespace kalvora::ui
