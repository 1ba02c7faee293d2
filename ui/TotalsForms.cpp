// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TotalsForms.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QTimer>

#include "document/Edit.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "presentation/FormTexts.h"
#include "presentation/KindTexts.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"
#include "ui/VatSetting.h"

namespace kalvora::ui {

namespace {

// Shows and edits the totals of a section and of the whole LV: sum, discount, lump sum and, for
// the LV, VAT and gross sum. Fill builds a calculation model from the object; each keystroke goes
// through Edited into that model, and ShowFields brings the results back. The document changes in
// Commit, which writes the changed fields as one edit group. Two flags keep the directions apart:
// showing_ while the form fills its own fields, writing_ while it writes to the document.
constexpr int kNumberWidth = 150;

QLineEdit* ResultField(QWidget* parent, const char* name) {
  QLineEdit* edit = ReadOnlyLine(parent, name);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(kNumberWidth);
  return edit;
}

NumberEdit* AmountField(QWidget* parent, const char* name) {
  auto* edit = new NumberEdit(name, 2, parent);
  edit->setMaximumWidth(kNumberWidth);
  return edit;
}

// The label joins the form's list so that ShowCurrency can set them together; the parent widget
// owns it.
QLabel* CurrencyLabel(QWidget* parent, QList<QLabel*>& all) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // the tender's currency, never markup
  label->setMinimumWidth(40);
  all << label;
  return label;
}

void ShowCurrency(const QList<QLabel*>& labels, document::BidDocument& doc) {
  const QString currency = ToQ(document::Currency(doc.Tree()));
  for (QLabel* l : labels) l->setText(currency);
}

// A member the object does not have gives an empty text.
QString Plain(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? ToQ(PlainText(*e)) : QString();
}

}  // namespace

SectionForm::SectionForm(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent) {
  setObjectName("CLVBereich");
  auto* grid = new QGridLayout(this);
  oz_ = ReadOnlyLine(this, "OZ");
  oz_->setMaximumWidth(220);
  title_ = ReadOnlyLine(this, "Bez");
  kind_ = ReadOnlyText(this, "Bereichsart");
  kind_->setMaximumHeight(kind_->fontMetrics().lineSpacing() * 5 + 12);
  sum_ = ResultField(this, "Summe");
  percent_ = AmountField(this, "NachlassProz");
  absolute_ = AmountField(this, "NachlassAbs");
  afterDiscount_ = ResultField(this, "SummeNachNL");
  lumpSum_ = AmountField(this, "SummePsch");
  grid->addWidget(FieldLabel(UiText(UiTextId::kOz), this), 0, 0);
  grid->addWidget(oz_, 0, 1, 1, 3, Qt::AlignLeft);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSectionName), this), 1, 0);
  grid->addWidget(title_, 1, 1, 1, 5);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSectionKind), this), 2, 0, Qt::AlignTop);
  grid->addWidget(kind_, 2, 1, 1, 5);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSum), this), 3, 0);
  grid->addWidget(sum_, 3, 1);
  grid->addWidget(CurrencyLabel(this, currency_), 3, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kDiscount), this), 4, 0);
  grid->addWidget(percent_, 4, 1);
  grid->addWidget(new QLabel("%", this), 4, 2);
  grid->addWidget(absolute_, 4, 3);
  grid->addWidget(CurrencyLabel(this, currency_), 4, 4);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSumAfterDiscount), this), 5, 0);
  grid->addWidget(afterDiscount_, 5, 1);
  grid->addWidget(CurrencyLabel(this, currency_), 5, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLumpSum), this), 6, 0);
  grid->addWidget(lumpSum_, 6, 1);
  grid->addWidget(CurrencyLabel(this, currency_), 6, 2);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(7, 1);
  // The editable fields share one path: each passes itself and the model method that takes its
  // text.
  connect(percent_, &NumberEdit::Edited, this,
          [this] { Edited(percent_, &presentation::SectionTotalsForm::EditPercent); });
  connect(absolute_, &NumberEdit::Edited, this,
          [this] { Edited(absolute_, &presentation::SectionTotalsForm::EditAbsolute); });
  connect(lumpSum_, &NumberEdit::Edited, this,
          [this] { Edited(lumpSum_, &presentation::SectionTotalsForm::EditLumpSum); });
}

void SectionForm::Fill() {
  namespace B = members::LVBereich;
  GaebObject* o = Object();
  // section_ and model_ are set together and cleared together. An object of another type leaves
  // both null, and the other methods then do nothing.
  section_ = o && o->TypeId() == kTypeLVBereich ? o : nullptr;
  model_.reset();
  if (!section_) return;
  model_ = std::make_unique<presentation::SectionTotalsForm>(*section_);
  oz_->setText(ToQ(catalogue::FormatOZ(*section_, section_->MemberText(B::OZ))));
  title_->setText(Plain(*section_, B::Bez));
  kind_->setPlainText(ForTextField(presentation::JoinLines(presentation::SectionKindLines(*section_))));
  ShowCurrency(currency_, doc_);
  // Setting the fields must not come back through Edited as if the bidder had typed.
  showing_ = true;
  percent_->SetText(model_->Percent());
  absolute_->SetText(model_->Absolute());
  lumpSum_->SetText(model_->LumpSum());
  showing_ = false;
  // A section that does not count in the totals cannot be given a lump sum.
  SetEditable(lumpSum_, model_->Priced());
  // showing_ is a plain flag that ShowFields clears on leaving, so the call stands after the
  // guarded block and not inside it.
  ShowFields();
}

// Edits of the form's own Commit must not refill it: Commit writes the discount first and reads
// the lump sum field afterwards, and a refill in between would replace what was typed there.
void SectionForm::OnDocumentChanged(const document::ChangeSet& changes) {
  // An undo or an edit from elsewhere: the sums are taken again.
  if (section_ && !writing_ && (changes.everything || !changes.Empty())) Fill();
}

// Lets go of the object without writing; a Commit after this finds nothing to do.
void SectionForm::Release() {
  section_ = nullptr;
  model_.reset();
}

// Needs a model; Fill and Edited make sure of one before they call it.
void SectionForm::ShowFields() {
  showing_ = true;
  sum_->setText(ToQ(model_->Sum()));
  afterDiscount_->setText(ToQ(model_->AfterDiscount()));
  // The other discount field empties when one is typed; the typed one keeps what was typed
  // unless the text was refused and stands in its two-decimal form.
  if (percent_->text() != ToQ(model_->Percent())) percent_->setText(ToQ(model_->Percent()));
  // An equal text is not set again, which leaves the cursor where the bidder is typing.
  if (absolute_->text() != ToQ(model_->Absolute())) absolute_->setText(ToQ(model_->Absolute()));
  if (lumpSum_->text() != ToQ(model_->LumpSum())) lumpSum_->setText(ToQ(model_->LumpSum()));
  showing_ = false;
}

void SectionForm::Edited(NumberEdit* field, bool (presentation::SectionTotalsForm::*edit)(std::string_view)) {
  // ShowFields may empty the other discount field. Without this check that change would reach the
  // model as a new entry and upset the discount just typed.
  if (showing_ || !model_) return;
  ((*model_).*edit)(field->Text());
  // The result of the edit is not needed: after a refusal the model still holds its valid text,
  // and this call puts it back into the field.
  ShowFields();
}

namespace {

// Percentage and amount discounts exclude each other: the one the bidder left standing is
// written, which empties the other; when both were emptied, both go.
document::EditStatus WriteDiscount(document::Editor& edits, GaebObject& totals, const NumberEdit& percent,
                                   const NumberEdit& absolute, MemberId percentField, MemberId absoluteField) {
  // With neither field touched the stored discount stays exactly as it is.
  if (!percent.IsChanged() && !absolute.IsChanged()) return document::EditStatus::kUnchanged;
  // The percentage is looked at first. If 3 percent was stored and an amount of 100 is typed, the
  // model has emptied the percentage by now, so the amount is the one written.
  if (!document::TrimBlanks(percent.Text()).empty()) return edits.SetNumber(totals, percentField, percent.Text());
  if (!document::TrimBlanks(absolute.Text()).empty()) return edits.SetNumber(totals, absoluteField, absolute.Text());
  return edits.SetNumber(totals, percentField, "");
}

}  // namespace

void SectionForm::Commit() {
  namespace B = members::LVBereich;
  if (!section_ || !model_) return;
  document::Editor& edits = doc_.Edits();
  {
    // The group covers the edits of this block and ends with it, before the baselines are set.
    EditGroup group(edits, "LVBereich", writing_);
    WriteDiscount(edits, *section_, *percent_, *absolute_, B::NachlassProz, B::NachlassAbs);
    // A section outside the totals carries no lump sum into the bid: one it still holds goes.
    if (model_->Priced() && lumpSum_->IsChanged())
      edits.SetNumber(*section_, B::SummePsch, lumpSum_->Text());
    else if (!model_->Priced() && !section_->MemberText(B::SummePsch).empty())
      edits.SetNumber(*section_, B::SummePsch, "");
  }
  // Since the form does not refill itself after its own edits, the written texts become the new
  // baselines here. Otherwise the next Commit would take the same fields as changed again.
  for (NumberEdit* e : {percent_, absolute_, lumpSum_}) e->SetBaseline(e->Text());
}

LvForm::LvForm(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent) {
  setObjectName("LVInfoView");
  auto* grid = new QGridLayout(this);
  name_ = ReadOnlyLine(this, "Name");
  name_->setMaximumWidth(220);
  designation_ = ReadOnlyLine(this, "Bez");
  date_ = ReadOnlyLine(this, "Datum");
  date_->setMaximumWidth(kNumberWidth);
  // The last widget of each line advances the row, so a new line has to do the same or it will lie
  // on top of the next one.
  int row = 0;
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvName), this), row, 0);
  grid->addWidget(name_, row++, 1, 1, 2, Qt::AlignLeft);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvLabel), this), row, 0);
  grid->addWidget(designation_, row++, 1, 1, 5);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvDate), this), row, 0);
  grid->addWidget(date_, row++, 1, 1, 2, Qt::AlignLeft);
  // The array counts from 0 while object names, labels and the model count from 1: components_[0]
  // is "BezEPAnteil1".
  for (int n = 0; n < 6; ++n) {
    const QByteArray name = "BezEPAnteil" + QByteArray::number(n + 1);
    components_[n] = ReadOnlyLine(this, name.constData());
    components_[n]->setMaximumWidth(220);
    grid->addWidget(FieldLabel(UiText(UiTextId::kLvPriceComponentN).arg(n + 1), this), row, 0);
    grid->addWidget(components_[n], row++, 1, 1, 2, Qt::AlignLeft);
  }
  timeUnit_ = new FormLine(this);
  timeUnit_->setObjectName("BezZeit");
  timeUnit_->setMaximumWidth(kNumberWidth);
  timeUnit_->setMaxLength(20);
  // The filter reports when the field loses the focus, which is when the time unit is checked.
  timeUnit_->installEventFilter(this);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvTimeUnit), this), row, 0);
  grid->addWidget(timeUnit_, row++, 1);
  sum_ = ResultField(this, "Summe");
  percent_ = AmountField(this, "NachlassProz");
  absolute_ = AmountField(this, "NachlassAbs");
  afterDiscount_ = ResultField(this, "SummeNachNL");
  lumpSum_ = AmountField(this, "SummePsch");
  vat_ = AmountField(this, "USt");
  gross_ = ResultField(this, "SummeBrutto");
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvSum), this), row, 0);
  grid->addWidget(sum_, row, 1);
  grid->addWidget(CurrencyLabel(this, currency_), row++, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kDiscount), this), row, 0);
  grid->addWidget(percent_, row, 1);
  grid->addWidget(new QLabel("%", this), row, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvAbsolute), this), row, 3);
  grid->addWidget(absolute_, row, 4);
  grid->addWidget(CurrencyLabel(this, currency_), row++, 5);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvTotalAfterDiscount), this), row, 0);
  grid->addWidget(afterDiscount_, row, 1);
  grid->addWidget(CurrencyLabel(this, currency_), row++, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLumpSum), this), row, 0);
  grid->addWidget(lumpSum_, row, 1);
  grid->addWidget(CurrencyLabel(this, currency_), row++, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvVat), this), row, 0);
  grid->addWidget(vat_, row, 1);
  grid->addWidget(new QLabel("%", this), row++, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLvGross), this), row, 0);
  grid->addWidget(gross_, row, 1);
  grid->addWidget(CurrencyLabel(this, currency_), row++, 2);
  grid->setColumnStretch(6, 1);
  grid->setRowStretch(row, 1);
  connect(percent_, &NumberEdit::Edited, this, [this] { Edited(percent_, &presentation::LvTotalsForm::EditPercent); });
  connect(absolute_, &NumberEdit::Edited, this,
          [this] { Edited(absolute_, &presentation::LvTotalsForm::EditAbsolute); });
  connect(lumpSum_, &NumberEdit::Edited, this, [this] { Edited(lumpSum_, &presentation::LvTotalsForm::EditLumpSum); });
  connect(vat_, &NumberEdit::Edited, this, [this] { Edited(vat_, &presentation::LvTotalsForm::EditVat); });
}

void LvForm::Fill() {
  GaebObject* o = Object();
  // The info object lies below its LV, so choosing either of them shows the same form.
  if (o && o->TypeId() == kTypeLVInfo) o = o->Parent();
  lv_ = o && o->TypeId() == kTypeLV ? o : nullptr;
  model_.reset();
  if (!lv_) return;
  // The default rate goes into the model as the proposal for an LV that has none.
  model_ = std::make_unique<presentation::LvTotalsForm>(*lv_, DefaultVatRate());
  name_->setText(ToQ(model_->Name()));
  designation_->setText(ToQ(model_->Designation()));
  date_->setText(ToQ(model_->Date()));
  for (int n = 0; n < 6; ++n) components_[n]->setText(ToQ(model_->ComponentName(n + 1)));
  timeUnit_->setText(ToQ(model_->TimeUnit()));
  ShowCurrency(currency_, doc_);
  showing_ = true;
  percent_->SetText(model_->Percent());
  absolute_->SetText(model_->Absolute());
  lumpSum_->SetText(model_->LumpSum());
  vat_->SetText(model_->Vat());
  // An LV without a rate gets the default one with the commit.
  const GaebObject* info = lv_->Slot(kinds::LV::LVInfo);
  // The baseline is the stored rate, not the one shown. With nothing stored and 19 proposed, the
  // field differs from its empty baseline, so Commit writes the rate although nobody typed it.
  vat_->SetBaseline(std::string(info ? info->MemberText(members::LVInfo::USt) : ""));
  showing_ = false;
  ShowFields();
}

// The form takes its fields from the document again, so entries not yet committed give way to the
// stored values. Its own edits are left out through writing_.
void LvForm::OnDocumentChanged(const document::ChangeSet& changes) {
  if (lv_ && !writing_ && (changes.everything || !changes.Empty())) Fill();
}

void LvForm::Release() {
  lv_ = nullptr;
  model_.reset();
}

void LvForm::ShowFields() {
  showing_ = true;
  sum_->setText(ToQ(model_->Sum()));
  afterDiscount_->setText(ToQ(model_->AfterDiscount()));
  gross_->setText(ToQ(model_->Gross()));
  // The pairs hold pointers to the model's own strings, so these accessors have to go on returning
  // references.
  for (auto [field, text] : {std::pair{percent_, &model_->Percent()}, std::pair{absolute_, &model_->Absolute()},
                             std::pair{lumpSum_, &model_->LumpSum()}, std::pair{vat_, &model_->Vat()}})
    if (field->text() != ToQ(*text)) field->setText(ToQ(*text));
  showing_ = false;
}

void LvForm::Edited(NumberEdit* field, bool (presentation::LvTotalsForm::*edit)(std::string_view)) {
  // Texts set by ShowFields end here, so the model hears of the bidder's entries and not of its
  // own results.
  if (showing_ || !model_) return;
  ((*model_).*edit)(field->Text());
  ShowFields();
}

bool LvForm::CheckTimeUnit() {
  // The message takes the focus itself, which can lead back here while it is open; the flag keeps
  // a second message from appearing.
  if (!model_ || checkingUnit_) return true;
  if (model_->EditTimeUnit(FromQ(timeUnit_->text()))) {
    // An accepted unit is shown the way the model holds it, which may differ from what was typed.
    timeUnit_->setText(ToQ(model_->TimeUnit()));
    return true;
  }
  checkingUnit_ = true;
  ShowEntryError(this, document::InvalidTimeUnitMessage());
  checkingUnit_ = false;
  // The focus goes back once the message has given it up.
  QTimer::singleShot(0, timeUnit_, [field = timeUnit_] {
    field->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
  });
  return false;
}

bool LvForm::eventFilter(QObject* watched, QEvent* event) {
  // The result is not used: the focus has already gone, and CheckTimeUnit brings it back by
  // itself. The event still goes on to the field.
  if (watched == timeUnit_ && event->type() == QEvent::FocusOut) CheckTimeUnit();
  return DetailView::eventFilter(watched, event);
}

void LvForm::Commit() {
  namespace I = members::LVInfo;
  if (!lv_ || !model_) return;
  GaebObject* info = lv_->Slot(kinds::LV::LVInfo);
  // The totals of the LV are stored in its info object, so without one there is no place to write
  // them.
  if (!info) return;
  document::Editor& edits = doc_.Edits();
  {
    EditGroup group(edits, "LVInfo", writing_);
    // Collects whether an edit really changed something. The gross sum is rewritten in that case,
    // as the last step, because it is worked out from the info object after the other edits. At 19
    // percent a net 100 gives 119; once the rate is set to 7 it has to become 107.
    bool changed = false;
    auto note = [&changed](document::EditStatus s) { changed = changed || s == document::EditStatus::kChanged; };
    // A time unit the rules do not allow was refused when the field was left; it is not
    // written either.
    if (model_->EditTimeUnit(FromQ(timeUnit_->text())) && model_->TimeUnit() != info->MemberText(I::BezZeit))
      note(edits.SetTimeUnit(*info, model_->TimeUnit()));
    // The info object holds the discount of the whole LV in members of its own, under the same
    // rule as a section's.
    note(WriteDiscount(edits, *info, *percent_, *absolute_, I::NachlassProz, I::NachlassAbs));
    if (lumpSum_->IsChanged()) note(edits.SetNumber(*info, I::SummePsch, lumpSum_->Text()));
    // An LV without a rate takes the one the form proposed.
    if (vat_->IsChanged()) note(edits.SetNumber(*info, I::USt, vat_->Text()));
    // The gross sum follows the totals and the rate the edits leave.
    if (changed) edits.SetText(*info, I::SummeBrutto, document::GrossAmountText(*info));
  }
  // This also settles a proposed VAT rate: once written, it no longer counts as changed.
  for (NumberEdit* e : {percent_, absolute_, lumpSum_, vat_}) e->SetBaseline(e->Text());
}

}  // namespace kalvora::ui
