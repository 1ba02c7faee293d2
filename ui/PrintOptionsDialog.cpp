// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PrintOptionsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// choice_ is a working copy read from the document's tree. The boxes and fields change only this
// copy, and Finish writes it back for print and preview. doc and printer are held by reference and
// must outlive the dialog.
PrintOptionsDialog::PrintOptionsDialog(document::BidDocument& doc, QPrinter& printer, QWidget* parent)
    : QDialog(parent), doc_(doc), printer_(printer), choice_(print::ReadPrintChoice(doc.Tree())) {
  setObjectName("CPrintOptionsDialog");
  setWindowTitle(UiText(UiTextId::kPrintTitle));

  auto* group = new QGroupBox(UiText(UiTextId::kPrintIncludes), this);
  auto box = [this, group](const char* name, UiTextId id, print::PrintBox which) {
    auto* b = new QCheckBox(UiText(id), group);
    b->setObjectName(name);
    // clicked is not emitted by setChecked, so ShowChoice can set all four boxes without coming
    // back into Clicked.
    connect(b, &QCheckBox::clicked, this, [this, which] { Clicked(which); });
    return b;
  };
  longText_ = box("Langtext", UiTextId::kPrintLongText, print::PrintBox::kLongText);
  shortText_ = box("Kurztext", UiTextId::kPrintShortText, print::PrintBox::kShortText);
  prices_ = box("Preise", UiTextId::kPrintPrices, print::PrintBox::kPrices);
  heading_ = box("AngebotsLV", UiTextId::kPrintOfferHeading, print::PrintBox::kOfferHeading);
  auto* boxes = new QVBoxLayout(group);
  for (QCheckBox* b : {longText_, shortText_, prices_, heading_}) boxes->addWidget(b);

  date_ = new QLineEdit(ToQ(choice_.date), this);
  date_->setObjectName("Druckdatum");
  fontSize_ = new QLineEdit(QString::number(choice_.fontSize), this);
  fontSize_->setObjectName("Schriftgrad");
  // Keeps signs and letters from being typed, and nine digits, at most 999999999, cannot overflow
  // the conversion in TakeFields. The empty field is allowed here, so TakeFields still has to test
  // it.
  fontSize_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), fontSize_));

  auto button = [this](const char* name, UiTextId id) {
    auto* b = new QPushButton(UiText(id), this);
    b->setObjectName(name);
    // In a QDialog push buttons are auto-default, and the focused one would take over Enter.
    // Switched off, Enter stays with the print button made default below.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* print = button("Drucken", UiTextId::kPrintButton);
  QPushButton* preview = button("Vorschau", UiTextId::kPreviewButton);
  QPushButton* setup = button("Einrichten", UiTextId::kSetupButton);
  QPushButton* cancel = button("Abbruch", UiTextId::kPrintCancel);
  print->setDefault(true);
  connect(print, &QPushButton::clicked, this, [this] { Finish(kPrint); });
  connect(preview, &QPushButton::clicked, this, [this] { Finish(kPreview); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(kCancel); });
  // The page set-up goes straight into printer_, not into choice_: cancelling this dialog
  // afterwards does not take it back. The dialog stays open meanwhile.
  connect(setup, &QPushButton::clicked, this, [this] {
    QPageSetupDialog dialog(&printer_, this);
    dialog.setObjectName("PageSetup");
    dialog.exec();
  });

  auto* grid = new QGridLayout(this);
  grid->addWidget(group, 0, 0, 2, 2);
  grid->addWidget(new QLabel(UiText(UiTextId::kPrintDate), this), 2, 0);
  grid->addWidget(date_, 2, 1);
  grid->addWidget(new QLabel(UiText(UiTextId::kPrintFontSize), this), 3, 0);
  grid->addWidget(fontSize_, 3, 1);
  // Made without a parent; addLayout below hands it to the grid, in the third column beside all
  // four rows.
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {print, preview, setup, cancel}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 4, 1);
  ShowChoice();
}

void PrintOptionsDialog::ShowChoice() {
  longText_->setChecked(choice_.longText);
  shortText_->setChecked(choice_.shortText);
  prices_->setChecked(choice_.prices);
  heading_->setChecked(choice_.offerHeading);
}

// All four boxes are read first, with the click already in them. ApplyCoupling then adjusts the
// choice, knowing which box was clicked, and ShowChoice puts any box it changed back on the
// screen.
void PrintOptionsDialog::Clicked(print::PrintBox box) {
  choice_.longText = longText_->isChecked();
  choice_.shortText = shortText_->isChecked();
  choice_.prices = prices_->isChecked();
  choice_.offerHeading = heading_->isChecked();
  print::ApplyCoupling(choice_, box);
  ShowChoice();
}

// Both fields are taken or neither: choice_ is not touched until the font size has been converted.
// "12" gives 12, while an empty field fails, shows the message and gets the focus.
bool PrintOptionsDialog::TakeFields() {
  bool ok = false;
  const long long size = fontSize_->text().toLongLong(&ok);
  if (!ok) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), UiText(UiTextId::kWholeNumberWanted), QMessageBox::Ok, this);
    box.setObjectName("KalvoraMessage");
    box.exec();
    fontSize_->setFocus();
    return false;
  }
  choice_.fontSize = size;
  choice_.date = FromQ(date_->text());
  return true;
}

void PrintOptionsDialog::Finish(Outcome outcome) {
  if (!TakeFields()) return;
  // Set only once the fields are accepted. When Escape closes the window, Finish is not run and
  // Result() keeps its initial kCancel.
  outcome_ = outcome;
  if (outcome == kCancel) {
    reject();
    return;
  }
  // Stored before accept(), so that the caller finds the new choice in the tree as soon as the
  // dialog returns. Preview stores it just as print does.
  print::StorePrintChoice(doc_.Tree(), choice_);
  accept();
}

}  // namespace kalvora::ui
