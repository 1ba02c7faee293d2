// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColumnDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace kalvora::ui {

namespace {

using presentation::ColumnChoices;

// Grid row r shows the list's position r + 1: position 0, the fixed column, is not offered.
constexpr int kHeaderColumn = 0;
// The three column constants match the order of the header labels set in the constructor, so a
// column added or moved there needs its constant changed as well.
constexpr int kOrderColumn = 1;
constexpr int kVisibleColumn = 2;

QString Text(int id) { return ToQ(resources::LoadString(id)); }

}  // namespace

// Edits a private copy of the table's layout: choices_ is loaded here, and the user's settings
// stay as they are until accept() stores it. Settings and column definitions are kept as
// references, so both must outlive the dialog.
ColumnDialog::ColumnDialog(document::UserSettings& settings, const presentation::TableColumns& columns, QWidget* parent)
    : QDialog(parent), settings_(settings), columns_(columns), choices_(ColumnChoices::Load(settings, columns)) {
  setObjectName("CColumnDialog");
  setWindowTitle(Text(presentation::kTextColumnDialogCaption));
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(ColumnChoices::kPositions - 1, 3, this);
  grid_->setObjectName("Grid");
  grid_->setHorizontalHeaderLabels({Text(presentation::kTextDialogColumn), Text(presentation::kTextDialogOrder),
                                    Text(presentation::kTextDialogVisible)});
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // Key presses arrive at the table itself, while a change of the width left for the cells arrives
  // at its viewport; eventFilter() needs both.
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(grid_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Text(presentation::kTextOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName("OK");
  ok->setAutoDefault(false);
  buttons->addButton(Text(presentation::kTextCancel), QDialogButtonBox::RejectRole)->setObjectName("Abbrechen");
  QPushButton* standard =
      buttons->addButton(Text(presentation::kTextColumnDialogStandard), QDialogButtonBox::ResetRole);
  standard->setObjectName("Standard");
  connect(buttons, &QDialogButtonBox::accepted, this, &ColumnDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Replaces the dialog's copy alone, so "Abbrechen" after "Standard" still leaves the stored
  // layout untouched.
  connect(standard, &QPushButton::clicked, this, [this] {
    choices_ = ColumnChoices::Standard(columns_);
    Fill();
  });
  layout->addWidget(buttons);

  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kVisibleColumn) Toggle(row);
  });
  connect(grid_, &QTableWidget::cellChanged, this, &ColumnDialog::OnItemChanged);
  Fill();
  resize(420, 520);
}

// setItem() deletes the item it replaces, so no item pointer may be kept across a call. It also
// emits cellChanged, and filling_ keeps OnItemChanged() from taking these writes for typed input.
void ColumnDialog::Fill() {
  filling_ = true;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    const ColumnChoices::Entry& e = choices_.At(row + 1);
    auto* header = new QTableWidgetItem(ToQ(e.header));
    header->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The rows stand in list order, so this number is the position itself; typing another one asks
    // for a move.
    auto* order = new QTableWidgetItem(QString::number(row + 1));
    order->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    auto* visible =
        new QTableWidgetItem(Text(choices_.Visible(row + 1) ? presentation::kTextYes : presentation::kTextNo));
    visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid_->setItem(row, kHeaderColumn, header);
    grid_->setItem(row, kOrderColumn, order);
    grid_->setItem(row, kVisibleColumn, visible);
  }
  filling_ = false;
}

// Reads the answer back from the list instead of flipping the cell's text, so grid and choices_
// cannot disagree.
void ColumnDialog::Toggle(int row) {
  choices_.Toggle(row + 1);
  filling_ = true;
  grid_->item(row, kVisibleColumn)
      ->setText(Text(choices_.Visible(row + 1) ? presentation::kTextYes : presentation::kTextNo));
  filling_ = false;
}

void ColumnDialog::OnItemChanged(int row, int column) {
  if (filling_ || column != kOrderColumn) return;
  // The move is made at once and just the redraw waits, so a number committed right before "OK" is
  // already in choices_ when it is stored.
  const int to = choices_.Move(row + 1, FromQ(grid_->item(row, column)->text()));
  // Rewritten after the editor has let go of the item.
  QMetaObject::invokeMethod(
      this,
      [this, to] {
        Fill();
        // Move() returns a position counted from 1: for 3 the cursor goes to row 2 and so follows
        // the moved column.
        grid_->setCurrentCell(to - 1, kOrderColumn);
      },
      Qt::QueuedConnection);
}

// The space bar is consumed after toggling, so the table does not act on it too; a resize is
// passed on, as the viewport still has to handle it.
bool ColumnDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::Resize) SizeColumns();
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && grid_->currentColumn() == kVisibleColumn && grid_->currentRow() >= 0) {
      Toggle(grid_->currentRow());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ColumnDialog::SizeColumns() {
  const int width = grid_->viewport()->width();
  grid_->setColumnWidth(kHeaderColumn, width / 2);
  grid_->setColumnWidth(kOrderColumn, width / 4);
  // Takes what the two integer divisions leave over, so no gap remains: a width of 403 gives 201,
  // 100 and 102.
  grid_->setColumnWidth(kVisibleColumn, width - width / 2 - width / 4);
}

void ColumnDialog::accept() {
  choices_.Store(settings_);
  QDialog::accept();
}

}  // namespace kalvora::ui
