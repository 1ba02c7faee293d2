// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-cli: the Kalvora core from the shell.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/PrintCommand.h"

int main(int argc, char** argv) {
  std::vector<const kalvora::cli::Command*> commands = kalvora::cli::CoreCommands();
  commands.push_back(&kalvora::cli::kPrintCommand);
  std::string out, err;
  const int code = kalvora::cli::Run(std::vector<std::string>(argv + 1, argv + argc), commands, out, err);
  // Standard output may carry a file (a PDF, a bid): written as bytes, not as a C string.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputs(err.c_str(), stderr);
  if (std::fflush(stdout) != 0) {
    std::perror("kalvora-cli: standard output");
    return kalvora::cli::kExitFailed;
  }
  return code;
}
