// SPDX-License-Identifier: GPL-3.0-or-later
// The price transfer against reading the working file it works on, on generated LVs of
// 1 000, 10 000 and 100 000 priced items: the sheet written as XLSX and as CSV, and the
// prices of such a sheet read and taken into the unpriced tender (through the editor, as
// one undo step). BM_ReadWorkingFile is the yardstick: each must stay within a few times it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "bench/lv_generator.h"
#include "bench/priced_tender.h"
#include "document/BidDocument.h"
#include "document/Pricing.h"
#include "transfer/PriceImport.h"
#include "transfer/SheetWriter.h"

namespace {

using kalvora::GaebTree;
using kalvora::bench::Prepared;
using kalvora::bench::PricedTree;
using kalvora::bench::SilentHost;
using kalvora::document::BidDocument;

// The extension goes behind the whole cached path, so the working file for 1 000 items ends in
// "_1000.d83.kvr". The item count is part of the name, which keeps the files of different sizes
// apart, and they all lie in the folder of the cached tenders.
std::string Scratch(int positions, const char* extension) {
  return kalvora::bench::CachedTenderPath(positions) + extension;
}

// The priced tree, recalculated, saved as a working file once per run.
Prepared* Saved(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Prepared& p = PricedTree(n);
  if (!p.ok) {
    state.SkipWithError("the tender could not be read");
    return nullptr;
  }
  // Runs on each call, but before the callers' timed loops, so none of them measures it.
  kalvora::document::RecalcAllAndTotals(p.tree);
  const std::string kvr = Scratch(n, ".kvr");
  // Google Benchmark may call a function several times while it looks for an iteration count, and
  // several benchmarks share a size; the static set limits saving to one attempt per size and
  // process.
  static std::set<int> saved;
  if (saved.insert(n).second) {
    SilentHost host;
    BidDocument doc(p.tree, host);
    if (!doc.SaveDocument(kvr)) {
      state.SkipWithError("the working file could not be written");
      return nullptr;
    }
  }
  return &p;
}

void BM_ReadWorkingFile(benchmark::State& state) {
  // A null result means that the benchmark is already marked as skipped, so returning is enough.
  if (!Saved(state)) return;
  const std::string kvr = Scratch(static_cast<int>(state.range(0)), ".kvr");
  for (auto _ : state) {
    auto tree = std::make_unique<GaebTree>();
    SilentHost host;
    BidDocument doc(*tree, host);
    if (!doc.OpenDocument(kvr)) {
      state.SkipWithError("the working file could not be read");
      break;
    }
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Bytes are those of the working file on disk, so the throughput can be compared with that of
  // other readers.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kalvora::bench::FileSizeOf(kvr)));
}

void WriteSheet(benchmark::State& state, bool csv) {
  Prepared* p = Saved(state);
  if (!p) return;
  const std::string out = Scratch(static_cast<int>(state.range(0)), csv ? ".bench.csv" : ".bench.xlsx");
  kalvora::transfer::SheetOptions options;
  for (auto _ : state) {
    // A fresh message for each round; on failure it becomes the reason the benchmark was skipped.
    std::string error;
    const bool written = csv ? kalvora::transfer::WriteSheetCsv(p->tree, out, options, error)
                             : kalvora::transfer::WriteSheetXlsx(p->tree, out, options, error);
    if (!written) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The size has to be read before the file is removed below, since FileSizeOf gives 0 for a
  // missing file. One MB is 1 000 000 bytes here: 2 500 000 bytes show as 2.5.
  state.counters["file_MB"] = static_cast<double>(kalvora::bench::FileSizeOf(out)) / 1e6;
  std::remove(out.c_str());
}

void BM_SheetXlsx(benchmark::State& state) { WriteSheet(state, false); }
void BM_SheetCsv(benchmark::State& state) { WriteSheet(state, true); }

// The prices of the priced tree's sheet read and taken into the unpriced tender; opening
// the tender for each round is not timed.
void TakePrices(benchmark::State& state, bool csv) {
  Prepared* p = Saved(state);
  if (!p) return;
  const int n = static_cast<int>(state.range(0));
  const std::string sheet = Scratch(n, csv ? ".prices.csv" : ".prices.xlsx");
  std::string error;
  kalvora::transfer::SheetOptions options;
  // The sheet is written once from the priced tree, before the timed loop. Its name differs from
  // the one WriteSheet uses and removes.
  if (!(csv ? kalvora::transfer::WriteSheetCsv(p->tree, sheet, options, error)
            : kalvora::transfer::WriteSheetXlsx(p->tree, sheet, options, error))) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t taken = 0;
  for (auto _ : state) {
    // Each round needs a tender without prices, because ApplyPrices fills the one it is given; a
    // second round on the same tree would measure something else.
    state.PauseTiming();
    auto tree = std::make_unique<GaebTree>();
    SilentHost host;
    auto doc = std::make_unique<BidDocument>(*tree, host);
    if (!doc->ImportFile(kalvora::bench::CachedTenderPath(n), kalvora::document::TenderFormat::kGaeb2000)) {
      state.SkipWithError("the tender could not be read");
      break;
    }
    state.ResumeTiming();
    const kalvora::transfer::PriceSource source = kalvora::transfer::ReadPriceSource(sheet, *tree);
    // Holds the count of the last round. The counter shows whether prices really arrived, as a
    // fast run that took none would mean nothing.
    taken = kalvora::transfer::ApplyPrices(*doc, source).taken.size();
    state.PauseTiming();
    // The document was built over the tree, so it is destroyed first.
    doc.reset();
    tree.reset();
    state.ResumeTiming();
  }
  std::remove(sheet.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["taken"] = static_cast<double>(taken);
}

void BM_PricesFromXlsx(benchmark::State& state) { TakePrices(state, false); }
void BM_PricesFromCsv(benchmark::State& state) { TakePrices(state, true); }

}  // namespace

// Iterations applies to a whole registration, so the largest size has a line of its own with three
// rounds, while the library chooses the count for the smaller ones.
BENCHMARK(BM_ReadWorkingFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkingFile)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetXlsx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetXlsx)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCsv)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PricesFromXlsx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PricesFromXlsx)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PricesFromCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PricesFromCsv)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
