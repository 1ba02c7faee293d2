// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB 90 throughput on generated tenders of 10 000 and 100 000 items: the export of a read
// tree as records, and the import of those records, each beside the GAEB DA 2000 reader on
// the same tender. Comparing the sizes says whether both directions grow linearly.
//
// The GAEB 90 file is made by exporting the generated tree as a tender request would carry
// it: every item with its quantity record, every fourth with its long text up to 10 000
// items. A GAEB 90 file numbers at most 999 999 records: 100 000 items with every fourth
// long text would need about 1.1 million, so there every eighth item carries its long text
// (about 670 000 records).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "bench/lv_generator.h"
#include "gaeb90/Gaeb90.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"

namespace {

namespace fs = std::filesystem;

void Prepare(kalvora::GaebObject& o, int& items, int longTextEvery) {
  for (kalvora::GaebObject* c = o.FirstChildObject(); c; c = kalvora::GaebObject::NextObject(c)) {
    if (c->TypeId() == 210) {
      c->Member("FrMenge")->SetText("J");
      c->Member("EP")->SetText("12,34");
      c->Member("GB")->SetText("1,00");
      if (items++ % longTextEvery == 0)
        if (kalvora::GaebObject* d = c->Slot("Beschreibung")) d->Member("LangtextTB")->SetText("J");
    }
    Prepare(*c, items, longTextEvery);
  }
}

// Why an export failed, in the exporter's words; a file past the record limit says so.
std::string Failure(const kalvora::GaebTree& tree) {
  std::string why = "the export failed";
  if (!tree.AllMessages().empty()) why += ": " + kalvora::Cp1252ToUtf8(tree.AllMessages().back().text);
  return why + " (a GAEB 90 file holds at most 999 999 records)";
}

struct Case {
  std::string gaeb2000;
  std::unique_ptr<kalvora::GaebTree> tree;
  std::string gaeb90;
};

Case& CaseFor(int positions) {
  static std::map<int, Case> cases;
  if (auto it = cases.find(positions); it != cases.end()) return it->second;
  Case& c = cases[positions];
  c.gaeb2000 = kalvora::bench::GenerateTender(positions);
  c.tree = std::make_unique<kalvora::GaebTree>();
  c.tree->ReadBuffer(c.gaeb2000, "tender.d83");
  int items = 0;
  Prepare(*c.tree, items, positions > 10000 ? 8 : 4);
  kalvora::ExportGaeb90ToBuffer(*c.tree, c.gaeb90, nullptr);
  return c;
}

void BM_Gaeb2000Read(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    {
      kalvora::GaebTree tree;
      benchmark::DoNotOptimize(tree.ReadBuffer(c.gaeb2000, "tender.d83"));
      state.PauseTiming();
    }  // destroying the tree is not part of reading it
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(c.gaeb2000.size()));
}

void BM_Gaeb90Export(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    if (kalvora::ExportGaeb90ToBuffer(*c.tree, out, nullptr, false, &c.tree->AllMessagesMutable()) != 1) {
      state.SkipWithError(Failure(*c.tree).c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
  state.counters["records"] = benchmark::Counter(static_cast<double>(out.size() / 82));
}

// The same into a file, written beside the target, flushed to disk and renamed.
void BM_Gaeb90ExportFile(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  std::error_code ec;
  const fs::path path = fs::temp_directory_path(ec) / "kalvora-bench-gaeb90.d84";
  for (auto _ : state) {
    if (kalvora::ExportGaeb90(*c.tree, path.c_str(), nullptr, false, &c.tree->AllMessagesMutable()) != 1) {
      state.SkipWithError(Failure(*c.tree).c_str());
      break;
    }
  }
  fs::remove(path, ec);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(c.gaeb90.size()));
}

void BM_Gaeb90Import(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    {
      kalvora::GaebTree tree;
      if (kalvora::ImportGaeb90Buffer(tree, c.gaeb90, "tender.d83", nullptr) != 1) {
        state.SkipWithError("the import failed");
        break;
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(c.gaeb90.size()));
}

}  // namespace

BENCHMARK(BM_Gaeb2000Read)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb2000Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb90Export)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb90Export)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb90ExportFile)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb90ExportFile)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb90Import)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb90Import)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
