// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Gaeb90Commands.h"

#include <cstdio>

#include "cli/Dump.h"
#include "gaeb90/Gaeb90.h"
#include "toolbox/Charset.h"

namespace kalvora::cli {

int Import90(const char* path, std::string& out) {
  GaebTree tree;
  tree.Reset();
  int ok = ImportGaeb90(tree, path, nullptr);
  out = DumpTree(tree);
  return ok ? 0 : 1;
}

int Export90(const char* in, const char* out, std::string& err) {
  GaebTree tree;
  if (int code = ReadForWriting(tree, in, out, err)) return code;
  std::size_t before = tree.AllMessages().size();
  int ok = ExportGaeb90(tree, out, nullptr);
  for (std::size_t i = before; i < tree.AllMessages().size(); ++i)
    err += "kalvora-cli: " + std::string(out) + ": " + Printable(tree.AllMessages()[i].text, Escaping::kMessage) + "\n";
  if (!ok) {
    err += "kalvora-cli: " + std::string(out) + ": the file could not be written\n";
    err += WriteFailureReason(tree, out);
    return 1;
  }
  return 0;
}

int RunImport90(const char* path) {
  std::string out;
  int rc = Import90(path, out);
  std::fputs(out.c_str(), stdout);
  return rc;
}

int RunExport90(const char* in, const char* out) {
  std::string err;
  int rc = Export90(in, out, err);
  std::fputs(err.c_str(), stderr);
  return rc;
}

}  // namespace kalvora::cli
