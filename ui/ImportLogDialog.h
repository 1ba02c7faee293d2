// SPDX-License-Identifier: GPL-3.0-or-later
// The log dialog: the import logs of GAEB 2000 and GAEB 90 files and the D84 check report,
// whose "Export" button lets the user export anyway. "Drucken" saves the log beside the
// file and opens it in the desktop's text editor.
#pragma once

#include <QDialog>

#include "document/DocumentHost.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kalvora::ui {

class Launcher;

class ImportLogDialog : public QDialog {
  Q_OBJECT
 public:
  ImportLogDialog(const document::ReportRequest& report, Launcher& launcher, QWidget* parent);

  // document::kReportExport when left through "Export" (also Escape and the close box),
  // else document::kReportOk.
  int Run();
  // Offers the save dialog and, when a file was written, opens it in the text editor.
  void SaveAndOpen();
  QString LogText() const { return text_; }
  // The item of the line double-clicked last (the dialog closed then, stopping an export),
  // or null.
  GaebObject* Chosen() const { return chosen_; }

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString text_;
  QString path_;
  Launcher& launcher_;
  bool exportPressed_ = false;
  QPlainTextEdit* log_ = nullptr;
  std::vector<GaebObject*> lineObjects_;
  GaebObject* chosen_ = nullptr;
};

// Writes text (the log as shown, with its "\r\n" line ends, in UTF-8) into path; false when
// the file cannot be written.
bool WriteLogFile(const QString& path, const QString& text);

}  // namespace kalvora::ui
