// SPDX-License-Identifier: GPL-3.0-or-later
// A tender against its revision: which positions were added or removed, and which changed
// their quantity, unit or text. Positions are paired by OZ wherever they stand in the LV, so
// one that moved to another section is the same position.
#pragma once

#include <string>
#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora::transfer {

struct TenderChange {
  enum Kind { kAdded, kRemoved, kQuantity, kUnit, kText };
  Kind kind = kAdded;
  std::string oz;             // as stored (UTF-8)
  std::string shown;          // as displayed (UTF-8)
  std::string before, after;  // the old and the new value (UTF-8); the short text for added and removed
};

// The JSON name of a kind: "added", "removed", "quantity", "unit", "text".
const char* ChangeName(TenderChange::Kind kind);

// The changes from older to newer, in the order of the newer LV, the removed ones after
// the position they followed.
std::vector<TenderChange> CompareTenders(const GaebTree& older, const GaebTree& newer);

// As a JSON array of objects with "oz", "change", "shown", "old", "new"; and as German text
// lines.
std::string ChangesJson(const std::vector<TenderChange>& changes);
std::string ChangesText(const std::vector<TenderChange>& changes);

}  // namespace kalvora::transfer
