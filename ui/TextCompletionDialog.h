// SPDX-License-Identifier: GPL-3.0-or-later
// "Bietertextergänzung": steps through the bidder completions of one long text, lets the
// bidder fill each gap and writes the completed text back on "Einfügen". Run it for any
// object (a form's item, a row of the table); it finds the description itself.
#pragma once

#include <QDialog>

#include "document/BidDocument.h"
#include "document/BidderCompletion.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace kalvora::ui {

class TextCompletionDialog : public QDialog {
  Q_OBJECT
 public:
  // 1 after "Einfügen", 0 when the dialog was cancelled or had nothing to complete (then
  // the message "Hier ist keine Bietertextergängzung vorhanden." is shown instead).
  static int Run(document::BidDocument& doc, GaebObject* object, QWidget* parent);

  TextCompletionDialog(document::BidderCompletionEditor& editor, QWidget* parent);

 private:
  void Select(int entry);
  void StoreShown();

  document::BidderCompletionEditor& editor_;
  QComboBox* number_ = nullptr;
  QLabel* count_ = nullptr;
  QPlainTextEdit* question_ = nullptr;
  QPlainTextEdit* answer_ = nullptr;
  QPlainTextEdit* tail_ = nullptr;
  int shown_ = -1;
};

}  // namespace kalvora::ui
