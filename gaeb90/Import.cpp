// SPDX-License-Identifier: GPL-3.0-or-later
// The record handlers of the GAEB 90 import: each reads the fixed columns of its record and
// builds the same objects a GAEB DA 2000 tender request gives.
#include <cstdio>
#include <ctime>
#include <string>

#include "gaeb90/Gaeb90.h"
#include "gaeb90/Importer.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::gaeb90 {

namespace {

// Sections nest no deeper than this. GAEB 90 knows four LV levels; a file that forgets to
// close its sections must not build a chain deep enough to exhaust the stack of every
// later walk over the tree. Deeper sections become siblings of the deepest one.
constexpr int kMaxSectionDepth = 32;

// Covers ASCII letters and nothing else, so a code page letter such as an umlaut doesn't count.
// OzFromGaeb90 uses it to tell alphanumeric OZ levels from numeric ones.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A GAEB 90 number field: blanks, a sign, digits and at most one decimal point. Anything
// else ends the number; no number at all is 0. Exponents are not part of the format, so a
// field can never give an infinite value.
void SetYes(GaebObject* o, MemberId member) { o->Member(member)->SetText("J"); }

// A number as the tree holds it. A column that holds no number keeps its text, so that the
// check names it and pricing computes nothing from it; it never becomes 0 or a prefix.
void SetNumber(GaebObject* o, MemberId member, const Importer::Number& x) {
  // The decimal is tried first and the column's own text is the fallback, which is why Number
  // carries value and text side by side.
  GaebElement* e = o->Member(member);
  if (e && !e->SetDecimal(x.value)) e->SetText(x.text);
}

}  // namespace

// The year pivot is 80: "15.06.80" gives 15.06.2080 and "15.06.81" gives 15.06.1981. Day and month
// are padded to two digits but not checked against a calendar here. An empty result goes into the
// tree as an empty date, which is how a blank date column ends up.
std::string DateFromGaeb90(std::string_view text) {
  long long parts[3];
  if (ReadDateParts(text, true, 9, parts) < 3) return "";
  long long year = parts[2] <= 80 ? 2000 + parts[2] : 1900 + parts[2];
  char buf[96];
  std::snprintf(buf, sizeof buf, "%02lld.%02lld.%4lld", parts[0], parts[1], year);
  return buf;
}

// ---------------------------------------------------------------------------------------
// Field helpers

char Importer::Column(int column) const {
  // A column that yields no character reads as a blank, so callers can compare with a flag letter
  // without testing the record's length first.
  std::string_view f = Field(column, column);
  return f.empty() ? ' ' : f[0];
}

std::string Importer::Trimmed(int first, int last) const { return std::string(TrimBlanks(Field(first, last))); }

std::string Importer::RightTrimmed(int first, int last) const {
  return std::string(TrimTrailingBlanks(Field(first, last)));
}

// The text is kept beside the value so that SetNumber can still store what the column held when it
// doesn't parse. implied is the number of decimals the format leaves unwritten: with 3, the digits
// 12500 stand for 12.5.
Importer::Number Importer::NumberAt(int first, int last, int implied) const {
  const std::string_view field = Field(first, last);
  return {Decimal::ParseImplied(field, implied), std::string(TrimBlanks(field))};
}

// The sign stands in a column of its own, apart from the digits. Value and text are both negated,
// so the text that SetNumber falls back to carries the same sign as the number would.
Importer::Number Importer::Signed(int first, int last, int sign, int implied) const {
  Number n = NumberAt(first, last, implied);
  if (Column(sign) == '-') {
    n.value = -n.value;
    n.text = "-" + n.text;
  }
  return n;
}

// The discount columns hold the factor that remains (950000 for 5 %): the percentage is
// 100 minus it.
Importer::Number Importer::DiscountAt(int first, int last) const {
  // With four implied decimals 950000 is 95, and 100 - 95 gives 5. A factor of 1000000 gives 0,
  // which the callers treat as no discount. The text stays the raw column content and isn't
  // converted. Callers test the columns for blanks before they come here.
  Number n = NumberAt(first, last, 4);
  n.value = Decimal(100) - n.value;
  return n;
}

// ---------------------------------------------------------------------------------------
// Objects on demand

GaebObject* Importer::Vergabe(bool create) {
  // Looks the object up before creating it, so repeated calls share one Vergabe. With create false
  // the result can be null, and the records that call it that way then skip their data.
  GaebObject* v = tree_.Slot(kinds::GAEB::Vergabe);
  if (!v && create) v = tree_.CreateVergabe();
  return v;
}

// Passes create on to Vergabe, so true builds the missing parent as well, while false changes
// nothing in the tree and gives null when either level is absent.
GaebObject* Importer::Lv(bool create) {
  GaebObject* v = Vergabe(create);
  if (!v) return nullptr;
  GaebObject* lv = v->Slot(kinds::Vergabe::LV);
  if (!lv && create) lv = v->CreateLV();
  return lv;
}

// Works down the same chain: with create true, one call can build Vergabe, LV and LVInfo, so a
// header record can store its values whatever came before it.
GaebObject* Importer::LvInfo(bool create) {
  GaebObject* lv = Lv(create);
  if (!lv) return nullptr;
  GaebObject* info = lv->Slot(kinds::LV::LVInfo);
  if (!info && create) info = lv->CreateLVInfo();
  return info;
}

GaebObject* Importer::VergabeInfo(bool create) {
  GaebObject* v = Vergabe(create);
  if (!v) return nullptr;
  GaebObject* info = v->Slot(kinds::Vergabe::VergabeInfo);
  if (!info && create) info = v->CreateVergabeInfo();
  return info;
}

// ---------------------------------------------------------------------------------------
// Growing values

std::string& Importer::Growing(GaebElement* element) {
  // Long texts arrive line by line and are gathered outside the tree, so that each added line
  // doesn't rewrite the whole value. The first use of an element seeds the buffer with the text it
  // already has. The last element and its buffer are remembered, which spares the lookup while
  // consecutive lines go to the same text.
  if (element != lastGrowing_) {
    auto [it, added] = growing_.try_emplace(element);
    if (added) it->second = element->Text();
    lastGrowing_ = element;
    lastGrowingText_ = &it->second;
  }
  return *lastGrowingText_;
}

// The element takes its place in its object's list as soon as it has a value, as it would
// had every line been stored at once.
void Importer::Grown(GaebElement* element) {
  // Uses the buffer Growing fetched last, so Growing must have been called for this same element
  // just before. Once listed, the element isn't updated again until StoreGrown; until then its own
  // text lags behind the buffer.
  if (!element->IsListed()) element->SetText(*lastGrowingText_);
}

// Writes each gathered text into its element. The remembered pointers must be reset together with
// the map, since they'd otherwise refer to an entry that no longer exists and Growing would hand
// it out again.
void Importer::StoreGrown() {
  for (auto& [element, text] : growing_) element->SetText(text);
  growing_.clear();
  lastGrowing_ = nullptr;
  lastGrowingText_ = nullptr;
}

// The line break goes before a line, and not when the buffer is still empty, so "a" and "b" give
// "a\r\nb" with no break at either end.
void Importer::AppendLine(GaebElement* element, std::string_view line) {
  std::string& text = Growing(element);
  if (!text.empty()) text += "\r\n";
  text.append(line);
  Grown(element);
}

// ---------------------------------------------------------------------------------------
// OZ

std::string Importer::OzFromGaeb90(std::string_view field) {
  // Cuts the field by the level lengths from record 00 and fills blanks with zeros. With lengths
  // 2, 4 and 1, the field " 1  10" gives "01" and "0010", joined to "010010"; nothing is left for
  // the third level, so the loop ends there. Sections and positions are stored and compared in
  // this form, so each OZ column has to pass through here to match.
  std::string_view text = TrimTrailingBlanks(field);
  // Without an OZ mask there is nothing to cut by; the number is kept as it stands.
  if (levels_.empty()) return std::string(TrimBlanks(text));
  std::string oz;
  std::size_t at = 0;
  for (const Level& level : levels_) {
    std::size_t len = static_cast<std::size_t>(level.length);
    // Ends the number at the first level the remaining text can't fill completely. The check also
    // keeps at within the text, so the unsigned subtraction can't wrap on the next round.
    if (text.size() - at < len) break;
    std::string piece(text.substr(at, len));
    at += len;
    for (char c : piece) {
      // One letter marks the level as alphanumeric in the LV's header and abandons the zero
      // filling: the field is returned as read, without its trailing blanks, and the pieces
      // already padded are dropped.
      if (IsLetter(c)) {
        level.glied->Member(members::LVGlied::Format)->SetText("A");
        return std::string(text);
      }
    }
    // A level that is blank throughout stays blank instead of turning into zeros, so an unused
    // level differs from one numbered 0.
    if (TrimBlanks(piece).size() > 0)
      for (char& c : piece)
        if (c == ' ') c = '0';
    oz += piece;
  }
  return oz;
}

// ---------------------------------------------------------------------------------------
// Texts

void Importer::NewTextTarget(GaebObject* owner) {
  // Directs the following records 25 and 26 to the owner's description, reusing one that exists.
  // The completion state is reset because a group left open in the previous text must not continue
  // into this one.
  GaebObject* text = owner->Slot(kinds::Position::Beschreibung);
  if (!text) text = owner->CreateBeschreibung();
  target_ = text;
  completionClosed_ = true;
}

// The completion flags and the standard-text number of a text record: an "X" in taColumn
// or tbColumn sets LangtextTA or LangtextTB, a "1" or "2" in markerColumn takes the StLNr.
void Importer::SetTextFlags(GaebObject* target, int taColumn, int tbColumn, int markerColumn, int first, int last) {
  if (!target) return;
  char marker = Column(markerColumn);
  if (marker == '1' || marker == '2') target->Member(members::Beschreibung::StLNr)->SetText(Trimmed(first, last));
  if (Column(taColumn) == 'X') SetYes(target, members::Beschreibung::LangtextTA);
  if (Column(tbColumn) == 'X') SetYes(target, members::Beschreibung::LangtextTB);
}

// Turns the block gathered by RecordT1 into a text object under the LV. freeTextAfter_ decides
// whether it becomes the front or the back text, so it must still have its old value when this
// runs. The block is cleared at the end, ready for the next one.
void Importer::StoreFreeText() {
  GaebObject* lv = Lv(true);
  if (!lv) return;
  const char* name = freeTextAfter_ ? privatenames::kBackText : privatenames::kFrontText;
  GaebNode* node = CreateObject(tree_, name, 3);
  if (!node || node->IsElement()) return;
  if (!AddChild(*lv, name, *node, -1, -1)) {
    // The LV didn't take the node, so it has no parent that would release it and must be destroyed
    // here.
    tree_.Destroy(node);
    return;
  }
  auto* holder = static_cast<GaebObject*>(node);
  if (GaebObject* text = holder->CreateBeschreibung()) {
    text->Member(members::Beschreibung::Kurztext)->SetText(blockFirst_);
    text->Member(members::Beschreibung::Langtext)->SetText(blockText_);
  }
  blockFirst_.clear();
  blockText_.clear();
  blockStarted_ = false;
}

int Importer::RecordT0() {
  // A block that was not closed by T9 before the next one begins is stored first, otherwise its
  // lines would run into the new block.
  if (!blockText_.empty()) StoreFreeText();
  return 1;
}

int Importer::RecordT1() {
  std::string_view line = TrimTrailingBlanks(Field(3, 74));
  // The first line serves twice, as short text and as the start of the long text: lines "A" and
  // "B" give "A" and "A\r\nB". blockStarted_ tells the first line apart, since an empty blockText_
  // can't: a blank first line leaves it empty too.
  if (!blockStarted_) {
    blockFirst_.assign(line);
    blockStarted_ = true;
  } else {
    blockText_ += "\r\n";
  }
  blockText_.append(line);
  return 1;
}

int Importer::RecordT9() {
  // The order matters: the block is stored with the old flag, and then later blocks count as back
  // text. Records 25 and 26 set the same flag, so a block that follows position texts is a back
  // text even if it is the first one.
  StoreFreeText();
  freeTextAfter_ = true;
  return 1;
}

// ---------------------------------------------------------------------------------------
// Header records

int Importer::Record00() {
  // Sets up what the later records rely on: the award, lv_ as the parent of sections and
  // positions, and levels_ for cutting each OZ. A phase outside 40 to 99 or an edition other than
  // "90" gives 0.
  const std::string count = std::to_string(lineCount_);
  const long long phase = ParseIntegerPrefix(Field(11, 12));
  // Phases run from 40 to 99; anything else is no GAEB 90 exchange phase.
  if (phase < 40 || phase > 99) {
    Raise(kUnknownPhase, count);
    return 0;
  }
  const int a = static_cast<int>(phase);
  // The importer reads tender requests. Another phase of the award (80 to 86) is read as
  // far as it matches; any other phase is read as if it were a D83, with the same warning,
  // because the LV of its header belongs under an award.
  GaebObject* vergabe = Vergabe(true);
  if (a != 83) {
    Raise(kPhaseNotSupported, std::to_string(a));
    Raise(kMadeForD83);
    Raise(kReadingAsD83);
  }
  // Phase 84 is stored as 84 and phase 90 as 83; both raise the three warnings above.
  if (vergabe) vergabe->Member(members::Vergabe::DP)->SetInteger(a >= 80 && a <= 86 ? a : 83);
  seen00_ = true;
  if (vergabe) {
    if (GaebObject* ag = vergabe->CreateAG()) {
      ag->Member(members::AG::VergNr)->SetText(Trimmed(14, 28));
      ag->Member(members::AG::DVNr)->SetText(Trimmed(29, 36));
    }
    if (GaebObject* an = vergabe->CreateAN()) {
      an->Member(members::AN::VergNr)->SetText(Trimmed(40, 54));
      an->Member(members::AN::DVNr)->SetText(Trimmed(55, 62));
    }
  }
  // Records 06 and 10 and SectionParent use this pointer without creating anything, so before this
  // point they find no LV and store nothing.
  lv_ = Lv(true);
  GaebObject* info = LvInfo(true);
  if (info) {
    info->Member(members::LVInfo::KurzLang)->SetInteger(Column(13) == 'K' ? 2 : 1);
    // The mask has nine columns, as wide as the OZ field, and the length of a level is how often
    // its character occurs. "1122PPPPI" gives lengths 2, 2, 4 and 1; levels 3 and 4 don't occur
    // and are left out. The levels come out in the fixed order 1 to 4, P, I, whatever the order in
    // the mask.
    std::string_view mask = Field(63, 71);
    int counts[6] = {0, 0, 0, 0, 0, 0};
    for (char c : mask) {
      if (c >= '1' && c <= '4') ++counts[c - '1'];
      if (c == 'P') ++counts[4];
      if (c == 'I') ++counts[5];
    }
    levels_.clear();
    static const char* const kTyp[6] = {"LVStufe", "LVStufe", "LVStufe", "LVStufe", "Position", "Index"};
    static const char* const kBez[6] = {"Bereich", "Abschnitt", "Abschnitt", "Abschnitt", "Position", "Index"};
    for (int i = 0; i < 6; ++i) {
      if (counts[i] == 0) continue;
      GaebObject* glied = info->CreateLVGlied();
      if (!glied) continue;
      glied->Member(members::LVGlied::Typ)->SetText(kTyp[i]);
      glied->Member(members::LVGlied::Bez)->SetText(kBez[i]);
      glied->Member(members::LVGlied::Laenge)->SetInteger(counts[i]);
      // The level keeps its LVGlied so that OzFromGaeb90 can set the format there when it meets a
      // letter.
      levels_.push_back({glied, counts[i]});
    }
  }
  // Checked last, so the header values are already in the tree when a wrong edition ends the
  // record with 0.
  std::string edition(Field(72, 73));
  if (edition != "90") {
    Raise(kEditionNotSupported, count, edition);
    return 0;
  }
  return 1;
}

int Importer::Record01() {
  GaebObject* info = LvInfo(true);
  if (info) {
    std::string_view bez = Field(3, 42);
    // The name is the first eight characters of the same columns that give the full designation.
    info->Member(members::LVInfo::Name)->SetText(bez.substr(0, 8));
    info->Member(members::LVInfo::Bez)->SetText(bez);
    info->Member(members::LVInfo::Datum)->SetText(DateFromGaeb90(Field(43, 50)));
  }
  if (GaebObject* vi = VergabeInfo(true)) {
    vi->Member(members::VergabeInfo::ErDatum)->SetText(DateFromGaeb90(Field(51, 58)));
    // A blank time field is no time of day.
    vi->Member(members::VergabeInfo::ErUhrzeit)->SetText(Trimmed(59, 63));
    vi->Member(members::VergabeInfo::ZusEnde)->SetText(DateFromGaeb90(Field(64, 71)));
  }
  return 1;
}

int Importer::Record02() {
  GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo);
  if (!prj) prj = tree_.CreatePrjInfo();
  if (prj) {
    // A provisional name: Finish replaces it with the start of the file name when a path is given.
    prj->Member(members::PrjInfo::Name)->SetText("GAEB 90");
    prj->Member(members::PrjInfo::Bez)->SetText(Field(3, 62));
  }
  return 1;
}

int Importer::Record03or04(const char* party) {
  // Serves both parties; the slot name says which. The party objects come from record 00, so
  // without that record the address is dropped rather than given a new owner.
  GaebObject* vergabe = Vergabe(false);
  GaebObject* owner = vergabe ? vergabe->Slot(party) : nullptr;
  if (!owner) return 1;
  if (GaebObject* address = owner->CreateAdresse()) {
    address->Member(members::Adresse::Name1)->SetText(Field(3, 62).substr(0, 40));
    address->Member(members::Adresse::PLZ)->SetText("0");
  }
  return 1;
}

int Importer::Record06() {
  int n = static_cast<int>(ParseIntegerPrefix(Field(3, 3)));
  // Kept even when there is no LVInfo, because Record21 needs the count to decide whether a
  // position may be marked as broken down into shares.
  shares_ = n;
  GaebObject* info = lv_ ? lv_->Slot(kinds::LV::LVInfo) : nullptr;
  if (!info) return 1;
  info->Member(members::LVInfo::AnzEPAnteile)->SetInteger(n);
  // The column is tested for content only; the label stored is the fixed word, not the file's own.
  if (!Trimmed(4, 17).empty()) info->Member(members::LVInfo::BezZeit)->SetText("Stunden");
  if (n > 0) {
    info->Member(members::LVInfo::BezEPAnteil1)->SetText(Trimmed(18, 31));
    info->Member(members::LVInfo::BezEPAnteil2)->SetText(Trimmed(32, 45));
    info->Member(members::LVInfo::BezEPAnteil3)->SetText(Trimmed(46, 59));
    info->Member(members::LVInfo::BezEPAnteil4)->SetText(Trimmed(60, 73));
  }
  return 1;
}

int Importer::Record08() {
  GaebObject* vi = VergabeInfo(false);
  if (!vi) return 1;
  vi->Member(members::VergabeInfo::Wae)->SetText(Trimmed(3, 8));
  vi->Member(members::VergabeInfo::WaeBez)->SetText(Field(9, 58));
  return 1;
}

int Importer::Record10() {
  if (!lv_) return 1;
  GaebObject* group = lv_->Slot(kinds::LV::LosGr);
  // The first record 10 creates the group with number 1; each later one adds its LosNr to that
  // same group.
  if (!group) {
    group = lv_->CreateChild(kinds::LV::LosGr);
    if (!group) return 1;
    group->Member(members::LosGr::LosGrNr)->SetInteger(1);
  }
  const std::string args[2] = {"LosNr", std::string(Field(3, 4))};
  if (GaebNode* e = group->ReadElement(Arguments(args, 2))) group->AppendChild(e);
  return 1;
}

int Importer::Record99() {
  seen99_ = true;
  // Two decimals are implied, so 1900 is read as 19.
  if (GaebObject* info = LvInfo(true)) SetNumber(info, members::LVInfo::USt, NumberAt(22, 25, 2));
  StampGaebInfo();
  return 1;
}

void Importer::StampGaebInfo() {
  // Does nothing when the header exists, so Record99 and Finish can both call it and the first
  // call wins.
  if (!tree_.Slot(kinds::GAEB::GAEBInfo)) {
    GaebObject* info = tree_.CreateGAEBInfo();
    if (!info) return;
    StampVersionAndTime(*info);
    info->Member(members::GAEBInfo::ProgSystem)->SetText("Kalvora");
    info->Member(members::GAEBInfo::ProgName)->SetText("Kalvora / gaeb90 import");
    info->Member(members::GAEBInfo::Zertifikat)->SetText("N");
    info->Member(members::GAEBInfo::Zeichensatz)->SetText("ANSI");
  }
}

// ---------------------------------------------------------------------------------------
// Structure records

GaebObject* Importer::SectionParent() const { return section_ ? section_ : lv_; }

int Importer::Record11() {
  GaebObject* parent = SectionParent();
  if (!parent) return 1;
  // At the depth limit the new section is hung beside the open one and the depth stays as it is.
  // With 32 sections open, a 33rd goes under the parent of the 32nd and becomes the current
  // section.
  bool sibling = section_ && sectionDepth_ >= kMaxSectionDepth;
  if (sibling) parent = section_->Parent();
  GaebObject* section = parent->CreateLVBereich();
  if (!section) return 1;
  section_ = section;
  if (!sibling) ++sectionDepth_;
  std::string oz = OzFromGaeb90(Field(3, 11));
  // Record 32 finds its section through this map, even after the section is closed. The first
  // section with a given OZ keeps the entry; a later duplicate isn't reachable by it. The key is
  // in lower case, so the lookup ignores ASCII case.
  sectionsByOz_.try_emplace(LowerAscii(oz), section);
  section->Member(members::LVBereich::OZ)->SetText(oz);
  std::string group = Trimmed(13, 15);
  if (!group.empty()) {
    section->Member(members::LVBereich::ZZVGruppeNr)->SetInteger(ParseIntegerPrefix(group));
    section->Member(members::LVBereich::ZZVLfdNr)->SetInteger(ParseIntegerPrefix(Field(16, 16)));
  }
  return 1;
}

int Importer::Record12() {
  // A designation may span several records 12; each adds one line to the current section's text.
  if (section_) AppendLine(section_->Member(members::LVBereich::Bez), Field(3, 42));
  return 1;
}

int Importer::Record31() {
  if (!section_) return 1;
  GaebObject* parent = section_->Parent();
  // Closes one level. When the parent isn't of type 194, section_ becomes null and SectionParent
  // gives the LV again, so what follows stands directly under it.
  section_ = parent && parent->TypeId() == 194 ? parent : nullptr;
  if (sectionDepth_ > 0) --sectionDepth_;
  return 1;
}

int Importer::Record20() {
  GaebObject* parent = SectionParent();
  if (!parent) return 1;
  GaebObject* hint = parent->CreateHinweis();
  if (!hint) return 1;
  // From here on records 25 and 26 write to the hint, until another record sets a new target.
  NewTextTarget(hint);
  SetTextFlags(target_, 3, 4, 5, 6, 22);
  return 1;
}

int Importer::Record41() {
  if (!section_) return 1;
  GaebObject* ausf = section_->CreateAusfBeschr();
  if (!ausf) return 1;
  // Remembered for record 42, which attaches its description to the latest record 41.
  ausf_ = ausf;
  ausf->Member(members::AusfBeschr::AusfNr)->SetInteger(ParseIntegerPrefix(Field(3, 6)));
  ausf->Member(members::AusfBeschr::AusfBez)->SetText(Field(7, 61).substr(0, 40));
  return 1;
}

int Importer::Record42() {
  if (!ausf_) return 1;
  GaebObject* text = ausf_->CreateBeschreibung();
  if (!text) return 1;
  target_ = text;
  completionClosed_ = true;
  SetTextFlags(text, 3, 4, 5, 6, 22);
  return 1;
}

// Addresses a section by its OZ, not by the current nesting. The percentage is looked at first;
// the absolute amount counts only when the percentage columns are blank. An unknown OZ is passed
// over.
int Importer::Record32() {
  std::string oz = OzFromGaeb90(Field(3, 11));
  auto it = sectionsByOz_.find(LowerAscii(oz));
  if (it == sectionsByOz_.end()) return 1;
  GaebObject* section = it->second;
  if (!Trimmed(25, 31).empty()) {
    const Number p = DiscountAt(25, 31);
    if (!p.value.IsZero()) SetNumber(section, members::LVBereich::NachlassProz, p);
  } else if (!Trimmed(33, 44).empty()) {
    // Column 32 "-" marks a discount, which is stored as a positive amount.
    Number d = NumberAt(33, 44, 2);
    // Without the minus the amount is a surcharge and is stored negated: 10000 becomes -100, while
    // the same digits after a "-" become 100.
    if (Column(32) != '-') {
      d.value = -d.value;
      d.text = "-" + d.text;
    }
    SetNumber(section, members::LVBereich::NachlassAbs, d);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Position records

int Importer::Record21() {
  // Positions stand in the current section, or directly in the LV when it has no sections.
  GaebObject* parent = SectionParent();
  if (!parent) return 1;
  // Column 20 chooses the object: Z, A and Y give a surcharge position, everything else an
  // ordinary one. Each branch clears the other pointer, so at most one of position_ and surcharge_
  // is set, and the records that follow use this to tell which kind they belong to.
  const char kind = Column(20);
  GaebObject* node;
  if (kind == 'Z' || kind == 'A' || kind == 'Y') {
    node = parent->CreateZuschlPosition();
    if (!node) return 1;
    surcharge_ = node;
    position_ = nullptr;
    node->Member(members::Position::OZ)->SetText("");
    node->Member(members::ZuschlPosition::ZuschlArt)->SetText(kind == 'Y' ? "P" : std::string(1, kind));
  } else {
    node = parent->CreatePosition();
    if (!node) return 1;
    position_ = node;
    surcharge_ = nullptr;
    node->Member(members::Position::OZ)->SetText("");
    if (Column(12) == 'S') SetYes(node, members::Position::StPos);
    if (kind == 'E') SetYes(node, members::Position::Bezuschl);
  }
  // Must be asked before NewTextTarget, which creates a missing description. A description that
  // was already there keeps its flags and its number.
  bool hadText = node->Slot(kinds::Position::Beschreibung) != nullptr;
  NewTextTarget(node);
  if (!hadText) SetTextFlags(target_, 42, 43, 44, 45, 61);
  node->Member(members::Position::OZ)->SetText(OzFromGaeb90(Field(3, 11)));
  const char zz = Column(12);
  if (zz == 'G') {
    node->Member(members::Position::ZZLfdNr)->SetInteger(0);
    node->Member(members::Position::ZZGruppeNr)->SetText(Trimmed(15, 17));
  } else if (zz == 'A') {
    node->Member(members::Position::ZZLfdNr)->SetText(Trimmed(18, 18));
    node->Member(members::Position::ZZGruppeNr)->SetText(Trimmed(15, 17));
  }
  const char need = Column(13);
  if (need == 'E' || need == 'M') node->Member(members::Position::Bedarf)->SetText(std::string(1, need));
  std::string addendum = Trimmed(39, 41);
  if (!addendum.empty()) node->Member(members::Position::NachtrNr)->SetText(addendum);
  if (Column(62) == 'R') SetYes(node, members::Position::Entf);
  // Quantity, unit and the flags below belong to ordinary positions; a surcharge position is
  // finished here.
  if (node == position_) {
    std::string_view unit = Field(35, 38);
    Number quantity = Signed(24, 34, 23, 3);
    // A lump sum may come without a quantity and then counts as 1, or -1 with a minus in column
    // 23. Otherwise three decimals are implied, so 12500 is 12.5. The unit must fill its four
    // columns with exactly "psch".
    if (Trimmed(24, 34).empty() && unit == "psch") quantity = {Decimal(Column(23) == '-' ? -1 : 1), "1"};
    SetNumber(node, members::Position::Menge, quantity);
    node->Member(members::Position::ME)->SetText(unit);
    if (Column(19) == 'X' && shares_ > 0) SetYes(node, members::Position::EPAufgl);
    const char ref = Column(21);
    if (ref == 'B' || ref == 'W') node->Member(members::Position::BezugBeschr)->SetText(std::string(1, ref));
    if (Column(22) == 'X') SetYes(node, members::Position::FrMenge);
  }
  return 1;
}

int Importer::Record22or23() {
  std::string oz = OzFromGaeb90(Field(3, 11));
  // Prices are taken over only when the record's OZ matches the position read last, ignoring case;
  // a record with another OZ changes nothing. Both sides went through OzFromGaeb90, so padding
  // makes no difference.
  if (position_ && EqualsNoCase(position_->MemberText(members::Position::OZ), oz)) {
    SetNumber(position_, members::Position::EP, Signed(13, 22, 12, 2));
    // The bid's own quantity replaces the stored one only where Record21 marked the quantity as
    // free.
    if (position_->MemberText(members::Position::FrMenge) == "J")
      SetNumber(position_, members::Position::Menge, Signed(38, 48, 37, 3));
    // The discount column holds the factor that remains (950000 for 5 %), as record 32 and
    // the export have it.
    if (!Trimmed(49, 55).empty()) {
      const Number p = DiscountAt(49, 55);
      if (!p.value.IsZero()) SetNumber(position_, members::Position::NachlassProz, p);
    }
  } else if (surcharge_ && EqualsNoCase(surcharge_->MemberText(members::ZuschlPosition::OZ), oz)) {
    SetNumber(surcharge_, members::ZuschlPosition::Zuschlag, Signed(57, 61, 56, 2));
  }
  return 1;
}

int Importer::Record24() {
  if (!position_) return 1;
  SetYes(position_, members::Position::LeitBeschr);
  GaebObject* sub = position_->CreateUnterBeschr();
  if (!sub) return 1;
  sub->Member(members::UnterBeschr::UbNr)->SetText(Field(3, 4));
  std::string unit = Trimmed(17, 20);
  // A blank unit or "----" means the sub-description has no quantity of its own, so neither
  // quantity nor unit is stored.
  if (!unit.empty() && unit != "----") {
    SetNumber(sub, members::UnterBeschr::Menge, Signed(6, 16, 5, 3));
    sub->Member(members::UnterBeschr::ME)->SetText(unit);
  }
  if (GaebObject* text = sub->CreateBeschreibung()) {
    target_ = text;
    completionClosed_ = true;
    SetTextFlags(text, 21, 22, 23, 24, 40);
  }
  if (Column(41) == 'X') SetYes(sub, members::UnterBeschr::FrMenge);
  return 1;
}

int Importer::Record25() {
  freeTextAfter_ = true;
  if (target_) AppendLine(target_->Member(members::Beschreibung::Kurztext), Field(3, 72));
  return 1;
}

int Importer::Record26() {
  freeTextAfter_ = true;
  if (!target_) return 1;
  // Appends one line of long text. Markers A and B carry completions, written in the file between
  // apostrophes and in the tree as nested brackets: number 1, marker A and the line "Typ '...'
  // oder gl." give "[TA1Typ [...] oder gl.]". completionClosed_ carries an apostrophe still open
  // over to the next record.
  GaebElement* element = target_->Member(members::Beschreibung::Langtext);
  std::string& text = Growing(element);
  if (!text.empty()) text += "\r\n";
  const char marker = Column(5);
  if (marker == 'A') SetYes(target_, members::Beschreibung::LangtextTA);
  if (marker == 'B') SetYes(target_, members::Beschreibung::LangtextTB);
  std::string_view line = Field(6, 60);
  if (marker != 'A' && marker != 'B') {
    text.append(line);
  } else if (completionClosed_) {
    line = TrimTrailingBlanks(line);
    std::size_t b = line.find('\'');
    if (b == std::string_view::npos) {
      // A completion group closed on the line before goes on over this line.
      if (text.size() >= 3 && text[text.size() - 3] == ']') {
        text.erase(text.size() - 3, 1);
        text.append(TrimBlanks(line));
        text += ']';
      } else {
        text.append(line);
      }
    } else {
      text += "[T";
      text += marker;
      text.append(TrimBlanks(Field(3, 4)));
      text.append(line.substr(0, b));
      text += '[';
      std::size_t e = line.find('\'', b + 1);
      if (e != std::string_view::npos) {
        text.append(line.substr(b + 1, e - b - 1));
        text += ']';
        text.append(line.substr(e + 1));
        text += ']';
      } else {
        text.append(line.substr(b + 1));
        // No second apostrophe on this line: both brackets stay open, and the following marked
        // lines are added to the fill-in part until one holds the closing apostrophe.
        completionClosed_ = false;
      }
    }
  } else {
    line = TrimTrailingBlanks(line);
    std::size_t b = line.find('\'');
    if (b == std::string_view::npos) {
      text.append(line);
    } else {
      // The apostrophe ends the fill-in part and the rest of the line ends the group, so "..' mm"
      // adds "..]mm]" and closes both brackets.
      text.append(line.substr(0, b));
      text += ']';
      text.append(TrimBlanks(line.substr(b + 1)));
      text += ']';
      completionClosed_ = true;
    }
  }
  // The buffer alone has changed so far; this call gives the element its place in the description
  // with the first line.
  Grown(element);
  return 1;
}

int Importer::Record27() {
  if (!position_) return 1;
  std::string key = Trimmed(3, 11);
  // Without a quantity the catalogue key applies to the whole position and is attached to it
  // directly; with neither quantity nor key there is nothing to store. With a quantity, a split of
  // its own takes both, and a blank key becomes "0".
  if (Trimmed(33, 43).empty()) {
    if (key.empty()) return 1;
    const std::string args[4] = {"KatZuord", "KatKgr", Trimmed(44, 55), key};
    if (GaebNode* k = position_->ReadElement(Arguments(args, 4))) position_->AppendChild(k);
    return 1;
  }
  GaebObject* split = position_->CreateMengensplit();
  if (!split) return 1;
  SetNumber(split, members::Position::Menge, Signed(33, 43, 32, 3));
  const std::string args[4] = {"KatZuord", "KatKgr", Trimmed(44, 55), key.empty() ? std::string("0") : key};
  if (GaebNode* k = split->ReadElement(Arguments(args, 4))) split->AppendChild(k);
  return 1;
}

int Importer::Record28() {
  if (position_) {
    // Overrides whatever reference kind Record21 took from column 21, since this record names the
    // position referred to.
    position_->Member(members::Position::BezugBeschr)->SetText("W");
    position_->Member(members::Position::BezugOZ)->SetText(OzFromGaeb90(Field(58, 66)));
    position_->Member(members::Position::BezugAusfNr)->SetText(Trimmed(67, 70));
  }
  if (surcharge_) {
    surcharge_->Member(members::ZuschlPosition::BezugOZ)->SetText(OzFromGaeb90(Field(58, 66)));
    surcharge_->Member(members::ZuschlPosition::BezugAusfNr)->SetText(Trimmed(67, 70));
  }
  return 1;
}

int Importer::Record29() {
  // Adds one partial quantity to the current surcharge position, naming the position it applies to
  // by its OZ. Each record appends another entry.
  if (!surcharge_) return 1;
  const std::string args[3] = {"ZuschlTMenge", OzFromGaeb90(Field(3, 11)), ""};
  GaebNode* node = surcharge_->ReadElement(Arguments(args, 3));
  if (!node || node->IsElement()) return 1;
  surcharge_->AppendChild(node);
  SetNumber(static_cast<GaebObject*>(node), members::ZuschlTMenge::TMenge, Signed(13, 23, 12, 3));
  return 1;
}

int Importer::Record30() {
  // Needs an ordinary position; after a surcharge position position_ is null. The time has four
  // implied decimals, so 15000 is 1.5, and the four price shares have two.
  if (!position_) return 0;
  SetNumber(position_, members::Position::Zeit, NumberAt(3, 12, 4));
  SetNumber(position_, members::Position::EPAnteil1, NumberAt(13, 22, 2));
  SetNumber(position_, members::Position::EPAnteil2, NumberAt(23, 32, 2));
  SetNumber(position_, members::Position::EPAnteil3, NumberAt(33, 42, 2));
  SetNumber(position_, members::Position::EPAnteil4, NumberAt(43, 52, 2));
  return 1;
}

// ---------------------------------------------------------------------------------------
// The end of an import

void Importer::Finish(const char* path) {
  // Comes first because the gathered texts are still outside the tree: until now their elements
  // hold no more than the first stored state.
  StoreGrown();
  // Many files end without record 99; the tree still needs the header it would have given.
  if (seen00_) StampGaebInfo();
  // Names the project after the file: the part behind the last separator, cut to eight characters,
  // so "in/tender01.d83" gives "tender01". Without a record 02 there is no project object and none
  // is created here.
  if (GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo); prj && path) {
    std::string_view p = path;
    std::size_t cut = p.find_last_of("/:\\");
    std::string_view name = cut == std::string_view::npos ? p : p.substr(cut + 1);
    prj->Member(members::PrjInfo::Name)->SetText(name.substr(0, 8));
  }
  // Puts the header objects where the tree expects them, whatever order the records came in. Both
  // moves go to the same place, so the sequence of the calls decides how the two stand to each
  // other; the same holds for the two moves inside the award below.
  if (GaebObject* prj = tree_.Slot(kinds::GAEB::PrjInfo)) tree_.MoveChild(prj, nullptr);
  if (GaebObject* info = tree_.Slot(kinds::GAEB::GAEBInfo)) tree_.MoveChild(info, nullptr);
  if (GaebObject* vergabe = tree_.Slot(kinds::GAEB::Vergabe)) {
    if (GaebObject* vi = vergabe->Slot(kinds::Vergabe::VergabeInfo)) vergabe->MoveChild(vi, nullptr);
    if (GaebElement* dp = vergabe->FindMember(members::Vergabe::DP); dp && dp->IsListed())
      vergabe->MoveChild(dp, nullptr);
    if (GaebObject* lv = vergabe->Slot(kinds::Vergabe::LV))
      if (GaebObject* info = lv->Slot(kinds::LV::LVInfo)) lv->MoveChild(info, nullptr);
  }
}

}  // namespace kalvora::gaeb90
