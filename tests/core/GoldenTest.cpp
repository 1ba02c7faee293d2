// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled example tender, priced the same way every time, against the files it must give:
// the GAEB 2000 bid (P84), the GAEB 90 bid (D84), the X84 and the text of the printed bid, kept
// in tests/golden/. Any change of those outputs shows here with its first differing line; when
// the change is meant, `bash scripts/update-golden` writes the files anew for the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/BidDocument.h"
#include "print/PrintLayout.h"
#include "print/TextMeasurer.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/Charset.h"
#include "toolbox/Clock.h"

namespace kalvora {
namespace {

using document::BidFormat;
using testing::ReadAll;
using testing::ScratchDir;
using testing::ScriptedHost;

const std::string kGoldenDir = std::string(KALVORA_SOURCE_DIR) + "/tests/golden/";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares output with the golden file of that name, or writes it there when
// KALVORA_UPDATE_GOLDEN is set.
void MatchesGolden(const std::string& name, const std::string& output) {
  const std::string path = kGoldenDir + name;
  if (std::getenv("KALVORA_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << output;
    return;
  }
  const std::string expected = ReadAll(path);
  if (output == expected) return;
  const std::vector<std::string> want = SplitLines(expected), got = SplitLines(output);
  std::size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  ADD_FAILURE() << name << " differs from line " << line + 1 << " on (" << want.size() << " lines expected, "
                << got.size() << " written)\n  expected: " << Cp1252ToUtf8(line < want.size() ? want[line] : "<end>")
                << "\n  written:  " << Cp1252ToUtf8(line < got.size() ? got[line] : "<end>")
                << "\nIf the change is meant: bash scripts/update-golden";
}

// Every page's lines from top to bottom, the texts of a line left to right joined by " | ",
// in UTF-8.
std::string PrintedText(const print::PrintLayout& layout) {
  std::string out;
  for (const print::PrintPage& page : layout.Pages()) {
    struct Text {
      int y, x;
      std::string text;
    };
    std::vector<Text> texts;
    for (const print::PrintCommand& c : layout.Commands(page))
      if (c.kind == print::PrintCommand::kText) texts.push_back({c.y, c.x, Cp1252ToUtf8(layout.TextOf(page, c))});
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Text& a, const Text& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    out += "=== " + std::to_string(page.number) + "\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const bool sameLine = i > 0 && texts[i].y == texts[i - 1].y;
      out += (sameLine ? " | " : i > 0 ? "\n" : "") + texts[i].text;
    }
    out += "\n";
  }
  return out;
}

// The files are stamped with a fixed moment, so that they are the same on every run.
struct FixedStamp {
  FixedStamp() { SetStampTime(ParseMoment("2026-03-02T09:30")); }
  ~FixedStamp() { SetStampTime(std::nullopt); }
};

TEST(Golden, ExampleBidInEveryFormatAndPrinted) {
  FixedStamp stamp;
  ScratchDir dir;
  const std::string tender = dir.File("Kita_Sonnenblume.d83");
  std::filesystem::copy_file(std::string(KALVORA_SOURCE_DIR) + "/examples/Kita_Sonnenblume.d83", tender);
  GaebTree tree;
  ScriptedHost host;
  document::BidDocument doc(tree, host);
  ASSERT_TRUE(doc.ImportFile(tender, document::TenderFormat::kGaeb2000));
  testing::PriceTheExample(tree);
  // The bidder texts stay open: the check warns and the export goes on.
  host.reportAnswers.push_back(document::kReportExport);
  ASSERT_TRUE(doc.PrepareBid());
  const struct {
    const char* file;
    BidFormat format;
  } bids[] = {{"Kita_Sonnenblume.p84", BidFormat::kGaeb2000},
              {"Kita_Sonnenblume.d84", BidFormat::kGaeb90},
              {"Kita_Sonnenblume.x84", BidFormat::kX84}};
  for (const auto& bid : bids) {
    ASSERT_TRUE(doc.WriteBid(dir.File(bid.file), bid.format)) << bid.file;
    MatchesGolden(bid.file, ReadAll(dir.File(bid.file)));
  }

  print::FixedMeasurer measurer;
  print::PrintOptions options;
  options.title = "Angebots-Leistungsverzeichnis";
  options.date = "02.03.2026";
  print::PrintLayout layout(measurer, options);
  ASSERT_TRUE(layout.BeginPrint(tree, 4960, 7016));
  MatchesGolden("Kita_Sonnenblume.print.txt", PrintedText(layout));
}

}  // namespace
}  // namespace kalvora
