// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts, quantities and percentages live in the tree as decimal text with a decimal
// comma. These helpers turn such text into numbers and back, and round the way every bid
// total of the program is rounded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolbox/Text.h"

namespace kalvora::document {

// The program's rounding rule (toolbox/Text.h), to cents for amounts.
using kalvora::RoundTo;
inline double Round2(double x) { return RoundTo(x, 2); }

// "," becomes "." and the longest valid decimal prefix is read, whatever the locale;
// an empty or unreadable text is 0.
double ToParsePoint(std::string_view text);
// Every "." becomes ",".
std::string ToDisplayComma(std::string_view text);

// x with exactly two decimals and a decimal comma ("1234,50"), independent of the locale;
// a value that rounds to zero is written "0,00", never "-0,00".
std::string FormatAmount(double x);
// The same into out, which must hold kAmountTextMax characters; returns the length.
inline constexpr std::size_t kAmountTextMax = 400;
std::size_t FormatAmountTo(double x, char* out, std::size_t size);

// The entry check of every number field: blanks around the text are ignored, an empty text
// is valid; otherwise only digits, one decimal separator ("," or "."), signs at the start
// or right after the exponent mark, and one exponent mark that is neither first nor right
// after a sign; digits before the exponent mark and, when there is one, after it. No value
// counts as empty.
bool IsValidNumberText(std::optional<std::string_view> text);
// True for a text on its way to a number as it is typed: a number, or the start of one that
// more digits complete ("-", ",", "1e", "1e-").
bool IsNumberBeingTyped(std::string_view text);
// The text without the blanks before and after it.
std::string_view TrimBlanks(std::string_view text);
// A non-empty text becomes its value with two decimals and a comma; empty stays empty.
// Blanks around the text are ignored, as the entry check ignores them: a field holding
// only blanks is empty, not 0.
std::string NormalizeAmountText(std::string_view text);
// The same with another number of decimals (quantities have three).
std::string NormalizeDecimalText(std::string_view text, int decimals);

}  // namespace kalvora::document
