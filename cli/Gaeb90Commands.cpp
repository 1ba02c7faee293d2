// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Gaeb90Commands.h"

#include "cli/CliHost.h"
#include "cli/Dump.h"
#include "gaeb90/Gaeb90.h"
#include "toolbox/Charset.h"

namespace kalvora::cli {

// Runs the GAEB 90 reader and writer for the shell and turns their results into exit codes. Both
// directions work on the tree LastingTree() gives: the import resets it, fills it and dumps it
// even after a failure, so the messages show why; the export leaves the preparation to
// ReadForWriting and writes only when that returns 0. The Run functions at the end just hand over
// the operands and the names to show.
int Import90(const char* path, std::string& out) {
  GaebTree& tree = LastingTree();
  tree.Reset();
  int ok = ImportGaeb90(tree, path, nullptr);
  out = DumpTree(tree);
  return ok ? kExitClean : kExitFailed;
}

int Export90(const std::string& in, const std::string& out, std::string& err, std::string shownIn,
             std::string shownOut) {
  if (shownIn.empty()) shownIn = in;
  if (shownOut.empty()) shownOut = out;
  GaebTree& tree = LastingTree();
  if (int code = ReadForWriting(tree, in, shownIn, shownOut, err)) return code;
  // The count taken here keeps messages from reading IN out of what MessagesSince reports for OUT.
  std::size_t before = tree.AllMessages().size();
  int error = 0;
  int ok = ExportGaeb90(tree, out.c_str(), nullptr, false, &tree.AllMessagesMutable(), &error);
  err += MessagesSince(tree, before, shownOut);
  if (!ok) {
    err += "kalvora-cli: " + shownOut + ": the file could not be written\n";
    err += WriteFailureReason(error, shownOut);
    return kExitFailed;
  }
  return kExitClean;
}

namespace {

int RunImport90(Call& call) { return Import90(call.operands[0].c_str(), call.out); }

int RunExport90(Call& call) {
  return Export90(call.operands[0], call.operands[1], call.err, call.Shown(0), call.Shown(1));
}

}  // namespace

const Command kImport90Command{
    "import90",  "print the tree and messages a GAEB 90 import of FILE gives", {{"FILE", FileRole::kInput}}, {}, "",
    RunImport90,
};

const Command kExport90Command{
    "export90",
    "read IN as dump does and write OUT as GAEB 90 records",
    {{"IN", FileRole::kInput}, {"OUT", FileRole::kOutput}},
    {},
    "",
    RunExport90,
    true,
};

}  // namespace kalvora::cli
