// SPDX-License-Identifier: GPL-3.0-or-later
// The application: the one GAEB tree and its document, the main window, the recent-file
// list and the start-up screen; start-up in its fixed order, and the commands that belong to
// the application and to the document.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <memory>

#include "document/BidDocument.h"
#include "toolbox/GaebTree.h"
#include "ui/Launcher.h"
#include "ui/ShellDialogs.h"

namespace kalvora::ui {

class MainWindow;
class QtDocumentHost;
class RecoveryKeeper;
class UndoStack;

// The help page of the program: beside the installed program, else in the source tree the
// program was built from; empty when neither is there.
QString HelpPage();

class Application : public QObject {
  Q_OBJECT
 public:
  struct Options {
    bool startupScreen = true;
  };

  Application(Launcher& launcher, Options options);
  explicit Application(Launcher& launcher) : Application(launcher, Options()) {}
  ~Application() override;

  // Start-up: settings, start-up screen, main window, then the file of the command line
  // (none: an empty document). False when that file could not be opened.
  bool InitInstance(const QStringList& files);

  MainWindow* Frame() const { return frame_.get(); }
  document::BidDocument& Doc() { return *doc_; }
  UndoStack& Undo() { return *undo_; }
  document::DocumentHost& Host();
  GaebTree& Tree() { return tree_; }
  StartupScreen* Startup() const { return startup_; }
  RecoveryKeeper* Recovery() const { return recovery_.get(); }
  Launcher& GetLauncher() { return launcher_; }

  // The commands of the application and the document, which the main window's menu and
  // keys run: a new document and a file opened (after the save prompt), save, save as,
  // import of a tender, export of the bid, the working file sent by mail.
  bool NewFile();
  bool OpenWithDialog();
  bool Save();
  bool SaveAs();
  void ImportTender();
  void Export();
  void SendMail();

  // Asks whether to save the document when it asks before it is discarded (it holds a bid or
  // unsaved work): false when the user cancelled (or the save failed), true when the work
  // may go on.
  bool SaveModified();
  // Opens the recent file of that place in the list (0 is the latest), after the save
  // prompt; a file that no longer opens leaves the list.
  void OpenRecent(int index);
  // Opens a working file or imports any other file, after the save prompt.
  bool OpenFile(const QString& path);

  // The "Speichern unter" dialog, proposing proposedPath: true with the chosen core path.
  bool ChooseWorkingFile(const std::string& proposedPath, std::string& path);

  QStringList RecentFiles() const { return recent_; }
  void AddToRecentFiles(const QString& path);

 private:
  void LoadRecentFiles();
  void StoreRecentFiles();

  Launcher& launcher_;
  Options options_;
  GaebTree tree_;
  std::unique_ptr<QtDocumentHost> host_;
  std::unique_ptr<UndoStack> undo_;
  std::unique_ptr<document::BidDocument> doc_;
  std::unique_ptr<MainWindow> frame_;
  QPointer<StartupScreen> startup_;
  QTranslator qtTexts_;  // Qt's own dialog texts in the user's language
  QStringList recent_;
  std::unique_ptr<RecoveryKeeper> recovery_;  // last: it goes before the document it copies
};

}  // namespace kalvora::ui
