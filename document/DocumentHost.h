// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the bid document asks of the user or of the windows around it. The desktop
// program implements it with dialogs and views; the command line and the tests answer it
// from their options and scripts. All texts are Windows-1252.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/BidFormat.h"
#include "document/WorkingFileLock.h"
#include "toolbox/GaebTree.h"

namespace kalvora::document {

// The log and report dialog: the import logs and the D84 check.
struct ReportRequest {
  std::string caption;
  std::string heading;
  std::string text;
  std::string path;  // the file the text is about (offered when the log is saved)
  bool withExport = false;
  // The item each line of the text is about (null for none; missing entries are none): a
  // double click on the line goes to it.
  std::vector<GaebObject*> lineObjects;
  // Only warnings: the export goes on unless the user stops it.
  bool exportByDefault = false;
};

// What to do with a working file that another program changed on disk since it was opened
// or last saved.
enum class ChangedFileAnswer { kOverwrite, kSaveElsewhere, kCancel };

inline constexpr int kReportOk = 1;
inline constexpr int kReportExport = 2;

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;

  // A modal message with an OK button; an empty caption stands for the program's title.
  virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
  // The import dialog: true with the tender request chosen and the format to read it in.
  virtual bool ChooseTender(std::string& path, TenderFormat& format) {
    (void)path;
    (void)format;
    return false;
  }
  // The export dialog, offering format (the format of the import) and proposedPath (the
  // working file's name with that format's extension): true with the bid's path and the
  // format chosen.
  virtual bool ChooseBidFile(const std::string& proposedPath, BidFormat& format, std::string& path) {
    (void)proposedPath;
    (void)format;
    (void)path;
    return false;
  }
  // The log dialog: kReportExport when it was left through "Export", else kReportOk.
  virtual int RunReport(const ReportRequest& report) = 0;

  // The working file at path changed on disk since it was read or saved: replace it, save
  // under another name, or leave it. Without somebody to ask, nothing is replaced.
  virtual ChangedFileAnswer AskChangedOnDisk(const std::string& path) {
    (void)path;
    return ChangedFileAnswer::kCancel;
  }
  // The working file at path is held by another program (holder: who; empty fields when
  // that cannot be told) and was opened read-only: true when the user wants to save a copy
  // under another name now.
  virtual bool OfferCopyOfHeldFile(const std::string& path, const LockOwner& holder) {
    (void)path;
    (void)holder;
    return false;
  }
  // The save dialog for the working file under another name, proposing proposedPath: true
  // with the chosen path.
  virtual bool ChooseWorkingFile(const std::string& proposedPath, std::string& path) {
    (void)proposedPath;
    (void)path;
    return false;
  }
  // Offers to save the changes of the current document before another one is loaded. False
  // when the user cancelled (or the save he asked for failed): the current document stays.
  virtual bool PromptSaveChanges() { return true; }
  // A progress window with a caption for a read or write; destroyed when the operation
  // ends. Null shows nothing.
  virtual std::unique_ptr<ProgressSink> OpenProgress(std::string_view caption) {
    (void)caption;
    return nullptr;
  }
  // The edits of the form being typed into are written back into the tree (before a save, an
  // export, a print). The windows follow the document's changes through its observers.
  virtual void CommitCurrentView() {}
  virtual void AddToRecentFiles(std::string_view path) { (void)path; }
  // A tender request was imported into tree (before its first edit): the host may add what
  // the bidder keeps for every tender, such as his own address.
  virtual void OnTenderImported(GaebTree& tree) { (void)tree; }
};

}  // namespace kalvora::document
