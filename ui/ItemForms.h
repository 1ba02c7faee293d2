// SPDX-License-Identifier: GPL-3.0-or-later
// The forms in which the bidder prices an item: the position with its pages "Grunddaten"
// and "EP-Anteile", the sub-description and the surcharge position. Each shows the item's
// OZ, short and long text above a sheet of pages; the pages fill themselves from the item
// whenever they become active and write what the bidder changed when they are left.
#pragma once

#include <QTabWidget>
#include <array>

#include "ui/DetailViews.h"
#include "ui/FormFields.h"

class QComboBox;

namespace kalvora::ui {

// OZ, short text and long text of an item (completions filled in), read-only.
class ItemHeader : public QWidget {
  Q_OBJECT
 public:
  explicit ItemHeader(QWidget* parent);
  // item is the object whose OZ is shown; description the one whose texts are shown.
  void Fill(const GaebObject& item, GaebObject* description);

 private:
  QLineEdit* oz_ = nullptr;
  QLineEdit* short_ = nullptr;
  QPlainTextEdit* long_ = nullptr;
};

// A page of an item's sheet.
class ItemPage : public QWidget {
  Q_OBJECT
 public:
  ItemPage(document::BidDocument& doc, const char* name, QWidget* parent);
  // Fills the page from the item.
  virtual void Fill(GaebObject& item) = 0;
  // Writes what the bidder changed back into the item.
  virtual void Apply(GaebObject& item) = 0;
  // The tree is about to go.
  virtual void Release() {}
  // True while the page writes: the events of its own edits need no refresh.
  bool Writing() const { return writing_; }

 protected:
  document::BidDocument& doc_;
  bool writing_ = false;
};

class PositionBasicPage : public ItemPage {
  Q_OBJECT
 public:
  PositionBasicPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& position) override;
  void Apply(GaebObject& position) override;
  void Release() override { position_ = nullptr; }
  NumberEdit* UnitPrice() const { return ep_; }

 private:
  void Preview();

  GaebObject* position_ = nullptr;
  NumberEdit* menge_ = nullptr;
  QLineEdit* unit_ = nullptr;
  NumberEdit* ep_ = nullptr;
  QLineEdit* gb_ = nullptr;
  NumberEdit* nachlass_ = nullptr;
  QPlainTextEdit* kind_ = nullptr;
  std::array<QLabel*, 2> currency_{};
};

class PositionComponentsPage : public ItemPage {
  Q_OBJECT
 public:
  PositionComponentsPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& position) override;
  void Apply(GaebObject& position) override;
  void Release() override { position_ = nullptr; }
  NumberEdit* UnitPrice() const { return ep_; }
  NumberEdit* Time() const { return zeit_; }

 private:
  void ComponentsChanged();
  void TimeChanged();

  GaebObject* position_ = nullptr;
  std::array<QLabel*, 6> labels_{};
  std::array<NumberEdit*, 6> components_{};
  std::array<QLabel*, 7> currency_{};
  NumberEdit* ep_ = nullptr;
  QLabel* perUnitLabel_ = nullptr;
  NumberEdit* zeit_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  QLineEdit* hours_ = nullptr;
  QLabel* unitLabel_ = nullptr;
};

class SubDescriptionPage : public ItemPage {
  Q_OBJECT
 public:
  SubDescriptionPage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& sub) override;
  void Apply(GaebObject& sub) override;

 private:
  QComboBox* number_ = nullptr;
  NumberEdit* menge_ = nullptr;
  TextEdit* unit_ = nullptr;
};

class SurchargePage : public ItemPage {
  Q_OBJECT
 public:
  SurchargePage(document::BidDocument& doc, QWidget* parent);
  void Fill(GaebObject& surcharge) override;
  // The rate is written at every change already; nothing is left to apply.
  void Apply(GaebObject&) override {}
  void Release() override { surcharge_ = nullptr; }
  NumberEdit* Rate() const { return rate_; }

 private:
  void RateEdited(bool valid);
  void ShowTotals();

  GaebObject* surcharge_ = nullptr;
  QLineEdit* base_ = nullptr;
  QPlainTextEdit* kind_ = nullptr;
  QLineEdit* baseTotal_ = nullptr;
  NumberEdit* rate_ = nullptr;
  QLineEdit* gb_ = nullptr;
  std::array<QLabel*, 2> currency_{};
};

// The form of one kind of item: the header and a sheet of pages.
class ItemForm : public DetailView {
  Q_OBJECT
 public:
  ItemForm(document::BidDocument& doc, QWidget* parent, int typeId, const char* name, const char* sheetName);
  void Fill() override;
  void Commit() override;
  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override;
  QTabWidget* Sheet() const { return sheet_; }

 protected:
  void AddPage(ItemPage* page, const QString& title);
  // The page the form opens on, and where the focus goes then.
  virtual int StartPage(GaebObject&) { return 0; }
  GaebObject* Item() const { return item_; }

 private:
  void PageChanged(int index);
  ItemPage* PageAt(int index) const;

  int typeId_;
  ItemHeader* header_ = nullptr;
  QTabWidget* sheet_ = nullptr;
  GaebObject* item_ = nullptr;
  int active_ = -1;
  bool filling_ = false;
};

class PositionForm : public ItemForm {
  Q_OBJECT
 public:
  PositionForm(document::BidDocument& doc, QWidget* parent);
  void FocusView() override;
  PositionBasicPage* BasicPage() const { return basic_; }
  PositionComponentsPage* ComponentsPage() const { return components_; }

 protected:
  int StartPage(GaebObject& position) override;

 private:
  PositionBasicPage* basic_ = nullptr;
  PositionComponentsPage* components_ = nullptr;
};

class SubDescriptionForm : public ItemForm {
  Q_OBJECT
 public:
  SubDescriptionForm(document::BidDocument& doc, QWidget* parent);
};

class SurchargeForm : public ItemForm {
  Q_OBJECT
 public:
  SurchargeForm(document::BidDocument& doc, QWidget* parent);
  void FocusView() override;

 private:
  SurchargePage* page_ = nullptr;
};

}  // namespace kalvora::ui
