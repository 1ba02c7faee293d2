// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/Check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "toolbox/Decimal.h"
#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"

namespace kalvora {

namespace {

// The tree's message text; the built-in one for a node that belongs to no tree.
const std::string& MsgText(const GaebNode& node, int index) {
  return node.Root() ? node.MessageText(index) : DefaultMessageTexts()[index];
}

// The path of an element's object as its findings name it, built with the first finding:
// a clean element costs no path.
class FindingPath {
 public:
  explicit FindingPath(const GaebObject* parent) : parent_(parent) {}
  const std::string& operator()() {
    if (!built_) {
      if (parent_) path_ = parent_->Path();
      built_ = true;
    }
    return path_;
  }

 private:
  const GaebObject* parent_;
  std::string path_;
  bool built_ = false;
};

bool IsTextKind(ElementKind k) {
  return k == KindOZ || k == KindText || k == KindDate || k == KindTime || k == KindWeek || k == KindStLNr;
}

// The allowed values of an element in its parent, or null when any value is allowed.
const catalogue::AllowedValues* AllowedOf(const GaebElement& e) {
  return catalogue::FindAllowedValues(e.Parent() ? e.Parent()->TypeId() : 0, e.ElementId());
}

std::string AllowedList(const catalogue::AllowedValues& allowed, bool text) {
  std::string list = "\"";
  for (int i = 0, count = allowed.Count(); i < count; ++i) {
    if (i) list += ',';
    const std::size_t at = static_cast<std::size_t>(i);
    if (text)
      list += at < allowed.texts.size() ? allowed.texts[at] : "";
    else
      list += std::to_string(at < allowed.numbers.size() ? allowed.numbers[at] : 0);
  }
  return list + "\"";
}

// Length and mandatory value: the checks that come before the repetitions.
int CheckLength(GaebElement& e, int flags, FindingPath& path, int length, int max) {
  int result = 1;
  if (max != -1 && length > max) {
    ReportCheck(&e, kWarning, kCodeTooLong, MsgText(e, kMsgTooLong), path(), e.Name(), std::to_string(max));
    result = 0;
  }
  if (length == 0 && (flags & 1)) {
    ReportCheck(&e, kWarning, kCodeValueMissing, MsgText(e, kMsgValueMissing), path(), e.Name());
    result = 0;
  }
  return result;
}

bool HasLineBreak(std::string_view v) {
  return std::memchr(v.data(), '\r', v.size()) != nullptr || std::memchr(v.data(), '\n', v.size()) != nullptr;
}

int CheckTextTail(GaebElement& e, FindingPath& path, int result) {
  const std::string_view v = e.Text();
  if (HasLineBreak(v)) {
    ReportCheck(&e, kWarning, kCodeLineBreak, MsgText(e, kMsgSpecialCharacters), path(), e.Name());
    result = 0;
  }
  if (e.Kind() == KindOZ) {
    for (char c : v) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
      if (!ok) {
        ReportCheck(&e, kError, kCodeOzCharacters, MsgText(e, kMsgSpecialCharacters), path(), e.Name());
        result = 0;
        break;
      }
    }
  }
  if (result && !v.empty()) {
    const catalogue::AllowedValues* allowed = AllowedOf(e);
    if (allowed && allowed->Count() > 0) {
      bool found = false;
      for (int i = 0, n = allowed->Count(); i < n && !found; ++i)
        found = i < static_cast<int>(allowed->texts.size()) && EqualsNoCase(v, allowed->texts[i]);
      if (!found) {
        ReportCheck(&e, kError, kCodeUnknownValue, MsgText(e, kMsgUnknownValue), path(), e.Name(), v,
                    AllowedList(*allowed, true));
        result = 0;
      }
    }
  }
  return result;
}

void TrimElementBlanks(GaebElement& e) {
  if (!e.HasValue()) return;
  const std::string_view v = e.Text();
  const std::string_view trimmed = TrimBlanks(v);
  if (trimmed.size() != v.size()) e.SetText(trimmed);
}

// A number text the program cannot read: the same parser that every rule reads amounts
// with, so what the check lets pass is what pricing computes with (no exponents, no
// prefixes of a number).
bool IsInvalidNumber(std::string_view v) { return !Decimal::ParseStored(v).IsValid(); }

// The number of decimals of a number text: what follows its last separator. A text with an
// exponent has none to count: it is reported as no number.
std::size_t DecimalsOf(std::string_view v) {
  if (v.find_first_of("eE") != std::string_view::npos) return 0;
  std::size_t sep = v.find_last_of(",.");
  return sep == std::string_view::npos ? 0 : v.size() - sep - 1;
}

int CheckNumberTail(GaebElement& e, FindingPath& path, int result) {
  const std::string_view v = e.Text();
  int digits, decimals;
  e.Format(digits, decimals);
  const std::size_t places = DecimalsOf(v);
  if (static_cast<int>(places) > decimals) {
    ReportCheck(&e, kWarning, kCodeTooManyDecimals, MsgText(e, kMsgTooManyDecimals), std::to_string(places),
                std::to_string(decimals), path(), e.Name());
    result = 0;
  }
  if (HasLineBreak(v)) {
    ReportCheck(&e, kError, kCodeLineBreak, MsgText(e, kMsgSpecialCharacters), path(), e.Name());
    result = 0;
  }
  if (IsInvalidNumber(v)) {
    ReportCheck(&e, kError, kCodeInvalidNumber, MsgText(e, kMsgInvalidNumber), path(), e.Name(), v);
    result = 0;
  }
  if (result && !v.empty()) {
    const catalogue::AllowedValues* allowed = AllowedOf(e);
    if (allowed && allowed->Count() > 0) {
      long long n = ParseIntegerPrefix(v);
      bool found = false;
      for (int i = 0, c = allowed->Count(); i < c && !found; ++i)
        found = i < static_cast<int>(allowed->numbers.size()) && n == allowed->numbers[i];
      if (!found) {
        ReportCheck(&e, kError, kCodeUnknownValue, MsgText(e, kMsgUnknownValue), path(), e.Name(), v,
                    AllowedList(*allowed, false));
        result = 0;
      }
    }
  }
  return result;
}

// One occurrence's first half: numbers lose their blanks, then length and mandatory value.
int CheckHead(GaebElement& e, ElementKind kind, int flags, FindingPath& path) {
  if (kind == KindNumber || e.Kind() == KindNumber) TrimElementBlanks(e);
  int max = e.Kind() == KindNumber ? e.Type().digits : e.MaxLength();
  return CheckLength(e, flags, path, static_cast<int>(e.Text().size()), max);
}

int CheckTail(GaebElement& e, FindingPath& path, int result) {
  return e.Kind() == KindNumber ? CheckNumberTail(e, path, result) : CheckTextTail(e, path, result);
}

}  // namespace

// The repetitions of an element are checked inside its own check: lengths and mandatory
// values run from the first occurrence to the last, the remaining checks from the last back
// to the first, and each occurrence takes over the result of the one after it. The chain is
// walked in a loop, so a file with countless repetitions cannot exhaust the stack. A
// repetition a program appended may lack a name: it takes the first occurrence's name and
// element id, so that its findings name the element they are about.
int GaebElement::CheckValue(int flags, GaebObject* parent) {
  const ElementKind kind = Kind();
  FindingPath path(parent);
  if (!IsTextKind(kind) && kind != KindNumber) {
    if (IsEmpty() && (flags & 1)) {
      ReportCheck(this, kWarning, kCodeValueMissing, MsgText(*this, kMsgValueMissing), path(), Name());
      return 0;
    }
    return 1;
  }
  GaebNode* next = (flags & 0x10) ? NextOfKind() : nullptr;
  if (!next) return CheckTail(*this, path, CheckHead(*this, kind, flags, path));
  std::vector<GaebElement*> chain{this};
  for (GaebNode* n = next; n; n = n->NextOfKind()) {
    n->SetNameId(NameId());
    n->SetElementId(ElementId());
    chain.push_back(static_cast<GaebElement*>(n));
  }
  int result = 1;
  for (GaebElement* e : chain) result = CheckHead(*e, kind, flags, path);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) result = CheckTail(**it, path, result);
  return result;
}

void CheckProgressStep(GaebNode& node) {
  GaebTree* tree = node.Tree();
  if (ProgressSink* sink = tree ? tree->CheckProgress() : nullptr) sink->SetPosition(100);
}

int CheckChild(int flags, GaebObject& object, GaebObject* child, std::string_view name) {
  if ((flags & 1) && !child) {
    ReportCheck(&object, kError, kCodeObjectMissing, MsgText(object, kMsgObjectMissing), object.Path(), name);
    return 0;
  }
  if (!child) return 1;
  std::vector<GaebObject*> chain{child};
  if (flags & 0x10)
    for (GaebNode* n = child->NextOfKind(); n; n = n->NextOfKind()) chain.push_back(static_cast<GaebObject*>(n));
  int result = 1;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!(*it)->Check()) result = 0;
    CheckProgressStep(object);
  }
  return result;
}

int CheckMemberAt(GaebObject& object, int memberIndex, int flags) {
  GaebElement* e = object.FindMember(memberIndex);
  if (!e) {
    if (!(flags & 1)) return 1;
    e = object.Member(memberIndex);
  }
  return e ? e->CheckValue(flags, &object) : 1;
}

int CheckMember(GaebObject& object, std::string_view name, int flags) {
  return CheckMemberAt(object, object.MemberIndex(name), flags);
}

int CheckMember(GaebObject& object, MemberId member, int flags) {
  return CheckMemberAt(object, object.MemberIndex(member), flags);
}

namespace {

// A condition over has(member index) and slot(kind index).
template <typename Has, typename Slot>
bool Holds(const catalogue::Cond& cond, Has has, Slot slot) {
  using catalogue::CondOp;
  switch (cond.op) {
    case CondOp::Always: return true;
    case CondOp::Has: return has(cond.ai);
    case CondOp::Empty: return !has(cond.ai);
    case CondOp::HasAndHas: return has(cond.ai) && has(cond.bi);
    case CondOp::HasAndEmpty: return has(cond.ai) && !has(cond.bi);
    case CondOp::EmptyAndHas: return !has(cond.ai) && has(cond.bi);
    case CondOp::EmptyAndEmpty: return !has(cond.ai) && !has(cond.bi);
    case CondOp::HasOrHas: return has(cond.ai) || has(cond.bi);
    case CondOp::NoChildAndHas: return !slot(cond.ai) && has(cond.bi);
    case CondOp::NoChildAndEmpty: return !slot(cond.ai) && !has(cond.bi);
  }
  return true;
}

}  // namespace

bool CondHolds(const GaebObject& object, const catalogue::Cond& cond) {
  return Holds(
      cond, [&](int member) { return object.MemberHasValue(member); }, [&](int kind) { return object.SlotAt(kind); });
}

int GaebObject::Check() {
  if (flags_ & kFlagTree) return static_cast<GaebTree*>(this)->Check();
  return CheckObject();
}

int GaebObject::CheckObject() {
  using catalogue::StepOp;
  // The built members by index, taken from the entry table at once instead of searched for at
  // every step. A member a rule builds on the way is empty, and an empty member that is not
  // required has nothing to report.
  const std::size_t count = cls_->members.size();
  GaebElement* local[64];
  std::vector<GaebElement*> many;
  GaebElement** built = local;
  if (count > std::size(local)) {
    many.resize(count);
    built = many.data();
  }
  std::fill(built, built + count, nullptr);
  if (table_) {
    GaebNode* const* nodes = reinterpret_cast<GaebNode* const*>(table_ + 4 + table_[1]);
    for (uint16_t i = 0; i < table_[0]; ++i)
      if (table_[4 + i] < count) built[table_[4 + i]] = static_cast<GaebElement*>(nodes[i]);
  }
  auto has = [&](int member) {
    return member >= 0 && static_cast<std::size_t>(member) < count && built[member] && !built[member]->IsEmpty();
  };
  auto slot = [&](int kind) { return SlotAt(kind); };
  for (const auto& step : cls_->program) {
    switch (step.op) {
      // A member that was never built and is not required, and a child kind that is absent
      // and not required, have nothing to report, whatever their condition says.
      case StepOp::Member: {
        const auto& def = cls_->members[step.index];
        const int flags = def.flags & 0x11;
        GaebElement* e = built[step.index];
        if ((!e && !(flags & 1)) || (def.flags & catalogue::kNotChecked) || !Holds(def.cond, has, slot)) break;
        if (!e) e = built[step.index] = Member(step.index);
        if (e) e->CheckValue(flags, this);
        break;
      }
      case StepOp::Child: {
        const auto& def = cls_->children[step.index];
        GaebObject* child = SlotAt(step.index);
        if ((!child && !(def.flags & 1)) || (def.flags & catalogue::kNotChecked) || !Holds(def.cond, has, slot)) break;
        CheckChild(def.flags & 0x11, *this, child, def.name);
        break;
      }
      case StepOp::Rule: step.rule(*this); break;
    }
  }
  return cls_->checkResult;
}

void ReportMissingObjectOf(GaebObject& object, std::string_view names) {
  ReportCheck(&object, kError, kCodeObjectMissing, MsgText(object, kMsgOneOfObjectsMissing), object.Path(), names);
}

void ReportMissingElementOf(GaebObject& object, std::string_view names) {
  ReportCheck(&object, kError, kCodeElementsMissing, MsgText(object, kMsgOneOfElementsMissing), object.Name(), names);
}

void ReportElementNotAllowed(GaebObject& object, std::string_view element, std::string_view other,
                             std::string_view reason) {
  ReportCheck(&object, kNote, kCodeElementNotAllowed, MsgText(object, kMsgElementNotAllowed), element, object.Name(),
              other, reason);
}

void ReportObjectNotAllowed(GaebObject& object, std::string_view child, std::string_view element,
                            std::string_view reason) {
  ReportCheck(&object, kNote, kCodeObjectNotAllowed, MsgText(object, kMsgObjectNotAllowed), child, object.Path(),
              element, reason);
}

void ReportExclusive(GaebObject& object, std::string_view presentNames) {
  ReportCheck(&object, kError, kCodeExclusiveObjects, MsgText(object, kMsgOnlyOneOf), presentNames, object.Path());
}

void RequireExactlyOneOf(GaebObject& object, std::initializer_list<const char*> kinds, std::string_view missingList) {
  std::string present;
  int count = 0;
  for (const char* k : kinds) {
    if (object.Slot(k)) {
      present += k;
      present += ' ';
      ++count;
    }
  }
  if (count == 0) ReportMissingObjectOf(object, missingList);
  if (count >= 2) ReportExclusive(object, present);
}

}  // namespace kalvora
