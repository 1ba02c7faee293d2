// SPDX-License-Identifier: GPL-3.0-or-later
// The right-hand pane's views: the base every detail view derives from, and the views of
// the shell itself (the read-only text views of notes, execution descriptions and free
// descriptions, the empty view and the first view of the window).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QWidget>

#include "document/BidDocument.h"
#include "document/Changes.h"
#include "ui/CommandTarget.h"

namespace kalvora::ui {

// Shows text in the status bar of the window that holds widget (for a while when timeout is
// set, in milliseconds); nothing when that window has none.
void ShowStatus(QWidget* widget, const QString& text, int timeout = 0);

// A view of the right-hand pane. The window keeps one of each kind and hands it the object
// to show for every selection, so a view holds no state of an earlier object after Show.
class DetailView : public QWidget, public CommandTarget {
  Q_OBJECT
 public:
  DetailView(document::BidDocument& doc, QWidget* parent);
  // Shows object (null: none): the view keeps it and fills itself from it.
  void Show(GaebObject* object) {
    object_ = object;
    Fill();
  }
  // The object the view was handed last.
  GaebObject* Object() const { return object_; }
  // Fills the view again from its object.
  virtual void Fill() {}
  // Writes pending edits back into the GAEB objects.
  virtual void Commit() {}
  // The document changed while the view is shown: show what changed.
  virtual void OnDocumentChanged(const document::ChangeSet& changes) { (void)changes; }
  // The tree is about to go: the view forgets its object and every object of the tree.
  void Forget() {
    object_ = nullptr;
    Release();
  }
  // Puts the keyboard focus where typing starts.
  virtual void FocusView() { setFocus(); }
  bool OnCommand(Command) override { return false; }

 protected:
  // Forgets the objects of the tree the view holds itself.
  virtual void Release() {}

  document::BidDocument& doc_;

 private:
  GaebObject* object_ = nullptr;
};

// The empty view, for every key without a view of its own.
class InfoScreen : public DetailView {
  Q_OBJECT
 public:
  InfoScreen(document::BidDocument& doc, QWidget* parent);
};

// The first view of the window, until the tree selects something.
class StartView : public DetailView {
  Q_OBJECT
 public:
  StartView(document::BidDocument& doc, QWidget* parent);
};

// Short and long text of a description, read-only; the base of the three text views.
class TextView : public DetailView {
  Q_OBJECT
 public:
  TextView(document::BidDocument& doc, QWidget* parent, bool withExecution);
  QLineEdit* ExecutionNumber() const { return number_; }
  QLineEdit* ExecutionName() const { return name_; }
  QPlainTextEdit* ShortText() const { return short_; }
  QPlainTextEdit* LongText() const { return long_; }

  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override { shown_ = nullptr; }

 protected:
  // Empties every field and shows the text fields again.
  void Clear();
  // Fills the two text fields from a Beschreibung (trimming its stored texts first).
  void ShowDescription(GaebObject& description);
  void HideTexts();

  QLineEdit* number_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* shortLabel_ = nullptr;
  QLabel* longLabel_ = nullptr;
  QPlainTextEdit* short_ = nullptr;
  QPlainTextEdit* long_ = nullptr;
  QSpacerItem* stretch_ = nullptr;  // takes the height when the text fields are hidden
  GaebObject* shown_ = nullptr;     // the description whose texts are shown
};

class HinweisView : public TextView {
  Q_OBJECT
 public:
  HinweisView(document::BidDocument& doc, QWidget* parent) : TextView(doc, parent, false) {
    setObjectName("CHinweisView");
  }
  void Fill() override;
};

class BeschreibungView : public TextView {
  Q_OBJECT
 public:
  BeschreibungView(document::BidDocument& doc, QWidget* parent) : TextView(doc, parent, false) {
    setObjectName("CBeschreibungView");
  }
  void Fill() override;
};

class AusfBeschrView : public TextView {
  Q_OBJECT
 public:
  AusfBeschrView(document::BidDocument& doc, QWidget* parent) : TextView(doc, parent, true) {
    setObjectName("CAusfBeschrView");
  }
  void Fill() override;
};

// The texts the views show, without windows: the short text with its line breaks, and the
// long text with bidder completions in display form when the description has them.
std::string ShortTextForView(GaebObject& description);
std::string LongTextForView(GaebObject& description);

}  // namespace kalvora::ui
