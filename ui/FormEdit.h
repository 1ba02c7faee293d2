// The forms' way into the document: every field they write back goes through here.
#pragma once

#include <string>

#include "document/Document.h"
#include "toolbox/catalogue/Ids.h"

namespace kalvora::ui {

class FormEdit {
 public:
  explicit FormEdit(document::CAngebotsAbgabeDoc& doc) : doc_(doc) {}
  // Writes one field the bidder changed and recalculates what depends on it; false when
  // the text was refused.
  bool Write(GaebObject& object, MemberId member, const std::string& text);
  // The first child of that kind, created when there is none (null when parent takes none).
  GaebObject* Child(GaebObject& parent, KindId kind);
  // Brings the surcharge positions beside z up to date.
  void RecalcSurcharges(GaebObject& z);
  // Empties the sums of a section that does not count.
  void ClearSums(GaebObject& section);
  // Changes the LV's time unit, scaling every time between hours and minutes.
  void SetTimeUnit(GaebObject& lv, const std::string& unit);
  // The LV's sums as its form computed them.
  void StoreLvTotals(GaebObject& lv, const std::string& sum, const std::string& afterDiscount,
                     const std::string& gross);

 private:
  document::CAngebotsAbgabeDoc& doc_;
};

}  // namespace kalvora::ui
