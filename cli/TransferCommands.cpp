// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TransferCommands.h"

#include <cstdio>

#include "cli/CliHost.h"
#include "document/Document.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "toolbox/Text.h"
#include "transfer/PriceImport.h"
#include "transfer/SheetWriter.h"

namespace kalvora::cli {

const char* const kTransferUsage =
    "  sheet IN.kvr OUT.xlsx|OUT.csv [--long-text] [--gaps]\n"
    "                write the LV as a spreadsheet to calculate the unit prices in: header\n"
    "                row OZ, Kurztext, Menge, ME, EP, GB, formulas for GB and the sums, only\n"
    "                the EP cells open for input; --long-text adds the long texts, --gaps a\n"
    "                row for every bidder text gap\n";

namespace {

int Usage(std::string& err, const std::string& problem) { return UsageError(err, problem, kTransferUsage); }

}  // namespace

int TransferSheet(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::vector<std::string> positional;
  transfer::SheetOptions options;
  for (const std::string& a : args) {
    if (a == "--long-text")
      options.longText = true;
    else if (a == "--gaps")
      options.gaps = true;
    else if (!a.empty() && a[0] == '-')
      return Usage(err, "unknown option '" + a + "'");
    else
      positional.push_back(a);
  }
  if (positional.size() != 2) return Usage(err, "'sheet' takes IN.kvr and OUT.xlsx or OUT.csv");
  const std::string extension = document::Split(positional[1]).extension;
  const bool csv = EqualsNoCase(extension, ".csv");
  if (!csv && !EqualsNoCase(extension, ".xlsx")) return Usage(err, "'sheet' writes .xlsx or .csv");
  GaebTree tree;
  CliHost host(out, err);
  document::CAngebotsAbgabeDoc doc(tree, host);
  if (!OpenWorkingFile(doc, positional[0], err)) return 1;
  document::RecalcAllAndTotals(tree);
  std::string error;
  const bool written = csv ? transfer::WriteSheetCsv(tree, positional[1], options, error)
                           : transfer::WriteSheetXlsx(tree, positional[1], options, error);
  if (!written) {
    err += "kalvora-cli: " + error + "\n";
    return 1;
  }
  return 0;
}

int TransferPrices(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::vector<std::string> positional;
  std::string output, reportPath;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" && i + 1 < args.size())
      output = args[++i];
    else if (a == "--report" && i + 1 < args.size())
      reportPath = args[++i];
    else if (a == "--json")
      json = true;
    else if (!a.empty() && a[0] == '-')
      return Usage(err, "unknown option '" + a + "'");
    else
      positional.push_back(a);
  }
  if (positional.size() != 2 || output.empty()) return Usage(err, "'prices' takes IN.kvr, SOURCE and -o OUT.kvr");
  GaebTree tree;
  CliHost host(out, err);
  document::CAngebotsAbgabeDoc doc(tree, host);
  if (!OpenWorkingFile(doc, positional[0], err)) return 1;
  const transfer::PriceSource source = transfer::ReadPriceSource(positional[1], tree);
  if (!source.ok) {
    err += "kalvora-cli: " + source.error + "\n";
    return 1;
  }
  const transfer::PriceReport report = transfer::ApplyPrices(doc, source);
  const std::string text = json ? report.Json() : report.Text();
  if (reportPath.empty()) {
    out += text;
  } else if (std::string error; !transfer::WriteTextFile(reportPath, text, error)) {
    err += "kalvora-cli: " + error + "\n";
    return 1;
  }
  return doc.SaveDocument(output) ? 0 : 1;
}

bool RunTransferCommand(const std::string& command, const std::vector<std::string>& args, int& exitCode) {
  int (*run)(const std::vector<std::string>&, std::string&, std::string&) = nullptr;
  if (command == "sheet") run = TransferSheet;
  if (command == "prices") run = TransferPrices;
  if (!run) return false;
  std::string out, err;
  exitCode = run(args, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return true;
}

}  // namespace kalvora::cli
