// kalvora-cli: the Kalvora core from the shell.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/DocumentCommands.h"
#include "cli/Dump.h"
#include "cli/Gaeb90Commands.h"
#include "cli/PrintCommand.h"

namespace {

const char* const kUsage =
    "usage: kalvora-cli COMMAND ARGS\n"
    "  dump FILE     print the tree read from a GAEB DA 2000 file, then its messages\n"
    "  check FILE    read and check a GAEB DA 2000 file and print its messages\n"
    "  write IN OUT [--option KEYWORD]...\n"
    "                read IN as dump does, set the options, write OUT as GAEB DA 2000\n"
    "  import90 FILE  print the tree and messages a GAEB 90 import of FILE gives\n"
    "  export90 IN OUT\n"
    "                read IN as dump does and write OUT as GAEB 90 records\n";

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "kalvora-cli: %s\n", problem);
  std::fputs(kUsage, stderr);
  std::fputs(kalvora::cli::kDocumentUsage, stderr);
  std::fputs(kalvora::cli::kPrintUsage, stderr);
  return 2;
}

int Unreadable(const char* path) {
  std::fprintf(stderr, "kalvora-cli: %s: the file could not be read\n", path);
  return 2;
}

bool HasError(const kalvora::GaebTree& tree) {
  for (const auto& m : tree.AllMessages())
    if (m.severity == kalvora::kError) return true;
  return false;
}

int Dump(const char* path) {
  kalvora::GaebTree tree;
  int read = kalvora::cli::ReadForInspection(tree, path);
  std::fputs(kalvora::cli::DumpTree(tree).c_str(), stdout);
  if (!read) return Unreadable(path);
  return HasError(tree) ? 1 : 0;
}

int Check(const char* path) {
  kalvora::GaebTree tree;
  int read = kalvora::cli::ReadForInspection(tree, path);
  // A file recognised as GAEB 90, or one without anything GAEB 2000 in it, left an empty
  // tree: checking it would only add noise to the one message that matters.
  bool nothingRead = false;
  for (const auto& m : tree.AllMessages())
    if (m.code == 17 || m.code == 10) nothingRead = true;
  if (read && !nothingRead) tree.Check(1);
  std::fputs(kalvora::cli::FormatMessages(tree).c_str(), stdout);
  if (!read) return Unreadable(path);
  return HasError(tree) ? 1 : 0;
}

int Write(int argc, char** argv) {
  if (argc < 4) return Usage("'write' takes IN and OUT");
  const char* in = argv[2];
  const char* out = argv[3];
  kalvora::GaebTree tree;
  std::vector<std::string> options;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--option") != 0 || i + 1 >= argc) return Usage("'write' takes only --option KEYWORD");
    options.push_back(argv[++i]);
  }
  if (!kalvora::cli::ReadForInspection(tree, in)) {
    std::fputs(kalvora::cli::FormatMessages(tree).c_str(), stderr);
    return Unreadable(in);
  }
  for (const std::string& o : options)
    if (!tree.SetOptions(o)) std::fprintf(stderr, "kalvora-cli: unknown option '%s' ignored\n", o.c_str());
  std::size_t before = tree.AllMessages().size();
  if (!tree.WriteFile(out)) {
    for (std::size_t i = before; i < tree.AllMessages().size(); ++i)
      std::fprintf(stderr, "kalvora-cli: %s: %s\n", out, kalvora::Cp1252ToUtf8(tree.AllMessages()[i].text).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(nullptr);
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    std::fputs(kalvora::cli::kDocumentUsage, stdout);
    std::fputs(kalvora::cli::kPrintUsage, stdout);
    return 0;
  }
  if (command == "dump" || command == "check") {
    if (argc != 3) return Usage(("'" + command + "' takes exactly one FILE").c_str());
    return command == "dump" ? Dump(argv[2]) : Check(argv[2]);
  }
  if (command == "write") return Write(argc, argv);
  if (command == "print") {
    std::string out, err;
    const int code = kalvora::cli::DocumentPrint(std::vector<std::string>(argv + 2, argv + argc), out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return code;
  }
  if (int code = 0; kalvora::cli::RunDocumentCommand(command, std::vector<std::string>(argv + 2, argv + argc), code))
    return code;
  if (command == "import90") return argc == 3 ? kalvora::cli::RunImport90(argv[2]) : Usage("'import90' takes exactly one FILE");
  if (command == "export90") return argc == 4 ? kalvora::cli::RunExport90(argv[2], argv[3]) : Usage("'export90' takes IN and OUT");
  return Usage(("unknown command '" + command + "'").c_str());
}
