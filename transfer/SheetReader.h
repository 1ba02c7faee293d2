// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of a spreadsheet file as texts: XLSX and ODS (zip archives of XML, read through
// libzip and pugixml) and CSV. Only what the price import needs is kept: per sheet its name
// and the non-empty cells of each row with their value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvora::transfer {

struct ReadCell {
  int column = 0;  // 0-based
  // UTF-8. A number cell holds its value as the file stores it ("1234.5", "1E-3"); a text
  // cell its text; a formula its last result.
  std::string text;
  bool number = false;
};

struct ReadRow {
  int row = 0;                  // 1-based, as the spreadsheet program shows it
  std::vector<ReadCell> cells;  // by column, empty cells left out

  // The cell of that column, or null.
  const ReadCell* At(int column) const;
};

struct ReadSheet {
  std::string name;           // UTF-8
  std::vector<ReadRow> rows;  // rows without any non-empty cell are left out
};

enum class SheetFileKind { kXlsx, kOds, kCsv };

struct ReadSheetsResult {
  bool ok = false;
  std::string error;  // German, UTF-8, when not ok
  SheetFileKind kind = SheetFileKind::kCsv;
  std::vector<ReadSheet> sheets;
};

// The kind of a file by its content: a zip archive with a workbook part is XLSX, one with
// content.xml ODS; anything else is read as CSV.
SheetFileKind SheetKindOf(const std::string& path);
SheetFileKind SheetKindOf(std::string_view data);
// Reads every sheet of the file (one for CSV). Hostile files end in an error or in what
// could be read, never in unbounded memory: file and archive parts, cells and rows are
// limited.
ReadSheetsResult ReadSpreadsheet(const std::string& path);
// The same for the file's bytes.
ReadSheetsResult ReadSpreadsheetData(std::string_view data);

// The CSV reader on text: a byte order mark is skipped; cells are separated by ";" (or, when
// the first line has no ";", by a tab or ","), quoted with '"'. Text that is no valid UTF-8
// is taken as Windows-1252, as spreadsheet programs save "CSV (ANSI)".
ReadSheet ReadCsvText(std::string_view text);

}  // namespace kalvora::transfer
