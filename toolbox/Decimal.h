// SPDX-License-Identifier: GPL-3.0-or-later
// The one number type of every amount, quantity and percentage of a bid: an exact decimal,
// a 128-bit whole number of units of 10^-scale, with checked arithmetic and an explicit
// invalid state, and the parsers and formatters of every form the program meets (GAEB 2000
// and XML values, GAEB 90 fixed columns, what a bidder types).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvora {

struct DecimalInput;

class Decimal {
 public:
  // The most decimals a value carries; products that would carry more lose only trailing
  // zeros, else they are invalid.
  static constexpr int kMaxScale = 30;

  // Zero.
  constexpr Decimal() = default;
  // A whole number.
  constexpr explicit Decimal(std::int64_t whole) : units_(whole) {}
  // units × 10^-scale; invalid when scale is outside 0 to kMaxScale.
  static Decimal FromUnits(__int128 units, int scale);
  // The value that is no number: what an unreadable text, an overflow or a division by
  // zero gives. Every operation with it gives it again.
  static Decimal Invalid();

  bool IsValid() const { return valid_; }
  bool IsZero() const { return valid_ && units_ == 0; }
  bool IsNegative() const { return valid_ && units_ < 0; }
  // Decimals carried (trailing zeros included, as read or computed).
  int Scale() const { return scale_; }
  __int128 Units() const { return units_; }

  // Exact arithmetic; invalid on overflow or when an operand is invalid.
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal operator-() const;
  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
  // x percent of this value (this × x × 0.01), exactly.
  Decimal PercentOf(const Decimal& x) const;
  // this ÷ divisor rounded to n decimals by the program's rule; invalid for a zero divisor.
  Decimal DividedBy(const Decimal& divisor, int n) const;

  // Value comparison across scales (1,5 == 1,50); an invalid value is unordered and equal
  // to nothing, like a NaN.
  friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

  // The program's rounding rule, evaluated exactly: add 0.500000001 at the n-th decimal
  // (n from 0 to 9) and cut the rest off, towards zero; negative values mirrored. The tiny
  // excess over one half is part of the rule: bids are computed with it. The result carries
  // exactly n decimals.
  Decimal RoundTo(int n) const;

  // The value with `decimals` decimals (rounded by RoundTo when it carries more, zeros
  // added when fewer), separator "," or ".", and, when grouping, thousands marked with the
  // other of the two. Never "-0,00". An invalid value gives "".
  std::string Format(int decimals, char separator = ',', bool grouping = false) const;
  // The same into out, which holds at least kFormatMax characters; returns the length (0
  // for an invalid value). For loops that store many amounts.
  static constexpr std::size_t kFormatMax = 96;
  std::size_t FormatTo(char* out, int decimals, char separator = ',', bool grouping = false) const;
  // With its own decimals ("1234,560"); the canonical text of tests and messages.
  std::string Text(char separator = ',') const;
  // True when the value written with `decimals` decimals and a separator has at most
  // `digits` characters, sign included: the limit of a GAEB number field N digits.decimals.
  bool FitsField(int digits, int decimals) const;

  // A value as the tree stores it (GAEB 2000 "1234,560"; older files and the program's own
  // earlier texts may carry "." instead): blanks around it, an optional sign, digits with
  // at most one separator "," or ".". The empty text is 0 (an empty element counts as 0
  // in every rule); anything else is invalid (exponents, grouping, letters, "NaN").
  static Decimal ParseStored(std::string_view text);
  // A GAEB DA XML value: an optional sign, digits with at most one "."; no blanks inside,
  // blanks around ignored. Empty or anything else is invalid.
  static Decimal ParseXml(std::string_view text);
  // A GAEB 90 fixed column: digits with `implied` decimals ("00001234560" with 3 is
  // 1234,560), blanks around ignored, an optional leading sign; an all-blank field is 0.
  static Decimal ParseImplied(std::string_view column, int implied);

  // What a bidder typed or pasted, read as a German bidder writes it: "1234,56",
  // "1.234,56", "1.234.567", "12,5", "-3,5"; a dot is the decimal point where nothing else
  // is possible ("12.5", "0.335", "1234.5"). A text with two readings ("1.234") is refused
  // with a message showing both; exponents, hex, "NaN", "inf", letters are refused.
  static DecimalInput ParseInput(std::string_view text);
  // True while the text can still become a number by typing more ("", "-", "1.", "1,2"):
  // the keystroke check of number fields. An ambiguous text counts as on its way.
  static bool IsInputPrefix(std::string_view text);

 private:
  constexpr Decimal(__int128 units, int scale, bool valid) : units_(units), scale_(scale), valid_(valid) {}

  __int128 units_ = 0;
  int scale_ = 0;
  bool valid_ = true;
};

// What ParseInput read.
struct DecimalInput {
  Decimal value;       // the number (0 for an empty text)
  bool empty = false;  // only blanks: the field is cleared
  std::string error;   // German message for the user (Windows-1252) when the text is no number
  bool ok() const { return error.empty(); }
};

// The program's rounding rule as a free function, RoundTo(x, n), and its use for cents.
inline Decimal RoundTo(const Decimal& x, int n) { return x.RoundTo(n); }
inline Decimal Round2(const Decimal& x) { return x.RoundTo(2); }

}  // namespace kalvora
