// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts, quantities and percentages live in the tree as decimal text with a decimal
// comma and are computed as exact decimals (toolbox/Decimal.h). These helpers are the
// number entry of the forms and the table: what a typed text means, how it is stored and
// how a stored value is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolbox/Decimal.h"
#include "toolbox/Text.h"

namespace kalvora::document {

using kalvora::Decimal;
using kalvora::Round2;
using kalvora::RoundTo;

// Every "." becomes ",".
std::string ToDisplayComma(std::string_view text);

// The entry check of every number field: an empty text (blanks only) is valid, otherwise
// what Decimal::ParseInput reads ("1.234,56", "12,5", "0.335"); an ambiguous "1.234",
// exponents and anything else are not. No value counts as empty.
bool IsValidNumberText(std::optional<std::string_view> text);
// True for a text on its way to a number as it is typed: a number, or the start of one that
// more digits complete ("-", ",", "1.", "1.234").
bool IsNumberBeingTyped(std::string_view text);
// The message that refuses a typed text (Windows-1252): both readings of an ambiguous text,
// else "Die Eingabe ergibt keine gültige Zahl."; "" for a valid text.
std::string NumberEntryError(std::string_view text);
// The value of a typed text: 0 for an empty one, invalid for one that is refused.
Decimal TypedNumber(std::string_view text);
// The text without the blanks before and after it (the toolbox's, named here for the views).
using kalvora::TrimBlanks;
// A typed text as a number field stores it: its value with two decimals and a comma; an
// empty text (or only blanks) stays empty, a refused one gives "".
std::string NormalizeAmountText(std::string_view text);
// The same with another number of decimals (quantities have three).
std::string NormalizeDecimalText(std::string_view text, int decimals);
// A stored value as a field shows it, with that many decimals; empty stays empty, and a
// text that is no number is shown as it stands, so that the bidder sees what is wrong.
std::string DisplayNumberText(std::string_view stored, int decimals);

}  // namespace kalvora::document
