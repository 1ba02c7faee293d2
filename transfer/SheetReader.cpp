// SPDX-License-Identifier: GPL-3.0-or-later
// XLSX: the workbook names the sheets in order and points to their parts through its
// relations; cells refer to the shared strings or hold their value inline. ODS: one
// content.xml with every table, rows and cells compressed by repeat counts. Both are walked
// without recursion, whatever the nesting of the file.
#include "transfer/SheetReader.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "toolbox/Charset.h"

namespace kalvora::transfer {

namespace {

// What a spreadsheet program can hold at most, and what the reader takes at most.
constexpr int kMaxRows = 1048576;
// The letters XFD reach it: 24 * 676 + 6 * 26 + 4 = 16384. Columns are 0-based in the cells, so
// the highest one kept is 16383.
constexpr int kMaxColumns = 16384;
// Counted per sheet, as every sheet gets a Collector of its own. Repeated ODS cells count once for
// each copy.
constexpr std::size_t kMaxCells = 20'000'000;
// 1 GiB, for the file itself and again for each unpacked part, since a small archive can hold a
// part that unpacks to a far larger size.
constexpr zip_uint64_t kMaxPartSize = 1ull << 30;

struct ZipCloser {
  // Discarding closes the archive without writing anything back, which is all a read-only archive
  // needs.
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The archive in data (which must outlive it), or null when data is no zip archive.
Zip OpenZip(std::string_view data) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so data has to
  // stay alive as long as the archive is open.
  zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
  zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  // An archive that opens takes over the source and frees it when it is closed. Only when opening
  // fails does the source still belong to this function.
  if (source && !z) zip_source_free(source);
  zip_error_fini(&error);
  return Zip(z);
}

// The whole file, or false when it cannot be read or is larger than the reader takes.
bool ReadFile(const std::string& path, std::string& out) {
  // Opened at its end, so that tellg gives the size before any memory is taken.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<zip_uint64_t>(size) > kMaxPartSize) return false;
  out.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(out.data(), size)) || size == 0;
}

// Looks only into the archive's directory and unpacks nothing; the index is negative when the name
// is missing.
bool HasPart(zip_t* z, const char* name) { return zip_name_locate(z, name, 0) >= 0; }

// The whole part, or false when it is missing, too large or broken.
bool ReadPart(zip_t* z, const std::string& name, std::string& out) {
  zip_stat_t st;
  zip_stat_init(&st);
  // The size is checked before out grows to it. A part whose size the archive does not state is
  // refused as well.
  if (zip_stat(z, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize) return false;
  zip_file_t* f = zip_fopen(z, name.c_str(), 0);
  if (!f) return false;
  out.resize(static_cast<std::size_t>(st.size));
  zip_int64_t got = 0;
  // One zip_fread may deliver less than asked, so it is repeated until the stated size is reached.
  // An error (-1) or an early end (0) leaves got short, and the part then counts as broken.
  while (static_cast<zip_uint64_t>(got) < st.size) {
    const zip_int64_t n = zip_fread(f, out.data() + got, st.size - static_cast<zip_uint64_t>(got));
    if (n <= 0) break;
    got += n;
  }
  zip_fclose(f);
  if (static_cast<zip_uint64_t>(got) != st.size) return false;
  return true;
}

bool ParseXml(const std::string& data, pugi::xml_document& doc) {
  // Text nodes made only of white space are kept, as a cell or text run may consist of a single
  // space. The indentation between elements therefore shows up as nodes too, which is why the
  // loops below check the type or name of each node.
  const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata;
  return doc.load_buffer(data.data(), data.size(), flags, pugi::encoding_utf8);
}

// The name without its namespace prefix.
std::string_view Local(const pugi::xml_node& n) {
  // The view points into the document and is valid only as long as that lives. Text nodes have an
  // empty name and so match no element name.
  std::string_view s = n.name();
  const std::size_t colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// The first match counts. Without one the result is a null node, whose children are null again, so
// calls can be nested without a check at each step.
pugi::xml_node Child(const pugi::xml_node& n, std::string_view local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Local(c) == local) return c;
  return {};
}

// Null when the attribute is missing, unlike an empty value. The whole local name is compared:
// "r:id" matches "id", while "sheetId" does not.
const char* Attribute(const pugi::xml_node& n, std::string_view local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    std::string_view s = a.name();
    const std::size_t colon = s.find(':');
    if ((colon == std::string_view::npos ? s : s.substr(colon + 1)) == local) return a.value();
  }
  return nullptr;
}

// Visits the nodes below root in document order, descending into a node when visit returns
// true; an explicit path instead of recursion, whatever the nesting of the file.
template <class Visit>
void WalkBelow(const pugi::xml_node& root, Visit visit) {
  // For a root with the children a (holding b) and c, the visits are a, b, c: after b the path
  // climbs to a, which has a next sibling, and after c it climbs to root, which ends the loop. A
  // null root has no first child and visits nothing.
  pugi::xml_node c = root.first_child();
  while (c && c != root) {
    if (visit(c) && c.first_child()) {
      c = c.first_child();
      continue;
    }
    while (c && c != root && !c.next_sibling()) c = c.parent();
    if (c && c != root) c = c.next_sibling();
  }
}

// The text of every element named local below n, in document order, without descending
// into elements named skip.
std::string TextBelow(const pugi::xml_node& n, std::string_view local, std::string_view skip = {}) {
  std::string out;
  WalkBelow(n, [&](const pugi::xml_node& c) {
    if (c.type() != pugi::node_element) return false;
    if (Local(c) == local) {
      out += c.text().get();
      return false;
    }
    // Called with "rPh" for XLSX strings, which keeps the phonetic reading aids out of the cell's
    // text while the pieces of formatted text are joined.
    return skip.empty() || Local(c) != skip;
  });
  return out;
}

// "BC12" to the 0-based column 54 and the row 12; false for anything else.
bool ParseReference(std::string_view ref, int& column, int& row) {
  std::size_t i = 0;
  // "BC12" gives c = 2, then 2 * 26 + 3 = 55, hence column 54. Both loops stop as soon as the
  // limit is passed, so a long run of letters or digits cannot overflow. column and row are set
  // only on success, and ReadXlsx relies on that to keep its own defaults.
  long c = 0, r = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= kMaxColumns) c = c * 26 + (ref[i++] - 'A' + 1);
  if (i == 0 || c > kMaxColumns) return false;
  const std::size_t digits = i;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && r <= kMaxRows) r = r * 10 + (ref[i++] - '0');
  if (i == digits || i != ref.size() || r < 1 || r > kMaxRows) return false;
  column = static_cast<int>(c - 1);
  row = static_cast<int>(r);
  return true;
}

// "xl/worksheets/sheet1.xml" from a relation's target as the workbook part names it.
std::string PartPath(std::string_view target) {
  if (!target.empty() && target[0] == '/') return std::string(target.substr(1));
  std::string path = "xl/";
  // Targets are relative to the folder xl, so the first "../" leads to the archive's root and
  // drops the prefix: "../custom/a.xml" becomes "custom/a.xml", while "worksheets/sheet1.xml"
  // becomes "xl/worksheets/sheet1.xml".
  while (target.substr(0, 3) == "../") {
    target.remove_prefix(3);
    path = "";
  }
  return path + std::string(target);
}

ReadSheetsResult Fail(std::string error) {
  ReadSheetsResult r;
  r.error = std::move(error);
  return r;
}

// Appends a cell to the row being filled, opening rows in order.
class Collector {
 public:
  explicit Collector(ReadSheet& sheet) : sheet_(sheet) {}
  // Returns false only when the sheet has passed its cell limit. Empty, late or duplicate cells
  // are dropped with true, so reading goes on. Rows and the cells within them thus stay strictly
  // ascending, which the binary search in ReadRow::At depends on.
  bool Add(int row, int column, std::string text, bool number) {
    if (text.empty()) return true;
    if (++cells_ > kMaxCells) return false;
    // A row is opened by its first non-empty cell, so rows without one never appear in the sheet.
    if (sheet_.rows.empty() || sheet_.rows.back().row != row) {
      if (!sheet_.rows.empty() && sheet_.rows.back().row > row) return true;  // out of order: ignored
      sheet_.rows.push_back({row, {}});
    }
    std::vector<ReadCell>& cells = sheet_.rows.back().cells;
    // Of two cells for the same column the first one stays.
    if (!cells.empty() && cells.back().column >= column) return true;
    cells.push_back({column, std::move(text), number});
    return true;
  }

 private:
  ReadSheet& sheet_;
  std::size_t cells_ = 0;
};

// Loads the relations and shared strings first, as the sheets refer to both. A sheet whose part is
// missing or broken is skipped and the others are still read; only an unreadable workbook or too
// many cells make the whole result an error.
ReadSheetsResult ReadXlsx(zip_t* z) {
  std::string data;
  pugi::xml_document book, rels;
  if (!ReadPart(z, "xl/workbook.xml", data) || !ParseXml(data, book))
    return Fail("Die Arbeitsmappe der XLSX-Datei ist nicht lesbar.");
  std::unordered_map<std::string, std::string> targets;
  if (ReadPart(z, "xl/_rels/workbook.xml.rels", data) && ParseXml(data, rels)) {
    for (pugi::xml_node r = Child(rels, "Relationships").first_child(); r; r = r.next_sibling())
      if (Local(r) == "Relationship") targets[r.attribute("Id").value()] = PartPath(r.attribute("Target").value());
  }
  std::vector<std::string> shared;
  {
    pugi::xml_document sst;
    if (ReadPart(z, "xl/sharedStrings.xml", data) && ParseXml(data, sst)) {
      // An entry without text is stored too, since cells refer to the strings by position.
      for (pugi::xml_node si = Child(sst, "sst").first_child(); si; si = si.next_sibling())
        if (Local(si) == "si") shared.push_back(TextBelow(si, "t", "rPh"));
    }
  }
  ReadSheetsResult result;
  result.kind = SheetFileKind::kXlsx;
  for (pugi::xml_node s = Child(Child(book, "workbook"), "sheets").first_child(); s; s = s.next_sibling()) {
    if (Local(s) != "sheet") continue;
    const char* id = Attribute(s, "id");
    auto target = id ? targets.find(id) : targets.end();
    if (target == targets.end()) continue;
    pugi::xml_document sheetXml;
    if (!ReadPart(z, target->second, data) || !ParseXml(data, sheetXml)) continue;
    // The parsed document keeps its own copy of the text, so the buffer can be emptied and used
    // for the next part.
    data.clear();
    ReadSheet sheet;
    sheet.name = s.attribute("name").value();
    Collector collect(sheet);
    int rowNumber = 0;
    for (pugi::xml_node row = Child(Child(sheetXml, "worksheet"), "sheetData").first_child(); row;
         row = row.next_sibling()) {
      if (Local(row) != "row") continue;
      const int declared = row.attribute("r").as_int(0);
      // A row without a usable number follows the one before it: after row 5 it becomes row 6, and
      // at the start of the sheet row 1.
      rowNumber = declared > 0 && declared <= kMaxRows ? declared : rowNumber + 1;
      int column = -1;
      for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (Local(c) != "c") continue;
        // The defaults are the column after the previous cell and the current row. ParseReference
        // overwrites them only for a valid reference, and its row then also applies to the cells
        // that follow.
        int col = column + 1, r = rowNumber;
        if (const char* ref = c.attribute("r").value(); *ref && ParseReference(ref, col, r)) rowNumber = r;
        column = col;
        if (column >= kMaxColumns) break;
        const std::string_view type = c.attribute("t").value();
        std::string text;
        bool number = false;
        if (type == "s") {
          // A cell without a value yields the largest index, which no string has, so the cell
          // stays empty and Collector drops it.
          const unsigned long index = Child(c, "v").text().as_ullong(~0ull);
          if (index < shared.size()) text = shared[index];
        } else if (type == "inlineStr") {
          text = TextBelow(Child(c, "is"), "t", "rPh");
        } else if (type == "b") {
          text = Child(c, "v").text().as_int() ? "WAHR" : "FALSCH";
        } else if (type == "str" || type == "e") {
          text = Child(c, "v").text().get();
        } else {
          // Cells without a type, or with one not named above, count as numbers. The text stays as
          // the file stores it, with a decimal point and perhaps an exponent; nothing is rounded
          // here.
          text = Child(c, "v").text().get();
          number = true;
        }
        if (!collect.Add(rowNumber, column, std::move(text), number))
          return Fail("Die Tabelle " + sheet.name + " hat zu viele Zellen.");
      }
    }
    result.sheets.push_back(std::move(sheet));
  }
  result.ok = true;
  return result;
}

// The text of an ODS cell: its paragraphs joined by line breaks, with the spaces, tabs and
// line breaks the format writes as elements.
std::string OdsText(const pugi::xml_node& cell) {
  std::string out;
  bool firstParagraph = true;
  for (pugi::xml_node p = cell.first_child(); p; p = p.next_sibling()) {
    if (p.type() != pugi::node_element || Local(p) != "p") continue;
    if (!firstParagraph) out += '\n';
    firstParagraph = false;
    WalkBelow(p, [&](const pugi::xml_node& c) {
      if (c.type() == pugi::node_pcdata) {
        out += c.value();
        return false;
      }
      if (c.type() != pugi::node_element) return false;
      const std::string_view name = Local(c);
      if (name == "s") {
        // The format writes a run of spaces as one element with a count, 1 when it is left out.
        // The upper bound keeps a huge count from filling memory.
        const int n = std::clamp(c.attribute("text:c").as_int(1), 1, 1000);
        out.append(static_cast<std::size_t>(n), ' ');
      } else if (name == "tab") {
        out += '\t';
      } else if (name == "line-break") {
        out += '\n';
      } else {
        // Comments inside a paragraph are no cell text; other elements, such as formatted spans,
        // are descended into.
        return name != "annotation";
      }
      return false;
    });
  }
  return out;
}

ReadSheetsResult ReadOds(zip_t* z) {
  std::string data;
  pugi::xml_document content;
  if (!ReadPart(z, "content.xml", data) || !ParseXml(data, content))
    return Fail("Der Inhalt der ODS-Datei ist nicht lesbar.");
  data.clear();
  ReadSheetsResult result;
  result.kind = SheetFileKind::kOds;
  const pugi::xml_node spreadsheet = Child(Child(Child(content, "document-content"), "body"), "spreadsheet");
  for (pugi::xml_node t = spreadsheet.first_child(); t; t = t.next_sibling()) {
    if (Local(t) != "table") continue;
    ReadSheet sheet;
    sheet.name = t.attribute("table:name").value();
    Collector collect(sheet);
    int row = 0;
    // Rows stand in the table or in row groups and header rows, nested to any depth.
    std::vector<pugi::xml_node> open = {t.first_child()};
    while (!open.empty() && row < kMaxRows) {
      pugi::xml_node n = open.back();
      if (!n) {
        open.pop_back();
        continue;
      }
      // The position moves on before a group is pushed, so that the walk continues behind the
      // group once its children are done.
      open.back() = n.next_sibling();
      const std::string_view name = Local(n);
      if (name == "table-row-group" || name == "table-header-rows" || name == "table-rows") {
        open.push_back(n.first_child());
        continue;
      }
      if (name != "table-row") continue;
      // Files often end in one empty row with a huge repeat count; clamping also turns 0 or a
      // negative count into 1.
      const int repeat = std::clamp(n.attribute("table:number-rows-repeated").as_int(1), 1, kMaxRows);
      std::vector<ReadCell> cells;
      int column = 0;
      for (pugi::xml_node c = n.first_child(); c && column < kMaxColumns; c = c.next_sibling()) {
        const std::string_view cname = Local(c);
        // Covered cells, those hidden under a merged one, are counted too, or every cell to their
        // right would move left.
        if (cname != "table-cell" && cname != "covered-table-cell") continue;
        const int span = std::clamp(c.attribute("table:number-columns-repeated").as_int(1), 1, kMaxColumns);
        const std::string_view type = c.attribute("office:value-type").value();
        std::string text;
        bool number = false;
        if (type == "float" || type == "percentage" || type == "currency") {
          // The stored value, not the displayed paragraph, which may be rounded or carry a
          // currency sign.
          text = c.attribute("office:value").value();
          number = true;
        } else if (type == "boolean") {
          text = c.attribute("office:boolean-value").value();
        } else {
          text = OdsText(c);
        }
        if (!text.empty())
          for (int k = 0; k < span && column + k < kMaxColumns; ++k) cells.push_back({column + k, text, number});
        column += std::min(span, kMaxColumns - column);
      }
      for (int k = 0; k < repeat && row < kMaxRows; ++k) {
        ++row;
        for (const ReadCell& cell : cells)
          if (!collect.Add(row, cell.column, cell.text, cell.number))
            return Fail("Die Tabelle " + sheet.name + " hat zu viele Zellen.");
        if (cells.empty()) {
          // Empty rows are skipped in one step. With row at 5 and a repeat of 1000, ++row gives 6
          // and adding 999 gives 1005, so the next row is 1006.
          row += repeat - k - 1;
          break;
        }
      }
    }
    result.sheets.push_back(std::move(sheet));
  }
  result.ok = true;
  return result;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // The first byte tells how many continuation bytes follow. In Windows-1252 an "ü" is the
    // single byte 0xFC, which cannot begin a character here, so such text is recognised and
    // converted by ReadCsvText.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t follow = 0;
    if (c >= 0xC2 && c < 0xE0)
      follow = 1;
    else if (c >= 0xE0 && c < 0xF0)
      follow = 2;
    else if (c >= 0xF0 && c < 0xF5)
      follow = 3;
    else if (c >= 0x80)
      return false;
    // A character cut off at the end of the text is invalid; the check also keeps the loop below
    // from reading past the end.
    if (s.size() - i <= follow) return false;
    for (std::size_t k = 1; k <= follow; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += follow + 1;
  }
  return true;
}

}  // namespace

const ReadCell* ReadRow::At(int column) const {
  // Needs the cells in ascending column order, as Collector leaves them. The pointer goes into
  // cells and is void once that vector changes.
  auto it =
      std::lower_bound(cells.begin(), cells.end(), column, [](const ReadCell& c, int col) { return c.column < col; });
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

ReadSheet ReadCsvText(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string converted;
  if (!IsValidUtf8(text)) {
    // text now points into converted, which therefore has to live to the end of the function.
    converted = Cp1252ToUtf8(text);
    text = converted;
  }
  // The separator: the first of ";", tab and "," that the first line holds outside quotes.
  char separator = ';';
  {
    // A doubled quote flips quoted twice and leaves it as it was. The first line "a;b",c holds its
    // semicolon inside quotes and so gives the comma.
    bool quoted = false, semicolon = false, tab = false, comma = false;
    for (char ch : text) {
      if (ch == '"') quoted = !quoted;
      if (quoted) continue;
      if (ch == '\n' || ch == '\r') break;
      semicolon |= ch == ';';
      tab |= ch == '\t';
      comma |= ch == ',';
    }
    separator = semicolon ? ';' : tab ? '\t' : comma ? ',' : ';';
  }
  ReadSheet sheet;
  sheet.name = "CSV";
  Collector collect(sheet);
  int row = 1, column = 0;
  std::string cell;
  bool quoted = false, wasQuoted = false;
  // Ends a cell at a separator, a line end or the end of the text. The column advances for empty
  // cells too, so the ones after them keep their place. Every CSV cell is handed on as text, even
  // when it looks like a number.
  auto endCell = [&] {
    if (column < kMaxColumns) collect.Add(row, column, std::move(cell), false);
    cell.clear();
    ++column;
    wasQuoted = false;
  };
  for (std::size_t i = 0; i < text.size() && row <= kMaxRows; ++i) {
    const char ch = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and separators and line breaks are content:
      // "a""b;c" is the single cell a"b;c.
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        cell += ch;
      }
    } else if (ch == '"' && cell.empty() && !wasQuoted) {
      // Only a quote at the very start of a cell opens quoting; in 5" it stays text. After a
      // closed "" the cell is still empty, and wasQuoted keeps a further quote from opening it
      // again.
      quoted = wasQuoted = true;
    } else if (ch == separator) {
      endCell();
    } else if (ch == '\r' || ch == '\n') {
      // CR LF is one line end, not two. Empty lines still count, so the row numbers match the
      // lines unless a quoted cell spans several.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endCell();
      ++row;
      column = 0;
    } else {
      cell += ch;
    }
  }
  // Takes the last line when it has no line end; after a final line end both conditions are false
  // and no extra row is begun.
  if (!cell.empty() || column > 0) endCell();
  return sheet;
}

SheetFileKind SheetKindOf(std::string_view data) {
  Zip z = OpenZip(data);
  if (!z) return SheetFileKind::kCsv;
  if (HasPart(z.get(), "xl/workbook.xml")) return SheetFileKind::kXlsx;
  if (HasPart(z.get(), "content.xml")) return SheetFileKind::kOds;
  return SheetFileKind::kCsv;
}

SheetFileKind SheetKindOf(const std::string& path) {
  std::string data;
  // A file that cannot be read is reported as CSV here; the error text comes from ReadSpreadsheet.
  return ReadFile(path, data) ? SheetKindOf(std::string_view(data)) : SheetFileKind::kCsv;
}

ReadSheetsResult ReadSpreadsheetData(std::string_view data) {
  if (Zip z = OpenZip(data)) {
    if (HasPart(z.get(), "xl/workbook.xml")) return ReadXlsx(z.get());
    if (HasPart(z.get(), "content.xml")) return ReadOds(z.get());
    // SheetKindOf calls such an archive CSV, but reading its packed bytes as text would only yield
    // nonsense cells.
    return Fail("Die Datei ist ein Archiv, aber keine XLSX- oder ODS-Tabelle.");
  }
  ReadSheetsResult result;
  result.ok = true;
  result.kind = SheetFileKind::kCsv;
  result.sheets.push_back(ReadCsvText(data));
  return result;
}

ReadSheetsResult ReadSpreadsheet(const std::string& path) {
  std::string data;
  if (!ReadFile(path, data)) return Fail("Die Datei " + path + " kann nicht gelesen werden.");
  return ReadSpreadsheetData(data);
}

}  // namespace kalvora::transfer
