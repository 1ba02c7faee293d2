// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kalvora {

// The helpers go byte by byte and treat only ASCII characters specially. CleanName and FillFormat
// wrap the variants that write into a caller's string. For dates, ReadDateParts marks off each
// part, ParseIntegerPrefix turns it into a number and NormalizeDate prints the result. Malformed
// input gives no error: the readable part is used and missing numbers count as zero.
std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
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
  // Once the limit is passed the remaining digits are dropped, so v keeps its leading digits and
  // negating it cannot overflow.
  return negative ? -v : v;
}

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  AppendFormat(out, format, args);
  return out;
}

void AppendFormat(std::string& out, std::string_view format, std::initializer_list<std::string_view> args) {
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      char f = format[i + 1];
      // Zero means no placeholder: an unknown one, or a "%" at the very end, is copied as it
      // stands. For "%.2f" i moves on by 3 here and by 1 in the loop.
      const std::size_t length = f == 's' || f == 'd' ? 2 : format.substr(i, 4) == "%.2f" ? 4 : 0;
      if (length > 0) {
        if (next != args.end()) out.append(*next++);
        i += length - 1;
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
}

std::string CleanName(std::string_view name) {
  std::string out;
  CleanNameInto(name, out);
  return out;
}

void CleanNameInto(std::string_view name, std::string& out) {
  // Nearly every name comes as "[Name]" with nothing to drop inside.
  static constexpr auto kDropped = [] {
    std::array<bool, 256> t{};
    t['['] = t[']'] = t[' '] = true;
    return t;
  }();
  if (name.size() >= 2 && name.size() - 2 <= kMaxNameLength && name.front() == '[' && name.back() == ']') {
    const char* p = name.data() + 1;
    const char* end = name.data() + name.size() - 1;
    while (p < end && !kDropped[static_cast<unsigned char>(*p)]) ++p;
    if (p == end) {
      out.assign(name.data() + 1, name.size() - 2);
      return;
    }
  }
  // From here name must not point into out, which is emptied first. "[Ab c]x" gives "Abc": the
  // blank is dropped, and "]" switches off before the x.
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

int ReadDateParts(std::string_view text, bool signedParts, std::size_t maxDigits, long long (&parts)[3]) {
  parts[0] = parts[1] = parts[2] = 0;
  std::size_t i = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= text.size() || text[i] != '.') return p;
      ++i;
    }
    const std::size_t start = i;
    if (signedParts) {
      while (i < text.size() && text[i] == ' ') ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    }
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < maxDigits) ++i;
    // A part without digits ends the reading, so "1.2." returns 2. With maxDigits 2, "123.4"
    // returns 1 with 12 in parts[0], as "3" is not a separator.
    if (i == digits) return p;
    parts[p] = ParseIntegerPrefix(text.substr(start, i - start));
  }
  return 3;
}

std::string NormalizeDate(std::string_view text) {
  long long parts[3];
  ReadDateParts(text, true, std::string_view::npos, parts);
  // Limits each part to eight characters, sign included, so it fits an int and the whole date fits
  // buf.
  auto clamp = [](long long v) { return static_cast<int>(v > 99999999 ? 99999999 : (v < -9999999 ? -9999999 : v)); };
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", clamp(parts[0]), clamp(parts[1]), clamp(parts[2]));
  return buf;
}

}  // namespace kalvora
