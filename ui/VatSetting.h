// SPDX-License-Identifier: GPL-3.0-or-later
// The default VAT rate of the program, a per-user setting ("Kalvora/UStVorgabe"): what a
// bid gets whose LV names no rate. The LV form and the printing read it through
// DefaultVatRate; the "Umsatzsteuer-Vorgabe" dialog of the "Optionen" menu changes it.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace kalvora::ui {

// The rate as decimal text with two decimals and a comma ("19,00" until the user sets one;
// a stored value that is no number counts as unset).
std::string DefaultVatRate();
void SetDefaultVatRate(const std::string& rate);

class VatDefaultDialog : public QDialog {
  Q_OBJECT
 public:
  explicit VatDefaultDialog(QWidget* parent);
  // Stores a valid rate and closes; an invalid one is refused with the entry message.
  void accept() override;
  QLineEdit* RateField() const { return rate_; }

 private:
  QLineEdit* rate_ = nullptr;
};

}  // namespace kalvora::ui
