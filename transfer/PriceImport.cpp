// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the offers of a source, matching them to the tender's positions, and taking their
// prices through the editor. Amounts are exact decimals from the first text to the tree:
// texts go through the program's input parser, number cells through the exact reading of
// the decimal text the file stores.
#include "transfer/PriceImport.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/BidderCompletion.h"
#include "document/DocumentHost.h"
#include "document/Edit.h"
#include "document/Number.h"
#include "document/Paths.h"
#include "document/Pricing.h"
#include "gaeb90/Gaeb90.h"
#include "toolbox/Charset.h"
#include "toolbox/Decimal.h"
#include "toolbox/InputFile.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"
#include "transfer/Common.h"
#include "transfer/SheetLayout.h"
#include "transfer/SheetReader.h"

namespace kalvora::transfer {

namespace m = members;

namespace {

// Takes prices and bidder's answers from another file into a tender, or only plans that, and
// reports what was taken, refused or left over. A reader that fits the file first turns it into a
// list of offers, one per row, record or position. Transfer then finds the position of an offer by
// id or OZ, compares quantity, unit and short text, and passes prices and answers to the editor.
// Offers and reports hold UTF-8 and the tree Windows-1252, so texts are converted on the way.
// Planning and applying share this path and differ in whether an editor is given.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

std::string Fold(std::string_view s) { return LowerAscii(Trim(s)); }

// The OZ keys a position is found by: as stored, as displayed without blanks, and level by
// level without leading zeros ("01.02.0010" and "1.2.10" are the same OZ).
std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char ch : s)
    if (ch != ' ' && ch != '\t') out += ch;
  return LowerAscii(out);
}

std::string Canonical(std::string_view s) {
  std::string out, level;
  auto flush = [&] {
    // The last character of a level is kept, so "000" becomes "0" and not an empty level, while
    // "0010" becomes "10".
    std::size_t i = 0;
    while (i + 1 < level.size() && level[i] == '0') ++i;
    out += level.substr(i);
    level.clear();
  };
  for (char ch : WithoutBlanks(s)) {
    if (ch == '.') {
      flush();
      out += '.';
    } else {
      level += ch;
    }
  }
  // The last level has no point behind it and is flushed here. Points at the end are then dropped,
  // so "01.02." and "1.2" give the same key.
  flush();
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string Utf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

// Empty both for a null object and for a member that is not there, so callers can pass the result
// of a lookup unchecked.
std::string Plain(const GaebObject* o, MemberId member) {
  const GaebElement* e = o ? o->FindMember(member) : nullptr;
  return e ? PlainText(*e) : std::string();
}

struct Target {
  GaebObject* position;
  std::string id;  // UTF-8
  std::string oz;  // displayed, UTF-8
};

// Finds the tender position an offer belongs to. The maps hold indexes into targets_ because the
// vector still grows while they are filled. After construction it no longer changes, so the
// pointers Find returns stay valid as long as the finder lives.
class PositionFinder {
 public:
  explicit PositionFinder(const GaebTree& tree) {
    const catalogue::OzMask mask(tree);
    PositionIds ids;
    // Next is called once for each position in LvPositions order, as in OffersFromTree, so that
    // both sides count the positions alike.
    for (GaebObject* p : LvPositions(tree)) {
      const std::string_view raw = document::TrimBlanks(p->MemberText(m::Position::OZ));
      std::string shown = WithoutBlanks(mask.Format(raw));
      Target t{p, Utf8(ids.Next(*p)), Utf8(shown.empty() ? std::string(raw) : shown)};
      const std::size_t i = targets_.size();
      // emplace keeps the entry that came first. Where several positions share an OZ key, the OZ
      // leads to the first of them, and the later ones are reached by their id.
      byId_.emplace(t.id, i);
      byOz_.emplace(Fold(Utf8(raw)), i);
      if (!shown.empty()) byOz_.emplace(WithoutBlanks(t.oz), i);
      byOz_.emplace(Canonical(shown.empty() ? Utf8(raw) : t.oz), i);
      targets_.push_back(std::move(t));
    }
  }
  Target* Find(const PriceOffer& offer) {
    // The id goes before the OZ; an id that is not known does not end the search, the OZ still
    // gets its chance.
    if (!offer.id.empty())
      if (auto it = byId_.find(offer.id); it != byId_.end()) return &targets_[it->second];
    // Positions without an OZ are in the map under the empty key, so a row without an OZ would
    // match the first of them if it were not stopped here.
    if (Trim(offer.oz).empty()) return nullptr;
    // From the strictest form to the loosest: "1. 2.0010" is tried as it is, then as "1.2.0010",
    // then as "1.2.10".
    for (const std::string& key : {Fold(offer.oz), WithoutBlanks(offer.oz), Canonical(offer.oz)})
      if (auto it = byOz_.find(key); it != byOz_.end()) return &targets_[it->second];
    return nullptr;
  }
  std::vector<Target>& All() { return targets_; }

 private:
  std::vector<Target> targets_;
  std::unordered_map<std::string, std::size_t> byId_, byOz_;
};

// A number cell as files store it ("1234.5", "1.2E-3"), exactly, taken at the fifteen
// significant digits a spreadsheet program computes with: "12.344999999999999" is 12,345.
Decimal FileNumber(std::string_view text) {
  std::string_view mantissa = text;
  int exponent = 0;
  if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    mantissa = text.substr(0, e);
    std::string_view ex = text.substr(e + 1);
    bool negative = false;
    if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) {
      negative = ex[0] == '-';
      ex.remove_prefix(1);
    }
    // At most three digits are read, which keeps the exponent below 1000 and the sum below from
    // overflowing.
    if (ex.empty() || ex.size() > 3) return Decimal::Invalid();
    for (char ch : ex) {
      if (ch < '0' || ch > '9') return Decimal::Invalid();
      exponent = exponent * 10 + (ch - '0');
    }
    if (negative) exponent = -exponent;
  }
  Decimal d = Decimal::ParseXml(mantissa);
  if (!d.IsValid()) return d;
  // Significant digits: the integer digits without leading zeros, or, below one, the zeros
  // after the point that come before the first digit.
  int integerDigits = 0, leadingZeros = 0;
  bool seenDigit = false, afterPoint = false;
  for (char ch : mantissa) {
    if (ch == '.') {
      afterPoint = true;
    } else if (ch >= '0' && ch <= '9') {
      // Zeros before the first other digit do not count as significant: "0.00123" has no integer
      // digits and two leading zeros, "100.5" has three integer digits.
      if (ch != '0') seenDigit = true;
      if (!afterPoint && seenDigit) ++integerDigits;
      if (afterPoint && !seenDigit && integerDigits == 0) ++leadingZeros;
    }
  }
  // The decimals that are left of the fifteen digits: "12.344999999999999" has two integer digits,
  // is rounded to 13 decimals and becomes 12.345. "0.00123" may keep 17.
  int decimals = integerDigits > 0 ? 15 - integerDigits : 15 + leadingZeros;
  // A positive exponent moves the point to the right and leaves fewer decimals, a negative one
  // more: "1.2E-3" has 14 decimals in the mantissa and 17 in the result.
  decimals -= exponent;
  if (exponent > 0) {
    // 10 to the power of 18 is the largest power of ten that fits into 64 signed bits.
    if (exponent > 18) return Decimal::Invalid();
    std::int64_t f = 1;
    for (int i = 0; i < exponent; ++i) f *= 10;
    d = d * Decimal(f);
  } else if (exponent < 0) {
    if (-exponent > Decimal::kMaxScale) return Decimal::Invalid();
    d = d * Decimal::FromUnits(1, -exponent);
  }
  // With more than fifteen integer digits the count is negative; the integer digits are then all
  // kept and only the decimals are rounded away.
  if (decimals < 0) decimals = 0;
  if (decimals < Decimal::kMaxScale) d = d.RoundTo(decimals);
  return d;
}

// A price of the source as an exact decimal; empty values give nullopt without a reason.
std::optional<Decimal> ParseValue(const PriceOffer::Value& v, bool stored, std::string& reason) {
  // Emptiness is tested before the refusal, so a refusal is reported only when the value also
  // carries its text.
  if (v.Empty()) return std::nullopt;
  if (!v.refusal.empty()) {
    reason = v.refusal;
    return std::nullopt;
  }
  // Values from a tree are in the stored number form and do not go through the input parser,
  // whatever the number flag says.
  if (stored) {
    const Decimal d = Decimal::ParseStored(Utf8ToCp1252(v.text));
    if (!d.IsValid()) reason = "Der Wert ist keine Zahl.";
    return d.IsValid() ? std::optional<Decimal>(d) : std::nullopt;
  }
  if (v.number) {
    const Decimal d = FileNumber(Trim(v.text));
    if (!d.IsValid()) reason = "Der Wert ist keine Zahl.";
    return d.IsValid() ? std::optional<Decimal>(d) : std::nullopt;
  }
  // A currency after the amount is what a price cell may well show.
  std::string text = Trim(v.text);
  // The amount must be longer than the currency, so a cell with only "EUR" is not cut down to
  // nothing and passed over as empty. One currency is taken off: "12,50 EUR" becomes "12,50".
  for (const char* currency : {"\xE2\x82\xAC", "EUR"})
    if (text.size() > std::string_view(currency).size() && text.ends_with(currency)) {
      text.resize(text.size() - std::string_view(currency).size());
      text = Trim(text);
      break;
    }
  const DecimalInput in = Decimal::ParseInput(Utf8ToCp1252(text));
  if (in.empty) return std::nullopt;
  // The parser's own message becomes the reason, converted because it is Windows-1252 like the
  // text it was given.
  if (!in.ok()) {
    reason = Utf8(in.error);
    return std::nullopt;
  }
  return in.value;
}

std::string Display(const Decimal& d) { return d.Text(','); }

// Runs all offers of one source against one tree and collects the report. Without an editor no
// field is set, but the checks and the report are the same. An object serves for one Run, which
// moves the report out; source and editor are only referenced and must outlive it.
class Transfer {
 public:
  Transfer(GaebTree& tree, const PriceSource& source, document::Editor* editor)
      : source_(source), editor_(editor), finder_(tree), shareNames_(ShareTitles(tree)) {}

  PriceReport Run() {
    for (const PriceOffer& offer : source_.offers) Take(offer);
    // This comes after all offers, since any of them may still price the position. Positions that
    // do not count or carry no price here are left out.
    for (Target& t : finder_.All()) {
      if (!document::PositionCounts(*t.position) || !document::IsPricedContext(*t.position)) continue;
      // When only planning, the tree still has the old EP; priced_ then tells that a price would
      // have been taken.
      if (document::TrimBlanks(t.position->MemberText(m::Position::EP)).empty() && !priced_.count(t.position))
        report_.withoutPrice.push_back(t.oz);
    }
    return std::move(report_);
  }

 private:
  // Quantity, unit and short text do not count: they are compared with the tender but never taken.
  bool HasValues(const PriceOffer& o) const {
    if (!o.unitPrice.Empty() || !o.gaps.empty()) return true;
    for (const auto& s : o.shares)
      if (!s.Empty()) return true;
    return false;
  }

  void Refuse(const PriceOffer& o, const std::string& column, const std::string& text, std::string reason) {
    report_.refused.push_back({o.row, o.oz, column, text, std::move(reason)});
  }

  // One price field of the position from the source's value.
  void Price(const PriceOffer& o, Target& t, MemberId field, const std::string& column, const PriceOffer::Value& v) {
    std::string reason;
    // Row 0 belongs to offers read from a tree, whose texts are in the stored form; rows of a
    // sheet carry their own number.
    const std::optional<Decimal> value = ParseValue(v, o.row == 0, reason);
    if (!value) {
      // No value and no reason means an empty cell, which leaves the field as it is.
      if (!reason.empty()) Refuse(o, column, v.text, reason);
      return;
    }
    // A value that fails as it stands gets a second test rounded to two decimals, so surplus
    // decimals alone need not refuse it.
    if (!value->FitsField(14, 3) && !value->RoundTo(2).FitsField(14, 2)) {
      Refuse(o, column, v.text, "Der Wert hat mehr Stellen, als das Feld fasst.");
      return;
    }
    GaebObject& p = *t.position;
    if (!document::Editor::IsEditable(p, field)) {
      Refuse(o, column, v.text, "Das Feld nimmt in dieser Position keine Eingabe an.");
      return;
    }
    // Rounded here, exactly, to the decimals the field stores: the editor then keeps the text.
    const std::string zero = document::StoredNumberText(p, field, "0");
    const std::size_t comma = zero.find(',');
    const int decimals = comma == std::string::npos ? 0 : static_cast<int>(zero.size() - comma - 1);
    const std::string text = value->RoundTo(decimals).Format(decimals);
    // Copied before the edit, because the report needs the old text after the field has changed.
    const std::string before(p.MemberText(field));
    const std::string after = document::StoredNumberText(p, field, text);
    // Comes before the comparison: a price that is already in the tender is not reported as taken,
    // but the position does have one.
    if (!after.empty()) priced_.insert(&p);
    if (before == after) return;
    if (editor_) {
      const document::EditStatus status = editor_->SetNumber(p, field, text);
      // These two statuses refuse the value; any other one counts as taken.
      if (status == document::EditStatus::kInvalidNumber || status == document::EditStatus::kNotEditable) {
        Refuse(o, column, v.text, "Der Wert wurde nicht angenommen.");
        return;
      }
    }
    report_.taken.push_back({t.oz, column, Utf8(before), Utf8(after)});
  }

  void Gaps(const PriceOffer& o, Target& t) {
    GaebObject* description = document::CompletionDescription(t.position);
    if (!description) {
      // Each answer is refused on its own, so the report names every gap that was lost.
      for (const auto& [n, answer] : o.gaps)
        Refuse(o, kGapRowPrefix + std::to_string(n), answer, "Die Position hat keine Bieterangaben.");
      return;
    }
    document::BidderCompletionEditor gaps(*description);
    // The column with the old and the new answer. They are held back until the long text is
    // accepted and only then become taken or refused.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> changed;
    for (const auto& [n, answer] : o.gaps) {
      const std::string column = kGapRowPrefix + std::to_string(n);
      // Gaps are numbered from 1 in the source and from 0 in the editor.
      if (n < 1 || n > gaps.Count()) {
        Refuse(o, column, answer, "Die Position hat keine Bieterangabe dieser Nummer.");
        continue;
      }
      document::BidderCompletionEditor::Parts parts = gaps.Get(n - 1);
      const std::string wanted = Utf8ToCp1252(answer);
      // An answer that is already there is neither stored nor reported; if all are, the long text
      // is not touched.
      if (parts.answer == wanted) continue;
      changed.push_back({column, {Utf8(parts.answer), answer}});
      parts.answer = wanted;
      gaps.Store(n - 1, parts);
    }
    if (changed.empty()) return;
    if (editor_) {
      // All answers go into the tree as one long text, so they are accepted or refused together.
      const std::optional<std::string> text = gaps.CompletedText();
      if (!text || editor_->SetLongText(*description, *text) == document::EditStatus::kNotEditable) {
        for (const auto& c : changed) Refuse(o, c.first, c.second.second, "Der Langtext nimmt keine Eingabe an.");
        return;
      }
    }
    for (const auto& c : changed) report_.taken.push_back({t.oz, c.first, c.second.first, c.second.second});
  }

  void Differences(const PriceOffer& o, Target& t) {
    const GaebObject& p = *t.position;
    // A blank quantity is not compared, unlike a blank unit, which is reported when the tender has
    // one.
    if (o.quantity && !Trim(*o.quantity).empty()) {
      PriceOffer::Value v{*o.quantity, o.quantityIsNumber, {}};
      std::string reason;
      const std::optional<Decimal> q = ParseValue(v, o.row == 0, reason);
      const std::string_view stored = document::TrimBlanks(p.MemberText(m::Position::Menge));
      const Decimal mine = Decimal::ParseStored(stored);
      // A quantity that cannot be read, or one the tender does not have, is a difference too. The
      // report shows the parsed value, or the source's text if there is none.
      if (!q || stored.empty() || !(*q == mine))
        report_.differences.push_back(
            {t.oz, kTitleQuantity, Utf8(stored), q ? Display(*q) : Trim(*o.quantity), t.position});
    }
    // Set as soon as the source has the column. A source without units gives no differences here.
    if (o.unit) {
      const std::string mine = Trim(Utf8(p.MemberText(m::Position::ME)));
      if (Trim(*o.unit) != mine) report_.differences.push_back({t.oz, kTitleUnit, mine, Trim(*o.unit), t.position});
    }
    if (o.shortText) {
      const std::string mine =
          Trim(Utf8(Plain(document::CompletionDescription(t.position), m::Beschreibung::Kurztext)));
      // The position is kept with the difference so that ApplyPrices can mark it for review.
      if (Trim(*o.shortText) != mine)
        report_.differences.push_back({t.oz, kTitleShortText, mine, Trim(*o.shortText), t.position});
    }
  }

  void Take(const PriceOffer& o) {
    // A row with nothing but a title, such as a heading, ends here and is not counted.
    if (!HasValues(o) && !o.quantity && !o.unit) return;
    Target* t = finder_.Find(o);
    if (!t) {
      // Rows without a price or answer that match no position are passed over, so that only lost
      // values are reported.
      if (HasValues(o)) report_.unmatched.push_back({o.row, o.id, o.oz});
      return;
    }
    ++report_.matched;
    Differences(o, *t);
    GaebObject& p = *t->position;
    bool shares = false;
    // A position split into EP components takes them from the source; its EP is taken only if the
    // row gives no component. Components for a position that is not split are refused only if no
    // EP comes with them, otherwise the EP is taken and they are left aside.
    if (p.MemberIsLetter(m::Position::EPAufgl, 'J')) {
      for (std::size_t i = 0; i < 6; ++i) {
        if (o.shares[i].Empty()) continue;
        // Set before the value is tried: a component that is refused still keeps the EP of the row
        // from being taken.
        shares = true;
        Price(o, *t, kShareMembers[i], shareNames_[i], o.shares[i]);
      }
    } else {
      for (std::size_t i = 0; i < 6; ++i)
        if (!o.shares[i].Empty() && o.unitPrice.Empty())
          Refuse(o, shareNames_[i], o.shares[i].text, "Die Position ist nicht in EP-Anteile aufgegliedert.");
    }
    if (!shares && !o.unitPrice.Empty()) Price(o, *t, m::Position::EP, kTitleUnitPrice, o.unitPrice);
    if (!o.gaps.empty()) Gaps(o, *t);
  }

  const PriceSource& source_;
  // Null when only planning.
  document::Editor* editor_;
  PositionFinder finder_;
  std::array<std::string, 6> shareNames_;
  // Positions for which a price was found, in whatever price field and also where it did not
  // change.
  std::unordered_set<const GaebObject*> priced_;
  PriceReport report_;
};

// The columns of the sheet by their header titles.
struct HeaderMap {
  int row = -1;  // index into the sheet's rows
  int id = -1, oz = -1, shortText = -1, quantity = -1, unit = -1, price = -1, gap = -1;
  std::array<int, 6> shares = {-1, -1, -1, -1, -1, -1};
  // A header needs a column that names the position and one that brings a price or an answer; a
  // row with only OZ and quantity is not one.
  bool Found() const {
    return (id >= 0 || oz >= 0) &&
           (price >= 0 || gap >= 0 || std::any_of(shares.begin(), shares.end(), [](int c) { return c >= 0; }));
  }
};

HeaderMap FindHeader(const ReadSheet& sheet, const std::array<std::string, 6>& shareNames) {
  // The header is looked for among the first rows only: a sheet of prices has it on top.
  constexpr std::size_t kHeaderRows = 50;
  for (std::size_t r = 0; r < sheet.rows.size() && r < kHeaderRows; ++r) {
    // Begun anew for each row, so titles scattered over several rows do not add up to a header.
    HeaderMap h;
    h.row = static_cast<int>(r);
    for (const ReadCell& c : sheet.rows[r].cells) {
      if (c.number) continue;
      const std::string t = Fold(c.text);
      // The first column with a title wins; a later one with the same title is ignored.
      auto set = [&](int& column) {
        if (column < 0) column = c.column;
      };
      // The fixed titles are compared before the component names, so a component named like one of
      // them does not take its column.
      if (t == Fold(kTitleId))
        set(h.id);
      else if (t == Fold(kTitleOz))
        set(h.oz);
      else if (t == Fold(kTitleShortText))
        set(h.shortText);
      else if (t == Fold(kTitleQuantity))
        set(h.quantity);
      else if (t == Fold(kTitleUnit))
        set(h.unit);
      else if (t == Fold(kTitleUnitPrice))
        set(h.price);
      else if (t == Fold(kTitleGap))
        set(h.gap);
      else
        for (std::size_t i = 0; i < 6; ++i)
          if (!shareNames[i].empty() && t == Fold(shareNames[i])) set(h.shares[i]);
    }
    if (h.Found()) return h;
  }
  return {};
}

// A missing column and a missing cell both give an empty value, which Price passes over.
PriceOffer::Value ValueAt(const ReadRow& row, int column) {
  if (column < 0) return {};
  const ReadCell* c = row.At(column);
  return c ? PriceOffer::Value{c->text, c->number, {}} : PriceOffer::Value{};
}

// Keeps two cases apart: nullopt if the sheet has no such column, an empty text if only the cell
// is missing. Differences compares unit and short text in the second case but not in the first.
std::optional<std::string> TextAt(const ReadRow& row, int column) {
  if (column < 0) return std::nullopt;
  const ReadCell* c = row.At(column);
  return c ? c->text : std::string();
}

// "ID/B2" gives the id and 2; "Bieterangabe 2: ..." in the Kurztext gives 2.
int GapNumber(std::string& id, const std::optional<std::string>& shortText) {
  // The last "/B" counts. The id is cut only after all characters behind it have proved to be
  // digits; otherwise it stays whole and the row is an ordinary one.
  if (const std::size_t slash = id.rfind("/B"); slash != std::string::npos && slash + 2 < id.size()) {
    int n = 0;
    // Reading ends once n has reached 1000, so a long row of digits cannot overflow it.
    for (std::size_t i = slash + 2; i < id.size() && n < 1000; ++i) {
      if (id[i] < '0' || id[i] > '9') return 0;
      n = n * 10 + (id[i] - '0');
    }
    id.resize(slash);
    return n;
  }
  const std::string prefix = kGapRowPrefix;
  // For sheets without an id column. A prefix without a number behind it gives 0, which means an
  // ordinary row.
  if (shortText && shortText->starts_with(prefix)) {
    int n = 0;
    for (std::size_t i = prefix.size();
         i < shortText->size() && (*shortText)[i] >= '0' && (*shortText)[i] <= '9' && n < 1000; ++i)
      n = n * 10 + ((*shortText)[i] - '0');
    return n;
  }
  return 0;
}

}  // namespace

// A cell of blanks, tabs or line breaks counts as empty.
bool PriceOffer::Value::Empty() const { return Trim(text).empty(); }

PriceSource OffersFromSheets(const ReadSheetsResult& sheets, const std::array<std::string, 6>& shareNames) {
  PriceSource source;
  if (!sheets.ok) {
    source.error = sheets.error;
    return source;
  }
  for (const ReadSheet& sheet : sheets.sheets) {
    // The first sheet with a header is the only one read; later sheets are not looked at, even if
    // it has no rows below the header.
    const HeaderMap h = FindHeader(sheet, shareNames);
    if (!h.Found()) continue;
    source.ok = true;
    source.sheetName = sheet.name;
    for (std::size_t r = static_cast<std::size_t>(h.row) + 1; r < sheet.rows.size(); ++r) {
      const ReadRow& row = sheet.rows[r];
      PriceOffer o;
      // The sheet's own row number, which the messages name, and not the index r.
      o.row = row.row;
      if (const std::optional<std::string> id = TextAt(row, h.id)) o.id = Trim(*id);
      if (const std::optional<std::string> oz = TextAt(row, h.oz)) o.oz = Trim(*oz);
      o.shortText = TextAt(row, h.shortText);
      // Runs after id and short text are set, since it reads both and cuts the id back to that of
      // the position.
      const int gap = GapNumber(o.id, o.shortText);
      if (gap > 0) {
        // An empty answer cell adds nothing, so it does not erase an answer in the tender.
        if (const std::optional<std::string> answer = TextAt(row, h.gap); answer && !answer->empty())
          o.gaps.push_back({gap, *answer});
        // The short text of such a row describes the gap and would be reported as differing from
        // that of the position.
        o.shortText.reset();
        source.offers.push_back(std::move(o));
        continue;
      }
      o.unitPrice = ValueAt(row, h.price);
      for (std::size_t i = 0; i < 6; ++i) o.shares[i] = ValueAt(row, h.shares[i]);
      // Unlike the unit, the quantity stays unset when the cell is missing.
      if (h.quantity >= 0)
        if (const ReadCell* c = row.At(h.quantity)) {
          o.quantity = c->text;
          o.quantityIsNumber = c->number;
        }
      o.unit = TextAt(row, h.unit);
      source.offers.push_back(std::move(o));
    }
    return source;
  }
  source.error = "Keine Tabelle der Datei hat eine Kopfzeile mit den Spalten OZ und EP.";
  return source;
}

PriceSource OffersFromTree(GaebTree& tree) {
  PriceSource source;
  source.ok = true;
  PositionIds ids;
  for (GaebObject* p : LvPositions(tree)) {
    // The row is left alone, which later makes ParseValue read the texts in the stored form.
    PriceOffer o;
    o.id = Utf8(ids.Next(*p));
    o.oz = Utf8(document::TrimBlanks(p->MemberText(m::Position::OZ)));
    o.unitPrice.text = Utf8(p->MemberText(m::Position::EP));
    for (std::size_t i = 0; i < 6; ++i) o.shares[i].text = Utf8(p->MemberText(kShareMembers[i]));
    if (GaebObject* d = document::CompletionDescription(p)) {
      document::BidderCompletionEditor gaps(*d);
      for (int i = 0; i < gaps.Count(); ++i) {
        // Trimmed only for the test; the answer goes on unchanged, so that Gaps can compare it
        // exactly with the one in the tender.
        const std::string answer = Trim(gaps.Get(i).answer);
        if (!answer.empty()) o.gaps.push_back({i + 1, Utf8(gaps.Get(i).answer)});
      }
      o.shortText = Utf8(Plain(d, m::Beschreibung::Kurztext));
    }
    o.quantity = Utf8(p->MemberText(m::Position::Menge));
    o.unit = Utf8(p->MemberText(m::Position::ME));
    source.offers.push_back(std::move(o));
  }
  return source;
}

PriceSource OffersFromGaeb90Bid(std::string_view data, int shareCount) {
  const gaeb90::BidPrices bid = gaeb90::ReadBidPrices(data);
  PriceSource source;
  source.ok = bid.bid;
  if (!bid.bid) source.error = "Die Datei ist kein GAEB-90-Angebot.";
  auto value = [](const gaeb90::BidPriceField& f) {
    PriceOffer::Value v;
    v.text = Utf8(f.text);
    // An empty field returns before the number flag is set and counts as no value.
    if (f.text.empty()) return v;
    v.number = true;
    // A valid value is written with a point, the form FileNumber reads. One that is no number
    // keeps its text for the report and carries the refusal.
    if (f.value.IsValid())
      v.text = f.value.Text('.');
    else
      v.refusal = "Die Spalten enthalten keine Zahl.";
    return v;
  };
  for (const gaeb90::BidPrice& p : bid.prices) {
    // These records give no id, so the position is found by its OZ alone.
    PriceOffer o;
    o.row = p.line;
    o.oz = Utf8(p.oz);
    o.unitPrice = value(p.unitPrice);
    // The export writes the component columns of a split position even where the EP was
    // given whole (as zeros): they are taken only when they make up the record's EP, or
    // to refuse what is no number.
    Decimal sum(0);
    bool broken = false;
    for (const gaeb90::BidPriceField& f : p.shares) {
      if (f.text.empty()) continue;
      broken = broken || !f.value.IsValid();
      if (f.value.IsValid()) sum = sum + f.value;
    }
    // With an EP of 10, components of 6 and 4 make it up and are taken; components of 0 and 0 do
    // not, and the EP is taken whole.
    const bool makeUp = p.unitPrice.value.IsValid() && !p.unitPrice.text.empty() && sum == p.unitPrice.value;
    // Only as many components are passed on as the tender asks for; with a shareCount of 0 there
    // are none.
    if (broken || makeUp)
      for (std::size_t i = 0; i < p.shares.size() && static_cast<int>(i) < shareCount; ++i)
        o.shares[i] = value(p.shares[i]);
    source.offers.push_back(std::move(o));
  }
  return source;
}

PriceSource ReadPriceSource(const std::string& path, const GaebTree& tender) {
  // The titles come from the tender and not from the source, because the price columns of a sheet
  // are recognised by them.
  const std::array<std::string, 6> shareNames = ShareTitles(tender);
  const std::string extension = document::Split(path).extension;
  // The kind kCsv does not decide alone; it needs the extension .csv or .txt. Other files are
  // first tried as a bid and only then as a table.
  if (SheetKindOf(path) != SheetFileKind::kCsv || EqualsNoCase(extension, ".csv") || EqualsNoCase(extension, ".txt"))
    return OffersFromSheets(ReadSpreadsheet(path), shareNames);
  if (!EqualsNoCase(extension, document::kWorkingFileExtension)) {
    // A GAEB 90 bid gives no positions to the import of tenders: its price records are read.
    std::string data;
    if (LoadInputFile(path.c_str(), data) == LoadResult::kLoaded && gaeb90::ReadBidPrices(data).bid)
      return OffersFromGaeb90Bid(data, ShareCount(tender));
  }
  // Local to this call: the offers copy their texts out of it and keep no pointers into it.
  GaebTree tree;
  std::string error;
  if (!ReadLv(path, tree, error)) {
    // Not a bid: perhaps a CSV under another name.
    PriceSource sheet = OffersFromSheets(ReadSpreadsheet(path), shareNames);
    if (sheet.ok) return sheet;
    PriceSource failed;
    failed.error = "Die Datei " + path + " ist weder eine Tabelle mit den Spalten OZ und EP noch ein Angebot.";
    return failed;
  }
  if (LvPositions(tree).empty()) {
    // Taking nothing from a bid must not pass for success.
    PriceSource failed;
    failed.error = "Die Datei " + path + " enthält keine Positionen, aus denen Preise übernommen werden können.";
    return failed;
  }
  return OffersFromTree(tree);
}

// The first line is always written, the other sections only if they have entries. A row of 0 is
// left out, since such an offer has no line in a file to point to.
std::string PriceReport::Text() const {
  std::string out;
  out +=
      "Übernommen: " + std::to_string(taken.size()) + " Werte in " + std::to_string(matched) + " zugeordneten Zeilen\n";
  for (const Taken& t : taken)
    out += "  " + t.oz + " " + t.field + ": " + (t.before.empty() ? "(leer)" : t.before) + " -> " + t.after + "\n";
  if (!unmatched.empty()) {
    out += "Ohne Position im LV: " + std::to_string(unmatched.size()) + "\n";
    for (const Unmatched& u : unmatched)
      out += "  " + (u.row ? "Zeile " + std::to_string(u.row) + " " : std::string()) + "OZ " + u.oz +
             (u.id.empty() ? std::string() : " (ID " + u.id + ")") + "\n";
  }
  if (!refused.empty()) {
    out += "Abgelehnt: " + std::to_string(refused.size()) + "\n";
    for (const Refused& r : refused)
      out += "  " + (r.row ? "Zeile " + std::to_string(r.row) + " " : std::string()) + "OZ " + r.oz + " " + r.column +
             " \"" + r.text + "\": " + r.reason + "\n";
  }
  if (!differences.empty()) {
    out += "Abweichungen (nicht übernommen): " + std::to_string(differences.size()) + "\n";
    for (const Difference& d : differences)
      out += "  " + d.oz + " " + d.field + ": LV \"" + d.tender + "\", Quelle \"" + d.source + "\"\n";
  }
  if (!withoutPrice.empty()) {
    out += "Positionen ohne Preis: " + std::to_string(withoutPrice.size()) + "\n";
    for (const std::string& oz : withoutPrice) out += "  " + oz + "\n";
  }
  return out;
}

// Unlike Text, this writes every list, an empty one as "[]", and keeps a row of 0, so a reader
// finds the same keys each time.
std::string PriceReport::Json() const {
  std::string out = "{\n  \"matched\": " + std::to_string(matched) + ",\n  \"taken\": [";
  for (std::size_t i = 0; i < taken.size(); ++i)
    out += std::string(i ? "," : "") + "\n    {\"oz\": " + JsonString(taken[i].oz) +
           ", \"field\": " + JsonString(taken[i].field) + ", \"before\": " + JsonString(taken[i].before) +
           ", \"after\": " + JsonString(taken[i].after) + "}";
  out += std::string(taken.empty() ? "" : "\n  ") + "],\n  \"unmatched\": [";
  for (std::size_t i = 0; i < unmatched.size(); ++i)
    out += std::string(i ? "," : "") + "\n    {\"row\": " + std::to_string(unmatched[i].row) +
           ", \"id\": " + JsonString(unmatched[i].id) + ", \"oz\": " + JsonString(unmatched[i].oz) + "}";
  out += std::string(unmatched.empty() ? "" : "\n  ") + "],\n  \"refused\": [";
  for (std::size_t i = 0; i < refused.size(); ++i)
    out += std::string(i ? "," : "") + "\n    {\"row\": " + std::to_string(refused[i].row) +
           ", \"oz\": " + JsonString(refused[i].oz) + ", \"column\": " + JsonString(refused[i].column) +
           ", \"text\": " + JsonString(refused[i].text) + ", \"reason\": " + JsonString(refused[i].reason) + "}";
  out += std::string(refused.empty() ? "" : "\n  ") + "],\n  \"differences\": [";
  for (std::size_t i = 0; i < differences.size(); ++i)
    out += std::string(i ? "," : "") + "\n    {\"oz\": " + JsonString(differences[i].oz) +
           ", \"field\": " + JsonString(differences[i].field) + ", \"tender\": " + JsonString(differences[i].tender) +
           ", \"source\": " + JsonString(differences[i].source) + "}";
  out += std::string(differences.empty() ? "" : "\n  ") + "],\n  \"withoutPrice\": [";
  for (std::size_t i = 0; i < withoutPrice.size(); ++i) out += std::string(i ? ", " : "") + JsonString(withoutPrice[i]);
  return out + "]\n}\n";
}

// Without an editor neither SetNumber nor SetLongText is called. source.ok is not tested here or
// in ApplyPrices; the offers are run as they are.
PriceReport PlanPrices(GaebTree& tree, const PriceSource& source) { return Transfer(tree, source, nullptr).Run(); }

PriceReport ApplyPrices(document::BidDocument& doc, const PriceSource& source) {
  document::Editor& editor = doc.Edits();
  // The whole transfer runs within one group of the editor, so EndGroup must follow once the last
  // offer is through.
  editor.BeginGroup(Utf8ToCp1252("Preise übernehmen"));
  PriceReport report = Transfer(doc.Tree(), source, &editor).Run();
  editor.EndGroup();
  // Differences are not written into the tender; their positions are only marked for review.
  for (const PriceReport::Difference& d : report.differences) doc.ReviewMarks().insert(d.position);
  return report;
}

}  // namespace kalvora::transfer
