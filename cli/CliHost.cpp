// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliHost.h"

#include "cli/Dump.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "toolbox/Text.h"

namespace kalvora::cli {

std::string ForTerminal(std::string_view cp1252) { return Printable(cp1252, Escaping::kReport); }

void CliHost::ShowMessage(std::string_view text, std::string_view caption) {
  std::string c = caption.empty() ? document::DocText(document::kTextApplicationTitle) : std::string(caption);
  err_ += ForTerminal(c) + ": " + ForTerminal(text);
  if (err_.empty() || err_.back() != '\n') err_ += '\n';
}

int CliHost::RunReport(const document::ReportRequest& report) {
  out_ += ForTerminal(report.text);
  if (!out_.empty() && out_.back() != '\n') out_ += '\n';
  if (report.withExport) reported = true;
  return report.withExport && force ? document::kReportExport : document::kReportOk;
}

bool OpenWorkingFile(document::CAngebotsAbgabeDoc& doc, const std::string& path, std::string& err) {
  // A command ends with its one change: there is nothing to undo it with.
  static document::NoUndo noUndo;
  doc.SetUndoSink(&noUndo);
  const std::string ext = document::kWorkingFileExtension;
  if (path.size() < ext.size() || !EqualsNoCase(path.substr(path.size() - ext.size()), ext)) {
    err += "kalvora-cli: " + path + " is not a working file (" + ext + "); import it first\n";
    return false;
  }
  if (!doc.OpenDocument(path) || !doc.Tree().FindPrivateObject(document::kSettingsObject)) return false;
  // What a command would save or export from a file cut short would lose the rest of the bid.
  if (doc.Tree().readStoppedEarly) {
    err += FormatMessages(doc.Tree());
    err += "kalvora-cli: " + path + " was not read to its end; nothing was done\n";
    return false;
  }
  return true;
}

}  // namespace kalvora::cli
