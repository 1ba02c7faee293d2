#include "toolbox/Text.h"

#include <cstdlib>

namespace kalvora {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

double ParseRealPrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  std::string prefix(s.substr(start, i - start));
  return std::strtod(prefix.c_str(), nullptr);
}

long long ParseIntegerPrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v > (static_cast<long long>(INT64_MAX) - 9) / 10) break;  // saturate instead of overflowing
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      char f = format[i + 1];
      if (f == 's' || f == 'd') {
        if (next != args.end()) out.append(*next++);
        ++i;
        continue;
      }
      if (f == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

std::string CleanName(std::string_view name) {
  std::string out;
  CleanNameInto(name, out);
  return out;
}

void CleanNameInto(std::string_view name, std::string& out) {
  out.clear();
  bool on = true;
  for (char c : name) {
    if (c == '[') {
      on = true;
    } else if (c == ']') {
      on = false;
    } else if (on && c != ' ') {
      if (out.size() >= kMaxNameLength) break;
      out.push_back(c);
    }
  }
}

}  // namespace kalvora
