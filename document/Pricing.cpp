// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Pricing.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/Number.h"
#include "document/PrivateData.h"
#include "gaebxml/XmlData.h"
#include "toolbox/Decimal.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora::document {

namespace {

// A stored amount: an empty element is 0, a text that is no number is invalid and makes
// every result that depends on it invalid.
Decimal Value(std::string_view text) { return Decimal::ParseStored(text); }

// The digits of the result fields (GB, GBZuschl, Summe, SummeNachNL: N 14.2).
constexpr int kAmountDigits = 14;
constexpr int kAmountDecimals = 2;

// An amount as a result field may hold it: invalid when it does not fit its field, so that
// it is never written cut or rounded away.
Decimal Checked(const Decimal& x) { return x.FitsField(kAmountDigits, kAmountDecimals) ? x : Decimal::Invalid(); }

// The elements the rules read and write, by compile-time name. Positions and surcharge
// positions share most of them (as do sections and LVInfo): an object of the other class
// finds its member of the same name by the folded index the name carries.
namespace F {
constexpr MemberId Beauftragt = members::Position::Beauftragt;
constexpr MemberId Bedarf = members::Position::Bedarf;
constexpr MemberId Bezuschl = members::Position::Bezuschl;
constexpr MemberId EP = members::Position::EP;
constexpr MemberId Entf = members::Position::Entf;
constexpr MemberId GB = members::Position::GB;
constexpr MemberId GBZuschl = members::ZuschlPosition::GBZuschl;
constexpr MemberId Menge = members::Position::Menge;
constexpr MemberId NachlassAbs = members::LVBereich::NachlassAbs;
constexpr MemberId NachlassProz = members::Position::NachlassProz;
constexpr MemberId OZ = members::Position::OZ;
constexpr MemberId Summe = members::LVBereich::Summe;
constexpr MemberId SummeNachNL = members::LVBereich::SummeNachNL;
constexpr MemberId SummePsch = members::LVBereich::SummePsch;
constexpr MemberId TMenge = members::ZuschlTMenge::TMenge;
constexpr MemberId USt = members::LVInfo::USt;
constexpr MemberId ZZGruppeNr = members::Position::ZZGruppeNr;
constexpr MemberId ZZLfdNr = members::Position::ZZLfdNr;
constexpr MemberId ZZVGruppeNr = members::LVBereich::ZZVGruppeNr;
constexpr MemberId ZZVLfdNr = members::LVBereich::ZZVLfdNr;
constexpr MemberId Zeit = members::Position::Zeit;
constexpr MemberId ZuschlArt = members::ZuschlPosition::ZuschlArt;
constexpr MemberId Zuschlag = members::ZuschlPosition::Zuschlag;
}  // namespace F

// A coded one-letter value such as "J" ignoring case.
bool IsLetter(std::string_view text, char lower) { return text.size() == 1 && AsciiLower(text[0]) == lower; }

// The time units of LVInfo.BezZeit.
constexpr const char* kHours = "Stunden";
constexpr const char* kMinutes = "Minuten";

// Stores text unless the element holds it already: a recalculation mostly confirms what is
// there, and an unchanged value need not be written again.
void Store(GaebElement& e, std::string_view text) {
  if (!e.HasValue() || e.Text() != text) e.SetText(text);
}
// An amount stored as two-decimal text with a comma; one that is invalid or does not fit
// leaves the element empty. Returns whether it was stored.
// The text of such an amount, formatted into buf; empty when it is invalid or does not fit.
std::string_view AmountText(const Decimal& x, char (&buf)[Decimal::kFormatMax]) {
  // Written with two decimals the text is at most as long as the field allows.
  const std::size_t n = x.FormatTo(buf, kAmountDecimals);
  const bool fits = n > 0 && n <= static_cast<std::size_t>(kAmountDigits);
  return fits ? std::string_view(buf, n) : std::string_view();
}
bool StoreAmount(GaebElement& e, const Decimal& x) {
  char buf[Decimal::kFormatMax];
  const std::string_view text = AmountText(x, buf);
  Store(e, text);
  return !text.empty();
}
GaebElement* Find(const GaebObject& o, MemberId f) { return o.FindMember(f); }
GaebElement* Make(GaebObject& o, MemberId f) { return o.Member(f); }
std::string_view Text(const GaebObject& o, MemberId f) { return o.MemberText(f); }
bool IsValue(const GaebObject& o, MemberId f, std::string_view value) {
  const std::string_view text = Text(o, f);
  if (value.size() == 1) return IsLetter(text, AsciiLower(value[0]));
  return EqualsNoCase(text, value);
}

// The elements of one object, for the loops that read many elements of the same object.
class Fields {
 public:
  explicit Fields(GaebObject& o) : o_(o) {}
  GaebElement* Find(MemberId f) const { return o_.FindMember(f); }
  GaebElement* Make(MemberId f) const { return o_.Member(f); }
  std::string_view Text(MemberId f) const { return o_.MemberText(f); }
  Decimal Number(MemberId f) const { return Value(Text(f)); }
  bool Is(MemberId f, char lower) const { return IsLetter(Text(f), lower); }
  long long Integer(MemberId f) const {
    const GaebElement* e = Find(f);
    return e ? e->Integer() : 0;
  }
  GaebObject& Object() const { return o_; }

 private:
  GaebObject& o_;
};
bool IsEmptyText(const GaebObject& o, MemberId f) { return Text(o, f).empty(); }
Decimal Number(const GaebObject& o, MemberId f) { return Value(Text(o, f)); }
long long Integer(const GaebObject& o, MemberId f) {
  const GaebElement* e = Find(o, f);
  return e ? e->Integer() : 0;
}
bool SetAmount(GaebObject& o, MemberId f, const Decimal& x) {
  GaebElement* e = Make(o, f);
  return e && StoreAmount(*e, x);
}
// Empties an element that holds something; one that holds nothing is left as it is, so
// that no empty element is added to the file.
void ClearAmount(GaebObject& o, MemberId f) {
  GaebElement* e = Find(o, f);
  if (e && !e->IsEmpty()) e->SetText("");
}
// The text re-read with a decimal comma.
void Recomma(GaebObject& o, MemberId f) {
  GaebElement* e = Find(o, f);
  if (!e || !e->HasValue()) return;
  if (e->Text().find('.') != std::string::npos) e->SetText(ToDisplayComma(e->Text()));
}

// The results of the totals walks: written into the tree, or, with beside, kept there and
// the tree only read. A result is read back as the walk left it.
std::string_view Result(const GaebObject& o, MemberId f, const ComputedTotals* beside) {
  if (beside)
    if (const std::string* t = beside->Find(o, f)) return *t;
  return Text(o, f);
}
bool IsEmptyResult(const GaebObject& o, MemberId f, const ComputedTotals* beside) {
  return Result(o, f, beside).empty();
}
bool PutAmount(GaebObject& o, MemberId f, const Decimal& x, ComputedTotals* beside) {
  if (!beside) return SetAmount(o, f, x);
  char buf[Decimal::kFormatMax];
  const std::string_view text = AmountText(x, buf);
  beside->Put(o, f, text);
  return !text.empty();
}
void PutText(GaebObject& o, MemberId f, std::string_view text, ComputedTotals* beside) {
  if (beside)
    beside->Put(o, f, text);
  else
    Make(o, f)->SetText(text);
}
void ClearResult(GaebObject& o, MemberId f, ComputedTotals* beside) {
  if (beside) {
    if (!Text(o, f).empty()) beside->Put(o, f, "");
    return;
  }
  ClearAmount(o, f);
}
void RecommaResult(GaebObject& o, MemberId f, ComputedTotals* beside) {
  if (!beside) return Recomma(o, f);
  const std::string_view text = Result(o, f, beside);
  if (text.find('.') != std::string::npos) beside->Put(o, f, ToDisplayComma(text));
}

GaebObject* AsObject(GaebNode* n) { return n && n->IsObject() ? static_cast<GaebObject*>(n) : nullptr; }
GaebObject* NextOfKind(GaebObject* o) { return AsObject(o->NextOfKind()); }

// Child kinds the walks follow; sections and the LV find theirs by the folded name index.
namespace K {
constexpr KindId LVBereich = kinds::LVBereich::LVBereich;
constexpr KindId Position = kinds::LVBereich::Position;
constexpr KindId ZuschlPosition = kinds::LVBereich::ZuschlPosition;
constexpr KindId ZuschlTMenge = kinds::ZuschlPosition::ZuschlTMenge;
}  // namespace K
GaebObject* Kid(const GaebObject& o, KindId k) { return o.Slot(k); }

}  // namespace

// OZ lookups of one pricing operation: the positions of the LV by OZ (ignoring case), in
// the order FindPositionByOZ searches, so each lookup finds what that search finds. The
// index grows on demand: a lookup that misses takes further positions in search order
// until it finds its OZ. Partial quantities mostly name positions near the surcharge
// position, and the walks go through the LV in the same order, so the index takes in
// positions the walk has just had in the cache; a name that exists nowhere takes in the
// rest once. An open-addressing table over ordinals, eight bytes a slot, so that even the
// table of a large LV stays in the caches; no rule changes an OZ while the index lives.
class PositionIndex {
 public:
  explicit PositionIndex(const GaebNode* anyNode) : anyNode_(anyNode) {}
  GaebObject* Find(std::string_view oz) {
    if (!started_) Start();
    const std::uint32_t h = Hash(oz);
    if (GaebObject* p = Lookup(oz, h)) return p;
    while (GaebObject* p = Next()) {
      const std::string_view key = Text(*p, F::OZ);
      const std::uint32_t kh = Hash(key);
      if (Insert(p, key, kh) && kh == h && EqualsNoCase(key, oz)) return p;
    }
    return nullptr;
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t ordinal = 0;  // 1 + index into order_, 0 for a free slot
  };
  static std::uint32_t Hash(std::string_view t) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : t) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  void Start() {
    started_ = true;
    GaebObject* lv = anyNode_ ? FindLV(*anyNode_) : nullptr;
    if (!lv) return;
    nextPosition_ = Kid(*lv, K::Position);
    if (GaebObject* s = Kid(*lv, K::LVBereich)) sections_.push_back(s);
  }
  // The next position in search order: a list's positions, then its child sections, then
  // the next section of the chain.
  GaebObject* Next() {
    while (!nextPosition_) {
      if (sections_.empty()) return nullptr;
      GaebObject* s = sections_.back();
      sections_.pop_back();
      if (GaebObject* sibling = NextOfKind(s)) sections_.push_back(sibling);
      if (GaebObject* child = Kid(*s, K::LVBereich)) sections_.push_back(child);
      nextPosition_ = Kid(*s, K::Position);
    }
    GaebObject* p = nextPosition_;
    nextPosition_ = NextOfKind(p);
    return p;
  }
  GaebObject* Lookup(std::string_view oz, std::uint32_t h) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.ordinal == 0) return nullptr;
      GaebObject* p = order_[slot.ordinal - 1];
      if (slot.hash == h && EqualsNoCase(Text(*p, F::OZ), oz)) return p;
    }
  }
  // False when the OZ is there already (the first in search order stays).
  bool Insert(GaebObject* p, std::string_view oz, std::uint32_t h) {
    if ((order_.size() + 1) * 2 > slots_.size()) Grow();
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.ordinal == 0) {
        order_.push_back(p);
        slot = {h, static_cast<std::uint32_t>(order_.size())};
        return true;
      }
      if (slot.hash == h && EqualsNoCase(Text(*order_[slot.ordinal - 1], F::OZ), oz)) return false;
    }
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot());
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.ordinal == 0) continue;
      std::size_t i = slot.hash & mask_;
      while (slots_[i].ordinal != 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  const GaebNode* anyNode_;
  bool started_ = false;
  GaebObject* nextPosition_ = nullptr;
  std::vector<GaebObject*> sections_;  // sections still to search, the next on top
  std::vector<GaebObject*> order_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

namespace {

GaebObject* SearchPositions(GaebObject* first, std::string_view oz) {
  for (GaebObject* p = first; p; p = NextOfKind(p))
    if (EqualsNoCase(Text(*p, F::OZ), oz)) return p;
  return nullptr;
}

GaebObject* SearchSections(GaebObject* first, std::string_view oz) {
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    if (GaebObject* p = SearchPositions(Kid(*s, K::Position), oz)) return p;
    if (GaebObject* p = SearchSections(Kid(*s, K::LVBereich), oz)) return p;
  }
  return nullptr;
}

// The markup type a surcharge position read from GAEB DA XML keeps, "" for any other.
std::string_view MarkupType(const GaebObject& z) {
  const GaebElement* e = z.FindPrivateElement(xmldata::kMarkupType);
  return e ? e->Text() : std::string_view();
}

// What a position's own inputs give.
PositionTotals AmountsOf(const Fields& p) {
  return TotalsOf(p.Number(F::EP), p.Number(F::Menge), p.Number(F::NachlassProz));
}

// The GB of a position as sums and surcharge bases take it: its stored text. An empty GB
// is 0, unless the position counts and its own inputs give no total: then nothing that
// adds it can be computed either.
Decimal GbOf(GaebObject& p, const ComputedTotals* beside = nullptr) {
  const std::string_view text = Result(p, F::GB, beside);
  if (!text.empty()) return Value(text);
  if (!PositionCounts(p)) return Decimal();
  return AmountsOf(Fields(p)).gb.IsValid() ? Decimal() : Decimal::Invalid();
}

// The GB of a surcharge position as sums take it; an empty GB is 0 unless its rate is no
// number.
Decimal SurchargeGbOf(const GaebObject& z, const ComputedTotals* beside = nullptr) {
  const std::string_view text = Result(z, F::GB, beside);
  if (!text.empty()) return Value(text);
  return Number(z, F::Zuschlag).IsValid() ? Decimal() : Decimal::Invalid();
}

// The base of a kind "P" surcharge: the named partial quantities at their positions' EP. A
// part of an XML markup item that names no quantity takes its item whole, at its total.
Decimal PartialQuantityBase(GaebObject& z, PositionIndex* index, const ComputedTotals* beside) {
  const bool wholeItems = MarkupType(z) == xmldata::kListInSubQty;
  Decimal base;
  for (GaebNode* n = Kid(z, K::ZuschlTMenge); n; n = n->NextOfKind()) {
    auto& part = static_cast<GaebObject&>(*n);
    const std::string_view oz = Text(part, F::OZ);
    GaebObject* p = index ? index->Find(oz) : FindPositionByOZ(z, oz);
    if (!p) continue;
    if (wholeItems && IsEmptyText(part, F::TMenge))
      base += GbOf(*p, beside);
    else
      base += Number(part, F::TMenge) * Number(*p, F::EP);
  }
  return base;
}

// Writes a surcharge position from the bases of its kinds "A" and "Z" (computed by the
// caller from the siblings before it). baseA is the base of the kind as the surcharge
// position has it: all positions before it, or, for the XML's "AllInCat", those since the
// surcharge position before them. Returns false when its GB could not be computed (a base
// or rate that is no number, a result too large for its field): GB is then empty.
bool ApplySurcharge(GaebObject& z, const Decimal& baseA, const Decimal& baseZ, PositionIndex* index,
                    ComputedTotals* beside = nullptr) {
  const std::string_view kind = Text(z, F::ZuschlArt);
  bool computed = true;
  Decimal base;
  if (EqualsNoCase(kind, "A"))
    base = baseA;
  else if (EqualsNoCase(kind, "Z"))
    base = baseZ;
  else if (EqualsNoCase(kind, "P"))
    base = PartialQuantityBase(z, index, beside);
  else
    computed = false;
  bool ok = true;
  if (computed) {
    PutAmount(z, F::GBZuschl, Round2(base), beside);
    ok = PutAmount(z, F::GB, Round2(Number(z, F::Zuschlag).PercentOf(base)), beside);
  }
  RecommaResult(z, F::GBZuschl, beside);
  RecommaResult(z, F::GB, beside);
  return ok;
}

bool AddsToKindA(const GaebObject& z) { return IsValue(z, F::ZuschlArt, "Z") || IsValue(z, F::ZuschlArt, "P"); }

// Name ids of the position's private elements in one tree, so finding them compares
// numbers (names are matched ignoring case only when the ids do not match).
struct PrivateIds {
  int beforeDiscount = -1;
  int hours = -1;
  static PrivateIds Of(GaebTree* tree) {
    PrivateIds ids;
    if (tree) {
      ids.beforeDiscount = tree->Names().Intern(privatenames::kTotalBeforeDiscount);
      ids.hours = tree->Names().Intern(privatenames::kHours);
    }
    return ids;
  }
};

// RecalcPosition with the priced context already known (the walks over the LV know it
// from the sections they pass).
struct PositionResult {
  bool counts = true;  // the walks need it next
  bool valid = true;   // false: the inputs gave no GB (it is left empty)
  Decimal gb;          // what GB now holds as a sum takes it (0 when it was emptied)
};
PositionResult RecalcPositionIn(GaebObject& position, bool pricedContext, const PrivateIds& ids) {
  const Fields p(position);
  GaebElement* beforeDiscount = nullptr;
  GaebElement* hours = nullptr;
  for (GaebNode* e = position.FirstPrivateElement(); e; e = e->NextOfKind()) {
    if (!beforeDiscount && e->NameId() == ids.beforeDiscount) beforeDiscount = static_cast<GaebElement*>(e);
    if (!hours && e->NameId() == ids.hours) hours = static_cast<GaebElement*>(e);
    if (beforeDiscount && hours) break;
  }
  if (!beforeDiscount) beforeDiscount = PrivateElement(position, privatenames::kTotalBeforeDiscount, true);
  const PositionTotals amounts = AmountsOf(p);
  if (beforeDiscount) StoreAmount(*beforeDiscount, amounts.base);
  PositionResult r;
  r.counts = !IsPositionExcluded(position, true, true);
  r.valid = amounts.gb.IsValid();
  if (!pricedContext || !r.counts) {
    GaebElement* gb = p.Find(F::GB);
    if (gb && !gb->IsEmpty()) gb->SetText("");
  } else {
    StoreAmount(*p.Make(F::GB), amounts.gb);
    r.gb = amounts.gb;
  }
  if (!hours) hours = PrivateElement(position, privatenames::kHours, true);
  if (hours) {
    const std::string_view zeit = p.Text(F::Zeit);
    if (zeit.empty())
      Store(*hours, "");
    else
      StoreAmount(*hours, p.Number(F::Menge) * Value(zeit));
  }
  return r;
}

// What one walk over the children of a section or the LV does. Every rule that works on
// such a list (positions, the sums, the surcharge positions) goes in one forward walk: a
// surcharge position looks only at the siblings before it, and those are final when the
// walk reaches it.
struct Walk {
  bool recalcPositions = false;      // RecalcPosition for each position
  bool pricedContext = true;         //   with this context
  bool sumPositions = false;         // SumPositions: counted GB added, the others emptied
  bool recalcSurcharges = false;     // RecalcSurcharge for each surcharge position
  bool sumSurcharges = false;        // SumSurcharges
  ComputedTotals* beside = nullptr;  // where the results go (null: into the tree); only
                                     // without recalcPositions
  Decimal positions;                 // results, rounded; invalid when a counted GB is
  Decimal surcharges;
  bool hasPositions = false;
  bool hasSurcharges = false;
};

void WalkList(GaebObject& parent, Walk& w, PositionIndex* index, const PrivateIds& ids) {
  Decimal positionSum, surchargeSum;
  Decimal all;     // kind "A": positions and the "Z"/"P" surcharges so far
  Decimal marked;  // kind "Z": marked positions since the last surcharge position
  Decimal since;   // "AllInCat": all positions since the last surcharge position
  bool positionSince = false;
  Decimal lastMarked;  // the "Z" base of the last surcharge position
  Decimal lastSince;   // the "AllInCat" base of the last surcharge position
  for (GaebNode* n = parent.FirstChild(); n; n = n->NextSibling()) {
    if (n->IsElement()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    // Fetch ahead: the objects two and three steps on, the table of the next one.
    if (GaebNode* next = n->NextSibling()) {
      if (GaebNode* after = next->NextSibling()) {
        __builtin_prefetch(after);
        if (after->NextSibling()) __builtin_prefetch(after->NextSibling());
        if (after->IsObject()) static_cast<GaebObject*>(after)->PrefetchTable();
      }
      if (next->IsObject()) static_cast<GaebObject*>(next)->PrefetchMembers();
    }
    const int type = o.Class().typeId;
    if (type == kTypePosition) {
      w.hasPositions = true;
      const Fields f(o);
      PositionResult r;
      bool recalculated = false;
      if (w.recalcPositions) {
        r = RecalcPositionIn(o, w.pricedContext, ids);
        recalculated = true;
      } else if (w.sumPositions) {
        r.counts = PositionCounts(o);
      }
      if (w.sumPositions && !r.counts) ClearResult(o, F::GB, w.beside);
      if (w.sumPositions || w.recalcSurcharges) {
        // A total just computed is taken as it is, not read back from its text.
        const Decimal gb = recalculated ? r.gb : GbOf(o, w.beside);
        if (w.sumPositions && r.counts) positionSum += gb;
        if (w.recalcSurcharges) {
          all += gb;
          since += gb;
          if (f.Is(F::Bezuschl, 'j')) marked += gb;
          positionSince = true;
        }
      }
    } else if (type == kTypeZuschlPosition) {
      w.hasSurcharges = true;
      bool failed = false;
      if (w.recalcSurcharges) {
        // Kind "Z" walks back over marked positions to the previous surcharge position that
        // has a position after it; past one without, it goes on as that one did.
        const Decimal baseZ = positionSince ? marked : lastMarked;
        lastMarked = baseZ;
        marked = Decimal();
        // "AllInCat" goes back the same way, over every position.
        const Decimal baseSince = positionSince ? since : lastSince;
        lastSince = baseSince;
        since = Decimal();
        positionSince = false;
        failed = !ApplySurcharge(o, MarkupType(o) == xmldata::kAllInCat ? baseSince : all, baseZ, index, w.beside);
        if (AddsToKindA(o)) all += failed ? Decimal::Invalid() : SurchargeGbOf(o, w.beside);
      }
      if (w.sumSurcharges && PositionCounts(o))
        surchargeSum += failed ? Decimal::Invalid() : SurchargeGbOf(o, w.beside);
    }
  }
  w.positions = Round2(positionSum);
  w.surcharges = Round2(surchargeSum);
}

// The total a section adds to its parent's sum, from what it holds: the lump sum when set,
// else the sum after discount; nothing when it does not count.
// A section whose sum after discount is empty could not be summed (an amount below it is
// no number, or a sum too large): its parent cannot be summed either.
void AddSectionTotal(Decimal& total, const GaebObject& s, const ComputedTotals* beside = nullptr) {
  if (!SectionCounts(s)) return;
  if (!IsEmptyText(s, F::SummePsch))
    total += Number(s, F::SummePsch);
  else if (IsEmptyResult(s, F::SummeNachNL, beside))
    total = Decimal::Invalid();
  else
    total += Value(Result(s, F::SummeNachNL, beside));
}

void RecalcSurchargesOf(GaebNode& node, PositionIndex* index) {
  GaebObject* parent = node.Parent();
  if (!parent || (parent->TypeId() != kTypeLVBereich && parent->TypeId() != kTypeLV)) return;
  Walk w;
  w.recalcSurcharges = true;
  WalkList(*parent, w, index, PrivateIds());
}

// True when the sections of lv follow the XML's rule: a section that is not awarded is
// priced all the same and only left out of its parent's total.
bool ExcludedSectionsPriced(const GaebObject& lv) {
  const GaebElement* e = lv.FindPrivateElement(xmldata::kPricingRules);
  return e && e->Text() == xmldata::kXmlRules;
}

// Whether the positions of s are priced, in a context that is or is not.
bool SectionPriced(const GaebObject& s, bool pricedContext, bool excludedPriced) {
  return pricedContext && (excludedPriced || !IsSectionExcluded(s));
}

void RecalcSections(GaebObject* first, bool pricedContext, bool excludedPriced, PositionIndex& index,
                    const PrivateIds& ids) {
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    Walk w;
    w.recalcPositions = true;
    w.pricedContext = SectionPriced(*s, pricedContext, excludedPriced);
    w.recalcSurcharges = true;
    WalkList(*s, w, &index, ids);
    RecalcSections(Kid(*s, K::LVBereich), w.pricedContext, excludedPriced, index, ids);
  }
}

// Steps 1 to 5 of a section's sum: Summe from its child sections, positions and surcharge
// positions, then the discount.
void SectionSum(GaebObject& s, bool recalcSurcharges, PositionIndex* index, ComputedTotals* beside = nullptr);

Decimal SectionChainTotal(GaebObject* first, PositionIndex* index, ComputedTotals* beside = nullptr) {
  Decimal total;
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    SectionSum(*s, true, index, beside);
    AddSectionTotal(total, *s, beside);
  }
  return Round2(total);
}

// SummeNachNL of a section from its Summe and discount.
void SectionDiscountIn(GaebObject& s, ComputedTotals* beside) {
  // A sum that could not be computed has no discounted sum either.
  if (IsEmptyResult(s, F::Summe, beside)) {
    ClearResult(s, F::SummeNachNL, beside);
    return;
  }
  const Decimal sum = Value(Result(s, F::Summe, beside));
  if (!IsEmptyText(s, F::NachlassAbs))
    PutAmount(s, F::SummeNachNL, AfterAbsolute(sum, Number(s, F::NachlassAbs)), beside);
  else
    PutAmount(s, F::SummeNachNL, SectionAfterPercent(sum, Number(s, F::NachlassProz)), beside);
}

// sum (what the child sections add) and the counted totals of parent's own positions and
// surcharge positions, added in the order of the rule.
Decimal PlusOwnLists(GaebObject& parent, Decimal sum, bool recalcSurcharges, PositionIndex* index,
                     ComputedTotals* beside = nullptr) {
  Walk w;
  w.sumPositions = true;
  w.recalcSurcharges = recalcSurcharges;
  w.sumSurcharges = true;
  w.beside = beside;
  WalkList(parent, w, index, PrivateIds());
  if (w.hasPositions) sum += w.positions;
  if (w.hasSurcharges) sum += w.surcharges;
  return sum;
}

void SectionSum(GaebObject& s, bool recalcSurcharges, PositionIndex* index, ComputedTotals* beside) {
  Decimal sum;
  if (GaebObject* child = Kid(s, K::LVBereich)) sum += SectionChainTotal(child, index, beside);
  PutAmount(s, F::Summe, PlusOwnLists(s, sum, recalcSurcharges, index, beside), beside);
  SectionDiscountIn(s, beside);
}

Decimal LvSum(GaebObject& lv, PositionIndex* index, ComputedTotals* beside = nullptr) {
  Decimal sum;
  if (GaebObject* s = Kid(lv, K::LVBereich)) sum += SectionChainTotal(s, index, beside);
  return PlusOwnLists(lv, sum, false, index, beside);
}

// VatBase on the texts of SummePsch and SummeNachNL.
Decimal VatBaseOf(std::string_view lumpSum, std::string_view afterDiscount) {
  if (!lumpSum.empty()) return Value(lumpSum);
  // An empty sum after discount is one that could not be computed.
  return afterDiscount.empty() ? Decimal::Invalid() : Value(afterDiscount);
}

void WriteLvTotalsIn(GaebObject& info, const Decimal& lvSum, ComputedTotals* beside) {
  if (!PutAmount(info, F::Summe, lvSum, beside)) {
    PutText(info, F::SummeNachNL, "", beside);
    return;
  }
  const Decimal sum = Value(Result(info, F::Summe, beside));
  if (!IsEmptyText(info, F::NachlassProz))
    PutAmount(info, F::SummeNachNL, LvAfterPercent(sum, Number(info, F::NachlassProz)), beside);
  else if (!IsEmptyText(info, F::NachlassAbs))
    PutAmount(info, F::SummeNachNL, AfterAbsolute(sum, Number(info, F::NachlassAbs)), beside);
  else
    PutText(info, F::SummeNachNL, Result(info, F::Summe, beside), beside);
}

// The sum of a section's or the LV's own lists and of the totals its child sections hold,
// in the order and with the rounding of the full walk.
Decimal SumFromChildTotals(GaebObject& parent) {
  Decimal sum;
  if (GaebObject* first = Kid(parent, K::LVBereich)) {
    Decimal chain;
    for (GaebObject* s = first; s; s = NextOfKind(s)) AddSectionTotal(chain, *s);
    sum += Round2(chain);
  }
  return PlusOwnLists(parent, sum, false, nullptr);
}

}  // namespace

PositionTotals TotalsOf(const Decimal& ep, const Decimal& menge, const Decimal& discountPercent) {
  PositionTotals t;
  t.base = Checked(Round2(ep * menge));
  t.gb = Checked(t.base - Round2(discountPercent.PercentOf(t.base)));
  return t;
}

GaebObject* FindLV(const GaebNode& anyNode) {
  GaebTree* tree = anyNode.Root();
  GaebObject* vergabe = tree ? tree->Slot(kinds::GAEB::Vergabe) : nullptr;
  return vergabe ? vergabe->Slot(kinds::Vergabe::LV) : nullptr;
}

bool IsPositionExcluded(const GaebObject& position, bool checkEntf, bool checkBedarf) {
  const Fields p(const_cast<GaebObject&>(position));
  if (checkEntf && p.Is(F::Entf, 'j')) return true;
  const long long group = p.Integer(F::ZZGruppeNr);
  if (group >= 0) {
    const long long running = p.Integer(F::ZZLfdNr);
    if (running != 0) {
      if (running < 1 || !p.Is(F::Beauftragt, 'b')) return true;
    } else if (p.Is(F::Beauftragt, 'z')) {
      return true;
    }
  } else if (!p.Text(F::ZZLfdNr).empty() || !p.Text(F::Beauftragt).empty()) {
    return true;
  }
  if (checkBedarf && p.Is(F::Bedarf, 'e')) return true;
  return false;
}

bool IsSectionExcluded(const GaebObject& s) {
  const long long group = Integer(s, F::ZZVGruppeNr);
  if (group >= 0) {
    const long long running = Integer(s, F::ZZVLfdNr);
    if (running != 0) return !(running > 0 && IsValue(s, F::Beauftragt, "B"));
    return IsValue(s, F::Beauftragt, "Z");
  }
  return !IsEmptyText(s, F::ZZVLfdNr) || !IsEmptyText(s, F::Beauftragt);
}

bool SectionCounts(const GaebObject& s) { return !IsValue(s, F::Entf, "J") && !IsSectionExcluded(s); }

bool IsPricedContext(const GaebNode& node) {
  if (const GaebObject* lv = FindLV(node); lv && ExcludedSectionsPriced(*lv)) return true;
  for (const GaebNode* n = &node; n; n = n->Parent()) {
    if (n->TypeId() == kTypeLV || n->TypeId() == kTypeGAEB) break;
    if (n->TypeId() == kTypeLVBereich && IsSectionExcluded(static_cast<const GaebObject&>(*n))) return false;
  }
  return true;
}

void RecalcPosition(GaebObject& p) { RecalcPositionIn(p, IsPricedContext(p), PrivateIds::Of(p.Root())); }

void RecalcSurcharge(GaebObject& z) {
  // The backward walks of kinds "A" and "Z" (and "AllInCat") over the siblings before z.
  Decimal all, marked, since;
  bool positionPassed = false, markedDone = false;
  for (GaebNode* n = z.PreviousSibling(); n; n = n->PreviousSibling()) {
    if (n->TypeId() == kTypePosition) {
      auto& p = static_cast<GaebObject&>(*n);
      const Decimal gb = GbOf(p);
      all += gb;
      if (!markedDone) since += gb;
      if (!markedDone && IsValue(p, F::Bezuschl, "J")) marked += gb;
      positionPassed = true;
    } else if (n->TypeId() == kTypeZuschlPosition) {
      auto& other = static_cast<GaebObject&>(*n);
      if (AddsToKindA(other)) all += SurchargeGbOf(other);
      if (positionPassed) markedDone = true;
    }
  }
  ApplySurcharge(z, MarkupType(z) == xmldata::kAllInCat ? since : all, marked, nullptr);
}

void RecalcSurchargesOf(GaebNode& node) {
  PositionIndex index(&node);
  RecalcSurchargesOf(node, &index);
}

void PositionIndexDeleter::operator()(PositionIndex* index) const { delete index; }

PositionIndexPtr MakePositionIndex(const GaebNode& anyNode) { return PositionIndexPtr(new PositionIndex(&anyNode)); }

GaebObject* FindPosition(PositionIndex& index, std::string_view oz) { return index.Find(oz); }

void RecalcSurchargesOf(GaebNode& node, PositionIndex& index) { RecalcSurchargesOf(node, &index); }

void RecalcSurchargesOfEach(const std::vector<GaebNode*>& nodes) {
  if (nodes.empty()) return;
  PositionIndex index(nodes.front());
  for (GaebNode* node : nodes) RecalcSurchargesOf(*node, &index);
}

namespace {

void RecalcAll(GaebObject& lv, PositionIndex& index, const PrivateIds& ids) {
  RecalcSections(Kid(lv, K::LVBereich), true, ExcludedSectionsPriced(lv), index, ids);
  Walk w;
  w.recalcPositions = true;
  w.recalcSurcharges = true;
  WalkList(lv, w, &index, ids);
}

bool ComputeLvTotals(GaebObject& lv, PositionIndex& index, ComputedTotals* beside = nullptr) {
  GaebObject* info = lv.Slot(kinds::LV::LVInfo);
  if (!info) return false;
  WriteLvTotalsIn(*info, LvSum(lv, &index, beside), beside);
  return true;
}

// RecalcAll and the section sums of ComputeLvTotals in one walk over each list. A section's
// sums rest only on its own lists and the sections below it, and recalculating a list a
// second time in the totals step finds the same inputs (the positions that do not count
// already lost their total to RecalcPosition), so the two steps can be taken list by list
// while the list is in the cache, instead of one whole LV after the other.
Decimal RecalcChainWithTotals(GaebObject* first, bool pricedContext, bool excludedPriced, PositionIndex& index,
                              const PrivateIds& ids) {
  Decimal total;
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    // The section's own lists first and its child sections after them: the order the OZ
    // index takes positions in. The sum is put together in the order of the rule.
    const bool priced = SectionPriced(*s, pricedContext, excludedPriced);
    Walk w;
    w.recalcPositions = true;
    w.pricedContext = priced;
    w.sumPositions = true;
    w.recalcSurcharges = true;
    w.sumSurcharges = true;
    WalkList(*s, w, &index, ids);
    Decimal sum;
    if (GaebObject* child = Kid(*s, K::LVBereich))
      sum += RecalcChainWithTotals(child, priced, excludedPriced, index, ids);
    if (w.hasPositions) sum += w.positions;
    if (w.hasSurcharges) sum += w.surcharges;
    SetAmount(*s, F::Summe, sum);
    SectionDiscount(*s);
    AddSectionTotal(total, *s);
  }
  return Round2(total);
}

}  // namespace

void RecalcAll(GaebTree& tree) {
  GaebObject* lv = FindLV(tree);
  if (!lv) return;
  PositionIndex index(lv);
  RecalcAll(*lv, index, PrivateIds::Of(&tree));
}

bool RecalcAllAndTotals(GaebTree& tree) {
  GaebObject* lv = FindLV(tree);
  if (!lv) return false;
  // No rule changes an OZ, so one index serves both steps.
  PositionIndex index(lv);
  const PrivateIds ids = PrivateIds::Of(&tree);
  GaebObject* info = lv->Slot(kinds::LV::LVInfo);
  if (!info) {
    RecalcAll(*lv, index, ids);
    return false;
  }
  // The LV's own list first, as the OZ index searches; the sum in the order of the rule.
  Walk w;
  w.recalcPositions = true;
  w.sumPositions = true;
  w.recalcSurcharges = true;
  w.sumSurcharges = true;
  WalkList(*lv, w, &index, ids);
  Decimal sum;
  if (GaebObject* s = Kid(*lv, K::LVBereich))
    sum += RecalcChainWithTotals(s, true, ExcludedSectionsPriced(*lv), index, ids);
  if (w.hasPositions) sum += w.positions;
  if (w.hasSurcharges) sum += w.surcharges;
  WriteLvTotals(*info, sum);
  return true;
}

Decimal SumPositions(GaebObject* first) {
  Decimal sum;
  for (GaebObject* p = first; p; p = NextOfKind(p)) {
    if (PositionCounts(*p))
      sum += GbOf(*p);
    else
      ClearAmount(*p, F::GB);
  }
  return Round2(sum);
}

Decimal SumSurcharges(GaebObject* first) {
  Decimal sum;
  for (GaebObject* z = first; z; z = NextOfKind(z))
    if (PositionCounts(*z)) sum += SurchargeGbOf(*z);
  return Round2(sum);
}

void SectionDiscount(GaebObject& s) { SectionDiscountIn(s, nullptr); }

Decimal SectionChainTotal(GaebObject* first) {
  PositionIndex index(first);
  return SectionChainTotal(first, &index);
}

Decimal SectionTotal(GaebObject& s) {
  PositionIndex index(&s);
  SectionSum(s, false, &index);
  return Round2(VatBase(s));
}

Decimal LvSum(GaebObject& lv) {
  PositionIndex index(&lv);
  return LvSum(lv, &index);
}

bool ComputeLvTotals(GaebTree& tree) {
  GaebObject* lv = FindLV(tree);
  if (!lv) return false;
  PositionIndex index(lv);
  return ComputeLvTotals(*lv, index);
}

bool ComputeLvTotals(const GaebTree& tree, ComputedTotals& totals) {
  GaebObject* lv = FindLV(tree);
  if (!lv) return false;
  PositionIndex index(lv);
  // The walk takes its objects as it finds them; with totals given it writes none of them.
  return ComputeLvTotals(*lv, index, &totals);
}

namespace {
// Where a member's text is kept in an object's pair: GBZuschl and GB of an item, Summe and
// SummeNachNL of a section or LVInfo; -1 for a member the totals never write.
int PairIndex(const GaebObject& o, MemberId member) {
  const int type = o.TypeId();
  if (type == kTypePosition || type == kTypeZuschlPosition) {
    if (member.folded == F::GBZuschl.folded) return 0;
    return member.folded == F::GB.folded ? 1 : -1;
  }
  if (member.folded == F::Summe.folded) return 0;
  return member.folded == F::SummeNachNL.folded ? 1 : -1;
}
}  // namespace

const std::string* ComputedTotals::Find(const GaebObject& o, MemberId member) const {
  const int i = PairIndex(o, member);
  if (i < 0) return nullptr;
  const auto it = texts_.find(&o);
  if (it == texts_.end() || !it->second[static_cast<std::size_t>(i)]) return nullptr;
  return &*it->second[static_cast<std::size_t>(i)];
}

void ComputedTotals::Put(const GaebObject& o, MemberId member, std::string_view text) {
  const int i = PairIndex(o, member);
  if (i >= 0) texts_[&o][static_cast<std::size_t>(i)] = std::string(text);
}

std::string_view ComputedTotals::Text(const GaebObject& o, MemberId member) const {
  const std::string* t = Find(o, member);
  return t ? std::string_view(*t) : o.MemberText(member);
}

Decimal ComputedTotals::VatAmount(const GaebObject& totals, const Decimal& ratePercent) const {
  return Checked(VatOf(VatBaseOf(Text(totals, F::SummePsch), Text(totals, F::SummeNachNL)), ratePercent));
}

std::string ComputedTotals::GrossAmountText(const GaebObject& totals, const Decimal& ratePercent) const {
  return Checked(GrossOf(VatBaseOf(Text(totals, F::SummePsch), Text(totals, F::SummeNachNL)), ratePercent))
      .Format(kAmountDecimals);
}

Decimal ComputedTotals::PercentDiscount(const GaebObject& totals) const {
  return DiscountOf(Value(Text(totals, F::Summe)), Number(totals, F::NachlassProz));
}

Decimal SectionAfterPercent(const Decimal& sum, const Decimal& percent) { return Round2(sum - percent.PercentOf(sum)); }
Decimal DiscountOf(const Decimal& sum, const Decimal& percent) { return Round2(percent.PercentOf(sum)); }
Decimal LvAfterPercent(const Decimal& sum, const Decimal& percent) { return Round2(sum - DiscountOf(sum, percent)); }
Decimal AfterAbsolute(const Decimal& sum, const Decimal& amount) { return Round2(sum - amount); }
Decimal VatOf(const Decimal& base, const Decimal& rate) { return Round2(rate.PercentOf(base)); }

void SectionSumFromChildTotals(GaebObject& s) {
  SetAmount(s, F::Summe, SumFromChildTotals(s));
  SectionDiscount(s);
}

Decimal LvSumFromSectionTotals(GaebObject& lv) { return SumFromChildTotals(lv); }

void WriteLvTotals(GaebObject& info, const Decimal& lvSum) { WriteLvTotalsIn(info, lvSum, nullptr); }

Decimal VatBase(const GaebObject& totals) {
  return VatBaseOf(Text(totals, F::SummePsch), Text(totals, F::SummeNachNL));
}

Decimal VatAmount(const GaebObject& totals) { return VatAmount(totals, Number(totals, F::USt)); }

Decimal VatAmount(const GaebObject& totals, const Decimal& ratePercent) {
  return Checked(VatOf(VatBase(totals), ratePercent));
}

std::string GrossAmountText(const GaebObject& totals) { return GrossAmountText(totals, Number(totals, F::USt)); }

std::string GrossAmountText(const GaebObject& totals, const Decimal& ratePercent) {
  return Checked(GrossOf(VatBase(totals), ratePercent)).Format(kAmountDecimals);
}

Decimal PercentDiscount(const GaebObject& totals) {
  return DiscountOf(Number(totals, F::Summe), Number(totals, F::NachlassProz));
}

GaebObject* FindPositionByOZ(const GaebNode& start, std::string_view oz) {
  GaebObject* lv = FindLV(start);
  if (!lv) return nullptr;
  if (GaebObject* p = SearchPositions(lv->Slot(kinds::LV::Position), oz)) return p;
  return SearchSections(lv->Slot(kinds::LV::LVBereich), oz);
}

void ScaleTimes(GaebObject& node, const TimeScale& scale) {
  for (GaebNode* n = node.FirstChild(); n; n = n->NextSibling()) {
    if (!n->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    // A position without a time keeps none: 0 hours would be a statement the bidder did
    // not make. A time that is no number stays as it is, for the check to name.
    if (o.TypeId() == kTypePosition && !IsEmptyText(o, F::Zeit)) {
      GaebElement* zeit = Make(o, F::Zeit);
      const Decimal before = Number(o, F::Zeit);
      if (zeit && before.IsValid())
        zeit->SetDecimal((before * Decimal(scale.multiply)).DividedBy(Decimal(scale.divide), zeit->Decimals()));
    }
    ScaleTimes(o, scale);
  }
}

std::optional<std::string> NormalizeTimeUnit(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::string();
  for (const char* unit : {kHours, kMinutes})
    if (EqualsNoCase(text, unit)) return std::string(unit);
  return std::nullopt;
}

TimeScale TimeScaleFactor(std::string_view from, std::string_view to) {
  if (EqualsNoCase(from, kHours) && EqualsNoCase(to, kMinutes)) return {60, 1};
  if (EqualsNoCase(from, kMinutes) && EqualsNoCase(to, kHours)) return {1, 60};
  return {1, 1};
}

namespace {

class AmountChecker {
 public:
  AmountChecker(std::vector<AmountProblem>& out, bool recalculated) : out_(out), recalculated_(recalculated) {}

  void Sections(GaebObject* first) {
    for (GaebObject* s = first; s; s = NextOfKind(s)) {
      const std::size_t before = out_.size();
      Sections(Kid(*s, K::LVBereich));
      List(*s);
      Numbers(*s, *s);
      // An empty sum whose inputs are all numbers did not fit its field.
      if (out_.size() == before) Result(*s, F::Summe, "Summe");
    }
  }

  // The positions, then the surcharge positions of a section or the LV.
  void List(GaebObject& parent) {
    listStart_ = out_.size();
    Positions(Kid(parent, K::Position));
    Surcharges(Kid(parent, K::ZuschlPosition));
  }

  void Positions(GaebObject* first) {
    for (GaebObject* p = first; p; p = NextOfKind(p)) {
      const std::size_t before = out_.size();
      Numbers(*p, *p);
      for (GaebObject* c = p->FirstChildObject(); c; c = GaebObject::NextObject(c))
        if (HoldsNumbers(c->Class())) Numbers(*c, *p);
      if (out_.size() == before && PositionCounts(*p) && IsPricedContext(*p) && !AmountsOf(Fields(*p)).gb.IsValid())
        out_.push_back({p, "GB", "", AmountFault::kNotComputed, kAmountDigits});
    }
  }

  void Surcharges(GaebObject* first) {
    for (GaebObject* z = first; z; z = NextOfKind(z)) {
      const std::size_t before = out_.size();
      Numbers(*z, *z);
      for (GaebObject* c = z->FirstChildObject(); c; c = GaebObject::NextObject(c))
        if (HoldsNumbers(c->Class())) Numbers(*c, *z);
      // A surcharge whose base holds an amount that is no number is empty for that reason,
      // which is named already; only an empty GB with nothing to explain it is reported.
      const bool computed =
          IsValue(*z, F::ZuschlArt, "A") || IsValue(*z, F::ZuschlArt, "Z") || IsValue(*z, F::ZuschlArt, "P");
      if (out_.size() == before && before == listStart_ && computed && PositionCounts(*z)) Result(*z, F::GB, "GB");
    }
  }

  void Totals(const GaebObject& info) {
    const bool clean = out_.empty();
    Numbers(info, info);
    if (clean && out_.empty()) Result(info, F::Summe, "Summe");
  }

 private:
  // Whether objects of a class can hold a number element at all: number elements are made
  // from the class's number members only (repetitions included), so the elements of an
  // object without any (a description with its texts) need not be walked. Known for the
  // few classes met so far.
  bool HoldsNumbers(const catalogue::ClassDef& cls) {
    for (const auto& [known, holds] : classes_)
      if (known == &cls) return holds;
    bool holds = false;
    for (const catalogue::MemberDef& m : cls.members) holds = holds || (m.type && m.type->kind == KindNumber);
    classes_.emplace_back(&cls, holds);
    return holds;
  }

  // Every number element of o, named on item.
  void Numbers(const GaebObject& o, const GaebObject& item) {
    for (GaebNode* n = o.FirstChild(); n; n = n->NextSibling()) {
      if (!n->IsElement()) continue;
      const auto& e = static_cast<const GaebElement&>(*n);
      if (e.Kind() != KindNumber || !e.HasValue() || e.Text().empty()) continue;
      int digits = 0, decimals = 0;
      e.Format(digits, decimals);
      const Decimal x = Decimal::ParseStored(e.Text());
      if (!x.IsValid())
        out_.push_back({&item, e.Name(), std::string(e.Text()), AmountFault::kNoNumber, digits});
      else if (!x.FitsField(digits, decimals < 0 ? 0 : decimals))
        out_.push_back({&item, e.Name(), std::string(e.Text()), AmountFault::kTooLarge, digits});
    }
  }
  void Result(const GaebObject& o, MemberId f, const char* name) {
    if (recalculated_ && IsEmptyText(o, f)) out_.push_back({&o, name, "", AmountFault::kNotComputed, kAmountDigits});
  }

  std::vector<AmountProblem>& out_;
  bool recalculated_;
  std::size_t listStart_ = 0;  // the problems before the list being checked
  std::vector<std::pair<const catalogue::ClassDef*, bool>> classes_;
};

}  // namespace

std::vector<AmountProblem> FindAmountProblems(const GaebTree& tree, bool recalculated) {
  std::vector<AmountProblem> out;
  GaebObject* lv = FindLV(tree);
  if (!lv) return out;
  AmountChecker check(out, recalculated);
  check.Sections(Kid(*lv, K::LVBereich));
  check.List(*lv);
  if (GaebObject* info = lv->Slot(kinds::LV::LVInfo)) check.Totals(*info);
  return out;
}

}  // namespace kalvora::document
