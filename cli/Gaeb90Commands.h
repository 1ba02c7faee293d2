// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB 90 commands of kalvora-cli.
#pragma once

#include <string>

#include "cli/Command.h"

namespace kalvora::cli {

// import90 IN.d83: the tree a GAEB 90 import of IN gives, then its messages, in the dump
// form. 0 when the import succeeded, 2 when it failed.
int Import90(const char* path, std::string& out);
// export90 IN OUT.d84: reads IN as dump does and writes it as GAEB 90 records. 0 on
// success, 2 when IN could not be read or OUT not written; problems go to err, naming the
// files as shownIn and shownOut (by default their paths).
int Export90(const std::string& in, const std::string& out, std::string& err, std::string shownIn = {},
             std::string shownOut = {});

extern const Command kImport90Command;
extern const Command kExport90Command;

}  // namespace kalvora::cli
