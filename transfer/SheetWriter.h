// SPDX-License-Identifier: GPL-3.0-or-later
// The LV written as a spreadsheet for calculating the unit prices outside the program: an
// XLSX workbook (the LV sheet with formulas and their current results, only the price
// cells open for input, and a summary sheet) or a CSV file of the same columns.
#pragma once

#include <string>

#include "toolbox/GaebTree.h"
#include "transfer/SheetLayout.h"

namespace kalvora::transfer {

// The names of the two sheets of the workbook.
inline constexpr const char* kLvSheetName = "LV";
inline constexpr const char* kSummarySheetName = "Zusammenstellung";

// Writes the workbook to path (replacing a previous file only once all of it is written).
// False with a German reason in error (UTF-8) when it could not be written. The LV's totals
// must be current.
bool WriteSheetXlsx(const GaebTree& tree, const std::string& path, const SheetOptions& options, std::string& error);

// The CSV text: UTF-8 with a byte order mark, ";" between cells, numbers with a decimal
// comma, CR LF line ends, cells holding ";", quotes or line breaks quoted.
std::string SheetCsv(const GaebTree& tree, const SheetOptions& options);
bool WriteSheetCsv(const GaebTree& tree, const std::string& path, const SheetOptions& options, std::string& error);

// Any text file (a report) written the same safe way.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace kalvora::transfer
