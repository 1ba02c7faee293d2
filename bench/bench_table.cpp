// The LV table on generated LVs of 1 000, 10 000 and 100 000 items: building the model of
// the whole LV (the row index, which recalculates each item on the way) must grow with the
// item count alone, and the cells of one screen must cost the same wherever it is scrolled.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/lv_generator.h"
#include "document/Pricing.h"
#include "toolbox/GaebTree.h"
#include "ui/LvTableModel.h"

namespace {

using kalvora::GaebTree;

struct Loaded {
  GaebTree tree;
  bool ok = false;
};

Loaded& Tender(int positions) {
  static std::map<int, std::unique_ptr<Loaded>> trees;
  auto& slot = trees[positions];
  if (!slot) {
    slot = std::make_unique<Loaded>();
    slot->ok = slot->tree.Read(kalvora::bench::CachedTenderPath(positions).c_str()) == 1 &&
               kalvora::document::FindLV(slot->tree);
  }
  return *slot;
}

// Selecting the LV node in table mode: the model over the whole LV.
void BM_TableModelOfLv(benchmark::State& state) {
  Loaded& t = Tender(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::LvTableModel model;
  for (auto _ : state) {
    model.Show(&t.tree, kalvora::document::FindLV(t.tree), kalvora::document::TableLayout::Default());
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["rows"] = model.rowCount();
}

// The texts of one screen (40 rows of the default columns) at a place that moves through
// the LV, as scrolling asks for them.
void BM_TableScreen(benchmark::State& state) {
  Loaded& t = Tender(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::LvTableModel model;
  model.Show(&t.tree, kalvora::document::FindLV(t.tree), kalvora::document::TableLayout::Default());
  const int rows = model.rowCount();
  int top = 0;
  for (auto _ : state) {
    for (int r = top; r < top + 40 && r < rows; ++r)
      for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
    top = (top + 7919) % (rows > 40 ? rows - 40 : 1);
  }
}

}  // namespace

BENCHMARK(BM_TableModelOfLv)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
