// SPDX-License-Identifier: GPL-3.0-or-later
// The shell front end with hostile and broken input: which commands refuse to write what
// they did not read whole (exit codes, files left alone), and how texts from a file reach the
// terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/DocumentCommands.h"
#include "cli/Dump.h"
#include "cli/FileCommands.h"
#include "cli/Gaeb90Commands.h"
#include "tests/core/DocumentTestSupport.h"

namespace kalvora {
namespace {

using testing::ScratchDir;
using testing::ReadAll;
using testing::WriteFile;

// A tender of two positions; middle stands between them, oz is the first one's OZ.
std::string Tender(const std::string& middle = "", const std::string& oz = "0010") {
  return "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n  [Zeichensatz]ANSI[end]\r\n #end[GAEBInfo]\r\n"
         " #begin[Vergabe]\r\n  [DP]83[end]\r\n  #begin[LV]\r\n   #begin[LVInfo]\r\n    [Name]LV[end]\r\n"
         "   #end[LVInfo]\r\n   #begin[Position]\r\n    [OZ]" +
         oz + "[end]\r\n    [Menge]1[end]\r\n    [EP]2[end]\r\n   #end[Position]\r\n" + middle +
         "   #begin[Position]\r\n    [OZ]0020[end]\r\n   #end[Position]\r\n  #end[LV]\r\n #end[Vergabe]\r\n#end[GAEB]\r\n";
}

const std::string kNul("\0", 1);

TEST(CliFiles, WritingCommandsWriteNothingTheyDidNotReadWhole) {
  ScratchDir dir;
  const std::string good = dir.File("good.d83"), junk = dir.File("junk.bin"), g90 = dir.File("g90.d83"),
                    cut = dir.File("cut.d83"), target = dir.File("target.d84");
  WriteFile(good, Tender());
  WriteFile(junk, std::string("\x7f" "ELF\x02\x01\x01", 7) + kNul + "binary");
  WriteFile(g90, "00" + std::string(78, ' ') + "\r\n");
  WriteFile(cut, Tender(kNul));
  struct Case {
    std::string in;
    bool gaeb90;  // export90 instead of write
    int exit;
  };
  const std::vector<Case> cases = {
      {junk, false, 1}, {g90, false, 1}, {cut, false, 1}, {dir.File("missing.d83"), false, 2}, {good, false, 0},
      {junk, true, 1},  {cut, true, 1},  {good, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + (c.gaeb90 ? " export90" : " write"));
    WriteFile(target, "good old file");
    std::string out, err;
    const int exit = c.gaeb90 ? cli::Export90(c.in.c_str(), target.c_str(), err) : cli::WriteFile({c.in, target}, out, err);
    EXPECT_EQ(exit, c.exit) << err;
    if (c.exit == 0)
      EXPECT_NE(ReadAll(target), "good old file");
    else
      EXPECT_EQ(ReadAll(target), "good old file");
  }
  // A write-protected target stays as it is, and the command says why.
  WriteFile(target, "good old file");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  std::string out, err;
  EXPECT_EQ(cli::WriteFile({good, target}, out, err), 1);
  EXPECT_NE(err.find(target + ": Keine Berechtigung.\n"), std::string::npos) << err;
  EXPECT_EQ(ReadAll(target), "good old file");
  EXPECT_EQ(cli::CheckFile(cut, out, err), 1);
  EXPECT_NE(out.find("1 12 17:1 Die Datei enth\xC3\xA4lt ein Nullzeichen."), std::string::npos) << out;
}

TEST(CliDocument, ATenderCutShortIsNotSavedAndAWorkingFileCutShortIsNotTouched) {
  ScratchDir dir;
  WriteFile(dir.File("cut.d83"), Tender(kNul));
  std::string out, err;
  EXPECT_EQ(cli::DocumentImport({dir.File("cut.d83")}, out, err), 1);
  EXPECT_NE(out.find("Nullzeichen"), std::string::npos) << out;  // the import log says where
  EXPECT_FALSE(std::filesystem::exists(dir.File("cut.kvr")));

  // A working file whose settings stand before the NUL (where the program itself writes
  // them, at the end, the file is no working file at all without them).
  WriteFile(dir.File("t.d83"), Tender());
  ASSERT_EQ(cli::DocumentImport({dir.File("t.d83")}, out, err), 0) << err;
  std::string working = ReadAll(dir.File("t.kvr"));
  const std::size_t from = working.find(" #begin[_Kalvora]"), to = working.find("#end[_Kalvora]\r\n");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << working;
  const std::string settings = working.substr(from, to + 16 - from);
  working.erase(from, settings.size());
  working.insert(working.find(" #begin[Vergabe]"), settings);
  working.insert(working.find("   #begin[Position]\r\n    [OZ]0020"), kNul);
  WriteFile(dir.File("t.kvr"), working);
  struct Command {
    int (*run)(const std::vector<std::string>&, std::string&, std::string&);
    std::vector<std::string> args;
  };
  const std::vector<Command> commands = {{cli::DocumentRecalc, {dir.File("t.kvr")}},
                                         {cli::DocumentCheckD84, {dir.File("t.kvr")}},
                                         {cli::DocumentExport, {dir.File("t.kvr"), dir.File("t.d84"), "--force"}}};
  for (const Command& command : commands) {
    err.clear();
    EXPECT_EQ(command.run(command.args, out, err), 1);
    EXPECT_NE(err.find("was not read to its end"), std::string::npos) << err;
  }
  EXPECT_EQ(ReadAll(dir.File("t.kvr")), working);
  EXPECT_FALSE(std::filesystem::exists(dir.File("t.d84")));
}

// The export refuses to write the bid over its own working file, however the path names it.
TEST(CliDocument, ExportNeverReplacesTheWorkingFile) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  std::string out, err;
  ASSERT_EQ(cli::DocumentImport({dir.File("t.d83")}, out, err), 0) << err;
  const std::string working = ReadAll(dir.File("t.kvr"));
  std::filesystem::create_symlink(dir.File("t.kvr"), dir.File("link.d84"));
  std::filesystem::create_directories(dir.Path() / "sub");
  for (const std::string& target : {dir.File("t.kvr"), dir.File("sub/../t.kvr"), dir.File("link.d84")}) {
    for (const char* format : {"gaeb2000", "gaeb90"}) {
      SCOPED_TRACE(target + " " + format);
      err.clear();
      EXPECT_EQ(cli::DocumentExport({dir.File("t.kvr"), target, "--force", "--format", format}, out, err), 1);
      EXPECT_NE(err.find("ist die Arbeitsdatei des Angebots und wird durch den Export nicht"), std::string::npos) << err;
      EXPECT_EQ(ReadAll(dir.File("t.kvr")), working);
    }
  }
  EXPECT_EQ(cli::DocumentExport({dir.File("t.kvr"), dir.File("t.d84"), "--force"}, out, err), 0) << err;
}

TEST(CliOutput, ControlCharactersFromFilesAreEscaped) {
  using cli::Escaping;
  struct Case {
    std::string text;  // Windows-1252
    Escaping how;
    std::string shown;  // UTF-8
  };
  const std::vector<Case> cases = {
      {"a\x1b[2Jb", Escaping::kQuoted, "\"a\\x1B[2Jb\""},
      {"\"q\" C:\\x", Escaping::kQuoted, "\"\\\"q\\\" C:\\\\x\""},
      {"\"q\" C:\\x", Escaping::kMessage, "\"q\" C:\\x"},
      {"\x7f\x81\x8d\x8f\x90\x9d", Escaping::kMessage, "\\x7F\\x81\\x8D\\x8F\\x90\\x9D"},
      {"\x7f\x81\x9d", Escaping::kQuoted, "\"\\x7F\\x81\\x9D\""},
      {"a\r\nb\nc\rd\te", Escaping::kMessage, "a\\r\\nb\\nc\\rd\\te"},
      {"a\r\nb\nc\rd\te\x9b", Escaping::kReport, "a\nb\nc\\rd\\te\xE2\x80\xBA"},
      {"\xe4\x80\x84", Escaping::kMessage, "\xC3\xA4\xE2\x82\xAC\xE2\x80\x9E"},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::Printable(c.text, c.how), c.shown) << cli::Quote(c.text);

  // What the commands print of a file's names and OZ.
  ScratchDir dir;
  const std::string oz = "00\x1b]0;x\x07" "10";
  WriteFile(dir.File("t.d83"), Tender("", oz));
  std::string out, err;
  ASSERT_EQ(cli::DocumentImport({dir.File("t.d83")}, out, err), 0) << err;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("\\x1B]0;x\\x07"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(cli::DocumentCheckD84({dir.File("t.kvr")}, out, err), 1);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  WriteFile(dir.File("n.d83"), "#begin[GAEB]\n#begin[PrjInfo]\n[_a\x1b" "b]x[end]\n[Bez\x1b]y[end]\n#end[PrjInfo]\n#end[GAEB]\n");
  out.clear();
  cli::DumpFile(dir.File("n.d83"), out, err);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("_a\\x1Bb = \"x\""), std::string::npos) << out;
}

}  // namespace
}  // namespace kalvora
