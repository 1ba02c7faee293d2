// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DetailViews.h"

#include <QFormLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QVBoxLayout>

#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "ui/FormFields.h"
#include "ui/QtText.h"
#include "ui/TreeLabels.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// Fills the read-only text views from the object the window hands them, and shows messages in the
// status bar of a widget's main window, doing nothing for a null widget or another kind of window.
// Each Fill clears the view first and then tests the object's type, so an object of the wrong kind
// leaves it empty. ShowDescription remembers the description in shown_, by which OnDocumentChanged
// decides whether to fill again.
void ShowStatus(QWidget* widget, const QString& text, int timeout) {
  auto* window = widget ? qobject_cast<QMainWindow*>(widget->window()) : nullptr;
  if (window && window->statusBar()) window->statusBar()->showMessage(text, timeout);
}

namespace {

// Blanks and line ends a text begins with are not shown; the stored text keeps them, as a
// view never writes.
std::string WithoutLeadingBlanks(std::string text) {
  // For a text of blanks only the search gives npos, and erase(0, npos) empties it. Tabs are not
  // in the set and stay.
  text.erase(0, text.find_first_not_of(" \r\n"));
  return text;
}

}  // namespace

std::string ShortTextForView(GaebObject& description) {
  GaebElement* kurz = description.FindMember(members::Beschreibung::Kurztext);
  if (!kurz) return std::string();
  return WithoutLeadingBlanks(MultiLineText(*kurz));
}

std::string LongTextForView(GaebObject& description) {
  GaebElement* lang = description.FindMember(members::Beschreibung::Langtext);
  if (!lang) return std::string();
  // The completions are shown only when one of the two flags is 'J' and the element really is a
  // long text; the test of its kind is what makes the static_cast below valid. Otherwise the
  // stored text is shown line by line.
  if ((description.MemberIsLetter(members::Beschreibung::LangtextTA, 'J') ||
       description.MemberIsLetter(members::Beschreibung::LangtextTB, 'J')) &&
      lang->Kind() == KindLongText)
    return WithoutLeadingBlanks(static_cast<LongTextElement&>(*lang).Completions().CompletionDisplayText());
  return WithoutLeadingBlanks(MultiLineText(*lang));
}

DetailView::DetailView(document::BidDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setFocusPolicy(Qt::StrongFocus);
}

InfoScreen::InfoScreen(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent) {
  setObjectName("CInfoScreen");
}

StartView::StartView(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent) {
  setObjectName("CAngebotsAbgabeView");
}

TextView::TextView(document::BidDocument& doc, QWidget* parent, bool withExecution) : DetailView(doc, parent) {
  auto* layout = new QVBoxLayout(this);
  // Without these two fields number_ and name_ stay null, which is why Clear tests them;
  // AusfBeschrView passes true and uses them untested.
  if (withExecution) {
    auto* form = new QFormLayout;
    number_ = ReadOnlyLine(this, "AusfNr");
    name_ = ReadOnlyLine(this, "AusfBez");
    form->addRow(UiText(UiTextId::kExecutionNumber), number_);
    form->addRow(UiText(UiTextId::kExecutionName), name_);
    layout->addLayout(form);
  }
  shortLabel_ = new QLabel(UiText(UiTextId::kShortText), this);
  short_ = ReadOnlyText(this, "Kurztext");
  // Room for about four lines plus 12 pixels for the frame and margins: a line spacing of 16 gives
  // 76 pixels. The long text takes the remaining height.
  short_->setMaximumHeight(short_->fontMetrics().lineSpacing() * 4 + 12);
  longLabel_ = new QLabel(UiText(UiTextId::kLongText), this);
  long_ = ReadOnlyText(this, "Langtext");
  layout->addWidget(shortLabel_);
  layout->addWidget(short_);
  layout->addWidget(longLabel_);
  layout->addWidget(long_, 1);
  stretch_ = new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Ignored);
  layout->addItem(stretch_);
}

// Also takes back what HideTexts did, as the same view may show an execution alone first and a
// description next.
void TextView::Clear() {
  shown_ = nullptr;
  if (number_) number_->clear();
  if (name_) name_->clear();
  short_->clear();
  long_->clear();
  for (QWidget* w : {static_cast<QWidget*>(shortLabel_), static_cast<QWidget*>(longLabel_),
                     static_cast<QWidget*>(short_), static_cast<QWidget*>(long_)})
    w->show();
  stretch_->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Ignored);
}

// Keeps a bare pointer into the tree, so Release must drop it before the tree goes.
void TextView::ShowDescription(GaebObject& description) {
  shown_ = &description;
  short_->setPlainText(ForTextField(ShortTextForView(description)));
  long_->setPlainText(ForTextField(LongTextForView(description)));
}

void TextView::HideTexts() {
  for (QWidget* w : {static_cast<QWidget*>(shortLabel_), static_cast<QWidget*>(longLabel_),
                     static_cast<QWidget*>(short_), static_cast<QWidget*>(long_)})
    w->hide();
  // With the text fields hidden nothing else would take the spare height, and the form's rows
  // would spread over it. A spacer resized after it was added needs the layout invalidated to take
  // effect.
  stretch_->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding);
  layout()->invalidate();
}

// Fill resets shown_ through Clear and sets it again when it shows a description; while shown_ is
// null, changes are ignored.
void TextView::OnDocumentChanged(const document::ChangeSet& changes) {
  // A completed long text, say: the description's texts are shown anew.
  if (shown_ && changes.Touches(shown_)) Fill();
}

void HinweisView::Fill() {
  Clear();
  GaebObject* o = Object();
  if (!o || o->TypeId() != kTypeHinweis) return;
  if (GaebObject* d = o->Slot(kinds::Position::Beschreibung)) ShowDescription(*d);
}

void BeschreibungView::Fill() {
  Clear();
  GaebObject* o = Object();
  if (o && o->TypeId() == kTypeBeschreibung) ShowDescription(*o);
}

void AusfBeschrView::Fill() {
  Clear();
  GaebObject* o = Object();
  if (!o) return;
  GaebObject* execution = nullptr;
  GaebObject* description = nullptr;
  // An execution selected itself shows number and name without text fields; a description directly
  // below an execution shows its parent's number and name and its own texts. Any other object
  // leaves both pointers null and the view empty.
  if (o->TypeId() == kTypeAusfBeschr) {
    HideTexts();
    execution = o;
  } else if (o->TypeId() == kTypeBeschreibung && o->Parent() && o->Parent()->TypeId() == kTypeAusfBeschr) {
    execution = o->Parent();
    description = o;
  }
  if (execution) {
    number_->setText(ToQ(execution->MemberText(members::AusfBeschr::AusfNr)));
    const GaebElement* bez = execution->FindMember(members::AusfBeschr::AusfBez);
    name_->setText(bez ? ToQ(PlainText(*bez)) : QString());
  }
  if (description) ShowDescription(*description);
}

}  // namespace kalvora::ui
