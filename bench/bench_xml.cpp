// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB DA XML on the generator's LV of 10 000 and 100 000 items, written as the X83 a tendering
// program would send: its import beside the GAEB DA 2000 reader on the same LV (MB/s of
// input each, from memory and from files), the memory the import holds at its peak against
// the size of the file, and the X84 export of the priced bid beside the D84 export of the
// same tree.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/lv_generator.h"
#include "bench/x83_writer.h"
#include "document/D84Export.h"
#include "document/DeclaredAmounts.h"
#include "document/Pricing.h"
#include "gaebxml/GaebXml.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"

namespace {

using kalvora::GaebNode;
using kalvora::GaebObject;
using kalvora::GaebTree;
namespace members = kalvora::members;
namespace kinds = kalvora::kinds;

// Heap bytes in use, the node pool's chunks counted by the nodes in them.
// The tree being imported: its own pages come on top of the heap.
const GaebTree* importing = nullptr;

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + (importing ? importing->MemoryHeld() : 0);
}

// The heap as the import's DOM starts to be freed: the file, its DOM and the new tree, all at
// once, which is the import's peak.
std::size_t peakSample = 0;
void* Allocate(std::size_t size) { return std::malloc(size); }
void Deallocate(void* p) {
  if (peakSample == 0) peakSample = HeapInUse();
  std::free(p);
}

struct Case {
  std::string d83;
  std::string x83;
  std::unique_ptr<GaebTree> priced;  // read from the X83 and priced in full
};

Case& CaseFor(int positions) {
  // Kept to the end of the process: the node pool the trees come from may be gone before
  // static objects are destroyed.
  static auto& cases = *new std::map<int, Case>;
  if (auto it = cases.find(positions); it != cases.end()) return it->second;
  Case& c = cases[positions];
  c.d83 = kalvora::bench::GenerateTender(positions);
  {
    GaebTree tree;
    tree.ReadBuffer(c.d83, "tender.d83");
    c.x83 = kalvora::bench::WriteX83(tree);
  }
  c.priced = std::make_unique<GaebTree>();
  kalvora::ImportXmlBuffer(*c.priced, c.x83, nullptr);
  // Every item priced, every markup item given a rate.
  struct Pricer : kalvora::TreeVisitor {
    int n = 0;
    unsigned Enter(GaebObject& o) override {
      if (o.TypeId() == kalvora::kTypePosition)
        o.Member(members::Position::EP)->SetText(std::to_string(1 + n++ % 997) + ",25");
      else if (o.TypeId() == kalvora::kTypeZuschlPosition)
        o.Member(members::ZuschlPosition::Zuschlag)->SetText("3,5");
      return 0;
    }
  } pricer;
  c.priced->Accept(pricer);
  kalvora::document::RecalcAllAndTotals(*c.priced);
  return c;
}

// Reads one tree per iteration with read (false: it failed); the tree's destruction is not
// timed. Throughput is in bytes of the input.
template <class Read>
void TimeReads(benchmark::State& state, std::size_t bytes, Read read) {
  for (auto _ : state) {
    auto tree = std::make_unique<GaebTree>();
    if (!read(*tree)) {
      state.SkipWithError("the tender could not be read");
      break;
    }
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_Gaeb2000Read(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  TimeReads(state, c.d83.size(), [&](GaebTree& tree) { return tree.ReadBuffer(c.d83, "tender.d83").IsRead(); });
}

void BM_XmlImport(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  TimeReads(state, c.x83.size(), [&](GaebTree& tree) { return kalvora::ImportXmlBuffer(tree, c.x83, nullptr) == 1; });
  state.counters["file_MB"] = static_cast<double>(c.x83.size()) / 1e6;
}

// The same from files, as the document reads a tender: each reader loads the file itself.
struct Files {
  std::string d83, x83;
};
const Files& FilesFor(int positions) {
  static auto& files = *new std::map<int, Files>;
  Files& f = files[positions];
  if (f.d83.empty()) {
    Case& c = CaseFor(positions);
    const std::string base =
        std::filesystem::temp_directory_path() / ("kalvora-bench-xml-" + std::to_string(positions));
    f.d83 = base + ".d83";
    f.x83 = base + ".x83";
    std::ofstream(f.d83, std::ios::binary) << c.d83;
    std::ofstream(f.x83, std::ios::binary) << c.x83;
  }
  return f;
}

void BM_Gaeb2000ReadFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Files& f = FilesFor(n);
  TimeReads(state, CaseFor(n).d83.size(), [&](GaebTree& tree) { return tree.Read(f.d83.c_str()).IsRead(); });
}

void BM_XmlImportFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Files& f = FilesFor(n);
  TimeReads(state, CaseFor(n).x83.size(),
            [&](GaebTree& tree) { return kalvora::ImportXml(tree, f.x83.c_str(), nullptr) == 1; });
}

// The heap the import holds at its peak, per byte of the file (not timed: the heap is looked
// at while the import runs).
void BM_XmlImportPeakMemory(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    auto tree = std::make_unique<GaebTree>();
    importing = tree.get();
    const std::size_t before = HeapInUse();
    peakSample = 0;
    pugi::set_memory_management_functions(Allocate, Deallocate);
    kalvora::ImportXmlBuffer(*tree, c.x83, nullptr);
    pugi::set_memory_management_functions(std::malloc, std::free);
    importing = nullptr;
    peak = static_cast<double>(peakSample - before) / static_cast<double>(c.x83.size());
  }
  state.counters["peak_per_file_byte"] = peak;
}

void BM_X84Export(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    if (kalvora::ExportX84ToBuffer(*c.priced, out, {}) != 1) {
      state.SkipWithError("the X84 could not be written");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["out_MB"] = static_cast<double>(out.size()) / 1e6;
}

// The GAEB 2000 bid of the same tree: the filtered copy built and written.
void BM_D84Export(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    auto copy = std::make_unique<GaebTree>();
    kalvora::document::BuildD84Copy(*c.priced, *copy, false);
    copy->WriteToBuffer(out);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["out_MB"] = static_cast<double>(out.size()) / 1e6;
}

// A bid read back on its own: the import, then the quantities its totals give and the one
// recalculation compared with every declared amount.
void BM_X84ReadBack(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  static auto& bids = *new std::map<int, std::string>;
  std::string& x84 = bids[static_cast<int>(state.range(0))];
  if (x84.empty() && kalvora::ExportX84ToBuffer(*c.priced, x84, {}) != 1) {
    state.SkipWithError("the X84 could not be written");
    return;
  }
  int inconsistent = 0;
  TimeReads(state, x84.size(), [&](GaebTree& tree) {
    if (kalvora::ImportXmlBuffer(tree, x84, nullptr) != 1) return false;
    inconsistent = kalvora::document::AdoptDeclaredAmounts(tree).inconsistent;
    return true;
  });
  state.counters["disagreeing"] = inconsistent;
}

}  // namespace

BENCHMARK(BM_Gaeb2000Read)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb2000Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImport)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImport)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb2000ReadFile)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImportFile)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImportPeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X84Export)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X84Export)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X84ReadBack)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X84ReadBack)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84Export)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84Export)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
