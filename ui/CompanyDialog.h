// SPDX-License-Identifier: GPL-3.0-or-later
// "Optionen → Firmendaten ...": the bidder's own address, contact, VAT id and bank, kept per
// user ("Firmendaten/<member>") and filled into every tender imported from then on wherever
// the tender holds no value of its own.
#pragma once

#include <QDialog>
#include <map>

#include "document/CompanyData.h"

class QLineEdit;

namespace kalvora::ui {

// The company data as the user last stored them.
document::CompanyData LoadCompanyData();

class CompanyDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CompanyDialog(QWidget* parent);
  // Stores every field and closes.
  void accept() override;
  // The field of a member (object name "Adresse.Name1", "Bank.BLZ"), or null.
  QLineEdit* Field(const QString& name) const;

 private:
  std::map<QString, QLineEdit*> fields_;
};

}  // namespace kalvora::ui
