// SPDX-License-Identifier: GPL-3.0-or-later
// The bid-document commands of kalvora-cli: import, recalc, check-d84, export and convert.
// They run the document exactly as the desktop program does, with a host that answers from the
// command line: messages go to standard error as "CAPTION: TEXT", logs and reports to
// standard output.
#pragma once

#include "cli/Command.h"

namespace kalvora::cli {

extern const Command kImportCommand;
extern const Command kRecalcCommand;
extern const Command kCheckD84Command;
extern const Command kExportCommand;
extern const Command kConvertCommand;

}  // namespace kalvora::cli
