// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GeneralForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include "presentation/GeneralData.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {

namespace A = members::Adresse;
namespace V = members::VergabeInfo;

// Shows the data of one tender on tab pages and writes back the fields the bidder changed.
// GeneralForm takes the top object and fills the page in front; when the tab changes, the page
// being left is applied first and the new one is then filled from the tree. Fill sets a field's
// text and baseline together, and Apply sends just the fields that differ from their baseline to
// the document's editor. The top object is a Vergabe itself or an object that may hold one, so
// pages reach their data through null-checked steps.
GaebObject* AwardOf(GaebObject& top) {
  if (top.TypeId() == kTypeVergabe) return &top;
  return top.Slot(kinds::GAEB::Vergabe);
}

// The element's text, or its plain text (RTF converted, one line).
std::string Shown(const GaebObject* o, MemberId member, bool plain) {
  // A missing object and a missing element both read as empty text, so callers can pass on the
  // result of a failed Slot step unchecked.
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  if (!e) return std::string();
  return plain ? PlainText(*e) : std::string(e->Text());
}

}  // namespace

GeneralPage::GeneralPage(document::BidDocument& doc, const char* name, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(name);
  grid_ = new QGridLayout(this);
  grid_->setColumnStretch(1, 1);
}

TextEdit* GeneralPage::AddLine(const char* name, const QString& label, bool editable) {
  auto* edit = new TextEdit(name, this);
  SetEditable(edit, editable);
  grid_->addWidget(FieldLabel(label, this), row_, 0);
  grid_->addWidget(edit, row_++, 1, 1, 2);
  return edit;
}

void GeneralPage::AddLines(std::initializer_list<Row> rows, bool editable) {
  for (const Row& r : rows) fields_.push_back({AddLine(r.name, UiText(r.label), editable), r.member, r.plain});
}

QPlainTextEdit* GeneralPage::AddText(const char* name, const QString& label) {
  QPlainTextEdit* edit = ReadOnlyText(this, name);
  grid_->addWidget(FieldLabel(label, this), row_, 0, Qt::AlignTop);
  grid_->addWidget(edit, row_, 1, 1, 2);
  grid_->setRowStretch(row_++, 1);
  return edit;
}

// Each row names the member it shows, and Fill goes by the member's type to choose between the
// address and the bidder object. Name1 has to stay first, since FirstField hands out the front
// entry for FocusView.
BidderPage::BidderPage(document::BidDocument& doc, QWidget* parent) : GeneralPage(doc, "AN_View", parent) {
  AddLines(
      {
          {"Name1", A::Name1, UiTextId::kName1},
          {"Name2", A::Name2, UiTextId::kName2},
          {"Name3", A::Name3, UiTextId::kName3},
          {"Name4", A::Name4, UiTextId::kName4},
          {"Strasse", A::Strasse, UiTextId::kStreet, true},
          {"PLZ", A::PLZ, UiTextId::kPostcode},
          {"Ort", A::Ort, UiTextId::kTown, true},
          {"LandBez", A::LandBez, UiTextId::kCountry, true},
          {"AnsprPartner", A::AnsprPartner, UiTextId::kContact, true},
          {"Telefon", A::Telefon, UiTextId::kPhone},
          {"Fax", A::Fax, UiTextId::kFax},
          {"Email", A::Email, UiTextId::kMail, true},
          {"UStIdent", A::UStIdent, UiTextId::kVatId, true},
          {"DVNr", members::AN::DVNr, UiTextId::kDvNumber},
          {"VergNr", members::AN::VergNr, UiTextId::kAwardNumber},
      },
      true);
  grid_->setRowStretch(row_, 1);
}

QLineEdit* BidderPage::FirstField() const { return fields_.front().edit; }

void BidderPage::Fill(GaebObject& top) {
  GaebObject* vergabe = AwardOf(top);
  GaebObject* bidder = vergabe ? vergabe->Slot(kinds::Vergabe::AN) : nullptr;
  GaebObject* address = bidder ? bidder->Slot(kinds::AN::Adresse) : nullptr;
  for (const ShownField& f : fields_)
    f.edit->SetText(Shown(f.member.typeId == kTypeAdresse ? address : bidder, f.member, f.plain));
}

void BidderPage::Apply(GaebObject&) {
  document::Editor& edits = doc_.Edits();
  // writing_ is the flag Writing() reports, so OnDocumentChanged does not refill the page halfway
  // through the loop and overwrite fields still waiting to be written.
  EditGroup group(edits, "AN", writing_);
  // The bidder and its address are made when the first field is written.
  for (const ShownField& f : fields_)
    if (f.edit->IsChanged()) {
      edits.SetBidderField(f.member, f.edit->Text());
      // The written text becomes the new baseline; otherwise leaving the page and a later Commit
      // would both write the same field.
      f.edit->SetText(f.edit->Text());
    }
}

ClientPage::ClientPage(document::BidDocument& doc, QWidget* parent) : GeneralPage(doc, "AG_View", parent) {
  address_ = AddText("Adresse", UiText(UiTextId::kAddress));
  dvNr_ = AddLine("DVNr", UiText(UiTextId::kDvNumber), false);
  vergNr_ = AddLine("VergNr", UiText(UiTextId::kAwardNumber), false);
  info_ = AddText("Info", UiText(UiTextId::kInfo));
}

void ClientPage::Fill(GaebObject& top) {
  GaebObject* vergabe = AwardOf(top);
  GaebObject* client = vergabe ? vergabe->Slot(kinds::Vergabe::AG) : nullptr;
  // Without a client the previous contents must go, or a tender lacking one would show the client
  // of the tender before.
  if (!client) {
    for (QPlainTextEdit* t : {address_, info_}) t->clear();
    for (TextEdit* e : {dvNr_, vergNr_}) e->SetText(std::string());
    return;
  }
  if (GaebObject* address = client->Slot(kinds::AG::Adresse))
    address_->setPlainText(ForTextField(presentation::ClientAddressText(*address)));
  dvNr_->SetText(Shown(client, members::AG::DVNr, true));
  vergNr_->SetText(Shown(client, members::AG::VergNr, true));
  info_->setPlainText(ForTextField(presentation::ClientInfoText(*client)));
}

GaebInfoPage::GaebInfoPage(document::BidDocument& doc, QWidget* parent) : GeneralPage(doc, "GaebInfoView", parent) {
  namespace G = members::GAEBInfo;
  auto* heading = new QLabel(UiText(UiTextId::kGaebFileInfo), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  grid_->addWidget(heading, row_++, 0, 1, 3);
  AddLines(
      {
          {"Version", G::Version, UiTextId::kGaebVersion},
          {"VersMon", G::VersMon, UiTextId::kIssueMonth},
          {"VersJahr", G::VersJahr, UiTextId::kIssueYear},
          {"Datum", G::Datum, UiTextId::kCreationDate},
          {"Uhrzeit", G::Uhrzeit, UiTextId::kCreationTime},
          {"ProgSystem", G::ProgSystem, UiTextId::kProgramSystem, true},
          {"ProgName", G::ProgName, UiTextId::kConverter, true},
          {"Zertifikat", G::Zertifikat, UiTextId::kCertificate},
          {"Zeichensatz", G::Zeichensatz, UiTextId::kCharset},
      },
      false);
  grid_->setRowStretch(row_, 1);
}

void GaebInfoPage::Fill(GaebObject& top) {
  // Only a GAEB top object has this slot; with a Vergabe on top, info stays null and the fields
  // come out empty.
  GaebObject* info = top.TypeId() == kTypeGAEB ? top.Slot(kinds::GAEB::GAEBInfo) : nullptr;
  // A tender read from GAEB 90 has no GAEB 2000 file information to show.
  if (presentation::ReadFromGaeb90(doc_.Tree())) info = nullptr;
  for (const ShownField& f : fields_) f.edit->SetText(Shown(info, f.member, f.plain));
}

ProjectPage::ProjectPage(document::BidDocument& doc, QWidget* parent) : GeneralPage(doc, "CPrjInfoView", parent) {
  name_ = AddLine("Name", UiText(UiTextId::kProjectName), false);
  designation_ = AddLine("Bez", UiText(UiTextId::kLvLabel), false);
  description_ = AddText("Beschreib", UiText(UiTextId::kDescription));
  additional_ = AddText("ZusText", UiText(UiTextId::kAdditionalText));
}

void ProjectPage::Fill(GaebObject& top) {
  namespace J = members::PrjInfo;
  GaebObject* project = top.TypeId() == kTypeGAEB ? top.Slot(kinds::GAEB::PrjInfo) : nullptr;
  name_->SetText(Shown(project, J::Name, false));
  designation_->SetText(Shown(project, J::Bez, true));
  description_->setPlainText(ForTextField(Shown(project, J::Beschreib, false)));
  additional_->setPlainText(project ? ForTextField(presentation::ProjectAdditionalText(*project)) : QString());
}

// Puts two fields on one row. AddLine has already advanced row_, so both go to row_ - 1: with the
// award kind on row 0, Wae and WaeBez land on row 1 while row_ is 2. The second field comes back
// through right, to be used before the next call overwrites it.
TextEdit* AwardPage::Pair(const char* first, const char* second, const QString& label, bool editable,
                          TextEdit** right) {
  TextEdit* left = AddLine(first, label, editable);
  // The second field shares the row: the grid cell of the first is narrowed to its column.
  grid_->removeWidget(left);
  grid_->addWidget(left, row_ - 1, 1);
  *right = new TextEdit(second, this);
  SetEditable(*right, editable);
  grid_->addWidget(*right, row_ - 1, 2);
  return left;
}

// Rows appear in the order of the calls, since each takes the next free one. kind_ stays out of
// fields_: its text is worked out by AwardKindText, so Apply has no single element to write it to.
AwardPage::AwardPage(document::BidDocument& doc, QWidget* parent) : GeneralPage(doc, "VergabeInfoView", parent) {
  kind_ = AddLine("Art", UiText(UiTextId::kAwardKind), false);
  TextEdit* right = nullptr;
  fields_.push_back({Pair("Wae", "WaeBez", UiText(UiTextId::kBidCurrency), true, &right), V::Wae});
  fields_.push_back({right, V::WaeBez, true});
  offerDate_ = AddLine("AngebDatum", UiText(UiTextId::kBidDate), true);
  offerDate_->installEventFilter(this);
  fields_.push_back({offerDate_, V::AngebDatum});
  fields_.push_back({Pair("ErDatum", "ErUhrzeit", UiText(UiTextId::kOpeningDate), false, &right), V::ErDatum});
  fields_.push_back({right, V::ErUhrzeit});
  AddLines(
      {
          {"ZusEnde", V::ZusEnde, UiTextId::kAwardDeadline},
          {"AbgabeOrt", V::AbgabeOrt, UiTextId::kSubmissionPlace, true},
          {"AusfBeginn", V::AusfBeginn, UiTextId::kExecutionStart},
          {"AusfEnde", V::AusfEnde, UiTextId::kExecutionEnd},
          {"AbnahmeArt", V::AbnahmeArt, UiTextId::kAcceptanceKind, true},
          {"AbnahmeDatum", V::AbnahmeDatum, UiTextId::kAcceptanceDate},
      },
      false);
  fields_.push_back({Pair("GwlDauer", "GwlEinheit", UiText(UiTextId::kWarrantyPeriod), false, &right), V::GwlDauer});
  fields_.push_back({right, V::GwlEinheit});
  warrantyEnd_ = AddLine("GwlEnde", UiText(UiTextId::kWarrantyEnd), false);
  warrantyEnd_->installEventFilter(this);
  fields_.push_back({warrantyEnd_, V::GwlEnde});
  grid_->setRowStretch(row_, 1);
}

void AwardPage::Fill(GaebObject& top) {
  GaebObject* vergabe = AwardOf(top);
  GaebObject* info = vergabe ? vergabe->Slot(kinds::Vergabe::VergabeInfo) : nullptr;
  // A tender read from GAEB 90 carries no award kind.
  kind_->SetText(info && !presentation::ReadFromGaeb90(doc_.Tree()) ? presentation::AwardKindText(*info)
                                                                    : std::string());
  for (const ShownField& f : fields_) f.edit->SetText(Shown(info, f.member, f.plain));
  // An offer without a date is proposed today's; the commit writes it.
  if (info && offerDate_->Text().empty()) {
    // setText is Qt's own and leaves the baseline alone; with an empty baseline and a date shown,
    // IsChanged is true. Opening the page and leaving it again is thus enough for Apply to write
    // today's date.
    offerDate_->setText(ToQ(presentation::TodayText()));
    offerDate_->SetBaseline(std::string());
  }
}

// Runs DateFieldText over a date field as it loses the focus. The field still gets the event
// afterwards, and since setText keeps the baseline, a date changed here counts as an edit.
bool AwardPage::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == offerDate_ || watched == warrantyEnd_) && event->type() == QEvent::FocusOut) {
    auto* field = static_cast<TextEdit*>(watched);
    const std::string date = presentation::DateFieldText(field->Text());
    if (date != field->Text()) field->setText(ToQ(date));
  }
  return GeneralPage::eventFilter(watched, event);
}

void AwardPage::Apply(GaebObject& top) {
  GaebObject* vergabe = AwardOf(top);
  GaebObject* info = vergabe ? vergabe->Slot(kinds::Vergabe::VergabeInfo) : nullptr;
  if (!info) return;
  document::Editor& edits = doc_.Edits();
  EditGroup group(edits, "VergabeInfo", writing_);
  for (const ShownField& f : fields_)
    if (f.edit->IsChanged()) {
      const bool date = f.edit == offerDate_ || f.edit == warrantyEnd_;
      // A commit can come while the focus is still in the date field, before eventFilter has seen
      // it leave, so the date is converted here as well.
      const std::string text = date ? presentation::DateFieldText(f.edit->Text()) : f.edit->Text();
      edits.SetText(*info, f.member, text);
      f.edit->SetText(text);
    }
}

GeneralForm::GeneralForm(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent) {
  setObjectName("CAllgemeinInfos");
  auto* layout = new QVBoxLayout(this);
  sheet_ = new QTabWidget(this);
  sheet_->setObjectName("CAllgemeinPropertySheet");
  // The bidder page has to be tab 0: Fill and FocusView select that index, and FocusView then
  // focuses a bidder field.
  bidder_ = new BidderPage(doc, sheet_);
  sheet_->addTab(bidder_, UiText(UiTextId::kBidderInfo));
  sheet_->addTab(new ClientPage(doc, sheet_), UiText(UiTextId::kClientInfo));
  sheet_->addTab(new GaebInfoPage(doc, sheet_), UiText(UiTextId::kGaebInfo));
  sheet_->addTab(new ProjectPage(doc, sheet_), UiText(UiTextId::kProjectInfo));
  sheet_->addTab(new AwardPage(doc, sheet_), UiText(UiTextId::kAwardInfo));
  auto* note = new QLabel(UiText(UiTextId::kGaeb2000Only), this);
  note->setObjectName("Hinweis");
  layout->addWidget(sheet_, 1);
  layout->addWidget(note);
  // Connected after the tabs are in place, since adding the first tab already emits
  // currentChanged.
  connect(sheet_, &QTabWidget::currentChanged, this, &GeneralForm::PageChanged);
}

GeneralPage* GeneralForm::PageAt(int index) const { return static_cast<GeneralPage*>(sheet_->widget(index)); }

// filling_ mutes the signal setCurrentIndex sends when another tab was open; the explicit
// PageChanged(0) then fills the page once, even if tab 0 was current already. active_ is reset
// first so that no page still showing an earlier object is applied to the new one.
void GeneralForm::Fill() {
  top_ = Object();
  active_ = -1;
  if (!top_) return;
  filling_ = true;
  sheet_->setCurrentIndex(0);
  filling_ = false;
  PageChanged(0);
}

void GeneralForm::PageChanged(int index) {
  if (filling_ || !top_) return;
  // What was typed on the page that is left is written before the other page shows the
  // tree: a page fills itself anew whenever it opens.
  if (active_ >= 0 && active_ != index) PageAt(active_)->Apply(*top_);
  // active_ changes only after Apply: until then OnDocumentChanged looks at the page that is
  // writing and holds back.
  active_ = index;
  if (GeneralPage* page = PageAt(index)) page->Fill(*top_);
}

void GeneralForm::Commit() {
  if (!top_) return;
  // Pages never opened have empty text and an empty baseline, and pages left earlier were applied
  // then, so normally the open page is the one with something to write.
  for (int i = 0; i < sheet_->count(); ++i) PageAt(i)->Apply(*top_);
}

void GeneralForm::OnDocumentChanged(const document::ChangeSet&) {
  // The pages show few values of many objects; an undo or an edit from elsewhere refills
  // the page that is open.
  if (!top_ || active_ < 0 || PageAt(active_)->Writing()) return;
  // The refill also moves the baselines to the tree's present values, so an undone edit is not
  // written again by the next Apply.
  PageAt(active_)->Fill(*top_);
}

// Writes nothing, so Commit has to come first if typing is to be kept. With top_ null, Commit,
// PageChanged and OnDocumentChanged return at once and do not touch the old object.
void GeneralForm::Release() {
  top_ = nullptr;
  active_ = -1;
}

void GeneralForm::FocusView() {
  // Changing the tab runs PageChanged, which applies the page being left and fills the bidder page
  // before it gets the focus.
  if (sheet_->currentIndex() != 0) sheet_->setCurrentIndex(0);
  bidder_->FirstField()->setFocus(Qt::OtherFocusReason);
}

}  // namespace kalvora::ui
