// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ItemForms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "document/Edit.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "presentation/FormTexts.h"
#include "presentation/ItemForms.h"
#include "presentation/KindTexts.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {

namespace P = members::Position;

// Puts the items of a bid on forms with tabs and writes typed changes back through the document's
// editor. ItemForm binds an object of its type, fills the header and opens a page; after that
// PageChanged() applies the page being left before it fills the next. The pages with live results
// keep a raw pointer to the item, so Release() has to come before the tree goes. Apply() writes
// only fields that report a change, and OnDocumentChanged() leaves a page alone while it is
// writing. The surcharge page differs: it writes its rate while the user edits.
constexpr MemberId kComponents[] = {P::EPAnteil1, P::EPAnteil2, P::EPAnteil3, P::EPAnteil4, P::EPAnteil5, P::EPAnteil6};

constexpr int kNumberWidth = 150;

QString Currency(document::BidDocument& doc) { return ToQ(document::Currency(doc.Tree())); }

NumberEdit* NumberField(QWidget* parent, const char* name, int decimals) {
  auto* edit = new NumberEdit(name, decimals, parent);
  edit->setMaximumWidth(kNumberWidth);
  return edit;
}

QLineEdit* ResultField(QWidget* parent, const char* name) {
  QLineEdit* edit = ReadOnlyLine(parent, name);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(kNumberWidth);
  return edit;
}

}  // namespace

ItemHeader::ItemHeader(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  oz_ = ReadOnlyLine(this, "OZ");
  oz_->setMaximumWidth(220);
  short_ = ReadOnlyLine(this, "Kurztext");
  long_ = ReadOnlyText(this, "Langtext");
  grid->addWidget(FieldLabel(UiText(UiTextId::kOz), this), 0, 0);
  grid->addWidget(oz_, 0, 1, Qt::AlignLeft);
  grid->addWidget(FieldLabel(UiText(UiTextId::kShortText), this), 1, 0);
  grid->addWidget(short_, 1, 1);
  grid->addWidget(FieldLabel(UiText(UiTextId::kLongText), this), 2, 0, Qt::AlignTop);
  grid->addWidget(long_, 2, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
}

// Accepts a null description and then empties both texts, so nothing of the item shown before
// stays on the form.
void ItemHeader::Fill(const GaebObject& item, GaebObject* description) {
  // A sub-description has no OZ of its own; it shows its position's.
  const GaebObject* numbered = item.MemberIndex(P::OZ) < 0 && item.Parent() ? item.Parent() : &item;
  // Object and text both come from numbered, so the OZ is formatted for the object it belongs to.
  oz_->setText(ToQ(catalogue::FormatOZ(*numbered, numbered->MemberText(P::OZ))));
  const GaebElement* kurz = description ? description->FindMember(members::Beschreibung::Kurztext) : nullptr;
  short_->setText(kurz ? ToQ(PlainText(*kurz)) : QString());
  long_->setPlainText(description ? ForTextField(LongTextForView(*description)) : QString());
}

ItemPage::ItemPage(document::BidDocument& doc, const char* name, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(name);
}

PositionBasicPage::PositionBasicPage(document::BidDocument& doc, QWidget* parent)
    : ItemPage(doc, "CPositionGrunddaten", parent) {
  auto* grid = new QGridLayout(this);
  menge_ = NumberField(this, "Menge", presentation::kQuantityDecimals);
  unit_ = ReadOnlyLine(this, "ME");
  unit_->setMaximumWidth(80);
  ep_ = NumberField(this, "EP", presentation::kAmountDecimals);
  gb_ = ResultField(this, "GB");
  nachlass_ = NumberField(this, "NachlassProz", presentation::kAmountDecimals);
  kind_ = ReadOnlyText(this, "Positionsart");
  for (QLabel*& c : currency_) c = FieldLabel(QString(), this);
  grid->addWidget(FieldLabel(UiText(UiTextId::kQuantity), this), 0, 0);
  grid->addWidget(menge_, 0, 1);
  grid->addWidget(unit_, 0, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kUnitPrice), this), 1, 0);
  grid->addWidget(ep_, 1, 1);
  grid->addWidget(currency_[0], 1, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kTotalPrice), this), 2, 0);
  grid->addWidget(gb_, 2, 1);
  grid->addWidget(currency_[1], 2, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kDiscountPercent), this), 3, 0);
  grid->addWidget(nachlass_, 3, 1);
  grid->addWidget(FieldLabel(UiText(UiTextId::kPositionKind), this), 0, 3, Qt::AlignTop);
  // The text spans rows 1 to 4. Row 4 holds no field and takes the spare height, which keeps the
  // number rows together at the top.
  grid->addWidget(kind_, 1, 3, 4, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnMinimumWidth(2, 50);
  grid->setRowStretch(4, 1);
  // Quantity, price and discount all enter the total, so an edit of any of them refreshes it. An
  // invalid text leaves the last total standing.
  for (NumberEdit* e : {menge_, ep_, nachlass_})
    connect(e, &NumberEdit::Edited, this, [this](bool valid) {
      if (valid) Preview();
    });
}

void PositionBasicPage::Fill(GaebObject& p) {
  // The edit signals carry no item, so Preview() needs this pointer; it stays until the next
  // Fill() or Release().
  position_ = &p;
  menge_->SetText(p.MemberText(P::Menge));
  SetEditable(menge_, document::Editor::IsEditable(p, P::Menge));
  unit_->setText(ToQ(p.MemberText(P::ME)));
  ep_->SetText(document::DisplayNumberText(p.MemberText(P::EP), 2));
  nachlass_->SetText(p.MemberText(P::NachlassProz));
  gb_->setText(ToQ(presentation::PositionTotalText(p)));
  kind_->setPlainText(ForTextField(presentation::JoinLines(presentation::ItemKindLines(p))));
  for (QLabel* c : currency_) c->setText(Currency(doc_));
}

// Works out the total from the three texts as they stand in the fields, before anything is written
// through the editor. When no total comes back, the field keeps its old one.
void PositionBasicPage::Preview() {
  if (!position_) return;
  if (auto gb = presentation::PositionTotalPreview(*position_, menge_->Text(), ep_->Text(), nachlass_->Text()))
    gb_->setText(ToQ(*gb));
}

void PositionBasicPage::Apply(GaebObject& p) {
  document::Editor& edits = doc_.Edits();
  // Lives until the method returns and so covers all three edits. It is given writing_, the flag
  // by which OnDocumentChanged() knows the page's own edits.
  EditGroup group(edits, "Grunddaten", writing_);
  // A text that is no number was reported when it was typed; the editor refuses it.
  if (ep_->IsChanged()) edits.SetNumber(p, P::EP, ep_->Text());
  if (menge_->IsChanged()) edits.SetNumber(p, P::Menge, menge_->Text());
  if (nachlass_->IsChanged()) edits.SetNumber(p, P::NachlassProz, nachlass_->Text());
}

PositionComponentsPage::PositionComponentsPage(document::BidDocument& doc, QWidget* parent)
    : ItemPage(doc, "CPositionEPAnteile", parent) {
  auto* grid = new QGridLayout(this);
  for (QLabel*& c : currency_) c = FieldLabel(QString(), this);
  // Component n takes row n, so the EP follows in row 6 with the seventh currency label. The
  // arrays of the class, kComponents and the fixed row 6 all count on six components and must
  // change together with kEpComponents.
  for (int n = 0; n < presentation::kEpComponents; ++n) {
    labels_[n] = FieldLabel(QString(), this);
    const QByteArray name = "EPAnteil" + QByteArray::number(n + 1);
    components_[n] = NumberField(this, name.constData(), presentation::kAmountDecimals);
    grid->addWidget(labels_[n], n, 0);
    grid->addWidget(components_[n], n, 1);
    grid->addWidget(currency_[n], n, 2);
    connect(components_[n], &NumberEdit::Edited, this, [this](bool valid) {
      if (valid) ComponentsChanged();
    });
  }
  ep_ = NumberField(this, "EP", presentation::kAmountDecimals);
  grid->addWidget(FieldLabel(UiText(UiTextId::kUnitPrice), this), 6, 0);
  grid->addWidget(ep_, 6, 1);
  grid->addWidget(currency_[6], 6, 2);
  perUnitLabel_ = FieldLabel(QString(), this);
  zeit_ = NumberField(this, "Zeit", presentation::kAmountDecimals);
  totalLabel_ = FieldLabel(QString(), this);
  hours_ = ResultField(this, "Stunden");
  unitLabel_ = FieldLabel(QString(), this);
  grid->addWidget(perUnitLabel_, 0, 3);
  grid->addWidget(zeit_, 0, 4);
  grid->addWidget(totalLabel_, 1, 3);
  grid->addWidget(hours_, 1, 4);
  grid->addWidget(unitLabel_, 1, 5);
  grid->setColumnMinimumWidth(2, 50);
  grid->setColumnStretch(6, 1);
  grid->setRowStretch(7, 1);
  connect(zeit_, &NumberEdit::Edited, this, [this](bool valid) {
    if (valid) TimeChanged();
  });
}

void PositionComponentsPage::Fill(GaebObject& p) {
  position_ = &p;
  for (int n = 0; n < presentation::kEpComponents; ++n) {
    std::string name = presentation::ComponentLabel(p, n + 1);
    // A component without a name gets the numbered text, with 1 put in for n = 0; a named one
    // shows its name and a colon.
    labels_[n]->setText(name.empty() ? UiText(UiTextId::kPriceComponentN).arg(n + 1) : ToQ(name) + ":");
    components_[n]->SetText(p.MemberText(kComponents[n]));
    SetEditable(components_[n], document::Editor::IsEditable(p, kComponents[n]));
  }
  ep_->SetText(document::DisplayNumberText(p.MemberText(P::EP), 2));
  // The item's time unit decides all three labels around the time and the hours, so they are set
  // at each Fill() and start out empty.
  const presentation::TimeLabels labels = presentation::TimeLabelsFor(presentation::TimeUnitOf(p));
  perUnitLabel_->setText(ToQ(labels.perUnit));
  totalLabel_->setText(ToQ(labels.total));
  unitLabel_->setText(ToQ(labels.unit));
  zeit_->SetText(p.MemberText(P::Zeit));
  SetEditable(zeit_, document::Editor::IsEditable(p, P::Zeit));
  // Without a result the field is emptied, unlike in TimeChanged(): the hours still standing there
  // could belong to another item.
  hours_->setText(ToQ(presentation::HoursText(p.MemberText(P::Menge), p.MemberText(P::Zeit)).value_or(std::string())));
  for (QLabel* c : currency_) c->setText(Currency(doc_));
}

// Sums the texts in the fields, not the stored members, so components typed but not yet written
// count too. Without a sum the EP field keeps its text.
void PositionComponentsPage::ComponentsChanged() {
  std::array<std::string, presentation::kEpComponents> texts;
  for (int n = 0; n < presentation::kEpComponents; ++n) texts[n] = components_[n]->Text();
  if (auto sum = presentation::EpComponentSum(texts)) ep_->setText(ToQ(*sum));
}

// This page has no quantity field, so the quantity comes from the item. It is up to date even
// right after an edit on the other page, because PageChanged() applies that page before this one
// opens.
void PositionComponentsPage::TimeChanged() {
  if (!position_) return;
  if (auto hours = presentation::HoursText(position_->MemberText(P::Menge), zeit_->Text()))
    hours_->setText(ToQ(*hours));
}

void PositionComponentsPage::Apply(GaebObject& p) {
  document::Editor& edits = doc_.Edits();
  EditGroup group(edits, "EP-Anteile", writing_);
  // Each component sets the EP to the sum; an EP typed over the sum comes last.
  for (int n = 0; n < presentation::kEpComponents; ++n)
    if (components_[n]->IsChanged()) edits.SetNumber(p, kComponents[n], components_[n]->Text());
  // If changed components add up to 12.00 and the user typed 11.50 as the EP, the edits above
  // leave 12.00 and this one makes it 11.50. In the opposite order the sum would win.
  if (ep_->IsChanged()) edits.SetNumber(p, P::EP, ep_->Text());
  if (zeit_->IsChanged()) edits.SetNumber(p, P::Zeit, zeit_->Text());
}

// The page works out nothing while the user types, so it keeps no pointer to its item and needs no
// Release() of its own.
SubDescriptionPage::SubDescriptionPage(document::BidDocument& doc, QWidget* parent)
    : ItemPage(doc, "CUnterBeschrGrunddaten", parent) {
  auto* grid = new QGridLayout(this);
  number_ = new QComboBox(this);
  number_->setObjectName("UbNr");
  // The box only tells which of the position's sub-descriptions is shown; it does not switch
  // between them.
  number_->setEnabled(false);
  number_->setMaximumWidth(80);
  menge_ = NumberField(this, "Menge", presentation::kSubQuantityDecimals);
  unit_ = new TextEdit("ME", this);
  unit_->setMaxLength(4);
  unit_->setMaximumWidth(80);
  grid->addWidget(FieldLabel(UiText(UiTextId::kNumber), this), 0, 0);
  grid->addWidget(number_, 0, 1, Qt::AlignLeft);
  grid->addWidget(FieldLabel(UiText(UiTextId::kQuantity), this), 1, 0);
  grid->addWidget(menge_, 1, 1);
  grid->addWidget(unit_, 1, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);
}

void SubDescriptionPage::Fill(GaebObject& sub) {
  namespace U = members::UnterBeschr;
  // The numbers of the position's sub-descriptions, this one chosen.
  number_->clear();
  // A sub-description without a parent leaves the box empty. Otherwise the loop follows the chain
  // of siblings of the same kind and so keeps their order.
  if (const GaebObject* position = sub.Parent())
    for (const GaebNode* n = position->Slot(kinds::Position::UnterBeschr); n; n = n->NextOfKind()) {
      number_->addItem(ToQ(static_cast<const GaebObject&>(*n).MemberText(U::UbNr)));
      // The entry just added is the last one: for the third of four sub-descriptions the box holds
      // three entries at this moment, and index 2 is chosen.
      if (n == &sub) number_->setCurrentIndex(number_->count() - 1);
    }
  menge_->SetText(sub.MemberText(U::Menge));
  unit_->SetText(sub.MemberText(U::ME));
  SetEditable(menge_, document::Editor::IsEditable(sub, U::Menge));
  SetEditable(unit_, document::Editor::IsEditable(sub, U::ME));
}

void SubDescriptionPage::Apply(GaebObject& sub) {
  namespace U = members::UnterBeschr;
  document::Editor& edits = doc_.Edits();
  EditGroup group(edits, "Unterbeschreibung", writing_);
  if (menge_->IsChanged()) edits.SetNumber(sub, U::Menge, menge_->Text());
  if (unit_->IsChanged()) edits.SetText(sub, U::ME, unit_->Text());
}

SurchargePage::SurchargePage(document::BidDocument& doc, QWidget* parent)
    : ItemPage(doc, "CZuschlPositionGrunddaten", parent) {
  auto* grid = new QGridLayout(this);
  base_ = ReadOnlyLine(this, "ZuschlArt");
  base_->setMinimumWidth(240);
  kind_ = ReadOnlyText(this, "Positionsart");
  baseTotal_ = ResultField(this, "GBZuschl");
  rate_ = NumberField(this, "Zuschlag", presentation::kAmountDecimals);
  gb_ = ResultField(this, "GB");
  for (QLabel*& c : currency_) c = FieldLabel(QString(), this);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSurchargedItems), this), 0, 0);
  grid->addWidget(base_, 0, 1, 1, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSurchargedTotal), this), 1, 0);
  grid->addWidget(baseTotal_, 1, 1);
  grid->addWidget(currency_[0], 1, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kSurchargePercent), this), 2, 0);
  grid->addWidget(rate_, 2, 1);
  grid->addWidget(FieldLabel(UiText(UiTextId::kTotalPrice), this), 3, 0);
  grid->addWidget(gb_, 3, 1);
  grid->addWidget(currency_[1], 3, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kPositionKind), this), 0, 3, Qt::AlignTop);
  grid->addWidget(kind_, 1, 3, 4, 1);
  grid->setColumnMinimumWidth(2, 50);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(4, 1);
  // Invalid texts are passed on as well, unlike on the position's pages, because RateEdited()
  // answers them by putting the stored rate back.
  connect(rate_, &NumberEdit::Edited, this, &SurchargePage::RateEdited);
}

void SurchargePage::Fill(GaebObject& z) {
  surcharge_ = &z;
  // The base and total shown are those of now, also before the first edit of the bid: the
  // surcharge positions of the list are worked out again from the positions as they stand.
  document::RecalcSurchargesOf(z);
  base_->setText(ToQ(presentation::SurchargeBaseText(z)));
  kind_->setPlainText(ForTextField(presentation::JoinLines(presentation::ItemKindLines(z))));
  rate_->SetText(z.MemberText(members::ZuschlPosition::Zuschlag));
  for (QLabel* c : currency_) c->setText(Currency(doc_));
  // Has to come after the recalculation and after surcharge_ is set, as it reads the totals from
  // that object.
  ShowTotals();
}

// Expects surcharge_ to be set and does not check it: Fill() assigns it first, and RateEdited()
// returns early when it is null.
void SurchargePage::ShowTotals() {
  namespace Z = members::ZuschlPosition;
  baseTotal_->setText(ToQ(document::ToDisplayComma(surcharge_->MemberText(Z::GBZuschl))));
  gb_->setText(ToQ(presentation::SurchargeTotalText(*surcharge_)));
}

void SurchargePage::RateEdited(bool valid) {
  if (!surcharge_) return;
  namespace Z = members::ZuschlPosition;
  if (!valid) {
    // The stored rate stands until a valid one is typed.
    rate_->SetText(surcharge_->MemberText(Z::Zuschlag));
    return;
  }
  // Every change of the rate is written at once: the totals of the surcharge positions
  // beside it follow.
  document::Editor& edits = doc_.Edits();
  document::EditStatus status;
  {
    // The braces end the group before the totals are read below; status is declared outside them
    // to outlive it.
    EditGroup group(edits, "Zuschlag", writing_);
    status = edits.SetNumber(*surcharge_, Z::Zuschlag, rate_->Text());
  }
  // The form skips its refresh for edits made by the page itself, so the totals must be renewed
  // here. With any other status they stay as shown.
  if (status == document::EditStatus::kChanged) ShowTotals();
  rate_->SetBaseline(rate_->Text());
}

ItemForm::ItemForm(document::BidDocument& doc, QWidget* parent, int typeId, const char* name, const char* sheetName)
    : DetailView(doc, parent), typeId_(typeId) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  header_ = new ItemHeader(this);
  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(sheetName);
  // Only the header has a stretch factor, so a taller form gives its extra height to the long
  // text, not to the sheet.
  layout->addWidget(header_, 1);
  layout->addWidget(sheet_);
  // Adding the first tab already sends this signal. item_ is still null then, so PageChanged()
  // returns without touching a page.
  connect(sheet_, &QTabWidget::currentChanged, this, &ItemForm::PageChanged);
}

void ItemForm::AddPage(ItemPage* page, const QString& title) { sheet_->addTab(page, title); }

// The cast relies on pages entering the sheet through AddPage(), which takes nothing but an
// ItemPage. An index outside the sheet gives null; PageChanged() checks for that, while the other
// callers pass an index known to exist.
ItemPage* ItemForm::PageAt(int index) const { return static_cast<ItemPage*>(sheet_->widget(index)); }

// Binds the form to the current object if its type is typeId_. Otherwise item_ is null, and page
// changes, commits and document events do nothing.
void ItemForm::Fill() {
  GaebObject* o = Object();
  item_ = o && o->TypeId() == typeId_ ? o : nullptr;
  // No page counts as open now, so the PageChanged() call below cannot write fields that still
  // hold the previous item's values into the new item.
  active_ = -1;
  if (!item_) return;
  // The slot number of a position is used for sub-descriptions and surcharge positions too, so it
  // must lead to the description in those types as well.
  header_->Fill(*item_, item_->Slot(kinds::Position::Beschreibung));
  // setCurrentIndex() sends its signal only when the index really changes. The flag mutes that
  // signal, and the direct call afterwards fills the page exactly once in both cases.
  filling_ = true;
  sheet_->setCurrentIndex(StartPage(*item_));
  filling_ = false;
  PageChanged(sheet_->currentIndex());
}

// Runs for a click on a tab and at the end of Fill(). Going from page 0 to page 1 applies 0 and
// then fills 1; right after Fill() active_ is -1, so nothing is applied and the start page is just
// filled.
void ItemForm::PageChanged(int index) {
  if (filling_ || !item_) return;
  // Changing the page writes the page that was left, and the page that opens shows the
  // item as it then is.
  if (active_ >= 0 && active_ != index) PageAt(active_)->Apply(*item_);
  // Must follow Apply(): while that runs, OnDocumentChanged() asks the page at active_ whether it
  // is writing and has to find the page being left.
  active_ = index;
  if (ItemPage* page = PageAt(index)) page->Fill(*item_);
}

void ItemForm::OnDocumentChanged(const document::ChangeSet& changes) {
  // An undo, or an edit from elsewhere, that touches the item shows on the page; the
  // page's own edits are on it already.
  if (!item_ || active_ < 0 || PageAt(active_)->Writing()) return;
  // The description counts as well as the item, because the header takes its short and long text
  // from there.
  if (!changes.everything && !changes.Touches(item_) && !changes.Touches(item_->Slot(kinds::Position::Beschreibung)))
    return;
  header_->Fill(*item_, item_->Slot(kinds::Position::Beschreibung));
  PageAt(active_)->Fill(*item_);
}

// Clears the pointers of all pages, not just the active one, since a page visited earlier still
// holds the item.
void ItemForm::Release() {
  item_ = nullptr;
  active_ = -1;
  for (int i = 0; i < sheet_->count(); ++i) PageAt(i)->Release();
}

void ItemForm::Commit() {
  if (!item_ || active_ < 0) return;
  // Other pages hold no unwritten input, as PageChanged() applied them when they were left, so the
  // active page is enough.
  PageAt(active_)->Apply(*item_);
  // The page shows what the bid now holds, as it would after opening again.
  PageAt(active_)->Fill(*item_);
}

PositionForm::PositionForm(document::BidDocument& doc, QWidget* parent)
    : ItemForm(doc, parent, kTypePosition, "CPositionView", "CPositionPropertySheet") {
  basic_ = new PositionBasicPage(doc, this);
  components_ = new PositionComponentsPage(doc, this);
  // The order of these two calls fixes the tab numbers, 0 and 1, that StartPage() returns.
  AddPage(basic_, UiText(UiTextId::kBasicData));
  AddPage(components_, UiText(UiTextId::kPriceComponents));
}

int PositionForm::StartPage(GaebObject& position) {
  return presentation::StartPage(position) == presentation::PositionPage::kComponents ? 1 : 0;
}

void PositionForm::FocusView() {
  GaebObject* p = Item();
  if (!p) {
    setFocus();
    return;
  }
  // Each page has its own EP field, and that is the usual target. Only on the components page can
  // StartFocus() send the focus to the time instead.
  QLineEdit* target = basic_->UnitPrice();
  if (Sheet()->currentWidget() == components_)
    target = presentation::StartFocus(*p) == presentation::PositionFocus::kTime ? components_->Time()
                                                                                : components_->UnitPrice();
  target->setFocus(Qt::OtherFocusReason);
  // With the whole text selected, the first character typed replaces the old number.
  target->selectAll();
}

SubDescriptionForm::SubDescriptionForm(document::BidDocument& doc, QWidget* parent)
    : ItemForm(doc, parent, kTypeUnterBeschr, "CUnterBeschrView", "CUnterBeschrPropertySheet") {
  AddPage(new SubDescriptionPage(doc, this), UiText(UiTextId::kSubDescription));
}

SurchargeForm::SurchargeForm(document::BidDocument& doc, QWidget* parent)
    : ItemForm(doc, parent, kTypeZuschlPosition, "CZuschlPositionView", "CZuschlPositionPropertySheet") {
  page_ = new SurchargePage(doc, this);
  AddPage(page_, UiText(UiTextId::kBasicData));
}

// The rate is the one field of this form that takes input, so it gets the focus; without an item
// the form itself does.
void SurchargeForm::FocusView() {
  if (!Item()) {
    setFocus();
    return;
  }
  page_->Rate()->setFocus(Qt::OtherFocusReason);
  page_->Rate()->selectAll();
}

}  // namespace kalvora::ui
