// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue as data: one row per object class with its members, accepted child kinds,
// argument count and check steps. One generic object class (GaebObject) runs the rows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolbox/ElementType.h"
#include "toolbox/catalogue/Ids.h"

namespace kalvora {
class GaebObject;
}

namespace kalvora::catalogue {

// Check flags of members and child kinds.
enum CheckFlags : uint8_t {
  kOptional = 0,
  kRequired = 1,
  kRepeatable = 0x10,  // every repetition is checked
  kRequiredRepeatable = 0x11,
  kNotChecked = 0x80,  // never looked at by the check
};

// A condition under which a member or child kind is checked at all. a and b name members
// of the same object, except for the NoChild forms where a names a child kind.
enum class CondOp : uint8_t {
  Always,
  Has,             // a has a value
  Empty,           // a is empty
  HasAndHas,       // a and b have values
  HasAndEmpty,     // a has a value, b is empty
  EmptyAndHas,     // a is empty, b has a value
  EmptyAndEmpty,   // a and b are empty
  HasOrHas,        // a or b has a value
  NoChildAndHas,   // no child of kind a, member b has a value
  NoChildAndEmpty  // no child of kind a, member b is empty
};

struct Cond {
  CondOp op = CondOp::Always;
  const char* a = nullptr;
  const char* b = nullptr;
  // Filled when the catalogue is built: the member (or child kind) indexes of a and b.
  int ai = -1;
  int bi = -1;
};

inline constexpr Cond Has(const char* a) { return {CondOp::Has, a, nullptr}; }
inline constexpr Cond Empty(const char* a) { return {CondOp::Empty, a, nullptr}; }
inline constexpr Cond HasAndHas(const char* a, const char* b) { return {CondOp::HasAndHas, a, b}; }
inline constexpr Cond HasAndEmpty(const char* a, const char* b) { return {CondOp::HasAndEmpty, a, b}; }
inline constexpr Cond EmptyAndHas(const char* a, const char* b) { return {CondOp::EmptyAndHas, a, b}; }
inline constexpr Cond EmptyAndEmpty(const char* a, const char* b) { return {CondOp::EmptyAndEmpty, a, b}; }
inline constexpr Cond HasOrHas(const char* a, const char* b) { return {CondOp::HasOrHas, a, b}; }
inline constexpr Cond NoChildAndHas(const char* child, const char* b) { return {CondOp::NoChildAndHas, child, b}; }
inline constexpr Cond NoChildAndEmpty(const char* child, const char* b) { return {CondOp::NoChildAndEmpty, child, b}; }

struct MemberDef {
  const char* name;
  const ElementType* type;
  uint8_t flags = kOptional;
  Cond cond = {};
  // Filled when the catalogue is built.
  int number = 0;  // element number
  int nameId = 0;  // id in every tree's name pool
};

struct ClassDef;

struct ChildDef {
  const char* name;
  uint8_t flags = kOptional;
  Cond cond = {};
  // Filled when the catalogue is built.
  const ClassDef* cls = nullptr;
  bool line = false;  // read from an element line with several arguments, never as a block
};

// A rule step: code for what a row cannot say (cross-element rules, special orders).
using RuleFn = void (*)(GaebObject& object);

enum class StepOp : uint8_t { Member, Child, Rule };

struct Step {
  StepOp op;
  const char* name = nullptr;
  RuleFn rule = nullptr;
};

inline constexpr Step M(const char* name) { return {StepOp::Member, name, nullptr}; }
inline constexpr Step C(const char* name) { return {StepOp::Child, name, nullptr}; }
inline constexpr Step R(RuleFn rule) { return {StepOp::Rule, nullptr, rule}; }

struct ClassDef {
  const char* name;
  int typeId;
  int argCount;  // > 0: an argument object with that many members, read and written as one line
  std::vector<MemberDef> members;
  std::vector<ChildDef> children;
  // The check sequence; empty means: members in order, then child kinds in order.
  std::vector<Step> steps;
  int checkResult = 1;

  // Filled when the catalogue is built.
  int nameId = 0;
  int foldedIndex = -1;  // CatalogueFoldedIndex of the name
  struct ResolvedStep {
    StepOp op;
    int index;  // member or child index
    RuleFn rule;
  };
  std::vector<ResolvedStep> program = {};
  // Case-insensitive lookup of member and child-kind names, indexed by CatalogueFoldedIndex:
  // a value >= 0 is a member index, a value <= -2 is child kind -(value + 2), -1 is none.
  std::vector<int16_t> lookup = {};

  // The CatalogueFoldedIndex of the element names whose lines carry several arguments
  // inside an object of this class.
  std::vector<int> severalArguments = {};

  int FindMember(std::string_view name) const;
  int FindChild(std::string_view name) const;
  // True when an element line of that name (by its CatalogueFoldedIndex) carries several
  // arguments inside an object of this class.
  bool TakesSeveralArguments(int folded) const {
    for (int f : severalArguments)
      if (f == folded) return true;
    return false;
  }
};

// Element types in the catalogue's notation.
inline const ElementType* AN(int n) { return TextType(n); }
inline const ElementType* ANU() { return TextType(-1); }
inline const ElementType* N(int digits, int decimals) { return NumberType(digits, decimals); }
inline const ElementType* Datum() { return KindType(KindDate); }
inline const ElementType* Uhrzeit() { return KindType(KindTime); }
inline const ElementType* Woche() { return KindType(KindWeek); }
inline const ElementType* OZType() { return KindType(KindOZ); }
inline const ElementType* StLNrType() { return KindType(KindStLNr); }
inline const ElementType* TextT() { return KindType(KindFreeText); }
inline const ElementType* LVText() { return KindType(KindLongText); }
inline const ElementType* Ansatz() { return KindType(KindFormula); }

// Index of a catalogue name (element or class name) compared without regard to case, or -1.
int CatalogueFoldedIndex(std::string_view name);
int CatalogueFoldedCount();

// The class of a name (case-insensitive), or null when the factory builds none for it.
const ClassDef* FindClass(std::string_view name);

// A member or child kind of a class by its names, for the toolbox's own code (the generated
// constants are built from the toolbox, so it cannot use them). Names are resolved once, into
// static constants; a name that is not in the rows stops the program at once.
MemberId NamedMember(const char* className, const char* member);
KindId NamedKind(const char* className, const char* kind);
// The class of private and unknown objects.
const ClassDef& UnknownObjectClass();
const ClassDef& GaebClass();
// Every class the factory builds, in no particular order.
const std::vector<const ClassDef*>& AllClasses();

// Rows of the families, defined in their own sources.
std::vector<ClassDef> AwardClasses();
std::vector<ClassDef> LvClasses();
std::vector<ClassDef> OtherClasses();

// Allowed values of an element number in an object class, used by the value check.
struct AllowedValues {
  std::vector<const char*> texts;
  std::vector<int> numbers;
  int Count() const { return static_cast<int>(texts.empty() ? numbers.size() : texts.size()); }
};
// Null when any value is allowed.
const AllowedValues* FindAllowedValues(int objectTypeId, int elementNumber);

}  // namespace kalvora::catalogue
