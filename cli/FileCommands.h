// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands of kalvora-cli: dump and write read a GAEB DA 2000 file as it stands,
// without the document around it; check reads a file of any format the program reads.
#pragma once

#include "cli/Command.h"

namespace kalvora::cli {

extern const Command kDumpCommand;
extern const Command kCheckCommand;
// write IN OUT: writes nothing when IN held nothing of GAEB DA 2000 or was not read to its
// end, so a good OUT is never replaced by less.
extern const Command kWriteCommand;

}  // namespace kalvora::cli
