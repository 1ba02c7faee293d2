// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a tree: how a program's numbers are written into it, what writing it
// skips, and how it reads files of the 1999 edition. A program sets the fields; the command
// line names them by keyword.
#pragma once

#include <string_view>

namespace kalvora {

struct TreeOptions {
  // Numbers a program sets (GaebElement::SetDecimal) get a decimal comma, else a point.
  bool decimalComma = true;
  // Writing keeps what the write rules leave out, as comment lines ("## ").
  bool noWriteRules = false;
  // Writing skips its check; accepted for the keyword, the writer checks nothing before.
  bool noWriteCheck = false;
  // A read that is given no hook of its own takes files of the 1999 edition with the
  // 1999 hook (CreateVersion1999Hook).
  bool version1999 = false;

  // Applies every keyword found in text: "noWriteRules", "noWriteCheck", "useDecimalComma",
  // "useDecimalPoint" (wins over the comma), "enableVersion1999Compatibility"; spelled as
  // here, anywhere in the text. True when at least one was found.
  bool ApplyKeywords(std::string_view text);
};

}  // namespace kalvora
