// SPDX-License-Identifier: GPL-3.0-or-later
// The phases of a tree's life on generated tender requests of 1 000, 10 000 and 100 000 items,
// one benchmark line each: read (file to tree), check, write (the tree's text into memory),
// write to a file (with the safe replace and its flush to disk) and free. BM_LineFeedScan is
// the floor: loading the file and touching every byte once. Comparing the sizes says whether
// a phase grows linearly. The worst cases for memory per byte of file come last.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/lv_generator.h"
#include "toolbox/GaebTree.h"

namespace {

// Bytes in use on the ordinary heap; the tree's own pages come on top (MemoryHeld).
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The whole file in one buffer (left uninitialised first: zero-filling 160 MB would be
// measured too); the returned count is 0 when the file cannot be read.
std::size_t LoadFile(const std::string& path, std::unique_ptr<char[]>& data) {
  const std::size_t size = kalvora::bench::FileSizeOf(path);
  data = std::make_unique_for_overwrite<char[]>(size);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  const std::size_t got = std::fread(data.get(), 1, size, f);
  std::fclose(f);
  return got;
}

// The tender of the benchmark's size, or an error on the state.
const std::string* Tender(benchmark::State& state) {
  const std::string& path = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0)));
  if (kalvora::bench::FileSizeOf(path) == 0) {
    state.SkipWithError("the tender file could not be generated");
    return nullptr;
  }
  return &path;
}

void SetThroughput(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void SetMemory(benchmark::State& state, std::size_t treeBytes, std::size_t fileBytes) {
  state.counters["tree_bytes"] = benchmark::Counter(static_cast<double>(treeBytes));
  state.counters["tree_per_file"] = benchmark::Counter(static_cast<double>(treeBytes) / static_cast<double>(fileBytes));
}

void BM_LineFeedScan(benchmark::State& state) {
  const std::string* path = Tender(state);
  if (!path) return;
  for (auto _ : state) {
    std::unique_ptr<char[]> data;
    const std::size_t got = LoadFile(*path, data);
    const auto lines = std::count(data.get(), data.get() + got, '\n');
    benchmark::DoNotOptimize(lines);
  }
  SetThroughput(state, kalvora::bench::FileSizeOf(*path));
}

void BM_Read(benchmark::State& state) {
  const std::string* path = Tender(state);
  if (!path) return;
  std::size_t treeBytes = 0;
  for (auto _ : state) {
    // The heap is measured outside the timing: mallinfo2 walks the arenas' bins.
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    bool ok = false;
    {
      kalvora::GaebTree tree;
      ok = tree.Read(path->c_str()).IsRead();
      state.PauseTiming();
      const std::size_t after = HeapInUse();
      treeBytes = (after > before ? after - before : 0) + tree.MemoryHeld();
      benchmark::DoNotOptimize(tree);
    }  // destroying the tree is BM_Free's
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("GaebTree::Read did not read the file");
      break;
    }
  }
  SetThroughput(state, kalvora::bench::FileSizeOf(*path));
  SetMemory(state, treeBytes, kalvora::bench::FileSizeOf(*path));
}

// Runs phase on a tree read afresh for every iteration, timing the phase alone; what the
// phase leaves of the tree is destroyed outside the timing. A phase that gives false ends the
// benchmark with an error.
template <typename Phase>
void OnFreshTrees(benchmark::State& state, const std::string& path, Phase phase) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<kalvora::GaebTree>();
    const bool ok = tree->Read(path.c_str()).IsRead();
    state.ResumeTiming();
    const bool done = ok && phase(tree);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError("the tender did not read or its phase failed");
      break;
    }
  }
  SetThroughput(state, kalvora::bench::FileSizeOf(path));
}

void BM_Check(benchmark::State& state) {
  // A fresh tree each time: the check trims numbers and files its findings.
  if (const std::string* path = Tender(state))
    OnFreshTrees(state, *path, [](std::unique_ptr<kalvora::GaebTree>& tree) {
      tree->Check();
      return tree->AllMessages().empty();
    });
}

void BM_Free(benchmark::State& state) {
  if (const std::string* path = Tender(state))
    OnFreshTrees(state, *path, [](std::unique_ptr<kalvora::GaebTree>& tree) {
      tree.reset();
      return true;
    });
}

// The tree the writer benchmarks write, read once; null (and an error) when it does not read.
std::unique_ptr<kalvora::GaebTree> TreeToWrite(benchmark::State& state) {
  const std::string* path = Tender(state);
  if (!path) return nullptr;
  auto tree = std::make_unique<kalvora::GaebTree>();
  if (tree->Read(path->c_str()).IsRead()) return tree;
  state.SkipWithError("the tender file could not be read");
  return nullptr;
}

// The writer's work without the disk: the text of the whole tree into memory.
void BM_Write(benchmark::State& state) {
  const auto tree = TreeToWrite(state);
  if (!tree) return;
  std::string out;
  for (auto _ : state) {
    tree->WriteToBuffer(out);
    benchmark::DoNotOptimize(out.data());
  }
  SetThroughput(state, kalvora::bench::FileSizeOf(*Tender(state)));
}

// Writing to a file as saving does: beside the previous file, flushed to disk, renamed.
void BM_WriteFile(benchmark::State& state) {
  const auto tree = TreeToWrite(state);
  if (!tree) return;
  const std::string out = *Tender(state) + ".written";
  for (auto _ : state) {
    if (tree->WriteFile(out.c_str()) != 1) {
      state.SkipWithError("GaebTree::WriteFile did not return 1");
      break;
    }
  }
  std::remove(out.c_str());
  SetThroughput(state, kalvora::bench::FileSizeOf(*Tender(state)));
}

// The tree of a file that is nearly all nodes: memory per byte of file at its worst.
void WorstCase(benchmark::State& state, const std::string& file) {
  std::size_t treeBytes = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    kalvora::GaebTree tree;
    const bool ok = tree.ReadBuffer(file, "worst.d83").IsRead() && tree.AllMessages().empty();
    state.PauseTiming();
    const std::size_t after = HeapInUse();
    treeBytes = (after > before ? after - before : 0) + tree.MemoryHeld();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the file did not read clean");
      break;
    }
  }
  SetThroughput(state, file.size());
  SetMemory(state, treeBytes, file.size());
}

void BM_ReadSmallPositions(benchmark::State& state) {
  WorstCase(state, kalvora::bench::GenerateSmallPositions(static_cast<int>(state.range(0))));
}

void BM_ReadRepeatedElement(benchmark::State& state) {
  WorstCase(state, kalvora::bench::GenerateRepeatedElement(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_LineFeedScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every phase at the three sizes, the largest a fixed few times: one pass over 100 000 items
// takes a good part of a second.
const bool kPhasesRegistered = [] {
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
    int largeIterations;
  } phases[] = {{"BM_Read", BM_Read, 5},
                {"BM_Check", BM_Check, 5},
                {"BM_Write", BM_Write, 5},
                {"BM_WriteFile", BM_WriteFile, 3},
                {"BM_Free", BM_Free, 5}};
  for (const auto& phase : phases) {
    benchmark::RegisterBenchmark(phase.name, phase.run)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(phase.name, phase.run)
        ->Arg(100000)
        ->Iterations(phase.largeIterations)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

BENCHMARK(BM_ReadSmallPositions)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRepeatedElement)->Arg(9000000)->Iterations(2)->Unit(benchmark::kMillisecond);
