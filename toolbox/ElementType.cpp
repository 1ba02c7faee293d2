// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/ElementType.h"

#include <array>

namespace kalvora {

namespace {

// Builds one table of element types at compile time and hands out pointers into it. TextType,
// NumberType and KindType each map a request to an entry and fall back to the unlimited text or
// the default number format, so they never return null. ElementTypeIndex turns such a pointer back
// into its position, which fits in one byte.
constexpr std::array<int, 25> kTextLengths = {1,  2,  3,  4,  5,  6,  7,  8,  10, 12,  13,  14, 15,
                                              16, 17, 20, 30, 40, 50, 60, 64, 80, 100, 120, 256};

// Both flags are false only in the default format, which is neither integer nor real.
struct NumberFormat {
  int digits, decimals;
  bool isInteger, isReal;
};
// The default must stay last, because kDefaultNumber is computed as the final position. Each pair
// of digits and decimals occurs once, so NumberType's first match is the only one.
constexpr std::array<NumberFormat, 21> kNumberFormats = {{
    {1, 0, true, false},   {2, 0, true, false},  {3, 0, true, false},  {4, 0, true, false},  {5, 0, true, false},
    {6, 0, true, false},   {10, 0, false, true}, {12, 0, false, true}, {13, 0, false, true}, {20, 0, false, true},
    {5, 2, false, true},   {6, 2, false, true},  {10, 2, false, true}, {12, 2, false, true}, {14, 2, false, true},
    {13, 3, false, true},  {14, 3, false, true}, {10, 4, false, true}, {6, 4, false, true},  {12, 6, false, true},
    {20, 3, false, false},  // the default class
}};

// The table: the limited texts, the unlimited text, the number formats (the default last),
// then the special kinds.
constexpr std::size_t kUnlimited = kTextLengths.size();
// With 25 text lengths, unlimited text is entry 25, numbers run from 26 to 46 and the special
// kinds from 47 to 55.
constexpr std::size_t kFirstNumber = kUnlimited + 1;
constexpr std::size_t kDefaultNumber = kFirstNumber + kNumberFormats.size() - 1;
constexpr std::size_t kFirstSpecial = kFirstNumber + kNumberFormats.size();
constexpr std::array<ElementType, 9> kSpecials = {{
    {KindOZ, 14, 0, 0, false, false},
    {KindDate, 10, 0, 0, false, false},
    {KindTime, 5, 0, 0, false, false},
    {KindWeek, 7, 0, 0, false, false},
    {KindStLNr, 17, 0, 0, false, false},
    {KindFreeText, -1, 0, 0, false, false},
    {KindLongText, -1, 0, 0, false, false},
    {KindRaw, -1, 0, 0, false, false},
    {KindFormula, -1, 0, 0, false, false},
}};

constexpr auto MakeTable() {
  std::array<ElementType, kFirstSpecial + kSpecials.size()> t{};
  for (std::size_t i = 0; i < kTextLengths.size(); ++i)
    t[i] = {KindText, static_cast<int16_t>(kTextLengths[i]), 0, 0, false, false};
  t[kUnlimited] = {KindText, -1, 0, 0, false, false};
  for (std::size_t i = 0; i < kNumberFormats.size(); ++i) {
    const auto& f = kNumberFormats[i];
    // The digit count fills two fields here, while text entries leave the second of them 0.
    t[kFirstNumber + i] = {KindNumber,
                           static_cast<int16_t>(f.digits),
                           static_cast<int8_t>(f.digits),
                           static_cast<int8_t>(f.decimals),
                           f.isInteger,
                           f.isReal};
  }
  for (std::size_t i = 0; i < kSpecials.size(); ++i) t[kFirstSpecial + i] = kSpecials[i];
  return t;
}
// Adding an entry to any of the lists requires raising kElementTypeCount as well, or the build
// stops here.
static_assert(MakeTable().size() == kElementTypeCount, "the table's size is the header's");

}  // namespace

constexpr std::array<ElementType, kElementTypeCount> kElementTypes = MakeTable();

uint8_t ElementTypeIndex(const ElementType* type) {
  // A pointer from outside the table yields the index of the unlimited text.
  if (type < kElementTypes.data() || type >= kElementTypes.data() + kElementTypes.size()) return kUnlimited;
  return static_cast<uint8_t>(type - kElementTypes.data());
}

const ElementType* TextType(int maxLength) {
  // Every repetition of a text member asks: a table instead of a search.
  static constexpr auto kByLength = [] {
    // 257 slots make the greatest length, 256, a valid index.
    std::array<uint8_t, 257> t{};
    t.fill(static_cast<uint8_t>(kUnlimited));
    for (std::size_t i = 0; i < kTextLengths.size(); ++i)
      t[static_cast<std::size_t>(kTextLengths[i])] = static_cast<uint8_t>(i);
    return t;
  }();
  // Lengths are matched exactly, not rounded up: 10 gives entry 8, but 9 has no entry and gives
  // the unlimited text.
  if (maxLength < 0 || maxLength > 256) return &kElementTypes[kUnlimited];
  return &kElementTypes[kByLength[static_cast<std::size_t>(maxLength)]];
}

const ElementType* NumberType(int digits, int decimals) {
  for (std::size_t i = 0; i < kNumberFormats.size(); ++i)
    if (kNumberFormats[i].digits == digits && kNumberFormats[i].decimals == decimals)
      return &kElementTypes[kFirstNumber + i];
  return &kElementTypes[kDefaultNumber];
}

const ElementType* KindType(ElementKind kind) {
  // The search starts at the special kinds, so KindText and KindNumber are not found in it; the
  // lines after it give them their general entries.
  for (std::size_t i = kFirstSpecial; i < kElementTypes.size(); ++i)
    if (kElementTypes[i].kind == kind) return &kElementTypes[i];
  if (kind == KindNumber) return &kElementTypes[kDefaultNumber];
  return &kElementTypes[kUnlimited];
}

bool IsMultiLineKind(ElementKind kind) { return kind == KindRaw || kind == KindLongText || kind == KindFreeText; }

}  // namespace kalvora
