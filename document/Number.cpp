#include "document/Number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kalvora::document {

double RoundTo(double x, int n) {
  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
  if (n < 0) n = 0;
  if (n > 6) n = 6;
  const double scale = kScale[n];
  double v = x * scale + (x >= 0 ? 0.500000001 : -0.500000001);
  return std::trunc(v) / scale;
}

double ToParsePoint(std::string_view text) {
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

std::string FormatAmount(double x) {
  char buf[400];
  auto result = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
  if (result.ec != std::errc()) return "0,00";
  std::string out(buf, result.ptr);
  for (char& c : out)
    if (c == '.') c = ',';
  // A value that rounds to nothing has no sign: no "-0,00" in a bid.
  if (out == "-0,00") out.erase(0, 1);
  return out;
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
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

std::string NormalizeAmountText(std::string_view text) {
  if (text.empty()) return std::string();
  return FormatAmount(ToParsePoint(text));
}

}  // namespace kalvora::document
