// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliHost.h"

#include <memory>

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
  lastMessage = std::string(text);
}

int CliHost::RunReport(const document::ReportRequest& report) {
  out_ += ForTerminal(report.text);
  if (!out_.empty() && out_.back() != '\n') out_ += '\n';
  if (report.withExport) reported = true;
  // Warnings alone never keep a bid from export.
  return report.withExport && (force || report.exportByDefault) ? document::kReportExport : document::kReportOk;
}

document::ChangedFileAnswer CliHost::AskChangedOnDisk(const std::string& path) {
  if (force) return document::ChangedFileAnswer::kOverwrite;
  err_ += "kalvora-cli: " + path +
          " was changed by another program since it was read; nothing was saved (--force "
          "replaces it)\n";
  return document::ChangedFileAnswer::kCancel;
}

GaebTree& LastingTree() {
  // Reachable to the end, never destroyed with the statics.
  static auto* kept = new std::unique_ptr<GaebTree>;
  kept->reset();
  *kept = std::make_unique<GaebTree>();
  return **kept;
}

bool OpenWorkingFile(document::BidDocument& doc, const std::string& path, std::string& err) {
  // A command ends with its one change: there is nothing to undo it with.
  static document::NoUndo noUndo;
  doc.SetUndoSink(&noUndo);
  const std::string ext = document::kWorkingFileExtension;
  if (path.size() < ext.size() || !EqualsNoCase(path.substr(path.size() - ext.size()), ext)) {
    err += "kalvora-cli: " + path + " is not a working file (" + ext + "); import it first\n";
    return false;
  }
  if (!doc.OpenDocument(path)) return false;
  // What a command would save or export from a file cut short would lose the rest of the bid;
  // the document refused it and said where it ends.
  if (doc.LastReadCutShort()) {
    err += "kalvora-cli: " + path + " was not read to its end; nothing was done\n";
    return false;
  }
  return doc.Tree().FindPrivateObject(document::kSettingsObject) != nullptr;
}

std::string HeldText(const std::string& target, const document::LockOwner& holder) {
  return "kalvora-cli: " + target + " is held by Kalvora of user " + holder.user + " on " + holder.host + " (process " +
         std::to_string(holder.pid) + ", since " + holder.since + "); nothing was saved (--force writes it anyway)\n";
}

bool SaveWorkingFile(document::BidDocument& doc, const std::string& target, bool force, std::string& err) {
  document::LockOwner holder;
  if (!force && document::ReadLock(target, holder) && document::LockIsLive(holder) &&
      !(holder.pid == document::CurrentLockOwner().pid && holder.host == document::CurrentLockOwner().host)) {
    err += HeldText(target, holder);
    return false;
  }
  return doc.SaveDocument(target);
}

}  // namespace kalvora::cli
