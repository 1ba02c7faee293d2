// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LvTableModel.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <unordered_map>

#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"
#include "ui/QtText.h"

namespace kalvora::ui {

using presentation::ColumnAlign;

// Answers a Qt view from a row index, a column layout and a set of headers, looking up the row's
// object and the column's definition on each request. Show replaces all of these inside one model
// reset. Typed text runs from setData through Write to the editor, and neither emits dataChanged:
// repainting waits until OnDocumentChanged is called with the change set. Tree, root, marks and
// editor are raw pointers and must stay valid while held here.
LvTableModel::LvTableModel(document::Editor* editor, QObject* parent) : QAbstractTableModel(parent), editor_(editor) {}

void LvTableModel::Show(const GaebTree* tree, GaebObject* root, presentation::TableLayout layout) {
  beginResetModel();
  tree_ = tree;
  columns_ = tree ? presentation::TableColumns(*tree) : presentation::TableColumns();
  layout_ = std::move(layout);
  root_ = root;
  rows_ = presentation::TableRows(root);
  endResetModel();
}

// Columns and layout stay, so the headers remain. The null tree makes OnDocumentChanged ignore
// events until the next Show.
void LvTableModel::Clear() {
  beginResetModel();
  tree_ = nullptr;
  root_ = nullptr;
  rows_ = presentation::TableRows();
  endResetModel();
}

// The column count may change, hence a full reset, which costs a view its current cell; row
// numbers stay valid for setting it again.
void LvTableModel::SetLayout(presentation::TableLayout layout) {
  beginResetModel();
  layout_ = std::move(layout);
  endResetModel();
}

void LvTableModel::ReloadHeaders(const GaebTree& tree) {
  columns_ = presentation::TableColumns(tree);
  if (layout_.Count() > 0) emit headerDataChanged(Qt::Horizontal, 0, layout_.Count() - 1);
  // Which share and time cells take typing follows the LV as well.
  if (rows_.Count() > 0) emit dataChanged(index(0, 0), index(rows_.Count() - 1, layout_.Count() - 1), {});
}

void LvTableModel::OnDocumentChanged(const document::ChangeSet& changes) {
  if (!tree_) return;
  for (GaebObject* parent : changes.parents)
    if (HoldsRows(parent)) {
      // The row index is stale once a child list under root changes. layout_ is copied into the
      // by-value parameter, so Show can move it back into the member.
      Show(tree_, root_, layout_);
      return;
    }
  if (rows_.Count() == 0 || layout_.Count() == 0) return;
  if (changes.everything) {
    emit dataChanged(index(0, 0), index(rows_.Count() - 1, layout_.Count() - 1));
    return;
  }
  // The columns to repaint in each row, from the first to the last one that changed. An edit
  // names a handful of rows (its own, the surcharge positions beside it, the sums above it);
  // the undo of a change of the time unit names every item, hence a map.
  std::unordered_map<int, std::pair<int, int>> spans;
  bool headers = false;
  for (const document::FieldChange& f : changes.fields) {
    // Tested before the row lookup, because an LVInfo object without a row would be skipped by the
    // continue below.
    if (f.object->TypeId() == kTypeLVInfo && ShapesColumns(f.nameId)) headers = true;
    const int row = rows_.RowOf(*f.object);
    if (row < 0) continue;
    for (int definition : presentation::DefinitionsShowing(rows_.Kind(row), tree_->Names().Lookup(f.nameId))) {
      const int column = layout_.ColumnOf(definition);
      if (column < 0) continue;
      auto [span, added] = spans.try_emplace(row, column, column);
      // Changes in columns 7, 3 and 5 of one row take the span from (7,7) to (3,7) and leave it
      // there: one signal, unchanged cells in between included.
      if (!added) span->second = {std::min(span->second.first, column), std::max(span->second.second, column)};
    }
  }
  for (const auto& [row, span] : spans) emit dataChanged(index(row, span.first), index(row, span.second));
  if (headers) ReloadHeaders(*tree_);
}

// Compares the name id alone, so the caller must first make sure that the object is an LVInfo.
bool LvTableModel::ShapesColumns(int nameId) {
  static const MemberId kShaping[] = {members::LVInfo::BezZeit,      members::LVInfo::AnzEPAnteile,
                                      members::LVInfo::BezEPAnteil1, members::LVInfo::BezEPAnteil2,
                                      members::LVInfo::BezEPAnteil3, members::LVInfo::BezEPAnteil4,
                                      members::LVInfo::BezEPAnteil5, members::LVInfo::BezEPAnteil6};
  for (const MemberId& m : kShaping)
    if (m.nameId == nameId) return true;
  return false;
}

// Climbs the parent chain, so the cost is the depth and not the table size. Root itself counts; a
// null parent or null root gives false.
bool LvTableModel::HoldsRows(const GaebObject* parent) const {
  for (const GaebObject* o = parent; o; o = o->Parent())
    if (o == root_) return true;
  return false;
}

document::EditStatus LvTableModel::Write(const QModelIndex& index, const QString& text) {
  // IsEditable also checks the row and column ranges that the lookups below rely on.
  if (!editor_ || !IsEditable(index)) return document::EditStatus::kNotEditable;
  GaebObject& object = rows_.Object(index.row());
  return editor_->SetNumber(object, presentation::CellField(object, layout_.Definition(index.column())), FromQ(text));
}

bool LvTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  const document::EditStatus status = Write(index, value.toString());
  if (status == document::EditStatus::kChanged || status == document::EditStatus::kUnchanged) return true;
  // kNotEditable arrives here too, so receivers must look at the status. The table's cell delegate
  // reads its refused flag right after commitData, which needs this signal delivered
  // synchronously.
  emit EditRefused(index, status, value.toString());
  return false;
}

bool LvTableModel::IsEditable(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rows_.Count() || index.column() >= layout_.Count()) return false;
  return presentation::IsCellEditable(rows_.Object(index.row()), layout_.Definition(index.column()));
}

int LvTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.Count(); }

int LvTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : layout_.Count(); }

QVariant LvTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.Count() || index.column() >= layout_.Count()) return QVariant();
  const int definition = layout_.Definition(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQ(presentation::CellText(rows_.Object(index.row()), definition, columns_));
    case Qt::TextAlignmentRole: {
      const ColumnAlign align = presentation::DefinitionAt(definition).align;
      return QVariant::fromValue(Qt::Alignment(align == ColumnAlign::kLeft ? Qt::AlignLeft : Qt::AlignRight) |
                                 Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
      // The order decides: the fixed column keeps the button colour even in a marked row, and
      // other cells that take typing keep the view's own background.
      if (definition == presentation::kColFixed) return QGuiApplication::palette().button();
      if (IsEditable(index)) return QVariant();
      return marks_ && marks_->count(&rows_.Object(index.row())) ? ReviewColour() : ReadOnlyColour();
    case Qt::ToolTipRole:
      // Unlike the review colour, the tip appears on every cell of a marked row, editable ones
      // included.
      if (marks_ && marks_->count(&rows_.Object(index.row())))
        return QString("Preis übernommen; Menge, Einheit oder Text weichen ab: bitte prüfen");
      return QVariant();
    default: return QVariant();
  }
}

QVariant LvTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= layout_.Count()) return QVariant();
  return ToQ(columns_.Header(layout_.Definition(section)));
}

Qt::ItemFlags LvTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Worked out on each call, since an edit can change which cells take typing.
  if (IsEditable(index)) f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace kalvora::ui
