// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FormFields.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "document/Number.h"
#include "ui/Commands.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// Supplies the parts that forms and dialogs share: the button row, the entry messages, the undo
// keys inside text fields, the number field and the look of read-only fields. OK and Cancel call
// the dialog's virtual accept and reject, so an override such as CompanyDialog's runs. A
// NumberEdit checks its text on every edit and again when the focus leaves, and both paths end in
// Report and its modal message. SetEditable switches a field between entry and display and can be
// called repeatedly.
void AddOkCancel(QDialog& dialog, QBoxLayout& layout) {
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(UiText(UiTextId::kOk), QDialogButtonBox::AcceptRole)->setObjectName("OK");
  buttons->addButton(UiText(UiTextId::kCancel), QDialogButtonBox::RejectRole)->setObjectName("Abbrechen");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addWidget(buttons);
}

void ShowEntryError(QWidget* parent, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, ToQ(document::EditErrorCaption()), ToQ(text), QMessageBox::Ok, parent);
  box.setObjectName("KalvoraMessage");
  box.exec();
}

// Prefers the message that fits this text and falls back to the general one when there is none.
void ShowInvalidNumber(QWidget* parent, std::string_view text) {
  const std::string message = document::NumberEntryError(text);
  ShowEntryError(parent, message.empty() ? document::InvalidNumberMessage() : message);
}

// Qt asks a focused field with ShortcutOverride before it runs a shortcut: accepted, the key comes
// back as a KeyPress; ignored, the shortcut runs. True means the event is settled here, false
// leaves it to the field's usual handling.
bool FieldKeyEvent(QWidget& field, QEvent& event) {
  if (event.type() != QEvent::ShortcutOverride && event.type() != QEvent::KeyPress) return false;
  auto& key = static_cast<QKeyEvent&>(event);
  // The keypad flag is dropped so that a key of the number pad compares equal to the same key
  // elsewhere.
  const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
  const bool undo = IsKeyOf(Command::kUndo, pressed);
  const bool redo = IsKeyOf(Command::kRedo, pressed);
  if (!undo && !redo) {
    // Not taking the shortcut request lets the window's shortcut run.
    if (event.type() == QEvent::ShortcutOverride && IsWindowKey(pressed)) {
      event.ignore();
      return true;
    }
    return false;
  }
  auto* line = qobject_cast<QLineEdit*>(&field);
  auto* text = qobject_cast<QPlainTextEdit*>(&field);
  // A widget that is neither a line nor a plain text edit counts as not editable, so its undo keys
  // go to the window.
  const bool editable = line ? !line->isReadOnly() : text && !text->isReadOnly();
  const bool can = !editable ? false
                   : line    ? (redo ? line->isRedoAvailable() : line->isUndoAvailable())
                             : (redo ? text->document()->isRedoAvailable() : text->document()->isUndoAvailable());
  if (!can) {
    // Nothing of the field's own to take back: the keys go to the document's history.
    if (event.type() == QEvent::ShortcutOverride) event.ignore();
    return event.type() == QEvent::ShortcutOverride;
  }
  // Only claims the key; the step itself runs on the KeyPress that follows. Undoing here too would
  // take back two steps for one press.
  if (event.type() == QEvent::ShortcutOverride) {
    event.accept();
    return true;
  }
  // Each of the keys, also those the field would not know (Ctrl+Y, Alt+Backspace).
  if (line) redo ? line->redo() : line->undo();
  if (text) redo ? text->redo() : text->undo();
  event.accept();
  return true;
}

TextEdit::TextEdit(const char* name, QWidget* parent) : FormLine(parent) { setObjectName(name); }

std::string TextEdit::Text() const { return FromQ(text()); }

// QLineEdit's setText clears the field's undo history and does not emit textEdited, so filling a
// field from code cannot be undone in it and raises no number message.
void TextEdit::SetText(std::string_view text) {
  shown_ = text;
  setText(ToQ(text));
}

NumberEdit::NumberEdit(const char* name, int decimals, QWidget* parent) : TextEdit(name, parent), decimals_(decimals) {
  setAlignment(Qt::AlignRight);
  // There are three outcomes: a valid number emits Edited(true), an unfinished one emits nothing
  // and waits for more typing, and anything else is reported and then emits Edited(false).
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (IsValid()) {
      emit Edited(true);
    } else if (!document::IsNumberBeingTyped(Text())) {
      Report();
      emit Edited(false);
    }
  });
}

void NumberEdit::Report() {
  // Opening the message box moves the focus and so calls focusOutEvent, which would report the
  // same text again; the flag stops that until the box is closed.
  if (reporting_) return;
  // The message takes the focus while it is open; the field gets it back afterwards.
  reporting_ = true;
  ShowInvalidNumber(this, Text());
  reporting_ = false;
  activateWindow();
  setFocus(Qt::OtherFocusReason);
}

bool NumberEdit::IsValid() const { return document::IsValidNumberText(Text()); }

void NumberEdit::focusOutEvent(QFocusEvent* event) {
  FormLine::focusOutEvent(event);
  if (reporting_ || isReadOnly()) return;
  if (IsValid()) {
    const std::string formatted = document::NormalizeDecimalText(Text(), decimals_);
    // Set only when it differs, as setText would otherwise throw away the undo history for
    // nothing.
    if (formatted != Text()) setText(ToQ(formatted));
    return;
  }
  // The bidder leaves a number unfinished ("-"): it is no number, and the field says so.
  const Qt::FocusReason reason = event->reason();
  // Only leaving by tab or mouse reports; switching to another window or opening a menu does not.
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) Report();
}

// The field must not be null.
void SetEditable(QWidget* field, bool editable) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->setReadOnly(!editable);
  if (auto* text = qobject_cast<QPlainTextEdit*>(field)) text->setReadOnly(!editable);
  // Read-only fields are passed over by the tab key but can still be clicked and copied.
  field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
  QPalette palette = field->palette();
  // Taken from the application's palette each time, not the field's own, so that making a field
  // editable again restores the normal background.
  palette.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Window));
  field->setPalette(palette);
}

QLineEdit* ReadOnlyLine(QWidget* parent, const char* name) {
  auto* edit = new FormLine(parent);
  edit->setObjectName(name);
  SetEditable(edit, false);
  return edit;
}

QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name) {
  auto* edit = new FormText(parent);
  edit->setObjectName(name);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetEditable(edit, false);
  return edit;
}

QLabel* FieldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Labels show what a tender names (currency, units, price components): never as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString ForTextField(const std::string& text) {
  QString q = ToQ(text);
  // The pairs must go first: replacing single '\r' before them would turn "a\r\nb" into "a\n\nb",
  // with an empty line between.
  q.replace("\r\n", "\n");
  q.replace('\r', '\n');
  return q;
}

}  // namespace kalvora::ui
