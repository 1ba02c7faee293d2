// SPDX-License-Identifier: GPL-3.0-or-later
// Generated tenders read and priced once per size, for the benchmarks that work on a
// priced bid, the reading of the tender file that they are measured against, and a silent
// document host.
#pragma once

#include <benchmark/benchmark.h>

#include "document/DocumentHost.h"
#include "toolbox/GaebTree.h"

namespace kalvora::bench {

struct Prepared {
  GaebTree tree;
  int surcharges = 0;  // the surcharge items added to the generator's
  bool ok = false;
};

// Prices a generated tender as PricedTree does; surcharges is the count of surcharge items
// added.
void PriceTender(GaebTree& tree, int& surcharges);

// The tender of that many items read and priced: every item has an EP, every third is
// marked for surcharge, every seventh has a discount, and every section that holds items
// gets a surcharge item, the kinds "Z", "A" and "P" in turn (the partial quantities name
// items of their own section). Built on first use and kept.
Prepared& PricedTree(int positions);

// A host that answers nothing, for the documents of the edit benchmarks.
class SilentHost : public document::DocumentHost {
 public:
  void ShowMessage(std::string_view, std::string_view) override {}
  int RunReport(const document::ReportRequest&) override { return document::kReportOk; }
};

// The yardstick: reading the tender of state.range(0) items into a fresh tree.
void MeasureRead(benchmark::State& state);

}  // namespace kalvora::bench
