// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ImportLogDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "document/ImportLog.h"
#include "document/Texts.h"
#include "ui/Launcher.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// Shows a report as read-only lines and turns the way the user leaves it into a result. The
// constructor keeps the text and a list that pairs line numbers with items; the event filter uses
// that list to turn a double click into a chosen item. Run() shows the dialog and then reads the
// flag that reject() sets. SaveAndOpen() leaves the dialog open and passes the text through
// WriteLogFile() to the launcher.
bool WriteLogFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // UTF-8: the desktop's text editors read it without being told a code page.
  file.write(text.toUtf8());
  // QSaveFile puts the new content in place of the target only here, so a failed write, which
  // commit() also reports, leaves an existing log as it was.
  return file.commit();
}

ImportLogDialog::ImportLogDialog(const document::ReportRequest& report, Launcher& launcher, QWidget* parent)
    : QDialog(parent),
      text_(MessageToQ(report.text)),
      path_(QFile::decodeName(QByteArray::fromStdString(report.path))),
      launcher_(launcher),
      lineObjects_(report.lineObjects) {
  setObjectName("CImportLogDialog");
  setWindowTitle(ToQ(report.caption));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(ToQ(report.heading), this);
  heading->setObjectName("Heading");
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  auto* log = new QPlainTextEdit(this);
  log->setObjectName("Log");
  log->setReadOnly(true);
  log->setLineWrapMode(QPlainTextEdit::NoWrap);
  QString shown = text_;
  // Only the copy is changed: text_ keeps its "\r\n" ends, which SaveAndOpen() writes to the file.
  shown.replace("\r\n", "\n");
  log->setPlainText(shown);
  layout->addWidget(log, 1);
  log_ = log;
  // The mouse events of a scroll area arrive at its viewport, so the filter has to sit there.
  log->viewport()->installEventFilter(this);
  for (GaebObject* object : lineObjects_)
    if (object) {
      log->setToolTip(UiText(UiTextId::kLogDoubleClickHint));
      break;
    }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OK");
  ok->setDefault(true);
  QPushButton* print = buttons->addButton("Drucken", QDialogButtonBox::ActionRole);
  print->setObjectName("Drucken");
  QPushButton* exportButton = buttons->addButton("Export", QDialogButtonBox::RejectRole);
  exportButton->setObjectName("Export");
  exportButton->setVisible(report.withExport);
  // The default moves to "Export" only if that button is shown; exportByDefault alone leaves it on
  // OK.
  if (report.withExport && report.exportByDefault) {
    ok->setDefault(false);
    exportButton->setDefault(true);
  }
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(print, &QPushButton::clicked, this, &ImportLogDialog::SaveAndOpen);
  connect(exportButton, &QPushButton::clicked, this, &ImportLogDialog::reject);
  layout->addWidget(buttons);
  resize(640, 420);
}

bool ImportLogDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == log_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const int line = log_->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint()).blockNumber();
    if (line >= 0 && line < static_cast<int>(lineObjects_.size()) && lineObjects_[static_cast<std::size_t>(line)]) {
      chosen_ = lineObjects_[static_cast<std::size_t>(line)];
      // accept() leaves exportPressed_ false, so Run() returns kReportOk and Chosen() tells this
      // case from a plain OK.
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ImportLogDialog::reject() {
  // Escape, the close box and "Export" are one command.
  exportPressed_ = true;
  QDialog::reject();
}

int ImportLogDialog::Run() {
  exec();
  return exportPressed_ ? document::kReportExport : document::kReportOk;
}

void ImportLogDialog::SaveAndOpen() {
  const QString proposed = QFile::decodeName(
      QByteArray::fromStdString(document::ProposedLogPath(std::string(QFile::encodeName(path_).constData()))));
  QFileDialog dialog(this, QString(), proposed);
  dialog.setObjectName("LogFileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(FilterList(ToQ(document::DocText(document::kTextLogFilter))));
  dialog.setDefaultSuffix("log");
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString target = dialog.selectedFiles().first();
  if (target.isEmpty() || !WriteLogFile(target, text_)) return;
  launcher_.OpenUrl(QUrl::fromLocalFile(target));
}

}  // namespace kalvora::ui
