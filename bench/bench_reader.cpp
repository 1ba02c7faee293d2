// Reader throughput and tree memory on generated tender requests of 1 000, 10 000 and 100 000
// items. BM_LineFeedScan is the floor: loading the file and touching every byte once; BM_Read
// is the full GaebTree::Read. Comparing the two says how much the tokenizer and the tree cost,
// and comparing the sizes says whether that cost grows linearly.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "bench/lv_generator.h"
#include "toolbox/GaebTree.h"

namespace {

namespace fs = std::filesystem;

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

void BM_LineFeedScan(benchmark::State& state) {
  const std::string& path = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0)));
  const std::size_t size = kalvora::bench::FileSizeOf(path);
  if (size == 0) {
    state.SkipWithError("the tender file could not be generated");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<char[]> data;
    const std::size_t got = LoadFile(path, data);
    const auto lines = std::count(data.get(), data.get() + got, '\n');
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}

void BM_Read(benchmark::State& state) {
  const std::string& path = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0)));
  const std::size_t size = kalvora::bench::FileSizeOf(path);
  if (size == 0) {
    state.SkipWithError("the tender file could not be generated");
    return;
  }
  std::size_t treeBytes = 0;
  for (auto _ : state) {
    // The heap is measured outside the timing: mallinfo2 walks the arenas' bins.
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    bool ok = false;
    {
      kalvora::GaebTree tree;
      ok = tree.Read(path.c_str()).IsRead();
      state.PauseTiming();
      const std::size_t after = HeapInUse();
      treeBytes = (after > before ? after - before : 0) + tree.MemoryHeld();
      benchmark::DoNotOptimize(tree);
    }  // destroying the tree is not part of reading it
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("GaebTree::Read did not return 1");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
  state.counters["tree_bytes"] = benchmark::Counter(static_cast<double>(treeBytes));
  state.counters["tree_per_file"] =
      benchmark::Counter(static_cast<double>(treeBytes) / static_cast<double>(size));
}

}  // namespace

BENCHMARK(BM_LineFeedScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// A fixed small count keeps a full run short: one read of 100 000 items takes seconds.
BENCHMARK(BM_Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Writing a read tree back: the header stamp, the escaping and the safe replace of the
// previous file (written beside it, flushed to disk, renamed).
void BM_Write(benchmark::State& state) {
  const std::string& path = kalvora::bench::CachedTenderPath(static_cast<int>(state.range(0)));
  const std::size_t size = kalvora::bench::FileSizeOf(path);
  kalvora::GaebTree tree;
  if (size == 0 || !tree.Read(path.c_str()).IsRead()) {
    state.SkipWithError("the tender file could not be read");
    return;
  }
  const std::string out = path + ".written";
  for (auto _ : state) {
    if (tree.WriteFile(out.c_str()) != 1) {
      state.SkipWithError("GaebTree::WriteFile did not return 1");
      break;
    }
  }
  std::remove(out.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_Write)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
