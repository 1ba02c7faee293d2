// SPDX-License-Identifier: GPL-3.0-or-later
// What the bidder still has to price, and the walk of "next / previous empty price" to it:
// the one rule the LV tree and the LV table both follow, so that F4 finds the same places
// wherever it is pressed and the same ones the D84 check reports.
#pragma once

#include <functional>

#include "toolbox/GaebTree.h"

namespace kalvora::presentation {

// A position without unit price or a surcharge position without surcharge rate (also where
// it does not count for the totals: the check reports those too).
bool AwaitsPrice(const GaebObject& object);

struct PriceStep {
  int index = -1;        // where the walk ends; -1 when nothing awaits a price
  bool wrapped = false;  // it went past the end (the start, walking back) and on from the other side
};

// The walk over count items in document order from item from (-1: none yet) to the next
// (forward) or previous item for which awaits is true, wrapping round once: the empty-price
// walk, and the search for a text. from itself is
// a candidate only when fromCounts is set: where Enter left the cursor after a price is the
// next place to price, where the walk itself stopped is not.
PriceStep StepToNext(int count, int from, bool forward, bool fromCounts, const std::function<bool(int)>& awaits);

}  // namespace kalvora::presentation
