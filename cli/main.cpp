// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-cli: the Kalvora core from the shell.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/DocumentCommands.h"
#include "cli/FileCommands.h"
#include "cli/Gaeb90Commands.h"
#include "cli/PrintCommand.h"
#include "cli/TransferCommands.h"

namespace {

const char* const kGaeb90Usage =
    "  import90 FILE  print the tree and messages a GAEB 90 import of FILE gives\n"
    "  export90 IN OUT\n"
    "                read IN as dump does and write OUT as GAEB 90 records\n";

void PrintUsage(std::FILE* to) {
  std::fputs("usage: kalvora-cli COMMAND ARGS\n", to);
  std::fputs(kalvora::cli::kFileUsage, to);
  std::fputs(kGaeb90Usage, to);
  std::fputs(kalvora::cli::kDocumentUsage, to);
  std::fputs(kalvora::cli::kPrintUsage, to);
  std::fputs(kalvora::cli::kTransferUsage, to);
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "kalvora-cli: %s\n", problem.c_str());
  PrintUsage(stderr);
  return 2;
}

// Prints what a command gave and returns its exit code.
int Finish(int code, const std::string& out, const std::string& err) {
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  std::string out, err;
  if (command == "dump" || command == "check") {
    if (args.size() != 1) return Usage("'" + command + "' takes exactly one FILE");
    return Finish(command == "dump" ? kalvora::cli::DumpFile(args[0], out, err) : kalvora::cli::CheckFile(args[0], out, err),
                  out, err);
  }
  if (command == "write") return Finish(kalvora::cli::WriteFile(args, out, err), out, err);
  if (command == "print") return Finish(kalvora::cli::DocumentPrint(args, out, err), out, err);
  if (int code = 0; kalvora::cli::RunDocumentCommand(command, args, code)) return code;
  if (int code = 0; kalvora::cli::RunTransferCommand(command, args, code)) return code;
  if (command == "import90") return argc == 3 ? kalvora::cli::RunImport90(argv[2]) : Usage("'import90' takes exactly one FILE");
  if (command == "export90") return argc == 4 ? kalvora::cli::RunExport90(argv[2], argv[3]) : Usage("'export90' takes IN and OUT");
  return Usage("unknown command '" + command + "'");
}
