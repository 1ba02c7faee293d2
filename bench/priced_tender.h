// Generated tenders read and priced once per size, for the benchmarks that work on a
// priced bid, and the reading of the tender file that they are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include "toolbox/GaebTree.h"

namespace kalvora::bench {

struct Prepared {
  GaebTree tree;
  int surcharges = 0;  // the surcharge items added to the generator's
  bool ok = false;
};

// The tender of that many items read and priced: every item has an EP, every third is
// marked for surcharge, every seventh has a discount, and every section that holds items
// gets a surcharge item, the kinds "Z", "A" and "P" in turn (the partial quantities name
// items of their own section). Built on first use and kept.
Prepared& PricedTree(int positions);

// The yardstick: reading the tender of state.range(0) items into a fresh tree.
void MeasureRead(benchmark::State& state);

}  // namespace kalvora::bench
