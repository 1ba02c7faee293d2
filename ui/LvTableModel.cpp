#include "ui/LvTableModel.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "ui/QtText.h"

namespace kalvora::ui {

using document::ColumnAlign;

LvTableModel::LvTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LvTableModel::Show(const GaebTree* tree, GaebObject* root, document::TableLayout layout) {
  beginResetModel();
  columns_ = tree ? document::TableColumns(*tree) : document::TableColumns();
  layout_ = std::move(layout);
  root_ = root;
  rows_ = document::TableRows(root);
  endResetModel();
}

void LvTableModel::Clear() {
  beginResetModel();
  root_ = nullptr;
  rows_ = document::TableRows();
  endResetModel();
}

void LvTableModel::SetLayout(document::TableLayout layout) {
  beginResetModel();
  layout_ = std::move(layout);
  endResetModel();
}

void LvTableModel::ReloadHeaders(const GaebTree& tree) {
  columns_ = document::TableColumns(tree);
  if (layout_.Count() > 0) emit headerDataChanged(Qt::Horizontal, 0, layout_.Count() - 1);
  // Which share and time cells take typing follows the LV as well.
  if (rows_.Count() > 0) emit dataChanged(index(0, 0), index(rows_.Count() - 1, layout_.Count() - 1), {});
}

void LvTableModel::ObjectChanged(const GaebObject& object, const std::vector<std::string_view>& fields) {
  const int row = rows_.RowOf(object);
  if (row < 0 || layout_.Count() == 0) return;
  int first = layout_.Count(), last = -1;
  if (fields.empty()) {
    first = 0;
    last = layout_.Count() - 1;
  }
  for (std::string_view field : fields)
    for (int definition : document::DefinitionsShowing(rows_.Kind(row), field)) {
      const int column = layout_.ColumnOf(definition);
      if (column < 0) continue;
      first = std::min(first, column);
      last = std::max(last, column);
    }
  if (last >= first) emit dataChanged(index(row, first), index(row, last));
}

bool LvTableModel::IsEditable(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rows_.Count() || index.column() >= layout_.Count()) return false;
  return document::IsCellEditable(rows_.Object(index.row()), layout_.Definition(index.column()));
}

int LvTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.Count(); }

int LvTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : layout_.Count(); }

QVariant LvTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.Count() || index.column() >= layout_.Count()) return QVariant();
  const int definition = layout_.Definition(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQ(document::CellText(rows_.Object(index.row()), definition, columns_));
    case Qt::TextAlignmentRole: {
      const ColumnAlign align = document::DefinitionAt(definition).align;
      return QVariant::fromValue(Qt::Alignment(align == ColumnAlign::kLeft ? Qt::AlignLeft : Qt::AlignRight) |
                                 Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
      if (definition == document::kColFixed) return QGuiApplication::palette().button();
      if (!IsEditable(index)) return ReadOnlyColour();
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
  if (IsEditable(index)) f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace kalvora::ui
