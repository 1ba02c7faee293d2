#include "toolbox/Check.h"

#include <cstdio>
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"

namespace kalvora {

namespace {

// The tree's message text; the built-in one for a node that belongs to no tree.
const std::string& MsgText(const GaebNode& node, int index) {
  return node.Root() ? node.MessageText(index) : DefaultMessageTexts()[index];
}

std::string ParentPath(const GaebObject* parent) { return parent ? parent->Path() : std::string(); }

bool IsTextKind(ElementKind k) {
  return k == KindOZ || k == KindText || k == KindDate || k == KindTime || k == KindWeek || k == KindStLNr;
}

// The element and, with flag 0x10, its further repetitions. A repetition a program appended
// may lack a name: it takes the first occurrence's name and element id, so that its findings
// name the element they are about.
std::vector<GaebElement*> RepetitionChain(GaebElement& e, int flags) {
  std::vector<GaebElement*> chain{&e};
  if (flags & 0x10) {
    for (GaebNode* n = e.NextOfKind(); n; n = n->NextOfKind()) {
      n->SetNameId(e.NameId());
      n->SetElementId(e.ElementId());
      chain.push_back(static_cast<GaebElement*>(n));
    }
  }
  return chain;
}

std::string AllowedList(const GaebElement& e) {
  std::string list = "\"";
  int count = e.AllowedValueCount();
  for (int i = 0; i < count; ++i) {
    if (i) list += ',';
    list += e.IsText() ? e.AllowedValueText(i) : std::to_string(e.AllowedValueNumber(i));
  }
  return list + "\"";
}

// Length and mandatory value: the checks that come before the repetitions.
int CheckLength(GaebElement& e, int flags, const std::string& path, int length, int max) {
  int result = 1;
  if (max != -1 && length > max) {
    ReportCheck(&e, kWarning, kCodeTooLong, MsgText(e, kMsgTooLong), path, e.Name(), std::to_string(max));
    result = 0;
  }
  if (length == 0 && (flags & 1)) {
    ReportCheck(&e, kWarning, kCodeValueMissing, MsgText(e, kMsgValueMissing), path, e.Name());
    result = 0;
  }
  return result;
}

int CheckTextTail(GaebElement& e, const std::string& path, int result) {
  const std::string_view v = e.Text();
  if (v.find_first_of("\r\n") != std::string::npos) {
    ReportCheck(&e, kWarning, kCodeLineBreak, MsgText(e, kMsgSpecialCharacters), path, e.Name());
    result = 0;
  }
  if (e.Kind() == KindOZ) {
    for (char c : v) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
      if (!ok) {
        ReportCheck(&e, kError, kCodeOzCharacters, MsgText(e, kMsgSpecialCharacters), path, e.Name());
        result = 0;
        break;
      }
    }
  }
  if (result && !v.empty() && e.AllowedValueCount() > 0) {
    bool found = false;
    for (int i = 0, n = e.AllowedValueCount(); i < n && !found; ++i) found = EqualsNoCase(v, e.AllowedValueText(i));
    if (!found) {
      ReportCheck(&e, kError, kCodeUnknownValue, MsgText(e, kMsgUnknownValue), path, e.Name(), v, AllowedList(e));
      result = 0;
    }
  }
  return result;
}

void TrimBlanks(GaebElement& e) {
  if (!e.HasValue()) return;
  const std::string_view v = e.Text();
  std::size_t b = 0, n = v.size();
  while (n > 0 && v[n - 1] == ' ') --n;
  while (b < n && v[b] == ' ') ++b;
  if (b != 0 || n != v.size()) e.SetText(std::string_view(v).substr(b, n - b));
}

bool IsInvalidNumber(std::string_view v) {
  int separators = 0, exponents = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    bool digit = c >= '0' && c <= '9';
    if (!digit && c != '+' && c != '-' && c != ',' && c != '.' && c != 'e' && c != 'E') return true;
    if (c == ',' || c == '.') ++separators;
    if (c == '+' || c == '-') {
      if (i != 0 && v[i - 1] != 'e' && v[i - 1] != 'E') return true;
    }
    if (c == 'e' || c == 'E') {
      ++exponents;
      if (i == 0 || v[i - 1] == '+' || v[i - 1] == '-') ++exponents;
    }
  }
  return separators >= 2 || exponents > 1;
}

std::string DecimalsPart(std::string_view v) {
  if (v.find_first_of("eE") != std::string::npos) {
    std::string copy(v);
    for (char& c : copy)
      if (c == ',') c = '.';
    std::string printed = FormatFixed(ParseRealPrefix(copy), 6);
    while (!printed.empty() && printed.back() == '0') printed.pop_back();
    std::size_t dot = printed.find('.');
    return dot == std::string::npos ? std::string() : printed.substr(dot + 1);
  }
  std::size_t sep = v.find_last_of(",.");
  return sep == std::string_view::npos ? std::string() : std::string(v.substr(sep + 1));
}

int CheckNumberTail(GaebElement& e, const std::string& path, int result) {
  const std::string_view v = e.Text();
  int digits, decimals;
  e.Format(digits, decimals);
  std::string part = DecimalsPart(v);
  if (static_cast<int>(part.size()) > decimals) {
    ReportCheck(&e, kWarning, kCodeTooManyDecimals, MsgText(e, kMsgTooManyDecimals), std::to_string(part.size()),
                std::to_string(decimals), path, e.Name());
    result = 0;
  }
  if (v.find_first_of("\r\n") != std::string::npos) {
    ReportCheck(&e, kError, kCodeLineBreak, MsgText(e, kMsgSpecialCharacters), path, e.Name());
    result = 0;
  }
  if (IsInvalidNumber(v)) {
    ReportCheck(&e, kError, kCodeInvalidNumber, MsgText(e, kMsgInvalidNumber), path, e.Name(), v);
    result = 0;
  }
  if (result && !v.empty() && e.AllowedValueCount() > 0) {
    long long n = ParseIntegerPrefix(v);
    bool found = false;
    for (int i = 0, c = e.AllowedValueCount(); i < c && !found; ++i) found = n == e.AllowedValueNumber(i);
    if (!found) {
      ReportCheck(&e, kError, kCodeUnknownValue, MsgText(e, kMsgUnknownValue), path, e.Name(), v, AllowedList(e));
      result = 0;
    }
  }
  return result;
}

}  // namespace

// The repetitions of an element are checked inside its own check: lengths and mandatory
// values run from the first occurrence to the last, the remaining checks from the last back
// to the first, and each occurrence takes over the result of the one after it. The chain is
// walked in a loop, so a file with countless repetitions cannot exhaust the stack.
int GaebElement::CheckValue(int mode, int flags, GaebObject* parent) {
  (void)mode;
  const ElementKind kind = Kind();
  if (!IsTextKind(kind) && kind != KindNumber) {
    if (IsEmpty() && (flags & 1)) {
      ReportCheck(this, kWarning, kCodeValueMissing, MsgText(*this, kMsgValueMissing), ParentPath(parent), Name());
      return 0;
    }
    return 1;
  }
  const std::string path = ParentPath(parent);
  std::vector<GaebElement*> chain = RepetitionChain(*this, flags);
  int result = 1;
  for (GaebElement* e : chain) {
    if (kind == KindNumber || e->Kind() == KindNumber) TrimBlanks(*e);
    int max = e->Kind() == KindNumber ? e->Type().digits : e->MaxLength();
    result = CheckLength(*e, flags, path, static_cast<int>(e->Text().size()), max);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GaebElement* e = *it;
    result = e->Kind() == KindNumber ? CheckNumberTail(*e, path, result) : CheckTextTail(*e, path, result);
  }
  return result;
}

void CheckProgressStep(GaebNode& node) {
  GaebTree* tree = node.Root();
  if (tree && tree->Progress()) tree->Progress()->SetPosition(100);
}

int CheckChild(int mode, int flags, GaebObject& object, GaebObject* child, std::string_view name) {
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
    if (!(*it)->Check(mode)) result = 0;
    CheckProgressStep(object);
  }
  return result;
}

int CheckMemberAt(GaebObject& object, int memberIndex, int mode, int flags) {
  GaebElement* e = object.FindMember(memberIndex);
  if (!e) {
    if (!(flags & 1)) return 1;
    e = object.Member(memberIndex);
  }
  return e ? e->CheckValue(mode, flags, &object) : 1;
}

int CheckMember(GaebObject& object, std::string_view name, int mode, int flags) {
  return CheckMemberAt(object, object.MemberIndex(name), mode, flags);
}

bool CondHolds(const GaebObject& object, const catalogue::Cond& cond) {
  using catalogue::CondOp;
  auto has = [&](const char* n) { return object.MemberHasValue(n); };
  switch (cond.op) {
    case CondOp::Always: return true;
    case CondOp::Has: return has(cond.a);
    case CondOp::Empty: return !has(cond.a);
    case CondOp::HasAndHas: return has(cond.a) && has(cond.b);
    case CondOp::HasAndEmpty: return has(cond.a) && !has(cond.b);
    case CondOp::EmptyAndHas: return !has(cond.a) && has(cond.b);
    case CondOp::EmptyAndEmpty: return !has(cond.a) && !has(cond.b);
    case CondOp::HasOrHas: return has(cond.a) || has(cond.b);
    case CondOp::NoChildAndHas: return !object.Slot(cond.a) && has(cond.b);
    case CondOp::NoChildAndEmpty: return !object.Slot(cond.a) && !has(cond.b);
  }
  return true;
}

int GaebObject::Check(int mode) {
  if (flags_ & kFlagTree) return static_cast<GaebTree*>(this)->Check(mode);
  return CheckObject(mode);
}

int GaebObject::CheckObject(int mode) {
  using catalogue::StepOp;
  for (const auto& step : cls_->program) {
    switch (step.op) {
      case StepOp::Member: {
        const auto& def = cls_->members[step.index];
        if ((def.flags & catalogue::kNotChecked) || !CondHolds(*this, def.cond)) break;
        CheckMemberAt(*this, step.index, mode, def.flags & 0x11);
        break;
      }
      case StepOp::Child: {
        const auto& def = cls_->children[step.index];
        if ((def.flags & catalogue::kNotChecked) || !CondHolds(*this, def.cond)) break;
        CheckChild(mode, def.flags & 0x11, *this, SlotAt(step.index), def.name);
        break;
      }
      case StepOp::Rule:
        step.rule(*this, mode);
        break;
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
