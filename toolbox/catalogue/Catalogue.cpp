#include "toolbox/catalogue/Catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Names.h"
#include "toolbox/catalogue/Rules.h"

namespace kalvora::catalogue {

namespace {

struct FoldedHash {
  std::size_t operator()(std::string_view s) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    return h;
  }
};
struct FoldedEq {
  bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualsNoCase(a, b); }
};

// The fixed list of catalogue names interned first in every tree: "" (id 0), the element
// names in number order, then the class names that are not element names too.
struct NameTables {
  std::vector<const char*> exact;
  std::unordered_map<std::string_view, int> exactIndex;
  std::unordered_map<std::string_view, int, FoldedHash, FoldedEq> foldedIndex;
  int foldedCount = 0;

  void Add(const char* name) {
    if (exactIndex.emplace(name, static_cast<int>(exact.size())).second) exact.push_back(name);
    if (foldedIndex.emplace(name, foldedCount).second) ++foldedCount;
  }
};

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

[[noreturn]] void Broken(const char* cls, const char* what, const char* name) {
  std::fprintf(stderr, "catalogue row %s: unknown %s %s\n", cls, what, name ? name : "(null)");
  std::abort();
}

ClassDef MakeGaebClass() {
  return {"GAEB", 100, 0, {},
          {{"GAEBInfo", kRequired}, {"PrjInfo"}, {"Vergabe"}, {"Rechnung"}, {"LVKatalog"}, {"Katalog"},
           {"KostErm"}, {"Raumbuch"}, {"AblaufPlanung"}, {"Bestellung"}, {"ZusText", kRepeatable}},
          {R(RuleGaebInfo), C("PrjInfo"), C("Vergabe"), C("Rechnung"), C("LVKatalog"), C("Katalog"), C("KostErm"),
           C("Raumbuch"), C("AblaufPlanung"), C("Bestellung"), R(RuleG1G2), C("ZusText")}};
}

struct Registry {
  std::vector<std::unique_ptr<ClassDef>> owned;
  std::unordered_map<std::string_view, const ClassDef*, FoldedHash, FoldedEq> byName;
  std::vector<const ClassDef*> all;
  const ClassDef* unknown = nullptr;
  const ClassDef* gaeb = nullptr;
};

void Resolve(ClassDef& c, const Registry& reg) {
  const NameTables& t = Tables();
  auto exactId = [&](const char* n) {
    auto it = t.exactIndex.find(n);
    return it == t.exactIndex.end() ? -1 : it->second;
  };
  c.nameId = exactId(c.name);
  if (c.nameId < 0) Broken(c.name, "class", c.name);
  c.foldedIndex = CatalogueFoldedIndex(c.name);
  c.lookup.assign(t.foldedCount, -1);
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
    auto it = reg.byName.find(k.name);
    // Kinds of classes that are not built yet keep a null class: their blocks are then
    // reported like unknown objects, and their check finds no child.
    k.cls = it == reg.byName.end() ? nullptr : it->second;
    k.line = TakesSeveralArguments(c.name, k.name);
    int folded = CatalogueFoldedIndex(k.name);
    if (folded < 0) Broken(c.name, "child kind", k.name);
    if (c.lookup[folded] != -1) Broken(c.name, "child kind named like a member", k.name);
    c.lookup[folded] = static_cast<int16_t>(-2 - static_cast<int>(i));
  }
  auto checkCond = [&](const Cond& cond) {
    switch (cond.op) {
      case CondOp::Always: return;
      case CondOp::NoChildAndHas:
      case CondOp::NoChildAndEmpty:
        if (c.FindChild(cond.a) < 0) Broken(c.name, "condition child", cond.a);
        if (c.FindMember(cond.b) < 0) Broken(c.name, "condition member", cond.b);
        return;
      default:
        if (c.FindMember(cond.a) < 0) Broken(c.name, "condition member", cond.a);
        if (cond.b && c.FindMember(cond.b) < 0) Broken(c.name, "condition member", cond.b);
    }
  };
  for (const auto& m : c.members) checkCond(m.cond);
  for (const auto& k : c.children) checkCond(k.cond);
  c.program.clear();
  if (c.steps.empty()) {
    for (std::size_t i = 0; i < c.members.size(); ++i) c.program.push_back({StepOp::Member, static_cast<int>(i), nullptr});
    for (std::size_t i = 0; i < c.children.size(); ++i) c.program.push_back({StepOp::Child, static_cast<int>(i), nullptr});
  } else {
    for (const Step& s : c.steps) {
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
      r->byName.emplace(c->name, c);
      r->all.push_back(c);
      return c;
    };
    r->gaeb = add(MakeGaebClass());
    for (auto& c : AwardClasses()) add(std::move(c));
    for (auto& c : LvClasses()) add(std::move(c));
    for (auto& c : OtherClasses()) add(std::move(c));
    // The class of private objects is not built by name: it is never in byName.
    r->owned.push_back(std::make_unique<ClassDef>(ClassDef{"UnknownObject", 258, 0, {}, {}, {}}));
    r->unknown = r->owned.back().get();
    for (auto& c : r->owned) Resolve(*c, *r);
    return r;
  }();
  return *reg;
}

}  // namespace

int CatalogueFoldedIndex(std::string_view name) {
  const auto& idx = Tables().foldedIndex;
  auto it = idx.find(name);
  return it == idx.end() ? -1 : it->second;
}

int CatalogueFoldedCount() { return Tables().foldedCount; }

int ClassDef::FindMember(std::string_view n) const {
  int f = CatalogueFoldedIndex(n);
  if (f < 0 || f >= static_cast<int>(lookup.size())) return -1;
  return lookup[f] >= 0 ? lookup[f] : -1;
}

int ClassDef::FindChild(std::string_view n) const {
  int f = CatalogueFoldedIndex(n);
  if (f < 0 || f >= static_cast<int>(lookup.size())) return -1;
  return lookup[f] <= -2 ? -2 - lookup[f] : -1;
}

const ClassDef* FindClass(std::string_view name) {
  const auto& reg = Reg();
  auto it = reg.byName.find(name);
  return it == reg.byName.end() ? nullptr : it->second;
}

const ClassDef& UnknownObjectClass() { return *Reg().unknown; }
const ClassDef& GaebClass() { return *Reg().gaeb; }
const std::vector<const ClassDef*>& AllClasses() { return Reg().all; }

}  // namespace kalvora::catalogue

namespace kalvora {

int CatalogueNameId(std::string_view name) {
  const auto& idx = catalogue::Tables().exactIndex;
  auto it = idx.find(name);
  return it == idx.end() ? -1 : it->second;
}

NamePool::NamePool() {
  for (const char* n : catalogue::Tables().exact) Intern(n);
}

int NamePool::Intern(std::string_view name) {
  auto it = index_.find(name);
  if (it != index_.end()) return it->second;
  names_.push_back(std::make_unique<std::string>(name));
  int id = static_cast<int>(names_.size()) - 1;
  index_.emplace(*names_.back(), id);
  return id;
}

const std::string& NamePool::Lookup(int id) const {
  static const std::string empty;
  if (id < 0 || id >= static_cast<int>(names_.size())) return empty;
  return *names_[id];
}

}  // namespace kalvora
