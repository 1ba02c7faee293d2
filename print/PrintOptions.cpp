// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PrintOptions.h"

#include <cstdio>
#include <ctime>

#include "document/Settings.h"
#include "print/Texts.h"
#include "toolbox/Clock.h"

namespace kalvora::print {

namespace {

// Turns the choices of the print dialog into settings of the tree and into the options for the
// layout. ApplyCoupling keeps a choice consistent while it is edited; StorePrintChoice writes it
// under these keys, and ReadPrintChoice and ReadPrintOptions read it back for editing and for
// printing. The heading is stored as finished text, so the flags and the title have to be written
// together.
constexpr const char* kLangtext = "_PrintLangtext";
constexpr const char* kKurztext = "_PrintKurztext";
constexpr const char* kPreise = "_PrintPreise";
constexpr const char* kAngebotsLV = "_PrintAngebotsLV";
constexpr const char* kFontSize = "_PrintFontSize";
constexpr const char* kDatum = "_PrintDatum";
constexpr const char* kTitle = "_PrintTitle";

}  // namespace

// Expects c to hold the new state of box already. Switching off the last of the two texts switches
// the other on, so one always remains. The offer heading needs both texts and the prices: setting
// it sets all three, and clearing one of them clears it.
void ApplyCoupling(PrintChoice& c, PrintBox box) {
  switch (box) {
    case PrintBox::kLongText:
      if (!c.longText) {
        c.offerHeading = false;
        if (!c.shortText) c.shortText = true;
      }
      break;
    case PrintBox::kShortText:
      if (!c.shortText) {
        c.offerHeading = false;
        if (!c.longText) c.longText = true;
      }
      break;
    case PrintBox::kOfferHeading:
      if (c.offerHeading) c.longText = c.shortText = c.prices = true;
      break;
    case PrintBox::kPrices:
      if (!c.prices) c.offerHeading = false;
      break;
  }
}

int ClampFontSize(long long size) {
  // Narrowed only after the limits are applied, so a value too large for an int cannot wrap into
  // the range.
  return static_cast<int>(size < kMinFontSize ? kMinFontSize : (size > kMaxFontSize ? kMaxFontSize : size));
}

std::string PrintTitleFor(bool longText, bool shortText, bool offerHeading) {
  if (longText && !shortText) return PrintText(kTextTitleLongText);
  if (!longText && shortText) return PrintText(kTextTitleShortText);
  // offerHeading counts only when both texts are on.
  if (longText && shortText) return PrintText(offerHeading ? kTextTitleOffer : kTextTitleLongAndShortText);
  return PrintText(kTextTitlePlain);
}

std::string TodayText() {
  const std::tm local = StampTime();
  // Three ints of at most 11 characters, two dots and the final null need 36 bytes, so any date
  // fits.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  return buf;
}

PrintChoice ReadPrintChoice(const GaebTree& tree) {
  using document::GetSettingInt;
  PrintChoice c;
  c.longText = GetSettingInt(tree, kLangtext, 1) != 0;
  c.shortText = GetSettingInt(tree, kKurztext, 1) != 0;
  c.prices = GetSettingInt(tree, kPreise, 1) != 0;
  c.offerHeading = GetSettingInt(tree, kAngebotsLV, 1) != 0;
  c.fontSize = ClampFontSize(GetSettingInt(tree, kFontSize, 10));
  // The stored date is not read here; a new choice starts with today's.
  c.date = TodayText();
  return c;
}

void StorePrintChoice(GaebTree& tree, const PrintChoice& c) {
  using document::SetSettingInt;
  SetSettingInt(tree, kLangtext, c.longText ? 1 : 0);
  SetSettingInt(tree, kKurztext, c.shortText ? 1 : 0);
  SetSettingInt(tree, kPreise, c.prices ? 1 : 0);
  SetSettingInt(tree, kAngebotsLV, c.offerHeading ? 1 : 0);
  document::SetSetting(tree, kDatum, c.date);
  SetSettingInt(tree, kFontSize, ClampFontSize(c.fontSize));
  // ReadPrintOptions does not look at the offer heading flag, so this title is what carries it to
  // printing.
  document::SetSetting(tree, kTitle, PrintTitleFor(c.longText, c.shortText, c.offerHeading));
}

// Gives the options straight from a choice, without the tree; the offer heading survives only in
// the title.
PrintOptions OptionsFor(const PrintChoice& c) {
  PrintOptions o;
  o.longText = c.longText;
  o.shortText = c.shortText;
  o.prices = c.prices;
  o.title = PrintTitleFor(c.longText, c.shortText, c.offerHeading);
  o.date = c.date;
  o.fontSize = ClampFontSize(c.fontSize);
  return o;
}

PrintOptions ReadPrintOptions(const GaebTree& tree) {
  using document::GetSetting;
  using document::GetSettingInt;
  PrintOptions o;
  o.longText = GetSettingInt(tree, kLangtext, 1) != 0;
  o.shortText = GetSettingInt(tree, kKurztext, 1) != 0;
  o.prices = GetSettingInt(tree, kPreise, 1) != 0;
  o.title = GetSetting(tree, kTitle, PrintText(kTextTitlePlain));
  o.date = GetSetting(tree, kDatum, "");
  o.fontSize = ClampFontSize(GetSettingInt(tree, kFontSize, 10));
  return o;
}

}  // namespace kalvora::print
