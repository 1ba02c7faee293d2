// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileCommands.h"

#include <fcntl.h>
#include <unistd.h>

#include "cli/CliHost.h"
#include "cli/Dump.h"
#include "cli/Findings.h"
#include "document/BidDocument.h"
#include "document/D84Export.h"
#include "document/WorkingFileLock.h"
#include "gaebxml/GaebXml.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"

namespace kalvora::cli {

namespace {

int Unreadable(const std::string& shown, std::string& err) {
  err += "kalvora-cli: " + shown + ": the file could not be read\n";
  return kExitFailed;
}

bool HasError(const GaebTree& tree) { return tree.AllMessages().Holds(kError); }

bool BeginsAsXml(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[256];
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  return n > 0 && LooksLikeXml(std::string_view(head, static_cast<std::size_t>(n)));
}

// A host that keeps what the import would show in a box: the reason it gave up.
class SilentHost : public document::DocumentHost {
 public:
  void ShowMessage(std::string_view text, std::string_view) override { shown = std::string(text); }
  int RunReport(const document::ReportRequest&) override { return document::kReportOk; }
  std::string shown;
};

// Checks a GAEB 90 or GAEB DA XML file the way an import reads it.
int CheckAsImport(const std::string& path, const std::string& shown, std::vector<Finding>& findings) {
  GaebTree& tree = LastingTree();
  SilentHost host;
  document::BidDocument doc(tree, host);
  const bool imported = doc.ImportFile(path, document::TenderFormat::kGaeb2000);
  AddFindings(tree, shown, findings);
  if (!imported) {
    // The import gave up and said why in a box; the tree was emptied. A file cut short was
    // checked, and that is what was found.
    findings.push_back({shown, 0, 0, kError, 0, std::string(), MessageToUtf8(host.shown)});
    return doc.LastReadCutShort() ? kExitFindings : kExitFailed;
  }
  return HasError(tree) ? kExitFindings : kExitClean;
}

int CheckOne(const std::string& path, const std::string& shown, std::vector<Finding>& findings, std::string& err) {
  if (BeginsAsXml(path)) return CheckAsImport(path, shown, findings);
  GaebTree& tree = LastingTree();
  const ReadResult read = ReadForInspection(tree, path.c_str());
  if (read.status == ReadResult::kGaeb90) return CheckAsImport(path, shown, findings);
  // A file without anything GAEB 2000 in it left an empty tree: checking it would only add
  // noise to the one message that matters.
  if (read.IsRead()) {
    // A bid is checked for what a bid carries, not for the tender's texts and labels.
    if (document::IsBid(tree)) document::RelaxCheckForBid(tree);
    tree.Check();
  }
  AddFindings(tree, shown, findings);
  if (read.status == ReadResult::kNoFile) return Unreadable(shown, err);
  return HasError(tree) ? kExitFindings : kExitClean;
}

int RunDump(Call& call) {
  GaebTree& tree = LastingTree();
  const ReadResult read = ReadForInspection(tree, call.operands[0].c_str());
  call.out += DumpTree(tree);
  if (read.status == ReadResult::kNoFile) return Unreadable(call.Shown(0), call.err);
  return HasError(tree) ? kExitFindings : kExitClean;
}

int RunCheck(Call& call) {
  std::vector<Finding> findings;
  int code = kExitClean;
  for (std::size_t i = 0; i < call.operands.size(); ++i)
    code = std::max(code, CheckOne(call.operands[i], call.Shown(i), findings, call.err));
  call.out += FormatFindings(findings, call.Has("json"));
  return code;
}

int RunWrite(Call& call) {
  const std::string& target = call.operands[1];
  GaebTree& tree = LastingTree();
  if (int code = ReadForWriting(tree, call.operands[0], call.Shown(0), call.Shown(1), call.err)) return code;
  for (const std::string& o : call.values["option"])
    if (!tree.Options().ApplyKeywords(o)) call.err += "kalvora-cli: unknown option '" + o + "' ignored\n";
  // A working file another program has open, or another writer is writing, is not written
  // over unless forced; while this writes, it holds the lock itself.
  document::WorkingFileLock lock;
  document::LockOwner holder;
  if (!call.Has("force") && lock.Acquire(target, &holder) == document::LockStatus::kHeld) {
    call.err += HeldText(call.Shown(1), holder);
    return kExitFailed;
  }
  std::size_t before = tree.AllMessages().size();
  int error = 0;
  if (!tree.WriteFile(target.c_str(), nullptr, &error)) {
    call.err += MessagesSince(tree, before, call.Shown(1));
    call.err += WriteFailureReason(error, call.Shown(1));
    return kExitFailed;
  }
  return kExitClean;
}

}  // namespace

const Command kDumpCommand{
    "dump",  "print the tree read from a GAEB DA 2000 file, then its messages", {{"FILE", FileRole::kInput}}, {}, "",
    RunDump,
};

const Command kCheckCommand{
    "check",
    "read and check files of every format the program reads and print what was found",
    {{"FILE", FileRole::kInput, "", true}},
    {{"json", 0, nullptr,
      "print the findings as a JSON array of objects with file, line, column,\n"
      "severity, code, oz and text"}},
    "GAEB DA 2000 files (tender, bid, working file) are read and checked as they stand, GAEB 90\n"
    "and GAEB DA XML files as an import reads them. Each finding is a line\n"
    "  FILE:LINE:COLUMN: SEVERITY CODE [OZ] TEXT\n"
    "without LINE:COLUMN where the finding has no place, without [OZ] where it concerns no item.\n",
    RunCheck,
};

const Command kWriteCommand{
    "write",
    "read IN as dump does, set the toolbox options, write OUT as GAEB DA 2000",
    {{"IN", FileRole::kInput}, {"OUT", FileRole::kOutput}},
    {{"option", 0, "KEYWORD", "set a toolbox option before writing (may be repeated)"},
     {"force", 0, nullptr, "write OUT even while the desktop program has it open"}},
    "OUT held by a running desktop program (or being written by another kalvora-cli) is not\n"
    "written without --force.\n",
    RunWrite,
    true,
};

}  // namespace kalvora::cli
