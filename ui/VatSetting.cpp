// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/VatSetting.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "document/Number.h"
#include "presentation/FormTexts.h"
#include "presentation/TotalsForms.h"
#include "ui/FormFields.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {
// Keeps the default VAT rate in the user's QSettings and lets a dialog change it. Reading and
// writing both pass through presentation::VatRateOrFallback, so an unusable value is replaced
// whether it comes from the settings or from a caller. The dialog fills its field from
// DefaultVatRate and hands an accepted entry to SetDefaultVatRate.
constexpr const char* kKey = "Kalvora/UStVorgabe";
}  // namespace

std::string DefaultVatRate() {
  const QString stored = QSettings().value(kKey).toString();
  return presentation::VatRateOrFallback(FromQ(stored));
}

void SetDefaultVatRate(const std::string& rate) {
  QSettings().setValue(kKey, ToQ(presentation::VatRateOrFallback(rate)));
}

VatDefaultDialog::VatDefaultDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("VatDefaultDialog");
  setWindowTitle(UiText(UiTextId::kVatDefaultTitle));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(UiText(UiTextId::kVatDefaultLabel), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* row = new QHBoxLayout;
  rate_ = new QLineEdit(ToQ(DefaultVatRate()), this);
  rate_->setObjectName("UStVorgabe");
  rate_->setAlignment(Qt::AlignRight);
  row->addWidget(rate_, 1);
  row->addWidget(new QLabel("%", this));
  layout->addLayout(row);
  AddOkCancel(*this, *layout);
}

void VatDefaultDialog::accept() {
  const std::string typed = FromQ(rate_->text());
  // Blank text has its own test, so an emptied field is refused whatever the number check says of
  // it.
  if (!document::IsValidNumberText(typed) || document::TrimBlanks(typed).empty()) {
    QMessageBox box(QMessageBox::Warning, ToQ(document::DocText(document::kTextError)),
                    ToQ(document::DocText(document::kTextInvalidNumber)), QMessageBox::Ok, this);
    box.setObjectName("KalvoraMessage");
    box.exec();
    rate_->setFocus();
    // Leaving without QDialog::accept keeps the dialog open, with the typed text still in the
    // field to be corrected.
    return;
  }
  SetDefaultVatRate(typed);
  QDialog::accept();
}

}  // namespace kalvora::ui
