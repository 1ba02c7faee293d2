// SPDX-License-Identifier: GPL-3.0-or-later
// The price-transfer commands of kalvora-cli: sheet (the LV as a spreadsheet to calculate
// in), prices (unit prices taken from a spreadsheet or an earlier bid) and compare (a tender
// against its revision).
#pragma once

#include "cli/Command.h"

namespace kalvora::cli {

extern const Command kSheetCommand;
extern const Command kPricesCommand;
extern const Command kCompareCommand;

}  // namespace kalvora::cli
