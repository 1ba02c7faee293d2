// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TextCompletionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "presentation/FormTexts.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"
#include "ui/FormFields.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// Fills the gaps of one long text. Run looks up the description of the object, puts a completion
// editor over it and shows the dialog, which works on one gap at a time. Changing the number
// stores the gap on screen in the editor and loads the chosen one; the insert button stores the
// last one shown. Run then writes the completed text to the document as a single edit, and a
// cancelled dialog never reaches that step.
int TextCompletionDialog::Run(document::BidDocument& doc, GaebObject* object, QWidget* parent) {
  GaebObject* description = document::CompletionDescription(object);
  if (!description || !document::AnnouncesBidderCompletions(*description)) {
    QMessageBox box(QMessageBox::Information, UiText(UiTextId::kTitle),
                    ToQ(document::DocText(presentation::kTextNoBidderCompletion)), QMessageBox::Ok, parent);
    box.setObjectName("KalvoraMessage");
    box.exec();
    return 0;
  }
  // The dialog keeps a reference to the editor, so the editor is declared first and outlives it.
  document::BidderCompletionEditor editor(*description);
  TextCompletionDialog dialog(editor, parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  if (std::optional<std::string> text = editor.CompletedText()) doc.Edits().SetLongText(*description, *text);
  return 1;
}

TextCompletionDialog::TextCompletionDialog(document::BidderCompletionEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
  setObjectName("CTextCompletionDialog");
  setWindowTitle(UiText(UiTextId::kCompletionTitle));
  auto* grid = new QGridLayout(this);
  number_ = new QComboBox(this);
  number_->setObjectName("Nummer");
  count_ = new QLabel(this);
  count_->setObjectName("Anzahl");
  question_ = ReadOnlyText(this, "FragenderText");
  answer_ = new QPlainTextEdit(this);
  answer_->setObjectName("Textergaenzung");
  // Tab moves on to the next field instead of putting a tab character into the bidder's text.
  answer_->setTabChangesFocus(true);
  tail_ = ReadOnlyText(this, "ErgaenzenderText");
  for (QPlainTextEdit* t : {question_, answer_, tail_}) t->setMinimumSize(420, t->fontMetrics().lineSpacing() * 3 + 12);
  grid->addWidget(FieldLabel(UiText(UiTextId::kCompletionNumber), this), 0, 0);
  grid->addWidget(number_, 0, 1);
  grid->addWidget(count_, 0, 2);
  grid->addWidget(FieldLabel(UiText(UiTextId::kCompletionQuestion), this), 1, 0, Qt::AlignTop);
  grid->addWidget(question_, 1, 1, 1, 3);
  grid->addWidget(FieldLabel(UiText(UiTextId::kCompletionText), this), 2, 0, Qt::AlignTop);
  grid->addWidget(answer_, 2, 1, 1, 3);
  grid->addWidget(FieldLabel(UiText(UiTextId::kCompletionAnswer), this), 3, 0, Qt::AlignTop);
  grid->addWidget(tail_, 3, 1, 1, 3);
  grid->setColumnStretch(3, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* insert = buttons->addButton(UiText(UiTextId::kCompletionInsert), QDialogButtonBox::AcceptRole);
  insert->setObjectName("Einfuegen");
  insert->setDefault(true);
  buttons->addButton(UiText(UiTextId::kCompletionCancel), QDialogButtonBox::RejectRole)->setObjectName("Abbruch");
  // Gaps are otherwise stored when the number changes, so without this call the text typed into
  // the gap on screen would be lost.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    StoreShown();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 4, 0, 1, 4);

  // The list counts from 1 and the editor from 0: the item "1" stands for entry 0.
  for (int i = 0; i < editor_.Count(); ++i) number_->addItem(QString::number(i + 1));
  count_->setText(
      ToQ(FillFormat(document::DocText(presentation::kTextCompletionCount), {std::to_string(editor_.Count())})));
  // Connected after the list is filled, because adding the first item already changes the current
  // index. Selecting index 0 again would send no signal, so the first gap is loaded by a direct
  // call.
  connect(number_, &QComboBox::currentIndexChanged, this, &TextCompletionDialog::Select);
  if (editor_.Count() > 0) Select(0);
}

void TextCompletionDialog::StoreShown() {
  // Before the first gap is loaded the fields hold nothing to store.
  if (shown_ < 0) return;
  // The asking text and the text after the gap cannot be edited here; they stay exactly as
  // the long text holds them. The gap takes the bidder's lines with the text's line ends.
  document::BidderCompletionEditor::Parts parts = editor_.Get(shown_);
  // The comparison uses the form the field shows, so an answer left alone keeps its stored line
  // ends. A changed one is converted: "a\nb" becomes "a\r\nb".
  if (answer_->toPlainText() != ForTextField(parts.answer)) {
    QString typed = answer_->toPlainText();
    typed.replace("\n", "\r\n");
    parts.answer = FromQ(typed);
  }
  editor_.Store(shown_, parts);
}

void TextCompletionDialog::Select(int entry) {
  // This has to come before shown_ moves on, as the fields still hold the old gap. Going from
  // number 1 to 2 stores the typed text in entry 0 and then loads entry 1.
  StoreShown();
  shown_ = entry;
  const document::BidderCompletionEditor::Parts parts = editor_.Get(entry);
  question_->setPlainText(ForTextField(parts.question));
  answer_->setPlainText(ForTextField(parts.answer));
  tail_->setPlainText(ForTextField(parts.tail));
  answer_->setFocus(Qt::OtherFocusReason);
}

}  // namespace kalvora::ui
