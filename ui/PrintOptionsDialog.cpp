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

namespace kalvora::ui {

PrintOptionsDialog::PrintOptionsDialog(document::BidDocument& doc, QPrinter& printer, QWidget* parent)
    : QDialog(parent), doc_(doc), printer_(printer), choice_(print::ReadPrintChoice(doc.Tree())) {
  setObjectName("CPrintOptionsDialog");
  setWindowTitle(UiText(28100));

  auto* group = new QGroupBox(UiText(28101), this);
  auto box = [this, group](const char* name, int id, print::PrintBox which) {
    auto* b = new QCheckBox(UiText(id), group);
    b->setObjectName(name);
    connect(b, &QCheckBox::clicked, this, [this, which] { Clicked(which); });
    return b;
  };
  longText_ = box("Langtext", 28102, print::PrintBox::kLongText);
  shortText_ = box("Kurztext", 28103, print::PrintBox::kShortText);
  prices_ = box("Preise", 28104, print::PrintBox::kPrices);
  heading_ = box("AngebotsLV", 28105, print::PrintBox::kOfferHeading);
  auto* boxes = new QVBoxLayout(group);
  for (QCheckBox* b : {longText_, shortText_, prices_, heading_}) boxes->addWidget(b);

  date_ = new QLineEdit(ToQ(choice_.date), this);
  date_->setObjectName("Druckdatum");
  fontSize_ = new QLineEdit(QString::number(choice_.fontSize), this);
  fontSize_->setObjectName("Schriftgrad");
  fontSize_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), fontSize_));

  auto button = [this](const char* name, int id) {
    auto* b = new QPushButton(UiText(id), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* print = button("Drucken", 28108);
  QPushButton* preview = button("Vorschau", 28109);
  QPushButton* setup = button("Einrichten", 28110);
  QPushButton* cancel = button("Abbruch", 28111);
  print->setDefault(true);
  connect(print, &QPushButton::clicked, this, [this] { Finish(kPrint); });
  connect(preview, &QPushButton::clicked, this, [this] { Finish(kPreview); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(kCancel); });
  connect(setup, &QPushButton::clicked, this, [this] {
    QPageSetupDialog dialog(&printer_, this);
    dialog.setObjectName("PageSetup");
    dialog.exec();
  });

  auto* grid = new QGridLayout(this);
  grid->addWidget(group, 0, 0, 2, 2);
  grid->addWidget(new QLabel(UiText(28106), this), 2, 0);
  grid->addWidget(date_, 2, 1);
  grid->addWidget(new QLabel(UiText(28107), this), 3, 0);
  grid->addWidget(fontSize_, 3, 1);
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

void PrintOptionsDialog::Clicked(print::PrintBox box) {
  choice_.longText = longText_->isChecked();
  choice_.shortText = shortText_->isChecked();
  choice_.prices = prices_->isChecked();
  choice_.offerHeading = heading_->isChecked();
  print::ApplyCoupling(choice_, box);
  ShowChoice();
}

bool PrintOptionsDialog::TakeFields() {
  bool ok = false;
  const long long size = fontSize_->text().toLongLong(&ok);
  if (!ok) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), UiText(28112), QMessageBox::Ok, this);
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
  outcome_ = outcome;
  if (outcome == kCancel) {
    reject();
    return;
  }
  print::StorePrintChoice(doc_.Tree(), choice_);
  accept();
}

}  // namespace kalvora::ui
