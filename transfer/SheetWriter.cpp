// SPDX-License-Identifier: GPL-3.0-or-later
// XLSX through libxlsxwriter (in its constant-memory mode, row by row), CSV as text. Both
// go through the program's safe replacement of the target file.
#include "transfer/SheetWriter.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "document/Texts.h"
#include "toolbox/SafeFile.h"

namespace kalvora::transfer {

namespace {

// The library takes numbers as binary floating point; the decimal text of an amount becomes
// the nearest such number, which it writes back with sixteen significant digits, so every
// amount of up to fifteen digits arrives in the file as the text it was.
std::string FileNumberText(const std::string& decimalComma) {
  // Also used for the VAT rate inside a formula, where a comma would separate arguments. Every
  // comma is replaced, so the text must not contain grouping characters.
  std::string s = decimalComma;
  for (char& ch : s)
    if (ch == ',') ch = '.';
  return s;
}

double FileNumber(const std::string& decimalComma) {
  const std::string s = FileNumberText(decimalComma);
  double x = 0.0;
  // from_chars ignores the locale, so the point is read the same on every system, but it accepts
  // no leading "+", which is skipped here. Empty or unreadable text leaves x at 0.
  const char* begin = s.data();
  if (!s.empty() && s[0] == '+') ++begin;
  std::from_chars(begin, s.data() + s.size(), x);
  return x;
}

// The codes use the notation of the file format, "," for grouping and "." for decimals; the
// spreadsheet program shows them in the user's own style. Null means that no number format is set.
const char* NumberFormat(NumberStyle style) {
  switch (style) {
    case NumberStyle::kQuantity:
    case NumberStyle::kUnitPrice: return "#,##0.000";
    case NumberStyle::kAmount: return "#,##0.00";
    case NumberStyle::kPercent: return "0.00";
    case NumberStyle::kNone: break;
  }
  return nullptr;
}

class Formats {
 public:
  explicit Formats(lxw_workbook* book) : book_(book) {}
  lxw_format* Get(NumberStyle style, bool bold, bool input, bool wrap) {
    // Each workbook_add_format creates another format in the workbook, so a combination is created
    // once and shared by all its cells; five styles and three flags allow 40 at most. The workbook
    // owns the formats, and the pointers are void after workbook_close.
    const auto key = std::make_tuple(static_cast<int>(style), bold, input, wrap);
    auto it = formats_.find(key);
    if (it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(book_);
    if (const char* n = NumberFormat(style)) format_set_num_format(f, n);
    if (bold) format_set_bold(f);
    if (input) {
      // Cells are locked by default, which takes effect once the sheet is protected; only these
      // stay open for input.
      format_set_unlocked(f);
      format_set_bg_color(f, 0xFFF7D6);
    }
    if (wrap) {
      format_set_text_wrap(f);
      format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    }
    formats_.emplace(key, f);
    return f;
  }

 private:
  lxw_workbook* book_;
  std::map<std::tuple<int, bool, bool, bool>, lxw_format*> formats_;
};

bool BoldRow(SheetRowKind kind) {
  return kind == SheetRowKind::kHeader || kind == SheetRowKind::kSection || kind == SheetRowKind::kSectionSum ||
         kind == SheetRowKind::kTotal;
}

lxw_error WriteCell(lxw_worksheet* sheet, int row, int column, const SheetCell& cell, lxw_format* format) {
  // Rows arrive 1-based and the library counts from 0, so the header row 1 becomes 0; columns are
  // 0-based on both sides.
  const auto r = static_cast<lxw_row_t>(row - 1);
  const auto c = static_cast<lxw_col_t>(column);
  switch (cell.type) {
    case SheetCell::kText: return worksheet_write_string(sheet, r, c, cell.value.c_str(), format);
    case SheetCell::kNumber: return worksheet_write_number(sheet, r, c, FileNumber(cell.value), format);
    case SheetCell::kFormula:
      // The library does not calculate, so the current result is stored with the formula. Programs
      // that only read stored values, as ReadXlsx does, find it there. The "=" is added because
      // SheetCell::formula comes without it.
      return worksheet_write_formula_num(sheet, r, c, ("=" + cell.formula).c_str(), format, FileNumber(cell.value));
    // An empty input cell is written as a blank so that its unlocked format reaches the file;
    // without that the bidder could not type into it.
    case SheetCell::kEmpty: return format && cell.input ? worksheet_write_blank(sheet, r, c, format) : LXW_NO_ERROR;
  }
  return LXW_NO_ERROR;
}

// A temporary file for the library to write to, removed with this object.
struct TempPath {
  std::string path;
  TempPath() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/kalvora-sheet-XXXXXX";
    // mkstemp creates the file and puts the final name into pattern. Only the name is needed, as
    // the library opens the file itself, so the descriptor is closed at once. path stays empty on
    // failure.
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      close(fd);
      path = pattern;
    }
  }
  ~TempPath() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

bool Replace(const std::string& path, std::string_view data, std::string& error) {
  SafeFileWriter out(path);
  // The first step that fails ends the chain, so Commit is reached only after a complete Write.
  if (out.Open() && out.Write(data) && out.Commit()) return true;
  error = "Die Datei " + path + " konnte nicht geschrieben werden. " + document::SystemReason(out.Error());
  return false;
}

void SetColumns(lxw_worksheet* sheet, const std::vector<SheetColumn>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    double width = 14;
    // Zeroed anew for each column, so that hiding the id column does not carry over to the next
    // one.
    lxw_row_col_options options = {};
    switch (columns[i].kind) {
      case ColumnKind::kOz: width = 16; break;
      case ColumnKind::kShortText: width = 48; break;
      case ColumnKind::kLongText: width = 70; break;
      case ColumnKind::kUnit: width = 8; break;
      case ColumnKind::kGap: width = 30; break;
      case ColumnKind::kId: options.hidden = 1; break;
      default: break;
    }
    const auto c = static_cast<lxw_col_t>(i);
    worksheet_set_column_opt(sheet, c, c, width, nullptr, &options);
  }
}

}  // namespace

// Builds the workbook in a temporary file, reads it back and only then hands the bytes to Replace,
// so a failure while building leaves the target as it was. temp is declared first and thus removes
// its file on every return.
bool WriteSheetXlsx(const GaebTree& tree, const std::string& path, const SheetOptions& options, std::string& error) {
  TempPath temp;
  if (temp.path.empty()) {
    error = "Es konnte keine temporäre Datei angelegt werden. " + document::SystemReason(errno);
    return false;
  }
  lxw_workbook_options bookOptions = {};
  // In this mode the library keeps only the current row in memory, so cells must be written row by
  // row from the top. LayOutSheet delivers them in that order, and the summary below is written
  // the same way.
  bookOptions.constant_memory = LXW_TRUE;
  bookOptions.use_zip64 = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(temp.path.c_str(), &bookOptions);
  if (!book) {
    error = "Die Arbeitsmappe konnte nicht angelegt werden.";
    return false;
  }
  Formats formats(book);
  lxw_worksheet* lv = workbook_add_worksheet(book, kLvSheetName);
  lxw_worksheet* summarySheet = workbook_add_worksheet(book, kSummarySheetName);
  const std::vector<SheetColumn> columns = SheetColumns(tree, options);
  SetColumns(lv, columns);
  // -1 when the long text was not asked for; no column index equals it, so nothing is wrapped.
  const int longText = ColumnIndex(columns, ColumnKind::kLongText);
  lxw_error failure = LXW_NO_ERROR;
  const SheetSummary summary = LayOutSheet(tree, columns, options, [&](int row, const SheetRow& r) {
    const bool bold = BoldRow(r.kind);
    for (std::size_t c = 0; c < r.cells.size(); ++c) {
      const SheetCell& cell = r.cells[c];
      lxw_format* f = formats.Get(cell.style, bold, cell.input, static_cast<int>(c) == longText);
      // The first error is kept and the layout runs on; it is reported after the workbook has been
      // closed.
      if (lxw_error e = WriteCell(lv, row, static_cast<int>(c), cell, f); e != LXW_NO_ERROR && !failure) failure = e;
    }
  });
  worksheet_freeze_panes(lv, 1, 0);
  // Protected without a password. Locked cells refuse input, but the widths of columns and heights
  // of rows may still be changed.
  lxw_protection protection = {};
  protection.format_columns = 1;
  protection.format_rows = 1;
  worksheet_protect(lv, nullptr, &protection);

  // The summary: every section with the amount it carries, the LV sum, net, VAT and gross,
  // each a formula over the LV sheet or the lines above it.
  worksheet_set_column(summarySheet, 0, 0, 16, nullptr);
  worksheet_set_column(summarySheet, 1, 1, 48, nullptr);
  worksheet_set_column(summarySheet, 2, 2, 16, nullptr);
  lxw_format* head = formats.Get(NumberStyle::kNone, true, false, false);
  worksheet_write_string(summarySheet, 0, 0, kTitleOz, head);
  worksheet_write_string(summarySheet, 0, 1, "Bezeichnung", head);
  worksheet_write_string(summarySheet, 0, 2, "Betrag", head);
  const std::string total = ColumnLetters(ColumnIndex(columns, ColumnKind::kTotal));
  // With the total in column H and a section sum in row 12, the reference ends in !H12. The quotes
  // let the sheet name contain spaces.
  const std::string lvRef = std::string("'") + kLvSheetName + "'!" + total;
  // row is the library's 0-based index, so after ++row it equals the 1-based number of the line
  // just written: a line at index 5 is referred to as C6. The net needs the LV sum before it, the
  // VAT the net, and the gross both net and VAT, so the lines have to come in that order.
  int row = 1, lvSumRow = 0, netRow = 0, vatRow = 0;
  for (const SummaryLine& line : summary.lines) {
    const bool bold = line.kind != SummaryLine::kSection;
    lxw_format* text = formats.Get(NumberStyle::kNone, bold, false, false);
    lxw_format* amount = formats.Get(NumberStyle::kAmount, bold, false, false);
    const auto r = static_cast<lxw_row_t>(row);
    // Levels 0 and 1 are not indented, level 2 gets two spaces, level 3 four.
    const std::string indent(static_cast<std::size_t>(line.level > 1 ? 2 * (line.level - 1) : 0), ' ');
    if (!line.oz.empty()) worksheet_write_string(summarySheet, r, 0, line.oz.c_str(), text);
    worksheet_write_string(summarySheet, r, 1, (indent + line.text).c_str(), text);
    std::string formula;
    switch (line.kind) {
      case SummaryLine::kSection:
      case SummaryLine::kLvSum: formula = lvRef + std::to_string(line.sheetRow); break;
      case SummaryLine::kNet:
        // When the LV's own discount or lump sum changes the net, the formula stays empty and the
        // net is written as a plain number below.
        if (!summary.netIsValue) formula = "C" + std::to_string(lvSumRow);
        break;
      case SummaryLine::kVat:
        // A rate of "7,5" with the net in row 9 gives ROUND(C9*7.5/100,2).
        formula = "ROUND(C" + std::to_string(netRow) + "*" + FileNumberText(line.rate) + "/100,2)";
        break;
      case SummaryLine::kGross: formula = "C" + std::to_string(netRow) + "+C" + std::to_string(vatRow); break;
    }
    if (formula.empty())
      worksheet_write_number(summarySheet, r, 2, FileNumber(line.value), amount);
    else
      worksheet_write_formula_num(summarySheet, r, 2, ("=" + formula).c_str(), amount, FileNumber(line.value));
    ++row;
    if (line.kind == SummaryLine::kLvSum) lvSumRow = row;
    if (line.kind == SummaryLine::kNet) netRow = row;
    if (line.kind == SummaryLine::kVat) vatRow = row;
  }
  // Writes the file and frees the workbook with its sheets and formats, so it has to run even
  // after a failed cell, and nothing may use them afterwards. An earlier cell error takes
  // precedence over one from closing.
  const lxw_error closed = workbook_close(book);
  if (failure == LXW_NO_ERROR) failure = closed;
  if (failure != LXW_NO_ERROR) {
    error = std::string("Die Arbeitsmappe konnte nicht geschrieben werden: ") + lxw_strerror(failure);
    return false;
  }
  std::ifstream in(temp.path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened has its fail bit set without the end-of-file bit and is caught
  // here.
  if (!in.good() && !in.eof()) {
    error = "Die Arbeitsmappe konnte nicht gelesen werden.";
    return false;
  }
  return Replace(path, data, error);
}

std::string SheetCsv(const GaebTree& tree, const SheetOptions& options) {
  // The byte order mark lets spreadsheet programs recognise UTF-8; ReadCsvText skips it again.
  std::string out = "\xEF\xBB\xBF";
  const std::vector<SheetColumn> columns = SheetColumns(tree, options);
  LayOutSheet(tree, columns, options, [&](int, const SheetRow& r) {
    for (std::size_t c = 0; c < r.cells.size(); ++c) {
      if (c) out += ';';
      const SheetCell& cell = r.cells[c];
      // Numbers and formula results go out as decimal text. Their comma needs no quotes because
      // the separator is ";". Empty cells add nothing but keep their separator, so the columns
      // stay aligned.
      if (cell.type != SheetCell::kText) {
        out += cell.value;
        continue;
      }
      if (cell.value.find_first_of(";\"\r\n") == std::string::npos) {
        out += cell.value;
        continue;
      }
      out += '"';
      for (char ch : cell.value) {
        // A quote inside is doubled: Rohr 5" is written as "Rohr 5""", which ReadCsvText turns
        // back into the same text.
        if (ch == '"') out += '"';
        out += ch;
      }
      out += '"';
    }
    out += "\r\n";
  });
  return out;
}

bool WriteSheetCsv(const GaebTree& tree, const std::string& path, const SheetOptions& options, std::string& error) {
  return Replace(path, SheetCsv(tree, options), error);
}

// The text is written byte for byte, with no byte order mark added; error is set only on failure.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  return Replace(path, text, error);
}

}  // namespace kalvora::transfer
