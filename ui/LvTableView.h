// SPDX-License-Identifier: GPL-3.0-or-later
// The LV table in the right pane (design name CLVTabelle): the grid over the selected object
// and everything below it, and below the grid the long text of the row last touched. Typed
// cells go through the document's editor at once; Enter moves down the column, F4 to the
// next empty unit price, Alt with the arrow and page keys through positions and sections.
// Ctrl+C copies the selected cells as tab-separated text, Ctrl+V pastes such text into the
// cells that take typing as one undo step; a right click opens the column dialog.
#pragma once

#include <QPlainTextEdit>
#include <QTableView>

#include "document/Document.h"
#include "ui/CommandTarget.h"
#include "ui/DetailViews.h"
#include "ui/LvTableModel.h"
#include "ui/QtUserSettings.h"

namespace kalvora::ui {

// The long text the table shows for a description: with its completions in display form
// ("[label[value]tail]") whenever it has any, else as the text views show it.
std::string TableLongText(GaebObject& description);

// The command an Alt key stands for inside the table (Alt with Up, Down, PageUp or PageDown
// and neither Ctrl nor Shift), or 0.
int TableKeyCommand(int key, Qt::KeyboardModifiers modifiers);

// Column widths are kept as pixels of a 96 dpi screen and shown at the screen's logical dpi.
int ScreenWidth(int stored, double dpi);
int StoredWidth(int screen, double dpi);

// Rows of tab-separated fields as a spreadsheet puts them on the clipboard (the last line
// break ends the last row), and the other way round; tabs and line breaks inside a field
// become blanks.
QList<QStringList> SplitTabular(const QString& text);
QString JoinTabular(const QList<QStringList>& rows);

class LvTableView : public DetailView, public KeyTranslator {
  Q_OBJECT
 public:
  LvTableView(document::CAngebotsAbgabeDoc& doc, QWidget* parent);

  // Fills the table from the document's current object.
  void Fill() override;
  // Stores the column widths and puts the focus into the grid.
  void Commit() override;
  void FocusView() override;
  // Repaints the cells whose values an edit changed, and the long text when it was completed.
  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override { model_.Clear(); }
  bool OnCommand(int id) override;
  bool TranslateKey(int key, Qt::KeyboardModifiers modifiers, bool apply) override;

  QTableView* Grid() const { return grid_; }
  QPlainTextEdit* LongText() const { return longText_; }
  LvTableModel& Model() { return model_; }

  // Opens the column dialog; with OK the table takes the new layout.
  void RunColumnDialog();
  // The selected cells to the clipboard, and the clipboard into the cells from the current one.
  void CopySelection();
  void Paste();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class CellDelegate;

  void ApplyWidths();
  void StoreWidths();
  void ShowLongText(int row);
  // Moves the current cell to the row the walk finds from it, in the unit-price column when
  // toPrice is set (when that column is shown).
  void Walk(int (document::TableRows::*walk)(int) const, bool toPrice);
  // One row down in the same column, after Enter.
  void MoveDown();
  void OnEditRefused(const QModelIndex& index, document::EditStatus status, const QString& text);
  double Dpi() const;
  // True while a cell editor is open.
  bool Editing() const;

  QtUserSettings settings_;
  LvTableModel model_;
  QTableView* grid_ = nullptr;
  QPlainTextEdit* longText_ = nullptr;
  CellDelegate* delegate_ = nullptr;
};

}  // namespace kalvora::ui
