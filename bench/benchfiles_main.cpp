// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-benchfiles N DIR: the inputs of the whole-process timings (bench/process_times.sh)
// for the generator's LV of N items: DIR/lvN.p83, the tender priced as the benchmarks price
// it (every item with an EP, surcharge items, discounts), and DIR/lvN.x83, the unpriced
// tender as GAEB DA XML.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/lv_generator.h"
#include "bench/priced_tender.h"
#include "bench/x83_writer.h"
#include "toolbox/GaebTree.h"

int main(int argc, char** argv) {
  const int positions = argc == 3 ? std::atoi(argv[1]) : 0;
  if (positions <= 0) {
    std::fprintf(stderr, "usage: kalvora-benchfiles N DIR\n");
    return 2;
  }
  const std::string base = std::string(argv[2]) + "/lv" + std::to_string(positions);
  const std::string d83 = kalvora::bench::GenerateTender(positions);
  // The trees are left to the end of the process: tearing them down is no part of the files.
  auto* tender = new kalvora::GaebTree;
  tender->ReadBuffer(d83, "tender.d83");
  {
    std::ofstream x83(base + ".x83", std::ios::binary);
    x83 << kalvora::bench::WriteX83(*tender);
    if (!x83) {
      std::fprintf(stderr, "kalvora-benchfiles: %s.x83 could not be written\n", base.c_str());
      return 1;
    }
  }
  auto* priced = new kalvora::GaebTree;
  priced->ReadBuffer(d83, "tender.d83");
  int surcharges = 0;
  kalvora::bench::PriceTender(*priced, surcharges);
  if (priced->WriteFile((base + ".p83").c_str()) != 1) {
    std::fprintf(stderr, "kalvora-benchfiles: %s.p83 could not be written\n", base.c_str());
    return 1;
  }
  std::printf("%s.p83 (%d surcharge items), %s.x83\n", base.c_str(), surcharges, base.c_str());
  return 0;
}
