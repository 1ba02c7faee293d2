// SPDX-License-Identifier: GPL-3.0-or-later
// The general data of the tender on five pages: the bidder (the one page where the bidder
// types name and address), the client, the GAEB file, the project and the award (currency
// and date of the offer). Pages fill themselves from the tree whenever they become active.
#pragma once

#include <QGridLayout>
#include <QTabWidget>
#include <vector>

#include "ui/DetailViews.h"
#include "ui/FormFields.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

// A field of a page and the element it shows, as it stands or as plain text.
struct ShownField {
  TextEdit* edit;
  MemberId member;
  bool plain = false;
};

class GeneralPage : public QWidget {
  Q_OBJECT
 public:
  GeneralPage(document::BidDocument& doc, const char* name, QWidget* parent);
  // Fills the page from the tree of the document's current object (the top object).
  virtual void Fill(GaebObject& top) = 0;
  // Writes what the bidder changed; pages that only show write nothing.
  virtual void Apply(GaebObject&) {}
  // True while the page writes: the events of its own edits need no refresh.
  bool Writing() const { return writing_; }

 protected:
  // A single-line field under its label, in the page's grid.
  TextEdit* AddLine(const char* name, const QString& label, bool editable);
  QPlainTextEdit* AddText(const char* name, const QString& label);
  // A field of a page: its object name, the element it shows, its label (text number),
  // and whether it shows plain text.
  struct Row {
    const char* name;
    MemberId member;
    UiTextId label;
    bool plain = false;
  };
  // A line for each row, each kept in fields_.
  void AddLines(std::initializer_list<Row> rows, bool editable);

  std::vector<ShownField> fields_;

  document::BidDocument& doc_;
  QGridLayout* grid_ = nullptr;
  int row_ = 0;
  bool writing_ = false;
};

class BidderPage : public GeneralPage {
  Q_OBJECT
 public:
  BidderPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& top) override;
  void Apply(GaebObject& top) override;
  QLineEdit* FirstField() const;
};

class ClientPage : public GeneralPage {
  Q_OBJECT
 public:
  ClientPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& top) override;

 private:
  QPlainTextEdit* address_ = nullptr;
  TextEdit* dvNr_ = nullptr;
  TextEdit* vergNr_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
};

class GaebInfoPage : public GeneralPage {
  Q_OBJECT
 public:
  GaebInfoPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& top) override;
};

class ProjectPage : public GeneralPage {
  Q_OBJECT
 public:
  ProjectPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& top) override;

 private:
  TextEdit* name_ = nullptr;
  TextEdit* designation_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QPlainTextEdit* additional_ = nullptr;
};

class AwardPage : public GeneralPage {
  Q_OBJECT
 public:
  AwardPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& top) override;
  void Apply(GaebObject& top) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TextEdit* Pair(const char* first, const char* second, const QString& label, bool editable, TextEdit** right);

  TextEdit* kind_ = nullptr;
  TextEdit* offerDate_ = nullptr;
  TextEdit* warrantyEnd_ = nullptr;
};

class GeneralForm : public DetailView {
  Q_OBJECT
 public:
  GeneralForm(document::BidDocument& doc, QWidget* parent);
  void Fill() override;
  void Commit() override;
  void FocusView() override;
  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override;
  QTabWidget* Sheet() const { return sheet_; }

 private:
  void PageChanged(int index);
  GeneralPage* PageAt(int index) const;

  QTabWidget* sheet_ = nullptr;
  BidderPage* bidder_ = nullptr;
  GaebObject* top_ = nullptr;
  int active_ = -1;
  bool filling_ = false;
};

}  // namespace kalvora::ui
