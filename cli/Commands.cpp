// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the core's commands: a new command is a Command in its own file and one line
// here.
#include "cli/Command.h"
#include "cli/DocumentCommands.h"
#include "cli/FileCommands.h"
#include "cli/Gaeb90Commands.h"
#include "cli/TransferCommands.h"

namespace kalvora::cli {

const std::vector<const Command*>& CoreCommands() {
  static const std::vector<const Command*> commands = {
      &kDumpCommand,   &kCheckCommand,  &kWriteCommand,    &kImport90Command, &kExport90Command,
      &kImportCommand, &kRecalcCommand, &kCheckD84Command, &kExportCommand,   &kConvertCommand,
      &kSheetCommand,  &kPricesCommand, &kCompareCommand,
  };
  return commands;
}

}  // namespace kalvora::cli
