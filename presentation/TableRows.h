// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the LV table: which objects get a row (sections, positions, surcharge
// positions, sub-descriptions, notes, execution descriptions, free texts), the text of
// every cell, which cells take typing and what typing there changes, and the walks of the
// navigation commands. The rows are an index over the document's tree built once per
// selection; cells are worked out when they are shown, so nothing is kept per cell.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "presentation/EmptyPrice.h"
#include "presentation/TableColumns.h"
#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

enum class RowKind : unsigned char {
  kNone,  // no row
  kSection,
  kPosition,
  kSurcharge,
  kSubDescription,
  kNote,
  kExecution,
  kText,  // a Beschreibung of an AusfBeschr or of the private _XQT_Vorspann / _XQT_Nachspann
};

// The row kind of object (kNone when it gets no row).
RowKind RowKindOf(const GaebObject& object);

// The text of one cell: the row object's value for the column definition, as the table
// shows it ("" for a cell that stays empty).
std::string CellText(GaebObject& object, int definition, const TableColumns& columns);
// The member typing into that cell writes (through the document's Editor), or an id without
// name for a cell that never takes typing.
MemberId CellField(const GaebObject& object, int definition);
// True when the cell takes typing now (the editor accepts its member in this object).
bool IsCellEditable(const GaebObject& object, int definition);
// The definitions whose cells of a row of that kind show member (a member or private
// element name), for refreshing only what an edit changed.
std::vector<int> DefinitionsShowing(RowKind kind, std::string_view member);

// The rows below one object of the tree, in document order.
class TableRows {
 public:
  TableRows() = default;
  // The rows of root and of everything below it. Positions are recalculated on the way,
  // so the totals they show are their own current ones.
  explicit TableRows(GaebObject* root);

  int Count() const { return static_cast<int>(objects_.size()); }
  GaebObject& Object(int row) const { return *objects_[static_cast<std::size_t>(row)]; }
  RowKind Kind(int row) const { return kinds_[static_cast<std::size_t>(row)]; }
  // The row of object, or -1. The first call indexes every row.
  int RowOf(const GaebObject& object) const;

  // The navigation walks from row from (-1: before the first row). Each returns the row
  // the walk ends on, which is from itself when it does not move.
  int NextPosition(int from) const;  // next row that is not a section
  int PreviousPosition(int from) const;
  int NextGroup(int from) const;  // next section row
  int PreviousGroup(int from) const;
  // The walk to the next (previous) row that awaits a price (EmptyPrice.h).
  PriceStep EmptyPrice(int from, bool forward, bool fromCounts) const;

 private:
  template <class Stop>
  int Down(int from, Stop stop) const;
  template <class Stop>
  int Up(int from, Stop stop) const;

  std::vector<GaebObject*> objects_;
  std::vector<RowKind> kinds_;
  mutable std::unordered_map<const GaebObject*, int> rowOf_;
};

}  // namespace kalvora::presentation
