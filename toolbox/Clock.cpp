// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Clock.h"

#include <charconv>

namespace kalvora {

namespace {

// Provides the broken-down time used as a stamp and parses the texts that can fix it. SetStampTime
// stores or clears one process-wide optional moment, and StampTime returns that moment if present,
// reading the system clock only otherwise. The two parsers merely compute a value; a caller must
// hand it to SetStampTime for it to take effect.
std::optional<std::tm>& Fixed() {
  static std::optional<std::tm> fixed;
  return fixed;
}

// Reads exactly n digits at text[at].
bool Digits(std::string_view text, std::size_t at, std::size_t n, int& value) {
  if (at + n > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// month must be 1 to 12, since it indexes the table; ParseMoment tests the month before it calls
// this.
int DaysIn(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::tm StampTime() {
  if (Fixed()) return *Fixed();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void SetStampTime(std::optional<std::tm> moment) { Fixed() = moment; }

std::optional<std::tm> ParseEpoch(std::string_view seconds) {
  long long value = 0;
  // from_chars takes neither leading blanks nor a plus sign, and comparing end with the text's end
  // rejects trailing characters such as in "12x".
  const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
  // Up to the year 9999: a stamp has four digits for the year.
  if (seconds.empty() || error != std::errc() || end != seconds.data() + seconds.size() || value < 0 ||
      value > 253402300799LL)
    return std::nullopt;
  const std::time_t t = static_cast<std::time_t>(value);
  std::tm utc{};
  if (!gmtime_r(&t, &utc)) return std::nullopt;
  return utc;
}

std::optional<std::tm> ParseMoment(std::string_view text) {
  if (!text.empty() && text[0] == '@') return ParseEpoch(text.substr(1));
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The length test stands before text[4] and text[7], so a short text is refused without reading
  // past its end.
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day))
    return std::nullopt;
  if (text.size() > 10) {
    if ((text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, hour) || text.size() < 16 || text[13] != ':' ||
        !Digits(text, 14, 2, minute))
      return std::nullopt;
    if (text.size() > 16 && (text.size() != 19 || text[16] != ':' || !Digits(text, 17, 2, second))) return std::nullopt;
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  std::tm moment{};
  moment.tm_year = year - 1900;
  moment.tm_mon = month - 1;
  moment.tm_mday = day;
  moment.tm_hour = hour;
  moment.tm_min = minute;
  moment.tm_sec = second;
  // The day of the week, for formats that name it: Zeller's congruence.
  const int m = month < 3 ? month + 12 : month, y = month < 3 ? year - 1 : year;
  // Zeller counts from Saturday as 0; adding 6 makes Sunday 0, as tm_wday wants. 2024-03-01 gives
  // 2532 % 7 = 5, a Friday.
  moment.tm_wday = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400 + 6) % 7;
  return moment;
}

}  // namespace kalvora
