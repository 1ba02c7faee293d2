// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LvTableView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <cmath>

#include "document/BidderCompletion.h"
#include "document/Number.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "ui/ColumnDialog.h"
#include "ui/Commands.h"
#include "ui/QtText.h"
#include "ui/TextCompletionDialog.h"

namespace kalvora::ui {

namespace {

using document::TableRows;

constexpr int kTextPaste = 27504;

QString Clean(QString field) {
  field.replace('\t', ' ');
  field.replace('\r', ' ');
  field.replace('\n', ' ');
  return field;
}

}  // namespace

std::string TableLongText(GaebObject& description) {
  GaebElement* text = description.FindMember(members::Beschreibung::Langtext);
  if (text && text->Kind() == KindLongText) {
    catalogue::CompletionList& completions = static_cast<LongTextElement&>(*text).Completions();
    for (int i = 0; i < completions.SegmentCount(); ++i)
      if (completions.IsCompletion(i)) return completions.CompletionDisplayText();
  }
  return LongTextForView(description);
}

int TableKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
  if ((modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) != Qt::AltModifier) return 0;
  switch (key) {
    case Qt::Key_Up: return kCmdPreviousPosition;
    case Qt::Key_Down: return kCmdNextPosition;
    case Qt::Key_PageUp: return kCmdPreviousGroup;
    case Qt::Key_PageDown: return kCmdNextGroup;
    default: return 0;
  }
}

int ScreenWidth(int stored, double dpi) { return static_cast<int>(std::lround(stored * dpi / 96.0)); }
int StoredWidth(int screen, double dpi) {
  return dpi > 0 ? static_cast<int>(std::lround(screen * 96.0 / dpi)) : screen;
}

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

QString JoinTabular(const QList<QStringList>& rows) {
  QString text;
  for (const QStringList& row : rows) {
    QStringList fields;
    for (const QString& f : row) fields << Clean(f);
    text += fields.join('\t') + '\n';
  }
  return text;
}

// The cell editor: Enter writes the cell and, when the editor took the text, moves down
// the column; a refused text stays in the editor.
class LvTableView::CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(LvTableView& view) : QStyledItemDelegate(view.grid_), view_(view) {}

  bool refused = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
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

LvTableView::LvTableView(document::CAngebotsAbgabeDoc& doc, QWidget* parent)
    : DetailView(doc, parent), model_(&doc.Edits()) {
  setObjectName("CLVTabelle");
  grid_ = new QTableView(this);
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
  connect(grid_, &QWidget::customContextMenuRequested, this, [this] { RunColumnDialog(); });
  connect(grid_->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this] { RunColumnDialog(); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { ShowLongText(current.row()); });
  connect(&model_, &LvTableModel::EditRefused, this, &LvTableView::OnEditRefused);

  longText_ = new QPlainTextEdit(this);
  longText_->setObjectName("LongText");
  longText_->setReadOnly(true);
  longText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  longText_->setFocusPolicy(Qt::ClickFocus);
}

void LvTableView::Fill() {
  model_.Show(&doc_.Tree(), doc_.CurrentObject(), document::TableLayout::Load(settings_));
  ApplyWidths();
  ShowLongText(0);
}

void LvTableView::Commit() {
  StoreWidths();
  grid_->setFocus();
}

void LvTableView::FocusView() { grid_->setFocus(); }

void LvTableView::OnDocumentChanged(const document::ChangeSet& changes) {
  model_.OnDocumentChanged(changes);
  const int row = grid_->currentIndex().row();
  GaebObject* object = model_.ObjectAt(row);
  GaebObject* description = document::CompletionDescription(object);
  if (description && changes.Touches(description)) ShowLongText(row);
}

double LvTableView::Dpi() const { return logicalDpiX(); }

bool LvTableView::Editing() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus != grid_ && grid_->isAncestorOf(focus);
}

void LvTableView::ApplyWidths() {
  const document::TableLayout& layout = model_.Layout();
  // The default widths were chosen for a smaller screen font: until the user has a layout of
  // his own, a column is at least as wide as the longest word of its header ("Einheitspreis"
  // whole, not "nheitspre").
  const bool defaults = settings_.ReadInt(document::kLayoutSection, "_TabelleColumns", 0) == 0;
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
}

void LvTableView::StoreWidths() {
  if (model_.rowCount() == 0) return;
  document::TableLayout& layout = model_.Layout();
  for (int c = 0; c < layout.Count(); ++c) layout.SetWidth(c, StoredWidth(grid_->columnWidth(c), Dpi()));
  layout.Store(settings_);
}

void LvTableView::RunColumnDialog() {
  StoreWidths();
  ColumnDialog dialog(settings_, model_.Columns(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QModelIndex current = grid_->currentIndex();
  const int definition = current.isValid() ? model_.DefinitionAt(current.column()) : -1;
  model_.SetLayout(document::TableLayout::Load(settings_));
  ApplyWidths();
  if (current.isValid()) {
    const int column = model_.Layout().ColumnOf(definition);
    grid_->setCurrentIndex(model_.index(current.row(), column >= 0 ? column : 0));
  }
}

void LvTableView::ShowLongText(int row) {
  GaebObject* object = model_.ObjectAt(row);
  GaebObject* description = document::CompletionDescription(object);
  QString text = description ? ToQ(TableLongText(*description)) : QString();
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  longText_->setPlainText(text);
}

void LvTableView::Walk(int (TableRows::*walk)(int) const, bool toPrice) {
  grid_->setFocus();
  const QModelIndex current = grid_->currentIndex();
  int column = current.isValid() ? current.column() : std::min(1, model_.columnCount() - 1);
  if (toPrice && model_.Layout().ColumnOf(document::kColEP) >= 0) column = model_.Layout().ColumnOf(document::kColEP);
  const int row = (model_.Rows().*walk)(current.isValid() ? current.row() : -1);
  if (row < 0 || column < 0) return;
  const QModelIndex target = model_.index(row, column);
  grid_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  grid_->scrollTo(target);
}

void LvTableView::MoveDown() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid() || current.row() + 1 >= model_.rowCount()) return;
  const QModelIndex below = model_.index(current.row() + 1, current.column());
  grid_->selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect);
  grid_->scrollTo(below);
}

bool LvTableView::OnCommand(int id) {
  switch (id) {
    case kCmdNextPosition: Walk(&TableRows::NextPosition, false); return true;
    case kCmdPreviousPosition: Walk(&TableRows::PreviousPosition, false); return true;
    case kCmdNextGroup: Walk(&TableRows::NextGroup, false); return true;
    case kCmdPreviousGroup: Walk(&TableRows::PreviousGroup, false); return true;
    case kCmdNextEmptyPrice:
    case kCmdNextEmptyPriceMenu: Walk(&TableRows::NextEmptyPrice, true); return true;
    case kCmdPreviousEmptyPrice:
    case kCmdPreviousEmptyPriceMenu: Walk(&TableRows::PreviousEmptyPrice, true); return true;
    case kCmdColumnDialog: RunColumnDialog(); return true;
    case kCmdTextCompletion: {
      // For the object of the focus row; what it completes reaches the text field below
      // through the document's events.
      StoreWidths();
      const int row = grid_->currentIndex().row();
      TextCompletionDialog::Run(doc_, model_.ObjectAt(row), this);
      ShowLongText(row);
      grid_->setFocus();
      return true;
    }
    case kCmdCopy:
    case kCmdPaste:
      // An open cell editor has the text commands of its own.
      if (Editing()) return false;
      if (id == kCmdCopy)
        CopySelection();
      else
        Paste();
      return true;
    default: return false;
  }
}

bool LvTableView::TranslateKey(int key, Qt::KeyboardModifiers modifiers, bool apply) {
  const int command = TableKeyCommand(key, modifiers);
  if (command == 0) return false;
  if (apply)
    QMetaObject::invokeMethod(
        this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
  return true;
}

void LvTableView::CopySelection() {
  const QItemSelection selection = grid_->selectionModel()->selection();
  if (selection.isEmpty()) return;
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

void LvTableView::Paste() {
  const QModelIndex start = grid_->currentIndex();
  if (!start.isValid()) return;
  struct Cell {
    QModelIndex index;
    QString text;
  };
  QList<Cell> cells;
  const QList<QStringList> rows = SplitTabular(QApplication::clipboard()->text());
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      const QModelIndex index = model_.index(start.row() + r, start.column() + c);
      if (model_.IsEditable(index)) cells.push_back({index, rows[r][c]});
    }
  // Every value is checked before the first is written, so a paste is taken whole or not at
  // all.
  for (const Cell& cell : cells)
    if (!document::IsValidNumberText(FromQ(cell.text))) {
      grid_->setCurrentIndex(cell.index);
      OnEditRefused(cell.index, document::EditStatus::kInvalidNumber, cell.text);
      return;
    }
  if (cells.isEmpty()) return;
  document::Editor& editor = doc_.Edits();
  editor.BeginGroup(resources::LoadString(kTextPaste));
  for (const Cell& cell : cells) model_.Write(cell.index, cell.text);
  editor.EndGroup();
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
  const int gridHeight = height() * 2 / 3;
  grid_->setGeometry(0, 0, width(), gridHeight);
  longText_->setGeometry(0, gridHeight + 1, width(), height() - gridHeight - 1);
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
  }
  return DetailView::eventFilter(watched, event);
}

}  // namespace kalvora::ui
