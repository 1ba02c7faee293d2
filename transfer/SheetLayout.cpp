// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the LV sheet: a section opens with a row of its OZ and name and closes with a
// row summing what its children carry up; a position's GB is ROUND(Menge*EP;2) less its
// discount, an EP split into components is their sum; the LV total sums the top level.
#include "transfer/SheetLayout.h"

#include <string_view>

#include "document/BidderCompletion.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "gaebxml/XmlData.h"
#include "toolbox/Charset.h"
#include "toolbox/Decimal.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"
#include "transfer/Common.h"

namespace kalvora::transfer {

namespace m = members;

namespace {

// A spreadsheet cell holds at most this many characters.
constexpr std::size_t kCellTextMax = 32767;

const GaebObject* LvOf(const GaebTree& tree) { return document::FindLV(tree); }

// The limit is applied to bytes after conversion, and a UTF-8 text never has more characters than
// bytes, so the result always fits a cell; text with umlauts may be cut a little before the
// character limit. s[cut] is the first byte dropped, so stepping back while it is a continuation
// byte removes a split character whole.
std::string Utf8(std::string_view cp1252) {
  std::string s = Cp1252ToUtf8(cp1252);
  if (s.size() > kCellTextMax) {
    // Cut at a character boundary: a continuation byte never starts the cut-off part.
    std::size_t cut = kCellTextMax;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  return s;
}

// A null object or an absent member gives an empty string, so callers can pass a description they
// have not checked. The result is not converted yet; callers wrap it in Utf8.
std::string Plain(const GaebObject* o, MemberId member) {
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  return e ? PlainText(*e) : std::string();
}

// The long text with its line breaks, as a cell shows them.
std::string LongText(const GaebObject* d) {
  const GaebElement* e = d ? d->FindMember(m::Beschreibung::Langtext) : nullptr;
  if (!e) return std::string();
  // Dropping '\r' turns a CR LF pair into the single '\n' kept in the cell; trailing breaks and
  // blanks go before the conversion, so they don't count towards the cell limit.
  std::string text;
  for (char ch : MultiLineText(*e))
    if (ch != '\r') text += ch;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return Utf8(text);
}

// An empty string leaves the cell at its default type instead of making an empty text cell.
SheetCell Text(std::string utf8) {
  SheetCell c;
  if (!utf8.empty()) {
    c.type = SheetCell::kText;
    c.value = std::move(utf8);
  }
  return c;
}

// The stored text goes through as it is, apart from the blanks around it; a decimal comma is not
// changed here. A blank value leaves the cell type at its default but keeps style and input mark,
// so a price still to be entered is marked like a filled one.
SheetCell Number(std::string_view stored, NumberStyle style, bool input = false) {
  SheetCell c;
  c.style = style;
  c.input = input;
  const std::string_view t = document::TrimBlanks(stored);
  if (!t.empty()) {
    c.type = SheetCell::kNumber;
    c.value = std::string(t);
  }
  return c;
}

// The cell carries both the formula and its stored result. A blank result becomes "0", so a
// formula cell always has a value.
SheetCell Formula(std::string formula, std::string_view value, NumberStyle style) {
  SheetCell c;
  c.type = SheetCell::kFormula;
  c.formula = std::move(formula);
  c.value = std::string(document::TrimBlanks(value));
  if (c.value.empty()) c.value = "0";
  c.style = style;
  return c;
}

// A list of cells as the arguments of SUM: runs of neighbouring rows become ranges, and a
// list longer than a function takes is nested in groups.
std::string SumOf(const std::string& column, const std::vector<int>& rows) {
  // Rows 3, 4, 5 and 8 in column H give the arguments "H3:H5" and "H8", hence "SUM(H3:H5,H8)".
  // Runs are only recognised in ascending order, which is how Children collects them.
  std::vector<std::string> args;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    std::string a = column + std::to_string(rows[i]);
    if (j > i) a += ":" + column + std::to_string(rows[j]);
    args.push_back(std::move(a));
    i = j + 1;
  }
  // A section without counted children gets the constant 0 instead of a SUM without arguments.
  if (args.empty()) return "0";
  constexpr std::size_t kMaxArguments = 255;
  // 600 arguments become three groups of 255, 255 and 90, each a SUM of its own, and the outer SUM
  // then takes three. The loop repeats in case the groups themselves are still too many.
  while (args.size() > kMaxArguments) {
    std::vector<std::string> grouped;
    for (std::size_t i = 0; i < args.size(); i += kMaxArguments) {
      std::string g = "SUM(";
      for (std::size_t k = i; k < args.size() && k < i + kMaxArguments; ++k) {
        if (k > i) g += ',';
        g += args[k];
      }
      grouped.push_back(g + ")");
    }
    args = std::move(grouped);
  }
  std::string f = "SUM(";
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (k) f += ',';
    f += args[k];
  }
  return f + ")";
}

// A percentage as a number in a formula: "3,5" becomes "3.5".
std::string FormulaNumber(std::string_view text) {
  // Formulas separate arguments with commas, so a decimal comma left in the number would split it
  // in two. Blank input stays empty, which Position takes as "no discount".
  std::string s(document::TrimBlanks(text));
  for (char& ch : s)
    if (ch == ',') ch = '.';
  return s;
}

// Walks the LV depth first and hands each row to the sink as soon as it is complete, so a sum row
// can refer to child rows whose numbers are already known. The row counter, the ids and the
// summary build up during the walk, so an instance is good for one Run. Tree, columns, options and
// sink are held by reference and must outlive it.
class Layout {
 public:
  Layout(const GaebTree& tree, const std::vector<SheetColumn>& columns, const SheetOptions& options,
         const std::function<void(int, const SheetRow&)>& sink)
      : tree_(tree), columns_(columns), options_(options), sink_(sink), mask_(tree) {
    for (std::size_t i = 0; i < columns.size(); ++i) letters_.push_back(ColumnLetters(static_cast<int>(i)));
    // These indexes are used later without a check to build cell references, so the column list
    // must contain quantity, unit price and total; SheetColumns always adds them.
    quantity_ = ColumnIndex(columns, ColumnKind::kQuantity);
    price_ = ColumnIndex(columns, ColumnKind::kUnitPrice);
    total_ = ColumnIndex(columns, ColumnKind::kTotal);
  }

  SheetSummary Run() {
    SheetRow header;
    for (const SheetColumn& c : columns_) header.cells.push_back(Text(c.title));
    Emit(header);
    const GaebObject* lv = LvOf(tree_);
    // Without an LV the sheet is just the header row and the summary stays empty.
    if (!lv) return summary_;
    std::vector<int> carried = Children(*lv, 0);
    const GaebObject* info = lv->Slot(kinds::LV::LVInfo);
    SheetRow total = Row(SheetRowKind::kTotal, 0);
    Set(total, ColumnKind::kShortText, Text("Summe LV"));
    const std::string lvSum = info ? std::string(info->MemberText(m::LVInfo::Summe)) : std::string("0,00");
    Set(total, ColumnKind::kTotal, Formula(SumOf(letters_[total_], carried), lvSum, NumberStyle::kAmount));
    const int totalRow = Emit(total);
    Summarize(info, totalRow, lvSum);
    return summary_;
  }

 private:
  // The row gets one cell for each column up front, because Set writes by index.
  SheetRow Row(SheetRowKind kind, int level) const {
    SheetRow r;
    r.kind = kind;
    r.level = level;
    r.cells.resize(columns_.size());
    return r;
  }
  // A kind that is not among the columns is silently dropped, so callers can set optional cells
  // without asking whether the column exists.
  void Set(SheetRow& row, ColumnKind kind, SheetCell cell, int share = 0) const {
    const int i = ColumnIndex(columns_, kind, share);
    if (i >= 0) row.cells[static_cast<std::size_t>(i)] = std::move(cell);
  }
  // Counts before calling the sink, so the header is row 1 and the returned number can be used
  // directly in a cell reference.
  int Emit(const SheetRow& row) {
    ++row_;
    sink_(row_, row);
    return row_;
  }
  std::string Ref(int column, int row) const {
    return letters_[static_cast<std::size_t>(column)] + std::to_string(row);
  }

  // The rows of the children of a section or the LV; returns the rows whose GB the parent
  // adds up.
  std::vector<int> Children(const GaebObject& parent, int level) {
    // Children that do not count are still laid out; they are merely left out of the returned list
    // and so out of the parent's SUM. Nodes of other types produce no row.
    std::vector<int> carried;
    for (const GaebNode* n = parent.FirstChild(); n; n = n->NextSibling()) {
      if (!n->IsObject()) continue;
      const auto& o = static_cast<const GaebObject&>(*n);
      switch (o.TypeId()) {
        case kTypeLVBereich:
          if (int r = Section(o, level + 1); r > 0 && document::SectionCounts(o)) carried.push_back(r);
          break;
        case kTypePosition:
          if (int r = Position(o, level + 1); r > 0 && document::PositionCounts(o)) carried.push_back(r);
          break;
        case kTypeZuschlPosition:
          if (int r = Surcharge(o, level + 1); r > 0 && document::PositionCounts(o)) carried.push_back(r);
          break;
        default: break;
      }
    }
    return carried;
  }

  std::string Oz(const GaebObject& o) const {
    // The OZ member id of a position is used for sections and surcharge positions too.
    const std::string_view raw = o.MemberText(m::Position::OZ);
    // The program pads the levels with blanks for its columns; a cell needs none.
    std::string shown;
    for (char ch : mask_.Format(raw))
      if (ch != ' ') shown += ch;
    // If the mask yields nothing but blanks, the raw OZ is shown instead.
    return Utf8(shown.empty() ? document::TrimBlanks(raw) : shown);
  }

  int Section(const GaebObject& s, int level) {
    SheetRow head = Row(SheetRowKind::kSection, level);
    Set(head, ColumnKind::kOz, Text(Oz(s)));
    Set(head, ColumnKind::kShortText, Text(Utf8(Plain(&s, m::LVBereich::Bez))));
    Emit(head);
    // The summary lists the sections in the order of the LV, parents first.
    const std::size_t line = summary_.lines.size();
    // The line is reserved before the children add theirs, which puts the parent first. It is kept
    // by index because growing the vector may move its elements; a reference taken here could
    // dangle.
    summary_.lines.emplace_back();
    const std::vector<int> carried = Children(s, level);
    SheetRow sum = Row(SheetRowKind::kSectionSum, level);
    Set(sum, ColumnKind::kOz, Text(Oz(s)));
    Set(sum, ColumnKind::kShortText, Text("Summe " + Utf8(Plain(&s, m::LVBereich::Bez))));
    const std::string_view stored = s.MemberText(m::LVBereich::Summe);
    Set(sum, ColumnKind::kTotal, Formula(SumOf(letters_[total_], carried), stored, NumberStyle::kAmount));
    int row = Emit(sum);
    // A discount or lump sum of the section follows the program's rules; the sheet carries
    // the amount it gives as a value.
    const std::string_view lump = document::TrimBlanks(s.MemberText(m::LVBereich::SummePsch));
    const bool discounted = !document::TrimBlanks(s.MemberText(m::LVBereich::NachlassProz)).empty() ||
                            !document::TrimBlanks(s.MemberText(m::LVBereich::NachlassAbs)).empty();
    // The parent then adds this second row instead of the SUM row: children summing to 1000 with
    // 950 after discount carry 950 upwards. A lump sum takes precedence over a discount. Being a
    // plain value, the amount does not follow prices changed in the sheet.
    if (!lump.empty() || discounted) {
      SheetRow after = Row(SheetRowKind::kSectionSum, level);
      Set(after, ColumnKind::kOz, Text(Oz(s)));
      Set(after, ColumnKind::kShortText,
          Text(lump.empty() ? "Summe nach Nachlass " + Utf8(Plain(&s, m::LVBereich::Bez))
                            : "Pauschalsumme " + Utf8(Plain(&s, m::LVBereich::Bez))));
      Set(after, ColumnKind::kTotal,
          Number(lump.empty() ? s.MemberText(m::LVBereich::SummeNachNL) : lump, NumberStyle::kAmount));
      row = Emit(after);
    }
    SummaryLine& entry = summary_.lines[line];
    entry.level = level;
    entry.oz = Oz(s);
    entry.text = Utf8(Plain(&s, m::LVBereich::Bez));
    // Same precedence as in the rows: the lump sum, else the sum after discount, else the plain
    // sum.
    entry.value =
        std::string(lump.empty() ? s.MemberText(discounted ? m::LVBereich::SummeNachNL : m::LVBereich::Summe) : lump);
    entry.sheetRow = row;
    return row;
  }

  int Position(const GaebObject& p, int level) {
    SheetRow r = Row(SheetRowKind::kPosition, level);
    // The position's formulas refer to their own row before it is emitted, so its number is
    // predicted here. No other row may be emitted between this line and Emit(r).
    const int row = row_ + 1;
    const GaebObject* d = document::CompletionDescription(const_cast<GaebObject*>(&p));
    Set(r, ColumnKind::kOz, Text(Oz(p)));
    Set(r, ColumnKind::kShortText, Text(Utf8(Plain(d, m::Beschreibung::Kurztext))));
    if (options_.longText) Set(r, ColumnKind::kLongText, Text(LongText(d)));
    Set(r, ColumnKind::kQuantity, Number(p.MemberText(m::Position::Menge), NumberStyle::kQuantity));
    Set(r, ColumnKind::kUnit, Text(Utf8(p.MemberText(m::Position::ME))));
    const bool split = p.MemberIsLetter(m::Position::EPAufgl, 'J');
    std::vector<int> shareColumns;
    for (const SheetColumn& c : columns_) {
      // Component cells stay blank for a position whose EP is not split. Share numbers start at 1,
      // hence the -1 when indexing kShareMembers.
      if (c.kind != ColumnKind::kShare || !split) continue;
      Set(r, ColumnKind::kShare, Number(p.MemberText(kShareMembers[c.share - 1]), NumberStyle::kUnitPrice, true),
          c.share);
      shareColumns.push_back(ColumnIndex(columns_, ColumnKind::kShare, c.share));
    }
    // The EP is the sum of its components once the bid has any; a split EP typed as a whole
    // stays a price cell of its own.
    bool anyShare = false;
    for (const SheetColumn& c : columns_)
      if (c.kind == ColumnKind::kShare && split &&
          !document::TrimBlanks(p.MemberText(kShareMembers[c.share - 1])).empty())
        anyShare = true;
    if (!shareColumns.empty() && anyShare) {
      // With two components and no long text column, row 7 gets "ROUND(F7+G7,2)" as its EP in E7.
      std::string sum = "ROUND(";
      for (std::size_t i = 0; i < shareColumns.size(); ++i) {
        if (i) sum += '+';
        sum += Ref(shareColumns[i], row);
      }
      Set(r, ColumnKind::kUnitPrice, Formula(sum + ",2)", p.MemberText(m::Position::EP), NumberStyle::kUnitPrice));
    } else {
      Set(r, ColumnKind::kUnitPrice, Number(p.MemberText(m::Position::EP), NumberStyle::kUnitPrice, true));
    }
    // Otherwise the GB cell stays blank.
    if (document::IsPricedContext(p) && document::PositionCounts(p)) {
      const std::string base = "ROUND(" + Ref(quantity_, row) + "*" + Ref(price_, row) + ",2)";
      const std::string discount = FormulaNumber(p.MemberText(m::Position::NachlassProz));
      // The discount is rounded on its own and taken off the rounded base. Quantity 3, EP 9.99 and
      // discount "3,5": the base is 29.97, the discount 1.04895 becomes 1.05, and the GB is 28.92.
      const std::string gb = discount.empty() ? base : base + "-ROUND(" + base + "*" + discount + "/100,2)";
      Set(r, ColumnKind::kTotal, Formula(gb, p.MemberText(m::Position::GB), NumberStyle::kAmount));
    }
    // Next counts repeated ids, so it is called exactly once per position and the result is reused
    // for the gap rows.
    const std::string id = Utf8(ids_.Next(p));
    Set(r, ColumnKind::kId, Text(id));
    Emit(r);
    if (options_.gaps && d) Gaps(p, *const_cast<GaebObject*>(d), level, id);
    // This is the position's row, not the last one emitted: gap rows may follow it, but the parent
    // has to add the GB.
    return row;
  }

  void Gaps(const GaebObject& p, GaebObject& description, int level, const std::string& id) {
    // The editor takes a non-const description, but only Count and Get are called here, to read
    // the gaps.
    document::BidderCompletionEditor gaps(description);
    for (int i = 0; i < gaps.Count(); ++i) {
      const document::BidderCompletionEditor::Parts parts = gaps.Get(i);
      SheetRow r = Row(SheetRowKind::kGap, level);
      Set(r, ColumnKind::kOz, Text(Oz(p)));
      Set(r, ColumnKind::kShortText, Text(kGapRowPrefix + std::to_string(i + 1) + ": " + Utf8(parts.question)));
      SheetCell answer = Text(Utf8(parts.answer));
      // Set separately because Text does not mark input; an unanswered gap is marked too.
      answer.input = true;
      Set(r, ColumnKind::kGap, std::move(answer));
      Set(r, ColumnKind::kId, Text(GapId(id, i + 1)));
      Emit(r);
    }
  }

  // The GB is written as the stored value, not as a formula, so it does not follow prices changed
  // in the sheet. The row still counts in the parent's SUM.
  int Surcharge(const GaebObject& z, int level) {
    SheetRow r = Row(SheetRowKind::kSurcharge, level);
    const GaebObject* d = document::CompletionDescription(const_cast<GaebObject*>(&z));
    Set(r, ColumnKind::kOz, Text(Oz(z)));
    Set(r, ColumnKind::kShortText, Text(Utf8(Plain(d, m::Beschreibung::Kurztext))));
    if (options_.longText) Set(r, ColumnKind::kLongText, Text(LongText(d)));
    if (document::IsPricedContext(z) && document::PositionCounts(z))
      Set(r, ColumnKind::kTotal, Number(z.MemberText(m::ZuschlPosition::GB), NumberStyle::kAmount));
    return Emit(r);
  }

  // Appends LV sum, net, VAT and gross after the section lines, in that order. Only the LV sum is
  // given a sheet row to point to.
  void Summarize(const GaebObject* info, int totalRow, const std::string& lvSum) {
    SummaryLine sum;
    sum.kind = SummaryLine::kLvSum;
    sum.text = "Summe LV";
    sum.value = lvSum;
    sum.sheetRow = totalRow;
    summary_.lines.push_back(sum);
    SummaryLine net;
    net.kind = SummaryLine::kNet;
    net.text = "Netto";
    // The rate is taken from the LV if it states one, else from the options, else from the
    // fallback.
    std::string rate = options_.defaultVatRate.empty() ? document::kFallbackVatRate : options_.defaultVatRate;
    if (info) {
      const std::string_view lump = document::TrimBlanks(info->MemberText(m::LVInfo::SummePsch));
      // Set when a lump sum or discount makes the net an amount of its own, which the sheet's
      // total formula does not yield.
      summary_.netIsValue = !lump.empty() || !document::TrimBlanks(info->MemberText(m::LVInfo::NachlassProz)).empty() ||
                            !document::TrimBlanks(info->MemberText(m::LVInfo::NachlassAbs)).empty();
      net.value = std::string(lump.empty() ? info->MemberText(m::LVInfo::SummeNachNL) : lump);
      if (const std::string_view r = document::TrimBlanks(info->MemberText(m::LVInfo::USt)); !r.empty())
        rate = std::string(r);
    }
    // Without a stored net amount, the LV sum stands in for it.
    if (net.value.empty()) net.value = lvSum;
    summary_.lines.push_back(net);
    SummaryLine vat;
    vat.kind = SummaryLine::kVat;
    vat.text = "USt " + rate + " %";
    vat.rate = rate;
    const Decimal ratePercent = Decimal::ParseStored(rate);
    // VAT and gross are computed from the LV info by the document's pricing functions, not from
    // the net text above; without LV info both are "0,00".
    vat.value = info ? document::VatAmount(*info, ratePercent).Format(2) : "0,00";
    summary_.lines.push_back(vat);
    SummaryLine gross;
    gross.kind = SummaryLine::kGross;
    gross.text = "Brutto";
    gross.value = info ? document::GrossAmountText(*info, ratePercent) : "0,00";
    summary_.lines.push_back(gross);
  }

  const GaebTree& tree_;
  const std::vector<SheetColumn>& columns_;
  const SheetOptions& options_;
  const std::function<void(int, const SheetRow&)>& sink_;
  catalogue::OzMask mask_;
  std::vector<std::string> letters_;
  int quantity_ = -1, price_ = -1, total_ = -1;
  int row_ = 0;
  PositionIds ids_;
  SheetSummary summary_;
};

}  // namespace

// Optional columns shift the letters of those after them: without long text the EP is column E,
// with it column F. References must therefore be built from the same list that lays out the rows.
std::vector<SheetColumn> SheetColumns(const GaebTree& tree, const SheetOptions& options) {
  std::vector<SheetColumn> c = {{ColumnKind::kOz, 0, kTitleOz}, {ColumnKind::kShortText, 0, kTitleShortText}};
  if (options.longText) c.push_back({ColumnKind::kLongText, 0, kTitleLongText});
  c.push_back({ColumnKind::kQuantity, 0, kTitleQuantity});
  c.push_back({ColumnKind::kUnit, 0, kTitleUnit});
  c.push_back({ColumnKind::kUnitPrice, 0, kTitleUnitPrice});
  const int shares = ShareCount(tree);
  const std::array<std::string, 6> titles = ShareTitles(tree);
  for (int i = 1; i <= shares; ++i) c.push_back({ColumnKind::kShare, i, titles[static_cast<std::size_t>(i - 1)]});
  c.push_back({ColumnKind::kTotal, 0, kTitleTotal});
  if (options.gaps) c.push_back({ColumnKind::kGap, 0, kTitleGap});
  c.push_back({ColumnKind::kId, 0, kTitleId});
  return c;
}

// The share number is compared only for component columns and ignored for other kinds. Returns -1
// if there is no match.
int ColumnIndex(const std::vector<SheetColumn>& columns, ColumnKind kind, int share) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].kind == kind && (kind != ColumnKind::kShare || columns[i].share == share))
      return static_cast<int>(i);
  return -1;
}

// Letters count without a zero digit, hence the n - 1 in both places: index 25 gives "Z", 26 gives
// "AA" and 701 gives "ZZ".
std::string ColumnLetters(int index) {
  std::string s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

// The sink is called in row order, and the last row has been delivered by the time the summary is
// returned.
SheetSummary LayOutSheet(const GaebTree& tree, const std::vector<SheetColumn>& columns, const SheetOptions& options,
                         const std::function<void(int, const SheetRow&)>& sink) {
  return Layout(tree, columns, options, sink).Run();
}

// Gap 2 of position "01.0010" gets "01.0010/B2".
std::string GapId(const std::string& positionId, int number) { return positionId + "/B" + std::to_string(number); }

std::string PositionIds::Next(const GaebObject& position) {
  std::string id = position.PrivateElementText(xmldata::kId);
  if (id.empty()) id = std::string(document::TrimBlanks(position.MemberText(m::Position::OZ)));
  // The first use of an id stays bare and repeats are numbered: "01.0010", then "01.0010#2". The
  // suffix depends on the order of calls, so ids match between two walks only if both visit the
  // positions in the same order with a fresh PositionIds.
  const int n = ++seen_[id];
  return n == 1 ? id : id + "#" + std::to_string(n);
}

}  // namespace kalvora::transfer
