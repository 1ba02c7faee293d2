// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/EmptyPrice.h"

#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::presentation {

// Decides which items still lack a price and walks a list circularly to the next one. The walk
// knows items only by index and asks its callback about each, so it serves other searches too.
bool AwaitsPrice(const GaebObject& object) {
  switch (object.TypeId()) {
    case kTypePosition: return object.MemberText(members::Position::EP).empty();
    case kTypeZuschlPosition: return object.MemberText(members::ZuschlPosition::Zuschlag).empty();
    default: return false;
  }
}

PriceStep StepToNext(int count, int from, bool forward, bool fromCounts, const std::function<bool(int)>& awaits) {
  PriceStep step;
  if (count <= 0) return step;
  if (from < 0 || from >= count) {
    // Without a current item the walk starts at the first item (the last one, walking back).
    from = forward ? -1 : count;
    fromCounts = false;
  }
  if (fromCounts && awaits(from)) {
    step.index = from;
    return step;
  }
  const int direction = forward ? 1 : -1;
  int i = from;
  // With 3 items and from 1, forward visits 2, 0, 1: the start comes last.
  for (int n = 0; n < count; ++n) {
    i += direction;
    if (i >= count || i < 0) {
      i = forward ? 0 : count - 1;
      step.wrapped = from >= 0 && from < count;
    }
    if (awaits(i)) {
      step.index = i;
      return step;
    }
  }
  // A fruitless round may have set this; without a hit it means nothing.
  step.wrapped = false;
  return step;
}

}  // namespace kalvora::presentation
