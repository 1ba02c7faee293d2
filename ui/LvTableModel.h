// SPDX-License-Identifier: GPL-3.0-or-later
// The LV table as a Qt table model: one row per row of the document's row index, one
// column per column of the layout. Cells are worked out when they are shown, so a large LV
// costs only its row index. Typing goes through the document's editor; the editor's change
// events repaint exactly the cells whose values changed.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <unordered_set>

#include "document/Changes.h"
#include "document/Edit.h"
#include "presentation/TableColumns.h"
#include "presentation/TableLayout.h"
#include "presentation/TableRows.h"
#include "toolbox/GaebTree.h"

namespace kalvora::ui {

class LvTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The colour of read-only data cells.
  static QColor ReadOnlyColour() { return QColor(226, 226, 222); }
  // The colour of the read-only cells of positions marked for review (their prices came
  // from a source that says otherwise of them); their input cells stay as they are.
  static QColor ReviewColour() { return QColor(255, 222, 173); }

  // Without an editor the table only shows.
  explicit LvTableModel(document::Editor* editor = nullptr, QObject* parent = nullptr);

  // Shows root and everything below it (nothing for null), with the headers of tree's LV.
  void Show(const GaebTree* tree, GaebObject* root, presentation::TableLayout layout);
  // Shows no rows (before the tree they point into changes).
  void Clear();
  // Takes another set of columns over the same rows.
  void SetLayout(presentation::TableLayout layout);
  // The headers again, after the LV's time unit or share names changed.
  void ReloadHeaders(const GaebTree& tree);
  // Writes text into the cell through the editor: what the editor answers (nothing is
  // tried for a cell that takes no typing).
  document::EditStatus Write(const QModelIndex& index, const QString& text);

  // The positions to show marked for review (the document's; null for none).
  void SetReviewMarks(const std::unordered_set<const GaebObject*>* marks) { marks_ = marks; }

  // An edit (or its undo) changed values or child lists of the document.
  void OnDocumentChanged(const document::ChangeSet& changes);

  const presentation::TableRows& Rows() const { return rows_; }
  const presentation::TableLayout& Layout() const { return layout_; }
  presentation::TableLayout& Layout() { return layout_; }
  const presentation::TableColumns& Columns() const { return columns_; }
  GaebObject* RowRoot() const { return root_; }
  GaebObject* ObjectAt(int row) const { return row >= 0 && row < rows_.Count() ? &rows_.Object(row) : nullptr; }
  int DefinitionAt(int column) const { return layout_.Definition(column); }
  // True when the cell takes typing now.
  bool IsEditable(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Typing into a cell; false when the editor refused the text (see EditRefused).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // The editor refused text typed into the cell (not a number); nothing was changed.
  void EditRefused(const QModelIndex& index, document::EditStatus status, const QString& text);

 private:
  // The rows of root below it changed, or the LV's headers: what an event asks for.
  bool HoldsRows(const GaebObject* parent) const;
  // LVInfo fields that decide headers and which share and time cells take typing.
  static bool ShapesColumns(int nameId);

  document::Editor* editor_;
  const std::unordered_set<const GaebObject*>* marks_ = nullptr;
  const GaebTree* tree_ = nullptr;
  presentation::TableColumns columns_;
  presentation::TableLayout layout_ = presentation::TableLayout::Default();
  presentation::TableRows rows_;
  GaebObject* root_ = nullptr;
};

}  // namespace kalvora::ui
