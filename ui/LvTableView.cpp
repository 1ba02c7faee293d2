// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LvTableView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "document/BidderCompletion.h"
#include "document/Number.h"
#include "presentation/Find.h"
#include "resources/Strings.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "ui/ColumnDialog.h"
#include "ui/Commands.h"
#include "ui/FormFields.h"
#include "ui/QtText.h"
#include "ui/TextCompletionDialog.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {

using presentation::TableRows;

// Each separator turns into one blank, so a CR LF inside a field leaves two. A separator left in a
// field would be read as an extra cell or row when the text is pasted again.
QString Clean(QString field) {
  field.replace('\t', ' ');
  field.replace('\r', ' ');
  field.replace('\n', ' ');
  return field;
}

}  // namespace

// One completion segment is enough to switch the whole text to display form, so the loop stops at
// the first. The kind is checked before the cast because the member may be absent or hold another
// kind of element.
std::string TableLongText(GaebObject& description) {
  GaebElement* text = description.FindMember(members::Beschreibung::Langtext);
  if (text && text->Kind() == KindLongText) {
    catalogue::CompletionList& completions = static_cast<LongTextElement&>(*text).Completions();
    for (int i = 0; i < completions.SegmentCount(); ++i)
      if (completions.IsCompletion(i)) return completions.CompletionDisplayText();
  }
  return LongTextForView(description);
}

QString EmptyPriceMessage(const presentation::PriceStep& step, bool forward) {
  if (step.index < 0) return UiText(UiTextId::kNoEmptyPrice);
  return UiText(step.wrapped ? (forward ? UiTextId::kWrappedToFirstEmptyPrice : UiTextId::kWrappedToLastEmptyPrice)
                             : UiTextId::kReady);
}

std::optional<Command> TableKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
  if ((modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) != Qt::AltModifier) return std::nullopt;
  switch (key) {
    case Qt::Key_Up: return Command::kPreviousPosition;
    case Qt::Key_Down: return Command::kNextPosition;
    case Qt::Key_PageUp: return Command::kPreviousGroup;
    case Qt::Key_PageDown: return Command::kNextGroup;
    default: return std::nullopt;
  }
}

// Rounds to the nearest pixel: a stored 50 at 120 dpi is 62.5 and shows as 63, and StoredWidth
// turns 63 back into 50.4, hence 50. At 96 dpi and above, repeated loading and storing therefore
// does not make a column drift.
int ScreenWidth(int stored, double dpi) { return static_cast<int>(std::lround(stored * dpi / 96.0)); }
// A dpi of zero or less would break the division, so the width is then kept as it is.
int StoredWidth(int screen, double dpi) {
  return dpi > 0 ? static_cast<int>(std::lround(screen * 96.0 / dpi)) : screen;
}

// "a\tb\r\nc\r\n" splits into "a\tb\r", "c\r" and an empty last line; dropping that line and the
// trailing CRs gives the rows [a, b] and [c]. Only one empty line is dropped at the end, while a
// blank line further up stays a row with one empty field. Empty text gives no rows.
QList<QStringList> SplitTabular(const QString& text) {
  QList<QStringList> rows;
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    rows << line.split('\t');
  }
  return rows;
}

// The last row gets a line break too, which SplitTabular takes off again, so a copied block comes
// back with the same number of rows.
QString JoinTabular(const QList<QStringList>& rows) {
  QString text;
  for (const QStringList& row : rows) {
    QStringList fields;
    for (const QString& f : row) fields << Clean(f);
    text += fields.join('\t') + '\n';
  }
  return text;
}

// The grid itself: no keyboard search, which would move the cursor on a typed digit to some
// row whose cell starts with it, where the next digits would open an editor and overwrite
// a price the bidder never looked at.
class LvTableView::SearchlessGrid : public QTableView {
 public:
  using QTableView::QTableView;
  void keyboardSearch(const QString&) override {}
};

// The cell editor: Enter writes the cell and, when the editor took the text, moves down
// the column; a refused text stays in the editor.
class LvTableView::CellDelegate : public QStyledItemDelegate {
 public:
  // The grid is the parent and deletes the delegate; setItemDelegate alone would not take
  // ownership.
  explicit CellDelegate(LvTableView& view) : QStyledItemDelegate(view.grid_), view_(view) {}

  // Set by OnEditRefused while commitData is being emitted, and read by eventFilter right after
  // it.
  bool refused = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && FieldKeyEvent(*editor, *event)) return true;
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        refused = false;
        emit commitData(editor);
        if (refused) return true;
        emit closeEditor(editor, NoHint);
        view_.MoveDown();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  LvTableView& view_;
};

LvTableView::LvTableView(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent), model_(&doc.Edits()) {
  setObjectName("CLVTabelle");
  model_.SetReviewMarks(&doc.ReviewMarks());
  split_ = new QSplitter(Qt::Vertical, this);
  split_->setObjectName("TableSplitter");
  split_->setChildrenCollapsible(false);
  // A line between grid and text, as thin as a frame; the handle still takes the mouse
  // a few pixels wide.
  split_->setHandleWidth(1);
  grid_ = new SearchlessGrid(split_);
  grid_->setObjectName("Grid");
  grid_->setModel(&model_);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  // Headers wider than their columns break into lines, as the cells do.
  grid_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  grid_->horizontalHeader()->setMinimumHeight(2 * grid_->fontMetrics().lineSpacing() + 8);
  grid_->setWordWrap(true);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->installEventFilter(this);
  delegate_ = new CellDelegate(*this);
  grid_->setItemDelegate(delegate_);
  // Alt with the arrow and page keys walks the table's rows while the table is in use;
  // elsewhere in the window the same keys walk the tree.
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
    const Command command = *TableKeyCommand(key, Qt::AltModifier);
    auto* walk = new QAction(this);
    walk->setShortcut(QKeySequence(Qt::ALT | key));
    walk->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(walk, &QAction::triggered, this, [this, command] { OnCommand(command); });
    addAction(walk);
  }
  connect(grid_, &QWidget::customContextMenuRequested, this, [this] { RunColumnDialog(); });
  connect(grid_->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this] { RunColumnDialog(); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    enteredRow_ = -1;
    ShowLongText(current.row());
    if (current.isValid()) emit CurrentRowObject(model_.ObjectAt(current.row()));
  });
  connect(&model_, &LvTableModel::EditRefused, this, &LvTableView::OnEditRefused);

  longText_ = new FormText(split_);
  longText_->setObjectName("LongText");
  longText_->setReadOnly(true);
  longText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  longText_->setFocusPolicy(Qt::ClickFocus);
  split_->addWidget(grid_);
  split_->addWidget(longText_);
  connect(split_, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = split_->sizes();
    if (sizes.size() == 2 && sizes[0] > 0 && sizes[1] > 0) {
      gridShare_ = sizes[0];
      textShare_ = sizes[1];
    }
  });
}

void LvTableView::Fill() {
  enteredRow_ = -1;
  model_.Show(&doc_.Tree(), Object(), presentation::TableLayout::Load(settings_));
  ApplyWidths();
  ShowLongText(0);
  ApplyFilter();
}

void LvTableView::SetOpenOnly(bool on) {
  openOnly_ = on;
  ApplyFilter();
}

void LvTableView::ApplyFilter() {
  // Rows priced while the filter is on stay in view until it is applied again: a row must
  // not vanish under the bidder's cursor.
  for (int row = 0; row < model_.rowCount(); ++row)
    grid_->setRowHidden(row, openOnly_ && !presentation::IsOpen(*model_.ObjectAt(row)));
}

void LvTableView::Commit() {
  StoreWidths();
  // If a cell editor is open, losing the focus makes its delegate commit the text and close it.
  grid_->setFocus();
}

void LvTableView::FocusView() { grid_->setFocus(); }

// The model takes the change first. The long text is then set again only if the change touched the
// description of the current row, so edits elsewhere leave its scroll position and selection
// alone.
void LvTableView::OnDocumentChanged(const document::ChangeSet& changes) {
  model_.OnDocumentChanged(changes);
  const int row = grid_->currentIndex().row();
  GaebObject* object = model_.ObjectAt(row);
  GaebObject* description = document::CompletionDescription(object);
  if (description && changes.Touches(description)) ShowLongText(row);
}

double LvTableView::Dpi() const { return logicalDpiX(); }

// Cell editors are created inside the grid, so a focused widget below the grid that is not the
// grid itself counts as an open editor.
bool LvTableView::Editing() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus != grid_ && grid_->isAncestorOf(focus);
}

void LvTableView::ApplyWidths() {
  const presentation::TableLayout& layout = model_.Layout();
  // The default widths were chosen for a smaller screen font: until the user has a layout of
  // his own, a column is at least as wide as the longest word of its header ("Einheitspreis"
  // whole, not "nheitspre").
  const bool defaults = settings_.ReadInt(presentation::kLayoutSection, "_TabelleColumns", 0) == 0;
  const QFontMetrics header = grid_->horizontalHeader()->fontMetrics();
  for (int c = 0; c < layout.Count(); ++c) {
    if (layout.Width(c) < 0) continue;
    int width = ScreenWidth(layout.Width(c), Dpi());
    if (defaults && c > 0)
      for (const QString& word : model_.headerData(c, Qt::Horizontal).toString().split(QRegularExpression("\\s+")))
        width = std::max(width, header.horizontalAdvance(word) + 2 * header.averageCharWidth());
    grid_->setColumnWidth(c, width);
  }
  if (layout.NeedsSizing()) grid_->resizeColumnsToContents();
  defaultWidths_.clear();
  baseWidths_.clear();
  if (defaults)
    for (int c = 0; c < layout.Count(); ++c) {
      defaultWidths_.push_back(grid_->columnWidth(c));
      baseWidths_.push_back(layout.Width(c) < 0 ? grid_->columnWidth(c) : ScreenWidth(layout.Width(c), Dpi()));
    }
  FitDefaultWidths();
}

void LvTableView::FitDefaultWidths() {
  // Until the user keeps a layout of his own, columns give way so that the amounts at the
  // right stay in view (a 1024 pixel screen shows every default column): first the short
  // text, down to a readable width, then the narrow columns widened for their headers.
  const int available = grid_->viewport()->width();
  if (defaultWidths_.size() != static_cast<std::size_t>(model_.columnCount()) || available <= 0) return;
  std::vector<int> widths = defaultWidths_;
  int deficit = -available;
  for (int w : widths) deficit += w;
  constexpr int kNarrowestText = 120;
  for (int definition : {presentation::kColKurztext, presentation::kColPositionsart, presentation::kColGW,
                         presentation::kColEPAufgl, presentation::kColNachlassAbs, presentation::kColNachlassProz}) {
    const int c = model_.Layout().ColumnOf(definition);
    if (c < 0 || deficit <= 0) continue;
    const auto i = static_cast<std::size_t>(c);
    const int floor = definition == presentation::kColKurztext ? std::min(kNarrowestText, widths[i]) : baseWidths_[i];
    const int cut = std::clamp(widths[i] - floor, 0, deficit);
    widths[i] -= cut;
    deficit -= cut;
  }
  for (int c = 0; c < model_.columnCount(); ++c)
    if (grid_->columnWidth(c) != widths[static_cast<std::size_t>(c)])
      grid_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

void LvTableView::StoreWidths() {
  if (model_.rowCount() == 0) return;
  presentation::TableLayout& layout = model_.Layout();
  for (int c = 0; c < layout.Count(); ++c) layout.SetWidth(c, StoredWidth(grid_->columnWidth(c), Dpi()));
  layout.Store(settings_);
}

void LvTableView::RunColumnDialog() {
  StoreWidths();
  ColumnDialog dialog(settings_, model_.Columns(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QModelIndex current = grid_->currentIndex();
  const int definition = current.isValid() ? model_.DefinitionAt(current.column()) : -1;
  model_.SetLayout(presentation::TableLayout::Load(settings_));
  ApplyWidths();
  if (current.isValid()) {
    const int column = model_.Layout().ColumnOf(definition);
    grid_->setCurrentIndex(model_.index(current.row(), column >= 0 ? column : 0));
  }
}

// A row without a description empties the field. CR LF is replaced before single CRs; the other
// way round each CR LF would become two line breaks.
void LvTableView::ShowLongText(int row) {
  GaebObject* object = model_.ObjectAt(row);
  GaebObject* description = document::CompletionDescription(object);
  QString text = description ? ToQ(TableLongText(*description)) : QString();
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  longText_->setPlainText(text);
}

void LvTableView::Walk(int (TableRows::*walk)(int) const) {
  grid_->setFocus();
  const QModelIndex current = grid_->currentIndex();
  const int column = current.isValid() ? current.column() : std::min(1, model_.columnCount() - 1);
  const int row = (model_.Rows().*walk)(current.isValid() ? current.row() : -1);
  if (row < 0 || column < 0) return;
  SetCurrent(model_.index(row, column));
}

int LvTableView::PriceColumn() const { return model_.Layout().ColumnOf(presentation::kColEP); }

void LvTableView::SetCurrent(const QModelIndex& index) {
  grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  grid_->scrollTo(index);
}

void LvTableView::WalkToEmptyPrice(bool forward) {
  grid_->setFocus();
  const QModelIndex current = grid_->currentIndex();
  const int from = current.isValid() ? current.row() : -1;
  const presentation::PriceStep step = model_.Rows().EmptyPrice(from, forward, from >= 0 && from == enteredRow_);
  enteredRow_ = -1;
  ShowStatus(this, EmptyPriceMessage(step, forward));
  if (step.index < 0) return;
  int column = PriceColumn();
  if (column < 0) column = current.isValid() ? current.column() : 0;
  SetCurrent(model_.index(step.index, column));
}

bool LvTableView::GoToPrice(const GaebObject& object) {
  const int row = model_.Rows().RowOf(object);
  if (row < 0) return false;
  const int column = PriceColumn();
  grid_->setFocus();
  SetCurrent(model_.index(row, column >= 0 ? column : std::max(0, grid_->currentIndex().column())));
  return true;
}

void LvTableView::MoveDown() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  int target = -1;
  for (int row = current.row() + 1; row < model_.rowCount() && target < 0; ++row)
    if (!grid_->isRowHidden(row) && model_.IsEditable(model_.index(row, current.column()))) target = row;
  if (target < 0 && !model_.IsEditable(current)) target = current.row() + 1;
  if (target < 0 || target >= model_.rowCount()) return;
  SetCurrent(model_.index(target, current.column()));
  enteredRow_ = target;
}

bool LvTableView::TypingKeyAllowed(const QKeyEvent& key) {
  if (key.text().isEmpty() || !key.text().at(0).isPrint()) return true;
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
  if (model_.IsEditable(grid_->currentIndex())) return true;
  ShowStatus(this, UiText(UiTextId::kNoInput), 4000);
  return false;
}

bool LvTableView::OnCommand(Command id) {
  switch (id) {
    case Command::kNextPosition: Walk(&TableRows::NextPosition); return true;
    case Command::kPreviousPosition: Walk(&TableRows::PreviousPosition); return true;
    case Command::kNextGroup: Walk(&TableRows::NextGroup); return true;
    case Command::kPreviousGroup: Walk(&TableRows::PreviousGroup); return true;
    case Command::kNextEmptyPrice:
    case Command::kNextEmptyPriceMenu: WalkToEmptyPrice(true); return true;
    case Command::kPreviousEmptyPrice:
    case Command::kPreviousEmptyPriceMenu: WalkToEmptyPrice(false); return true;
    case Command::kColumnDialog: RunColumnDialog(); return true;
    case Command::kTextCompletion: {
      // For the object of the focus row; what it completes reaches the text field below
      // through the document's events.
      StoreWidths();
      const int row = grid_->currentIndex().row();
      TextCompletionDialog::Run(doc_, model_.ObjectAt(row), this);
      ShowLongText(row);
      grid_->setFocus();
      return true;
    }
    case Command::kCopy:
    case Command::kPaste:
      // An open cell editor has the text commands of its own.
      if (Editing()) return false;
      if (id == Command::kCopy)
        CopySelection();
      else
        Paste();
      return true;
    default: return false;
  }
}

// Copies the rectangle that encloses all selected ranges. Selecting only the cells (2,1) and (4,3)
// gives three rows of three fields, seven of them empty, so the cells keep their distance when
// pasted.
void LvTableView::CopySelection() {
  const QItemSelection selection = grid_->selectionModel()->selection();
  if (selection.isEmpty()) return;
  // The bounds start inside out, so the first range replaces all four.
  int top = model_.rowCount(), bottom = -1, left = model_.columnCount(), right = -1;
  for (const QItemSelectionRange& r : selection) {
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
    left = std::min(left, r.left());
    right = std::max(right, r.right());
  }
  QList<QStringList> rows(bottom - top + 1, QStringList(right - left + 1, QString()));
  for (const QItemSelectionRange& r : selection)
    for (int row = r.top(); row <= r.bottom(); ++row)
      for (int column = r.left(); column <= r.right(); ++column)
        rows[row - top][column - left] = model_.data(model_.index(row, column)).toString();
  QApplication::clipboard()->setText(JoinTabular(rows));
}

std::string LvTableView::OzOf(int row) const {
  GaebObject* object = model_.ObjectAt(row);
  return object ? FromQ(ToQ(presentation::CellText(*object, presentation::kColOZ, model_.Columns())).trimmed())
                : std::string();
}

void LvTableView::Paste() {
  const QModelIndex start = grid_->currentIndex();
  if (!start.isValid()) return;
  const QList<QStringList> rows = SplitTabular(QApplication::clipboard()->text());
  if (rows.isEmpty()) return;
  int width = 0;
  for (const QStringList& r : rows) width = std::max(width, static_cast<int>(r.size()));
  width = std::min(width, model_.columnCount() - start.column());
  auto refuse = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, ToQ(document::EditErrorCaption()), text, QMessageBox::Ok, this);
    box.setObjectName("KalvoraMessage");
    box.exec();
  };
  // Each line of the clipboard goes to the next row, from the current one down, with a cell
  // that takes typing under the pasted columns; rows without one (sections, notes) are passed,
  // so no value falls on a cell that would drop it. A value that still meets a cell taking no
  // typing, or lines left over at the end, refuse the whole paste.
  struct Cell {
    QModelIndex index;
    QString text;
  };
  QList<Cell> cells;
  int row = start.row();
  for (const QStringList& line : rows) {
    auto takes = [&](int r) {
      for (int c = 0; c < width; ++c)
        if (model_.IsEditable(model_.index(r, start.column() + c))) return true;
      return false;
    };
    while (row < model_.rowCount() && !takes(row)) ++row;
    if (row >= model_.rowCount()) {
      int open = 0;
      for (int r = start.row(); r < model_.rowCount(); ++r) open += takes(r) ? 1 : 0;
      refuse(ToQ(FillFormat(UiString(UiTextId::kPasteTooLong), {std::to_string(open), std::to_string(rows.size())})));
      return;
    }
    for (int c = 0; c < std::min(width, static_cast<int>(line.size())); ++c) {
      const QModelIndex index = model_.index(row, start.column() + c);
      if (model_.IsEditable(index)) {
        cells.push_back({index, line[c]});
      } else if (!line[c].trimmed().isEmpty() && line[c] != model_.data(index).toString()) {
        // A copied read-only cell coming back unchanged is no value lost.
        SetCurrent(index);
        refuse(ToQ(FillFormat(UiString(UiTextId::kPasteOnReadOnly), {FromQ(line[c]), OzOf(row)})));
        return;
      }
    }
    ++row;
  }
  // Every value is checked before the first is written, so a paste is taken whole or not at
  // all.
  for (const Cell& cell : cells)
    if (!document::IsValidNumberText(FromQ(cell.text))) {
      SetCurrent(cell.index);
      OnEditRefused(cell.index, document::EditStatus::kInvalidNumber, cell.text);
      return;
    }
  if (cells.isEmpty()) return;
  document::Editor& editor = doc_.Edits();
  editor.BeginGroup(UiString(UiTextId::kPaste));
  for (const Cell& cell : cells) model_.Write(cell.index, cell.text);
  editor.EndGroup();
  ShowStatus(this, ToQ(FillFormat(UiString(UiTextId::kPasted),
                                  {std::to_string(cells.size()), OzOf(cells.back().index.row())})));
}

void LvTableView::OnEditRefused(const QModelIndex&, document::EditStatus status, const QString& text) {
  delegate_->refused = true;
  if (status != document::EditStatus::kInvalidNumber) return;
  // An ambiguous "1.234" is answered with both of its readings.
  QMessageBox box(QMessageBox::Warning, ToQ(document::EditErrorCaption()), ToQ(document::NumberEntryError(FromQ(text))),
                  QMessageBox::Ok, this);
  box.setObjectName("KalvoraMessage");
  box.exec();
}

void LvTableView::resizeEvent(QResizeEvent* event) {
  DetailView::resizeEvent(event);
  if (width() <= 10 || height() <= 10) return;
  split_->setGeometry(rect());
  const int gridHeight = height() * gridShare_ / (gridShare_ + textShare_);
  split_->setSizes({gridHeight, height() - gridHeight - split_->handleWidth()});
  FitDefaultWidths();
}

bool LvTableView::eventFilter(QObject* watched, QEvent* event) {
  // Keys reach the grid itself only while no cell editor is open.
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      MoveDown();
      return true;
    }
    if (!TypingKeyAllowed(*static_cast<QKeyEvent*>(event))) return true;
  }
  return DetailView::eventFilter(watched, event);
}

}  // namespace kalvora::ui
