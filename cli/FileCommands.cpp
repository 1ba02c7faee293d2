// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileCommands.h"

#include "cli/CliHost.h"
#include "cli/Dump.h"
#include "document/D84Export.h"
#include "toolbox/GaebTree.h"

namespace kalvora::cli {

const char* const kFileUsage =
    "  dump FILE     print the tree read from a GAEB DA 2000 file, then its messages\n"
    "  check FILE    read and check a GAEB DA 2000 file and print its messages\n"
    "  write IN OUT [--option KEYWORD]...\n"
    "                read IN as dump does, set the options, write OUT as GAEB DA 2000\n";

namespace {

int Usage(std::string& err, const std::string& problem) { return UsageError(err, problem, kFileUsage); }

int Unreadable(const std::string& path, std::string& err) {
  err += "kalvora-cli: " + path + ": the file could not be read\n";
  return 2;
}

bool HasError(const GaebTree& tree) {
  for (const auto& m : tree.AllMessages())
    if (m.severity == kError) return true;
  return false;
}

}  // namespace

int DumpFile(const std::string& path, std::string& out, std::string& err) {
  GaebTree tree;
  const ReadResult read = ReadForInspection(tree, path.c_str());
  out += DumpTree(tree);
  if (read.status == ReadResult::kNoFile) return Unreadable(path, err);
  return HasError(tree) ? 1 : 0;
}

int CheckFile(const std::string& path, std::string& out, std::string& err) {
  GaebTree tree;
  const ReadResult read = ReadForInspection(tree, path.c_str());
  // A file recognised as GAEB 90, or one without anything GAEB 2000 in it, left an empty
  // tree: checking it would only add noise to the one message that matters.
  if (read.IsRead()) {
    // A bid is checked for what a bid carries, not for the tender's texts and labels.
    if (document::IsBid(tree)) document::RelaxCheckForBid(tree);
    tree.Check(1);
    std::erase_if(tree.AllMessagesMutable(), [](const MessageRecord& m) { return m.severity == kSuppressed; });
  }
  out += FormatMessages(tree);
  if (read.status == ReadResult::kNoFile) return Unreadable(path, err);
  return HasError(tree) ? 1 : 0;
}

int WriteFile(const std::vector<std::string>& args, std::string& out, std::string& err) {
  (void)out;
  if (args.size() < 2) return Usage(err, "'write' takes IN and OUT");
  const std::string& in = args[0];
  const std::string& target = args[1];
  std::vector<std::string> options;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] != "--option" || i + 1 >= args.size()) return Usage(err, "'write' takes only --option KEYWORD");
    options.push_back(args[++i]);
  }
  GaebTree tree;
  if (int code = ReadForWriting(tree, in, target, err)) return code;
  for (const std::string& o : options)
    if (!tree.SetOptions(o)) err += "kalvora-cli: unknown option '" + o + "' ignored\n";
  std::size_t before = tree.AllMessages().size();
  if (!tree.WriteFile(target.c_str())) {
    for (std::size_t i = before; i < tree.AllMessages().size(); ++i)
      err += "kalvora-cli: " + target + ": " + Printable(tree.AllMessages()[i].text, Escaping::kMessage) + "\n";
    err += WriteFailureReason(tree, target);
    return 1;
  }
  return 0;
}

}  // namespace kalvora::cli
