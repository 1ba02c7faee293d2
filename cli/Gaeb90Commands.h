// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB 90 commands of kalvora-cli.
#pragma once

#include <string>

namespace kalvora::cli {

// import90 IN.d83: the tree a GAEB 90 import of IN gives, then its messages, in the dump
// form. 0 when the import succeeded, 1 when it failed.
int Import90(const char* path, std::string& out);
// export90 IN OUT.d84: reads IN as dump does and writes it as GAEB 90 records. 0 on
// success, 1 when OUT could not be written, 2 when IN could not be read; problems go to err.
int Export90(const char* in, const char* out, std::string& err);

// The same, printing to standard output and standard error; they return the exit code.
int RunImport90(const char* path);
int RunExport90(const char* in, const char* out);

}  // namespace kalvora::cli
