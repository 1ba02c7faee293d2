// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out the printed bid against reading the tender it prints, on generated LVs of
// 1 000, 10 000 and 100 000 items, every item priced: the whole job (LV totals, the
// report's blocks, both passes of the pagination and the table of contents) must cost
// less than reading the file, and grow with the item count alone.
#include <benchmark/benchmark.h>

#include "bench/priced_tender.h"
#include "print/PrintLayout.h"

namespace {

using kalvora::bench::Prepared;
using kalvora::bench::PricedTree;

void BM_Read(benchmark::State& state) { kalvora::bench::MeasureRead(state); }

// An A4 page at 600 dpi.
constexpr int kDeviceWidth = 4960;
constexpr int kDeviceHeight = 7016;

void BM_Layout(benchmark::State& state) {
  Prepared& p = PricedTree(static_cast<int>(state.range(0)));
  if (!p.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::print::FixedMeasurer measurer;
  kalvora::print::PrintOptions options;
  options.title = "Angebots-Leistungsverzeichnis";
  options.date = "01.01.2026";
  kalvora::print::PrintLayout layout(measurer, options);
  for (auto _ : state) {
    if (!layout.BeginPrint(p.tree, kDeviceWidth, kDeviceHeight)) {
      state.SkipWithError("no LV");
      break;
    }
    state.PauseTiming();  // discarding the pages is not part of laying them out
    state.counters["pages"] = layout.PageCount();
    layout.EndPrint();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
