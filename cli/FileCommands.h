// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB DA 2000 file commands of kalvora-cli: dump, check and write. They read the file as
// it stands, without the document around it.
#pragma once

#include <string>
#include <vector>

namespace kalvora::cli {

// Each returns the exit code: 0 clean, 1 errors (in the file or in writing), 2 when the file
// could not be read at all; out and err receive what the command prints (UTF-8).
int DumpFile(const std::string& path, std::string& out, std::string& err);
int CheckFile(const std::string& path, std::string& out, std::string& err);
// write IN OUT [--option KEYWORD]...: writes nothing when IN held nothing of GAEB DA 2000 or
// was not read to its end, so a good OUT is never replaced by less.
int WriteFile(const std::vector<std::string>& args, std::string& out, std::string& err);

extern const char* const kFileUsage;

}  // namespace kalvora::cli
