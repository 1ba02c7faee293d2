// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/TableLayout.h"

#include <algorithm>

#include "toolbox/Text.h"

namespace kalvora::presentation {

namespace {

// Keeps the columns the LV table shows and the choices of the column dialog, and carries both to
// and from the user settings. TableLayout holds the table's columns in display order;
// ColumnChoices also holds the hidden ones, with a width's sign telling whether a column is shown.
// Storing the choices writes the shown columns under the keys TableLayout::Load reads, and the
// full list under keys of its own. Definition numbers read from settings are range-checked before
// they serve as indexes, and widths are clamped.
std::string Key(const char* prefix, int n, const char* suffix = "") {
  return std::string(prefix).append(std::to_string(n)).append(suffix);
}

// Widths and counts read from a settings file someone may have edited by hand.
int Clamped(long long value, int low, int high) { return static_cast<int>(std::clamp<long long>(value, low, high)); }
// The same limit applies on both sides of zero, so switching a column off or on by changing the
// sign keeps its width in range.
constexpr int kWidthLimit = 32767;
// A layout names each definition once at most; more entries than that are not read.
constexpr int kStoredColumnsLimit = 256;

}  // namespace

TableLayout TableLayout::Default() {
  TableLayout layout;
  for (int d = 0; d < kColumnCount; ++d)
    if (DefinitionAt(d).defaultWidth > 0) layout.Add(d, DefinitionAt(d).defaultWidth);
  return layout;
}

TableLayout TableLayout::Load(document::UserSettings& settings) {
  // A missing, zero or negative count leads to the default layout; a count of 1000 is read as 256.
  const int n = Clamped(settings.ReadInt(kLayoutSection, "_TabelleColumns", 0), 0, kStoredColumnsLimit);
  if (n == 0) return Default();
  TableLayout layout;
  // Added before the loop so that front() below exists and is the fixed column.
  layout.Add(kColFixed, DefinitionAt(kColFixed).defaultWidth);
  for (int i = 0; i < n; ++i) {
    // A missing id reads as 0, the fixed column, and so adds no column.
    const long long definition = settings.ReadInt(kLayoutSection, Key("_TabelleColumnID", i), 0);
    if (definition < 0 || definition >= kColumnCount) continue;
    const int d = static_cast<int>(definition);
    const int width = Clamped(settings.ReadInt(kLayoutSection, Key("_TabelleColumn", i), DefinitionAt(d).defaultWidth),
                              -kWidthLimit, kWidthLimit);
    // The fixed column stands first whatever place the file gives it.
    if (d == kColFixed)
      layout.columns_.front().width = width;
    else
      layout.Add(d, width);
  }
  return layout;
}

void TableLayout::Store(document::UserSettings& settings) const {
  // Entries of an earlier, longer layout may remain in the settings; Load stops at this count and
  // does not see them.
  settings.WriteInt(kLayoutSection, "_TabelleColumns", Count());
  for (int i = 0; i < Count(); ++i) {
    settings.WriteInt(kLayoutSection, Key("_TabelleColumn", i), Width(i));
    settings.WriteInt(kLayoutSection, Key("_TabelleColumnID", i), Definition(i));
  }
}

void TableLayout::Add(int definition, int width) {
  // For a definition listed twice, the first place and width win.
  if (!IsDefinition(definition) || ColumnOf(definition) >= 0) return;
  columns_.push_back({definition, width});
}

int TableLayout::ColumnOf(int definition) const {
  for (int i = 0; i < Count(); ++i)
    if (Definition(i) == definition) return i;
  return -1;
}

bool TableLayout::NeedsSizing() const {
  // Hidden columns, with negative widths, do not count. A width of 1 is what Toggle gives a column
  // that had 0.
  return std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.width >= 0 && c.width <= 1; });
}

ColumnChoices ColumnChoices::Standard(const TableColumns& columns) {
  ColumnChoices choices;
  for (int d = 0; d < kColumnCount; ++d)
    choices.entries_.push_back({d, columns.Header(d), DefinitionAt(d).defaultWidth});
  return choices;
}

ColumnChoices ColumnChoices::Load(document::UserSettings& settings, const TableColumns& columns) {
  std::vector<bool> used(kColumnCount, false);
  std::vector<int> read(kPositions, -1);
  std::vector<int> widths(kPositions, 0);
  for (int p = 0; p < kPositions; ++p) {
    // A place without a key defaults to the definition of the same number. If place 5 holds 7 and
    // place 7 has no key, place 7 also reads 7, is left free as a duplicate, and receives the
    // unused definition 5 below.
    const long long d = settings.ReadInt(kChoicesSection, Key("Column", p), p);
    if (d < 0 || d >= kColumnCount || used[static_cast<std::size_t>(d)]) continue;
    used[static_cast<std::size_t>(d)] = true;
    read[static_cast<std::size_t>(p)] = static_cast<int>(d);
    widths[static_cast<std::size_t>(p)] = Clamped(
        settings.ReadInt(kChoicesSection, Key("Column", p, "Visible"), DefinitionAt(static_cast<int>(d)).defaultWidth),
        -kWidthLimit, kWidthLimit);
  }
  // Definitions the file lacks take the free places in index order, as the standard list
  // has them.
  int next = 0;
  ColumnChoices choices;
  for (int p = 0; p < kPositions; ++p) {
    int d = read[static_cast<std::size_t>(p)];
    int width = widths[static_cast<std::size_t>(p)];
    if (d < 0) {
      while (used[static_cast<std::size_t>(next)]) ++next;
      used[static_cast<std::size_t>(next)] = true;
      d = next;
      width = DefinitionAt(d).defaultWidth;
    }
    choices.entries_.push_back({d, columns.Header(d), width});
  }
  // The fixed column first and shown.
  auto fixed = std::find_if(choices.entries_.begin(), choices.entries_.end(),
                            [](const Entry& e) { return e.definition == kColFixed; });
  // Rotating moves the fixed column to the front and keeps the others in their order.
  std::rotate(choices.entries_.begin(), fixed, fixed + 1);
  Entry& first = choices.entries_.front();
  if (first.width < 1) first.width = DefinitionAt(kColFixed).defaultWidth;
  return choices;
}

void ColumnChoices::Toggle(int position) {
  if (position < 1 || position >= kPositions) return;
  Entry& e = entries_[static_cast<std::size_t>(position)];
  // Changing the sign keeps the width: 70 becomes -70 and then 70 again. A width of 0 has no sign
  // to change and becomes 1.
  if (e.width >= 1)
    e.width = -e.width;
  else
    e.width = e.width == 0 ? 1 : -e.width;
}

int ColumnChoices::Move(int position, std::string_view typed) {
  if (position < 1 || position >= kPositions) return position;
  // Place 0 stays with the fixed column. Moving 5 to 2 shifts entries 2 to 4 up by one; moving 2
  // to 5 shifts 3 to 5 down by one.
  const int target = Clamped(ParseIntegerPrefix(typed), 1, kPositions - 1);
  auto at = entries_.begin() + position;
  auto to = entries_.begin() + target;
  if (target < position)
    std::rotate(to, at, at + 1);
  else if (target > position)
    std::rotate(at, at + 1, to + 1);
  return target;
}

void ColumnChoices::Store(document::UserSettings& settings) const {
  // Counts shown columns only, so the stored numbers have no gaps and the final k is the count
  // Load expects.
  int k = 0;
  for (const Entry& e : entries_) {
    if (e.width <= 0) continue;
    settings.WriteInt(kLayoutSection, Key("_TabelleColumnID", k), e.definition);
    settings.WriteText(kLayoutSection, Key("_TabelleColumnName", k), e.header);
    settings.WriteInt(kLayoutSection, Key("_TabelleColumn", k), e.width);
    ++k;
  }
  settings.WriteInt(kLayoutSection, "_TabelleColumns", k);
  // The full list keeps the negative widths too, so a hidden column returns at its old place and
  // size.
  for (int p = 0; p < kPositions; ++p) {
    settings.WriteInt(kChoicesSection, Key("Column", p), At(p).definition);
    settings.WriteInt(kChoicesSection, Key("Column", p, "Visible"), At(p).width);
  }
}

}  // namespace kalvora::presentation
