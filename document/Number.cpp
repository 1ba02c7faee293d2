// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace kalvora::document {

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case, a plain decimal such as "-1234,567" with at most 15 digits: the digits
// as a whole number divided by a power of ten. Both are exact doubles, so the quotient is
// the correctly rounded value, the same a full parse gives. False for anything else.
bool ParsePlainDecimal(std::string_view t, double& value) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  bool negative = false;
  if (i < n && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool separator = false;
  for (; i < n; ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      if (separator) ++decimals;
    } else if ((c == ',' || c == '.') && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace

double ToParsePoint(std::string_view text) {
  if (double fast = 0.0; ParsePlainDecimal(text, fast)) return fast;
  // The longest prefix of the form [blanks][sign]digits[.digits][e[sign]digits].
  std::string s;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  auto at = [&](std::size_t k) { return k < text.size() ? (text[k] == ',' ? '.' : text[k]) : '\0'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
  std::size_t digits = 0;
  std::size_t numberStart = i;
  while (digit(at(i))) ++i, ++digits;
  if (at(i) == '.') {
    ++i;
    while (digit(at(i))) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  if (at(i) == 'e' || at(i) == 'E') {
    std::size_t j = i + 1;
    if (at(j) == '+' || at(j) == '-') ++j;
    if (digit(at(j))) {
      while (digit(at(j))) ++j;
      end = j;
    }
  }
  s.reserve(end - numberStart);
  for (std::size_t k = numberStart; k < end; ++k) s.push_back(at(k));
  // from_chars takes no leading "+" and no lone "." before the digits; both are legal here.
  if (!s.empty() && s[0] == '.') s.insert(s.begin(), '0');
  double value = 0.0;
  auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: the sign of infinity or of zero, like strtod.
    bool tiny = s.find_first_of("123456789") == std::string::npos || s.find("e-") != std::string::npos ||
                s.find("E-") != std::string::npos;
    value = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

std::string ToDisplayComma(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

std::size_t FormatAmountTo(double x, char* out, std::size_t size) {
  // Away from a tie the nearest whole number of cents is read off x * 100 directly: below
  // 10^9 cents its binary error is far smaller than the distance to the tie, so the digits
  // are those of the exact two-decimal rounding. Ties and large values take the full
  // conversion.
  const double scaled = x * 100.0;
  if (size >= 32 && std::fabs(scaled) < 1e9) {
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    if (std::fabs(fraction - 0.5) > 1e-6) {
      long long cents = static_cast<long long>(fraction > 0.5 ? below + 1 : below);
      const bool negative = cents < 0;
      if (negative) cents = -cents;
      char digits[32];
      char* end = digits + sizeof digits;
      char* p = end;
      *--p = static_cast<char>('0' + cents % 10);
      *--p = static_cast<char>('0' + cents / 10 % 10);
      *--p = ',';
      long long whole = cents / 100;
      do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
      } while (whole);
      if (negative && cents != 0) *--p = '-';
      const std::size_t n = static_cast<std::size_t>(end - p);
      std::memcpy(out, p, n);
      return n;
    }
  }
  char buf[400];
  auto result = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
  std::string_view text = result.ec == std::errc() ? std::string_view(buf, result.ptr - buf) : "0.00";
  // A value that rounds to nothing has no sign: no "-0,00" in a bid.
  if (text == "-0.00") text.remove_prefix(1);
  if (text.size() > size) text = "0.00";
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = text[i] == '.' ? ',' : text[i];
  return text.size();
}

std::string FormatAmount(double x) {
  char buf[kAmountTextMax];
  return std::string(buf, FormatAmountTo(x, buf, sizeof buf));
}

bool IsValidNumberText(std::optional<std::string_view> text) {
  if (!text) return true;
  std::string_view t = *text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.size() > 250 && !t.empty() && t.front() == ' ') return false;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  if (t.empty()) return true;
  int separators = 0;
  int exponents = 0;
  int digits = 0;          // of the number before any exponent mark
  int exponentDigits = 0;  // after it
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const char before = i ? t[i - 1] : '\0';
    if (c == '\r' || c == '\n') return false;
    if (c == '+' || c == '-') {
      if (i != 0 && before != 'e' && before != 'E') return false;
    } else if (c == ',' || c == '.') {
      if (++separators > 1) return false;
    } else if (c == 'e' || c == 'E') {
      if (++exponents > 1) return false;
      if (i == 0 || before == '+' || before == '-') return false;
    } else if (c >= '0' && c <= '9') {
      ++(exponents ? exponentDigits : digits);
    } else {
      return false;
    }
  }
  // A sign, a separator or an exponent mark without digits is no number ("-", ",", "1e").
  return digits > 0 && (exponents == 0 || exponentDigits > 0);
}

bool IsNumberBeingTyped(std::string_view text) {
  return IsValidNumberText(text) || IsValidNumberText(std::string(text) + "1");
}

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

std::string NormalizeAmountText(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::string();
  return FormatAmount(ToParsePoint(text));
}

std::string NormalizeDecimalText(std::string_view text, int decimals) {
  if (decimals == 2) return NormalizeAmountText(text);
  text = TrimBlanks(text);
  if (text.empty()) return std::string();
  std::string out = ToDisplayComma(FormatFixed(ToParsePoint(text), decimals));
  // A value that rounds to nothing has no sign.
  if (!out.empty() && out[0] == '-' && out.find_first_of("123456789") == std::string::npos) out.erase(0, 1);
  return out;
}

}  // namespace kalvora::document
