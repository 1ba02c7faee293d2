// SPDX-License-Identifier: GPL-3.0-or-later
// The totals forms: the section form with its sum, discounts and lump sum, and the LV form
// with the LV's sum, discounts, lump sum, VAT and gross sum and its time unit. The previews
// follow every keystroke; the tree is written when the form is committed.
#pragma once

#include <memory>

#include "presentation/TotalsForms.h"
#include "ui/DetailViews.h"
#include "ui/FormFields.h"

namespace kalvora::ui {

class SectionForm : public DetailView {
  Q_OBJECT
 public:
  SectionForm(document::BidDocument& doc, QWidget* parent);
  void Fill() override;
  void Commit() override;
  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override;

 private:
  // Shows the model's fields; guarded, since setting a field must not count as an edit.
  void ShowFields();
  void Edited(NumberEdit* field, bool (presentation::SectionTotalsForm::*edit)(std::string_view));

  GaebObject* section_ = nullptr;
  std::unique_ptr<presentation::SectionTotalsForm> model_;
  QLineEdit* oz_ = nullptr;
  QLineEdit* title_ = nullptr;
  QPlainTextEdit* kind_ = nullptr;
  QLineEdit* sum_ = nullptr;
  NumberEdit* percent_ = nullptr;
  NumberEdit* absolute_ = nullptr;
  QLineEdit* afterDiscount_ = nullptr;
  NumberEdit* lumpSum_ = nullptr;
  QList<QLabel*> currency_;
  bool showing_ = false;
  bool writing_ = false;
};

class LvForm : public DetailView {
  Q_OBJECT
 public:
  LvForm(document::BidDocument& doc, QWidget* parent);
  void Fill() override;
  void Commit() override;
  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFields();
  void Edited(NumberEdit* field, bool (presentation::LvTotalsForm::*edit)(std::string_view));
  // Leaving the time unit field: only the known units (or none) may stay in it.
  bool CheckTimeUnit();

  GaebObject* lv_ = nullptr;
  std::unique_ptr<presentation::LvTotalsForm> model_;
  QLineEdit* name_ = nullptr;
  QLineEdit* designation_ = nullptr;
  QLineEdit* date_ = nullptr;
  std::array<QLineEdit*, 6> components_{};
  QLineEdit* timeUnit_ = nullptr;
  QLineEdit* sum_ = nullptr;
  NumberEdit* percent_ = nullptr;
  NumberEdit* absolute_ = nullptr;
  QLineEdit* afterDiscount_ = nullptr;
  NumberEdit* lumpSum_ = nullptr;
  NumberEdit* vat_ = nullptr;
  QLineEdit* gross_ = nullptr;
  QList<QLabel*> currency_;
  bool showing_ = false;
  bool writing_ = false;
  bool checkingUnit_ = false;
};

}  // namespace kalvora::ui
