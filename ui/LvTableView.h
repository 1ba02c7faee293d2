// SPDX-License-Identifier: GPL-3.0-or-later
// The LV table in the right pane (design name CLVTabelle): the grid over the selected object
// and everything below it, and below the grid the long text of the row last touched. Typed
// cells go through the document's editor at once; a key on a cell that takes no typing
// changes nothing (the grid has no keyboard search) and says so in the status bar. Enter
// moves down the column to the next cell that takes typing, F4 and Shift+F4 to the next and
// previous empty price, wrapping round; Alt with the arrow and page keys goes through
// positions and sections. Ctrl+C copies the selected cells as tab-separated text, Ctrl+V
// pastes such text into the cells that take typing, in order, as one undo step, or refuses
// it whole; a right click opens the column dialog.
#pragma once

#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <vector>

#include "document/BidDocument.h"
#include "ui/CommandTarget.h"
#include "ui/DetailViews.h"
#include "ui/LvTableModel.h"
#include "ui/QtUserSettings.h"

namespace kalvora::ui {

// The long text the table shows for a description: with its completions in display form
// ("[label[value]tail]") whenever it has any, else as the text views show it.
std::string TableLongText(GaebObject& description);

// What the status bar says after an empty-price walk: that it wrapped round, that no empty
// price is left, or "Bereit".
QString EmptyPriceMessage(const presentation::PriceStep& step, bool forward);

// The command an Alt key stands for inside the table (Alt with Up, Down, PageUp or PageDown
// and neither Ctrl nor Shift), or nothing.
std::optional<Command> TableKeyCommand(int key, Qt::KeyboardModifiers modifiers);

// Column widths are kept as pixels of a 96 dpi screen and shown at the screen's logical dpi.
int ScreenWidth(int stored, double dpi);
int StoredWidth(int screen, double dpi);

// Rows of tab-separated fields as a spreadsheet puts them on the clipboard (the last line
// break ends the last row), and the other way round; tabs and line breaks inside a field
// become blanks.
QList<QStringList> SplitTabular(const QString& text);
QString JoinTabular(const QList<QStringList>& rows);

class LvTableView : public DetailView {
  Q_OBJECT
 public:
  LvTableView(document::BidDocument& doc, QWidget* parent);

  // Fills the table from the document's current object.
  void Fill() override;
  // Stores the column widths and puts the focus into the grid.
  void Commit() override;
  void FocusView() override;
  // Repaints the cells whose values an edit changed, and the long text when it was completed.
  void OnDocumentChanged(const document::ChangeSet& changes) override;
  void Release() override { model_.Clear(); }
  bool OnCommand(Command id) override;

  QTableView* Grid() const { return grid_; }
  QPlainTextEdit* LongText() const { return longText_; }
  QSplitter* Splitter() const { return split_; }
  LvTableModel& Model() { return model_; }

  // Opens the column dialog; with OK the table takes the new layout.
  void RunColumnDialog();
  // The selected cells to the clipboard, and the clipboard into the cells from the current one.
  void CopySelection();
  void Paste();
  // Makes the row of object current, in the price column, with the focus in the grid; false
  // when the table has no row of it.
  bool GoToPrice(const GaebObject& object);
  // Shows only the rows that still wait for the bidder (presentation::IsOpen), or all rows.
  void SetOpenOnly(bool on);
  bool OpenOnly() const { return openOnly_; }

 signals:
  // The object of the current row, whenever the current row changes.
  void CurrentRowObject(const GaebObject* object);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class CellDelegate;
  class SearchlessGrid;

  void ApplyWidths();
  // With the default layout: columns narrowed so that all of them fit the grid.
  void FitDefaultWidths();
  void StoreWidths();
  void ShowLongText(int row);
  // Moves the current cell to the row the walk finds from it, in the same column.
  void Walk(int (presentation::TableRows::*walk)(int) const);
  // F4 and Shift+F4: to the next (previous) row that awaits a price, in the price column.
  void WalkToEmptyPrice(bool forward);
  // Puts the cursor on the cell and shows it.
  void SetCurrent(const QModelIndex& index);
  int PriceColumn() const;
  // The displayed OZ of the row's object, trimmed.
  std::string OzOf(int row) const;
  // After Enter: down the same column to the next cell that takes typing (to the next row
  // when the column takes none below).
  void MoveDown();
  // A key that would type into the current cell: false when the cell takes no typing.
  bool TypingKeyAllowed(const QKeyEvent& key);
  void OnEditRefused(const QModelIndex& index, document::EditStatus status, const QString& text);
  double Dpi() const;
  // True while a cell editor is open.
  bool Editing() const;

  QtUserSettings settings_;
  LvTableModel model_;
  QSplitter* split_ = nullptr;  // the grid above the long text
  QTableView* grid_ = nullptr;
  QPlainTextEdit* longText_ = nullptr;
  // The shares of the height the grid and the long text take (two thirds for the grid at
  // first); dragging the splitter sets them, and the view keeps them as it is resized.
  int gridShare_ = 2;
  int textShare_ = 1;
  CellDelegate* delegate_ = nullptr;
  void ApplyFilter();

  bool openOnly_ = false;
  int enteredRow_ = -1;
  // While no layout of the user's is in use: the default widths and the stored ones below them.
  std::vector<int> defaultWidths_;
  std::vector<int> baseWidths_;  // the row Enter moved the cursor to, while it stays there
};

}  // namespace kalvora::ui
