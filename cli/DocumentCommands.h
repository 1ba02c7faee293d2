// SPDX-License-Identifier: GPL-3.0-or-later
// The bid-document commands of kalvora-cli: import, recalc, check-d84 and export. They run
// the document exactly as the desktop program does, with a host that answers from the
// command line: messages go to standard error as "CAPTION: TEXT", logs and reports to
// standard output.
#pragma once

#include <string>
#include <vector>

namespace kalvora::cli {

// Each takes the arguments after the command name and returns the exit code; out and err
// receive what the command prints (UTF-8).
int DocumentImport(const std::vector<std::string>& args, std::string& out, std::string& err);
int DocumentRecalc(const std::vector<std::string>& args, std::string& out, std::string& err);
int DocumentCheckD84(const std::vector<std::string>& args, std::string& out, std::string& err);
int DocumentExport(const std::vector<std::string>& args, std::string& out, std::string& err);

// Runs command when it is one of the four, printing to standard output and error; false
// when the command is not one of them.
bool RunDocumentCommand(const std::string& command, const std::vector<std::string>& args, int& exitCode);

extern const char* const kDocumentUsage;

}  // namespace kalvora::cli
