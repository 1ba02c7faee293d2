// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/catalogue/Catalogue.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Names.h"
#include "toolbox/catalogue/Rules.h"

namespace kalvora::catalogue {

namespace {

// The catalogue names without regard to case, in an open-addressing table: the reader looks
// up every element line's name, so the hash takes eight characters a step and a miss costs
// one or two probes.
class FoldedNames {
 public:
  // The index of name, or -1.
  int Find(std::string_view name) const {
    // Before the first Add there is no slot to probe, and the loop below would read past an empty
    // vector.
    if (slots_.empty()) return -1;
    // Linear probing, wrapping round through the mask. The loop ends because Add keeps at least
    // half of the slots empty, so a free one is always reached.
    for (std::size_t slot = Hash(name) & mask_;; slot = (slot + 1) & mask_) {
      const int index = slots_[slot];
      if (index < 0) return -1;
      if (EqualsNoCase(names_[static_cast<std::size_t>(index)], name)) return index;
    }
  }
  // Adds name under the next index unless it is there already; true when it was added.
  bool Add(std::string_view name) {
    if (Find(name) >= 0) return false;
    // Growing comes before the name is appended. Grow places every name already held, so a name
    // appended first would get two slots. With 64 slots the 33rd name is the first to double them,
    // since 2 * 33 exceeds 64.
    if (2 * (names_.size() + 1) > slots_.size()) Grow();
    names_.push_back(name);
    Place(static_cast<int>(names_.size()) - 1);
    return true;
  }
  int Count() const { return static_cast<int>(names_.size()); }

 private:
  // ASCII letters hash alike in both cases: setting bit 5 of every byte folds them (and
  // merges a few other pairs of bytes, which the comparison then tells apart).
  static std::uint64_t Hash(std::string_view s) {
    // The length goes into the start value, so a short tail padded with zero bytes does not hash
    // like the same text with real blanks: both read as 0x20 after folding.
    std::uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ (w | 0x2020202020202020ull)) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    if (i < s.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, s.data() + i, s.size() - i);
      h = (h ^ (w | 0x2020202020202020ull)) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    // Only the low bits pick a slot, so higher ones are mixed down into them.
    return h ^ (h >> 17);
  }
  // Looks for a free slot without comparing names; the caller must know that the name is not in
  // the table yet.
  void Place(int index) {
    std::size_t slot = Hash(names_[static_cast<std::size_t>(index)]) & mask_;
    while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
    slots_[slot] = index;
  }
  void Grow() {
    // The size starts at 64 and only doubles, so it stays a power of two and size - 1 works as a
    // mask. Every slot is cleared because a new mask moves the names.
    slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), -1);
    mask_ = slots_.size() - 1;
    for (std::size_t i = 0; i < names_.size(); ++i) Place(static_cast<int>(i));
  }

  // Views only: the characters belong to the caller and must outlive the table.
  std::vector<std::string_view> names_;
  // Indexes into names_, with -1 for a free slot.
  std::vector<int> slots_;
  std::size_t mask_ = 0;
};

// The fixed list of catalogue names interned first in every tree: "" (id 0), the element
// names in number order, then the class names that are not element names too.
struct NameTables {
  // The position in this list is the name's id. Case counts here and in exactIndex, but not in
  // folded.
  std::vector<const char*> exact;
  std::unordered_map<std::string_view, int> exactIndex;
  FoldedNames folded;

  // The two numberings differ and must not be mixed. The empty name is in exact but not in folded,
  // so a first name added after it gets id 1 but folded index 0. Two spellings that differ only in
  // case get two ids and share one folded index.
  void Add(const char* name) {
    if (exactIndex.emplace(name, static_cast<int>(exact.size())).second) exact.push_back(name);
    folded.Add(name);
  }
};

// Needs nothing from the class registry, so it can be used while the registry is still being
// built.
const NameTables& Tables() {
  static const NameTables* tables = [] {
    auto* t = new NameTables;
    t->exact.push_back("");
    t->exactIndex.emplace("", 0);
    for (const char* n : kElementNames) t->Add(n);
    for (const auto& c : kObjectTypes) t->Add(c.name);
    // An element line name that has no class but is split into arguments all the same.
    t->Add("KatZuord_Kgk");
    return t;
  }();
  return *tables;
}

// For contradictions within the catalogue itself, which no caller could handle. A null name is
// replaced because printing one with %s is undefined.
[[noreturn]] void Broken(const char* cls, const char* what, const char* name) {
  std::fprintf(stderr, "catalogue row %s: unknown %s %s\n", cls, what, name ? name : "(null)");
  std::abort();
}

// This class lists its steps, so Resolve makes its program from exactly these, in this order. A
// child kind added above gets no step of its own unless it is added to the steps too.
ClassDef MakeGaebClass() {
  return {"GAEB",
          100,
          0,
          {},
          {{"GAEBInfo", kRequired},
           {"PrjInfo"},
           {"Vergabe"},
           {"Rechnung"},
           {"LVKatalog"},
           {"Katalog"},
           {"KostErm"},
           {"Raumbuch"},
           {"AblaufPlanung"},
           {"Bestellung"},
           {"ZusText", kRepeatable}},
          {R(RuleGaebInfo), C("PrjInfo"), C("Vergabe"), C("Rechnung"), C("LVKatalog"), C("Katalog"), C("KostErm"),
           C("Raumbuch"), C("AblaufPlanung"), C("Bestellung"), R(RuleG1G2), C("ZusText")}};
}

struct Registry {
  // Held by pointer so that each class stays at its address while the list grows; the other fields
  // point at these objects.
  std::vector<std::unique_ptr<ClassDef>> owned;
  std::vector<const ClassDef*> byFolded;  // by the CatalogueFoldedIndex of the class name
  std::vector<const ClassDef*> all;
  const ClassDef* unknown = nullptr;
  const ClassDef* gaeb = nullptr;
};

// Takes the registry as an argument because Resolve runs while Reg() is still initializing its
// static, and calling Reg() from there would enter that initialization again. The result is null
// for an unknown name and also for a known name that is no class, such as a plain element name.
const ClassDef* FindIn(const Registry& reg, std::string_view name) {
  const int folded = Tables().folded.Find(name);
  return folded < 0 || static_cast<std::size_t>(folded) >= reg.byFolded.size()
             ? nullptr
             : reg.byFolded[static_cast<std::size_t>(folded)];
}

// Replaces the names in a class by indexes. All classes must be registered first, since child
// kinds are looked up among them, and the lookup table must be filled before conditions and steps
// are resolved, since FindMember and FindChild read it.
void Resolve(ClassDef& c, const Registry& reg) {
  const NameTables& t = Tables();
  auto exactId = [&](const char* n) {
    auto it = t.exactIndex.find(n);
    return it == t.exactIndex.end() ? -1 : it->second;
  };
  c.nameId = exactId(c.name);
  if (c.nameId < 0) Broken(c.name, "class", c.name);
  c.foldedIndex = CatalogueFoldedIndex(c.name);
  // One slot for each folded name: -1 for a name the class does not use, i for member i, -2 - i
  // for child kind i. Child kind 3 is stored as -5, and FindChild gets it back as -2 + 5 = 3.
  c.lookup.assign(static_cast<std::size_t>(t.folded.Count()), -1);
  c.severalArguments.clear();
  for (std::string_view element : SeveralArgumentElements(c.name)) c.severalArguments.push_back(t.folded.Find(element));
  for (std::size_t i = 0; i < c.members.size(); ++i) {
    MemberDef& m = c.members[i];
    m.number = ElementNumber(m.name);
    m.nameId = exactId(m.name);
    if (m.number < 0 || m.nameId < 0) Broken(c.name, "member", m.name);
    int folded = CatalogueFoldedIndex(m.name);
    if (c.lookup[folded] != -1) Broken(c.name, "duplicate member", m.name);
    c.lookup[folded] = static_cast<int16_t>(i);
  }
  for (std::size_t i = 0; i < c.children.size(); ++i) {
    ChildDef& k = c.children[i];
    const ClassDef* kindClass = FindIn(reg, k.name);
    // Kinds of classes that are not built yet keep a null class: their blocks are then
    // reported like unknown objects, and their check finds no child.
    k.cls = kindClass;
    k.line = TakesSeveralArguments(c.name, k.name);
    int folded = CatalogueFoldedIndex(k.name);
    if (folded < 0) Broken(c.name, "child kind", k.name);
    // Members and child kinds share the slots, so this stops a kind listed twice as well as one
    // named like a member.
    if (c.lookup[folded] != -1) Broken(c.name, "child kind named like a member", k.name);
    c.lookup[folded] = static_cast<int16_t>(-2 - static_cast<int>(i));
  }
  auto resolveCond = [&](Cond& cond) {
    switch (cond.op) {
      case CondOp::Always: return;
      case CondOp::NoChildAndHas:
      case CondOp::NoChildAndEmpty:
        // These two conditions need both names: a is a child kind and b a member. In the remaining
        // ones a is a member, and b is a member that may be left out.
        if ((cond.ai = c.FindChild(cond.a)) < 0) Broken(c.name, "condition child", cond.a);
        if ((cond.bi = c.FindMember(cond.b)) < 0) Broken(c.name, "condition member", cond.b);
        return;
      default:
        if ((cond.ai = c.FindMember(cond.a)) < 0) Broken(c.name, "condition member", cond.a);
        if (cond.b && (cond.bi = c.FindMember(cond.b)) < 0) Broken(c.name, "condition member", cond.b);
    }
  };
  // Runs after both loops above, so a condition may name a member or child kind declared later
  // than its own.
  for (auto& m : c.members) resolveCond(m.cond);
  for (auto& k : c.children) resolveCond(k.cond);
  c.program.clear();
  // Without listed steps, the program is all members in declaration order, then all child kinds.
  if (c.steps.empty()) {
    for (std::size_t i = 0; i < c.members.size(); ++i)
      c.program.push_back({StepOp::Member, static_cast<int>(i), nullptr});
    for (std::size_t i = 0; i < c.children.size(); ++i)
      c.program.push_back({StepOp::Child, static_cast<int>(i), nullptr});
  } else {
    for (const Step& s : c.steps) {
      // Stays -1 for a rule step, which carries a function instead of an index.
      int index = -1;
      if (s.op == StepOp::Member && (index = c.FindMember(s.name)) < 0) Broken(c.name, "step member", s.name);
      if (s.op == StepOp::Child && (index = c.FindChild(s.name)) < 0) Broken(c.name, "step child", s.name);
      if (s.op == StepOp::Rule && !s.rule) Broken(c.name, "rule", "(null)");
      c.program.push_back({s.op, index, s.rule});
    }
  }
}

const Registry& Reg() {
  static const Registry* reg = [] {
    auto* r = new Registry;
    auto add = [&](ClassDef def) {
      r->owned.push_back(std::make_unique<ClassDef>(std::move(def)));
      const ClassDef* c = r->owned.back().get();
      const int folded = Tables().folded.Find(c->name);
      if (folded >= 0) {
        if (r->byFolded.size() <= static_cast<std::size_t>(folded)) r->byFolded.resize(folded + 1);
        // The first class registered under a name keeps it; a later one of the same name, whatever
        // its case, is still in all but is not found by name.
        if (!r->byFolded[static_cast<std::size_t>(folded)]) r->byFolded[static_cast<std::size_t>(folded)] = c;
      }
      r->all.push_back(c);
      return c;
    };
    r->gaeb = add(MakeGaebClass());
    for (auto& c : AwardClasses()) add(std::move(c));
    for (auto& c : LvClasses()) add(std::move(c));
    for (auto& c : OtherClasses()) add(std::move(c));
    // The class of private objects is not built by name: it is never in byFolded.
    r->owned.push_back(std::make_unique<ClassDef>(ClassDef{"UnknownObject", 258, 0, {}, {}, {}}));
    // It is left out of all too, but it is in owned and so gets resolved below. Its name must
    // therefore be among the catalogue names, or Resolve aborts.
    r->unknown = r->owned.back().get();
    // A second pass, because a class may have child kinds whose classes are registered after it.
    for (auto& c : r->owned) Resolve(*c, *r);
    return r;
  }();
  return *reg;
}

}  // namespace

int CatalogueFoldedIndex(std::string_view name) { return Tables().folded.Find(name); }

int CatalogueFoldedCount() { return Tables().folded.Count(); }

int ClassDef::FindMember(std::string_view n) const {
  int f = CatalogueFoldedIndex(n);
  // The size test also covers a class that has not been resolved, whose table is still empty.
  if (f < 0 || f >= static_cast<int>(lookup.size())) return -1;
  return lookup[f] >= 0 ? lookup[f] : -1;
}

int ClassDef::FindChild(std::string_view n) const {
  int f = CatalogueFoldedIndex(n);
  if (f < 0 || f >= static_cast<int>(lookup.size())) return -1;
  return lookup[f] <= -2 ? -2 - lookup[f] : -1;
}

const ClassDef* FindClass(std::string_view name) { return FindIn(Reg(), name); }

// For names fixed in the code: an unknown class or member aborts instead of returning an index
// that callers would have to test.
MemberId NamedMember(const char* className, const char* member) {
  const ClassDef* cls = FindClass(className);
  const int index = cls ? cls->FindMember(member) : -1;
  if (index < 0) Broken(className, "member", member);
  return {cls->typeId, index, CatalogueFoldedIndex(member), cls->members[static_cast<std::size_t>(index)].nameId,
          member};
}

KindId NamedKind(const char* className, const char* kind) {
  const ClassDef* cls = FindClass(className);
  const int index = cls ? cls->FindChild(kind) : -1;
  if (index < 0) Broken(className, "child kind", kind);
  // The kind's index is found without regard to case, but its name id is not, so kind must be
  // spelt as the catalogue spells it.
  return {cls->typeId, index, CatalogueFoldedIndex(kind), CatalogueNameId(kind), kind};
}

const ClassDef& UnknownObjectClass() { return *Reg().unknown; }
const ClassDef& GaebClass() { return *Reg().gaeb; }
const std::vector<const ClassDef*>& AllClasses() { return Reg().all; }

}  // namespace kalvora::catalogue

namespace kalvora {

// The id holds in every NamePool, since each one interns the same list first. The empty name gives
// 0, an unknown one -1.
int CatalogueNameId(std::string_view name) {
  const auto& idx = catalogue::Tables().exactIndex;
  auto it = idx.find(name);
  return it == idx.end() ? -1 : it->second;
}

NamePool::NamePool() {
  // The names are distinct and the order is fixed, so each gets its position in exact as its id.
  // Interning anything earlier would shift them all.
  for (const char* n : catalogue::Tables().exact) Intern(n);
}

int NamePool::Intern(std::string_view name) {
  auto it = index_.find(name);
  if (it != index_.end()) return it->second;
  names_.push_back(std::make_unique<std::string>(name));
  int id = static_cast<int>(names_.size()) - 1;
  // The key is made from the pool's own copy, because the caller's view may end after the call.
  // The copy is held by pointer and stays in place when names_ grows.
  index_.emplace(*names_.back(), id);
  return id;
}

const std::string& NamePool::Lookup(int id) const {
  static const std::string empty;
  // An id out of range reads as the empty name, just like id 0, so a caller cannot tell the two
  // apart.
  if (id < 0 || id >= static_cast<int>(names_.size())) return empty;
  return *names_[id];
}

}  // namespace kalvora
