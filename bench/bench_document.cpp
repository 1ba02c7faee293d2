// SPDX-License-Identifier: GPL-3.0-or-later
// The bid arithmetic and the D84 export against reading the tender they work on, on
// generated LVs of 1 000, 10 000 and 100 000 items, every item priced and every section
// given surcharge items of all three kinds (all items before it, the marked items, and
// partial quantities of items anywhere in the LV). BM_Read is the yardstick: recalculating
// everything must cost a small fraction of it, and grow with the item count alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/lv_generator.h"
#include "bench/priced_tender.h"
#include "document/BidDocument.h"
#include "document/D84Export.h"
#include "document/Pricing.h"
#include "toolbox/Decimal.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Members.h"

namespace {

using kalvora::GaebObject;
using kalvora::GaebTree;
using kalvora::bench::Prepared;
using kalvora::bench::PricedTree;
using kalvora::bench::SilentHost;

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

// One amount through the exact decimal as a priced position takes it: EP and Menge read
// from their texts, the product rounded by the rule, the discount taken off, the total
// checked against its field and written; and a typed price read as a German bidder types it.
void BM_DecimalPositionTotal(benchmark::State& state) {
  const char* const eps[] = {"4901,300", "447,250", "0,335", "12345,678", "-1,005"};
  const char* const quantities[] = {"66,850", "456,020", "3", "1,500", "1"};
  std::size_t i = 0;
  char buf[kalvora::Decimal::kFormatMax];
  for (auto _ : state) {
    const kalvora::Decimal base =
        Round2(kalvora::Decimal::ParseStored(eps[i % 5]) * kalvora::Decimal::ParseStored(quantities[i % 5]));
    const kalvora::Decimal gb = base - Round2(kalvora::Decimal(5).PercentOf(base));
    benchmark::DoNotOptimize(gb.FitsField(14, 2) ? gb.FormatTo(buf, 2) : 0);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DecimalTypedPrice(benchmark::State& state) {
  const char* const typed[] = {"1.234,56", "12,5", "0.335", "1.234", "-3,5"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(kalvora::Decimal::ParseInput(typed[i++ % 5]).ok());
  state.SetItemsProcessed(state.iterations());
}

// The priced tree of the benchmark's size with its totals computed, for the bid; null
// (and the benchmark skipped) when the tender could not be read.
Prepared* PricedBid(benchmark::State& state) {
  Prepared& p = PricedTree(static_cast<int>(state.range(0)));
  if (!p.ok) {
    state.SkipWithError("the tender could not be read");
    return nullptr;
  }
  kalvora::document::RecalcAll(p.tree);
  kalvora::document::ComputeLvTotals(p.tree);
  return &p;
}

// The GAEB 2000 bid: the filtered copy built and written to disk.
void BM_D84FilterAndWrite(benchmark::State& state) {
  const std::string out = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0))) + ".d84";
  Prepared* bid = PricedBid(state);
  if (!bid) return;
  Prepared& p = *bid;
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

// The GAEB 2000 bid as the export writes it: each copied block written as it is made.
void BM_D84WrittenAsMade(benchmark::State& state) {
  const std::string out = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0))) + ".d84";
  Prepared* bid = PricedBid(state);
  if (!bid) return;
  Prepared& p = *bid;
  for (auto _ : state) {
    if (kalvora::document::WriteD84(p.tree, out.c_str(), false, nullptr, nullptr) != 1) {
      state.SkipWithError("the bid could not be written");
      break;
    }
  }
  std::remove(out.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One typed unit price with everything it sets off: the item, the surcharge items of its
// list and of partial quantities naming it, the sums up to the LV totals, the change events
// and the undo record. It must cost the same on every LV size apart from the lists it adds
// up, and far less than a frame (16 ms) on 100 000 items.
void BM_EditUnitPrice(benchmark::State& state) {
  Prepared& p = PricedTree(static_cast<int>(state.range(0)));
  if (!p.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  SilentHost host;
  kalvora::document::BidDocument doc(p.tree, host);
  // An item in the middle of the LV.
  std::vector<GaebObject*> items;
  std::vector<GaebObject*> stack{kalvora::document::FindLV(p.tree)};
  while (!stack.empty()) {
    GaebObject* o = stack.back();
    stack.pop_back();
    if (o->TypeId() == kalvora::kTypePosition) items.push_back(o);
    for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
  }
  GaebObject& item = *items[items.size() / 2];
  kalvora::document::Editor& editor = doc.Edits();
  // The first edit brings every total up to date once; that is not what is measured.
  editor.SetNumber(item, kalvora::members::Position::EP, "1,00");
  int n = 0;
  for (auto _ : state) {
    editor.SetNumber(item, kalvora::members::Position::EP, (++n % 2) ? "12,34" : "56,78");
    if (doc.History().Count() > 1000) {
      state.PauseTiming();
      doc.History().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["list"] = static_cast<double>(item.Parent()->CountObjects());
}

// The first price typed into a tender just read: it brings every total of the LV up to date
// once and records that for undo, then prices the item.
void BM_FirstEditOfATender(benchmark::State& state) {
  const std::string& path = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0)));
  SilentHost host;
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<GaebTree>();
    if (!tree->Read(path.c_str()).IsRead()) {
      state.SkipWithError("the tender could not be read");
      break;
    }
    auto doc = std::make_unique<kalvora::document::BidDocument>(*tree, host);
    GaebObject* item = nullptr;
    for (GaebObject* s = kalvora::document::FindLV(*tree)->Slot(kalvora::kinds::LV::LVBereich); s && !item;
         s = s->Slot(kalvora::kinds::LVBereich::LVBereich) ? s->Slot(kalvora::kinds::LVBereich::LVBereich) : nullptr)
      item = s->Slot(kalvora::kinds::LVBereich::Position);
    if (!item) {
      state.SkipWithError("no item found");
      break;
    }
    state.ResumeTiming();
    doc->Edits().SetNumber(*item, kalvora::members::Position::EP, "12,34");
    state.PauseTiming();
    doc.reset();
    tree.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_FirstEditOfATender)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUnitPrice)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecimalPositionTotal)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DecimalTypedPrice)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RecalcAllAndTotals)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84FilterAndWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84WrittenAsMade)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84WrittenAsMade)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84FilterAndWrite)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
