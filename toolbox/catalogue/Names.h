// SPDX-License-Identifier: GPL-3.0-or-later
// Names and numbers shared by every catalogue class: the element numbers (10000 and up)
// and the object type ids (100 and up).
#pragma once

#include <array>
#include <string_view>

namespace kalvora::catalogue {

inline constexpr int kElementNameCount = 421;
inline constexpr int kFirstElementNumber = 10000;
inline constexpr int kObjectTypeCount = 165;

struct ObjectTypeName {
  int typeId;
  const char* name;
};

// Element names in number order: kElementNames[n - 10000] is the name of number n.
extern const std::array<const char*, kElementNameCount> kElementNames;
// Every object class with its type id, in type-id order.
extern const std::array<ObjectTypeName, kObjectTypeCount> kObjectTypes;

// The element number of an element name (exact comparison: "Ust" and "USt" differ); -1 if none.
int ElementNumber(std::string_view name);
// The type id of a class name (exact); -1 if none.
int ObjectTypeId(std::string_view name);
// The class name of a type id; "" if none.
const char* ObjectTypeNameOf(int typeId);

}  // namespace kalvora::catalogue
