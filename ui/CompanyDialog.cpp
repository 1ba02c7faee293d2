// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CompanyDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "ui/FormFields.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {

// Keeps the user's company data in QSettings, one string per field, under keys built from an
// object's name and a member's name. One table of groups drives the loading, the form's rows and
// the map of edits, so LoadCompanyData and the dialog agree on every key. The dialog reads the
// settings when it is constructed and writes them back in accept, so cancelling leaves them as
// they were.
constexpr const char* kGroup = "Firmendaten";

// The key and field name of a member: its object's name and the member's ("Bank.BLZ").
QString KeyOf(const char* object, MemberId field) { return QString(object) + "." + field.name; }

struct Group {
  const char* object;
  const std::vector<MemberId>& (*fields)();
};
// The order here, address before bank, must match kLabels: the dialog walks both with one running
// index, and a field more than there are labels would read past the array's end.
const Group kGroups[] = {{"Adresse", &document::CompanyAddressFields}, {"Bank", &document::CompanyBankFields}};

// The label of each field, in the order of the fields.
constexpr UiTextId kLabels[] = {
    UiTextId::kCompanyName,    UiTextId::kCompanyNameAddition, UiTextId::kCompanyStreet, UiTextId::kCompanyPostcode,
    UiTextId::kCompanyTown,    UiTextId::kCompanyContact,      UiTextId::kCompanyPhone,  UiTextId::kCompanyFax,
    UiTextId::kCompanyMail,    UiTextId::kCompanyVatId,        UiTextId::kCompanyBank,   UiTextId::kCompanyBankCode,
    UiTextId::kCompanyAccount,
};

}  // namespace

document::CompanyData LoadCompanyData() {
  QSettings settings;
  settings.beginGroup(kGroup);
  document::CompanyData data;
  for (const Group& g : kGroups)
    for (MemberId field : g.fields()) {
      const QString value = settings.value(KeyOf(g.object, field)).toString().trimmed();
      // A value of blanks only is empty after trimming and gets no entry, so data lists just the
      // members that hold something.
      if (value.isEmpty()) continue;
      (g.fields == &document::CompanyBankFields ? data.bank : data.address).push_back({field, FromQ(value)});
    }
  return data;
}

CompanyDialog::CompanyDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CompanyDialog");
  setWindowTitle(UiText(UiTextId::kCompanyTitle));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(UiText(UiTextId::kCompanyHint), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* form = new QFormLayout;
  QSettings settings;
  settings.beginGroup(kGroup);
  std::size_t label = 0;
  for (const Group& g : kGroups)
    for (MemberId field : g.fields()) {
      const QString key = KeyOf(g.object, field);
      auto* edit = new QLineEdit(settings.value(key).toString(), this);
      edit->setObjectName(key);
      edit->setMinimumWidth(320);
      form->addRow(UiText(kLabels[label++]), edit);
      fields_[key] = edit;
    }
  layout->addLayout(form);
  AddOkCancel(*this, *layout);
}

QLineEdit* CompanyDialog::Field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void CompanyDialog::accept() {
  QSettings settings;
  settings.beginGroup(kGroup);
  // Emptied fields are stored as well, as empty strings, which overwrites the old value;
  // LoadCompanyData then skips them.
  for (const auto& [key, edit] : fields_) settings.setValue(key, edit->text().trimmed());
  QDialog::accept();
}

}  // namespace kalvora::ui
