// SPDX-License-Identifier: GPL-3.0-or-later
// The forms of the desktop program on generated LVs of 1 000, 10 000 and 100 000 items:
// opening the LV form (which takes the LV's sum once per opening), opening the form of the
// largest section, and one unit price typed into a position's form with its preview and its
// commit through the edit operations. The openings grow with the LV, but must stay far below
// what a user notices (100 ms) on 100 000 items; the edit must cost far less than a frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/lv_generator.h"
#include "bench/priced_tender.h"
#include "document/BidDocument.h"
#include "document/Pricing.h"
#include "toolbox/catalogue/Members.h"
#include "ui/ItemForms.h"
#include "ui/QtUserSettings.h"
#include "ui/TotalsForms.h"

namespace {

using kalvora::GaebObject;
using kalvora::GaebTree;
namespace document = kalvora::document;

// The widgets need an application; the benchmarks draw nothing.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "kalvora_bench_forms";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings of a test folder: a run neither reads the user's table layout nor writes to it.
  QStandardPaths::setTestModeEnabled(true);
  static QApplication app(argc, argv);
  kalvora::ui::NameSettings();
}

using kalvora::bench::SilentHost;

// A generated tender with every item priced, in a document, and the objects the forms show.
struct Bid {
  GaebTree tree;
  SilentHost host;
  std::unique_ptr<document::BidDocument> doc;
  GaebObject* lv = nullptr;
  GaebObject* largestSection = nullptr;
  GaebObject* middleItem = nullptr;
  int largestSize = 0;
  bool ok = false;
};

int CountItems(GaebObject& section, std::vector<GaebObject*>& items) {
  int n = 0;
  for (GaebObject* c = section.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() == kalvora::kTypePosition) {
      c->Member(kalvora::members::Position::EP)->SetText(std::to_string(1 + items.size() % 997) + ",50");
      items.push_back(c);
      ++n;
    } else if (c->TypeId() == kalvora::kTypeLVBereich) {
      n += CountItems(*c, items);
    }
  }
  return n;
}

Bid& PricedBid(int positions) {
  // Kept to the end of the process and never destroyed: the trees' nodes come from a pool
  // that is gone by the time static objects are destroyed.
  static auto* bids = new std::map<int, std::unique_ptr<Bid>>;
  auto& slot = (*bids)[positions];
  if (slot) return *slot;
  slot = std::make_unique<Bid>();
  Bid& b = *slot;
  if (!b.tree.Read(kalvora::bench::CachedTenderPath(positions).c_str()).IsRead()) return b;
  b.lv = document::FindLV(b.tree);
  if (!b.lv) return b;
  std::vector<GaebObject*> items;
  for (GaebObject* s = b.lv->Slot(kalvora::kinds::LV::LVBereich); s; s = GaebObject::NextObject(s)) {
    if (s->TypeId() != kalvora::kTypeLVBereich) continue;
    const int n = CountItems(*s, items);
    if (n > b.largestSize) {
      b.largestSize = n;
      b.largestSection = s;
    }
  }
  if (items.empty() || !b.largestSection) return b;
  b.middleItem = items[items.size() / 2];
  b.doc = std::make_unique<document::BidDocument>(b.tree, b.host);
  // The first edit brings every total up to date once; a bid being priced is past that.
  b.doc->Edits().SetNumber(*b.middleItem, kalvora::members::Position::EP, "1,00");
  b.ok = true;
  return b;
}

void BM_OpenLvForm(benchmark::State& state) {
  EnsureApplication();
  Bid& b = PricedBid(static_cast<int>(state.range(0)));
  if (!b.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::LvForm form(*b.doc, nullptr);
  form.Show(b.lv);
  for (auto _ : state) form.Fill();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenLargestSectionForm(benchmark::State& state) {
  EnsureApplication();
  Bid& b = PricedBid(static_cast<int>(state.range(0)));
  if (!b.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::SectionForm form(*b.doc, nullptr);
  form.Show(b.largestSection);
  for (auto _ : state) form.Fill();
  state.counters["items"] = b.largestSize;
}

// The bidder types a unit price into the position's form (each keystroke's check and the
// total's preview) and moves on (the commit: the edit with its recalculation, events and
// undo record), the form then showing the position as it now stands.
void BM_TypeUnitPriceAndCommit(benchmark::State& state) {
  EnsureApplication();
  Bid& b = PricedBid(static_cast<int>(state.range(0)));
  if (!b.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::PositionForm form(*b.doc, nullptr);
  form.Show(b.middleItem);
  kalvora::ui::NumberEdit* ep = form.BasicPage()->UnitPrice();
  int n = 0;
  for (auto _ : state) {
    const QString price = (++n % 2) ? "12,34" : "56,78";
    for (int i = 1; i <= price.size(); ++i) {
      ep->setText(price.left(i));
      emit ep->textEdited(ep->text());
    }
    form.Commit();
    if (b.doc->History().Count() > 1000) {
      state.PauseTiming();
      b.doc->History().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["list"] = static_cast<double>(b.middleItem->Parent()->CountObjects());
}

}  // namespace

BENCHMARK(BM_OpenLvForm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestSectionForm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeUnitPriceAndCommit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
