// SPDX-License-Identifier: GPL-3.0-or-later
// What the LV tree costs next to reading the file it shows: generated tenders of 1 000,
// 10 000 and 100 000 positions are read from memory, then the tree model is built over them
// and the labels of one screenful are made. Prints milliseconds; run it by hand:
//   ./build/release/tests/ui/kalvora_ui_tree_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>

#include "bench/lv_generator.h"
#include "ui/LvTreeModel.h"

using namespace kalvora;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  std::printf("%10s %12s %12s %14s %10s\n", "positions", "read ms", "tree ms", "first page ms", "nodes");
  for (int positions : {1'000, 10'000, 100'000}) {
    const std::string file = bench::GenerateTender(positions);
    GaebTree tree;
    QElapsedTimer clock;
    clock.start();
    tree.ReadBuffer(file, "generated.d83");
    const double readMs = clock.nsecsElapsed() / 1e6;

    ui::LvTreeModel model;
    clock.restart();
    model.Rebuild(tree);
    const double treeMs = clock.nsecsElapsed() / 1e6;

    // The labels of the first 40 rows below the opened LV: what the window shows first.
    clock.restart();
    QModelIndex lv = model.LastLv();
    for (int r = 0; r < 40 && r < model.rowCount(lv); ++r) model.LabelAt(model.index(r, 0, lv));
    const double pageMs = clock.nsecsElapsed() / 1e6;
    std::printf("%10d %12.1f %12.1f %14.2f %10d\n", positions, readMs, treeMs, pageMs, model.NodeCount());
  }
  return 0;
}
