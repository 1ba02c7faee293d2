// SPDX-License-Identifier: GPL-3.0-or-later
// The price-transfer dialogs of the "Datei" menu: the LV exported as a spreadsheet, prices
// taken from a spreadsheet or an earlier bid after a preview of what changes, and the open
// tender compared with another version of it. The work itself is done by transfer/.
#pragma once

#include <QDialog>

#include "document/BidDocument.h"
#include "transfer/Compare.h"
#include "transfer/PriceImport.h"
#include "ui/Commands.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace kalvora::ui {

// "Tabellenkalkulation exportieren": target file (.xlsx or .csv), long texts, text gaps.
class SheetExportDialog : public QDialog {
  Q_OBJECT
 public:
  SheetExportDialog(document::BidDocument& doc, QWidget* parent);
  // Writes the file and closes; a failure is shown and the dialog stays.
  void accept() override;
  QLineEdit* PathField() const { return path_; }
  QCheckBox* LongTextBox() const { return longText_; }
  QCheckBox* GapsBox() const { return gaps_; }

 private:
  document::BidDocument& doc_;
  QLineEdit* path_ = nullptr;
  QCheckBox* longText_ = nullptr;
  QCheckBox* gaps_ = nullptr;
};

// "Preise übernehmen": the source file, a preview of every value that would change, what is
// refused, unmatched, different or left without price; OK takes the prices as one undo step.
class PriceImportDialog : public QDialog {
  Q_OBJECT
 public:
  PriceImportDialog(document::BidDocument& doc, QWidget* parent);
  // Reads the source named in the path field and shows what taking it would do.
  void Preview();
  // Takes the previewed source and closes; without a readable source the dialog stays.
  void accept() override;
  QLineEdit* PathField() const { return path_; }
  QTreeWidget* Changes() const { return changes_; }
  QLabel* Summary() const { return summary_; }
  // The report of the prices taken (empty until accepted).
  const transfer::PriceReport& Applied() const { return applied_; }

 private:
  document::BidDocument& doc_;
  QLineEdit* path_ = nullptr;
  QTreeWidget* changes_ = nullptr;
  QLabel* summary_ = nullptr;
  transfer::PriceSource source_;
  QString sourcePath_;
  transfer::PriceReport applied_;
};

// "Ausschreibung vergleichen": another version of the tender (older, or the revision) against
// the open one, as a list to filter by kind of change.
class CompareDialog : public QDialog {
  Q_OBJECT
 public:
  CompareDialog(document::BidDocument& doc, QWidget* parent);
  // Compares the file in the path field (as the older version) with the open tender.
  void Compare();
  QLineEdit* PathField() const { return path_; }
  QComboBox* Filter() const { return filter_; }
  QTreeWidget* Changes() const { return changes_; }

 private:
  void ApplyFilter();

  document::BidDocument& doc_;
  QLineEdit* path_ = nullptr;
  QComboBox* filter_ = nullptr;
  QTreeWidget* changes_ = nullptr;
  QLabel* summary_ = nullptr;
};

// Runs the dialog of one of the three commands (export sheet, import prices,
// compare tender) over the document.
void RunTransferDialog(Command command, document::BidDocument& doc, QWidget* parent);

}  // namespace kalvora::ui
