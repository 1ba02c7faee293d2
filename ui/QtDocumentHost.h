// SPDX-License-Identifier: GPL-3.0-or-later
// The document's questions and messages answered by the desktop: message boxes, file
// dialogs, the log dialog, the save prompt, a progress window, and the commit of the form.
#pragma once

#include <QString>
#include <QStringList>

#include "document/DocumentHost.h"

namespace kalvora::ui {

class Application;

class QtDocumentHost : public document::DocumentHost {
 public:
  explicit QtDocumentHost(Application& app) : app_(app) {}

  void ShowMessage(std::string_view text, std::string_view caption) override;
  bool ChooseTender(std::string& path, document::TenderFormat& format) override;
  bool ChooseBidFile(const std::string& proposedPath, document::BidFormat& format, std::string& path) override;
  int RunReport(const document::ReportRequest& report) override;
  bool PromptSaveChanges() override;
  document::ChangedFileAnswer AskChangedOnDisk(const std::string& path) override;
  bool OfferCopyOfHeldFile(const std::string& path, const document::LockOwner& holder) override;
  bool ChooseWorkingFile(const std::string& proposedPath, std::string& path) override;
  std::unique_ptr<ProgressSink> OpenProgress(std::string_view caption) override;
  void CommitCurrentView() override;
  void AddToRecentFiles(std::string_view path) override;
  // The company data go into the bidder's empty fields.
  void OnTenderImported(GaebTree& tree) override;

  // The file the last export dialog chose ("" before one did).
  const std::string& ChosenBidPath() const { return chosenBidPath_; }

 private:
  Application& app_;
  std::string chosenBidPath_;
};

// Paths travel through the core as the file system's bytes, not as Windows-1252 text.
std::string ToCorePath(const QString& path);
QString FromCorePath(const std::string& path);

}  // namespace kalvora::ui
