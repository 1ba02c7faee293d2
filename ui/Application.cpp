// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include "document/PrivateData.h"
#include "document/Settings.h"
#include "document/Texts.h"
#include "ui/Commands.h"
#include "ui/FileDialog.h"
#include "ui/MailFolder.h"
#include "ui/MainWindow.h"
#include "ui/QtDocumentHost.h"
#include "ui/QtText.h"
#include "ui/RecoveryKeeper.h"
#include "ui/ReportPrinter.h"
#include "ui/ShellDialogs.h"
#include "ui/UiTexts.h"
#include "ui/UndoStack.h"
#include "ui/VatSetting.h"

namespace kalvora::ui {

namespace {
// Bounds the list in memory as well as the File1 to File4 keys read and written in the settings.
constexpr int kRecentFileCount = 4;
const char* const kRecentSection = "Recent File List";
}  // namespace

QString HelpPage() {
  // Beside the program (an installation anywhere, the build folder), then the data folders.
  QStringList candidates = {QCoreApplication::applicationDirPath() + "/../share/kalvora/help/index.html"};
  candidates += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "kalvora/help/index.html");
  for (const QString& c : candidates)
    if (QFileInfo::exists(c)) return QFileInfo(c).canonicalFilePath();
  return QString();
}

Application::Application(Launcher& launcher, Options options) : launcher_(launcher), options_(options) {}

Application::~Application() {
  QCoreApplication::removeTranslator(&qtTexts_);
  if (startup_) delete startup_.data();
  recovery_.reset();
  frame_.reset();
  if (doc_) doc_->SetUndoSink(nullptr);
}

bool Application::InitInstance(const QStringList& files) {
  // The buttons and labels of Qt's own dialogs (file dialogs, message boxes) in the user's
  // language, as the program's own texts are German.
  if (qtTexts_.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts_);
  LoadRecentFiles();
  RemoveOldMailFolders();

  if (options_.startupScreen) {
    startup_ = new StartupScreen;
    connect(startup_, &StartupScreen::Closed, this, [this] { startup_ = nullptr; });
    startup_->show();
  }

  host_ = std::make_unique<QtDocumentHost>(*this);
  undo_ = std::make_unique<UndoStack>();
  doc_ = std::make_unique<document::BidDocument>(tree_, *host_);
  // The working file open here has this program as its one writer.
  doc_->SetLockPolicy(document::BidDocument::LockPolicy::kWhileOpen);
  doc_->SetUndoSink(undo_.get());
  frame_ = std::make_unique<MainWindow>(*this, *doc_, *undo_);
  frame_->UpdateRecentFiles(recent_);
  frame_->show();

  recovery_ = std::make_unique<RecoveryKeeper>(*doc_, undo_.get(), document::RecoveryStore::DefaultFolder());
  recovery_->CatchTermination();
  // Work a program before did not save comes first; once it is restored, the file of the
  // command line waits (it opens through "Öffnen" when the user wants it).
  if (recovery_->OfferOrphans(frame_.get())) {
    frame_->UpdateTitle();
    return true;
  }
  // The file of the command line opens as through "Öffnen"; none gives an empty document.
  const bool ok = files.isEmpty() ? doc_->NewDocument()
                                  : doc_->OpenDocument(ToCorePath(QFileInfo(files.first()).absoluteFilePath()));
  if (!ok) return false;
  frame_->UpdateTitle();
  frame_->show();
  frame_->raise();
  if (startup_) startup_->raise();
  return true;
}

// Valid once InitInstance has created the host.
document::DocumentHost& Application::Host() { return *host_; }

void Application::OpenRecent(int index) {
  if (index < 0 || index >= recent_.size()) return;
  const QString path = recent_[index];
  if (!OpenFile(path)) {
    recent_.removeAll(path);
    StoreRecentFiles();
    frame_->UpdateRecentFiles(recent_);
  }
}

void Application::ImportTender() {
  doc_->ImportD83();
  frame_->UpdateTitle();
}

bool Application::SaveModified() {
  if (!doc_ || !doc_->AsksBeforeDiscarding()) return true;
  QString name = QFileInfo(FromCorePath(doc_->DocumentPath())).fileName();
  if (name.isEmpty()) name = ToQ(document::DocText(document::kTextUntitled));
  QMessageBox box(QMessageBox::Question, UiText(UiTextId::kTitle),
                  UiText(UiTextId::kSaveChangesQuestion).replace("%s", name),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, frame_.get());
  box.setObjectName("SaveChangesPrompt");
  box.setTextFormat(Qt::PlainText);  // the file's name, as it is
  box.button(QMessageBox::Yes)->setText("&Ja");
  box.button(QMessageBox::No)->setText("&Nein");
  box.button(QMessageBox::Cancel)->setText("Abbrechen");
  switch (box.exec()) {
    case QMessageBox::Yes: return Save();
    case QMessageBox::No: return true;
    default: return false;
  }
}

bool Application::NewFile() {
  if (!SaveModified()) return false;
  doc_->NewDocument();
  return true;
}

bool Application::OpenWithDialog() {
  FileDialogRequest request;
  request.title = UiText(UiTextId::kOpenTitle);
  request.defaultExtension = "kvr";
  request.filters = FilterList(UiText(UiTextId::kWorkingFileFilter));
  request.fileMustExist = true;
  std::string path;
  int index = 0;
  if (!RunFileDialog(frame_.get(), request, path, index) || path.empty()) return false;
  return OpenFile(FromCorePath(path));
}

bool Application::OpenFile(const QString& path) {
  if (!SaveModified()) return false;
  // The working file is known by its full path, so that Ctrl+S saves it in place whatever
  // the spelling it was opened by ("kalvora k.kvr" in its folder).
  const bool ok = doc_->OpenDocument(ToCorePath(QFileInfo(path).absoluteFilePath()));
  frame_->UpdateTitle();
  return ok;
}

bool Application::Save() {
  // A document without a folder of its own (new, or an import that found no award) is
  // saved under a name the user chooses, never into whatever the current folder is.
  if (doc_->DocumentPath().empty() || QFileInfo(FromCorePath(doc_->DocumentPath())).isRelative()) return SaveAs();
  const bool ok = doc_->SaveDocument(doc_->DocumentPath());
  frame_->UpdateTitle();
  recovery_->Follow();
  // Where the file went: after an import that is beside the tender, chosen by no dialog.
  if (ok)
    ShowStatus(frame_.get(), UiText(UiTextId::kWorkingFileSaved)
                                 .replace("%s", QDir::toNativeSeparators(FromCorePath(doc_->DocumentPath()))));
  return ok;
}

bool Application::ChooseWorkingFile(const std::string& proposedPath, std::string& path) {
  FileDialogRequest request;
  request.save = true;
  request.title = UiText(UiTextId::kSaveAsTitle);
  request.defaultExtension = "kvr";
  request.defaultFileName = proposedPath;
  request.filters = FilterList(UiText(UiTextId::kWorkingFileFilter));
  request.promptOverwrite = true;
  int index = 0;
  return RunFileDialog(frame_.get(), request, path, index) && !path.empty();
}

bool Application::SaveAs() {
  std::string path;
  if (!ChooseWorkingFile(doc_->DocumentPath(), path)) return false;
  const bool ok = doc_->SaveDocument(path);
  frame_->UpdateTitle();
  recovery_->Follow();
  return ok;
}

void Application::Export() {
  // An X84 states the VAT at the rate the totals form offers for an LV without one.
  doc_->SetDefaultVatRate(DefaultVatRate());
  if (doc_->ExportD84() == document::ExportResult::kWritten)
    ShowStatus(
        frame_.get(),
        UiText(UiTextId::kBidSaved).replace("%s", QDir::toNativeSeparators(FromCorePath(host_->ChosenBidPath()))));
}

void Application::SendMail() {
  // The working file as it stands now goes to the desktop's mail program as an attachment;
  // the copy lives in a private temporary folder, as the mail program reads it later.
  frame_->CommitDetailView();
  const QString folder = CreateMailFolder();
  if (folder.isEmpty()) {
    host_->ShowMessage(FromQ(UiText(UiTextId::kMailFailed)), "");
    return;
  }
  // A fixed name: the mail program's command line is built from it, and a tender's file name
  // (quotes, "--" and the like) must not add to it.
  const QString file = folder + "/Angebot.kvr";
  document::PrivateObject(tree_, document::kSettingsObject, true);
  const std::size_t messages = tree_.AllMessages().size();
  const bool written = tree_.WriteFile(ToCorePath(file).c_str()) == 1;
  tree_.AllMessagesMutable().resize(messages);
  if (written && launcher_.StartProgram("xdg-email", {"--attach", file})) return;
  // No mail program will read the copy.
  QDir(folder).removeRecursively();
  host_->ShowMessage(FromQ(UiText(UiTextId::kMailFailed)), "");
}

void Application::LoadRecentFiles() {
  QSettings settings;
  settings.beginGroup(kRecentSection);
  recent_.clear();
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString f = settings.value(QString("File%1").arg(i)).toString();
    if (!f.isEmpty()) recent_ << f;
  }
}

void Application::StoreRecentFiles() {
  QSettings settings;
  settings.beginGroup(kRecentSection);
  for (int i = 1; i <= kRecentFileCount; ++i) {
    if (i <= recent_.size())
      settings.setValue(QString("File%1").arg(i), recent_[i - 1]);
    else
      settings.remove(QString("File%1").arg(i));
  }
}

void Application::AddToRecentFiles(const QString& path) {
  // The absolute path makes a file named relatively match its earlier entry, so it moves to the
  // front instead of appearing twice. A fifth file pushes out the oldest.
  const QString full = QFileInfo(path).absoluteFilePath();
  recent_.removeAll(full);
  recent_.prepend(full);
  while (recent_.size() > kRecentFileCount) recent_.removeLast();
  StoreRecentFiles();
  // There is no window yet while InitInstance is still building the objects; it gets the list when
  // created.
  if (frame_) frame_->UpdateRecentFiles(recent_);
}

}  // namespace kalvora::ui
