// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtDocumentHost.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include "document/BidDocument.h"
#include "document/Texts.h"
#include "ui/Application.h"
#include "ui/CompanyDialog.h"
#include "ui/FileDialog.h"
#include "ui/ImportLogDialog.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {

// The progress of a read or write; it appears when the work takes longer than a moment and
// keeps the window painted meanwhile.
class ProgressWindow : public ProgressSink {
 public:
  ProgressWindow(const QString& caption, QWidget* parent) : dialog_(caption, QString(), 0, 100, parent) {
    dialog_.setObjectName("ProgressWindow");
    dialog_.setWindowTitle(caption);
    dialog_.setCancelButton(nullptr);
    // A modal QProgressDialog handles events by itself in setValue, user input included.
    // Non-modal, this is left to SetPosition, which keeps input out.
    dialog_.setWindowModality(Qt::NonModal);
    dialog_.setMinimumDuration(400);
    // With auto-close and auto-reset on, reaching 100 would hide the window. It stays until the
    // ProgressWindow is destroyed, so a second pass can run in it.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    // The first setValue starts the clock that the minimum duration of 400 ms is measured by.
    dialog_.setValue(0);
  }
  void SetRange(int low, int high) override { dialog_.setRange(low, high); }
  void SetPosition(int percent) override {
    // Callers may report as often as they like: repeating 37 costs nothing, and events are handled
    // only when the percentage moves.
    if (percent == dialog_.value()) return;
    dialog_.setValue(percent);
    // Repaints go through, but clicks and keys wait in the queue, so that nobody edits or closes
    // the document halfway through the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

// These two belong together, and ToQ must not stand in for FromCorePath: on a UTF-8 system "ä" is
// the two bytes C3 A4, which ToQ would read as two characters of Windows-1252.
std::string ToCorePath(const QString& path) { return std::string(QFile::encodeName(path).constData()); }
QString FromCorePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

void QtDocumentHost::ShowMessage(std::string_view text, std::string_view caption) {
  // The caption also decides the kind of message: without one it is information under the
  // program's title, with one it is a warning under that caption.
  const QString title = caption.empty() ? UiText(UiTextId::kTitle) : ToQ(caption);
  const bool warning = !caption.empty();
  QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, title, MessageToQ(text), QMessageBox::Ok,
                  app_.Frame());
  box.setObjectName("KalvoraMessage");
  // Messages quote file names and file content: never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

document::ChangedFileAnswer QtDocumentHost::AskChangedOnDisk(const std::string& path) {
  QMessageBox box(QMessageBox::Warning, UiText(UiTextId::kTitle),
                  UiText(UiTextId::kChangedOnDisk).replace("%s", FromCorePath(path)), QMessageBox::NoButton,
                  app_.Frame());
  box.setObjectName("ChangedOnDiskPrompt");
  box.setTextFormat(Qt::PlainText);
  QPushButton* overwrite = box.addButton(UiText(UiTextId::kOverwrite), QMessageBox::DestructiveRole);
  QPushButton* elsewhere = box.addButton(UiText(UiTextId::kSaveUnderOtherName), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton("Abbrechen", QMessageBox::RejectRole);
  // Enter saves under another name and Escape cancels, so overwriting the changed file takes a
  // deliberate choice of that button. Whatever is neither of the first two counts as cancel.
  box.setDefaultButton(elsewhere);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == overwrite) return document::ChangedFileAnswer::kOverwrite;
  if (box.clickedButton() == elsewhere) return document::ChangedFileAnswer::kSaveElsewhere;
  return document::ChangedFileAnswer::kCancel;
}

bool QtDocumentHost::OfferCopyOfHeldFile(const std::string& path, const document::LockOwner& holder) {
  QMessageBox box(QMessageBox::Information, UiText(UiTextId::kTitle),
                  ToQ(document::LockHolderText(path, holder)) + "\n\n" + UiText(UiTextId::kOpensReadOnly),
                  QMessageBox::NoButton, app_.Frame());
  box.setObjectName("HeldFileNote");
  box.setTextFormat(Qt::PlainText);
  QPushButton* copy = box.addButton(UiText(UiTextId::kSaveCopyAs), QMessageBox::AcceptRole);
  QPushButton* readOnly = box.addButton(UiText(UiTextId::kOpenReadOnly), QMessageBox::RejectRole);
  // Enter, Escape and closing the box all mean read-only; true is returned only when the copy
  // button was pressed.
  box.setDefaultButton(readOnly);
  box.setEscapeButton(readOnly);
  box.exec();
  return box.clickedButton() == copy;
}

bool QtDocumentHost::ChooseWorkingFile(const std::string& proposedPath, std::string& path) {
  return app_.ChooseWorkingFile(proposedPath, path);
}

bool QtDocumentHost::ChooseTender(std::string& path, document::TenderFormat& format) {
  // The filters are added in the order of entries, because the index the dialog returns is used to
  // look up the format there. The format thus follows the chosen filter, not the file's name, and
  // is left as it was when the dialog is cancelled.
  const auto entries = TenderFilters();
  FileDialogRequest request;
  request.title = ToQ(document::DocText(document::kTextImportTitle));
  request.defaultExtension = "d83";
  for (const auto& entry : entries) request.filters << entry.first;
  request.fileMustExist = true;
  int chosen = 0;
  if (!RunFileDialog(app_.Frame(), request, path, chosen)) return false;
  format = entries[static_cast<std::size_t>(chosen)].second;
  return true;
}

bool QtDocumentHost::ChooseBidFile(const std::string& proposedPath, document::BidFormat& format, std::string& path) {
  // format goes both ways: coming in it selects the filter, going out it is that of the filter
  // chosen. If no entry has the offered format, the search stops at the last one and the index
  // stays valid.
  const auto entries = BidFilters();
  FileDialogRequest request;
  request.save = true;
  request.title = ToQ(document::DocText(document::kTextExportTitle));
  for (const auto& entry : entries) request.filters << entry.first;
  // The first entry of the offered format is selected.
  while (request.filter + 1 < request.filters.size() &&
         entries[static_cast<std::size_t>(request.filter)].second != format)
    ++request.filter;
  // The default extension is given without a dot, like "d83" in ChooseTender, so the first
  // character is stepped over.
  request.defaultExtension = QString(document::BidExtension(format) + 1);
  request.defaultFileName = proposedPath;
  request.promptOverwrite = true;
  int chosen = request.filter;
  if (!RunFileDialog(app_.Frame(), request, path, chosen)) return false;
  format = entries[static_cast<std::size_t>(chosen)].second;
  // Remembered only after a confirmed dialog; a cancelled one leaves the path of the export before
  // it.
  chosenBidPath_ = path;
  return true;
}

int QtDocumentHost::RunReport(const document::ReportRequest& report) {
  ImportLogDialog dialog(report, app_.GetLauncher(), app_.Frame());
  const int answer = dialog.Run();
  // A line double-clicked: once the dialog's caller is done, its item is shown.
  if (GaebObject* chosen = dialog.Chosen(); chosen && app_.Frame())
    QMetaObject::invokeMethod(
        app_.Frame(),
        [frame = QPointer<MainWindow>(app_.Frame()), chosen] {
          // Runs from the event loop, after RunReport has returned. chosen is a plain pointer, so
          // the item must still exist by then.
          if (frame) frame->GoTo(chosen);
        },
        Qt::QueuedConnection);
  return answer;
}

bool QtDocumentHost::PromptSaveChanges() { return app_.SaveModified(); }

// The caller owns the window: it goes away when the returned pointer is released.
std::unique_ptr<ProgressSink> QtDocumentHost::OpenProgress(std::string_view caption) {
  return std::make_unique<ProgressWindow>(ToQ(caption), app_.Frame());
}

void QtDocumentHost::CommitCurrentView() {
  // Without a main window there is no form that could hold uncommitted input.
  if (MainWindow* frame = app_.Frame()) frame->CommitDetailView();
}

void QtDocumentHost::OnTenderImported(GaebTree& tree) { document::FillBidderData(tree, LoadCompanyData()); }

// The path arrives as file system bytes, hence FromCorePath and not ToQ.
void QtDocumentHost::AddToRecentFiles(std::string_view path) { app_.AddToRecentFiles(FromCorePath(std::string(path))); }

}  // namespace kalvora::ui
