// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes read as a spreadsheet (XLSX, ODS or CSV, told apart by their
// content) and their price rows found by the header titles. Nothing may crash, leak or run
// away; every row read keeps its cells in column order, as the lookups by column expect.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "transfer/PriceImport.h"
#include "transfer/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kalvora::transfer::ReadSheetsResult sheets =
      kalvora::transfer::ReadSpreadsheetData(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const kalvora::transfer::ReadSheet& sheet : sheets.sheets)
    for (const kalvora::transfer::ReadRow& row : sheet.rows)
      for (std::size_t i = 1; i < row.cells.size(); ++i)
        if (row.cells[i - 1].column >= row.cells[i].column) {
          std::fprintf(stderr, "row %d: cells out of column order\n", row.row);
          std::abort();
        }
  kalvora::transfer::OffersFromSheets(sheets, {"Lohn", "Material", "", "", "", ""});
  return 0;
}
