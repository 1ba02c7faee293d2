// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DocumentCommands.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "cli/CliHost.h"
#include "cli/Findings.h"
#include "document/BidDocument.h"
#include "document/D84Check.h"
#include "document/DocumentHost.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora::cli {

namespace {

using document::BidDocument;

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether operand i was standing for a stream (standard input, a pipe) and is read from a
// scratch copy: nothing may be saved beside that.
bool FromStream(const Call& call, std::size_t i) { return call.operands[i] != call.Shown(i); }

bool HasError(const GaebTree& tree) { return tree.AllMessages().Holds(kError); }

// How a tender is read, from the option named: gaeb2000 (the default), gaeb90 or xml. False
// (the usage error reported) for anything else.
bool TenderFormatOption(Call& call, const char* option, document::TenderFormat& choice) {
  const std::string name = call.Value(option);
  if (name == "gaeb90")
    choice = document::TenderFormat::kGaeb90;
  else if (name == "xml")
    choice = document::TenderFormat::kXml;
  else if (!name.empty() && name != "gaeb2000") {
    call.Usage(std::string("'--") + option + "' is gaeb2000, gaeb90 or xml");
    return false;
  }
  return true;
}

int ImportOne(Call& call, std::size_t i, document::TenderFormat choice, std::vector<Finding>& findings) {
  const bool json = call.Has("json");
  GaebTree& tree = LastingTree();
  std::string log;  // the import log goes to standard output unless JSON stands there
  CliHost host(json ? log : call.out, call.err);
  host.force = call.Has("force");
  BidDocument doc(tree, host);
  if (host.force) doc.SetLockPolicy(BidDocument::LockPolicy::kIgnore);
  if (!doc.ImportFile(call.operands[i], choice)) {
    // The import gave up with its reason in a box (on standard error), the tree emptied.
    findings.push_back({call.Shown(i), 0, 0, kError, 0, std::string(), MessageToUtf8(host.lastMessage)});
    // The log says where reading stopped; a working file of the part before would pass for
    // the whole tender.
    if (doc.LastReadCutShort())
      call.err += "kalvora-cli: " + call.Shown(i) + " was not read to its end; nothing was saved\n";
    return kExitFailed;
  }
  // The findings are formatted only where they are shown.
  if (json) AddFindings(tree, call.Shown(i), findings);
  const std::string target = call.Has("output") ? call.Value("output") : doc.DocumentPath();
  if (!SaveWorkingFile(doc, target, host.force, call.err)) return kExitFailed;
  // File names are the file system's bytes (UTF-8), not Windows-1252 text.
  const std::string shown = call.Has("output") ? call.ShownValue("output") : target;
  if (!call.quiet && shown != "-") call.err += "kalvora-cli: saved " + shown + "\n";
  return HasError(tree) ? kExitFindings : kExitClean;
}

int RunImport(Call& call) {
  document::TenderFormat choice = document::TenderFormat::kGaeb2000;
  if (!TenderFormatOption(call, "format", choice)) return kExitFailed;
  if (call.Has("output") && call.operands.size() > 1) return call.Usage("'--output' takes one IN only");
  for (std::size_t i = 0; i < call.operands.size(); ++i)
    if (FromStream(call, i) && !call.Has("output"))
      return call.Usage(call.Shown(i) + " is no file to save a working file beside; give --output");
  std::vector<Finding> findings;
  int code = kExitClean;
  for (std::size_t i = 0; i < call.operands.size(); ++i) code = std::max(code, ImportOne(call, i, choice, findings));
  if (call.Has("json")) call.out += FindingsJson(findings);
  return code;
}

int RunRecalc(Call& call) {
  GaebTree& tree = LastingTree();
  CliHost host(call.out, call.err);
  host.force = call.Has("force");
  BidDocument doc(tree, host);
  if (host.force) doc.SetLockPolicy(BidDocument::LockPolicy::kIgnore);
  if (!OpenWorkingFile(doc, call.operands[0], call.err)) return kExitFailed;
  document::RecalcAllAndTotals(tree);
  // Amounts that are no number leave their totals empty; each is named.
  int code = kExitClean;
  for (const document::D84Gap& gap : document::AmountGaps(tree, true)) {
    call.err += "kalvora-cli: " + call.Shown(0) + ": " + ForTerminal(gap.text);
    code = kExitFindings;
  }
  const std::string target = call.Has("output") ? call.Value("output") : call.operands[0];
  return SaveWorkingFile(doc, target, host.force, call.err) ? code : kExitFailed;
}

int RunCheckD84(Call& call) {
  std::vector<Finding> findings;
  int code = kExitClean;
  for (std::size_t i = 0; i < call.operands.size(); ++i) {
    GaebTree& tree = LastingTree();
    CliHost host(call.out, call.err);
    BidDocument doc(tree, host);
    if (!OpenWorkingFile(doc, call.operands[i], call.err)) {
      code = kExitFailed;
      continue;
    }
    // The check names the totals that cannot be computed: they are computed first, as the
    // export computes them.
    document::RecalcAllAndTotals(tree);
    const std::vector<document::D84Gap> gaps = document::D84Gaps(tree, true);
    // Warnings alone leave the bid fit for export.
    for (const document::D84Gap& gap : gaps)
      if (!gap.warning) code = std::max(code, kExitFindings);
    if (call.Has("json")) {
      for (const document::D84Gap& gap : gaps) {
        std::string text = Cp1252ToUtf8(gap.text);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        findings.push_back({call.Shown(i), 0, 0, gap.warning ? kWarning : kError, gap.code, TrimmedOz(gap.oz), text});
      }
    } else if (!gaps.empty()) {
      document::CheckD84(tree, host, doc.DocumentPath());
    }
  }
  if (call.Has("json")) call.out += FindingsJson(findings);
  return code;
}

using document::BidFormat;

// The bid of the document prepared and written as export writes it: the format chosen, or
// the one OUT's extension names, or the one of the import.
int WriteBidOf(Call& call, BidDocument& doc, const CliHost& host, std::size_t i, std::string target,
               std::optional<BidFormat> format, const std::string& xmlVersion) {
  const std::string extension = document::Split(target).extension;
  using document::BidExtension;
  if (!format && EqualsNoCase(extension, BidExtension(BidFormat::kX84))) format = BidFormat::kX84;
  if (!format && EqualsNoCase(extension, BidExtension(BidFormat::kGaeb2000))) format = BidFormat::kGaeb2000;
  if (!xmlVersion.empty() && !format) format = BidFormat::kX84;
  doc.SetXmlVersion(xmlVersion);
  doc.SetForceX84(call.Has("force"));
  if (!doc.PrepareBid()) {
    call.err +=
        "kalvora-cli: " + call.Shown(i) + ": the bid is incomplete; nothing was exported (--force exports it anyway)\n";
    return kExitFindings;
  }
  if (!format) format = doc.OfferedBidFormat();
  // A name without extension gets the one of the format written (chosen, or offered).
  if (extension.empty()) target += BidExtension(*format);
  if (!doc.WriteBid(target, *format)) return kExitFailed;
  return host.reported || doc.X84WasForced() ? kExitFindings : kExitClean;
}

int ExportOne(Call& call, std::size_t i, std::string target, std::optional<BidFormat> format,
              const std::string& xmlVersion) {
  GaebTree& tree = LastingTree();
  CliHost host(call.out, call.err);
  host.force = call.Has("force");
  BidDocument doc(tree, host);
  if (!OpenWorkingFile(doc, call.operands[i], call.err)) return kExitFailed;
  return WriteBidOf(call, doc, host, i, std::move(target), format, xmlVersion);
}

// The bid format --format names; false (after a usage message) for an unknown one.
bool BidFormatOption(Call& call, std::optional<BidFormat>& format) {
  const std::string name = call.Value("format");
  if (name == "gaeb2000")
    format = BidFormat::kGaeb2000;
  else if (name == "tavelo")
    format = BidFormat::kTavelo;
  else if (name == "gaeb90")
    format = BidFormat::kGaeb90;
  else if (name == "x84")
    format = BidFormat::kX84;
  else if (!name.empty()) {
    call.Usage("'--format' is gaeb2000, tavelo, gaeb90 or x84");
    return false;
  }
  const std::string xmlVersion = call.Value("xml-version");
  if (!xmlVersion.empty() && xmlVersion != "3.2" && xmlVersion != "3.3") {
    call.Usage("'--xml-version' is 3.2 or 3.3");
    return false;
  }
  return true;
}

int RunExport(Call& call) {
  std::optional<BidFormat> format;
  if (!BidFormatOption(call, format)) return kExitFailed;
  const std::string xmlVersion = call.Value("xml-version");
  const std::size_t last = call.operands.size() - 1;
  const std::string& out = call.operands[last];
  if (last == 1 && !IsFolder(out)) return ExportOne(call, 0, out, format, xmlVersion);
  if (!IsFolder(out))
    return call.Usage("with several IN.kvr the last operand is a folder; " + call.Shown(last) + " is none");
  int code = kExitClean;
  for (std::size_t i = 0; i < last; ++i) {
    // Into the folder under the working file's name, with the extension of the format written.
    const std::string stem = std::filesystem::path(call.Shown(i)).stem().string();
    code = std::max(code, ExportOne(call, i, (std::filesystem::path(out) / stem).string(), format, xmlVersion));
  }
  return code;
}

// A tender request straight to a bid, in one process and without a working file between:
// imported as import reads it (its log printed), then prepared and written as export writes
// a bid.
int RunConvert(Call& call) {
  document::TenderFormat choice = document::TenderFormat::kGaeb2000;
  if (!TenderFormatOption(call, "from", choice)) return kExitFailed;
  std::optional<BidFormat> format;
  if (!BidFormatOption(call, format)) return kExitFailed;
  GaebTree& tree = LastingTree();
  CliHost host(call.out, call.err);
  host.force = call.Has("force");
  BidDocument doc(tree, host);
  // Nothing of the command can be undone.
  static document::NoUndo noUndo;
  doc.SetUndoSink(&noUndo);
  if (!doc.ImportFile(call.operands[0], choice)) {
    if (doc.LastReadCutShort())
      call.err += "kalvora-cli: " + call.Shown(0) + " was not read to its end; nothing was written\n";
    return kExitFailed;
  }
  const int imported = HasError(tree) ? kExitFindings : kExitClean;
  return std::max(imported, WriteBidOf(call, doc, host, 0, call.operands[1], format, call.Value("xml-version")));
}

}  // namespace

const Command kImportCommand{
    "import",
    "import tender requests, print their import logs, save working files",
    {{"IN", FileRole::kInput, "", true}},
    {{"format", 0, "FORMAT",
      "gaeb2000 (default; a GAEB 90 file is recognised and read as such),\n"
      "gaeb90 or xml (GAEB DA XML is recognised by its content anyway)"},
     {"output", 'o', "OUT.kvr", "save the working file as OUT.kvr (one IN only)", FileRole::kOutput, ".kvr"},
     {"json", 0, nullptr, "print the messages of the imports as JSON instead of the logs"},
     {"force", 0, nullptr, "write OUT.kvr even while the desktop program has it open"}},
    "Each working file is saved to a free .kvr name beside its IN unless --output names one.\n"
    "Standard input needs --output. A working file open in the desktop program (or being\n"
    "written by another kalvora-cli) is not written without --force.\n",
    RunImport,
    true,
};

const Command kRecalcCommand{
    "recalc",
    "recalculate every total of a working file and save it",
    {{"IN.kvr", FileRole::kInput, ".kvr"}},
    {{"output", 'o', "OUT.kvr", "save to OUT.kvr instead of IN.kvr", FileRole::kOutput, ".kvr"},
     {"force", 0, nullptr, "write even while the desktop program has the file open"}},
    "A working file open in the desktop program (or being written by another kalvora-cli) is\n"
    "not written without --force.\n",
    RunRecalc,
    true,
};

const Command kCheckD84Command{
    "check-d84",
    "print what the bids in working files still lack",
    {{"IN.kvr", FileRole::kInput, ".kvr", true}},
    {{"json", 0, nullptr,
      "print the gaps as a JSON array of objects with file, line, column,\n"
      "severity, code, oz and text"}},
    "",
    RunCheckD84,
};

const Command kExportCommand{
    "export",
    "export the bids of working files",
    {{"IN.kvr", FileRole::kInput, ".kvr", true}, {"OUT", FileRole::kOutput}},
    {{"format", 0, "FORMAT", "gaeb2000, tavelo, gaeb90 or x84"},
     {"xml-version", 0, "VERSION", "the GAEB DA XML version of an X84: 3.2 or 3.3"},
     {"force", 0, nullptr,
      "export a bid the D84 check finds gaps in, or an X84 with numbers its schema refuses (exit status 1)"}},
    "With gaps found by the D84 check, or numbers longer than the X84 schema allows, a bid is\n"
    "exported only with --force. Without --format the\n"
    "extension of OUT chooses (.x84, .p84, else the format of the import); an OUT without\n"
    "extension gets the extension of the format written. With several IN.kvr, OUT is a folder\n"
    "and each bid is written into it under the name of its working file.\n",
    RunExport,
    true,
};

const Command kConvertCommand{
    "convert",
    "turn a tender request into a bid at once, without a working file",
    {{"IN", FileRole::kInput}, {"OUT", FileRole::kOutput}},
    {{"from", 0, "FORMAT", "how IN is read: gaeb2000 (default), gaeb90 or xml, as import --format"},
     {"format", 0, "FORMAT", "gaeb2000, tavelo, gaeb90 or x84, as export --format"},
     {"xml-version", 0, "VERSION", "the GAEB DA XML version of an X84: 3.2 or 3.3"},
     {"force", 0, nullptr, "write a bid the D84 check finds gaps in, as export --force (exit status 1)"}},
    "IN is imported as import reads it (its log is printed), then its bid is written to OUT as\n"
    "export writes it, in one process; no working file is saved.\n",
    RunConvert,
    true,
};

}  // namespace kalvora::cli
