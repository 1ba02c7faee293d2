// The LV table on generated LVs of 1 000, 10 000 and 100 000 items: building the model of
// the whole LV (the row index, which recalculates each item on the way) must grow with the
// item count alone, the cells of one screen must cost the same wherever it is scrolled, and
// one typed unit price with its recalculation and the repaint of the cells it changed must
// cost the same on every size apart from the sums that contain it. The view benchmarks paint
// the real widget offscreen: opening, scrolling and typing must stay far below a moment.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <map>
#include <memory>
#include <string>

#include "bench/priced_tender.h"
#include "document/Document.h"
#include "document/Pricing.h"
#include "toolbox/GaebTree.h"
#include "ui/LvTableModel.h"
#include "ui/LvTableView.h"

namespace {

using kalvora::bench::Prepared;
using kalvora::bench::PricedTree;
using kalvora::bench::SilentHost;

// The window's part: the document's events go to the table model.
class Forward : public kalvora::document::DocumentObserver {
 public:
  explicit Forward(kalvora::ui::LvTableModel& model) : model_(model) {}
  void OnDocumentChanged(const kalvora::document::ChangeSet& changes) override { model_.OnDocumentChanged(changes); }

 private:
  kalvora::ui::LvTableModel& model_;
};

// The cell of the unit price of an item in the middle of the LV.
QModelIndex MiddlePrice(const kalvora::ui::LvTableModel& model) {
  int row = model.rowCount() / 2;
  while (row < model.rowCount() && model.Rows().Kind(row) != kalvora::document::RowKind::kPosition) ++row;
  return model.index(row, model.Layout().ColumnOf(kalvora::document::kColEP));
}

// Selecting the LV node in table mode: the model over the whole LV.
void BM_TableModelOfLv(benchmark::State& state) {
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::LvTableModel model;
  for (auto _ : state) {
    model.Show(&t.tree, kalvora::document::FindLV(t.tree), kalvora::document::TableLayout::Default());
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["rows"] = model.rowCount();
}

// The texts of one screen (40 rows of the default columns) at a place that moves through
// the LV, as scrolling asks for them.
void BM_TableScreen(benchmark::State& state) {
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  kalvora::ui::LvTableModel model;
  model.Show(&t.tree, kalvora::document::FindLV(t.tree), kalvora::document::TableLayout::Default());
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
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  SilentHost host;
  kalvora::document::CAngebotsAbgabeDoc doc(t.tree, host);
  kalvora::ui::LvTableModel model(&doc.Edits());
  Forward forward(model);
  doc.AddObserver(&forward);
  model.Show(&t.tree, kalvora::document::FindLV(t.tree), kalvora::document::TableLayout::Default());
  int repaints = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&repaints] { ++repaints; });
  const QModelIndex cell = MiddlePrice(model);
  // The first edit brings every total up to date once (BM_TableFirstEdit); that is not what
  // is measured here.
  model.Write(cell, "1,00");
  int n = 0;
  repaints = 0;
  for (auto _ : state) {
    model.Write(cell, (++n % 2) ? "12,34" : "56,78");
    if (doc.History().Count() > 1000) {
      state.PauseTiming();
      doc.History().Clear();
      state.ResumeTiming();
    }
  }
  doc.RemoveObserver(&forward);
  state.counters["repaints"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
}

// The first price typed after the table opened: the editor brings every total of the LV up
// to date once, growing with the LV.
void BM_TableFirstEdit(benchmark::State& state) {
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  SilentHost host;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<kalvora::document::CAngebotsAbgabeDoc>(t.tree, host);
    kalvora::ui::LvTableModel model(&doc->Edits());
    Forward forward(model);
    doc->AddObserver(&forward);
    model.Show(&t.tree, kalvora::document::FindLV(t.tree), kalvora::document::TableLayout::Default());
    const QModelIndex cell = MiddlePrice(model);
    state.ResumeTiming();
    model.Write(cell, (++n % 2) ? "12,34" : "56,78");
    state.PauseTiming();
    doc->RemoveObserver(&forward);
    doc.reset();
    state.ResumeTiming();
  }
}

// The widgets need an application; without a display they paint offscreen.
void NeedApplication() {
  static int argc = 1;
  static char name[] = "kalvora_bench_table";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// The table view as the window shows it, on the LV: filled and its first screen painted; then
// a screen far down painted after a jump of the scroll bar; then a typed price with the
// repaint of that screen. What a bidder waits for when the table opens, scrolls and takes a
// price.
void BM_TableViewOpen(benchmark::State& state) {
  NeedApplication();
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  SilentHost host;
  kalvora::document::CAngebotsAbgabeDoc doc(t.tree, host);
  doc.SetCurrent(kalvora::document::FindLV(t.tree), "Tabelle");
  kalvora::ui::LvTableView view(doc, nullptr);
  view.resize(1100, 700);
  for (auto _ : state) {
    view.Fill();
    benchmark::DoNotOptimize(view.grab());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TableViewScroll(benchmark::State& state) {
  NeedApplication();
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  SilentHost host;
  kalvora::document::CAngebotsAbgabeDoc doc(t.tree, host);
  doc.SetCurrent(kalvora::document::FindLV(t.tree), "Tabelle");
  kalvora::ui::LvTableView view(doc, nullptr);
  view.resize(1100, 700);
  view.Fill();
  view.grab();
  QScrollBar* bar = view.Grid()->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    bar->setValue(static_cast<int>((static_cast<long long>(bar->maximum()) * (++step * 37 % 100)) / 100));
    benchmark::DoNotOptimize(view.grab());
  }
}

void BM_TableViewEdit(benchmark::State& state) {
  NeedApplication();
  Prepared& t = PricedTree(static_cast<int>(state.range(0)));
  if (!t.ok) {
    state.SkipWithError("the tender could not be read");
    return;
  }
  SilentHost host;
  kalvora::document::CAngebotsAbgabeDoc doc(t.tree, host);
  doc.SetCurrent(kalvora::document::FindLV(t.tree), "Tabelle");
  kalvora::ui::LvTableView view(doc, nullptr);
  Forward forward(view.Model());
  doc.AddObserver(&forward);
  view.resize(1100, 700);
  view.Fill();
  const QModelIndex cell = MiddlePrice(view.Model());
  view.Grid()->scrollTo(cell);
  view.Model().Write(cell, "1,00");
  view.grab();
  int n = 0;
  for (auto _ : state) {
    view.Model().Write(cell, (++n % 2) ? "12,34" : "56,78");
    benchmark::DoNotOptimize(view.grab());
    if (doc.History().Count() > 1000) {
      state.PauseTiming();
      doc.History().Clear();
      state.ResumeTiming();
    }
  }
  doc.RemoveObserver(&forward);
}

}  // namespace

BENCHMARK(BM_TableModelOfLv)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableFirstEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableEditWithRefresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewOpen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewScroll)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewEdit)->Arg(100000)->Unit(benchmark::kMillisecond);
