// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every benchmark program. Every size is measured with a warm heap: glibc would
// otherwise hand the freed tree of a large case back to the system after each iteration and
// fault it in again in the next, while the small cases reuse their pages, which skews the
// growth between the sizes.
#include <benchmark/benchmark.h>
#include <malloc.h>

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
