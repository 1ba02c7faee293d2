// The bid arithmetic and the D84 export against reading the tender they work on, on
// generated LVs of 1 000, 10 000 and 100 000 items, every item priced and every section
// given surcharge items of all three kinds (all items before it, the marked items, and
// partial quantities of items anywhere in the LV). BM_Read is the yardstick: recalculating
// everything must cost a small fraction of it, and grow with the item count alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/lv_generator.h"
#include "bench/priced_tender.h"
#include "document/D84Export.h"
#include "document/Pricing.h"
#include "toolbox/GaebTree.h"

namespace {

using kalvora::GaebTree;
using kalvora::bench::Prepared;
using kalvora::bench::PricedTree;

void BM_Read(benchmark::State& state) { kalvora::bench::MeasureRead(state); }

// Everything the export recalculates: every item and surcharge item, then the sections and
// the LV totals (which walk the surcharge items once more).
void BM_RecalcAllAndTotals(benchmark::State& state) {
  Prepared& p = PricedTree(static_cast<int>(state.range(0)));
  if (!p.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(kalvora::document::RecalcAllAndTotals(p.tree));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["surcharges"] = p.surcharges;
}

// The GAEB 2000 bid: the filtered copy built and written to disk.
void BM_D84FilterAndWrite(benchmark::State& state) {
  Prepared& p = PricedTree(static_cast<int>(state.range(0)));
  if (!p.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::document::RecalcAll(p.tree);
  kalvora::document::ComputeLvTotals(p.tree);
  const std::string out = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0))) + ".d84";
  for (auto _ : state) {
    auto copy = std::make_unique<GaebTree>();
    kalvora::document::BuildD84Copy(p.tree, *copy, false);
    if (copy->WriteFile(out.c_str()) != 1) {
      state.SkipWithError("the bid could not be written");
      break;
    }
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  std::remove(out.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcAllAndTotals)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84FilterAndWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84FilterAndWrite)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
