// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-cli print: the printed bid of a working file written as a PDF, on Qt's offscreen
// platform (no display needed).
#pragma once

#include <string>
#include <vector>

namespace kalvora::cli {

// Takes the arguments after "print" and returns the exit code: 0 when the PDF was written,
// 1 when it was not (an existing file is then left as it was), 2 for wrong arguments.
int DocumentPrint(const std::vector<std::string>& args, std::string& out, std::string& err);

extern const char* const kPrintUsage;

}  // namespace kalvora::cli
