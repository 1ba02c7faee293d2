// The right-hand pane's views: the base every detail view derives from, and the views of
// the shell itself (the read-only text views of notes, execution descriptions and free
// descriptions, the empty view and the first view of the window).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "document/Document.h"
#include "ui/CommandTarget.h"

namespace kalvora::ui {

class DetailView : public QWidget, public CommandTarget {
  Q_OBJECT
 public:
  DetailView(document::CAngebotsAbgabeDoc& doc, QWidget* parent);
  // Fills the view from the document's current object.
  virtual void InitialUpdate() {}
  // Writes pending edits back into the GAEB objects.
  virtual void Commit() {}
  // Puts the keyboard focus where typing starts.
  virtual void FocusView() { setFocus(); }
  bool OnCommand(int) override { return false; }

 protected:
  document::CAngebotsAbgabeDoc& doc_;
};

// The empty view, for every key without a view of its own.
class InfoScreen : public DetailView {
  Q_OBJECT
 public:
  InfoScreen(document::CAngebotsAbgabeDoc& doc, QWidget* parent);
};

// The first view of the window, until the tree selects something.
class StartView : public DetailView {
  Q_OBJECT
 public:
  StartView(document::CAngebotsAbgabeDoc& doc, QWidget* parent);
};

// Short and long text of a description, read-only; the base of the three text views.
class TextView : public DetailView {
  Q_OBJECT
 public:
  TextView(document::CAngebotsAbgabeDoc& doc, QWidget* parent, bool withExecution);
  QLineEdit* ExecutionNumber() const { return number_; }
  QLineEdit* ExecutionName() const { return name_; }
  QPlainTextEdit* ShortText() const { return short_; }
  QPlainTextEdit* LongText() const { return long_; }

 protected:
  // Fills the two text fields from a Beschreibung (trimming its stored texts first).
  void ShowDescription(GaebObject& description);
  void HideTexts();

  QLineEdit* number_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* shortLabel_ = nullptr;
  QLabel* longLabel_ = nullptr;
  QPlainTextEdit* short_ = nullptr;
  QPlainTextEdit* long_ = nullptr;
};

class HinweisView : public TextView {
  Q_OBJECT
 public:
  HinweisView(document::CAngebotsAbgabeDoc& doc, QWidget* parent) : TextView(doc, parent, false) {
    setObjectName("CHinweisView");
  }
  void InitialUpdate() override;
};

class BeschreibungView : public TextView {
  Q_OBJECT
 public:
  BeschreibungView(document::CAngebotsAbgabeDoc& doc, QWidget* parent) : TextView(doc, parent, false) {
    setObjectName("CBeschreibungView");
  }
  void InitialUpdate() override;
};

class AusfBeschrView : public TextView {
  Q_OBJECT
 public:
  AusfBeschrView(document::CAngebotsAbgabeDoc& doc, QWidget* parent) : TextView(doc, parent, true) {
    setObjectName("CAusfBeschrView");
  }
  void InitialUpdate() override;
};

// The texts the views show, without windows: the short text with its line breaks, and the
// long text with bidder completions in display form when the description has them.
std::string ShortTextForView(GaebObject& description);
std::string LongTextForView(GaebObject& description);

}  // namespace kalvora::ui
