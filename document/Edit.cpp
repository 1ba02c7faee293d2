// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Edit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>

#include "document/Number.h"
#include "document/Pricing.h"
#include "document/PrivateData.h"
#include "document/Texts.h"
#include "toolbox/PrivateNames.h"
#include "toolbox/Text.h"
#include "toolbox/ValueJournal.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::document {

namespace m = members;

bool ChangeSet::Touches(const GaebObject* object) const {
  for (const FieldChange& f : fields)
    if (f.object == object) return true;
  return false;
}

bool ChangeSet::Touches(const GaebObject* object, MemberId field) const {
  for (const FieldChange& f : fields)
    if (f.object == object && f.nameId == field.nameId) return true;
  return false;
}

void EditHistory::Push(std::unique_ptr<EditCommand> command) {
  // A new edit after undos drops the undone ones; the saved state may have been among them.
  if (clean_ > static_cast<long>(next_)) clean_ = -1;
  commands_.resize(next_);
  commands_.push_back(std::move(command));
  ++next_;
}

void EditHistory::Clear() {
  commands_.clear();
  next_ = 0;
  clean_ = 0;
}

bool EditHistory::Undo() {
  if (!CanUndo()) return false;
  commands_[--next_]->Undo();
  return true;
}

bool EditHistory::Redo() {
  if (!CanRedo()) return false;
  commands_[next_++]->Redo();
  return true;
}

std::string InvalidNumberMessage() { return DocText(kTextInvalidNumber); }
std::string InvalidTimeUnitMessage() { return DocText(kTextInvalidTimeUnit); }
std::string EditErrorCaption() { return DocText(kTextError); }

namespace {

enum Recalc {
  kRecalcNone,
  kRecalcPosition,       // the position, its list's surcharges, the sums above
  kRecalcPositionPrice,  // the same, and the kind "P" surcharges that name its OZ
  kRecalcSurcharge,      // the surcharges of the list, the sums above
  kRecalcSection,        // the section's discount, the sums above
  kRecalcLv,             // the LV totals
};

bool IsYes(const GaebObject& o, MemberId field) { return EqualsNoCase(o.MemberText(field), "J"); }

bool Is(MemberId a, MemberId b) { return a.nameId == b.nameId; }

const MemberId kComponents[] = {m::Position::EPAnteil1, m::Position::EPAnteil2, m::Position::EPAnteil3,
                                m::Position::EPAnteil4, m::Position::EPAnteil5, m::Position::EPAnteil6};

int ComponentNumber(MemberId field) {
  for (int i = 0; i < 6; ++i)
    if (Is(field, kComponents[i])) return i + 1;
  return 0;
}

GaebObject* LvInfoOf(const GaebNode& node) {
  GaebObject* lv = FindLV(node);
  return lv ? lv->Slot(kinds::LV::LVInfo) : nullptr;
}

std::string Folded(std::string_view text) { return LowerAscii(text); }

// Every position below node, in no particular order; an explicit stack, as the nesting of
// a file is not ours to bound.
template <typename Fn>
void ForEachPosition(GaebObject& node, Fn&& fn) {
  std::vector<GaebObject*> stack = {&node};
  while (!stack.empty()) {
    GaebObject* o = stack.back();
    stack.pop_back();
    if (o->TypeId() == kTypePosition) fn(*o);
    for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
  }
}

}  // namespace

std::string StoredNumberText(const GaebObject& object, MemberId field, std::string_view text) {
  const bool quantity = (object.TypeId() == kTypePosition && Is(field, m::Position::Menge)) ||
                        (object.TypeId() == kTypeUnterBeschr && Is(field, m::UnterBeschr::Menge));
  return NormalizeDecimalText(text, quantity ? 3 : 2);
}

// What one edit wrote, as the journal open on the tree while it ran saw it: every value it
// changed, before and after, wherever the edit and its recalculation wrote it, and the
// objects it created. What changed is what the edit reports and what its command puts back.
class Editor::Recorder {
 public:
  struct Entry {
    ElementKey key;
    ElementState before;
    ElementState after;
  };

  // Records what is written to tree until Finish.
  explicit Recorder(GaebTree& tree) : journal_(std::make_unique<ValueJournal>(tree)) {}
  // Records nothing: for a pass that nothing can take back.
  Recorder() = default;

  // An object the edit created below its parent (removed by undo, put back by redo).
  void Created(GaebObject& child) { created_.push_back(&child); }

  // Closes the journal and keeps the values that changed, with how they stand now.
  void Finish() {
    if (!journal_) return;
    journal_->Close();
    for (ValueJournal::Entry& j : journal_->Entries()) {
      Entry e{j.key, std::move(j.before), j.key.State()};
      if (!(e.after == e.before)) entries_.push_back(std::move(e));
    }
    journal_.reset();
    // Elements the edit listed go back into their lists in the order they stand in today
    // when the edit is redone: their places, object by object.
    struct Place {
      const GaebObject* object;
      int rank;
      std::uint32_t entry;
    };
    std::vector<Place> places;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.before.listed || !e.after.listed) continue;
      const GaebNode* element = e.key.Find();
      int rank = 0;
      for (const GaebNode* n = e.key.object->FirstChild(); n && n != element; n = n->NextSibling()) ++rank;
      places.push_back({e.key.object, rank, static_cast<std::uint32_t>(i)});
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
      return a.object != b.object ? std::less<const GaebObject*>()(a.object, b.object) : a.rank < b.rank;
    });
    relist_.clear();
    for (const Place& p : places) relist_.push_back(p.entry);
  }

  // The entries the edit listed, in the order redo lists them again.
  std::vector<std::uint32_t>& Relisted() { return relist_; }
  std::vector<Entry>& Entries() { return entries_; }
  std::vector<GaebObject*>& CreatedObjects() { return created_; }
  bool everything = false;

  // Puts a value back as it was before (or after) the edit.
  static void Restore(Entry& e, bool after) {
    const ElementState& s = after ? e.after : e.before;
    GaebObject& object = *e.key.object;
    GaebElement* element = e.key.Find();
    if (!s.listed) {
      // Unlisting destroys a private element and only unlinks a member.
      if (element && element->IsListed()) object.RemoveChild(element);
      if (element && e.key.member >= 0) element->RestoreValue(std::nullopt);
      return;
    }
    if (!element) {
      if (e.key.member >= 0)
        element = object.Member(e.key.member);
      else if (GaebTree* tree = object.Root())
        element = PrivateElement(object, tree->Names().Lookup(e.key.nameId).c_str(), true);
    }
    if (!element) return;
    element->RestoreValue(s.value);
    if (!element->IsListed()) object.AppendChild(element);
  }

 private:
  std::unique_ptr<ValueJournal> journal_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> relist_;
  std::vector<GaebObject*> created_;
};

// An edit as recorded: its values before and after, and the objects it created. A group is
// one command holding the steps of its edits in order.
class Editor::Command : public EditCommand {
 public:
  Command(Editor& editor, std::string text) : editor_(editor), text_(std::move(text)) {}

  const std::string& Text() const override { return text_; }

  void Add(Recorder&& rec, bool consistentBefore, bool consistentAfter) {
    Step step;
    step.entries = std::move(rec.Entries());
    step.relisted = std::move(rec.Relisted());
    step.everything = rec.everything;
    step.consistentBefore = consistentBefore;
    step.consistentAfter = consistentAfter;
    for (GaebObject* o : rec.CreatedObjects()) step.created.push_back({o, nullptr});
    steps_.push_back(std::move(step));
  }
  void Merge(Command&& other) {
    for (Step& step : other.steps_) steps_.push_back(std::move(step));
  }
  bool Empty() const {
    for (const Step& s : steps_)
      if (!s.entries.empty() || !s.created.empty() || s.everything) return false;
    return true;
  }
  // What the steps changed, for the observers.
  ChangeSet Changes() const {
    ChangeSet changes;
    for (const Step& s : steps_) {
      for (const Recorder::Entry& e : s.entries) changes.fields.push_back({e.key.object, e.key.nameId});
      for (const Created& c : s.created)
        if (GaebObject* parent = c.object->Parent()) changes.parents.push_back(parent);
      changes.everything = changes.everything || s.everything;
    }
    return changes;
  }

  void Undo() override {
    for (auto s = steps_.rbegin(); s != steps_.rend(); ++s) {
      for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e) Recorder::Restore(*e, false);
      // Created objects leave last, newest first, and are kept for redo: later edits on the
      // history refer to them.
      for (auto c = s->created.rbegin(); c != s->created.rend(); ++c)
        if (GaebObject* parent = c->object->Parent()) {
          c->parent = parent;
          c->released = parent->ReleaseChild(c->object);
        }
    }
    if (!steps_.empty()) editor_.consistent_ = steps_.front().consistentBefore;
    editor_.Notify(Changes());
  }

  void Redo() override {
    for (Step& s : steps_) {
      for (Created& c : s.created)
        if (c.released && c.parent) {
          GaebNode* node = std::exchange(c.released, nullptr);
          if (!AddChild(*c.parent, node->Name(), *node, -1, -1)) c.parent->Tree()->Destroy(node);
        }
      // Values in place first, then the elements the edit listed, in their order.
      for (Recorder::Entry& e : s.entries)
        if (e.before.listed || !e.after.listed) Recorder::Restore(e, true);
      for (std::uint32_t i : s.relisted) Recorder::Restore(s.entries[i], true);
    }
    if (!steps_.empty()) editor_.consistent_ = steps_.back().consistentAfter;
    editor_.Notify(Changes());
  }

 private:
  struct Created {
    GaebObject* object;
    GaebObject* parent = nullptr;
    // Taken out of the tree by an undo; the tree still owns it (the history is cleared before
    // the tree is reset).
    GaebNode* released = nullptr;
  };
  struct Step {
    std::vector<Recorder::Entry> entries;
    std::vector<std::uint32_t> relisted;  // entries the step listed, in list order
    std::vector<Created> created;
    bool everything = false;
    // Whether the totals were current before and after the step (the first money edit
    // makes them so; its undo takes that back).
    bool consistentBefore = false;
    bool consistentAfter = false;
  };
  Editor& editor_;
  std::string text_;
  std::vector<Step> steps_;
};

Editor::Editor(GaebTree& tree, UndoSink& undo, ChangeSink& changes) : tree_(tree), undo_(undo), changes_(changes) {}
Editor::~Editor() = default;

void Editor::Reset() {
  consistent_ = false;
  surchargeIndexBuilt_ = false;
  surchargesByOz_.clear();
  positions_.reset();
}

bool Editor::IsEditable(const GaebObject& o, MemberId field) {
  switch (o.TypeId()) {
    case kTypePosition: {
      if (Is(field, m::Position::Menge)) return IsYes(o, m::Position::FrMenge);
      if (Is(field, m::Position::EP) || Is(field, m::Position::NachlassProz)) return true;
      const GaebObject* info = LvInfoOf(o);
      if (const int n = ComponentNumber(field)) {
        const GaebElement* count = info ? info->FindMember(m::LVInfo::AnzEPAnteile) : nullptr;
        return IsYes(o, m::Position::EPAufgl) && count && n <= count->Integer();
      }
      if (Is(field, m::Position::Zeit)) return info && !info->MemberText(m::LVInfo::BezZeit).empty();
      return false;
    }
    case kTypeUnterBeschr:
      return (Is(field, m::UnterBeschr::Menge) || Is(field, m::UnterBeschr::ME)) && IsYes(o, m::UnterBeschr::FrMenge);
    case kTypeZuschlPosition: return Is(field, m::ZuschlPosition::Zuschlag);
    case kTypeLVBereich:
      return Is(field, m::LVBereich::NachlassProz) || Is(field, m::LVBereich::NachlassAbs) ||
             Is(field, m::LVBereich::SummePsch);
    case kTypeLVInfo:
      return Is(field, m::LVInfo::NachlassProz) || Is(field, m::LVInfo::NachlassAbs) ||
             Is(field, m::LVInfo::SummePsch) || Is(field, m::LVInfo::USt) || Is(field, m::LVInfo::Name) ||
             Is(field, m::LVInfo::Bez) || Is(field, m::LVInfo::BezZeit);
    default: return false;
  }
}

EditStatus Editor::SetNumber(GaebObject& o, MemberId field, std::string_view text) {
  if (!IsEditable(o, field) || Is(field, m::LVInfo::Name) || Is(field, m::LVInfo::Bez) ||
      Is(field, m::LVInfo::BezZeit) || (o.TypeId() == kTypeUnterBeschr && Is(field, m::UnterBeschr::ME)))
    return EditStatus::kNotEditable;
  if (!IsValidNumberText(text)) return EditStatus::kInvalidNumber;
  std::vector<std::pair<MemberId, std::string>> sets = {{field, StoredNumberText(o, field, text)}};
  int recalc = kRecalcNone;
  switch (o.TypeId()) {
    case kTypePosition:
      recalc = Is(field, m::Position::Menge) || Is(field, m::Position::NachlassProz) || Is(field, m::Position::Zeit)
                   ? kRecalcPosition
                   : kRecalcPositionPrice;
      if (ComponentNumber(field)) {
        // The EP is the sum of its components; while one of them holds no number, the EP
        // is none either and stays empty.
        Decimal sum;
        for (MemberId c : kComponents) sum += Decimal::ParseStored(Is(c, field) ? sets[0].second : o.MemberText(c));
        sets.push_back({m::Position::EP, sum.Format(2)});
      }
      break;
    case kTypeZuschlPosition: recalc = kRecalcSurcharge; break;
    case kTypeLVBereich:
    case kTypeLVInfo:
      recalc = o.TypeId() == kTypeLVBereich ? kRecalcSection : kRecalcLv;
      // A discount is given either as a percentage or as an amount.
      if (Is(field, m::LVBereich::NachlassProz)) sets.push_back({m::LVBereich::NachlassAbs, ""});
      if (Is(field, m::LVBereich::NachlassAbs)) sets.push_back({m::LVBereich::NachlassProz, ""});
      if (Is(field, m::LVInfo::USt)) recalc = kRecalcNone;
      break;
    default: break;
  }
  return Apply(field.name, o, sets, recalc);
}

EditStatus Editor::SetText(GaebObject& o, MemberId field, std::string_view text) {
  if (o.MemberIndex(field) < 0) return EditStatus::kNotEditable;
  if (o.TypeId() == kTypeUnterBeschr && !IsEditable(o, field)) return EditStatus::kNotEditable;
  if (o.TypeId() == kTypeLVInfo && Is(field, m::LVInfo::BezZeit)) return SetTimeUnit(o, text);
  return Apply(field.name, o, {{field, std::string(text)}}, kRecalcNone);
}

namespace {

// The award's bidder and its address, created when missing; what was created is recorded.
// Null without Vergabe.
template <typename Rec>
GaebObject* BidderAddress(GaebTree& tree, Rec& rec, GaebObject** bidderOut) {
  GaebObject* vergabe = tree.Slot(kinds::GAEB::Vergabe);
  if (!vergabe) return nullptr;
  GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
  if (!bidder && (bidder = vergabe->CreateAN())) rec.Created(*bidder);
  GaebObject* address = bidder ? bidder->Slot(kinds::AN::Adresse) : nullptr;
  if (bidder && !address && (address = bidder->CreateAdresse())) rec.Created(*address);
  *bidderOut = bidder;
  return address;
}

}  // namespace

void Editor::EnsureBidderAddress() {
  const bool before = consistent_;
  Recorder rec(tree_);
  GaebObject* bidder = nullptr;
  BidderAddress(tree_, rec, &bidder);
  rec.Finish();
  auto command = std::make_unique<Command>(*this, "AN");
  command->Add(std::move(rec), before, consistent_);
  Finish(std::move(command));
}

EditStatus Editor::SetBidderField(MemberId field, std::string_view text) {
  GaebObject* vergabe = tree_.Slot(kinds::GAEB::Vergabe);
  if (!vergabe) return EditStatus::kNotEditable;
  const bool ofAddress = field.typeId == kTypeAdresse;
  GaebObject* bidder = vergabe->Slot(kinds::Vergabe::AN);
  GaebObject* address = bidder ? bidder->Slot(kinds::AN::Adresse) : nullptr;
  GaebObject* target = ofAddress ? address : bidder;
  if (target && target->MemberText(field) == text && (!text.empty() || target->FindMember(field)))
    return EditStatus::kUnchanged;
  if (!target && text.empty()) return EditStatus::kUnchanged;
  const bool before = consistent_;
  Recorder rec(tree_);
  address = BidderAddress(tree_, rec, &bidder);
  target = ofAddress ? address : bidder;
  if (!target) return EditStatus::kNotEditable;
  target->Member(field)->SetText(text);
  rec.Finish();
  auto command = std::make_unique<Command>(*this, field.name);
  command->Add(std::move(rec), before, consistent_);
  Finish(std::move(command));
  return EditStatus::kChanged;
}

EditStatus Editor::SetTimeUnit(GaebObject& info, std::string_view text) {
  if (info.TypeId() != kTypeLVInfo) return EditStatus::kNotEditable;
  const std::optional<std::string> normalized = NormalizeTimeUnit(text);
  if (!normalized) return EditStatus::kInvalidTimeUnit;
  const std::string& unit = *normalized;
  const std::string_view old = info.MemberText(m::LVInfo::BezZeit);
  if (old == unit && (!unit.empty() || info.FindMember(m::LVInfo::BezZeit))) return EditStatus::kUnchanged;
  const TimeScale scale = TimeScaleFactor(old, unit);
  const bool before = consistent_;
  Recorder rec(tree_);
  GaebObject* lv = FindLV(info);
  if (scale.multiply != scale.divide && lv) {
    // Every time and every total of hours changes.
    ScaleTimes(*lv, scale);
    ForEachPosition(*lv, [](GaebObject& p) {
      if (!p.MemberText(m::Position::Zeit).empty()) RecalcPosition(p);
    });
  }
  info.Member(m::LVInfo::BezZeit)->SetText(unit);
  rec.Finish();
  auto command = std::make_unique<Command>(*this, "BezZeit");
  command->Add(std::move(rec), before, consistent_);
  Finish(std::move(command));
  return EditStatus::kChanged;
}

EditStatus Editor::SetLongText(GaebObject& description, std::string_view text) {
  if (description.TypeId() != kTypeBeschreibung) return EditStatus::kNotEditable;
  return Apply("Langtext", description, {{m::Beschreibung::Langtext, std::string(text)}}, kRecalcNone);
}

void Editor::RecalculateAll() {
  auto command = std::make_unique<Command>(*this, "");
  consistent_ = false;
  EnsureConsistent(*command);
  Finish(std::move(command));
}

void Editor::BeginGroup(std::string text) {
  if (groupDepth_++ == 0) group_ = std::make_unique<Command>(*this, std::move(text));
}

void Editor::EndGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  std::unique_ptr<Command> group = std::move(group_);
  if (!group->Empty()) undo_.Push(std::move(group));
}

EditStatus Editor::Apply(std::string text, GaebObject& o, const std::vector<std::pair<MemberId, std::string>>& sets,
                         int recalc) {
  bool same = true;
  for (const auto& [field, value] : sets) {
    const GaebElement* e = o.FindMember(field);
    // Storing an empty text into an element that has none would add an empty element.
    if (e ? !(e->HasValue() && e->Text() == value) && !(value.empty() && !e->HasValue()) : !value.empty()) same = false;
  }
  if (same) return EditStatus::kUnchanged;
  auto command = std::make_unique<Command>(*this, std::move(text));
  if (recalc != kRecalcNone) EnsureConsistent(*command);
  const bool before = consistent_;
  Recorder rec(tree_);
  for (const auto& [field, value] : sets) {
    GaebElement* e = o.FindMember(field);
    if (value.empty() && (!e || !e->HasValue())) continue;
    o.Member(field)->SetText(value);
  }
  RecalcAfter(o, recalc);
  rec.Finish();
  command->Add(std::move(rec), before, consistent_);
  Finish(std::move(command));
  return EditStatus::kChanged;
}

void Editor::KeepGross(GaebObject& lv) {
  GaebObject* info = lv.Slot(kinds::LV::LVInfo);
  if (!info || info->MemberText(m::LVInfo::USt).empty()) return;
  const std::string gross = GrossAmountText(*info);
  const GaebElement* e = info->FindMember(m::LVInfo::SummeBrutto);
  if (e && e->HasValue() && e->Text() == gross) return;
  info->Member(m::LVInfo::SummeBrutto)->SetText(gross);
}

void Editor::EnsureConsistent(Command& command) {
  if (consistent_) return;
  // The first edit that changes money makes every total current once, so that the sums of
  // this and later edits can rest on what the sections hold (a file may bring stale totals
  // or none). It is a step of that edit: its undo brings the file's totals back.
  if (!undo_.KeepsEdits()) {
    // Nothing can take the pass back: what it overwrites is not worth recording.
    Recorder pass;
    RecalcAllAndTotals(tree_);
    if (GaebObject* lv = FindLV(tree_)) KeepGross(*lv);
    pass.everything = FindLV(tree_) != nullptr;
    consistent_ = true;
    command.Add(std::move(pass), false, true);
    return;
  }
  Recorder pass(tree_);
  if (GaebObject* lv = FindLV(tree_)) {
    RecalcAllAndTotals(tree_);
    KeepGross(*lv);
  }
  pass.Finish();
  pass.everything = !pass.Entries().empty();
  consistent_ = true;
  command.Add(std::move(pass), false, true);
}

const std::vector<GaebObject*>& Editor::PartialQuantitySurcharges(std::string_view oz) {
  if (!surchargeIndexBuilt_) {
    surchargeIndexBuilt_ = true;
    surchargesByOz_.clear();
    if (GaebObject* lv = FindLV(tree_)) {
      std::vector<GaebObject*> stack = {lv};
      while (!stack.empty()) {
        GaebObject* o = stack.back();
        stack.pop_back();
        if (o->TypeId() == kTypeZuschlPosition) {
          if (EqualsNoCase(o->MemberText(m::ZuschlPosition::ZuschlArt), "P"))
            for (GaebObject* t = o->Slot(kinds::ZuschlPosition::ZuschlTMenge); t; t = GaebObject::NextObject(t))
              if (t->TypeId() == kTypeZuschlTMenge) {
                std::vector<GaebObject*>& list = surchargesByOz_[Folded(t->MemberText(m::ZuschlTMenge::OZ))];
                if (list.empty() || list.back() != o) list.push_back(o);
              }
          continue;
        }
        for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
      }
    }
  }
  static const std::vector<GaebObject*> kNone;
  auto it = surchargesByOz_.find(Folded(oz));
  return it == surchargesByOz_.end() ? kNone : it->second;
}

void Editor::RecalcAfter(GaebObject& o, int recalc) {
  if (recalc == kRecalcNone) return;
  GaebObject* lv = FindLV(o);
  if (!lv) return;
  // The lists whose surcharge positions follow, and the section whose sum starts the climb.
  std::vector<GaebObject*> lists;
  std::vector<GaebObject*> sections;
  switch (recalc) {
    case kRecalcPosition:
    case kRecalcPositionPrice:
      RecalcPosition(o);
      if (o.Parent()) lists.push_back(o.Parent());
      if (recalc == kRecalcPositionPrice)
        for (GaebObject* z : PartialQuantitySurcharges(o.MemberText(m::Position::OZ)))
          if (z->Parent() && std::find(lists.begin(), lists.end(), z->Parent()) == lists.end())
            lists.push_back(z->Parent());
      break;
    case kRecalcSurcharge:
      if (o.Parent()) lists.push_back(o.Parent());
      break;
    case kRecalcSection: sections.push_back(&o); break;
    default: break;
  }
  for (GaebObject* list : lists) {
    // The index of positions lives from edit to edit: a lookup of a far position then costs
    // its walk once, not on every edit.
    if (!positions_) positions_ = MakePositionIndex(*lv);
    if (GaebNode* first = list->FirstChildObject()) RecalcSurchargesOf(*first, *positions_);
    if (list->TypeId() == kTypeLVBereich) sections.push_back(list);
  }
  // Every section above a changed list, deepest first, each once: a section's sum rests on
  // the totals of the sections below it.
  std::vector<std::pair<int, GaebObject*>> climb;
  std::unordered_set<GaebObject*> seen;
  for (GaebObject* s : sections)
    for (GaebObject* x = s; x && x->TypeId() == kTypeLVBereich; x = x->Parent())
      if (seen.insert(x).second) climb.push_back({x->Depth(), x});
  std::stable_sort(climb.begin(), climb.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, s] : climb) {
    SectionSumFromChildTotals(*s);
  }
  if (GaebObject* info = lv->Slot(kinds::LV::LVInfo)) {
    WriteLvTotals(*info, LvSumFromSectionTotals(*lv));
    KeepGross(*lv);
  }
}

void Editor::Finish(std::unique_ptr<Command> command) {
  if (command->Empty()) return;
  const ChangeSet changes = command->Changes();
  if (group_)
    group_->Merge(std::move(*command));
  else
    undo_.Push(std::move(command));
  Notify(changes);
}

void Editor::Notify(const ChangeSet& changes) { changes_.NotifyChanged(changes); }

}  // namespace kalvora::document
