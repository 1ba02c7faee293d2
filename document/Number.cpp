// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Number.h"

namespace kalvora::document {

// Meant for text without grouping points: "1.234,56" would become "1,234,56".
std::string ToDisplayComma(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

bool IsValidNumberText(std::optional<std::string_view> text) {
  if (!text) return true;
  // A line break is never part of a number, not even around one.
  if (text->find_first_of("\r\n") != std::string_view::npos) return false;
  return Decimal::ParseInput(*text).ok();
}

bool IsNumberBeingTyped(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos && Decimal::IsInputPrefix(text);
}

std::string NumberEntryError(std::string_view text) {
  // Parsing "x" fetches the message for a text that is no number.
  if (text.find_first_of("\r\n") != std::string_view::npos) return Decimal::ParseInput("x").error;
  return Decimal::ParseInput(text).error;
}

Decimal TypedNumber(std::string_view text) {
  // Refuses line breaks as well, which ParseInput alone is not asked about.
  if (!IsValidNumberText(text)) return Decimal::Invalid();
  return Decimal::ParseInput(text).value;
}

std::string NormalizeAmountText(std::string_view text) { return NormalizeDecimalText(text, 2); }

std::string NormalizeDecimalText(std::string_view text, int decimals) {
  // TypedNumber reads blanks as 0, so without this test an empty field would be stored as "0,00".
  if (TrimBlanks(text).empty()) return std::string();
  return TypedNumber(text).Format(decimals);
}

std::string DisplayNumberText(std::string_view stored, int decimals) {
  if (TrimBlanks(stored).empty()) return std::string();
  // Reads by the rules for stored text, not those for typed entry. With two decimals "12,5" shows
  // as "12,50".
  const Decimal value = Decimal::ParseStored(stored);
  return value.IsValid() ? value.Format(decimals) : std::string(stored);
}

}  // namespace kalvora::document
