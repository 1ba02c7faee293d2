// SPDX-License-Identifier: GPL-3.0-or-later
// "Druckart festlegen": what the printed LV includes (long texts, short texts, prices, the
// offer heading), the date in the footer and the font size, asked before printing or
// previewing; "Einrichten ..." sets up the page. The choice is stored in the bid's settings.
#pragma once

#include <QDialog>

#include "document/BidDocument.h"
#include "print/PrintOptions.h"

class QCheckBox;
class QLineEdit;
class QPrinter;

namespace kalvora::ui {

class PrintOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  enum Outcome { kCancel, kPrint, kPreview };

  // Shows the stored choice of the document (today's date); printer is what "Einrichten ..."
  // sets up.
  PrintOptionsDialog(document::BidDocument& doc, QPrinter& printer, QWidget* parent);

  Outcome Result() const { return outcome_; }

 private:
  void Clicked(print::PrintBox box);
  void ShowChoice();
  // Takes the fields over; false (with the message shown) when the font size is no number.
  bool TakeFields();
  void Finish(Outcome outcome);

  document::BidDocument& doc_;
  QPrinter& printer_;
  print::PrintChoice choice_;
  Outcome outcome_ = kCancel;
  QCheckBox* longText_ = nullptr;
  QCheckBox* shortText_ = nullptr;
  QCheckBox* prices_ = nullptr;
  QCheckBox* heading_ = nullptr;
  QLineEdit* date_ = nullptr;
  QLineEdit* fontSize_ = nullptr;
};

}  // namespace kalvora::ui
