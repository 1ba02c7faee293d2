// SPDX-License-Identifier: GPL-3.0-or-later
// The printed bid: wrapping and fitting, the markup of a line, the page frame, splitting
// of items, the table of contents, the report's blocks and the print options.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/Dump.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "print/Block.h"
#include "print/PrintLayout.h"
#include "print/PrintOptions.h"
#include "tests/core/DocumentTestSupport.h"

namespace kalvora {
namespace {

using namespace print;
using testing::Add;
using testing::AddLine;
using testing::LvTree;

// FixedMeasurer at font size 10: characters 80 wide, lines 160 high and 180 apart.
constexpr int kAdvance = 80;
// The character height of 160 plus a gap of 20. FontHeightAndPageHeight relies on the same gap
// when it adds 20 to LineHeight() for the bottom limit.
constexpr int kPitch = 180;
// Where the content of an LV page starts with that font, and the last line start.
constexpr int kLvTop = 4 * 160 + 290 + 3 * kPitch + 10 + 2 * kPitch + 10 + 200;
constexpr int kBottom = kPortraitHeight - 200 - 2 * kPitch;

// One recorded text in page units, with y growing downwards. The text is converted from code page
// 1252 because the literals in these tests, such as "Zuzüglich", are compared as UTF-8.
struct Text {
  int x;
  int y;
  std::string text;  // UTF-8
};

// Rules are dropped here, so no helper built on this function sees an underline. The result keeps
// the order in which the layout recorded the commands, which need not be the order on the page.
std::vector<Text> Texts(const PrintLayout& layout, const PrintPage& page) {
  std::vector<Text> out;
  for (const PrintCommand& c : layout.Commands(page))
    if (c.kind == PrintCommand::kText) out.push_back({c.x, c.y, Cp1252ToUtf8(layout.TextOf(page, c))});
  return out;
}

// The texts of the line at y, left to right, joined by " | ".
std::string LineAt(const PrintLayout& layout, const PrintPage& page, int y) {
  // Only texts at exactly this y count, so an expected y that is off by one unit gives an empty
  // string instead of a neighbouring line.
  std::vector<Text> line;
  for (const Text& t : Texts(layout, page))
    if (t.y == y) line.push_back(t);
  // Fields are recorded per item and column, so the order on paper has to be restored by x before
  // the texts are joined.
  std::sort(line.begin(), line.end(), [](const Text& a, const Text& b) { return a.x < b.x; });
  std::string s;
  for (const Text& t : line) s += (s.empty() ? "" : " | ") + t.text;
  return s;
}

// The first text command with that text anywhere in the pages: its page and command.
struct Found {
  // Pages are numbered from 1, so 0 stands for "not found". Callers can compare the page directly
  // without a separate flag.
  int page = 0;
  Text text{};
};
Found FindText(const PrintLayout& layout, const std::string& utf8) {
  for (const PrintPage& p : layout.Pages())
    for (const Text& t : Texts(layout, p))
      if (t.text == utf8) return {p.number, t};
  return {};
}

// All lines of all pages from the first with text on, one string per line as LineAt.
std::vector<std::string> AllLines(const PrintLayout& layout) {
  std::vector<std::string> out;
  for (const PrintPage& p : layout.Pages()) {
    std::vector<int> ys;
    for (const Text& t : Texts(layout, p)) ys.push_back(t.y);
    // std::unique removes only neighbouring duplicates, so the ys must be sorted first. Otherwise
    // a line with several columns would be listed once per column. Sorting also puts the lines in
    // reading order, which the tests comparing indexes depend on.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (int y : ys) out.push_back(LineAt(layout, p, y));
  }
  return out;
}
// Matches the whole line with all its columns, not a part of it. "Wand" is not found when the same
// line also carries an item number, because the line then reads "... | Wand".
bool HasLine(const PrintLayout& layout, const std::string& line) {
  const auto lines = AllLines(layout);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The fixed title and date make the header and footer lines predictable. Everything not set here
// keeps the default of PrintOptions, so tests change only the fields they are about.
PrintOptions Options(bool prices = true) {
  PrintOptions o;
  o.title = "Angebots-Leistungsverzeichnis";
  o.date = "01.02.2026";
  o.prices = prices;
  return o;
}

// A width of 800 holds ten characters of 80. "eins zwei" takes nine, and adding " drei" would make
// fourteen, so the break falls between them. An empty text yields no line at all, whereas an empty
// paragraph between two line feeds yields an empty one.
TEST(PrintMetrics, WrapsAtBlanksHyphensAndLineFeeds) {
  FixedMeasurer measurer;
  TextMetrics m(measurer, 160);  // 80 per character
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 800, {}},
      {"kurz", 800, {"kurz"}},
      {"eins zwei drei", 800, {"eins zwei", "drei"}},    // 10 characters fit
      {"eins   zwei drei", 800, {"eins", "zwei drei"}},  // blanks at a break are dropped
      {"Kinder-garten", 800, {"Kinder-", "garten"}},     // after the hyphen
      {"Abcdefghijklmn", 800, {"Abcdefghij", "klmn"}},   // a long word is cut
      {"a\r\nb\n\nc", 800, {"a", "b", "", "c"}},         // line feeds, CR LF, empty paragraph
      {"x -5 y", 240, {"x", "-5", "y"}},                 // a leading minus is no break
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // Each view is copied into a string of its own, so the comparison after the call does not
    // depend on the storage the view points into.
    m.Wrap(c.text, c.width, [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, c.lines) << '"' << c.text << '"';
  }
}

// A text that fills the width exactly stays whole: "Rohbau" is 6 * 80 = 480 wide and is given 480.
TEST(PrintMetrics, FitTextCutsWithDots) {
  FixedMeasurer measurer;
  TextMetrics m(measurer, 160);
  EXPECT_EQ(m.FitText("Rohbau", 480), "Rohbau");
  EXPECT_EQ(m.FitText("Rohbauarbeiten", 800), "Rohbau...");  // 6 + "... " = 10 characters
  // The dots are the shortest result: three characters are 240 wide and are returned even though
  // only 160 is available. Callers cannot rely on the result fitting into a very narrow column.
  EXPECT_EQ(m.FitText("Rohbau", 160), "...");
  EXPECT_DOUBLE_EQ(m.Width("a\tb"), 10 * kAdvance);  // a tab prints as eight blanks
}

// One line of markup recorded at y 1000 on an A4 page.
std::vector<std::string> Recorded(const Block& block) {
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  layout.SetDevice(4960, 7016);
  layout.NewPage();
  // NewPage has already recorded the page frame. Its command count is taken before PlaceBlock so
  // that the loop below starts at the first command of the block itself.
  const std::size_t footer = layout.Pages().back().commandCount;
  LineRange range;
  layout.PlaceBlock(block, 1000, 1, range);
  const PrintPage& page = layout.Pages().back();
  const auto commands = layout.Commands(page);
  std::vector<std::string> out;
  for (std::size_t i = footer; i < commands.size(); ++i) {
    const PrintCommand& c = commands[i];
    // A rule becomes "line x-x2 @y" and a text "x @y text", so one list of strings checks kind,
    // position and content together. The text is not converted to UTF-8 here, so markup cases
    // should stay within ASCII.
    if (c.kind == PrintCommand::kLine)
      out.push_back("line " + std::to_string(c.x) + "-" + std::to_string(c.x2) + " @" + std::to_string(c.y));
    else
      out.push_back(std::to_string(c.x) + " @" + std::to_string(c.y) + " " + std::string(layout.TextOf(page, c)));
  }
  return out;
}

// Fields 0, 1 and 2L start at their column, while 2, 3 and 4 end at theirs. "12,00" is 5 * 80 =
// 400 wide and starts at 8552, "5,00" is 320 wide and starts at 8632, and both end at 8952, where
// the underline ends too. Text before the first marker, such as the "x" of the first case, is not
// printed, but a line without any marker prints whole in column 1.
TEST(PrintMarkup, FieldsGoIntoTheirColumns) {
  struct Case {
    std::string line;
    std::vector<std::string> commands;
  } cases[] = {
      {"x.#tab4.12,00.#tabstop.", {"8552 @1000 12,00"}},
      {"ohne Markup", {"2800 @1000 ohne Markup"}},
      {".#line..#tab1.Summe 01.#tabstop..#tab4.5,00",
       {"line 2800-8952 @1162", "2800 @1000 Summe 01", "8632 @1000 5,00"}},
      {".#tab0.a.#tabstop..#tab1.b.#tabstop..#tab2.c.#tabstop..#tab2L. m.#tabstop..#tab3.e.#tabstop..#tab4.f",
       {"800 @1000 a", "2800 @1000 b", "5520 @1000 c", "5600 @1000  m", "7520 @1000 e", "8872 @1000 f"}},
      // Each marker is looked for after the one before it, or from the start when that one
      // is missing: a field out of order is missed.
      {".#tab4.7.#tabstop..#tab2.3", {"5520 @1000 3", "8872 @1000 7"}},
      {".#tab4.7.#tabstop..#tab2.3.#tabstop..#tab3.5", {"5520 @1000 3", "7520 @1000 5"}},
      {".#line.unterstrichen", {"line 2800-8952 @1162", "2800 @1000 unterstrichen"}},
      {"a\tb", {"2800 @1000 a        b"}},
      {".#line.", {"line 2800-8952 @1162"}},
  };
  // The commands come in column order, not in the order of the markup. In the case with 7, 3 and
  // 5, field 3 is found after field 2; field 4 is then looked for behind field 3, where there is
  // none, so the 7 is lost. Without a field 3 the search for field 4 starts over and finds the 7.
  for (const Case& c : cases) {
    BlockStore store;
    EXPECT_EQ(Recorded(Block::FromMarkup(store, c.line)), c.commands) << c.line;
  }
}

// Two ways keep document text from being read as markup: AddText takes a whole line literally, and
// AppendEscaped protects a value that is embedded in real markup. Any document value put into a
// markup line needs the second, or a marker inside it would open another field.
TEST(PrintMarkup, DocumentTextsNeverReadAsMarkup) {
  BlockStore store;
  Block block(store);
  block.AddText(".#line..#tab4.999,99");  // a description line from a tender
  std::string line = ".#tab2.";
  AppendEscaped(line, "1.#tab4.5");  // a quantity element holding markers
  line += ".#tabstop.";
  block.AddMarkup(line);
  // The quantity stays one field of nine characters: 9 * 80 = 720, so it starts at 5600 - 720 =
  // 4880 and ends where field 2 ends. The second line stands one pitch of 180 below the first.
  EXPECT_EQ(Recorded(block), (std::vector<std::string>{"2800 @1000 .#line..#tab4.999,99", "4880 @1180 1.#tab4.5"}));
}

// CR LF counts as one break and an empty line in the middle is kept, but the line feed at the very
// end opens no further line. That makes four lines, not five.
TEST(PrintMarkup, BlocksSplitAtLineFeeds) {
  BlockStore store;
  Block b = Block::FromMarkup(store, "eins\r\nzwei\n\ndrei\n");
  ASSERT_EQ(b.LineCount(), 4);
  EXPECT_EQ(b.LineAt(1).text, "zwei");
  EXPECT_EQ(b.LineAt(2).text, "");
  EXPECT_EQ(b.LineAt(3).text, "drei");
}

// The character height is 16 times the font size after limiting: 10 gives 160, 50 is cut to 30 and
// gives 480, and 1 is raised to 2 and gives 32. The page height depends only on whether the device
// is wider than high, not on its pixel counts.
TEST(PrintLayoutPage, FontHeightAndPageHeight) {
  struct Case {
    int fontSize;
    int width, height;
    int font, page;
  } cases[] = {
      {10, 4960, 7016, 160, kPortraitHeight}, {30, 4960, 7016, 480, kPortraitHeight},
      {50, 4960, 7016, 480, kPortraitHeight},  // kept within 2..30 whatever the settings say
      {1, 4960, 7016, 32, kPortraitHeight},   {10, 7016, 4960, 160, kLandscapeHeight},
  };
  for (const Case& c : cases) {
    FixedMeasurer measurer;
    PrintOptions o = Options();
    o.fontSize = c.fontSize;
    PrintLayout layout(measurer, o);
    layout.SetDevice(c.width, c.height);
    EXPECT_EQ(layout.FontHeight(), c.font) << c.fontSize;
    EXPECT_EQ(layout.PageHeight(), c.page) << c.width << "x" << c.height;
    // Below the limit there is a margin of 200 and room for two line pitches, so the limit moves
    // up as the font grows.
    EXPECT_EQ(layout.BottomLimit(), c.page - 200 - 2 * (layout.LineHeight() + 20));
  }
}

TEST(PrintLayoutPage, NothingWithoutAnLv) {
  GaebTree tree;
  Add(tree, "Vergabe");
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  // The tree has a "Vergabe" but no LV below it. BeginPrint reports this by returning false and
  // leaves no page behind, so a caller has to check the result before it asks for a page.
  EXPECT_FALSE(layout.BeginPrint(tree, 4960, 7016));
  EXPECT_EQ(layout.PageCount(), 0);
}

// A note whose long text has n short lines "Zeile 1" to "Zeile n".
void AddNote(GaebObject& parent, int lines, const std::string& prefix = "Zeile ") {
  // Line feeds go between the lines only, so n lines of text take n lines on paper. The tests on
  // page breaks count on this.
  std::string text;
  for (int i = 1; i <= lines; ++i) text += (i > 1 ? "\n" : "") + prefix + std::to_string(i);
  GaebObject* note = Add(parent, "Hinweis");
  Add(*note, "Beschreibung", {{"Langtext", text.c_str()}});
}

TEST(PrintLayoutPage, HeaderAndFooterOnEveryPage) {
  LvTree t;
  // Only street and town are set here. The company name and the postcode expected in the header
  // come from LvTree.
  GaebObject* bidder = t.vergabe->Slot("AN")->Slot("Adresse");
  bidder->Member("Strasse")->SetText("Weg 1");
  bidder->Member("Ort")->SetText("Ulm");
  AddNote(*t.lv, 80);
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  // The note of 80 lines is longer than the 60 that fit on one LV page, which gives the second LV
  // page.
  ASSERT_EQ(layout.PageCount(), 4);  // contents, title page, two LV pages
  for (const PrintPage& p : layout.Pages()) {
    EXPECT_EQ(LineAt(layout, p, 200), "Bau GmbH") << p.number;
    EXPECT_EQ(LineAt(layout, p, 2 * 160 + 240), "Weg 1, 12345 Ulm");
    EXPECT_EQ(LineAt(layout, p, 3 * 160 + 260), "Angebots-Leistungsverzeichnis");
    // Each footer names the total number of pages, page 1 included, so the total has to be known
    // before the first footer is final.
    EXPECT_EQ(LineAt(layout, p, kPortraitHeight - 200), "01.02.2026 | Seite: " + std::to_string(p.number) + " von 4");
  }
  // An LV page has a taller header than the others: the LV's name and two lines of column titles
  // follow the common part. That is why kLvTop applies from page 3 on, while the title page starts
  // its content higher up.
  const PrintPage& lv = layout.Page(3);
  EXPECT_EQ(LineAt(layout, lv, 4 * 160 + 290 + kPitch), "LV: | LV  Test");
  EXPECT_EQ(LineAt(layout, lv, 4 * 160 + 290 + 3 * kPitch + 10),
            "OZ | Leistungsbeschreibung | Menge | Einheitspreis | Gesamtbetrag");
  EXPECT_EQ(LineAt(layout, lv, 4 * 160 + 290 + 4 * kPitch + 10), "in EUR | in EUR");
  EXPECT_EQ(LineAt(layout, lv, kLvTop), "Zeile 1");
  EXPECT_EQ(LineAt(layout, layout.Page(2), 4 * 160 + 290 + 200), "Projekt-Daten:");  // no header fields
}

TEST(PrintLayoutPage, ItemsMoveOrSplitAtTheBottom) {
  // 60 lines fit below the top of an LV page; a first note of 51 lines leaves room for 8
  // more, one of 44 leaves room for 15.
  struct Case {
    int first, second;
    bool split;
  } cases[] = {{51, 12, false}, {49, 12, false}, {48, 12, true}, {44, 30, true}};
  for (const Case& c : cases) {
    LvTree t;
    // The two notes use different prefixes so that a search for "Zeile 1" can only hit the second
    // one.
    AddNote(*t.lv, c.first, "Erste ");
    AddNote(*t.lv, c.second);
    FixedMeasurer measurer;
    PrintLayout layout(measurer, Options());
    ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
    const PrintPage& third = layout.Page(3);
    const PrintPage& fourth = layout.Page(4);
    const int room = 59 - c.first;
    if (c.split) {
      EXPECT_TRUE(third.continued);
      EXPECT_EQ(third.continuedLines, room);
      // The last line on the page has first + room - 1 lines above it, plus the gap of 200 between
      // the two notes. For 48 and 11 that is kLvTop + 58 * 180 + 200.
      EXPECT_EQ(LineAt(layout, third, kLvTop + (c.first + room - 1) * kPitch + 200), "Zeile " + std::to_string(room));
      // The rest of a split item starts at the top of the next page with "..." in the column left
      // of the text. An item that moved as a whole has no such mark.
      EXPECT_EQ(LineAt(layout, fourth, kLvTop), "... | Zeile " + std::to_string(room + 1));
    } else {
      EXPECT_FALSE(third.continued) << c.first << "/" << c.second;
      EXPECT_EQ(FindText(layout, "Zeile 1").page, 4);
      EXPECT_EQ(LineAt(layout, fourth, kLvTop), "Zeile 1");
    }
  }
}

// Lines as high as Arial's (1.15 times the character height).
class TallMeasurer : public FixedMeasurer {
 public:
  double LineHeight(int fontHeight) override { return fontHeight * 1.15; }
};

// A layout that hands its pages on draws what the recorded one holds, page for page, and
// keeps no more than the page it hands on (its contents start at the layout's beginning).
TEST(PrintLayoutPage, StreamedPagesAreTheRecordedOnes) {
  LvTree t;
  // The notes grow from 20 to 97 lines, so some fit on a page and others run over one. Moved
  // items, split items and plain page breaks all occur in the comparison.
  for (int s = 0; s < 12; ++s) {
    const std::string oz = std::to_string(10 + s);
    GaebObject* section = Add(*t.lv, "LVBereich", {{"OZ", oz.c_str()}, {"Bez", "Abschnitt"}});
    AddNote(*section, 20 + 7 * s, "Zeile " + std::to_string(s) + " ");
  }
  FixedMeasurer measurer;
  PrintLayout recorded(measurer, Options());
  ASSERT_TRUE(recorded.BeginPrint(t.tree, 4960, 7016));
  // A page is compared by the position and content of its texts in recording order. Rules are left
  // out, because Texts skips them.
  std::vector<std::vector<std::string>> expected;
  for (const PrintPage& p : recorded.Pages()) {
    std::vector<std::string> lines;
    for (const Text& x : Texts(recorded, p)) lines.push_back(std::to_string(x.x) + "," + std::to_string(x.y) + x.text);
    expected.push_back(lines);
  }
  ASSERT_GT(expected.size(), 8u);

  PrintLayout streamed(measurer, Options());
  std::vector<std::vector<std::string>> handed;
  // The callback has to be set before BeginPrint, which hands the pages over while it runs. The
  // texts must be read inside the callback, since the layout does not keep a page once it has been
  // handed on.
  streamed.StreamPages([&](const PrintLayout& layout, const PrintPage& page) {
    EXPECT_EQ(page.number, static_cast<int>(handed.size()) + 1);
    // Both offsets are 0 on every page, which shows that the command and text storage starts
    // afresh each time instead of growing with the document.
    EXPECT_EQ(page.firstCommand, 0u);
    EXPECT_EQ(page.textOffset, 0u);
    std::vector<std::string> lines;
    for (const Text& x : Texts(layout, page)) lines.push_back(std::to_string(x.x) + "," + std::to_string(x.y) + x.text);
    handed.push_back(lines);
  });
  ASSERT_TRUE(streamed.BeginPrint(t.tree, 4960, 7016));
  EXPECT_EQ(handed, expected);
  // PageCount still counts the pages already handed on. The footers compared above contain the
  // total as well, so streaming has to know it before the first page goes out.
  EXPECT_EQ(streamed.PageCount(), recorded.PageCount());
}

TEST(PrintLayoutPage, TinyPagesStillEnd) {
  // Landscape at the largest font leaves no room below the header: each page takes a line.
  LvTree t;
  AddNote(*t.lv, 3);
  Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Abschnitt"}});
  TallMeasurer measurer;
  PrintOptions o = Options();
  o.fontSize = 30;
  PrintLayout layout(measurer, o);
  ASSERT_TRUE(layout.BeginPrint(t.tree, 7016, 4960));
  EXPECT_GT(layout.PageCount(), 5);
  EXPECT_EQ(layout.PageHeight(), kLandscapeHeight);
}

// A host whose progress windows record what they are told.
class ProgressHost : public testing::ScriptedHost {
 public:
  // The sink only refers to the host's vector, because the layout owns the sink and may destroy it
  // before the test looks at the positions. The host must therefore outlive the sink.
  struct Sink : ProgressSink {
    explicit Sink(std::vector<int>& p) : positions(p) {}
    void SetRange(int, int) override {}
    void SetPosition(int percent) override { positions.push_back(percent); }
    std::vector<int>& positions;
  };
  std::unique_ptr<ProgressSink> OpenProgress(std::string_view caption) override {
    captions.push_back(Cp1252ToUtf8(caption));
    return std::make_unique<Sink>(positions);
  }
  std::vector<std::string> captions;
  std::vector<int> positions;
};

// Ten sections open no progress window, eleven do. Both passes over the sections report, so eleven
// sections give 2 * 11 = 22 positions.
TEST(PrintLayoutPage, ProgressOnlyForMoreThanTenSections) {
  for (int sections : {10, 11}) {
    LvTree t;
    for (int i = 1; i <= sections; ++i) Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Abschnitt"}});
    ProgressHost host;
    FixedMeasurer measurer;
    PrintLayout layout(measurer, Options());
    ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016, &host));
    if (sections == 10) {
      EXPECT_TRUE(host.captions.empty());
      continue;
    }
    EXPECT_EQ(host.captions, std::vector<std::string>{"Druckvorbereitung"});
    // Every section placed in either pass moves it on, to 100 at the end of the second.
    ASSERT_EQ(host.positions.size(), 22u);
    EXPECT_TRUE(std::is_sorted(host.positions.begin(), host.positions.end()));
    // Index 10 is the last section of the first pass: 11 of 22 steps are 50 percent. The size was
    // asserted before, since this access would otherwise run past the end of a shorter vector.
    EXPECT_EQ(host.positions[10], 50);
    EXPECT_EQ(host.positions.back(), 100);
  }
}

TEST(PrintLayoutPage, ContentsNumbersAreThePagesOfTheSections) {
  LvTree t;
  // 40 sections, each with a note of 20 lines: two pages of contents, a page every third
  // section or so.
  for (int i = 1; i <= 40; ++i) {
    char oz[8];
    std::snprintf(oz, sizeof oz, "%02d", i);
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // is valid for the whole call to Add.
    GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", oz}, {"Bez", ("Abschnitt " + std::to_string(i)).c_str()}});
    AddNote(*s, 20);
  }
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  EXPECT_EQ(LineAt(layout, layout.Page(1), 4 * 160 + 290 + 3 * kPitch + 200), "Inhaltsverzeichnis | Seite");
  EXPECT_EQ(FindText(layout, "Projekt-Daten:").page, 3) << "the contents take two pages";
  int checked = 0;
  for (const PrintPage& p : layout.Pages()) {
    if (p.number > 2) break;
    for (const Text& oz : Texts(layout, p)) {
      // Of all texts on the contents pages only the item numbers "01" to "40" pass: they stand in
      // the left column, have two characters and start with a digit. Header and footer texts are
      // skipped this way.
      if (oz.x != kLeftColumn || oz.text.size() != 2 || oz.text[0] > '9' || oz.text[0] < '0') continue;
      // The entry's page number stands right at the end of its title line.
      const std::string line = LineAt(layout, p, oz.y);
      // The page number is the last column, so it follows the last separator: for a line "07 |
      // Abschnitt 7 | 9" this yields "9".
      const std::string number = line.substr(line.rfind(" | ") + 3);
      Found section{};
      // Pages 1 to 3 hold the contents and the title page, so the search starts behind them. Only
      // the first hit counts, because the contents should name the page on which a section begins.
      for (const PrintPage& q : layout.Pages())
        if (q.number > 3)
          for (const Text& s : Texts(layout, q))
            if (s.x == kLeftColumn && s.text == oz.text && section.page == 0) section = {q.number, s};
      EXPECT_EQ(number, std::to_string(section.page)) << oz.text;
      ++checked;
    }
  }
  // Without this count the test would also pass if the filter above let no entry through.
  EXPECT_EQ(checked, 40);
  const int pages = layout.PageCount();
  EXPECT_TRUE(HasLine(layout, "Dieses LV besteht aus den Seiten 1 bis " + std::to_string(pages)));
  EXPECT_EQ(LineAt(layout, layout.Page(pages), kPortraitHeight - 200),
            "01.02.2026 | Seite: " + std::to_string(pages) + " von " + std::to_string(pages));
}

// A priced LV with a block of each kind: two nested sections ending at the same position,
// a lump-sum section, a discounted section with kind "Z" surcharges, an alternative that
// was not awarded, a sub-description, unit-price components, surcharges of kinds "A" and
// "P" (naming an OZ no position has).
struct PricedLv : LvTree {
  // An empty rate means the LV names none, so the report falls back to the default of the print
  // options.
  explicit PricedLv(const char* ust = "") {
    info->Member("USt")->SetText(ust);
    info->Member("AnzEPAnteile")->SetText("2");
    info->Member("BezEPAnteil1")->SetText("Lohn");
    info->Member("BezEPAnteil2")->SetText("Stoffe");
    GaebObject* s01 = Add(*lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Rohbau"}});
    GaebObject* s0101 = Add(*s01, "LVBereich", {{"OZ", "0101"}, {"Bez", "Mauerwerk"}});
    // The reference for the sums: 10 * 12,50 = 125,00. The two components 8,00 and 4,50 add up to
    // the unit price.
    GaebObject* wall = Add(*s0101, "Position",
                           {{"OZ", "01010010"},
                            {"Menge", "10"},
                            {"ME", "m2"},
                            {"EP", "12,50"},
                            {"EPAufgl", "J"},
                            {"EPAnteil1", "8,00"},
                            {"EPAnteil2", "4,50"},
                            {"LeitBeschr", "J"}});
    Add(*wall, "Beschreibung", {{"Kurztext", "Wand"}, {"Langtext", "Mauerwerk aus KS"}});
    GaebObject* part = Add(*wall, "UnterBeschr", {{"UbNr", "1"}, {"MeAng", "J"}, {"Menge", "4"}, {"ME", "m2"}});
    Add(*part, "Beschreibung", {{"Kurztext", "Teil A"}});
    // Number 1 within group 1 makes this an alternative. It prints with its unit price only, and
    // its 2 * 5 enters no sum.
    Add(*s0101, "Position",
        {{"OZ", "01010020"}, {"ZZGruppeNr", "1"}, {"ZZLfdNr", "1"}, {"Menge", "2"}, {"ME", "m2"}, {"EP", "5"}});
    // Kind "A" applies to the positions before it. The alternative is listed but adds nothing to
    // the base, so 10 % of 125,00 gives 12,50 and the section comes to 137,50.
    GaebObject* all = Add(*s0101, "ZuschlPosition", {{"OZ", "01010030"}, {"ZuschlArt", "A"}, {"Zuschlag", "10"}});
    Add(*all, "Beschreibung", {{"Kurztext", "Zuschlag Wagnis"}});

    // The lump sum takes the place of the calculated 100,00 in the total. The report prints both.
    GaebObject* s02 = Add(*lv, "LVBereich", {{"OZ", "02"}, {"Bez", "Pauschalteil"}, {"SummePsch", "5000,00"}});
    Add(*s02, "Position", {{"OZ", "02000010"}, {"Menge", "1"}, {"ME", "psch"}, {"EP", "100"}});

    // The base is 2 * 100 = 200,00. Each of the two surcharges adds 5 % of it, 10,00, which makes
    // 220,00; the discount of 10 % takes off 22,00 and leaves 198,00.
    GaebObject* s03 = Add(*lv, "LVBereich", {{"OZ", "03"}, {"Bez", "Rabattteil"}, {"NachlassProz", "10"}});
    Add(*s03, "Position", {{"OZ", "03000010"}, {"Menge", "2"}, {"ME", "St"}, {"EP", "100"}, {"Bezuschl", "J"}});
    // Kind "Z" applies to the positions marked with "Bezuschl". Both surcharges use the same base
    // of 200,00, so the second does not include the first.
    Add(*s03, "ZuschlPosition", {{"OZ", "03000020"}, {"ZuschlArt", "Z"}, {"Zuschlag", "5"}});
    Add(*s03, "ZuschlPosition", {{"OZ", "03000030"}, {"ZuschlArt", "Z"}, {"Zuschlag", "5"}});

    // Kind "P" names its positions with partial quantities: 2 of the wall at 12,50 are 25,00, and
    // 3 % of that is 0,75. The unknown item number adds nothing, but the report points it out.
    GaebObject* partial = Add(*lv, "ZuschlPosition", {{"OZ", "04000010"}, {"ZuschlArt", "P"}, {"Zuschlag", "3"}});
    AddLine(*partial, "ZuschlTMenge", {"01010010", "2"});
    AddLine(*partial, "ZuschlTMenge", {"99999999", "1"});
    document::RecalcAll(tree);
  }
};

// A missing line gives lines.size(), so comparing with that value is the test for presence. For a
// line that occurs several times the index is that of the first.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The fixture holds no sums yet: the report works them out for itself and leaves the tree
// as it was.
TEST(PrintReport, EveryBlockOfAPricedLv) {
  PricedLv t;
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  // The dump turns the whole tree into text, so a change BeginPrint makes to any value it covers
  // shows up in the comparison.
  const std::string before = cli::DumpTree(t.tree);
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  EXPECT_EQ(cli::DumpTree(t.tree), before);
  const std::vector<std::string> lines = AllLines(layout);
  // This loop checks only that each line is present; order and repetition are checked below it.
  // The total is 137,50 + 5000,00 + 198,00 + 0,75 = 5336,25. The tax of 19 % is 1013,8875, rounded
  // to 1013,89, which makes 6350,14.
  for (const char* expected : {
           "01.01.0010 | *** Leitbeschreibung",
           "Wand",
           "Mauerwerk aus KS",
           "EP - Aufgliederung:",
           "Lohn: 8,00",
           "Stoffe: 4,50",
           "10 |  m2 | 12,50 | 125,00",
           "*** Unterbeschreibung 1",
           "Teil A",
           "4 |  m2",
           "01.01.0020 | *** Wahlposition 1 zu 1",
           "2 |  m2 | 5 | Nur Einh.-Preis",
           "01.01.0030 | *** Zuschlagsposition",
           "Zuschlag Wagnis",
           "Zuschlag auf Position(en):",
           "OZ: 01.01.0010",
           "OZ: 01.01.0020",
           "somit aus 125,00 EUR | 10 % | 12,50",
           "Summe 02 Pauschalteil | 100,00",
           "Pauschal | 5000,00",
           "OZ: 03.00.0010",
           "somit aus 200,00 EUR | 5 % | 10,00",
           "Summe 03 Rabattteil | 220,00",
           "Nachlass ( 10 % ) | 22,00",
           "Gesamtbetrag | 198,00",
           "04.00.0010 | *** Zuschlagsposition",
           "OZ: 01.01.0010",
           "OZ: 99.99.9999 nicht gefunden!",
           "somit aus 25,00 EUR | 3 % | 0,75",
           "01 | Rohbau | 137,50",
           "02 | Pauschalteil | 5000,00",
           "03 | Rabattteil | 198,00",
           "Gesamt | 5336,25",
           "Zuzüglich der gesetzlichen Mehrwertsteuer aus | 5336,25",
           "in Höhe von 19,00 % | 1013,89",
           "6350,14",
           "Dieses LV besteht aus den Seiten 1 bis 4",
       })
    EXPECT_NE(IndexOf(lines, expected), lines.size()) << expected;
  // Nested sections ending together: the inner sum first, each underlined.
  const std::size_t inner = IndexOf(lines, "Summe 01.01 Mauerwerk | 137,50");
  const std::size_t outer = IndexOf(lines, "Summe 01 Rohbau | 137,50");
  EXPECT_LT(inner, outer);
  EXPECT_EQ(outer, inner + 1);
  // The second kind "Z" surcharge goes on past the first, which has no position after it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OZ: 03.00.0010"), 2);
  // A lump sum replaces the discount lines.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Nachlass ( 10 % ) | 22,00"), 1);
  // The sum on the title page comes before the heading of the first section. If the sum were
  // missing, its index would be lines.size() and the comparison would fail too.
  EXPECT_EQ(IndexOf(lines, "Angebotssumme: | 5336,25 EUR") < IndexOf(lines, "01 | Rohbau"), true);
  EXPECT_NE(IndexOf(lines, "zuzüglich 19,00 % Mehrwertsteuer | 1013,89 EUR"), lines.size());
  EXPECT_NE(IndexOf(lines, "Angebotssumme (Brutto): | 6350,14 EUR"), lines.size());
}

// Both an empty rate and "0" fall back to the default; any other value of the LV wins over it. The
// summary prints the LV's rate as it was entered, "7 %", while the title page prints it with two
// decimals, "7,00 %". The tax is 5336,25 * 0,07 = 373,5375, rounded to 373,54.
TEST(PrintReport, VatRateOfTheLvOrTheDefault) {
  struct Case {
    const char* ust;
    const char* defaultRate;
    const char* summary;
    const char* title;
  } cases[] = {
      {"", "19,00", "in Höhe von 19,00 % | 1013,89", "zuzüglich 19,00 % Mehrwertsteuer | 1013,89 EUR"},
      {"0", "16,00", "in Höhe von 16,00 % | 853,80", "zuzüglich 16,00 % Mehrwertsteuer | 853,80 EUR"},
      {"7", "19,00", "in Höhe von 7 % | 373,54", "zuzüglich 7,00 % Mehrwertsteuer | 373,54 EUR"},
  };
  for (const Case& c : cases) {
    PricedLv t(c.ust);
    FixedMeasurer measurer;
    PrintOptions o = Options();
    o.defaultVatRate = c.defaultRate;
    PrintLayout layout(measurer, o);
    ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
    EXPECT_TRUE(HasLine(layout, c.summary)) << c.ust;
    EXPECT_TRUE(HasLine(layout, c.title)) << c.ust;
  }
}

// Leaving out the prices keeps the labels and the currency, so the bidder can fill in the amounts
// by hand: "Angebotssumme: | EUR" stands without a number.
TEST(PrintReport, WithoutPricesOnlyQuantitiesAndUnits) {
  PricedLv t;
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options(false));
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  const std::vector<std::string> lines = AllLines(layout);
  for (const char* expected : {"10 |  m2", "2 |  m2", "Angebotssumme: | EUR", "zuzüglich 19,00 % Mehrwertsteuer | EUR",
                               "Angebotssumme (Brutto): | EUR", "01 | Rohbau"})
    EXPECT_NE(IndexOf(lines, expected), lines.size()) << expected;
  // These are searches for parts of a line, so a price is found in any column. "Summe 0" covers
  // the sum lines of all sections, as their numbers start with 0.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("125,00"), std::string::npos) << line;
    EXPECT_EQ(line.find("Summe 0"), std::string::npos) << line;
    EXPECT_EQ(line.find("Nur Einh."), std::string::npos) << line;
    EXPECT_EQ(line.find("EP - Aufgliederung"), std::string::npos) << line;
  }
}

// The clause about the short text appears only when short texts are printed without the long ones.
// With both, or with the long text alone, it is left out. The signature line is printed in every
// case, and its blanks are part of the comparison.
TEST(PrintReport, TextOptionsAndShortTextClause) {
  struct Case {
    bool longText, shortText;
    bool hasShort, hasLong, clause;
  } cases[] = {
      {true, true, true, true, false},
      {false, true, true, false, true},
      {true, false, false, true, false},
  };
  for (const Case& c : cases) {
    PricedLv t;
    FixedMeasurer measurer;
    PrintOptions o = Options();
    o.longText = c.longText;
    o.shortText = c.shortText;
    PrintLayout layout(measurer, o);
    ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
    EXPECT_EQ(HasLine(layout, "Wand"), c.hasShort);
    EXPECT_EQ(HasLine(layout, "Mauerwerk aus KS"), c.hasLong);
    EXPECT_EQ(HasLine(layout, "Dieser Kurztext gilt nicht als Wortlaut der Urschrift."), c.clause);
    EXPECT_TRUE(HasLine(layout,
                        "             (Ort)                                        (Datum)                       "
                        "(rechtsgültige Unterschrift)"));
  }
}

// The first marker shares the line of the item number, further markers follow on lines of their
// own, and the title comes last. Without a marker the title itself stands beside the number, as
// for 01.02.
TEST(PrintReport, MarkersOfSectionsAndPositions) {
  LvTree t;
  GaebObject* s =
      Add(*t.lv, "LVBereich",
          {{"OZ", "01"}, {"Bez", "Wahl"}, {"ZZVGruppeNr", "3"}, {"ZZVLfdNr", "2"}, {"Beauftragt", "B"}, {"Entf", "J"}});
  AddLine(*s, "KatZuord", {"DIN276", "Kostengruppen", "330"});
  // Running number 0 within a group marks the base variant; the parent section with number 2 is
  // its second alternative. The pair "ZZGruppeNr" and "ZZLfdNr" works the same way for the
  // position below.
  Add(*s, "LVBereich", {{"OZ", "0101"}, {"Bez", "Basis"}, {"ZZVGruppeNr", "3"}, {"ZZVLfdNr", "0"}});
  Add(*s, "LVBereich", {{"OZ", "0102"}, {"Bez", "Gewoehnlich"}});
  // The position hangs directly below section 01, so its second level is 00 and the number prints
  // as 01.00.0010.
  Add(*s, "Position",
      {{"OZ", "01000010"}, {"ZZGruppeNr", "4"}, {"ZZLfdNr", "0"}, {"Bedarf", "E"}, {"BezugAusfNr", "12"}});
  Add(*s, "Position", {{"OZ", "01000020"}, {"Bedarf", "M"}, {"Entf", "J"}, {"FrMenge", "J"}});
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  for (const char* expected :
       {"01 | *** 2. Wahlausführung zu Grundausführung 3", "*** Beauftragt", "*** Bereich entfällt",
        "*** Zuordnung: DIN276 Kostengruppen 330", "Wahl", "01.01 | *** Grundausführung 3", "01.02 | Gewoehnlich",
        "01.00.0010 | *** gemäß Ausführungsbeschreibung 12", "*** Grundposition 4", "*** Bedarfsposition ohne GB",
        "01.00.0020 | *** Bedarfsposition mit GB", "*** Position entfällt", "*** freie Menge"})
    EXPECT_TRUE(HasLine(layout, expected)) << expected;
}

// Completions of the owner and of the bidder print in display form, also where the
// description's flags do not announce them; a text without any prints as it stands.
TEST(PrintReport, CompletionsPrintInDisplayForm) {
  LvTree t;
  GaebObject* p = Add(*t.lv, "Position", {{"OZ", "00000010"}, {"Menge", "1"}});
  // The display form drops the tag behind the opening bracket and keeps the rest: "[TA02mindestens
  // [20] cm]" becomes "[mindestens [20] cm]". "[sic]" carries no tag and stays as it is.
  Add(*p, "Beschreibung",
      {{"Kurztext", "Estrich [TA01Toleranz [2] mm]"},
       {"Langtext", "Dicke [TA02mindestens [20] cm], Fabrikat [TB01Typ [XY] ] [sic]"}});
  FixedMeasurer measurer;
  PrintOptions o = Options();
  o.shortText = true;
  PrintLayout layout(measurer, o);
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  EXPECT_TRUE(HasLine(layout, "Dicke [mindestens [20] cm], Fabrikat [Typ [XY] ] [sic]"));
  EXPECT_TRUE(HasLine(layout, "00.00.0010 | Estrich [Toleranz [2] mm]"));
  for (const std::string& line : AllLines(layout)) EXPECT_EQ(line.find("[TA0"), std::string::npos) << line;
}

TEST(PrintReport, LongTextsWrapAndKeepTheirMarkers) {
  LvTree t;
  std::string words;
  // Thirty words of six characters with their blanks are 180 characters. Twelve words take 71
  // without the last blank, and a thirteenth would need 77, one more than the 76 that fit.
  for (int i = 0; i < 30; ++i) words += "Wort" + std::to_string(i % 10) + " ";
  GaebObject* note = Add(*t.lv, "Hinweis");
  Add(*note, "Beschreibung", {{"Langtext", (words + "\n.#line..#tab4.999,99").c_str()}});
  FixedMeasurer measurer;
  PrintLayout layout(measurer, Options());
  ASSERT_TRUE(layout.BeginPrint(t.tree, 4960, 7016));
  // 76 characters fit into the text column: 12 words of six characters and their blanks.
  EXPECT_TRUE(HasLine(layout, "Wort0 Wort1 Wort2 Wort3 Wort4 Wort5 Wort6 Wort7 Wort8 Wort9 Wort0 Wort1"));
  EXPECT_TRUE(HasLine(layout, ".#line..#tab4.999,99"));
}

// Three rules show in these cases. At least one of the two texts stays on, so switching one off
// may switch the other on. The offer heading goes off when a text or the prices are switched off.
// Switching the heading on brings back the long text and the prices, while switching it off
// changes nothing else.
TEST(PrintOptionsDialog, CouplingOfTheBoxes) {
  struct Case {
    PrintChoice before;  // with the clicked box already in its new state
    PrintBox clicked;
    bool longText, shortText, prices, heading;
  } cases[] = {
      {{false, false, true, true, "", 10}, PrintBox::kLongText, false, true, true, false},
      {{false, true, true, true, "", 10}, PrintBox::kLongText, false, true, true, false},
      {{false, false, true, true, "", 10}, PrintBox::kShortText, true, false, true, false},
      {{false, true, false, true, "", 10}, PrintBox::kOfferHeading, true, true, true, true},
      {{true, true, false, true, "", 10}, PrintBox::kPrices, true, true, false, false},
      {{true, true, true, false, "", 10}, PrintBox::kOfferHeading, true, true, true, false},
  };
  for (const Case& c : cases) {
    // ApplyCoupling changes the choice in place, so it works on a copy of the case.
    PrintChoice choice = c.before;
    ApplyCoupling(choice, c.clicked);
    EXPECT_EQ(choice.longText, c.longText);
    EXPECT_EQ(choice.shortText, c.shortText);
    EXPECT_EQ(choice.prices, c.prices);
    EXPECT_EQ(choice.offerHeading, c.heading);
  }
}

// The offer title needs both texts: with the long text alone the heading flag has no effect and
// the title says "Langtext". The font size is limited to 2 to 30 when it is stored, so 50 is saved
// as "30" and 1 as "2".
TEST(PrintOptionsDialog, StoredChoiceAndTitle) {
  struct Case {
    bool longText, shortText, heading;
    long long fontSize;
    const char* title;
    const char* storedSize;
  } cases[] = {
      {true, false, true, 50, "Leistungsverzeichnis Langtext", "30"},
      {false, true, false, 1, "Leistungsverzeichnis Kurztext", "2"},
      {true, true, true, 12, "Angebots-Leistungsverzeichnis", "12"},
      {true, true, false, 10, "Leistungsverzeichnis Lang- und Kurztext", "10"},
      {false, false, true, 10, "Leistungsverzeichnis", "10"},
  };
  for (const Case& c : cases) {
    GaebTree tree;
    PrintChoice choice;
    choice.longText = c.longText;
    choice.shortText = c.shortText;
    choice.offerHeading = c.heading;
    choice.prices = false;
    choice.fontSize = c.fontSize;
    choice.date = "24.12.2025";
    StorePrintChoice(tree, choice);
    EXPECT_EQ(document::GetSetting(tree, "_PrintTitle", ""), c.title);
    EXPECT_EQ(document::GetSetting(tree, "_PrintFontSize", ""), c.storedSize);
    EXPECT_EQ(document::GetSetting(tree, "_PrintPreise", ""), "0");
    EXPECT_EQ(document::GetSetting(tree, "_PrintDatum", ""), "24.12.2025");
    // Reading back has to tell a stored "off" from a setting that was never stored, because the
    // texts and the prices default to on.
    const PrintOptions o = ReadPrintOptions(tree);
    EXPECT_EQ(o.title, c.title);
    EXPECT_EQ(o.longText, c.longText);
    EXPECT_FALSE(o.prices);
  }
}

TEST(PrintOptionsDialog, DefaultsAndHostileSettings) {
  GaebTree tree;
  PrintOptions o = ReadPrintOptions(tree);
  EXPECT_TRUE(o.longText && o.shortText && o.prices);
  EXPECT_EQ(o.title, "Leistungsverzeichnis");
  EXPECT_EQ(o.fontSize, 10);
  EXPECT_EQ(o.date, "");
  // The leading digits of a setting count and the rest is ignored. Values out of range are limited
  // on reading as well, since a document can hold settings that StorePrintChoice did not write.
  document::SetSetting(tree, "_PrintFontSize", "12pt");
  EXPECT_EQ(ReadPrintOptions(tree).fontSize, 12);
  document::SetSetting(tree, "_PrintFontSize", "100000");
  EXPECT_EQ(ReadPrintOptions(tree).fontSize, 30);
  document::SetSetting(tree, "_PrintFontSize", "-5");
  EXPECT_EQ(ReadPrintChoice(tree).fontSize, 2);
  // Without a stored date the dialog's choice gets one of ten characters, in the length of
  // "24.12.2025", whereas ReadPrintOptions above leaves the date empty.
  EXPECT_EQ(ReadPrintChoice(tree).date.size(), 10u);
}

}  // namespace
}  // namespace kalvora
