// SPDX-License-Identifier: GPL-3.0-or-later
// Replaying one page of the printed bid onto a Qt surface, on generated LVs of 1 000,
// 10 000 and 100 000 items laid out once beforehand: a page costs the same whatever the
// size of the LV, since the preview and the printer draw from the recording alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <map>
#include <memory>

#include "bench/priced_tender.h"
#include "print/PrintLayout.h"
#include "ui/print/PageReplay.h"
#include "ui/print/QtTextMeasurer.h"

namespace {

using kalvora::bench::PricedTree;

struct LaidOut {
  kalvora::ui::QtTextMeasurer measurer;
  std::unique_ptr<kalvora::print::PrintLayout> layout;
};

// A4 at 100 dpi, as a preview shows a page.
constexpr int kWidth = 827;
constexpr int kHeight = 1169;

LaidOut& Layout(int positions) {
  static std::map<int, std::unique_ptr<LaidOut>> layouts;
  auto& slot = layouts[positions];
  if (!slot) {
    slot = std::make_unique<LaidOut>();
    kalvora::print::PrintOptions options;
    options.title = "Angebots-Leistungsverzeichnis";
    options.date = "01.01.2026";
    slot->layout = std::make_unique<kalvora::print::PrintLayout>(slot->measurer, options);
    kalvora::bench::Prepared& p = PricedTree(positions);
    if (p.ok) slot->layout->BeginPrint(p.tree, kWidth, kHeight);
  }
  return *slot;
}

void BM_ReplayPage(benchmark::State& state) {
  LaidOut& laidOut = Layout(static_cast<int>(state.range(0)));
  const int pages = laidOut.layout->PageCount();
  if (pages == 0) {
    state.SkipWithError("the tender could not be laid out");
    return;
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  int page = pages / 2;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    kalvora::ui::ReplayPage(*laidOut.layout, page, painter, image.rect());
    page = page % pages + 1;
  }
  state.counters["pages"] = pages;
}

}  // namespace

BENCHMARK(BM_ReplayPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
