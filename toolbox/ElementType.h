// SPDX-License-Identifier: GPL-3.0-or-later
// Value kinds of elements and the fixed formats an element of each kind can have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kalvora {

// The kind of an element, returned by its TypeId.
enum ElementKind : int16_t {
  KindRaw = 10000,       // private value: arguments of a "_" line joined with "|"
  KindLongText = 10001,  // long text, may be RTF, carries text completions
  KindOZ = 10002,        // ordinal number, at most 14 characters
  KindNumber = 10003,    // decimal number text with fixed digits and decimals
  KindText = 10004,      // single-line text with a maximum length (-1 = unlimited)
  KindDate = 10005,      // "dd.mm.yyyy"
  KindTime = 10006,      // "hh:mm"
  KindWeek = 10007,      // 7 characters
  KindFreeText = 10008,  // unlimited text that may span lines
  KindStLNr = 10009,     // standard-text number, 17 characters
  KindFormula = 10010,   // formula, kept and written unchanged
};

// One canonical instance per format; elements point at it.
struct ElementType {
  ElementKind kind;
  int16_t maxLength;  // characters for text kinds, -1 unlimited; digits for numbers
  int8_t digits;      // numbers: maximum characters of the value text
  int8_t decimals;    // numbers: maximum characters after the separator
  bool isInteger;
  bool isReal;
};

// Every type in one table: an element keeps the index of its type in a byte.
inline constexpr std::size_t kElementTypeCount = 56;
extern const std::array<ElementType, kElementTypeCount> kElementTypes;
inline const ElementType& ElementTypeAt(uint8_t index) { return kElementTypes[index < kElementTypeCount ? index : 0]; }
uint8_t ElementTypeIndex(const ElementType* type);

// The type built by CreateTextElement(n): one of the listed lengths, else unlimited.
const ElementType* TextType(int maxLength);
// The type built by CreateNumberElement(d, k): a listed pair, else the default (20, 3).
const ElementType* NumberType(int digits, int decimals);
// The type of a special kind (OZ, date, time, week, StLNr, free text, long text, raw, formula).
const ElementType* KindType(ElementKind kind);

bool IsMultiLineKind(ElementKind kind);

}  // namespace kalvora
