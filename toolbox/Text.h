// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers on 8-bit texts (Windows-1252 in memory): case-insensitive comparison of
// GAEB names, number-text conversion and printf-style filling of message texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvora {

// ASCII case folding; GAEB names and coded values are compared this way.
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// True when a and b are equal ignoring ASCII case. Inline: names are compared for every
// element line read.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}
// The text in ASCII lower case.
std::string LowerAscii(std::string_view s);

// Decimal floating-point prefix of s: leading blanks, sign, digits, "." digits, exponent;
// stops at the first character that cannot continue the number; 0 when there is none.
// "." is the separator whatever the process locale says.
double ParseRealPrefix(std::string_view s);
// x in fixed-point notation with exactly that many decimals and "." as separator, whatever
// the process locale says (a desktop program runs under the user's, often German, locale).
std::string FormatFixed(double x, int decimals);

// Rounds x to n decimals (0 to 6), halves away from zero. A tiny excess over one half makes
// values that land a hair below a half in floating point (1.005, 2.675) go up, as a
// bidder working it out on paper expects. Every amount of a bid is rounded this way.
double RoundTo(double x, int n);

// A date as a date element stores it: up to three integers separated by "." as day, month
// and year, written "%02d.%02d.%04d" ("1.2.2001" becomes "01.02.2001").
std::string NormalizeDate(std::string_view text);

// Decimal integer prefix of s: leading blanks, sign, digits; 0 when there is none.
long long ParseIntegerPrefix(std::string_view s);

// Fills a message format: each "%s" takes the next text argument, "%d" and "%.2f" the next
// argument as well (already formatted by the caller), "%%" is a percent sign. Missing
// arguments are "".
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args);

// Name cleaning used for object and element names: the switch starts on, "[" turns it on,
// "]" turns it off, every other non-blank character is kept while it is on. At most 255 kept.
std::string CleanName(std::string_view name);
// The same into out, reusing its storage.
void CleanNameInto(std::string_view name, std::string& out);

inline constexpr std::size_t kMaxNameLength = 255;

// The text without blanks at its ends (TrimTrailingBlanks: at its end), as fixed-width fields
// and typed numbers come.
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return TrimTrailingBlanks(text);
}
// The text without white space (blanks, tabs, line breaks) at its ends, as XML values and
// stored long texts come.
inline std::string_view TrimWhitespace(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The day, month and year of a date written "D.M.Y", read from its start: up to three
// integers of at most maxDigits digits each, separated by "."; with signedParts each may
// begin with blanks and a sign. Returns how many parts were read; the others are 0.
int ReadDateParts(std::string_view text, bool signedParts, std::size_t maxDigits, long long (&parts)[3]);

}  // namespace kalvora
