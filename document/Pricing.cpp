#include "document/Pricing.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "document/Number.h"
#include "document/PrivateData.h"
#include "toolbox/Text.h"

namespace kalvora::document {

namespace {

// Exact sum of amount texts. Amounts are decimal text with a few decimals; added up as
// binary fractions they pick up errors that grow with the length of the list and with the
// order of adding, and that can tip a half cent the wrong way in the rounding that
// follows. Texts with up to six decimals are therefore added as whole millionths; anything
// else (exponents, more decimals) falls back to floating point.
class AmountSum {
 public:
  void Add(std::string_view text) {
    __int128 units = 0;
    if (ParseExact(text, units))
      micro_ += units;
    else
      rest_ += ToParsePoint(text);
  }
  void AddReal(double x) { rest_ += x; }
  double Value() const { return static_cast<double>(micro_) / 1e6 + rest_; }

 private:
  static bool ParseExact(std::string_view t, __int128& units) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    __int128 v = 0;
    int digits = 0, decimals = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      if (++digits > 24) return false;
      v = v * 10 + (t[i++] - '0');
    }
    if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
      ++i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        if (++decimals > 6) return false;
        ++digits;
        v = v * 10 + (t[i++] - '0');
      }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) return false;
    for (; decimals < 6; ++decimals) v *= 10;
    units = negative ? -v : v;
    return true;  // no digits at all is 0, as ToParsePoint reads it
  }

  __int128 micro_ = 0;
  double rest_ = 0.0;
};

const std::string& Text(const GaebObject& o, std::string_view member) { return o.MemberText(member); }
bool IsValue(const GaebObject& o, std::string_view member, std::string_view value) {
  return EqualsNoCase(o.MemberText(member), value);
}
bool IsEmptyText(const GaebObject& o, std::string_view member) { return o.MemberText(member).empty(); }
double Number(const GaebObject& o, std::string_view member) { return ToParsePoint(o.MemberText(member)); }
long long Integer(const GaebObject& o, std::string_view member) {
  const GaebElement* e = o.FindMember(member);
  return e ? e->Integer() : 0;
}
void SetAmount(GaebObject& o, std::string_view member, double x) { o.Member(member)->SetText(FormatAmount(x)); }
// Empties an element that holds something; one that holds nothing is left as it is, so
// that no empty element is added to the file.
void ClearAmount(GaebObject& o, std::string_view member) {
  GaebElement* e = o.FindMember(member);
  if (e && !e->IsEmpty()) e->SetText("");
}
// The text re-read with a decimal comma.
void Recomma(GaebObject& o, std::string_view member) {
  GaebElement* e = o.FindMember(member);
  if (!e || !e->HasValue()) return;
  if (e->Text().find('.') != std::string::npos) e->SetText(ToDisplayComma(e->Text()));
}

GaebObject* AsObject(GaebNode* n) { return n && n->IsObject() ? static_cast<GaebObject*>(n) : nullptr; }
GaebObject* NextOfKind(GaebObject* o) { return AsObject(o->NextOfKind()); }

// OZ lookups of one pricing operation: the positions of the LV by folded OZ, built on the
// first lookup in the order FindPositionByOZ searches, so each lookup costs the same as a
// search that stops at once.
class PositionIndex {
 public:
  explicit PositionIndex(const GaebNode* anyNode) : anyNode_(anyNode) {}
  GaebObject* Find(std::string_view oz) {
    if (!built_) Build();
    auto it = map_.find(LowerAscii(oz));
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  void Add(GaebObject* first) {
    for (GaebObject* p = first; p; p = NextOfKind(p)) map_.emplace(LowerAscii(Text(*p, "OZ")), p);
  }
  void AddSections(GaebObject* first) {
    for (GaebObject* s = first; s; s = NextOfKind(s)) {
      Add(s->Slot("Position"));
      AddSections(s->Slot("LVBereich"));
    }
  }
  void Build() {
    built_ = true;
    if (!anyNode_) return;
    if (GaebObject* lv = FindLV(*anyNode_)) {
      Add(lv->Slot("Position"));
      AddSections(lv->Slot("LVBereich"));
    }
  }
  const GaebNode* anyNode_;
  bool built_ = false;
  std::unordered_map<std::string, GaebObject*> map_;
};

GaebObject* SearchPositions(GaebObject* first, std::string_view oz) {
  for (GaebObject* p = first; p; p = NextOfKind(p))
    if (EqualsNoCase(Text(*p, "OZ"), oz)) return p;
  return nullptr;
}

GaebObject* SearchSections(GaebObject* first, std::string_view oz) {
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    if (GaebObject* p = SearchPositions(s->Slot("Position"), oz)) return p;
    if (GaebObject* p = SearchSections(s->Slot("LVBereich"), oz)) return p;
  }
  return nullptr;
}

// The base of a kind "P" surcharge: the named partial quantities at their positions' EP.
double PartialQuantityBase(GaebObject& z, PositionIndex* index) {
  double base = 0.0;
  for (GaebNode* n = z.Slot("ZuschlTMenge"); n; n = n->NextOfKind()) {
    auto& part = static_cast<GaebObject&>(*n);
    const std::string& oz = Text(part, "OZ");
    GaebObject* p = index ? index->Find(oz) : FindPositionByOZ(z, oz);
    if (p) base += Number(part, "TMenge") * Number(*p, "EP");
  }
  return base;
}

// Writes a surcharge position from the bases of its kinds "A" and "Z" (computed by the
// caller from the siblings before it).
void ApplySurcharge(GaebObject& z, double baseA, double baseZ, PositionIndex* index) {
  const std::string& kind = Text(z, "ZuschlArt");
  bool computed = true;
  double base = 0.0;
  if (EqualsNoCase(kind, "A"))
    base = baseA;
  else if (EqualsNoCase(kind, "Z"))
    base = baseZ;
  else if (EqualsNoCase(kind, "P"))
    base = PartialQuantityBase(z, index);
  else
    computed = false;
  if (computed) {
    SetAmount(z, "GBZuschl", Round2(base));
    SetAmount(z, "GB", Round2(Number(z, "Zuschlag") * 0.01 * base));
  }
  Recomma(z, "GBZuschl");
  Recomma(z, "GB");
}

bool AddsToKindA(const GaebObject& z) { return IsValue(z, "ZuschlArt", "Z") || IsValue(z, "ZuschlArt", "P"); }

// All surcharge positions among the children of parent in one forward walk. For each one
// the walk knows what the backward walks of its kinds would add: kind "A" everything before
// it, kind "Z" the marked positions back to the previous surcharge position that has a
// position after it.
void RecalcSurchargeList(GaebObject& parent, PositionIndex* index) {
  AmountSum all;             // kind "A": positions and the "Z"/"P" surcharges so far
  AmountSum marked;          // kind "Z": marked positions since the last surcharge position
  bool positionSince = false;
  double lastMarked = 0.0;   // the "Z" base of the last surcharge position
  for (GaebNode* n = parent.FirstChild(); n; n = n->NextSibling()) {
    if (n->TypeId() == kTypePosition) {
      auto& p = static_cast<GaebObject&>(*n);
      all.Add(Text(p, "GB"));
      if (IsValue(p, "Bezuschl", "J")) marked.Add(Text(p, "GB"));
      positionSince = true;
    } else if (n->TypeId() == kTypeZuschlPosition) {
      auto& z = static_cast<GaebObject&>(*n);
      double baseZ = positionSince ? marked.Value() : lastMarked;
      lastMarked = baseZ;
      marked = AmountSum();
      positionSince = false;
      ApplySurcharge(z, all.Value(), baseZ, index);
      if (AddsToKindA(z)) all.Add(Text(z, "GB"));
    }
  }
}

void RecalcSurchargesOf(GaebNode& node, PositionIndex* index) {
  GaebObject* parent = node.Parent();
  if (!parent || (parent->TypeId() != kTypeLVBereich && parent->TypeId() != kTypeLV)) return;
  RecalcSurchargeList(*parent, index);
}

void RecalcSections(GaebObject* first, PositionIndex& index) {
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    for (GaebObject* p = s->Slot("Position"); p; p = NextOfKind(p)) RecalcPosition(*p);
    if (GaebObject* z = s->Slot("ZuschlPosition")) RecalcSurchargesOf(*z, &index);
    RecalcSections(s->Slot("LVBereich"), index);
  }
}

// Steps 1 to 5 of a section's sum: Summe from its child sections, positions and surcharge
// positions, then the discount.
void SectionSum(GaebObject& s, bool recalcSurcharges, PositionIndex* index);

double SectionChainTotal(GaebObject* first, PositionIndex* index) {
  AmountSum total;
  for (GaebObject* s = first; s; s = NextOfKind(s)) {
    SectionSum(*s, true, index);
    if (SectionCounts(*s)) total.Add(IsEmptyText(*s, "SummePsch") ? Text(*s, "SummeNachNL") : Text(*s, "SummePsch"));
  }
  return Round2(total.Value());
}

void SectionSum(GaebObject& s, bool recalcSurcharges, PositionIndex* index) {
  AmountSum sum;
  if (GaebObject* child = s.Slot("LVBereich")) sum.AddReal(SectionChainTotal(child, index));
  if (GaebObject* p = s.Slot("Position")) sum.AddReal(SumPositions(p));
  if (GaebObject* z = s.Slot("ZuschlPosition")) {
    if (recalcSurcharges) RecalcSurchargesOf(*z, index);
    sum.AddReal(SumSurcharges(z));
  }
  SetAmount(s, "Summe", sum.Value());
  SectionDiscount(s);
}

double LvSum(GaebObject& lv, PositionIndex* index) {
  double sum = 0.0;
  if (GaebObject* s = lv.Slot("LVBereich")) sum += SectionChainTotal(s, index);
  if (GaebObject* p = lv.Slot("Position")) sum += SumPositions(p);
  if (GaebObject* z = lv.Slot("ZuschlPosition")) sum += SumSurcharges(z);
  return sum;
}

}  // namespace

GaebObject* FindLV(const GaebNode& anyNode) {
  GaebTree* tree = anyNode.Root();
  GaebObject* vergabe = tree ? tree->Slot("Vergabe") : nullptr;
  return vergabe ? vergabe->Slot("LV") : nullptr;
}

bool IsPositionExcluded(const GaebObject& p, bool checkEntf, bool checkBedarf) {
  if (checkEntf && IsValue(p, "Entf", "J")) return true;
  const long long group = Integer(p, "ZZGruppeNr");
  if (group >= 0) {
    const long long running = Integer(p, "ZZLfdNr");
    if (running != 0) {
      if (running < 1 || !IsValue(p, "Beauftragt", "B")) return true;
    } else if (IsValue(p, "Beauftragt", "Z")) {
      return true;
    }
  } else if (!IsEmptyText(p, "ZZLfdNr") || !IsEmptyText(p, "Beauftragt")) {
    return true;
  }
  if (checkBedarf && IsValue(p, "Bedarf", "E")) return true;
  return false;
}

bool IsSectionExcluded(const GaebObject& s) {
  const long long group = Integer(s, "ZZVGruppeNr");
  if (group >= 0) {
    const long long running = Integer(s, "ZZVLfdNr");
    if (running != 0) return !(running > 0 && IsValue(s, "Beauftragt", "B"));
    return IsValue(s, "Beauftragt", "Z");
  }
  return !IsEmptyText(s, "ZZVLfdNr") || !IsEmptyText(s, "Beauftragt");
}

bool SectionCounts(const GaebObject& s) { return !IsValue(s, "Entf", "J") && !IsSectionExcluded(s); }

bool IsPricedContext(const GaebNode& node) {
  for (const GaebNode* n = &node; n; n = n->Parent()) {
    if (n->TypeId() == kTypeLV || n->TypeId() == kTypeGaeb) break;
    if (n->TypeId() == kTypeLVBereich && IsSectionExcluded(static_cast<const GaebObject&>(*n))) return false;
  }
  return true;
}

void RecalcPosition(GaebObject& p) {
  GaebElement* beforeDiscount = PrivateElement(p, "_GBvorNachlass", true);
  const double base = Round2(Number(p, "EP") * Number(p, "Menge"));
  if (beforeDiscount) beforeDiscount->SetText(FormatAmount(base));
  if (!IsPricedContext(p) || IsPositionExcluded(p, true, true)) {
    ClearAmount(p, "GB");
  } else {
    const double discount = Round2(Number(p, "NachlassProz") * base * 0.01);
    SetAmount(p, "GB", base - discount);
  }
  GaebElement* hours = PrivateElement(p, "_Stunden", true);
  if (!hours) return;
  if (IsEmptyText(p, "Zeit"))
    hours->SetText("");
  else
    hours->SetText(FormatAmount(Number(p, "Menge") * Number(p, "Zeit")));
}

void RecalcSurcharge(GaebObject& z) {
  // The backward walks of kinds "A" and "Z" over the siblings before z.
  AmountSum all, marked;
  bool positionPassed = false, markedDone = false;
  for (GaebNode* n = z.PreviousSibling(); n; n = n->PreviousSibling()) {
    if (n->TypeId() == kTypePosition) {
      auto& p = static_cast<GaebObject&>(*n);
      all.Add(Text(p, "GB"));
      if (!markedDone && IsValue(p, "Bezuschl", "J")) marked.Add(Text(p, "GB"));
      positionPassed = true;
    } else if (n->TypeId() == kTypeZuschlPosition) {
      auto& other = static_cast<GaebObject&>(*n);
      if (AddsToKindA(other)) all.Add(Text(other, "GB"));
      if (positionPassed) markedDone = true;
    }
  }
  ApplySurcharge(z, all.Value(), marked.Value(), nullptr);
}

void RecalcSurchargesOf(GaebNode& node) {
  PositionIndex index(&node);
  RecalcSurchargesOf(node, &index);
}

void RecalcSurchargesOfEach(const std::vector<GaebNode*>& nodes) {
  if (nodes.empty()) return;
  PositionIndex index(nodes.front());
  for (GaebNode* node : nodes) RecalcSurchargesOf(*node, &index);
}

void RecalcAll(GaebTree& tree) {
  GaebObject* lv = FindLV(tree);
  if (!lv) return;
  PositionIndex index(lv);
  RecalcSections(lv->Slot("LVBereich"), index);
  for (GaebObject* p = lv->Slot("Position"); p; p = NextOfKind(p)) RecalcPosition(*p);
  if (GaebObject* z = lv->Slot("ZuschlPosition")) RecalcSurchargesOf(*z, &index);
}

double SumPositions(GaebObject* first) {
  AmountSum sum;
  for (GaebObject* p = first; p; p = NextOfKind(p)) {
    if (PositionCounts(*p))
      sum.Add(Text(*p, "GB"));
    else
      ClearAmount(*p, "GB");
  }
  return Round2(sum.Value());
}

double SumSurcharges(GaebObject* first) {
  AmountSum sum;
  for (GaebObject* z = first; z; z = NextOfKind(z))
    if (PositionCounts(*z)) sum.Add(Text(*z, "GB"));
  return Round2(sum.Value());
}

void SectionDiscount(GaebObject& s) {
  const double sum = Number(s, "Summe");
  if (!IsEmptyText(s, "NachlassAbs"))
    SetAmount(s, "SummeNachNL", Round2(sum - Number(s, "NachlassAbs")));
  else
    SetAmount(s, "SummeNachNL", Round2(sum - sum * Number(s, "NachlassProz") * 0.01));
}

double SectionChainTotal(GaebObject* first) {
  PositionIndex index(first);
  return SectionChainTotal(first, &index);
}

double SectionTotal(GaebObject& s) {
  PositionIndex index(&s);
  SectionSum(s, false, &index);
  return Round2(Number(s, IsEmptyText(s, "SummePsch") ? "SummeNachNL" : "SummePsch"));
}

double LvSum(GaebObject& lv) {
  PositionIndex index(&lv);
  return LvSum(lv, &index);
}

bool ComputeLvTotals(GaebTree& tree) {
  GaebObject* lv = FindLV(tree);
  GaebObject* info = lv ? lv->Slot("LVInfo") : nullptr;
  if (!info) return false;
  PositionIndex index(lv);
  info->Member("Summe")->SetText(FormatAmount(LvSum(*lv, &index)));
  const double sum = Number(*info, "Summe");
  if (!IsEmptyText(*info, "NachlassProz"))
    SetAmount(*info, "SummeNachNL", Round2(sum - Round2(sum * Number(*info, "NachlassProz") * 0.01)));
  else if (!IsEmptyText(*info, "NachlassAbs"))
    SetAmount(*info, "SummeNachNL", Round2(sum - Number(*info, "NachlassAbs")));
  else
    info->Member("SummeNachNL")->SetText(Text(*info, "Summe"));
  return true;
}

double VatAmount(const GaebObject& totals) {
  const double base = Number(totals, IsEmptyText(totals, "SummePsch") ? "SummeNachNL" : "SummePsch");
  return Round2(base * Number(totals, "USt") * 0.01);
}

std::string GrossAmountText(const GaebObject& totals) {
  const double base = Number(totals, IsEmptyText(totals, "SummePsch") ? "SummeNachNL" : "SummePsch");
  return FormatAmount(VatAmount(totals) + base);
}

GaebObject* FindPositionByOZ(const GaebNode& start, std::string_view oz) {
  GaebObject* lv = FindLV(start);
  if (!lv) return nullptr;
  if (GaebObject* p = SearchPositions(lv->Slot("Position"), oz)) return p;
  return SearchSections(lv->Slot("LVBereich"), oz);
}

void ScaleTimes(GaebObject& node, double factor) {
  for (GaebNode* n = node.FirstChild(); n; n = n->NextSibling()) {
    if (!n->IsObject()) continue;
    auto& o = static_cast<GaebObject&>(*n);
    // A position without a time keeps none: 0 hours would be a statement the bidder did
    // not make.
    if (o.TypeId() == kTypePosition && !IsEmptyText(o, "Zeit")) o.Member("Zeit")->SetReal(Number(o, "Zeit") * factor);
    ScaleTimes(o, factor);
  }
}

}  // namespace kalvora::document
