// SPDX-License-Identifier: GPL-3.0-or-later
// The LV as a spreadsheet, before it becomes a file: the columns, and row by row the cells
// with their values, formulas and which of them take input. The XLSX and the CSV writer
// both lay out their rows from here, so the two files carry the same columns and values.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora::transfer {

// The header titles the import finds its columns by.
inline constexpr const char* kTitleId = "ID";
inline constexpr const char* kTitleOz = "OZ";
inline constexpr const char* kTitleShortText = "Kurztext";
inline constexpr const char* kTitleLongText = "Langtext";
inline constexpr const char* kTitleQuantity = "Menge";
inline constexpr const char* kTitleUnit = "ME";
inline constexpr const char* kTitleUnitPrice = "EP";
inline constexpr const char* kTitleTotal = "GB";
// The column of the bidder's answers in the rows of bidder text gaps, and the start of the
// Kurztext of such a row.
inline constexpr const char* kTitleGap = "Bieterangabe";
inline constexpr const char* kGapRowPrefix = "Bieterangabe ";

enum class ColumnKind { kOz, kShortText, kLongText, kQuantity, kUnit, kUnitPrice, kShare, kTotal, kGap, kId };

struct SheetColumn {
  ColumnKind kind;
  int share = 0;      // 1 to 6 for an EP component
  std::string title;  // UTF-8
};

// How a number is shown.
enum class NumberStyle { kNone, kQuantity, kUnitPrice, kAmount, kPercent };

struct SheetCell {
  enum Type { kEmpty, kText, kNumber, kFormula };
  Type type = kEmpty;
  // kText: UTF-8. kNumber and kFormula: the value (the formula's current result) as decimal
  // text with a decimal comma, as the tree stores amounts.
  std::string value;
  // kFormula: with English function names, "," between arguments and A1 references
  // (1-based rows), without the leading "=".
  std::string formula;
  NumberStyle style = NumberStyle::kNone;
  bool input = false;  // the cell stays unlocked in a protected sheet
};

enum class SheetRowKind { kHeader, kSection, kPosition, kSurcharge, kGap, kSectionSum, kTotal };

struct SheetRow {
  SheetRowKind kind = SheetRowKind::kHeader;
  int level = 0;  // section depth, 0 at the LV
  std::vector<SheetCell> cells;
};

struct SheetOptions {
  bool longText = false;
  // Every bidder text gap (completion "B") of a position gets a row of its own below it: the
  // asking text in the column Kurztext, the answer in the input column Bieterangabe.
  bool gaps = false;
  // The VAT rate of the summary for an LV that names none (decimal text with a comma); empty
  // gives the German standard rate.
  std::string defaultVatRate;
};

// One line of the summary sheet: a section sum or one of the totals.
struct SummaryLine {
  enum Kind { kSection, kLvSum, kNet, kVat, kGross };
  Kind kind = kSection;
  int level = 0;
  std::string oz, text;  // UTF-8
  std::string value;     // decimal text with a comma
  int sheetRow = 0;      // kSection, kLvSum: the 1-based row of the amount on the LV sheet
  std::string rate;      // kVat: the VAT rate in percent, decimal text with a comma
};

struct SheetSummary {
  std::vector<SummaryLine> lines;
  // The LV's own discount or lump sum makes its net differ from the sum of its sections.
  bool netIsValue = false;
};

// The columns for the LV of tree.
std::vector<SheetColumn> SheetColumns(const GaebTree& tree, const SheetOptions& options);
// 0-based index of the column of that kind (and share) in columns, or -1.
int ColumnIndex(const std::vector<SheetColumn>& columns, ColumnKind kind, int share = 0);
// "A" for 0, "AB" for 27.
std::string ColumnLetters(int index);

// Lays out the LV of tree (whose totals must be current) row by row, header row first, and
// hands each row to sink with its 1-based row number; returns the summary. The tree is only
// read.
SheetSummary LayOutSheet(const GaebTree& tree, const std::vector<SheetColumn>& columns, const SheetOptions& options,
                         const std::function<void(int row, const SheetRow&)>& sink);

// The id of the row of a position's bidder text gap number (from 1): "ID/B1".
std::string GapId(const std::string& positionId, int number);

// The id a position gets in the hidden column: the item id an XML tender gave it, else its
// stored OZ, with "#2", "#3" for the second and later positions of the same OZ.
class PositionIds {
 public:
  std::string Next(const GaebObject& position);

 private:
  std::unordered_map<std::string, int> seen_;
};

}  // namespace kalvora::transfer
