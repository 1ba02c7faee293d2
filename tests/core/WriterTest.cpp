// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB DA 2000 writer: exact output, header stamp, options, safe replace, round trips.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/lv_generator.h"
#include "cli/Dump.h"
#include "tests/core/ScratchDir.h"
#include "toolbox/GaebTree.h"

namespace kalvora {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF line ends that the tests compare byte for byte. A file that cannot
// be opened yields an empty string, not an error, so callers check the result of the write
// separately.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The written text with the stamp of today's date and time replaced by fixed values.
std::string Written(GaebTree& tree, const testing::ScratchDir& dir) {
  // The name is fixed, so a second call with the same directory replaces the output of the first.
  std::string out = dir.File("out.d83");
  // An ASSERT would not compile here, because gtest's fatal checks need a function returning void.
  // After a failed write the function therefore goes on with whatever the file holds.
  EXPECT_EQ(tree.WriteFile(out.c_str()), 1);
  std::string text = Slurp(out);
  // The patterns demand the full digit groups (two, two and four for the date). A stamp written in
  // another shape is not replaced and makes the exact comparisons fail.
  text = std::regex_replace(text, std::regex(R"(\[Datum\]\d\d\.\d\d\.\d{4}\[end\])"), "[Datum]D[end]");
  return std::regex_replace(text, std::regex(R"(\[Uhrzeit\]\d\d:\d\d\[end\])"), "[Uhrzeit]U[end]");
}

TEST(Writer, HeaderOnlyTree) {
  testing::ScratchDir dir;
  GaebTree tree;
  // The numbers after the last #end[GAEB] are the count of #begin blocks and the count of
  // elements: here GAEB and GAEBInfo make 2, and the six header elements make 6.
  EXPECT_EQ(Written(tree, dir),
            "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n  [VersMon]11[end]\r\n"
            "  [VersJahr]2000[end]\r\n  [Datum]D[end]\r\n  [Uhrzeit]U[end]\r\n"
            "  [ProgSystem]/ PVX Toolbox V1.1 R20010831[end]\r\n #end[GAEBInfo]\r\n#end[GAEB]2|6\r\n");
}

TEST(Writer, NewHeaderGoesFirst) {
  testing::ScratchDir dir;
  GaebTree tree;
  // Vergabe is created while the tree has no header yet, so the order in the output cannot come
  // from the order of creation.
  tree.CreateVergabe()->Member("DP")->SetText("84");
  std::string out = Written(tree, dir);
  EXPECT_EQ(out.find("#begin[GAEB]\r\n #begin[GAEBInfo]\r\n"), 0u) << out;
  EXPECT_LT(out.find("#end[GAEBInfo]"), out.find("#begin[Vergabe]"));
}

// A file that begins with a private block has a private top object, under which every block
// is private, the header too: saving it again and again keeps one header.
TEST(Writer, PrivateTopObjectKeepsOneHeader) {
  std::string text = "#begin[_Format]\r\n[_x]1[end]\r\n#end[_Format]\r\n";
  // The string is both input and output: a fresh tree reads what the previous pass wrote. A header
  // that was not recognised again would be joined by another one on every save.
  for (int save = 0; save < 3; ++save) {
    GaebTree tree;
    tree.ReadBuffer(text, "t.d83");
    ASSERT_EQ(tree.WriteToBuffer(text), 1);
  }
  std::size_t headers = 0;
  for (std::size_t at = text.find("#begin[GAEBInfo]"); at != std::string::npos;
       at = text.find("#begin[GAEBInfo]", at + 1))
    ++headers;
  EXPECT_EQ(headers, 1u) << text;
  EXPECT_EQ(text.find("#begin[_Format]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]"), 0u) << text;
}

TEST(Writer, ProgramSystemStamp) {
  struct Case {
    const char* before;
    const char* after;
  };
  // What stands before the slash is kept and the rest is replaced. The third value has 36
  // characters and is cut to 32, which with the 28 characters of the stamp makes 60; no blank is
  // put before its slash.
  for (Case c : std::vector<Case>{
           {"Calc 3.0 / old toolbox", "Calc 3.0 / PVX Toolbox V1.1 R20010831"},
           {"", "/ PVX Toolbox V1.1 R20010831"},
           {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345/ PVX Toolbox V1.1 R20010831"}}) {
    testing::ScratchDir dir;
    GaebTree tree;
    tree.CreateGAEBInfo()->Member("ProgSystem")->SetText(c.before);
    ASSERT_EQ(tree.WriteFile(dir.File("x.d83").c_str()), 1);
    // The value is taken from the tree, not from the file: writing also changes the header in
    // memory.
    EXPECT_EQ(tree.Slot("GAEBInfo")->MemberText("ProgSystem"), c.after) << c.before;
  }
}

TEST(Writer, ElementTextsByKind) {
  testing::ScratchDir dir;
  GaebTree tree;
  tree.CreateGAEBInfo();
  GaebObject* lv = tree.CreateVergabe()->CreateLV();
  GaebObject* pos = lv->CreatePosition();
  // Blanks are treated by element: OZ keeps its leading and inner ones, while ME below is trimmed
  // from " x " to "x".
  pos->Member("OZ")->SetText(" 1  10");
  pos->Member("ME")->SetText(" x ");
  GaebObject* text = pos->CreateBeschreibung();
  // In this text the ampersand, the square brackets and the hash become codes, while the backslash
  // and the bar stay as they are. In argument lines those two are coded as well.
  text->Member("Kurztext")->SetText("A & B [1] #2 C:\\temp |");
  // A bare line feed is written as CR LF, and the further line gets the five blanks of its element
  // line. In LangtextTA below, the line break is dropped instead, giving "JN".
  text->Member("Langtext")->SetText("Zeile 1\nZeile 2");
  text->Member("LangtextTA")->SetText("J\r\nN");
  GaebObject* split = pos->CreateMengensplit();
  split->Member("Menge")->SetText("1,5");
  std::string out = Written(tree, dir);
  std::size_t at = out.find(" #begin[Vergabe]");
  ASSERT_NE(at, std::string::npos);
  // The header is cut off the compared text but still counts in the closing numbers: 7 blocks from
  // GAEB down to Mengensplit, and 6 header elements plus the 6 set here make 12.
  EXPECT_EQ(out.substr(at),
            " #begin[Vergabe]\r\n  #begin[LV]\r\n   #begin[Position]\r\n    [OZ] 1  10[end]\r\n    [ME]x[end]\r\n"
            "    #begin[Beschreibung]\r\n     [Kurztext]A &#38; B &#91;1&#93; &#35;2 C:\\temp |[end]\r\n"
            "     [Langtext]Zeile 1\r\n     Zeile 2[end]\r\n     [LangtextTA]JN[end]\r\n    #end[Beschreibung]\r\n"
            "    #begin[Mengensplit]\r\n     [Menge]1,5[end]\r\n    #end[Mengensplit]\r\n   #end[Position]\r\n"
            "  #end[LV]\r\n #end[Vergabe]\r\n#end[GAEB]7|12\r\n");
}

TEST(Writer, ArgumentObjectsAndCommentsAndEmptyElements) {
  testing::ScratchDir dir;
  GaebTree tree;
  // After C++ unescaping the argument reads a\|b, an escaped bar inside one value. It is expected
  // back as the code &#124;, while the bar after "Wer" remains the separator.
  ASSERT_TRUE(
      tree.ReadBuffer("#begin[GAEB]\r\n#begin[PrjInfo]\r\n[Name]P[end]\r\n[Bez]weg[end]\r\n"
                      "[Kommunikation]Wer|a\\|b[end]\r\n#end[PrjInfo]\r\n##eins\r\n##zwei\r\n#begin[Vergabe]\r\n"
                      "#end[Vergabe]\r\n#end[GAEB]\r\n",
                      "t.d83")
          .IsRead());
  // The element stays in the object without a value. By default it is written as an empty element;
  // with noWriteRules set further down, the same element appears on a line starting with ##.
  tree.Slot("PrjInfo")->Member("Bez")->ClearValue();
  std::string plain = Written(tree, dir);
  EXPECT_NE(plain.find(" #begin[PrjInfo]\r\n  [Name]P[end]\r\n  [Bez][end]\r\n  [Kommunikation]Wer|a&#124;b[end]\r\n"),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find(" #end[PrjInfo]\r\n ##eins\r\n ##zwei\r\n #begin[Vergabe]\r\n"), std::string::npos) << plain;
  tree.Options().noWriteRules = true;
  std::string rules = Written(tree, dir);
  EXPECT_NE(rules.find("\r\n##   [Bez][end]\r\n"), std::string::npos) << rules;
}

// Argument lines are written so that reading gives every argument back as it was, however
// often the file is saved: further lines of a value are indented like the element line
// (a reader drops that indentation), backslashes and bars are written as codes.
TEST(Writer, ArgumentLinesReadBackUnchanged) {
  struct Case {
    const char* object;  // an argument object below PrjInfo, or below its ZusText
    std::vector<std::pair<const char*, std::string>> members;
  };
  // The values hit the places where a line can break apart: line ends in the middle and at the end
  // of a value, a lone CR, an empty line, a further line with its own two blanks, and a backslash
  // right before the separator or the closing [end].
  const std::vector<Case> cases = {
      {"Kommunikation", {{"Frage", "Wer baut\r\nden Zaun?"}, {"Antwort", "ja"}}},
      {"Kommunikation", {{"Frage", "a\r\nb"}, {"Antwort", "c\r\n"}}},
      {"Kommunikation", {{"Frage", "eins\rzwei\r\n\r\n  drei"}, {"Antwort", ""}}},
      {"ExtDat", {{"ExtDatName", "plaene\\los1.pdf"}, {"ExtDatBeschr", "Ende\\"}}},
      {"ExtDat", {{"ExtDatName", "a|b\\|c"}, {"ExtDatBeschr", "\\"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    GaebTree tree;
    GaebObject* prj = tree.CreatePrjInfo();
    prj->Member("Name")->SetText("P");
    GaebObject* holder = prj;
    // ExtDat hangs one level deeper than Kommunikation, below a ZusText, so both the creation here
    // and the lookup after the loop take the extra step.
    if (std::string_view(c.object) == "ExtDat") {
      holder = prj->CreateZusText();
      holder->Member("Text")->SetText("t");
    }
    GaebObject* created = holder->CreateChild(c.object);
    for (const auto& [member, value] : c.members) created->Member(member)->SetText(value);
    std::string text;
    // Three rounds are run because a small error, such as indentation added or a character lost on
    // each save, grows with repetition.
    for (int save = 0; save < 3; ++save) {
      ASSERT_EQ(tree.WriteToBuffer(text), 1);
      tree.Reset();
      tree.ReadBuffer(text, "t.d83");
      EXPECT_EQ(cli::FormatMessages(tree), "") << text;
    }
    // The tree was reset and read anew in the loop, so the pointers from the creation above must
    // not be used any more; the objects are looked up again.
    GaebObject* again = tree.Slot("PrjInfo");
    ASSERT_NE(again, nullptr);
    if (std::string_view(c.object) == "ExtDat") again = again->Slot("ZusText");
    ASSERT_NE(again, nullptr);
    GaebObject* line = again->Slot(c.object);
    ASSERT_NE(line, nullptr) << text;
    // The comparison is exact: "eins\rzwei\r\n\r\n  drei" must keep its lone CR and the two blanks
    // before "drei", though the writer's own indentation is removed on reading.
    for (const auto& [member, value] : c.members) EXPECT_EQ(line->MemberText(member), value) << member;
  }

  GaebTree tree;
  GaebObject* question = tree.CreatePrjInfo()->CreateChild("Kommunikation");
  question->Member("Frage")->SetText("Wer baut\r\nden Zaun?");
  question->Member("Antwort")->SetText("C:\\zaun|ja");
  std::string text;
  tree.WriteToBuffer(text);
  EXPECT_NE(text.find("\r\n  [Kommunikation]Wer baut\r\n  den Zaun?|C:&#92;zaun&#124;ja[end]\r\n"), std::string::npos)
      << text;
}

// A single-line value that looks like RTF but does not convert has no plain text; it is
// written as it stands rather than as nothing. RTF that converts is written as plain text.
TEST(Writer, UnconvertibleRtfInASingleLineFieldIsKept) {
  struct Case {
    std::string value;
    std::string written;
  };
  // The first value has one closing brace too many, the second lacks one and the third ends in a
  // lone backslash, so all three stay as they are. The fourth converts, and its paragraph break
  // leaves no trace in the single-line field.
  const std::vector<Case> cases = {
      {"{\\rtf1 Rohbau}}", "{\\rtf1 Rohbau}}"},
      {"{\\rtf1 {Roh\r\nbau}", "{\\rtf1 {Roh\r\n  bau}"},
      {"{\\rtf1 Rohbau\\", "{\\rtf1 Rohbau\\"},
      {"{\\rtf1 Roh\\par bau}", "Rohbau"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    GaebTree tree;
    GaebObject* prj = tree.CreatePrjInfo();
    prj->Member("Bez")->SetText(c.value);
    std::string text;
    tree.WriteToBuffer(text);
    EXPECT_NE(text.find("\r\n  [Bez]" + c.written + "[end]\r\n"), std::string::npos) << text;
    GaebTree again;
    again.ReadBuffer(text, "t.d83");
    ASSERT_NE(again.Slot("PrjInfo"), nullptr);
    // The two blanks the writer puts before "bau}" in the second case vanish on reading, so the
    // original value is expected there, not the written form.
    EXPECT_EQ(again.Slot("PrjInfo")->MemberText("Bez"), c.written == "Rohbau" ? "Rohbau" : c.value);
  }
}

TEST(Writer, OptionKeywords) {
  GaebTree tree;
  TreeOptions& options = tree.Options();
  EXPECT_TRUE(options.ApplyKeywords("noWriteRules noWriteCheck"));
  EXPECT_TRUE(options.noWriteRules);
  EXPECT_TRUE(options.noWriteCheck);
  // Keywords are case-sensitive, and one that is not recognised makes the result false.
  EXPECT_FALSE(options.ApplyKeywords("nowriterules"));
  EXPECT_TRUE(options.ApplyKeywords("useDecimalComma useDecimalPoint"));
  EXPECT_FALSE(options.decimalComma) << "the decimal point wins over the comma";
  EXPECT_TRUE(options.ApplyKeywords("enableVersion1999Compatibility"));
  EXPECT_TRUE(options.version1999);
  GaebElement* summe = tree.CreateVergabe()->CreateLV()->CreateLVInfo()->Member("Summe");
  // The stored form is read with a comma, yet the text comes out with a point, because
  // useDecimalPoint is still in force from above; Summe is filled up to two decimals.
  summe->SetDecimal(Decimal::ParseStored("2,5"));
  EXPECT_EQ(summe->Text(), "2.50");
}

TEST(Writer, FailuresKeepThePreviousFile) {
  testing::ScratchDir dir;
  GaebTree tree;
  EXPECT_EQ(tree.WriteFile((dir.Path() / "missing" / "x.d83").c_str()), 0);
  ASSERT_EQ(tree.AllMessages().size(), 1u);
  EXPECT_EQ(tree.AllMessages()[0].code, 18);
  EXPECT_EQ(Cp1252ToUtf8(tree.AllMessages()[0].text), "Die Datei konnte nicht geöffnet werden.");
  // An empty or null name also returns 0 but adds no message, so the count stays at the one from
  // the missing directory.
  EXPECT_EQ(tree.WriteFile(""), 0);
  EXPECT_EQ(tree.WriteFile(nullptr), 0);
  EXPECT_EQ(tree.AllMessages().size(), 1u);

  // A disk that fills up midway: the file size limit makes the writes fail in a child process.
  std::string target = dir.File("bid.d84");
  const std::string old = "previous content\r\n";
  { std::ofstream(target, std::ios::binary) << old; }
  ASSERT_TRUE(tree.ReadBuffer(bench::GenerateTender(300), "big.d83").IsRead());
  // The size limit applies to the whole process, and an unprivileged one cannot raise its hard
  // limit again. It is therefore set in a child, which starts with a copy of the tree already
  // read.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write call return an
    // error, which is the path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool failed =
        tree.WriteFile(target.c_str()) == 0 && !tree.AllMessages().empty() && tree.AllMessages().back().code == 18;
    // The result travels in the exit status, since a gtest failure in the child would not reach
    // the parent. _exit skips destructors and exit handlers, which belong to the parent's run.
    _exit(failed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail with message 34";
  EXPECT_EQ(Slurp(target), old);
  // The one file expected is the target itself, so this also shows that the failed writes above
  // created nothing in the directory.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

// read -> write -> read gives the same tree apart from the stamp, and a second write gives
// the same bytes.
void ExpectRoundTrip(const std::string& source, const testing::ScratchDir& dir) {
  GaebTree first;
  ASSERT_TRUE(first.ReadBuffer(source, "in.d83").IsRead());
  // The dump is taken before writing, because the write stamps the header of this very tree. A
  // failed ASSERT in this function leaves only the function, and the calling test goes on.
  std::string before = cli::DumpTree(first);
  std::string one = dir.File("one.d83"), two = dir.File("two.d83");
  ASSERT_EQ(first.WriteFile(one.c_str()), 1);
  GaebTree second;
  ASSERT_TRUE(cli::ReadForInspection(second, one.c_str()).IsRead());
  auto unstamped = [](std::string dump) {
    // Whole lines are removed, not just their values, so a source with only Version in its header
    // still matches a written one that has all six stamp elements.
    return std::regex_replace(dump, std::regex("\n    (Version|VersMon|VersJahr|Datum|Uhrzeit|ProgSystem) = [^\n]*"),
                              "");
  };
  EXPECT_EQ(unstamped(cli::DumpTree(second)), unstamped(before));
  ASSERT_EQ(second.WriteFile(two.c_str()), 1);
  // The two writes may fall into different minutes: only the stamp may differ.
  auto clockless = [](const std::string& text) {
    // Only the date and time values are blanked; the other stamp elements must already be the same
    // in both files.
    return std::regex_replace(text, std::regex(R"(\[(Datum|Uhrzeit)\][0-9.:]*\[end\])"), "[$1][end]");
  };
  EXPECT_EQ(clockless(Slurp(one)), clockless(Slurp(two)));
}

TEST(Writer, RoundTrips) {
  testing::ScratchDir dir;
  ExpectRoundTrip(Slurp(fs::path(KALVORA_SOURCE_DIR) / "examples" / "Kita_Sonnenblume.d83"), dir);
  ExpectRoundTrip(bench::GenerateTender(200, 7), dir);
  // This source gathers the awkward cases: nested private blocks, a bar in a private value, an
  // empty element, blanks around a text, an umlaut, and a value of several lines that ends in a
  // line break.
  ExpectRoundTrip(
      "#begin[GAEB]\r\n#begin[GAEBInfo]\r\n[Version]1[end]\r\n#end[GAEBInfo]\r\n#begin[_Fremd]\r\n[_Wert]a|b[end]\r\n#"
      "begin[_Innen]\r\n[_x][end]\r\n"
      "#end[_Innen]\r\n#end[_Fremd]\r\n#begin[PrjInfo]\r\n[_Info]  eingerückt  [end]\r\n"
      "[Beschreib]zwei\r\n Zeilen\r\n[end]\r\n#end[PrjInfo]\r\n#end[GAEB]\r\n",
      dir);
}

}  // namespace
}  // namespace kalvora
