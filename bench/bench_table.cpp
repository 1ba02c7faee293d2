// SPDX-License-Identifier: GPL-3.0-or-later
// The LV table on generated LVs of 1 000, 10 000 and 100 000 items: building the model of
// the whole LV (the row index, which recalculates each item on the way) must grow with the
// item count alone, the cells of one screen must cost the same wherever it is scrolled, and
// one typed unit price with its recalculation and the repaint of the cells it changed must
// cost the same on every size apart from the sums that contain it. The view benchmarks paint
// the real widget offscreen: opening, scrolling and typing must stay far below a moment.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <memory>

#include "bench/priced_tender.h"
#include "document/BidDocument.h"
#include "document/Pricing.h"
#include "toolbox/GaebTree.h"
#include "ui/LvTableModel.h"
#include "ui/LvTableView.h"

namespace {

using kalvora::GaebObject;
using kalvora::bench::Prepared;
using kalvora::bench::PricedTree;
using kalvora::bench::SilentHost;
using kalvora::document::BidDocument;
using kalvora::document::FindLV;
using kalvora::presentation::TableLayout;
using kalvora::ui::LvTableModel;
using kalvora::ui::LvTableView;

// The priced tender of state.range(0) items, or null (and the benchmark skipped).
Prepared* Tender(benchmark::State& state) {
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (t.ok) return &t;
  state.SkipWithError("the tender could not be read");
  return nullptr;
}

// A document over the tender and its LV, the object the table shows, that hands its events to a table
// model as the window does.
class Bid : public kalvora::document::DocumentObserver {
 public:
  explicit Bid(Prepared& t) : doc_(t.tree, host_), lv_(FindLV(t.tree)) { doc_.AddObserver(this); }
  ~Bid() override { doc_.RemoveObserver(this); }
  void Feed(LvTableModel& model) { model_ = &model; }
  void OnDocumentChanged(const kalvora::document::ChangeSet& changes) override {
    if (model_) model_->OnDocumentChanged(changes);
  }
  BidDocument& Doc() { return doc_; }
  GaebObject* Lv() const { return lv_; }
  // Edits are kept for undo; a long run drops them now and then, outside the timing.
  void DropHistory(benchmark::State& state) {
    if (doc_.History().Count() <= 1000) return;
    state.PauseTiming();
    doc_.History().Clear();
    state.ResumeTiming();
  }

 private:
  SilentHost host_;
  BidDocument doc_;
  GaebObject* lv_;
  LvTableModel* model_ = nullptr;
};

// The cell of the unit price of an item in the middle of the LV.
QModelIndex MiddlePrice(const LvTableModel& model) {
  int row = model.rowCount() / 2;
  while (row < model.rowCount() && model.Rows().Kind(row) != kalvora::presentation::RowKind::kPosition) ++row;
  return model.index(row, model.Layout().ColumnOf(kalvora::presentation::kColEP));
}

const char* NextPrice(int& n) { return (++n % 2) ? "12,34" : "56,78"; }

// Selecting the LV node in table mode: the model over the whole LV.
void BM_TableModelOfLv(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  LvTableModel model;
  for (auto _ : state) {
    model.Show(&t->tree, FindLV(t->tree), TableLayout::Default());
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["rows"] = model.rowCount();
}

// The texts of one screen (40 rows of the default columns) at a place that moves through
// the LV, as scrolling asks for them.
void BM_TableScreen(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  LvTableModel model;
  model.Show(&t->tree, FindLV(t->tree), TableLayout::Default());
  const int rows = model.rowCount();
  int top = 0;
  for (auto _ : state) {
    for (int r = top; r < top + 40 && r < rows; ++r)
      for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
    top = (top + 7919) % (rows > 40 ? rows - 40 : 1);
  }
}

// A unit price typed into a cell: the editor's work (the item, the surcharge items of its
// list, the sums up to the LV totals, the undo record) and the model's (finding the rows the
// events name, the repaint signals).
void BM_TableEditWithRefresh(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  Bid bid(*t);
  LvTableModel model(&bid.Doc().Edits());
  bid.Feed(model);
  model.Show(&t->tree, FindLV(t->tree), TableLayout::Default());
  int repaints = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&repaints] { ++repaints; });
  const QModelIndex cell = MiddlePrice(model);
  // The first edit brings every total up to date once (BM_TableFirstEdit); that is not what
  // is measured here.
  model.Write(cell, "1,00");
  int n = 0;
  repaints = 0;
  for (auto _ : state) {
    model.Write(cell, NextPrice(n));
    bid.DropHistory(state);
  }
  state.counters["repaints"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
}

// The first price typed after the table opened: the editor brings every total of the LV up
// to date once, growing with the LV.
void BM_TableFirstEdit(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Bid bid(*t);
      LvTableModel model(&bid.Doc().Edits());
      bid.Feed(model);
      model.Show(&t->tree, FindLV(t->tree), TableLayout::Default());
      const QModelIndex cell = MiddlePrice(model);
      state.ResumeTiming();
      model.Write(cell, NextPrice(n));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

// The widgets need an application; without a display they paint offscreen.
void NeedApplication() {
  static int argc = 1;
  static char name[] = "kalvora_bench_table";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings of a test folder: a run neither reads the user's table layout nor writes to it.
  QStandardPaths::setTestModeEnabled(true);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  kalvora::ui::NameSettings();
}

// The table view as the window shows it over the LV of the bid, filled.
class ViewOnLv {
 public:
  explicit ViewOnLv(Bid& bid) : view_((NeedApplication(), bid.Doc()), nullptr) {
    bid.Feed(view_.Model());
    view_.resize(1100, 700);
    view_.Show(bid.Lv());
  }
  LvTableView& View() { return view_; }

 private:
  LvTableView view_;
};

// Opening: filled and its first screen painted. What a bidder waits for when the table opens.
void BM_TableViewOpen(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  Bid bid(*t);
  ViewOnLv table(bid);
  for (auto _ : state) {
    table.View().Fill();
    benchmark::DoNotOptimize(table.View().grab());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Scrolling: a jump of the scroll bar and the new screen painted.
void BM_TableViewScroll(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  Bid bid(*t);
  ViewOnLv table(bid);
  table.View().grab();
  QScrollBar* bar = table.View().Grid()->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    bar->setValue(static_cast<int>((static_cast<long long>(bar->maximum()) * (++step * 37 % 100)) / 100));
    benchmark::DoNotOptimize(table.View().grab());
  }
}

// Typing: a price written and the screen painted again.
void BM_TableViewEdit(benchmark::State& state) {
  Prepared* t = Tender(state);
  if (!t) return;
  Bid bid(*t);
  ViewOnLv table(bid);
  LvTableModel& model = table.View().Model();
  const QModelIndex cell = MiddlePrice(model);
  table.View().Grid()->scrollTo(cell);
  model.Write(cell, "1,00");
  table.View().grab();
  int n = 0;
  for (auto _ : state) {
    model.Write(cell, NextPrice(n));
    benchmark::DoNotOptimize(table.View().grab());
    bid.DropHistory(state);
  }
}

}  // namespace

BENCHMARK(BM_TableModelOfLv)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableFirstEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableEditWithRefresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewOpen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewScroll)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewEdit)->Arg(100000)->Unit(benchmark::kMillisecond);
