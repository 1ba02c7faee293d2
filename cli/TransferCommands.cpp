// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TransferCommands.h"

#include "cli/CliHost.h"
#include "document/BidDocument.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "toolbox/Text.h"
#include "transfer/Common.h"
#include "transfer/Compare.h"
#include "transfer/PriceImport.h"
#include "transfer/SheetWriter.h"

namespace kalvora::cli {

namespace {

// Moves prices and quantities between working files and other formats: one command writes a sheet,
// one takes prices into a working file, one compares two tenders. Each works on trees of its own
// that end with the call. The first two open the working file through a BidDocument whose host
// passes messages to the call's output; the comparison reads both files straight into trees.
// Arguments are checked before a file is opened, and the exit code tells failure from findings.
int RunSheet(Call& call) {
  transfer::SheetOptions options;
  options.longText = call.Has("long-text");
  options.gaps = call.Has("gaps");
  // The name as the user wrote it chooses the format; standard output gets CSV.
  const std::string extension = document::Split(call.Shown(1)).extension;
  const bool csv = call.Shown(1) == "-" || EqualsNoCase(extension, ".csv");
  // The format is settled before IN is opened, so a wrong ending costs no reading and leaves OUT
  // untouched.
  if (!csv && !EqualsNoCase(extension, ".xlsx")) return call.Usage("OUT is an .xlsx or a .csv file");
  GaebTree tree;
  CliHost host(call.out, call.err);
  document::BidDocument doc(tree, host);
  if (!OpenWorkingFile(doc, call.operands[0], call.err)) return kExitFailed;
  // Brings the totals up to date in memory, since the sheet carries current values beside its
  // formulas. The document is not saved here, so IN stays as it is.
  document::RecalcAllAndTotals(tree);
  std::string error;
  const bool written = csv ? transfer::WriteSheetCsv(tree, call.operands[1], options, error)
                           : transfer::WriteSheetXlsx(tree, call.operands[1], options, error);
  if (!written) {
    call.err += "kalvora-cli: " + error + "\n";
    return kExitFailed;
  }
  return kExitClean;
}

int RunPrices(Call& call) {
  // The result goes only to the file named by --output, so without one there would be nowhere to
  // save the prices.
  if (call.Value("output").empty()) return call.Usage("'prices' saves to the working file --output names");
  GaebTree tree;
  CliHost host(call.out, call.err);
  document::BidDocument doc(tree, host);
  if (!OpenWorkingFile(doc, call.operands[0], call.err)) return kExitFailed;
  // Reading the source needs the tree of the opened working file, so the order of these two steps
  // matters.
  const transfer::PriceSource source = transfer::ReadPriceSource(call.operands[1], tree);
  if (!source.ok) {
    call.err += "kalvora-cli: " + call.Shown(1) + ": " + source.error + "\n";
    return kExitFailed;
  }
  // Changes the document in memory only; until SaveDocument below, no working file has been
  // written.
  const transfer::PriceReport report = transfer::ApplyPrices(doc, source);
  const std::string text = call.Has("json") ? report.Json() : report.Text();
  if (!call.Has("report")) {
    // Quiet holds back the report on standard output only; one asked for with --report is still
    // written.
    if (!call.quiet) call.out += text;
  } else if (std::string error; !transfer::WriteTextFile(call.Value("report"), text, error)) {
    call.err += "kalvora-cli: " + error + "\n";
    // The report is written before the document is saved: when it fails, the command ends and no
    // priced working file is left behind without its report.
    return kExitFailed;
  }
  if (!doc.SaveDocument(call.Value("output"))) return kExitFailed;
  // The file is saved by now. Refused values or rows without a position only change the exit code,
  // so a script can tell a partial transfer from a complete one.
  return report.refused.empty() && report.unmatched.empty() ? kExitClean : kExitFindings;
}

int RunCompare(Call& call) {
  // Two trees, since the comparison needs both tenders in memory at once.
  GaebTree older, newer;
  std::string error;
  // NEW is not read when OLD fails, so error holds the reason for the first file that failed.
  if (!transfer::ReadLv(call.operands[0], older, error) || !transfer::ReadLv(call.operands[1], newer, error)) {
    call.err += "kalvora-cli: " + error + "\n";
    return kExitFailed;
  }
  // The order of the arguments gives the direction: swapped, an added position would be listed as
  // removed.
  const std::vector<transfer::TenderChange> changes = transfer::CompareTenders(older, newer);
  if (!call.quiet) call.out += call.Has("json") ? transfer::ChangesJson(changes) : transfer::ChangesText(changes);
  // The exit code reports changes even under quiet, when nothing is printed.
  return changes.empty() ? kExitClean : kExitFindings;
}

}  // namespace

const Command kSheetCommand{
    "sheet",
    "write the LV of a working file as a spreadsheet to calculate the unit prices in",
    {{"IN.kvr", FileRole::kInput, ".kvr"}, {"OUT", FileRole::kOutput, ""}},
    {{"long-text", 0, nullptr, "add a column with the long texts"},
     {"gaps", 0, nullptr, "add a row for every bidder text gap, to be filled in the column Bieterangabe"}},
    "OUT ending in .xlsx gets a workbook: the sheet LV with the header row OZ, Kurztext, Menge,\n"
    "ME, EP, GB (and the EP components the LV asks for), GB and the section sums as formulas\n"
    "with their current values, only the price cells open for input, and a summary sheet of\n"
    "sections, net, VAT and gross. OUT ending in .csv (or \"-\") gets the same columns as CSV:\n"
    "UTF-8 with BOM, \";\" between cells, decimal comma.\n",
    RunSheet,
};

const Command kPricesCommand{
    "prices",
    "take the unit prices of a spreadsheet or an earlier bid into a working file",
    {{"IN.kvr", FileRole::kInput, ".kvr"}, {"SOURCE", FileRole::kInput, ""}},
    {{"output", 'o', "OUT.kvr", "save the priced working file as OUT.kvr (required)", FileRole::kOutput, ".kvr"},
     {"report", 0, "FILE", "write the report to FILE instead of standard output", FileRole::kOutput, ".txt"},
     {"json", 0, nullptr, "the report as JSON"}},
    "SOURCE is a sheet (XLSX, ODS, or CSV with the header titles 'sheet' writes, in any order)\n"
    "or a bid (D84, P84, X84, GAEB 90, a priced .kvr). Rows find their position by the column\n"
    "ID, else by the OZ in any of its displayed forms. Only EP, EP components and bidder text\n"
    "gaps are taken (from a GAEB 90 bid the EP and components of its price records);\n"
    "quantities, units and texts stay and differences are reported. Exit 1 when values were\n"
    "refused or rows found no position.\n",
    RunPrices,
    true,
};

}  // namespace kalvora::cli

namespace kalvora::cli {

const Command kCompareCommand{
    "compare",
    "list the positions a revised tender added, removed or changed",
    {{"OLD", FileRole::kInput, ""}, {"NEW", FileRole::kInput, ""}},
    {{"json", 0, nullptr, "print a JSON array of objects with \"oz\" (as stored) and \"change\""}},
    "OLD and NEW are working files (.kvr) or tenders in any format import reads. Positions are\n"
    "paired by OZ wherever they stand; a change is \"added\", \"removed\", \"quantity\", \"unit\"\n"
    "or \"text\" (short or long text; the bidder's answers in text gaps do not count). Exit 1\n"
    "when there are changes. To carry the prices over, run prices NEW.kvr OLD.kvr.\n",
    RunCompare,
};

}  // namespace kalvora::cli
