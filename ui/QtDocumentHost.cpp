// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtDocumentHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include "ui/Application.h"
#include "ui/ImportLogDialog.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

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
    dialog_.setWindowModality(Qt::NonModal);
    dialog_.setMinimumDuration(400);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }
  void SetRange(int low, int high) override { dialog_.setRange(low, high); }
  void SetPosition(int percent) override {
    if (percent == dialog_.value()) return;
    dialog_.setValue(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QProgressDialog dialog_;
};

// The extension of a dialog filter's first pattern ("Name (*.x84)" gives "x84"), "" for all
// files.
QString FilterSuffix(const QString& filter) {
  const int star = filter.indexOf("*.");
  if (star < 0) return QString();
  int end = star + 2;
  while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
  return filter.mid(star + 2, end - star - 2);
}

}  // namespace

std::string ToCorePath(const QString& path) { return std::string(QFile::encodeName(path).constData()); }
QString FromCorePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

void QtDocumentHost::ShowMessage(std::string_view text, std::string_view caption) {
  const QString title = caption.empty() ? UiText(57344) : ToQ(caption);
  const bool warning = !caption.empty();
  QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, title, ToQ(text), QMessageBox::Ok,
                  app_.Frame());
  box.setObjectName("KalvoraMessage");
  box.exec();
}

bool QtDocumentHost::RunFileDialog(const document::FileDialogRequest& request, std::string& path, int& filterIndex) {
  const QStringList filters = FilterList(ToQ(request.filter));
  const QString proposed = FromCorePath(request.defaultFileName);
  QFileDialog dialog(app_.Frame(), ToQ(request.title));
  dialog.setObjectName("KalvoraFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  dialog.setDefaultSuffix(ToQ(request.defaultExtension));
  if (!proposed.isEmpty()) {
    const QFileInfo info(proposed);
    if (info.dir().exists()) dialog.setDirectory(info.dir());
    dialog.selectFile(info.fileName());
  }
  // Each format of a save dialog has its extension: choosing another one renames the file.
  if (request.save) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& chosen) {
      const QString suffix = FilterSuffix(chosen);
      if (suffix.isEmpty()) return;
      dialog.setDefaultSuffix(suffix);
      const QFileInfo current(dialog.selectedFiles().value(0));
      bool known = false;
      for (const QString& f : filters)
        known = known || FilterSuffix(f).compare(current.suffix(), Qt::CaseInsensitive) == 0;
      if (known && !current.completeBaseName().isEmpty()) dialog.selectFile(current.completeBaseName() + "." + suffix);
    });
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = ToCorePath(dialog.selectedFiles().first());
  filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (filterIndex < 1) filterIndex = request.filterIndex;
  return true;
}

int QtDocumentHost::RunReport(const document::ReportRequest& report) {
  ImportLogDialog dialog(report, app_.GetLauncher(), app_.Frame());
  return dialog.Run();
}

bool QtDocumentHost::PromptSaveChanges() { return app_.SaveModified(); }

std::unique_ptr<ProgressSink> QtDocumentHost::OpenProgress(std::string_view caption) {
  return std::make_unique<ProgressWindow>(ToQ(caption), app_.Frame());
}

void QtDocumentHost::CommitCurrentView() {
  if (MainWindow* frame = app_.Frame()) frame->CommitDetailView();
}

void QtDocumentHost::AddToRecentFiles(std::string_view path) { app_.AddToRecentFiles(FromCorePath(std::string(path))); }

}  // namespace kalvora::ui
