// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Decimal.h"

#include <algorithm>
#include <array>

#include "toolbox/Text.h"

namespace kalvora {

namespace {

using i128 = __int128;

constexpr int kMaxPower = 38;
constexpr auto kPow10 = [] {
  std::array<i128, kMaxPower + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxPower; ++i) p[i] = p[i - 1] * 10;
  return p;
}();
constexpr i128 kMin = static_cast<i128>(static_cast<unsigned __int128>(1) << 127);

// The rule's excess over one half, in billionths.
constexpr i128 kHalfAndExcess = 500000001;
constexpr int kExcessDecimals = 9;

bool Fits64(i128 a) { return a == static_cast<std::int64_t>(a); }

// Amounts are small: two factors within 64 bits cannot overflow 128, and their product is
// a single multiplication; only larger ones take the checked path.
bool MulOk(i128 a, i128 b, i128& out) {
  if (Fits64(a) && Fits64(b)) {
    out = a * b;
    return true;
  }
  return !__builtin_mul_overflow(a, b, &out) && out != kMin;
}

// u / 10^k for u >= 0, in 64 bits when u fits (a division of 128 bits is a library call).
i128 DivPow10(i128 u, int k) {
  if (u <= static_cast<i128>(UINT64_MAX) && k <= 19) {
    static constexpr std::uint64_t kP64[] = {1ull,
                                             10ull,
                                             100ull,
                                             1000ull,
                                             10000ull,
                                             100000ull,
                                             1000000ull,
                                             10000000ull,
                                             100000000ull,
                                             1000000000ull,
                                             10000000000ull,
                                             100000000000ull,
                                             1000000000000ull,
                                             10000000000000ull,
                                             100000000000000ull,
                                             1000000000000000ull,
                                             10000000000000000ull,
                                             100000000000000000ull,
                                             1000000000000000000ull,
                                             10000000000000000000ull};
    return static_cast<i128>(static_cast<std::uint64_t>(u) / kP64[k]);
  }
  return u / kPow10[k];
}
bool AddOk(i128 a, i128 b, i128& out) { return !__builtin_add_overflow(a, b, &out) && out != kMin; }

// u × 10^k, checked.
bool Shift(i128 u, int k, i128& out) {
  if (k < 0) return false;
  if (u == 0) {
    out = 0;
    return true;
  }
  if (k > kMaxPower) return false;
  return MulOk(u, kPow10[k], out);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Accumulates decimal digits into a whole number of units, counting the decimals; digits
// past kMaxScale decimals must be zeros (they carry nothing).
class DigitReader {
  static constexpr i128 kSmall = static_cast<i128>(1) << 100;

 public:
  bool Add(char c, bool decimal) {
    ++digits_;
    if (decimal) {
      if (scale_ == Decimal::kMaxScale) return c == '0';
      ++scale_;
    }
    if (units_ < kSmall) {
      units_ = units_ * 10 + (c - '0');
      return true;
    }
    return MulOk(units_, 10, units_) && AddOk(units_, c - '0', units_);
  }
  int Digits() const { return digits_; }
  Decimal Result(bool negative) const { return Decimal::FromUnits(negative ? -units_ : units_, scale_); }

 private:
  i128 units_ = 0;
  int scale_ = 0;
  int digits_ = 0;
};

// [sign] digits [separator digits], at least one digit, separator one of `separators`.
Decimal ParsePlain(std::string_view t, std::string_view separators) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  DigitReader r;
  bool decimal = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (IsDigit(c)) {
      if (!r.Add(c, decimal)) return Decimal::Invalid();
    } else if (!decimal && separators.find(c) != std::string_view::npos) {
      decimal = true;
    } else {
      return Decimal::Invalid();
    }
  }
  if (r.Digits() == 0) return Decimal::Invalid();
  return r.Result(negative);
}

// The digits of u (non-negative) into the end of buf; returns their start.
char* WriteDigits(i128 u, char* end) {
  char* p = end;
  unsigned __int128 m = static_cast<unsigned __int128>(u);
  while (m > UINT64_MAX) {
    *--p = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  }
  std::uint64_t small = static_cast<std::uint64_t>(m);
  do {
    *--p = static_cast<char>('0' + small % 10);
    small /= 10;
  } while (small);
  return p;
}

// Writes u (non-negative) with `scale` decimals, padded with zeros to `decimals`, into out
// (at least kFormatMax characters); returns the length.
std::size_t Digits(i128 u, int scale, int decimals, char separator, bool grouping, bool negative, char* out) {
  char digits[48];
  char* end = digits + sizeof digits;
  const char* first = WriteDigits(u, end);
  const std::size_t count = static_cast<std::size_t>(end - first);
  const std::size_t fraction = static_cast<std::size_t>(scale);
  // Whole digits (at least one "0") and the fraction's digits (leading zeros included).
  const std::size_t whole = count > fraction ? count - fraction : 0;
  char* o = out;
  if (negative) *o++ = '-';
  const char mark = separator == ',' ? '.' : ',';
  if (whole == 0) *o++ = '0';
  for (std::size_t k = 0; k < whole; ++k) {
    if (grouping && k > 0 && (whole - k) % 3 == 0) *o++ = mark;
    *o++ = first[k];
  }
  if (decimals > 0) {
    *o++ = separator;
    for (std::size_t k = count; k < fraction; ++k) *o++ = '0';
    for (std::size_t k = whole; k < count; ++k) *o++ = first[k];
    for (int k = scale; k < decimals; ++k) *o++ = '0';
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace

Decimal Decimal::FromUnits(__int128 units, int scale) {
  if (scale < 0 || units == kMin) return Invalid();
  while (scale > kMaxScale && units % 10 == 0) {
    units /= 10;
    --scale;
  }
  if (scale > kMaxScale) return Invalid();
  return Decimal(units, scale, true);
}

Decimal Decimal::Invalid() { return Decimal(0, 0, false); }

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (!a.valid_ || !b.valid_) return Decimal::Invalid();
  i128 sum;
  // Sums mostly add amounts of one scale (cents to cents).
  if (a.scale_ == b.scale_) return AddOk(a.units_, b.units_, sum) ? Decimal(sum, a.scale_, true) : Decimal::Invalid();
  const int s = std::max(a.scale_, b.scale_);
  i128 ua, ub;
  if (!Shift(a.units_, s - a.scale_, ua) || !Shift(b.units_, s - b.scale_, ub) || !AddOk(ua, ub, sum))
    return Decimal::Invalid();
  return Decimal(sum, s, true);
}

Decimal Decimal::operator-() const {
  if (!valid_) return Invalid();
  return Decimal(-units_, scale_, true);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  if (!a.valid_ || !b.valid_) return Decimal::Invalid();
  i128 ua = a.units_, ub = b.units_;
  int sa = a.scale_, sb = b.scale_;
  i128 product;
  while (!MulOk(ua, ub, product)) {
    // Trailing zeros carry nothing; drop them before giving up.
    if (sa > 0 && ua % 10 == 0) {
      ua /= 10;
      --sa;
    } else if (sb > 0 && ub % 10 == 0) {
      ub /= 10;
      --sb;
    } else {
      return Decimal::Invalid();
    }
  }
  return Decimal::FromUnits(product, sa + sb);
}

Decimal Decimal::PercentOf(const Decimal& x) const {
  const Decimal p = *this * x;
  if (!p.valid_) return p;
  return FromUnits(p.units_, p.scale_ + 2);
}

Decimal Decimal::DividedBy(const Decimal& divisor, int n) const {
  if (!valid_ || !divisor.valid_ || divisor.units_ == 0 || n < 0 || n > kMaxScale) return Invalid();
  // floor(|a/b| × 10^(n+9)) + 500000001, cut at 10^9: the rule on the exact quotient (the
  // fraction the integer division drops cannot carry past a multiple of 10^9).
  const bool negative = (units_ < 0) != (divisor.units_ < 0);
  const i128 ua = units_ < 0 ? -units_ : units_;
  const i128 ub = divisor.units_ < 0 ? -divisor.units_ : divisor.units_;
  // |a/b| × 10^(n+9) = ua × 10^(sb + n + 9 - sa) / ub.
  int shift = divisor.scale_ + n + kExcessDecimals - scale_;
  i128 numerator = ua, denominator = ub;
  if (shift >= 0) {
    if (!Shift(ua, shift, numerator)) return Invalid();
  } else {
    if (!Shift(ub, -shift, denominator)) return Invalid();
  }
  i128 q = numerator / denominator, r;
  if (!AddOk(q, kHalfAndExcess, r)) return Invalid();
  r = DivPow10(r, kExcessDecimals);
  return Decimal(negative ? -r : r, n, true);
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (!a.valid_ || !b.valid_) return std::partial_ordering::unordered;
  // Whole parts first (trunc is monotone), then the fractions at one scale; neither step
  // can overflow.
  const i128 wa = a.units_ / kPow10[a.scale_], wb = b.units_ / kPow10[b.scale_];
  if (wa != wb) return wa < wb ? std::partial_ordering::less : std::partial_ordering::greater;
  const int s = std::max(a.scale_, b.scale_);
  const i128 fa = (a.units_ % kPow10[a.scale_]) * kPow10[s - a.scale_];
  const i128 fb = (b.units_ % kPow10[b.scale_]) * kPow10[s - b.scale_];
  if (fa == fb) return std::partial_ordering::equivalent;
  return fa < fb ? std::partial_ordering::less : std::partial_ordering::greater;
}

Decimal Decimal::RoundTo(int n) const {
  if (!valid_ || n < 0 || n > kMaxScale) return Invalid();
  if (scale_ <= n) {
    i128 u;
    if (!Shift(units_, n - scale_, u)) return Invalid();
    return Decimal(u, n, true);
  }
  const int k = scale_ - n;
  const i128 magnitude = units_ < 0 ? -units_ : units_;
  i128 v;
  if (k >= kExcessDecimals) {
    if (!AddOk(magnitude, kHalfAndExcess * kPow10[k - kExcessDecimals], v)) return Invalid();
  } else {
    if (!Shift(magnitude, kExcessDecimals - k, v) || !AddOk(v, kHalfAndExcess, v)) return Invalid();
  }
  const i128 r = DivPow10(v, k >= kExcessDecimals ? k : kExcessDecimals);
  return Decimal(units_ < 0 ? -r : r, n, true);
}

std::size_t Decimal::FormatTo(char* out, int decimals, char separator, bool grouping) const {
  if (!valid_ || decimals < 0 || decimals > kMaxScale) return 0;
  const Decimal r = scale_ > decimals ? RoundTo(decimals) : *this;
  if (!r.valid_) return 0;
  const i128 magnitude = r.units_ < 0 ? -r.units_ : r.units_;
  return Digits(magnitude, r.scale_, decimals, separator, grouping, r.units_ < 0, out);
}

std::string Decimal::Format(int decimals, char separator, bool grouping) const {
  char buf[kFormatMax];
  return std::string(buf, FormatTo(buf, decimals, separator, grouping));
}

std::string Decimal::Text(char separator) const { return Format(scale_, separator); }

bool Decimal::FitsField(int digits, int decimals) const {
  if (!valid_ || decimals < 0 || decimals > kMaxScale) return false;
  const Decimal r = scale_ > decimals ? RoundTo(decimals) : *this;
  if (!r.valid_) return false;
  const i128 magnitude = r.units_ < 0 ? -r.units_ : r.units_;
  // Written with `decimals` decimals it has at least one whole digit, the separator, the
  // decimals and a sign when it is below 0: the whole digits left fit when the units stay
  // below 10^(whole + decimals).
  const int whole = digits - (decimals > 0 ? decimals + 1 : 0) - (r.units_ < 0 ? 1 : 0);
  if (whole < 1) return false;
  // r carries at most `decimals` decimals; written with all of them its units grow by the
  // zeros added, so it fits when its own units stay below 10^(whole + its decimals).
  const int power = whole + r.scale_;
  return power > kMaxPower || magnitude < kPow10[power];
}

Decimal Decimal::ParseStored(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return Decimal();
  return ParsePlain(text, ",.");
}

Decimal Decimal::ParseXml(std::string_view text) { return ParsePlain(TrimWhitespace(text), "."); }

Decimal Decimal::ParseImplied(std::string_view column, int implied) {
  column = TrimBlanks(column);
  if (column.empty()) return Decimal();
  const Decimal whole = ParsePlain(column, "");
  if (!whole.valid_) return whole;
  return FromUnits(whole.units_, implied);
}

namespace {

constexpr const char* kNoNumber = "Die Eingabe ergibt keine g\xFCltige Zahl.";

// "1.234.567" as thousands groups: a first group of one to three digits that does not start
// with 0, then groups of exactly three.
bool IsGrouped(std::string_view digits) {
  std::size_t i = 0, first = 0;
  while (i < digits.size() && IsDigit(digits[i])) ++i, ++first;
  if (first < 1 || first > 3 || digits[0] == '0' || i == digits.size()) return false;
  while (i < digits.size()) {
    if (digits[i] != '.') return false;
    ++i;
    std::size_t n = 0;
    while (i < digits.size() && IsDigit(digits[i])) ++i, ++n;
    if (n != 3) return false;
  }
  return true;
}

std::string WithoutDots(std::string_view t) {
  std::string out;
  for (char c : t)
    if (c != '.') out.push_back(c);
  return out;
}

}  // namespace

DecimalInput Decimal::ParseInput(std::string_view text) {
  DecimalInput in;
  const std::string_view t = TrimBlanks(text);
  if (t.empty()) {
    in.empty = true;
    return in;
  }
  std::string_view body = t;
  bool negative = false;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  const std::string sign = negative ? "-" : "";
  for (char c : body)
    if (!IsDigit(c) && c != '.' && c != ',') {
      in.error = kNoNumber;
      return in;
    }
  const std::size_t comma = body.find(',');
  const std::size_t dots = static_cast<std::size_t>(std::count(body.begin(), body.end(), '.'));
  Decimal value = Invalid();
  if (comma != std::string_view::npos) {
    // A comma is the decimal separator; dots before it can only mark thousands.
    const std::string_view whole = body.substr(0, comma);
    const std::string_view fraction = body.substr(comma + 1);
    const bool wholeOk = whole.find('.') == std::string_view::npos || IsGrouped(whole);
    if (wholeOk && fraction.find_first_of(",.") == std::string_view::npos)
      value = ParsePlain(sign + WithoutDots(whole) + "," + std::string(fraction), ",");
  } else if (dots == 0) {
    value = ParsePlain(sign + std::string(body), "");
  } else if (dots > 1) {
    if (IsGrouped(body)) value = ParsePlain(sign + WithoutDots(body), "");
  } else if (IsGrouped(body)) {
    // "1.234": thousands or a decimal point; the program cannot know which.
    const std::string thousands = sign + WithoutDots(body);
    std::string point = sign + std::string(body);
    point[point.find('.')] = ',';
    in.error = "Die Eingabe \"" + std::string(t) + "\" ist mehrdeutig: " + thousands +
               " (Punkt als Tausendertrennzeichen) oder " + point + " (Punkt als Dezimalzeichen). Bitte \"" +
               thousands + "\" oder \"" + point + "\" eingeben.";
    return in;
  } else {
    value = ParsePlain(sign + std::string(body), ".");
  }
  if (!value.IsValid()) {
    in.error = kNoNumber;
    return in;
  }
  in.value = value;
  return in;
}

bool Decimal::IsInputPrefix(std::string_view text) {
  const DecimalInput in = ParseInput(text);
  if (in.ok()) return true;
  const std::string_view t = TrimBlanks(text);
  // An ambiguous text turns into a number with one more digit ("1.234" → "1.2345").
  for (const char* more : {"0", "000", "0,0"})
    if (ParseInput(std::string(t) + more).ok()) return true;
  return false;
}

}  // namespace kalvora
