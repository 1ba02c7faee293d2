#include "toolbox/ElementType.h"

#include <array>

namespace kalvora {

namespace {

constexpr std::array<int, 25> kTextLengths = {1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  13,  14, 15,
                                              16, 17, 20, 30, 40, 50, 60, 64, 80, 100, 120, 256};

constexpr ElementType Text(int n) { return {KindText, static_cast<int16_t>(n), 0, 0, false, false}; }

constexpr std::array<ElementType, 25> kTextTypes = [] {
  std::array<ElementType, 25> a{};
  for (std::size_t i = 0; i < kTextLengths.size(); ++i) a[i] = Text(kTextLengths[i]);
  return a;
}();
constexpr ElementType kUnlimitedText = Text(-1);

struct NumberFormat {
  int digits, decimals;
  bool isInteger, isReal;
};
constexpr std::array<NumberFormat, 21> kNumberFormats = {{
    {1, 0, true, false},   {2, 0, true, false},   {3, 0, true, false},   {4, 0, true, false},
    {5, 0, true, false},   {6, 0, true, false},   {10, 0, false, true},  {12, 0, false, true},
    {13, 0, false, true},  {20, 0, false, true},  {5, 2, false, true},   {6, 2, false, true},
    {10, 2, false, true},  {12, 2, false, true},  {14, 2, false, true},  {13, 3, false, true},
    {14, 3, false, true},  {10, 4, false, true},  {6, 4, false, true},   {12, 6, false, true},
    {20, 3, false, false},  // the default class
}};
constexpr std::array<ElementType, 21> kNumberTypes = [] {
  std::array<ElementType, 21> a{};
  for (std::size_t i = 0; i < kNumberFormats.size(); ++i) {
    const auto& f = kNumberFormats[i];
    a[i] = {KindNumber, static_cast<int16_t>(f.digits), static_cast<int8_t>(f.digits),
            static_cast<int8_t>(f.decimals), f.isInteger, f.isReal};
  }
  return a;
}();

constexpr ElementType kOZ{KindOZ, 14, 0, 0, false, false};
constexpr ElementType kDate{KindDate, 10, 0, 0, false, false};
constexpr ElementType kTime{KindTime, 5, 0, 0, false, false};
constexpr ElementType kWeek{KindWeek, 7, 0, 0, false, false};
constexpr ElementType kStLNr{KindStLNr, 17, 0, 0, false, false};
constexpr ElementType kFreeText{KindFreeText, -1, 0, 0, false, false};
constexpr ElementType kLongText{KindLongText, -1, 0, 0, false, false};
constexpr ElementType kRaw{KindRaw, -1, 0, 0, false, false};
constexpr ElementType kFormula{KindFormula, -1, 0, 0, false, false};

}  // namespace

const ElementType* TextType(int maxLength) {
  for (std::size_t i = 0; i < kTextLengths.size(); ++i)
    if (kTextLengths[i] == maxLength) return &kTextTypes[i];
  return &kUnlimitedText;
}

const ElementType* NumberType(int digits, int decimals) {
  for (std::size_t i = 0; i < kNumberFormats.size(); ++i)
    if (kNumberFormats[i].digits == digits && kNumberFormats[i].decimals == decimals) return &kNumberTypes[i];
  return &kNumberTypes.back();
}

const ElementType* KindType(ElementKind kind) {
  switch (kind) {
    case KindOZ: return &kOZ;
    case KindDate: return &kDate;
    case KindTime: return &kTime;
    case KindWeek: return &kWeek;
    case KindStLNr: return &kStLNr;
    case KindFreeText: return &kFreeText;
    case KindLongText: return &kLongText;
    case KindRaw: return &kRaw;
    case KindFormula: return &kFormula;
    case KindNumber: return &kNumberTypes.back();
    case KindText: return &kUnlimitedText;
  }
  return &kUnlimitedText;
}

bool IsMultiLineKind(ElementKind kind) { return kind == KindRaw || kind == KindLongText || kind == KindFreeText; }

}  // namespace kalvora
