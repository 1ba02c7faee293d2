// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers on 8-bit texts (Windows-1252 in memory): case-insensitive comparison of
// GAEB names, dates and printf-style filling of message texts.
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

// A date as a date element stores it: up to three integers separated by "." as day, month
// and year, written "%02d.%02d.%04d" ("1.2.2001" becomes "01.02.2001").
std::string NormalizeDate(std::string_view text);

// Decimal integer prefix of s: leading blanks, sign, digits; 0 when there is none.
long long ParseIntegerPrefix(std::string_view s);

// Fills a message format: each "%s" takes the next text argument, "%d" and "%.2f" the next
// argument as well (already formatted by the caller), "%%" is a percent sign. Missing
// arguments are "".
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args);
// The same, appended to out.
void AppendFormat(std::string& out, std::string_view format, std::initializer_list<std::string_view> args);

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
