// SPDX-License-Identifier: GPL-3.0-or-later
// The price-transfer commands of kalvora-cli: sheet (the LV as a spreadsheet to calculate
// in), prices (unit prices taken from a spreadsheet or an earlier bid) and compare (a tender
// against its revision).
#pragma once

#include <string>
#include <vector>

namespace kalvora::cli {

// Each takes the arguments after the command name and returns the exit code; out and err
// receive what the command prints (UTF-8).
int TransferSheet(const std::vector<std::string>& args, std::string& out, std::string& err);
int TransferPrices(const std::vector<std::string>& args, std::string& out, std::string& err);

// Runs command when it is one of them, printing to standard output and error; false when
// it is none of them.
bool RunTransferCommand(const std::string& command, const std::vector<std::string>& args, int& exitCode);

extern const char* const kTransferUsage;

}  // namespace kalvora::cli
