// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the LV table (which definitions are shown, in which order, how wide) as it
// is kept in the per-user settings, and the list of the column dialog that chooses it.
// Widths are pixels of a 96 dpi screen; the view scales them to its own.
#pragma once

#include <string>
#include <vector>

#include "document/UserSettings.h"
#include "presentation/TableColumns.h"

namespace kalvora::presentation {

inline constexpr const char* kLayoutSection = "Tabelle";
inline constexpr const char* kChoicesSection = "TabelleDefinition";

// The shown columns in order; column 0 is always the fixed definition 0.
class TableLayout {
 public:
  struct Column {
    int definition;
    int width;  // negative: the view's own width
  };

  // Every definition shown by default, in index order, at its default width.
  static TableLayout Default();
  // The layout stored in section "Tabelle", or the default when none is stored.
  // Definitions that do not exist or stand twice are left out.
  static TableLayout Load(document::UserSettings& settings);
  // Writes the layout into section "Tabelle".
  void Store(document::UserSettings& settings) const;

  int Count() const { return static_cast<int>(columns_.size()); }
  int Definition(int column) const { return columns_[static_cast<std::size_t>(column)].definition; }
  int Width(int column) const { return columns_[static_cast<std::size_t>(column)].width; }
  void SetWidth(int column, int width) { columns_[static_cast<std::size_t>(column)].width = width; }
  // The column that shows definition, or -1.
  int ColumnOf(int definition) const;
  // True when some column is 1 pixel wide or narrower, so cells are to be sized to their
  // contents.
  bool NeedsSizing() const;

 private:
  // Adds the column unless its definition is unknown or shown already.
  void Add(int definition, int width);
  std::vector<Column> columns_;
};

// The column dialog's list: one entry per definition, in the order the user gives them,
// each visible or hidden. Position 0 holds the fixed definition 0, which neither moves
// nor hides.
class ColumnChoices {
 public:
  struct Entry {
    int definition;
    std::string header;
    int width;  // 1 or more: shown; 0 or less: hidden (its absolute value is kept)
  };

  // The definitions in index order at their default widths.
  static ColumnChoices Standard(const TableColumns& columns);
  // The list stored in section "TabelleDefinition"; entries missing there, unknown or
  // standing twice are filled in from the standard list.
  static ColumnChoices Load(document::UserSettings& settings, const TableColumns& columns);

  static constexpr int kPositions = kColumnCount;
  const Entry& At(int position) const { return entries_[static_cast<std::size_t>(position)]; }
  bool Visible(int position) const { return At(position).width >= 1; }
  // Shows a hidden entry or hides a shown one (positions 1 to 32); a width of 0 becomes 1.
  void Toggle(int position);
  // Moves the entry at position (1 to 32) to the position typed (its integer value, a
  // non-number is 0, clamped to 1 to 32); the entries between move by one place. Returns
  // the new position.
  int Move(int position, std::string_view typed);
  // Writes the shown entries as the table's layout into "Tabelle" and the whole list into
  // "TabelleDefinition".
  void Store(document::UserSettings& settings) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace kalvora::presentation
