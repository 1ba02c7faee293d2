// SPDX-License-Identifier: GPL-3.0-or-later
// The fields the forms are built of: number fields that check every keystroke and show
// their decimals when left, read-only lines and texts, and the message of a refused entry.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "document/Edit.h"

namespace kalvora::ui {

// A modal message with the caption "Fehler" (Windows-1252 text).
void ShowEntryError(QWidget* parent, const std::string& text);

// The "OK" and "Abbrechen" buttons of a small settings dialog, wired to its accept and
// reject, below everything else in layout.
void AddOkCancel(QDialog& dialog, QBoxLayout& layout);
// The answer to a typed text that is no number: both readings of an ambiguous "1.234", else
// "Die Eingabe ergibt keine gültige Zahl.".
void ShowInvalidNumber(QWidget* parent, std::string_view text);

// The edits of one commit of a form as one step of the undo history. While it lasts the
// form's busy flag is set: the events of its own edits need no refresh of the form.
class EditGroup {
 public:
  EditGroup(document::Editor& editor, std::string name, bool& busy) : editor_(editor), busy_(busy), was_(busy) {
    busy_ = true;
    editor_.BeginGroup(std::move(name));
  }
  ~EditGroup() {
    editor_.EndGroup();
    busy_ = was_;
  }
  EditGroup(const EditGroup&) = delete;
  EditGroup& operator=(const EditGroup&) = delete;

 private:
  document::Editor& editor_;
  bool& busy_;
  bool was_;
};

// The keys of the window reach their commands from inside a text field as from anywhere in
// the window (F4, Ctrl+E, Alt+Down, ..., where a field would otherwise take Ctrl+E as "end of
// line"); Ctrl+Z and Ctrl+Y (and their other keys) take back and do again the field's own
// typing while it has some, and after that the document's edits. Called from a text field's
// event(): true when the event is dealt with. Works on QLineEdit and QPlainTextEdit.
bool FieldKeyEvent(QWidget& field, QEvent& event);

// A line or text field that treats keys so; every text field inside the main window is one.
template <class Field>
class WindowKeysField : public Field {
 public:
  explicit WindowKeysField(QWidget* parent) : Field(parent) {}

 protected:
  bool event(QEvent* event) override { return FieldKeyEvent(*this, *event) || Field::event(event); }
};
using FormLine = WindowKeysField<QLineEdit>;
using FormText = WindowKeysField<QPlainTextEdit>;

// A text field of a form that knows what it started with: only a field whose text differs
// from that is written back, so a form that was only looked at changes nothing in the bid.
// Texts are Windows-1252.
class TextEdit : public FormLine {
  Q_OBJECT
 public:
  TextEdit(const char* name, QWidget* parent);

  std::string Text() const;
  // Shows text as the field's starting point, which is not an edit.
  void SetText(std::string_view text);
  bool IsChanged() const { return Text() != shown_; }
  // What IsChanged compares with, when the field shows something else than the bid holds
  // (a proposed value the commit is to write).
  void SetBaseline(const std::string& text) { shown_ = text; }

 private:
  std::string shown_;
};

// A field for an amount, quantity or percentage. Each keystroke is checked with the entry
// rule of the bid: a text that is no number and cannot become one is reported and the focus
// stays in the field; the start of a number ("-", "1e") waits for its digits, and is
// reported when the bidder moves on without them. Leaving the field shows a valid number
// with its decimals.
class NumberEdit : public TextEdit {
  Q_OBJECT
 public:
  NumberEdit(const char* name, int decimals, QWidget* parent);
  bool IsValid() const;

 signals:
  // The bidder changed the text to a number (valid) or to a text that is reported (not
  // valid); the start of a number is neither.
  void Edited(bool valid);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Report();

  int decimals_;
  bool reporting_ = false;
};

// Makes a field take input or not; one that does not shows the window's background, so
// the bidder sees at once where typing goes.
void SetEditable(QWidget* field, bool editable);

// Read-only fields and the labels beside them.
QLineEdit* ReadOnlyLine(QWidget* parent, const char* name);
QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name);
QLabel* FieldLabel(const QString& text, QWidget* parent);
// Windows-1252 text with any line ends as the lines of a text field.
QString ForTextField(const std::string& text);

}  // namespace kalvora::ui
