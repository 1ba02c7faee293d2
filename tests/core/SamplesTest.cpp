// SPDX-License-Identifier: GPL-3.0-or-later
// Real tender requests from commercial tendering systems, when the shared sample folder is
// there: each must read without structural faults, GAEB 90 files must be recognised.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "cli/Dump.h"
#include "toolbox/GaebTree.h"

namespace kalvora {
namespace {

namespace fs = std::filesystem;

int CountPositions(GaebObject& o) {
  int n = o.TypeId() == 210 ? 1 : 0;
  for (GaebObject* c = o.FirstChildObject(); c; c = GaebObject::NextObject(c)) n += CountPositions(*c);
  return n;
}

TEST(Samples, ReadAsTheirFormatSays) {
  fs::path dir = KALVORA_SAMPLES_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no sample folder at " << dir;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".P83" && ext != ".D83") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    GaebTree tree;
    const ReadResult read = cli::ReadForInspection(tree, entry.path().c_str());
    if (ext == ".D83") {
      EXPECT_EQ(read.format, FileFormat::kGaeb90);
      ASSERT_EQ(tree.AllMessages().size(), 1u);
      EXPECT_EQ(tree.AllMessages()[0].code, 17);
      continue;
    }
    ASSERT_TRUE(read.IsRead());
    tree.Check();
    // Tabs (113), over-long names (100) and the vendors' extra text elements (15) are what the
    // files really contain; nothing about the block structure may go wrong.
    std::set<int> allowed = {15, 100, 113};
    for (const MessageRecord& m : tree.AllMessages())
      EXPECT_TRUE(allowed.count(m.code)) << m.code << " " << Cp1252ToUtf8(m.text);
    GaebObject* vergabe = tree.Slot("Vergabe");
    ASSERT_NE(vergabe, nullptr);
    ASSERT_NE(vergabe->Slot("LV"), nullptr);
    EXPECT_GT(CountPositions(*vergabe->Slot("LV")), 10);
  }
  EXPECT_GT(files, 0);
}

TEST(Samples, ExampleTenderIsClean) {
  GaebTree tree;
  std::string path = std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83";
  ASSERT_TRUE(cli::ReadForInspection(tree, path.c_str()).IsRead());
  tree.Check();
  EXPECT_EQ(cli::FormatMessages(tree), "");
  EXPECT_GE(CountPositions(tree), 30);
}

}  // namespace
}  // namespace kalvora
