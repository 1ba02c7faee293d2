// SPDX-License-Identifier: GPL-3.0-or-later
// Compile-time names of the members and child kinds of the catalogue's classes. The
// constants themselves (toolbox/catalogue/Members.h) are generated from the catalogue rows
// when the program is built, so a misspelt name does not compile and a renamed row cannot
// drift from the code that names it.
#pragma once

namespace kalvora {

// A member of a class: the class's type id, the member's index in its row, the name's
// case-folded catalogue index, its id in every tree's name pool (GaebNode::NameId) and the
// name. An object of another class finds the member of
// the same name instead (or none), through the folded index without hashing the name.
struct MemberId {
  int typeId;
  int index;
  int folded;
  int nameId;
  const char* name;
};

// A child kind of a class, by the same rule.
struct KindId {
  int typeId;
  int index;
  int folded;
  int nameId;
  const char* name;
};

}  // namespace kalvora
