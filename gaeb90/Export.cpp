// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB 90 export: a walk over the tree that writes one 80-column record per position,
// surcharge position, sub-description, execution description, hint, standard-text
// reference and section, between a fixed header and an end record with the totals.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "gaeb90/Gaeb90.h"
#include "resources/Strings.h"
#include "toolbox/Charset.h"
#include "toolbox/SafeFile.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace gaeb90 {

namespace {
// Beyond this a field of any width overflows; scaling stops before the 128-bit limit.
constexpr __int128 kMaxField = static_cast<__int128>(1) << 100;
}  // namespace

// The result is the number without a decimal point, padded with blanks on the left to the full
// width. With two implied decimals 12.345 has units 12345 at scale 3, is cut to 1234 and stands
// right-aligned; 7.5 with three implied decimals becomes 7500. Nothing is returned for an invalid
// number, a width of zero or less, or more digits than the width holds, so the caller has to
// handle that case.
std::optional<std::string> NumberField(const Decimal& x, int implied, int width) {
  if (!x.IsValid() || width <= 0) return std::nullopt;
  // Cut, not rounded, at the last implied decimal.
  __int128 units = x.Units();
  int scale = x.Scale();
  for (; scale < implied; ++scale) {
    // The check comes before each multiplication: a value of at most 2^100 times ten still fits a
    // signed 128-bit integer, so the product cannot overflow.
    if (units > kMaxField || units < -kMaxField) return std::nullopt;
    units *= 10;
  }
  for (; scale > implied; --scale) units /= 10;
  std::string digits;
  // The sign is taken after scaling, so a value that is cut to nothing loses its minus: -0.004
  // with two decimals gives 0.
  const bool negative = units < 0;
  unsigned __int128 m = negative ? -units : units;
  // The loop runs at least once, so zero gives the digit 0 and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m);
  if (negative && digits != "0") digits.insert(digits.begin(), '-');
  const std::size_t w = static_cast<std::size_t>(width);
  // The minus is already part of the digits here, so a negative value has one column less for its
  // number.
  if (digits.size() > w) return std::nullopt;
  return std::string(w - digits.size(), ' ') + digits;
}

// Fewer than three date parts give an empty text, which leaves the date columns blank. Only the
// century is taken off: 2027 becomes 27 and 1999 becomes 99, so the usual date fills the eight
// columns that WriteHeader gives it.
std::string DateToGaeb90(std::string_view text) {
  long long parts[3];
  if (ReadDateParts(text, false, 9, parts) < 3) return "";
  long long year = parts[2];
  if (year >= 2000)
    year -= 2000;
  else if (year >= 1900)
    year -= 1900;
  // Three long long values of up to 20 characters each, two dots and the closing zero need 63
  // bytes at most.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%02lld.%02lld.%02lld", parts[0], parts[1], year);
  return buf;
}

}  // namespace gaeb90

namespace {

using gaeb90::NumberField;

constexpr int kRecordLength = 80;
constexpr int kMaxRecords = 999999;  // the record number has six digits
using gaeb90::kMessageCode;

// A missing member gives a default Decimal, which does not tell absent from given. Where a field
// has to stay blank without a value, the callers ask MemberHasValue first.
Decimal NumberOf(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? e->Number() : Decimal();
}

Decimal Abs(const Decimal& x) { return x.IsNegative() ? -x : x; }

// The fraction a discount percentage leaves: 1 - p/100.
Decimal Remaining(const Decimal& percent) { return Decimal(1) - percent.PercentOf(Decimal(1)); }

// A null object counts as no, as does a missing answer or one other than J in either case.
bool IsYes(const GaebObject* o, MemberId member) { return o && EqualsNoCase(o->MemberText(member), "J"); }

// One export run. The walk calls Enter and Leave, whose helpers fill the shared record_ field by
// field and end it with WriteRecord. The tree, the output string and the file are borrowed and
// must outlive the object. The counters start in their initialisers and are not reset by Run, so
// an Exporter serves for a single run.
class Exporter : public TreeVisitor {
 public:
  // Writes into out, which is passed on to file (when given) a megabyte at a time.
  Exporter(GaebTree& tree, ProgressSink* sink, std::string& out, SafeFileWriter* file, bool asBid)
      : tree_(tree), sink_(sink), out_(out), file_(file), asBid_(asBid) {
    Blank();
  }

  bool Run();
  bool Failed() const { return failed_; }
  void Flush();

  unsigned Enter(GaebObject& o) override;
  unsigned Leave(GaebObject& o) override;

 private:
  // A new record relies on starting blank, because the helpers write just the columns that have a
  // value.
  void Blank() { std::memset(record_, ' ', sizeof record_); }
  void SetField(int first, int last, std::string_view text);
  // x with `implied` decimals in columns first to last; a value that is no number or does
  // not fit is an error naming the record, never written cut on the left.
  void SetNumberField(int first, int last, const Decimal& x, int implied);
  void SetCount(int first, int last, long long n) { SetNumberField(first, last, Decimal(n), 0); }
  // The sign has a column of its own, so the amount beside it is passed through Abs. A price of
  // -12.50 gives a minus in column 12 and 1250 at the right end of columns 13 to 22.
  void SetSign(int column, const Decimal& x) {
    if (x.IsNegative()) SetField(column, column, "-");
  }
  void WriteRecord();
  void WriteCompletionLines(char kind, GaebElement* text);
  void WriteLongTextsWithTB(GaebObject& o);
  void WriteHeader();
  void WriteEnd();

  void EnterPosition(GaebObject& p);
  void EnterSurcharge(GaebObject& p);
  void EnterSub(GaebObject& u);
  void EnterAusf(GaebObject& a);
  void EnterHint(GaebObject& h);
  void EnterStlb(GaebObject& s);
  void LeaveSection(GaebObject& s);
  void Passed();

  GaebTree& tree_;
  ProgressSink* sink_;
  std::string& out_;
  SafeFileWriter* file_;
  // The record being built, without a closing zero; column n is at index n - 1.
  char record_[kRecordLength];
  // Progress is passed_ out of total_. Starting both at 1 keeps the division in WriteRecord away
  // from zero.
  int total_ = 1;
  int passed_ = 1;
  int records_ = 0;
  long long beyond_ = 0;  // records the LV needs beyond kMaxRecords
  int positions_ = 0;
  bool failed_ = false;
  // Set by Run before the first record; the text, hint and description helpers leave out what a
  // bid does not carry.
  bool d84_ = false;
  bool asBid_ = false;
  // Both pointers belong to the tree. Run fills vergabe_ and refuses a tree without it, while
  // WriteHeader fills lvInfo_, which may stay null, so its later readers check it.
  GaebObject* vergabe_ = nullptr;
  GaebObject* lvInfo_ = nullptr;
};

// A value that does not fit leaves its columns blank and sets failed_, but the walk goes on, so
// that further values of this kind are reported in the same run. The message takes the record type
// and the OZ from the first eleven columns, so these have to be set before the numbers.
void Exporter::SetNumberField(int first, int last, const Decimal& x, int implied) {
  if (const std::optional<std::string> field = NumberField(x, implied, last - first + 1)) {
    SetField(first, last, *field);
    return;
  }
  // A record with a number cut on the left would state another price: nothing is written.
  const std::string record(record_, 11);
  const std::string text = "Satz " + record.substr(0, 2) + " (OZ " + record.substr(2) + "): der Wert \"" + x.Text() +
                           "\" passt nicht in die Spalten " + std::to_string(first) + "-" + std::to_string(last) + ".";
  RaiseFormatted(&tree_, nullptr, kError, kMessageCode, -1, -1, "gaeb90", text, {});
  failed_ = true;
}

// Columns count from 1 and include both ends. Text is left-aligned and cut on the right. Columns
// beyond the text keep what they had, so a shorter text written over a longer one leaves the old
// tail in place.
void Exporter::SetField(int first, int last, std::string_view text) {
  if (first < 1 || last < first) return;
  if (last > kRecordLength) last = kRecordLength;
  // True once the last column has been cut back to 80 and the field begins beyond it.
  if (first > last) return;
  std::size_t width = static_cast<std::size_t>(last - first + 1);
  std::size_t n = text.size() < width ? text.size() : width;
  for (std::size_t i = 0; i < n; ++i) {
    // Control characters would break the record apart; they are written as blanks.
    unsigned char c = static_cast<unsigned char>(text[i]);
    record_[first - 1 + i] = c < 0x20 ? ' ' : static_cast<char>(c);
  }
}

// Without a file the whole export stays in out_. A failed write is only remembered in failed_, and
// the buffer is emptied all the same, so memory stays bounded while the walk runs on.
void Exporter::Flush() {
  if (!file_ || out_.empty()) return;
  if (!file_->Write(out_)) failed_ = true;
  out_.clear();
}

// Ends the record under construction: adds the running number, converts the line to the OEM
// character set, appends it with CR LF and blanks the buffer for the next one.
void Exporter::WriteRecord() {
  if (records_ >= kMaxRecords) {
    // Counted on, so that the message can say how many the LV needs.
    ++beyond_;
    failed_ = true;
    // The dropped record is blanked too; otherwise its fields would show through in the next one.
    Blank();
    return;
  }
  ++records_;
  char number[16];
  std::snprintf(number, sizeof number, "%06d", records_);
  // The number takes columns 75 to 80 and overwrites whatever stands there, so fields have to end
  // at column 74.
  std::memcpy(record_ + 74, number, 6);
  std::string line(record_, kRecordLength);
  AnsiToOem(line);
  out_ += line;
  out_ += "\r\n";
  if (file_ && out_.size() >= (1u << 20)) Flush();
  Blank();
  // The product is formed as long long because passed_ times 100 could exceed an int in a very
  // large tree. With 3 of 12 passed it gives 25.
  if (sink_) sink_->SetPosition(static_cast<int>(static_cast<long long>(passed_) * 100 / total_));
}

void Exporter::Passed() { ++passed_; }

// The parts of a text, as records 25 (short text, 70 characters a line) or 26 (long text,
// 55 characters a line). A bid (D84) carries only the bidder's completions.
void Exporter::WriteCompletionLines(char kind, GaebElement* text) {
  // The kind has to be checked before the cast below, which does not check it itself.
  if (!text || text->Kind() != KindLongText || text->IsEmpty()) return;
  auto& list = static_cast<LongTextElement*>(text)->Completions();
  const std::size_t width = kind == 'K' ? 70 : 55;
  const int count = list.SegmentCount();
  for (int i = 0; i < count; ++i) {
    std::string part;
    std::string number;
    char marker = ' ';
    if (list.IsCompletion(i)) {
      bool bidder = list.IsBidderCompletion(i);
      if (d84_ && !bidder) continue;
      // The completion is put back into running text with its content between apostrophes. Even an
      // empty one therefore gives a record, while an empty plain segment gives none.
      part = list.CompletionLabel(i) + "'" + list.SegmentText(i) + "'" + list.CompletionTail(i);
      number = list.CompletionNumber(i);
      marker = bidder ? 'B' : 'A';
    } else {
      if (d84_) continue;
      part = list.SegmentText(i);
    }
    // A line ends at a line feed or at the full width, without regard to words: 120 characters of
    // long text without a line feed give records of 55, 55 and 10. An empty line in the text
    // becomes a record with a blank text field.
    std::size_t at = 0;
    while (at < part.size()) {
      std::string line;
      while (at < part.size() && part[at] != '\n' && line.size() < width) {
        if (part[at] != '\r') line += part[at];
        ++at;
      }
      // Takes the line feed that ended the line. Without this step the outer loop would stand on
      // the same character forever.
      if (at < part.size() && part[at] == '\n') ++at;
      if (kind == 'K') {
        SetField(1, 2, "25");
        SetField(3, 72, line);
        SetField(73, 74, number);
      } else {
        // Here the completion number stands before the text and is followed by A or B, while
        // record 25 has it behind the text and has no such mark. Both are repeated on each line of
        // a completion that runs over several records.
        SetField(1, 2, "26");
        SetField(3, 4, number);
        if (marker != ' ') SetField(5, 5, std::string(1, marker));
        SetField(6, 60, line);
      }
      WriteRecord();
    }
  }
  list.Invalidate();
}

// Just the long text of descriptions marked LangtextTB is written, without the short text. The
// records follow that of their position or sub-description, which has to be written first.
void Exporter::WriteLongTextsWithTB(GaebObject& o) {
  for (GaebObject* c = o.FirstChildObject(); c; c = GaebObject::NextObject(c))
    if (c->TypeId() == kTypeBeschreibung && IsYes(c, members::Beschreibung::LangtextTB))
      WriteCompletionLines('L', c->FindMember(members::Beschreibung::Langtext));
}

// Writes the records 00, 01, 02, 03, 04 and 08 in this order. It has to run before the walk, since
// EnterPosition takes the time unit from lvInfo_ and WriteEnd the totals. Missing objects or
// members leave their columns blank.
void Exporter::WriteHeader() {
  GaebObject* ag = vergabe_->Slot(kinds::Vergabe::AG);
  GaebObject* an = vergabe_->Slot(kinds::Vergabe::AN);
  GaebObject* lv = vergabe_->Slot(kinds::Vergabe::LV);
  lvInfo_ = lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
  GaebObject* vi = vergabe_->Slot(kinds::Vergabe::VergabeInfo);
  GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo);
  auto text = [](const GaebObject* o, MemberId member) -> std::string {
    const GaebElement* e = o ? o->FindMember(member) : nullptr;
    return e ? PlainText(*e) : std::string();
  };

  SetField(1, 2, "00");
  // ReadBidPrices looks for 84 in these columns of the first record and returns no prices without
  // it.
  SetField(11, 12, "84");
  SetField(14, 28, text(ag, members::AG::VergNr));
  SetField(29, 36, text(ag, members::AG::DVNr));
  SetField(40, 54, text(an, members::AN::VergNr));
  SetField(55, 62, text(an, members::AN::DVNr));
  std::string mask;
  int level = 0;
  if (lvInfo_) {
    // The mask shows how the nine characters of an OZ are divided: two levels of two characters, a
    // position of four and an index of one give 1122PPPPI. A last part that runs past nine
    // characters is cut by SetField.
    for (GaebObject* g = lvInfo_->FirstChildObject(); g && mask.size() < 9; g = GaebObject::NextObject(g)) {
      if (g->Name() != "LVGlied") continue;
      long long len = g->FindMember(members::LVGlied::Laenge) ? g->FindMember(members::LVGlied::Laenge)->Integer() : 0;
      // The length goes into a size_t below, where a negative number would turn into a huge count.
      if (len < 0) len = 0;
      if (len > 9) len = 9;
      const std::string_view typ = g->MemberText(members::LVGlied::Typ);
      char c = 0;
      // The levels are numbered among themselves; another member (a lot) takes no digit.
      if (typ == "LVStufe" && level < 4) c = static_cast<char>('1' + level++);
      if (typ == "Position") c = 'P';
      if (typ == "Index") c = 'I';
      if (c) mask.append(static_cast<std::size_t>(len), c);
    }
  }
  SetField(63, 71, mask);
  SetField(72, 73, "90");
  WriteRecord();

  SetField(1, 2, "01");
  SetField(3, 42, text(lvInfo_, members::LVInfo::Bez));
  SetField(43, 50, gaeb90::DateToGaeb90(text(lvInfo_, members::LVInfo::Datum)));
  SetField(51, 58, gaeb90::DateToGaeb90(text(vi, members::VergabeInfo::ErDatum)));
  SetField(59, 63, text(vi, members::VergabeInfo::ErUhrzeit));
  SetField(64, 71, gaeb90::DateToGaeb90(text(vi, members::VergabeInfo::ZusEnde)));
  SetField(72, 72, "X");
  WriteRecord();

  SetField(1, 2, "02");
  SetField(3, 62, text(prj, members::PrjInfo::Bez));
  SetField(63, 74, "Kalvora 1.1");
  WriteRecord();

  GaebObject* agAddress = ag ? ag->Slot(kinds::AG::Adresse) : nullptr;
  SetField(1, 2, "03");
  SetField(3, 62, text(agAddress, members::Adresse::Name1));
  WriteRecord();

  GaebObject* anAddress = an ? an->Slot(kinds::AN::Adresse) : nullptr;
  SetField(1, 2, "04");
  SetField(3, 62, text(anAddress, members::Adresse::Name1));
  WriteRecord();

  SetField(1, 2, "08");
  SetField(3, 8, text(vi, members::VergabeInfo::Wae));
  SetField(9, 58, text(vi, members::VergabeInfo::WaeBez));
  WriteRecord();
}

// Writes record 21 if FrMenge is set, then record 23, then record 30 if there are times or shares,
// and last the long texts.
void Exporter::EnterPosition(GaebObject& p) {
  ++positions_;
  GaebObject* desc = p.Slot(kinds::Position::Beschreibung);
  const std::string oz(p.MemberText(members::Position::OZ));
  const Decimal menge = NumberOf(p, members::Position::Menge);
  if (IsYes(&p, members::Position::FrMenge)) {
    SetField(1, 2, "21");
    SetField(3, 11, oz);
    if (!p.MemberHasValue(members::Position::ZZLfdNr)) {
      // Column 12 is N without a running number, G when that number is 0 and A when it is another
      // one.
      SetField(12, 12, "N");
    } else {
      SetField(12, 12, p.FindMember(members::Position::ZZLfdNr)->Integer() != 0 ? "A" : "G");
      // Group number and running number as the import reads them back: 15-17 and 18.
      SetField(15, 17, p.MemberText(members::Position::ZZGruppeNr));
      SetField(18, 18, p.MemberText(members::Position::ZZLfdNr));
    }
    // Comes after the letters above because S replaces the one already in column 12.
    if (IsYes(&p, members::Position::StPos)) SetField(12, 12, "S");
    const std::string_view need = p.MemberText(members::Position::Bedarf);
    // Any other value, or none, is written as N.
    SetField(13, 13, need == "E" || need == "M" ? need : std::string("N"));
    SetField(14, 14, IsYes(&p, members::Position::LeitBeschr) ? "L" : "N");
    if (IsYes(&p, members::Position::EPAufgl)) SetField(19, 19, "X");
    if (IsYes(&p, members::Position::Bezuschl)) SetField(20, 20, "E");
    const std::string_view ref = p.MemberText(members::Position::BezugBeschr);
    if (ref == "B" || ref == "W") SetField(21, 21, ref);
    SetField(22, 22, "X");
    SetSign(23, menge);
    SetNumberField(24, 34, Abs(menge), 3);
    SetField(35, 38, p.MemberText(members::Position::ME));
    if (p.MemberHasValue(members::Position::NachtrNr)) SetField(39, 41, p.MemberText(members::Position::NachtrNr));
    if (desc) {
      if (IsYes(desc, members::Beschreibung::LangtextTA)) SetField(42, 42, "X");
      if (IsYes(desc, members::Beschreibung::LangtextTB)) SetField(43, 43, "X");
      if (desc->MemberHasValue(members::Beschreibung::StLNr)) {
        SetField(44, 44, "1");
        SetField(45, 61, desc->MemberText(members::Beschreibung::StLNr));
      }
    }
    if (IsYes(&p, members::Position::Entf)) SetField(62, 62, "R");
    WriteRecord();
  }

  // Record 23 is written even without a price. Its price columns then stay blank, which
  // ReadBidPrices takes as no price given rather than as zero.
  SetField(1, 2, "23");
  SetField(3, 11, oz);
  const Decimal ep = NumberOf(p, members::Position::EP);
  if (p.MemberHasValue(members::Position::EP)) {
    SetSign(12, ep);
    SetNumberField(13, 22, Abs(ep), 2);
  }
  if (p.MemberHasValue(members::Position::GB)) {
    // GB decides only whether the total is written; the amount is worked out anew. It has to be
    // rounded first, because SetNumberField cuts: 1.25 times 3.333 is 4.16625 and gives 4.17,
    // where cutting alone would give 4.16.
    const Decimal g = Round2(ep * menge);
    SetSign(24, g);
    SetNumberField(25, 36, Abs(g), 2);
  }
  if (p.MemberHasValue(members::Position::Menge) && IsYes(&p, members::Position::FrMenge)) {
    SetSign(37, menge);
    SetNumberField(38, 48, Abs(menge), 3);
  }
  // With six implied decimals a discount of 5 percent leaves 0.95 and gives 950000; no discount
  // gives 1000000, which fills the seven columns.
  if (p.MemberHasValue(members::Position::NachlassProz))
    SetNumberField(49, 55, Remaining(NumberOf(p, members::Position::NachlassProz)), 6);
  WriteRecord();

  // ReadBidPrices gives a record 30 to the record 23 before it and tolerates only records 25 and
  // 26 in between, so nothing else may be written between the two.
  const bool shares = IsYes(&p, members::Position::EPAufgl);
  if (shares || p.MemberHasValue(members::Position::Zeit)) {
    SetField(1, 2, "30");
    Decimal hours = NumberOf(p, members::Position::Zeit);
    const std::string_view unit = lvInfo_ ? lvInfo_->MemberText(members::LVInfo::BezZeit) : std::string_view();
    // Hours with four decimals; the quotient is taken to more of them, then cut.
    if (unit == "Tage") hours = hours * Decimal(24);
    if (unit == "Minuten") hours = hours.DividedBy(Decimal(60), 12);
    if (unit == "Sekunden") hours = hours.DividedBy(Decimal(3600), 12);
    SetNumberField(3, 12, hours, 4);
    if (shares) {
      SetNumberField(13, 22, Abs(NumberOf(p, members::Position::EPAnteil1)), 2);
      SetNumberField(23, 32, Abs(NumberOf(p, members::Position::EPAnteil2)), 2);
      SetNumberField(33, 42, Abs(NumberOf(p, members::Position::EPAnteil3)), 2);
      SetNumberField(43, 52, Abs(NumberOf(p, members::Position::EPAnteil4)), 2);
    }
    WriteRecord();
  }
  WriteLongTextsWithTB(p);
}

// A surcharge position uses record 23 as well, but leaves the unit price blank and fills columns
// 56 to 74 with the surcharge and the amount it is based on. Its total is the stored GB and is not
// worked out anew.
void Exporter::EnterSurcharge(GaebObject& p) {
  ++positions_;
  SetField(1, 2, "23");
  SetField(3, 11, p.MemberText(members::Position::OZ));
  if (p.MemberHasValue(members::Position::GB)) {
    const Decimal gb = NumberOf(p, members::Position::GB);
    SetSign(24, gb);
    SetNumberField(25, 36, Abs(gb), 2);
  }
  if (p.MemberHasValue(members::ZuschlPosition::Zuschlag)) {
    const Decimal z = NumberOf(p, members::ZuschlPosition::Zuschlag);
    SetSign(56, z);
    SetNumberField(57, 61, Abs(z), 2);
  }
  if (p.MemberHasValue(members::ZuschlPosition::GBZuschl)) {
    const Decimal base = NumberOf(p, members::ZuschlPosition::GBZuschl);
    SetSign(62, base);
    SetNumberField(63, 74, Abs(base), 2);
  }
  WriteRecord();
  WriteLongTextsWithTB(p);
}

void Exporter::EnterSub(GaebObject& u) {
  SetField(1, 2, "24");
  char nr[32];
  std::snprintf(nr, sizeof nr, "%02lld",
                u.FindMember(members::UnterBeschr::UbNr) ? u.FindMember(members::UnterBeschr::UbNr)->Integer() : 0LL);
  SetField(3, 4, nr);
  const Decimal menge = NumberOf(u, members::UnterBeschr::Menge);
  SetSign(5, menge);
  SetNumberField(6, 16, Abs(menge), 3);
  SetField(17, 20, u.MemberText(members::UnterBeschr::ME));
  if (GaebObject* desc = u.Slot(kinds::UnterBeschr::Beschreibung)) {
    if (IsYes(desc, members::Beschreibung::LangtextTA)) SetField(21, 21, "X");
    if (IsYes(desc, members::Beschreibung::LangtextTB)) SetField(22, 22, "X");
    if (desc->MemberHasValue(members::Beschreibung::StLNr)) {
      SetField(23, 23, "1");
      SetField(24, 40, desc->MemberText(members::Beschreibung::StLNr));
    }
  }
  if (IsYes(&u, members::UnterBeschr::FrMenge) || IsYes(&u, members::UnterBeschr::MeAng)) SetField(41, 41, "X");
  WriteRecord();
  WriteLongTextsWithTB(u);
}

// Record 41 carries the number and the title; each description below it adds a record 42 followed
// by its texts.
void Exporter::EnterAusf(GaebObject& a) {
  SetField(1, 2, "41");
  char nr[32];
  std::snprintf(nr, sizeof nr, "%04lld",
                a.FindMember(members::AusfBeschr::AusfNr) ? a.FindMember(members::AusfBeschr::AusfNr)->Integer() : 0LL);
  SetField(3, 6, nr);
  if (const GaebElement* bez = a.FindMember(members::AusfBeschr::AusfBez)) SetField(7, 61, PlainText(*bez));
  WriteRecord();
  for (GaebObject* c = a.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() != kTypeBeschreibung) continue;
    // A bid keeps just the descriptions with text for the bidder to complete, and
    // WriteCompletionLines then drops everything in them but the bidder's completions.
    if (d84_ && !IsYes(c, members::Beschreibung::LangtextTB)) continue;
    SetField(1, 2, "42");
    if (IsYes(c, members::Beschreibung::LangtextTA)) SetField(3, 3, "X");
    if (IsYes(c, members::Beschreibung::LangtextTB)) SetField(4, 4, "X");
    if (c->MemberHasValue(members::Beschreibung::StLNr)) {
      SetField(5, 5, "1");
      SetField(6, 22, c->MemberText(members::Beschreibung::StLNr));
    }
    WriteRecord();
    WriteCompletionLines('K', c->FindMember(members::Beschreibung::Kurztext));
    WriteCompletionLines('L', c->FindMember(members::Beschreibung::Langtext));
  }
}

void Exporter::EnterHint(GaebObject& h) {
  if (d84_) return;
  GaebObject* desc = h.Slot(kinds::Position::Beschreibung);
  if (!desc) return;
  // A hint with this private element is written as a block: T0 opens it, T1 carries up to 72
  // characters a line and T9 closes it. An empty text still gives T0 and T9.
  if (h.FindPrivateElement("_GAEB90_Vertragliche_Regelungen")) {
    SetField(1, 2, "T0");
    WriteRecord();
    const std::string_view text = desc->MemberText(members::Beschreibung::Langtext);
    std::size_t at = 0;
    while (at < text.size()) {
      std::string line;
      while (at < text.size() && text[at] != '\n' && line.size() < 72) {
        if (text[at] != '\r') line += text[at];
        ++at;
      }
      if (at < text.size() && text[at] == '\n') ++at;
      SetField(1, 2, "T1");
      SetField(3, 74, line);
      WriteRecord();
    }
    SetField(1, 2, "T9");
    WriteRecord();
    return;
  }
  SetField(1, 2, "20");
  if (IsYes(desc, members::Beschreibung::LangtextTA)) SetField(3, 3, "X");
  if (desc->MemberHasValue(members::Beschreibung::StLNr)) {
    SetField(5, 5, "1");
    SetField(6, 22, desc->MemberText(members::Beschreibung::StLNr));
  }
  WriteRecord();
  WriteCompletionLines('K', desc->FindMember(members::Beschreibung::Kurztext));
  WriteCompletionLines('L', desc->FindMember(members::Beschreibung::Langtext));
}

// One record 79 names the catalogue and its version, and one more follows for each STLBBauIdent
// child, with the name repeated. Without a catalogue nothing is written.
void Exporter::EnterStlb(GaebObject& s) {
  GaebObject* kat = s.Slot(kinds::STLBBau::STLBBauKat);
  if (!kat) return;
  const std::string_view name = kat->MemberText(members::STLBBauKat::KatName);
  SetField(1, 2, "79");
  SetField(3, 12, name);
  SetField(13, 74,
           FillFormat("VJ %s VM %s LB %s TLG %s",
                      {kat->MemberText(members::STLBBauKat::VersJahr), kat->MemberText(members::STLBBauKat::VersMonat),
                       kat->MemberText(members::STLBBauKat::LB), kat->MemberText(members::STLBBauKat::Gruppe)}));
  WriteRecord();
  for (GaebObject* c = s.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() != kTypeSTLBBauIdent) continue;
    SetField(1, 2, "79");
    SetField(3, 12, name);
    SetField(13, 74,
             FillFormat("BM %s BMI %s AP %s",
                        {c->MemberText(members::STLBBauIdent::SmeId), c->MemberText(members::STLBBauIdent::SmtSmi),
                         c->MemberText(members::STLBBauIdent::AprId)}));
    WriteRecord();
  }
}

// Called on leaving the section, so record 32 stands behind the records of its content, and an
// inner section is closed before the outer one.
void Exporter::LeaveSection(GaebObject& s) {
  SetField(1, 2, "32");
  SetField(3, 11, s.MemberText(members::LVBereich::OZ));
  const Decimal sum = NumberOf(s, members::LVBereich::Summe);
  SetSign(12, sum);
  SetNumberField(13, 24, Abs(sum), 2);
  if (s.MemberHasValue(members::LVBereich::NachlassProz))
    SetNumberField(25, 31, Remaining(NumberOf(s, members::LVBereich::NachlassProz)), 6);
  // Column 32 and column 45 carry the signs; the amounts beside them are written without
  // one, so that reading the record back gives the same amounts.
  if (s.MemberHasValue(members::LVBereich::NachlassAbs)) {
    const Decimal d = NumberOf(s, members::LVBereich::NachlassAbs);
    // The sign is the reverse of the other amounts: a discount of 100.00 lowers the sum and gets a
    // minus beside 10000, while a negative one leaves column 32 blank.
    if (!d.IsNegative()) SetField(32, 32, "-");
    SetNumberField(33, 44, Abs(d), 2);
  }
  if (s.MemberHasValue(members::LVBereich::SummePsch)) {
    const Decimal l = NumberOf(s, members::LVBereich::SummePsch);
    SetSign(45, l);
    SetNumberField(46, 57, Abs(l), 2);
  }
  WriteRecord();
}

void Exporter::WriteEnd() {
  SetField(1, 2, "99");
  if (lvInfo_) {
    // There is no sign column here, so a negative sum carries its minus inside the field.
    SetNumberField(3, 14, NumberOf(*lvInfo_, members::LVInfo::Summe), 2);
    SetNumberField(22, 25, NumberOf(*lvInfo_, members::LVInfo::USt), 2);
  }
  // Counts positions and surcharge positions, but not sub-descriptions or hints.
  SetCount(70, 74, positions_);
  WriteRecord();
}

unsigned Exporter::Enter(GaebObject& o) {
  switch (o.TypeId()) {
    case kTypePosition: EnterPosition(o); break;
    case kTypeZuschlPosition: EnterSurcharge(o); break;
    case kTypeUnterBeschr: EnterSub(o); break;
    case kTypeAusfBeschr: EnterAusf(o); break;
    case kTypeHinweis: EnterHint(o); break;
    case kTypeSTLBBau: EnterStlb(o); break;
    default: break;
  }
  return 0;
}

// Progress advances for the types listed here only. The export functions therefore set the
// position to 100 themselves after a successful run.
unsigned Exporter::Leave(GaebObject& o) {
  switch (o.TypeId()) {
    case kTypeLVBereich:
      LeaveSection(o);
      Passed();
      break;
    case kTypePosition:
    case kTypeZuschlPosition:
    case kTypeUnterBeschr:
    case kTypeAusfBeschr:
    case kTypeHinweis:
    case kTypeSTLBBau:
    case kTypeBeschreibung: Passed(); break;
    default: break;
  }
  return 0;
}

void RaiseExportMessage(GaebTree& tree, int id, std::string_view arg = {}) {
  std::string text = resources::LoadString(id);
  RaiseFormatted(&tree, nullptr, kError, kMessageCode, -1, -1, "gaeb90", text, arg);
}

// The order matters: the phase decides d84_ before any record, the header finds lvInfo_ before the
// walk, and the end record needs the count of positions from the walk.
bool Exporter::Run() {
  int count = tree_.CountObjects();
  total_ = count < 1 ? 1 : count;
  passed_ = 1;
  if (sink_) sink_->SetRange(0, 100);
  vergabe_ = tree_.Slot(kinds::GAEB::Vergabe);
  if (!vergabe_) {
    RaiseExportMessage(tree_, 25035);
    RaiseExportMessage(tree_, 25036);
    return false;
  }
  const long long phase =
      vergabe_->FindMember(members::Vergabe::DP) ? vergabe_->FindMember(members::Vergabe::DP)->Integer() : 0;
  d84_ = asBid_ || phase == 84;
  // The message does not set failed_: a tree of another phase is still exported, with all its
  // texts instead of the bidder's completions alone.
  if (!d84_) RaiseExportMessage(tree_, 25037, std::to_string(phase));
  WriteHeader();
  tree_.Accept(*this);
  WriteEnd();
  // The last part has to go out before the result is formed, since a failed write shows only in
  // failed_.
  Flush();
  // If 1000004 records are needed, 999999 were written and 5 counted on, and the message gives
  // their sum.
  if (beyond_ > 0) RaiseExportMessage(tree_, 25038, std::to_string(records_ + beyond_));
  return !failed_;
}

}  // namespace

// Returns 1 on success and 0 on failure. After a failure the buffer may hold part of an export, so
// the caller has to go by the result and not by the text.
int ExportGaeb90ToBuffer(GaebTree& tree, std::string& out, ProgressSink* sink, bool asBid) {
  out.clear();
  Exporter exporter(tree, sink, out, nullptr, asBid);
  bool ok = exporter.Run();
  if (ok && sink) sink->SetPosition(100);
  return ok ? 1 : 0;
}

int ExportGaeb90(GaebTree& tree, const char* path, ProgressSink* sink, bool asBid, int* error) {
  if (error) *error = 0;
  if (!path || !*path) return 0;
  // Without this object the run ends before its first record. It is made into a scratch buffer
  // just to raise the messages, and the target file is not touched.
  if (!tree.Slot(kinds::GAEB::Vergabe)) {
    std::string unused;
    return ExportGaeb90ToBuffer(tree, unused, sink, asBid);
  }
  // Written beside the target and renamed over it only when complete: a failed export
  // leaves no partial file and keeps an older bid of the same name.
  SafeFileWriter file(path);
  if (!file.Open()) {
    if (error) *error = file.Error();
    return 0;
  }
  std::string buffer;
  // The buffer is emptied once it reaches a megabyte, and a record adds 82 bytes, so the spare 128
  // spare it from growing again.
  buffer.reserve((1u << 20) + 128);
  Exporter exporter(tree, sink, buffer, &file, asBid);
  // Commit is reached only after a run without failure; after a failed one the target keeps its
  // old content.
  if (!exporter.Run() || !file.Commit()) {
    if (error) *error = file.Error();
    return 0;
  }
  if (sink) sink->SetPosition(100);
  return 1;
}

}  // namespace kalvora
