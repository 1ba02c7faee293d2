// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DocumentCommands.h"

#include <cstdio>
#include <optional>

#include "cli/CliHost.h"
#include "document/D84Check.h"
#include "document/Document.h"
#include "document/DocumentHost.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora::cli {

const char* const kDocumentUsage =
    "  import IN [--format gaeb2000|gaeb90|xml] [-o OUT.kvr]\n"
    "                import a tender request, print its import log, save the working file\n"
    "                (to OUT, or to a free .kvr name beside IN); GAEB DA XML is recognised\n"
    "                by its content\n"
    "  recalc IN.kvr [-o OUT.kvr]\n"
    "                recalculate every total of a working file and save it\n"
    "  check-d84 IN.kvr\n"
    "                print what the bid in a working file still lacks\n"
    "  export IN.kvr OUT [--format gaeb2000|tavelo|gaeb90|x84] [--xml-version 3.2|3.3] [--force]\n"
    "                export the bid; with gaps found by the D84 check only with --force.\n"
    "                Without --format the extension of OUT chooses (.x84, .p84, else the\n"
    "                format of the import); an OUT without extension gets the extension of\n"
    "                the format written\n";

namespace {

using document::CAngebotsAbgabeDoc;

struct Options {
  std::vector<std::string> positional;
  std::string format;
  std::string output;
  std::string xmlVersion;
  bool force = false;
};

// Parses the options a command allows; false (with a message in err) otherwise.
bool Parse(const std::vector<std::string>& args, bool format, bool output, bool force, Options& o, std::string& err,
           bool xmlVersion = false) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (format && a == "--format" && i + 1 < args.size()) {
      o.format = args[++i];
    } else if (xmlVersion && a == "--xml-version" && i + 1 < args.size()) {
      o.xmlVersion = args[++i];
    } else if (output && a == "-o" && i + 1 < args.size()) {
      o.output = args[++i];
    } else if (force && a == "--force") {
      o.force = true;
    } else if (!a.empty() && a[0] == '-') {
      err += "kalvora-cli: unknown option '" + a + "'\n";
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return true;
}

int Usage(std::string& err, const std::string& problem) { return UsageError(err, problem, kDocumentUsage); }

}  // namespace

int DocumentImport(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Options o;
  if (!Parse(args, true, true, false, o, err)) return 2;
  if (o.positional.size() != 1) return Usage(err, "'import' takes exactly one IN");
  document::TenderFormat choice = document::TenderFormat::kGaeb2000;
  if (o.format == "gaeb90")
    choice = document::TenderFormat::kGaeb90;
  else if (o.format == "xml")
    choice = document::TenderFormat::kXml;
  else if (!o.format.empty() && o.format != "gaeb2000")
    return Usage(err, "'import --format' is gaeb2000, gaeb90 or xml");
  GaebTree tree;
  CliHost host(out, err);
  CAngebotsAbgabeDoc doc(tree, host);
  if (!doc.ImportFile(o.positional[0], choice)) return 1;
  if (tree.readStoppedEarly) {
    // The log above says where reading stopped; a working file of the part before would
    // pass for the whole tender.
    err += "kalvora-cli: " + o.positional[0] + " was not read to its end; nothing was saved\n";
    return 1;
  }
  const std::string target = o.output.empty() ? doc.DocumentPath() : o.output;
  if (!doc.SaveDocument(target)) return 1;
  err += "kalvora-cli: saved " + Cp1252ToUtf8(target) + "\n";
  return 0;
}

int DocumentRecalc(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Options o;
  if (!Parse(args, false, true, false, o, err)) return 2;
  if (o.positional.size() != 1) return Usage(err, "'recalc' takes exactly one IN.kvr");
  GaebTree tree;
  CliHost host(out, err);
  CAngebotsAbgabeDoc doc(tree, host);
  if (!OpenWorkingFile(doc, o.positional[0], err)) return 1;
  document::RecalcAllAndTotals(tree);
  return doc.SaveDocument(o.output.empty() ? o.positional[0] : o.output) ? 0 : 1;
}

int DocumentCheckD84(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Options o;
  if (!Parse(args, false, false, false, o, err)) return 2;
  if (o.positional.size() != 1) return Usage(err, "'check-d84' takes exactly one IN.kvr");
  GaebTree tree;
  CliHost host(out, err);
  CAngebotsAbgabeDoc doc(tree, host);
  if (!OpenWorkingFile(doc, o.positional[0], err)) return 1;
  return document::CheckD84(tree, host, doc.DocumentPath()) ? 0 : 1;
}

int DocumentExport(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Options o;
  if (!Parse(args, true, false, true, o, err, true)) return 2;
  if (o.positional.size() != 2) return Usage(err, "'export' takes IN.kvr and OUT");
  std::optional<document::BidFormat> format;
  if (o.format == "gaeb2000")
    format = document::BidFormat::kGaeb2000;
  else if (o.format == "tavelo")
    format = document::BidFormat::kTavelo;
  else if (o.format == "gaeb90")
    format = document::BidFormat::kGaeb90;
  else if (o.format == "x84")
    format = document::BidFormat::kX84;
  else if (!o.format.empty())
    return Usage(err, "'export --format' is gaeb2000, tavelo, gaeb90 or x84");
  if (!o.xmlVersion.empty() && o.xmlVersion != "3.2" && o.xmlVersion != "3.3")
    return Usage(err, "'export --xml-version' is 3.2 or 3.3");
  std::string target = o.positional[1];
  const std::string extension = document::Split(target).extension;
  using document::BidExtension;
  using document::BidFormat;
  if (!format && EqualsNoCase(extension, BidExtension(BidFormat::kX84))) format = BidFormat::kX84;
  if (!format && EqualsNoCase(extension, BidExtension(BidFormat::kGaeb2000))) format = BidFormat::kGaeb2000;
  if (!o.xmlVersion.empty() && !format) format = BidFormat::kX84;
  GaebTree tree;
  CliHost host(out, err);
  host.force = o.force;
  CAngebotsAbgabeDoc doc(tree, host);
  if (!OpenWorkingFile(doc, o.positional[0], err)) return 1;
  doc.SetXmlVersion(o.xmlVersion);
  if (!doc.PrepareBid()) {
    err += "kalvora-cli: the bid is incomplete; nothing was exported (--force exports it anyway)\n";
    return 1;
  }
  if (!format) format = doc.OfferedBidFormat();
  // A name without extension gets the one of the format written (chosen, or offered).
  if (extension.empty()) target += BidExtension(*format);
  return doc.WriteBid(target, *format) ? 0 : 1;
}

bool RunDocumentCommand(const std::string& command, const std::vector<std::string>& args, int& exitCode) {
  int (*run)(const std::vector<std::string>&, std::string&, std::string&) = nullptr;
  if (command == "import") run = DocumentImport;
  if (command == "recalc") run = DocumentRecalc;
  if (command == "check-d84") run = DocumentCheckD84;
  if (command == "export") run = DocumentExport;
  if (!run) return false;
  std::string out, err;
  exitCode = run(args, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return true;
}

}  // namespace kalvora::cli
