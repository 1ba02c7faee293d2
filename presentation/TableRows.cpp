// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/TableRows.h"

#include <array>

#include "document/BidderCompletion.h"
#include "document/Edit.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "presentation/ItemKind.h"
#include "resources/Strings.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::presentation {

namespace {

// Where a cell's text comes from.
enum class Source : unsigned char {
  kStored,        // the member's stored text
  kAmount,        // the member in two-decimal form
  kOz,            // the member as displayed OZ
  kPlain,         // the member's plain single-line text
  kPrivate,       // the private element of the member's name
  kFlag,          // the text when the member is "J"
  kConstant,      // the text
  kNumbered,      // the text with the member's integer value for "%d"
  kPrefixed,      // the text, one blank, the member's stored text
  kShortText,     // the description's short text, else the object's name
  kStlNr,         // the description's StLNr
  kTlkNr,         // the description's TLKNr when it has no StLNr
  kGroup,         // "W" for an excluded alternative, "G" for a base position or section
  kGroupNumber,   // the member's integer value, only beside a "W" or "G"
  kGroupRunning,  // the member's stored text, only beside a "W" or "G"
  kKind,          // contingency flags, or the bidder-text flags of the description
};

// When a cell shows its text.
enum class Shown : unsigned char {
  kAlways,
  kPriced,         // the object is in a priced context
  kPricedCounted,  // ... and counts in the totals
  kTimes,          // the LV keeps times
};

// The empty name is what marks "no member": CellField returns this value for a cell that takes no
// typing, and both IsCellEditable and DefinitionsShowing test the name before they use the id.
constexpr MemberId kNoMember{-1, -1, -1, -1, nullptr};

// A private element, named where a rule names a member.
constexpr MemberId Private(const char* name) { return {-1, -1, -1, -1, name}; }

// The fields are filled by position in RuleTable, so their order matters there: a rule that sets
// typed must also spell out textId and shown, as in "0, Shown::kAlways, true". Which of member and
// textId is read depends on source; CellText ignores the other.
struct CellRule {
  int definition;
  Source source;
  MemberId member = kNoMember;  // or, for kPrivate, the private element's name
  int textId = 0;
  Shown shown = Shown::kAlways;
  bool typed = false;  // typing into the cell writes the member (when the editor allows it now)
};

// One kind's rules in no particular order. RuleOf finds a rule by its definition, and
// DefinitionsShowing returns its matches in the order they stand here.
struct KindRules {
  RowKind kind;
  std::vector<CellRule> rules;
};

// Copies the parts one after the other, so a block of rules such as described can serve several
// kinds. Nothing removes duplicates: if two parts named the same definition, the later rule would
// win in RuleOf's grid.
std::vector<CellRule> Joined(std::initializer_list<std::vector<CellRule>> parts) {
  std::vector<CellRule> all;
  for (const std::vector<CellRule>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The cells of the rows of each kind; a definition not listed stays empty and read-only.
const std::vector<KindRules>& RuleTable() {
  // Built on the first call and never changed afterwards. RuleOf keeps pointers to the rules
  // inside these vectors, so adding to or reordering the table after that would leave those
  // pointers dangling.
  static const std::vector<KindRules> table = [] {
    // Short text, StLNr or TLKNr of the description, of every kind that has one.
    const std::vector<CellRule> described = {
        {kColKurztext, Source::kShortText},
        {kColStlNr, Source::kStlNr},
        {kColTlkNr, Source::kTlkNr},
    };
    // Alternatives and base items of positions and surcharge positions.
    const std::vector<CellRule> grouped = {
        {kColGW, Source::kGroup},
        {kColZZG, Source::kGroupNumber, members::Position::ZZGruppeNr},
        {kColZZA, Source::kGroupRunning, members::Position::ZZLfdNr},
    };
    // The component cells are made in a loop that counts definition and member together: n = 0
    // pairs kColEPAnteil1 with EPAnteil1, n = 5 pairs kColEPAnteil1 + 5 with EPAnteil6. This needs
    // the six column definitions to have consecutive numbers and kShares to keep its order.
    std::vector<CellRule> shares;
    constexpr MemberId kShares[kShareCount] = {members::Position::EPAnteil1, members::Position::EPAnteil2,
                                               members::Position::EPAnteil3, members::Position::EPAnteil4,
                                               members::Position::EPAnteil5, members::Position::EPAnteil6};
    for (int n = 0; n < kShareCount; ++n)
      shares.push_back({kColEPAnteil1 + n, Source::kAmount, kShares[n], 0, Shown::kAlways, true});
    return std::vector<KindRules>{
        {RowKind::kSection,
         {
             {kColGW, Source::kGroup},
             {kColZZG, Source::kGroupNumber, members::LVBereich::ZZVGruppeNr},
             {kColZZA, Source::kGroupRunning, members::LVBereich::ZZVLfdNr},
             {kColOZ, Source::kOz, members::LVBereich::OZ},
             {kColKurztext, Source::kPlain, members::LVBereich::Bez},
             {kColGesamtbetrag, Source::kStored, members::LVBereich::Summe, 0, Shown::kPriced},
             {kColNachlassProz, Source::kStored, members::LVBereich::NachlassProz, 0, Shown::kAlways, true},
             {kColNachlassAbs, Source::kStored, members::LVBereich::NachlassAbs, 0, Shown::kAlways, true},
             {kColGBNachNachlass, Source::kStored, members::LVBereich::SummeNachNL, 0, Shown::kPriced},
             {kColEntfaellt, Source::kFlag, members::LVBereich::Entf, kTextEntfaellt},
         }},
        {RowKind::kPosition,
         Joined({{
                     {kColTyp, Source::kFlag, members::Position::LeitBeschr, kTextLeadDescription},
                     {kColPositionsart, Source::kKind},
                     {kColOZ, Source::kOz, members::Position::OZ},
                     {kColMenge, Source::kStored, members::Position::Menge, 0, Shown::kAlways, true},
                     {kColME, Source::kStored, members::Position::ME},
                     {kColEPAufgl, Source::kFlag, members::Position::EPAufgl, kTextYes},
                     {kColEP, Source::kAmount, members::Position::EP, 0, Shown::kAlways, true},
                     {kColZeit, Source::kStored, members::Position::Zeit, 0, Shown::kAlways, true},
                     {kColStunden, Source::kPrivate, Private(privatenames::kHours), 0, Shown::kTimes},
                     {kColEPVon, Source::kAmount, members::Position::EPVon},
                     {kColEPBis, Source::kAmount, members::Position::EPBis},
                     {kColGesamtbetrag, Source::kPrivate, Private(privatenames::kTotalBeforeDiscount), 0,
                      Shown::kPricedCounted},
                     {kColNachlassProz, Source::kStored, members::Position::NachlassProz, 0, Shown::kAlways, true},
                     {kColGBNachNachlass, Source::kStored, members::Position::GB, 0, Shown::kPricedCounted},
                     {kColEntfaellt, Source::kFlag, members::Position::Entf, kTextEntfaellt},
                 },
                 shares,
                 described,
                 grouped})},
        {RowKind::kSurcharge,
         Joined({{
                     {kColTyp, Source::kConstant, kNoMember, kTextSurchargePosition},
                     {kColPositionsart, Source::kKind},
                     {kColOZ, Source::kOz, members::ZuschlPosition::OZ},
                     {kColMenge, Source::kPrefixed, members::ZuschlPosition::GBZuschl, kTextSurchargeBase},
                     {kColME, Source::kConstant, kNoMember, kTextPercent},
                     {kColEP, Source::kStored, members::ZuschlPosition::Zuschlag, 0, Shown::kAlways, true},
                     {kColGesamtbetrag, Source::kStored, members::ZuschlPosition::GB, 0, Shown::kPriced},
                     {kColGBNachNachlass, Source::kStored, members::ZuschlPosition::GB, 0, Shown::kPriced},
                     {kColEntfaellt, Source::kFlag, members::ZuschlPosition::Entf, kTextEntfaellt},
                 },
                 described,
                 grouped})},
        {RowKind::kSubDescription,
         Joined({{
                     {kColTyp, Source::kNumbered, members::UnterBeschr::UbNr, kTextSubDescription},
                     {kColMenge, Source::kStored, members::UnterBeschr::Menge, 0, Shown::kAlways, true},
                     {kColME, Source::kStored, members::UnterBeschr::ME},
                 },
                 described})},
        {RowKind::kNote, Joined({{{kColTyp, Source::kConstant, kNoMember, kTextNote}}, described})},
        {RowKind::kExecution,
         {
             {kColTyp, Source::kNumbered, members::AusfBeschr::AusfNr, kTextExecution},
             {kColKurztext, Source::kPlain, members::AusfBeschr::AusfBez},
         }},
        {RowKind::kText,
         {
             {kColTyp, Source::kConstant, kNoMember, kTextFreeText},
             {kColKurztext, Source::kPlain, members::Beschreibung::Kurztext},
             {kColStlNr, Source::kStlNr},
             {kColTlkNr, Source::kTlkNr},
         }},
    };
  }();
  return table;
}

// Sizes the grid by the highest enumerator, so kText has to stay the last RowKind. A kind added
// behind it would index past the end of the grid in RuleOf.
constexpr std::size_t kKindCount = static_cast<std::size_t>(RowKind::kText) + 1;

// The rule of every (kind, definition) pair, or null.
const CellRule* RuleOf(RowKind kind, int definition) {
  using Grid = std::array<std::array<const CellRule*, kColumnCount>, kKindCount>;
  // Turns the rule lists into a direct lookup, since every cell shown needs one. Pairs without a
  // rule keep the null from the value initialization, and so does the whole row of kNone, which
  // has no entry in the table. The index is not checked here, so each definition in the table must
  // be below kColumnCount.
  static const Grid grid = [] {
    Grid g{};
    for (const KindRules& k : RuleTable())
      for (const CellRule& r : k.rules)
        g[static_cast<std::size_t>(k.kind)][static_cast<std::size_t>(r.definition)] = &r;
    return g;
  }();
  // The definition comes from the caller and is checked before it is used as an index; an unknown
  // one gives null, which callers treat like a cell without a rule.
  if (!IsDefinition(definition)) return nullptr;
  return grid[static_cast<std::size_t>(kind)][static_cast<std::size_t>(definition)];
}

// The element has a value and its integer value is 0.
bool IsPresentZero(const GaebObject& o, MemberId member) {
  // The test for a value has to come along with the test for 0, because a missing number would
  // otherwise look like 0, as it does in IntegerOf. An object with no running number is thus no
  // base item, while one with the running number 0 is.
  const GaebElement* e = o.FindMember(member);
  return e && !e->IsEmpty() && e->Integer() == 0;
}

// A missing element counts as 0. Where that difference matters, IsPresentZero is the one to ask.
long long IntegerOf(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? e->Integer() : 0;
}

std::string Plain(const GaebObject& o, MemberId member) {
  const GaebElement* e = o.FindMember(member);
  return e ? PlainText(*e) : std::string();
}

// Sections and positions have separate exclusion tests, chosen by kind. Surcharge positions take
// the position test. The two false arguments differ from the call in IsShown, so the two calls are
// not interchangeable.
bool IsExcluded(const GaebObject& o, RowKind kind) {
  return kind == RowKind::kSection ? document::IsSectionExcluded(o) : document::IsPositionExcluded(o, false, false);
}

// "W", "G" or nothing, as the tree marks alternatives and base items.
std::string GroupText(const GaebObject& o, RowKind kind) {
  // Exclusion is tested first, so an excluded object with the running number 0 shows "W" and not
  // "G".
  if (IsExcluded(o, kind)) return resources::LoadString(21567);
  if (IsPresentZero(o, kind == RowKind::kSection ? members::LVBereich::ZZVLfdNr : members::Position::ZZLfdNr))
    return resources::LoadString(21568);
  return std::string();
}

std::string KindText(GaebObject& o, RowKind kind) {
  // A description with bidder text decides the cell alone: the contingency flags below are then
  // not looked at. The text is the "W" of an excluded object, if it is one, followed by the
  // bidder-text flag.
  if (const GaebObject* d = document::CompletionDescription(&o);
      d && d->MemberIsLetter(members::Beschreibung::LangtextTB, 'J')) {
    std::string text = IsExcluded(o, kind) ? resources::LoadString(21567) : std::string();
    return text.append(resources::LoadString(21574));
  }
  std::string text;
  if (o.MemberIsLetter(members::Position::Bedarf, 'M')) text = resources::LoadString(21572);
  if (o.MemberIsLetter(members::Position::Bedarf, 'E')) text.append(resources::LoadString(21573));
  return text;
}

// Decides from the object's present state at each call, so a cell can become empty or filled again
// after an edit without the rows being rebuilt.
bool IsShown(GaebObject& o, Shown shown, const TableColumns& columns) {
  switch (shown) {
    case Shown::kAlways: return true;
    case Shown::kPriced: return document::IsPricedContext(o);
    // A position that does not count in the totals loses only the amounts ruled by kPricedCounted;
    // its quantity and unit price are kAlways and stay visible.
    case Shown::kPricedCounted: return document::IsPricedContext(o) && !document::IsPositionExcluded(o, true, true);
    case Shown::kTimes: return columns.HasTimes();
  }
  // The switch handles every value of Shown; this return only gives the function an end for a
  // value outside the enumeration.
  return false;
}

}  // namespace

RowKind RowKindOf(const GaebObject& object) {
  // The two item kinds for texts share one row kind, since their cells follow the same rules.
  // Everything not named here gets kNone and therefore no row, though the constructor of TableRows
  // still visits what lies below it.
  switch (ItemKindOf(object)) {
    case ItemKind::kSection: return RowKind::kSection;
    case ItemKind::kPosition: return RowKind::kPosition;
    case ItemKind::kSurcharge: return RowKind::kSurcharge;
    case ItemKind::kSubDescription: return RowKind::kSubDescription;
    case ItemKind::kNote: return RowKind::kNote;
    case ItemKind::kExecution: return RowKind::kExecution;
    case ItemKind::kExecutionText:
    case ItemKind::kFrontOrBackText: return RowKind::kText;
    default: return RowKind::kNone;
  }
}

std::string CellText(GaebObject& o, int definition, const TableColumns& columns) {
  const RowKind kind = RowKindOf(o);
  // The object's kind picks the rule and the rule picks the text. No rule and a rule whose
  // condition does not hold both give an empty cell, so a caller cannot tell the two apart from
  // the text.
  const CellRule* rule = RuleOf(kind, definition);
  if (!rule || !IsShown(o, rule->shown, columns)) return std::string();
  switch (rule->source) {
    case Source::kStored: return std::string(o.MemberText(rule->member));
    case Source::kAmount: return document::DisplayNumberText(o.MemberText(rule->member), 2);
    case Source::kOz: return catalogue::FormatOZ(o, o.MemberText(rule->member));
    case Source::kPlain: return Plain(o, rule->member);
    case Source::kPrivate: return o.PrivateElementText(rule->member.name);
    // Only the letter "J" brings the text; a missing member or another letter leaves the cell
    // empty.
    case Source::kFlag:
      return o.MemberIsLetter(rule->member, 'J') ? resources::LoadString(rule->textId) : std::string();
    case Source::kConstant: return resources::LoadString(rule->textId);
    case Source::kNumbered:
      return FillFormat(resources::LoadString(rule->textId), {std::to_string(IntegerOf(o, rule->member))});
    // The text and the blank appear even when the member has no stored text.
    case Source::kPrefixed: return resources::LoadString(rule->textId).append(" ").append(o.MemberText(rule->member));
    case Source::kShortText: {
      // An object without a description shows its own name, so its row can still be recognized. A
      // description with an empty Kurztext gives an empty cell, not the name.
      const GaebObject* d = document::CompletionDescription(&o);
      return d ? Plain(*d, members::Beschreibung::Kurztext) : o.Name();
    }
    case Source::kStlNr:
    case Source::kTlkNr: {
      const GaebObject* d = document::CompletionDescription(&o);
      if (!d) return std::string();
      // Both number columns read the StLNr, because it decides which of them is filled. With an
      // StLNr present the TLKNr cell stays empty even if the description has a TLKNr; without one,
      // the StLNr cell is empty and the TLKNr is shown.
      const std::string_view stl = d->MemberText(members::Beschreibung::StLNr);
      if (rule->source == Source::kStlNr) return std::string(stl);
      return std::string(stl.empty() ? d->MemberText(members::Beschreibung::TLKNr) : "");
    }
    case Source::kGroup: return GroupText(o, kind);
    case Source::kGroupNumber:
    case Source::kGroupRunning:
      // Numbers appear only beside a group mark. An object that is not excluded and has the
      // running number 2 has no mark, so both cells stay empty; with the running number 0 it is
      // marked "G" and both are shown. A marked object with no group number shows "0", as
      // IntegerOf counts a missing element as 0.
      if (GroupText(o, kind).empty()) return std::string();
      return rule->source == Source::kGroupNumber ? std::to_string(IntegerOf(o, rule->member))
                                                  : std::string(o.MemberText(rule->member));
    case Source::kKind: return KindText(o, kind);
  }
  return std::string();
}

// Looks at typed and not at the member's name, because many read-only rules name a member too, and
// the hours cell names a private element. The answer depends on kind and definition alone, not on
// whether the editor accepts the member now.
MemberId CellField(const GaebObject& object, int definition) {
  const CellRule* rule = RuleOf(RowKindOf(object), definition);
  return rule && rule->typed ? rule->member : kNoMember;
}

// The name is tested first so that the editor is not asked about an id that names nothing.
bool IsCellEditable(const GaebObject& object, int definition) {
  const MemberId field = CellField(object, definition);
  return field.name && document::Editor::IsEditable(object, field);
}

// Compares the name in each rule without regard to case; one member may fill several cells, as GB
// does in a surcharge row. Cells whose source works without a named member, such as kKind, kGroup
// or kShortText, are not in the result.
std::vector<int> DefinitionsShowing(RowKind kind, std::string_view member) {
  std::vector<int> definitions;
  for (const KindRules& k : RuleTable())
    if (k.kind == kind)
      for (const CellRule& r : k.rules)
        if (r.member.name && EqualsNoCase(r.member.name, member)) definitions.push_back(r.definition);
  return definitions;
}

// A null root gives no rows. The rows hold plain pointers into the tree and own nothing, so the
// tree must outlive them, and objects added or removed later are not followed.
TableRows::TableRows(GaebObject* root) {
  // Document order without recursion: down to the first child object, else on to the next
  // object, climbing back up as far as needed, never above root.
  for (GaebObject* o = root; o;) {
    const RowKind kind = RowKindOf(*o);
    // An object without a row is only skipped itself; the walk still goes down to its children.
    // The two vectors grow together, so the same index gives a row's object and its kind.
    if (kind != RowKind::kNone) {
      if (kind == RowKind::kPosition) document::RecalcPosition(*o);
      objects_.push_back(o);
      kinds_.push_back(kind);
    }
    // Children come before the next object, which puts a section's row above the rows of its
    // contents.
    if (GaebObject* child = o->FirstChildObject()) {
      o = child;
      continue;
    }
    while (o != root && !GaebObject::NextObject(o)) o = o->Parent();
    // Arriving at root means everything below it is done. The walk must end here and not step to
    // root's own next object, which would bring in rows outside the selection.
    o = o == root ? nullptr : GaebObject::NextObject(o);
  }
}

int TableRows::RowOf(const GaebObject& object) const {
  // An empty map means "not indexed yet", which is why it is filled here in a const method.
  // Without the second condition a table with no rows would try to build the index at every call.
  // objects_ does not change after construction, so the index never needs renewing.
  if (rowOf_.empty() && !objects_.empty()) {
    rowOf_.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) rowOf_.emplace(objects_[i], static_cast<int>(i));
  }
  auto it = rowOf_.find(&object);
  return it == rowOf_.end() ? -1 : it->second;
}

// Moves at least one row if there is one, then stops at the first row that satisfies stop, or at
// the last row if none does. From -1 in an empty table, Count() - 1 is also -1, so nothing moves
// and -1 comes back.
template <class Stop>
int TableRows::Down(int from, Stop stop) const {
  while (from < Count() - 1)
    if (stop(++from)) break;
  return from;
}

// The mirror of Down, ending at row 0 at the latest. Row 0 is taken without asking stop, so the
// caller may land on a row of the other sort; from 0 or -1 nothing moves.
template <class Stop>
int TableRows::Up(int from, Stop stop) const {
  if (from <= 0) return from;
  while (--from > 0 && !stop(from)) {
  }
  return from;
}

// Notes, texts and sub-descriptions count as positions here too. With rows position, section,
// section, the walk from row 0 finds no match and ends on row 2, which is a section.
int TableRows::NextPosition(int from) const {
  return Down(from, [this](int r) { return Kind(r) != RowKind::kSection; });
}
int TableRows::PreviousPosition(int from) const {
  return Up(from, [this](int r) { return Kind(r) != RowKind::kSection; });
}
// With rows section, position, section, the walk from row 0 passes row 1 and stops on row 2.
int TableRows::NextGroup(int from) const {
  return Down(from, [this](int r) { return Kind(r) == RowKind::kSection; });
}
int TableRows::PreviousGroup(int from) const {
  return Up(from, [this](int r) { return Kind(r) == RowKind::kSection; });
}
// StepToNext does the walking and gets only the row count and a test by row number. The test asks
// the object itself each time, so a price entered since the rows were built is taken into account.
PriceStep TableRows::EmptyPrice(int from, bool forward, bool fromCounts) const {
  return StepToNext(Count(), from, forward, fromCounts, [this](int r) { return AwaitsPrice(Object(r)); });
}

}  // namespace kalvora::presentation
