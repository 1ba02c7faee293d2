// SPDX-License-Identifier: GPL-3.0-or-later
// What a print job prints: long texts, short texts, prices, the title of every page, the
// date in the footer and the font size. The print dialog offers them and stores them in
// the bid's settings; the report reads them from there when a job starts.
#pragma once

#include <string>

#include "document/Pricing.h"
#include "toolbox/GaebTree.h"

namespace kalvora::print {

inline constexpr int kMinFontSize = 2;
inline constexpr int kMaxFontSize = 30;
// The font height in logical units is the font size times this.
inline constexpr int kFontSizeUnit = 16;
// The VAT rate a report uses where the LV gives none, until the user chooses another.
inline constexpr const char* kDefaultVatRate = document::kFallbackVatRate;

struct PrintOptions {
  bool longText = true;
  bool shortText = true;
  bool prices = true;
  std::string title;  // Windows-1252
  std::string date;
  int fontSize = 10;
  // The rate printed and charged where the LV's USt is empty or 0, as decimal text.
  std::string defaultVatRate = kDefaultVatRate;
};

// What the print dialog shows: the four check boxes, the date and the font size as typed.
struct PrintChoice {
  bool longText = true;
  bool shortText = true;
  bool prices = true;
  bool offerHeading = true;  // "Angebots-Leistungsverzeichnis"
  std::string date;
  long long fontSize = 10;
};

// The dialog's check boxes, for the coupling between them.
enum class PrintBox { kLongText, kShortText, kPrices, kOfferHeading };

// The other boxes after box was clicked (choice holds the clicked box's new state): no
// long or short text clears the heading and keeps the other text on, the heading turns
// on both texts and the prices, no prices clears the heading.
void ApplyCoupling(PrintChoice& choice, PrintBox box);

int ClampFontSize(long long size);
// The page title for the texts printed and the heading box.
std::string PrintTitleFor(bool longText, bool shortText, bool offerHeading);
// Today as "dd.mm.yyyy".
std::string TodayText();

// The dialog's start: the stored boxes and font size (defaults 1 and 10), today's date.
PrintChoice ReadPrintChoice(const GaebTree& tree);
// What "Drucken" and "Vorschau" store: the boxes, the date, the font size within 2..30
// and the title the boxes give.
void StorePrintChoice(GaebTree& tree, const PrintChoice& choice);

// The options a job prints with: the choice with its title.
PrintOptions OptionsFor(const PrintChoice& choice);
// The options stored in the tree's settings (the font size kept within 2..30 also when a
// file says otherwise).
PrintOptions ReadPrintOptions(const GaebTree& tree);

}  // namespace kalvora::print
