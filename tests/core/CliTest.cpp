// SPDX-License-Identifier: GPL-3.0-or-later
// The shell front end with hostile and broken input: which commands refuse to write what
// they did not read whole (exit codes, files left alone), and how texts from a file reach the
// terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Dump.h"
#include "cli/Findings.h"
#include "cli/Gaeb90Commands.h"
#include "document/BidDocument.h"
#include "tests/core/DocumentTestSupport.h"
#include "tests/core/XmlTestSupport.h"

namespace kalvora {
namespace {

using testing::ReadAll;
using testing::ScratchDir;
using testing::WriteFile;

// A tender of two positions; middle stands between them, oz is the first one's OZ.
std::string Tender(const std::string& middle = "", const std::string& oz = "0010") {
  return "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n  [Zeichensatz]ANSI[end]\r\n #end[GAEBInfo]\r\n"
         " #begin[Vergabe]\r\n  [DP]83[end]\r\n  #begin[LV]\r\n   #begin[LVInfo]\r\n    [Name]LV[end]\r\n"
         "   #end[LVInfo]\r\n   #begin[Position]\r\n    [OZ]" +
         oz + "[end]\r\n    [Menge]1[end]\r\n    [EP]2[end]\r\n   #end[Position]\r\n" + middle +
         "   #begin[Position]\r\n    [OZ]0020[end]\r\n   #end[Position]\r\n  #end[LV]\r\n "
         "#end[Vergabe]\r\n#end[GAEB]\r\n";
}

// The length argument matters: built from the literal alone, the string would end at the NUL and
// be empty.
const std::string kNul("\0", 1);

// Runs write and Export90 against one target for each kind of input and compares both the exit
// code and the target's bytes, so a refusal that had already emptied the file would fail too.
TEST(CliFiles, WritingCommandsWriteNothingTheyDidNotReadWhole) {
  ScratchDir dir;
  const std::string good = dir.File("good.d83"), junk = dir.File("junk.bin"), g90 = dir.File("g90.d83"),
                    cut = dir.File("cut.d83"), target = dir.File("target.d84");
  WriteFile(good, Tender());
  // The literal is split because E is a hex digit and would otherwise be drawn into the \x7f
  // escape. The count of 7 covers 0x7F, the three letters and the three bytes after them.
  WriteFile(junk, std::string("\x7f"
                              "ELF\x02\x01\x01",
                              7) +
                      kNul + "binary");
  // One record of 80 characters, 2 digits and 78 spaces, is what the write command has to turn
  // down with exit code 2.
  WriteFile(g90, "00" + std::string(78, ' ') + "\r\n");
  WriteFile(cut, Tender(kNul));
  struct Case {
    std::string in;
    bool gaeb90;  // export90 instead of write
    int exit;
  };
  // A NUL in the middle of a tender stops both commands, just as foreign content does. The good
  // tender passes through both, which shows that the refusals come from the input and not from the
  // target.
  const std::vector<Case> cases = {
      {junk, false, 2}, {g90, false, 2}, {cut, false, 2}, {dir.File("missing.d83"), false, 2},
      {good, false, 0}, {junk, true, 2}, {cut, true, 2},  {good, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + (c.gaeb90 ? " export90" : " write"));
    // The target is refilled for each case, because a successful case replaces it and the next
    // refusal could not be told from a leftover.
    WriteFile(target, "good old file");
    std::string out, err;
    const int exit =
        c.gaeb90 ? cli::Export90(c.in.c_str(), target.c_str(), err) : cli::RunCore({"write", c.in, target}, out, err);
    EXPECT_EQ(exit, c.exit) << err;
    if (c.exit == 0)
      EXPECT_NE(ReadAll(target), "good old file");
    else
      EXPECT_EQ(ReadAll(target), "good old file");
  }
  // A write-protected target stays as it is, and the command says why.
  WriteFile(target, "good old file");
  // The default option of permissions() replaces all bits, so the owner keeps read access, which
  // ReadAll still needs below, and loses write access.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  std::string out, err;
  EXPECT_EQ(cli::RunCore({"write", good, target}, out, err), 2);
  EXPECT_NE(err.find(target + ": Keine Berechtigung.\n"), std::string::npos) << err;
  EXPECT_EQ(ReadAll(target), "good old file");
  EXPECT_EQ(cli::RunCore({"check", cut}, out, err), 1);
  EXPECT_NE(out.find(cut + ":17:1: error 12 Die Datei enth\xC3\xA4lt ein Nullzeichen."), std::string::npos) << out;
}

// Import must not create a working file from a tender holding a NUL, and the commands that read a
// working file must refuse one with a NUL and leave it byte for byte as it was.
TEST(CliDocument, ATenderCutShortIsNotSavedAndAWorkingFileCutShortIsNotTouched) {
  ScratchDir dir;
  WriteFile(dir.File("cut.d83"), Tender(kNul));
  std::string out, err;
  EXPECT_EQ(cli::RunCore({"import", dir.File("cut.d83")}, out, err), 2);
  EXPECT_NE(out.find("Nullzeichen"), std::string::npos) << out;  // the import log says where
  EXPECT_FALSE(std::filesystem::exists(dir.File("cut.kvr")));

  // A working file whose settings stand before the NUL (where the program itself writes
  // them, at the end, the file is no working file at all without them).
  WriteFile(dir.File("t.d83"), Tender());
  ASSERT_EQ(cli::RunCore({"import", dir.File("t.d83")}, out, err), 1) << err;  // saved, with findings
  std::string working = ReadAll(dir.File("t.kvr"));
  // The block runs from the blank before its #begin to the line break after its #end. The 16 added
  // to the second offset is the length of #end[_Kalvora] (14) plus CR and LF.
  const std::size_t from = working.find(" #begin[_Kalvora]"), to = working.find("#end[_Kalvora]\r\n");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << working;
  const std::string settings = working.substr(from, to + 16 - from);
  working.erase(from, settings.size());
  // The settings are erased first and inserted afterwards, with the offset of Vergabe looked up in
  // the shortened text. They end up ahead of the NUL added next, so the file still counts as a
  // working file and only its cut end can be the reason for the refusal.
  working.insert(working.find(" #begin[Vergabe]"), settings);
  working.insert(working.find("   #begin[Position]\r\n    [OZ]0020"), kNul);
  WriteFile(dir.File("t.kvr"), working);
  // The export carries --force so that the gaps in the second position cannot be what stops it:
  // force overrides an incomplete bid but not a file that was read in part.
  const std::vector<std::vector<std::string>> commands = {{"recalc", dir.File("t.kvr")},
                                                          {"check-d84", dir.File("t.kvr")},
                                                          {"export", dir.File("t.kvr"), dir.File("t.d84"), "--force"}};
  for (const auto& command : commands) {
    err.clear();
    EXPECT_EQ(cli::RunCore(command, out, err), 2);
    EXPECT_NE(err.find("was not read to its end"), std::string::npos) << err;
  }
  // Comparing the whole content matters most for recalc, whose target is the very file it reads.
  EXPECT_EQ(ReadAll(dir.File("t.kvr")), working);
  EXPECT_FALSE(std::filesystem::exists(dir.File("t.d84")));
}

// A tender cut short (a broken download, a half-copied stick) is no shorter tender: the file
// is said to end early where it ends, the check fails, the import writes nothing, and the
// desktop's document refuses it and keeps what it had.
TEST(CliDocument, FilesCutShortAreRefusedWhereTheyEnd) {
  ScratchDir dir;
  const std::string tender = Tender();
  const std::string records = ReadAll(std::string(KALVORA_SOURCE_DIR) + "/tests/fixtures/gaeb90_tender.d83");
  // With an empty fixture the cut further down would yield an empty file, and the case would no
  // longer test a lost last record.
  ASSERT_FALSE(records.empty());
  // A working file that lost a block in the middle still has its trailer.
  WriteFile(dir.File("ganz.d83"), tender);
  std::string out, err;
  // Exit codes 0 and 1 both mean that the working file was saved; 2 would leave nothing to read on
  // the next line.
  ASSERT_LT(cli::RunCore({"import", dir.File("ganz.d83")}, out, err), 2) << err;
  std::string working = ReadAll(dir.File("ganz.kvr"));
  const std::size_t block = working.find("   #begin[Position]\r\n    [OZ]0020");
  ASSERT_NE(block, std::string::npos);
  // The search for #end[Position] starts at the block, so it finds the second position's end and
  // not the first's. The 16 is that marker's 14 characters plus CR and LF, so the whole block goes
  // and no partial line stays behind.
  working.erase(block, working.find("#end[Position]\r\n", block) + 16 - block);
  struct Case {
    const char* name;
    std::string content;
    std::string where;  // the message's start as the check prints it
  };
  const std::vector<Case> cases = {
      {"cut.d83", tender.substr(0, tender.find("   #begin[Position]\r\n    [OZ]0020")),
       "cut.d83:17:1: error 12 Die Datei endet vorzeitig"},
      {"cut90.d83", records.substr(0, records.rfind("99        ")), "Die Datei endet vorzeitig nach Zeile 62"},
      {"lost.kvr", working, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File(c.name), c.content);
    out.clear();
    err.clear();
    // The file name decides the path: tenders go through check and import, a working file through
    // recalc, which has to leave it unchanged.
    const bool isWorkingFile = std::string(c.name).find(".kvr") != std::string::npos;
    if (!isWorkingFile) {
      EXPECT_EQ(cli::RunCore({"check", dir.File(c.name)}, out, err), 1);
      EXPECT_NE(out.find(c.where), std::string::npos) << out;
      EXPECT_EQ(cli::RunCore({"import", dir.File(c.name), "-o", dir.File("neu.kvr")}, out, err), 2);
      EXPECT_FALSE(std::filesystem::exists(dir.File("neu.kvr")));
    } else {
      EXPECT_EQ(cli::RunCore({"recalc", dir.File(c.name)}, out, err), 2);
      EXPECT_NE(err.find("was not read to its end"), std::string::npos) << err;
      EXPECT_EQ(ReadAll(dir.File(c.name)), c.content);
    }
    // The desktop's document keeps the bid it had and says why.
    GaebTree tree;
    testing::ScriptedHost host;
    document::BidDocument doc(tree, host);
    // A whole tender is loaded first, so that there is a bid to lose. The later ImportFile passes
    // kGaeb2000 for cut90.d83 as well, and the same message is expected there.
    ASSERT_TRUE(doc.ImportFile(dir.File("ganz.d83"), document::TenderFormat::kGaeb2000));
    const std::string path = doc.DocumentPath();
    // Clearing the messages of the good import makes sure that the last one, checked below, comes
    // from the refused file.
    host.messages.clear();
    if (isWorkingFile)
      doc.OpenDocument(dir.File(c.name));
    else
      EXPECT_FALSE(doc.ImportFile(dir.File(c.name), document::TenderFormat::kGaeb2000));
    EXPECT_TRUE(doc.LastReadCutShort());
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().text.find("endet vorzeitig"), std::string::npos) << host.messages.back().text;
    // An unchanged path together with a Vergabe slot still in the tree shows that neither the
    // document's name nor its content was replaced by the failed read.
    EXPECT_EQ(doc.DocumentPath(), path);
    EXPECT_NE(tree.Slot("Vergabe"), nullptr);
    host.TakeMessages();
  }
}

// convert writes the bid that import and export write through a working file, for every
// format a tender comes in and a bid goes out in, and saves no working file; a tender cut
// short or a bid with gaps writes nothing.
TEST(CliDocument, ConvertWritesTheBidOfImportAndExport) {
  // Each case first goes the long way, import and then export, and afterwards converts the same
  // tender directly. Both ways write to standard output, so the results are compared as strings.
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  std::filesystem::copy_file(testing::XmlFixture("lump-sum.x83"), dir.File("lv.x83"));
  std::filesystem::copy_file(std::string(KALVORA_SOURCE_DIR) + "/tests/fixtures/gaeb90_tender.d83", dir.File("g.d83"));
  struct Case {
    const char* tender;
    const char* format;
  } cases[] = {{"t.d83", "gaeb2000"}, {"t.d83", "x84"}, {"g.d83", "gaeb90"}, {"lv.x83", "x84"}, {"lv.x83", "tavelo"}};
  std::string out, err;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tender) + " " + c.format);
    const std::string kvr = dir.File("w.kvr");
    const std::string format = std::string("--format=") + c.format;
    // The same --date goes to all three commands, since a stamp of the current time could make the
    // two bids differ. The import's exit code is not checked here; a failed import shows up as an
    // empty export.
    cli::RunCore({"import", "-q", "--date=2026-03-04", "-o", kvr, dir.File(c.tender)}, out, err);
    std::string exported, converted;
    const int exportCode =
        cli::RunCore({"export", "-q", "--force", "--date=2026-03-04", format, kvr, "-"}, exported, err);
    // The working file has to go before convert runs, otherwise the check below could not tell
    // whether convert had saved one.
    std::filesystem::remove(kvr);
    const int convertCode = cli::RunCore(
        {"convert", "-q", "--force", "--date=2026-03-04", format, dir.File(c.tender), "-"}, converted, err);
    // The codes are compared with each other and not with a fixed number, so each format may have
    // its own findings as long as both ways agree.
    EXPECT_EQ(convertCode, exportCode) << err;
    // Without this, two failed runs with no output would count as equal.
    EXPECT_FALSE(exported.empty());
    EXPECT_EQ(converted, exported);
    EXPECT_FALSE(std::filesystem::exists(kvr));
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.kvr")) || std::filesystem::exists(dir.File("lv.kvr")));
  }
  WriteFile(dir.File("cut.d83"), Tender(kNul));
  err.clear();
  EXPECT_EQ(cli::RunCore({"convert", "-q", "--force", dir.File("cut.d83"), dir.File("cut.d84")}, out, err), 2);
  EXPECT_NE(err.find("was not read to its end"), std::string::npos) << err;
  err.clear();
  // Here --force is left out: the second position has no price, so convert ends with 1 and writes
  // nothing. The tender cut short above gives 2 even with --force.
  EXPECT_EQ(cli::RunCore({"convert", "-q", dir.File("t.d83"), dir.File("t.p84")}, out, err), 1);
  EXPECT_NE(err.find("the bid is incomplete"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("cut.d84")) || std::filesystem::exists(dir.File("t.p84")));
  EXPECT_EQ(cli::RunCore({"convert", "--from=cobol", dir.File("t.d83"), dir.File("t.p84")}, out, err), 2);
}

// File names reach the messages as they are named: umlauts not as their bytes read as
// Windows-1252 ("MÃ¼ll"), letters 1252 lacks not as "?".
TEST(CliOutput, FileNamesKeepTheirLetters) {
  ScratchDir dir;
  // Some literals are split because the letter after an escape, e or d, is itself a hex digit and
  // would be read as part of it.
  for (const std::string name : {"M\xC3\xBCll Gr\xC3\xB6\xC3\x9F"
                                 "e",
                                 "\xC5\x81\xC3\xB3"
                                 "d\xC5\xBA Los 1",
                                 "\xD0\xA6\xD0\xB5\xD1\x85", "\xE5\xB7\xA5\xE7\xA8\x8B", "Los \xF0\x9F\x8F\x97"}) {
    SCOPED_TRACE(name);
    const std::string letter = dir.File(name + ".d83"), missing = dir.File(name + " fehlt.d83");
    // A plain letter is no tender, which brings out the message that quotes the path. The path
    // must appear there unchanged, in the plain output and in the JSON alike.
    WriteFile(letter, "Sehr geehrte Damen und Herren,\n");
    std::string out, err;
    EXPECT_EQ(cli::RunCore({"check", letter}, out, err), 1);
    EXPECT_NE(out.find("Wahrscheinlich ist die Datei " + letter + " keine GAEB2000 Datei."), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(cli::RunCore({"check", "--json", letter}, out, err), 1);
    EXPECT_NE(out.find("\"text\": \"Wahrscheinlich ist die Datei " + letter + " keine"), std::string::npos) << out;
    out.clear();
    err.clear();
    EXPECT_EQ(cli::RunCore({"import", missing}, out, err), 2);
    EXPECT_NE(err.find("Die Datei " + missing + " konnte nicht"), std::string::npos) << err;

    GaebTree tree;
    testing::ScriptedHost host;
    document::BidDocument doc(tree, host);
    // No directory of this name is created, so the save must fail, just as opening the kvr file
    // that was never written must.
    const std::string kvr = dir.File(name + ".kvr"), nowhere = dir.File(name + "/nirgends.kvr");
    EXPECT_FALSE(doc.OpenDocument(kvr));
    EXPECT_FALSE(doc.SaveDocument(nowhere));
    const auto messages = host.TakeMessages();
    // One message per failed call, in the order of the calls: the first is about opening, the
    // second about saving.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].text.find(kvr), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[1].text.find(nowhere), std::string::npos) << messages[1].text;
  }
}

// The export refuses to write the bid over its own working file, however the path names it.
TEST(CliDocument, ExportNeverReplacesTheWorkingFile) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  std::string out, err;
  ASSERT_EQ(cli::RunCore({"import", dir.File("t.d83")}, out, err), 1) << err;  // saved, with findings
  const std::string working = ReadAll(dir.File("t.kvr"));
  std::filesystem::create_symlink(dir.File("t.kvr"), dir.File("link.d84"));
  // The directory must exist, because the system resolves sub/.. only through a real directory.
  std::filesystem::create_directories(dir.Path() / "sub");
  // These are three spellings of one file: its own path, a detour through sub, and a symbolic link
  // with a bid's extension. Comparing the path strings would catch only the first.
  for (const std::string& target : {dir.File("t.kvr"), dir.File("sub/../t.kvr"), dir.File("link.d84")}) {
    for (const char* format : {"gaeb2000", "gaeb90"}) {
      SCOPED_TRACE(target + " " + format);
      err.clear();
      // Even --force does not lift this refusal, and it holds for both formats.
      EXPECT_EQ(cli::RunCore({"export", dir.File("t.kvr"), target, "--force", "--format", format}, out, err), 2);
      EXPECT_NE(err.find("ist die Arbeitsdatei des Angebots und wird durch den Export nicht"), std::string::npos)
          << err;
      EXPECT_EQ(ReadAll(dir.File("t.kvr")), working);
    }
  }
  // The counterpart: a target of its own is written. The code is 1 because the bid has gaps and is
  // written only by force.
  EXPECT_EQ(cli::RunCore({"export", dir.File("t.kvr"), dir.File("t.d84"), "--force"}, out, err), 1) << err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("t.d84")));
}

// First checks the escaping function by itself in its three modes, then the commands on files
// whose OZ or element names carry control characters.
TEST(CliOutput, ControlCharactersFromFilesAreEscaped) {
  using cli::Escaping;
  struct Case {
    std::string text;  // Windows-1252
    Escaping how;
    std::string shown;  // UTF-8
  };
  // kQuoted adds quotes and escapes inner quotes and backslashes, which kMessage leaves alone.
  // kReport keeps line breaks, turning CR LF into LF, but still escapes a lone CR and a tab. Bytes
  // such as 0x81 have no character in Windows-1252 and are escaped, while 0x9B has one and is
  // converted. In the last case E4 80 84 would also be valid UTF-8 for one character; the three
  // characters expected show that each byte is converted separately.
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
  // The split keeps the digits 10 out of the \x07 escape. The OZ thus holds an ESC and a BEL, the
  // form of a sequence that sets a terminal's title.
  const std::string oz =
      "00\x1b]0;x\x07"
      "10";
  WriteFile(dir.File("t.d83"), Tender("", oz));
  std::string out, err;
  ASSERT_EQ(cli::RunCore({"import", dir.File("t.d83")}, out, err), 1) << err;  // saved, with findings
  // Two checks belong together: no raw ESC may come out, and the escaped form must appear, so that
  // simply dropping the text would not pass.
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("\\x1B]0;x\\x07"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(cli::RunCore({"check-d84", dir.File("t.kvr")}, out, err), 1);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  // Here the control character sits in element names and not in values, because dump prints the
  // names too.
  WriteFile(dir.File("n.d83"),
            "#begin[GAEB]\n#begin[PrjInfo]\n[_a\x1b"
            "b]x[end]\n[Bez\x1b]y[end]\n#end[PrjInfo]\n#end[GAEB]\n");
  out.clear();
  cli::RunCore({"dump", dir.File("n.d83")}, out, err);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("_a\\x1Bb = \"x\""), std::string::npos) << out;
}

// Standard input taken from a pipe holding data for the life of the object.
class PipedStdin {
 public:
  // All data is written before anyone reads, so it must fit into the pipe's buffer; more would
  // block here for good. Closing the write end afterwards is what lets the reader see an end of
  // input.
  explicit PipedStdin(const std::string& data) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fds[1]);
    // The original descriptor is duplicated before dup2 replaces it; the other way round there
    // would be nothing left to restore.
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
  }
  // Puts the former standard input back, so an object has to go out of scope before the next test
  // or the next pipe relies on it.
  ~PipedStdin() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }

 private:
  // A descriptor owned by this object, referring to the standard input found at construction.
  int saved_ = -1;
};

// A table of command lines with their exit codes and output. The files made first are shared by
// all cases: 0 stands for done, 1 for done with findings or gaps, 2 for not done.
TEST(CliConventions, InvocationsGiveTheirExitStatusAndOutput) {
  ScratchDir dir;
  const std::string tender = dir.File("t.d83"), bad = dir.File("bad.d83"), dashed = dir.File("-dashed.d83");
  WriteFile(tender, Tender());
  WriteFile(bad, "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  Version 9\r\n");
  WriteFile(dashed, Tender());
  std::filesystem::copy_file(testing::XmlFixture("lump-sum.x83"), dir.File("lv.x83"));
  std::filesystem::copy_file(std::string(KALVORA_SOURCE_DIR) + "/tests/fixtures/gaeb90_tender.d83", dir.File("g.d83"));
  std::string out, err;
  // Saves t.kvr and lv.kvr, which the export and check-d84 cases below read, so it has to come
  // before the table. With -q the findings show only in the exit code.
  ASSERT_EQ(cli::RunCore({"import", "-q", tender, dir.File("lv.x83")}, out, err), 1) << err;
  EXPECT_EQ(out, "");
  const std::string kvr = dir.File("t.kvr");
  std::filesystem::create_directories(dir.Path() / "bids");
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string outHas;  // "" for nothing on standard output
    std::string errHas;
  };
  const std::vector<Case> cases = {
      {{"--version"}, 0, "kalvora-cli (Kalvora) ", ""},
      {{"--help"}, 0, "  2  not done: wrong usage", ""},
      {{"check", "--help"}, 0, "usage: kalvora-cli check [OPTION]... FILE...", ""},
      {{"help", "export"}, 0, "--xml-version=VERSION", ""},
      {{}, 2, "", "no command given"},
      {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
      {{"--frob", "check"}, 2, "", "unknown option '--frob'"},
      {{"check"}, 2, "", "missing operand\nusage: kalvora-cli check"},
      {{"dump", tender, bad}, 2, "", "extra operand '" + bad + "'"},
      {{"check", "--jsn", tender}, 2, "", "unknown option '--jsn'"},
      {{"check", "--json=yes", tender}, 2, "", "'--json' takes no value"},
      {{"export", kvr, "x.d84", "--format"}, 2, "", "'--format' needs a value"},
      {{"import", "--format=cobol", tender}, 2, "", "'--format' is gaeb2000, gaeb90 or xml"},
      {{"import", "-o", dir.File("x.kvr"), tender, bad}, 2, "", "'--output' takes one IN only"},
      {{"import", "-"}, 2, "", "- is no file to save a working file beside; give --output"},
      {{"export", kvr, dir.File("t.kvr"), dir.File("lv.kvr")}, 2, "", "is none"},
      {{"check", dir.File("missing.d83")}, 2, "missing.d83:1:1: error 16 ", "missing.d83: the file could not be read"},
      // Each finding names its file; every format read is checked.
      {{"check", tender, bad}, 1, bad + ":4:1: error 15 GAEBInfo: Fehler im Element Version 9.\n", ""},
      {{"check", dir.File("g.d83")}, 0, "g.d83: warning 101 [1. 1.  40] Im Element", ""},
      {{"check", dir.File("lv.x83")}, 0, "", ""},
      {{"check", "--", dashed}, 1, dashed + ":11:16: error 103 ", ""},
      {{"check", "-q", bad}, 1, "", ""},
      {{"check", "--json", bad},
       1,
       "[\n {\"file\": \"" + bad + "\", \"line\": 4, \"column\": 1, \"severity\": \"error\", \"code\": 15,",
       ""},
      {{"check-d84", "--json", kvr}, 1, "\"code\": 23025, \"oz\": \"0020\", \"text\": \"In der Position OZ=", ""},
      {{"check-d84", "-q", kvr}, 1, "", ""},
      {{"import", "--json", "-o", dir.File("j.kvr"), tender},
       1,
       "[\n {\"file\": \"" + tender,
       "saved " + dir.File("j.kvr")},
      {{"import", "--json", dir.File("missing.d83")},
       2,
       "\"severity\": \"error\", \"code\": 0, \"oz\": null, \"text\": \"Die Datei",
       ""},
      // A bid goes to standard output as a file; what the command says goes to standard error.
      {{"export", "--force", "--format=gaeb2000", kvr, "-"}, 1, "#begin[GAEB]\r\n", "fehlt"},
      {{"export", "--force", kvr, dir.File("lv.kvr"), dir.File("bids")}, 1, "fehlt", ""},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += " " + w;
    SCOPED_TRACE(words);
    out.clear();
    err.clear();
    EXPECT_EQ(cli::RunCore(c.words, out, err), c.code) << err;
    // The two columns are not checked alike: with no outHas, standard output must be empty,
    // whereas with no errHas, anything may stand on standard error.
    if (c.outHas.empty())
      EXPECT_EQ(out, "");
    else
      EXPECT_NE(out.find(c.outHas), std::string::npos) << out;
    EXPECT_NE(err.find(c.errHas), std::string::npos) << err;
  }
  // Left by the last case, which exports two working files into a directory. Each bid takes its
  // name from its working file and its extension from the tender's format: p84 for the one from
  // GAEB 2000, x84 for the one from XML.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "bids" / "t.p84"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "bids" / "lv.x84"));
}

// A working file whose amounts are no numbers, or too large for their fields: every command
// that prices or exports names the position, and the bid is written only when forced.
TEST(CliDocument, AmountsThatAreNoNumberStopTheBid) {
  ScratchDir dir;
  const std::string complete =
      "   #begin[Position]\r\n    [OZ]0030[end]\r\n    [Menge]1[end]\r\n    [EP]3[end]\r\n"
      "   #end[Position]\r\n";
  // Three ways to fail: words, an exponent beyond the range of a double (about 1.8e308), and 40
  // digits, which a double can hold but only as a huge value.
  for (const std::string& ep : {std::string("zwanzig Euro"), std::string("1e400"), std::string(40, '9')}) {
    SCOPED_TRACE(ep.substr(0, 20));
    std::string tender = Tender(complete);
    // The 10 is the length of [EP]2[end], so only the first position's price is exchanged.
    tender.replace(tender.find("[EP]2[end]"), 10, "[EP]" + ep + "[end]");
    // The 19 covers the whole OZ line with its CR and LF. The second position gets a price this
    // way, so that a missing price there is not mistaken for the fault under test.
    tender.replace(tender.find("    [OZ]0020[end]\r\n"), 19, "    [OZ]0020[end]\r\n    [EP]1[end]\r\n");
    WriteFile(dir.File("t.d83"), tender);
    std::string out, err;
    ASSERT_EQ(cli::RunCore({"import", "-q", "-o", dir.File("t.kvr"), dir.File("t.d83")}, out, err), 1) << err;
    out.clear(), err.clear();
    EXPECT_EQ(cli::RunCore({"recalc", dir.File("t.kvr")}, out, err), 1) << err;
    EXPECT_NE(err.find("OZ=\"0010\""), std::string::npos) << err;
    const std::string saved = ReadAll(dir.File("t.kvr"));
    // The search is case-sensitive, so block names such as GAEBInfo do not match; only an infinite
    // amount written as text would.
    EXPECT_EQ(saved.find("inf"), std::string::npos);
    EXPECT_EQ(saved.find("[Summe]0"), std::string::npos) << "a sum without its position";
    out.clear(), err.clear();
    EXPECT_EQ(cli::RunCore({"check-d84", "--json", dir.File("t.kvr")}, out, err), 1) << err;
    EXPECT_NE(out.find("\"oz\": \"0010\""), std::string::npos) << out;
    out.clear(), err.clear();
    // Without --force the exit code is the same 1 as with it below; only the file's existence
    // tells the two apart.
    EXPECT_EQ(cli::RunCore({"export", dir.File("t.kvr"), dir.File("t.d84")}, out, err), 1) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.d84")));
    EXPECT_EQ(cli::RunCore({"export", "--force", dir.File("t.kvr"), dir.File("t.d84")}, out, err), 1) << err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("t.d84")));
    // The next price starts without a bid, otherwise its check that nothing was written would find
    // this one.
    std::filesystem::remove(dir.File("t.d84"));
  }
}

// Both names for standard input are read like files, and a tender can pass through import and
// export by pipes alone.
TEST(CliConventions, StandardInputAndPipesAreReadAsFiles) {
  ScratchDir dir;
  const std::string bad = "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  Version 9\r\n";
  for (const char* word : {"-", "/dev/stdin"}) {
    SCOPED_TRACE(word);
    // A fresh pipe for each name, since reading drains it.
    PipedStdin in(bad);
    std::string out, err;
    EXPECT_EQ(cli::RunCore({"check", word}, out, err), 1) << err;
    // The finding names the input by the word given on the command line.
    EXPECT_NE(out.find(std::string(word) + ":4:1: error 15 "), std::string::npos) << out;
  }
  // A tender from a pipe, its working file to standard output, that one back in through a
  // pipe: the same as files on disk.
  std::string working, out, err;
  {
    PipedStdin in(Tender());
    ASSERT_EQ(cli::RunCore({"import", "-", "-o", "-"}, working, err), 1) << err;
  }
  // The working file must begin at the very first byte, so no finding or other message may share
  // standard output with it.
  EXPECT_EQ(working.find("#begin[GAEB]"), 0u);
  EXPECT_NE(working.find("#begin[_Kalvora]"), std::string::npos);
  {
    PipedStdin in(working);
    // The target has no extension, and the bid is found as bid.p84 below: the export adds the one
    // that fits its format.
    EXPECT_EQ(cli::RunCore({"export", "--force", "-", dir.File("bid")}, out, err), 1) << err;
  }
  EXPECT_NE(ReadAll(dir.File("bid.p84")).find("[DP]84[end]"), std::string::npos);
  {
    PipedStdin in(working);
    // Naming standard input twice is refused with 2, because the second read would find the pipe
    // already drained.
    EXPECT_EQ(cli::RunCore({"check", "-", "-"}, out, err), 2);
  }
  EXPECT_NE(err.find("standard input can be read only once"), std::string::npos) << err;
}

TEST(CliConventions, ExportsStampTheMomentGivenSoThatTwoRunsGiveTheSameFile) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  std::string out, err;
  // The import is stamped with another day, so the dates expected below can come only from the
  // export.
  ASSERT_EQ(cli::RunCore({"import", "-q", "--date=2026-01-02", dir.File("t.d83")}, out, err), 1) << err;
  struct Case {
    std::vector<std::string> words;
    const char* epoch;  // SOURCE_DATE_EPOCH, nullptr for none
    const char* stamped;
  };
  // The stamp has minutes only, so 23:59:59 becomes 23:59. In the second case --date wins over the
  // variable, whose 0 would give 1970. 1700000000 is 22:13:20 UTC on 14 November 2023, and @86399
  // is the last second of 1 January 1970.
  const std::vector<Case> cases = {
      {{"--date=2026-05-01T08:30"}, nullptr, "[Datum]01.05.2026[end]\r\n  [Uhrzeit]08:30[end]"},
      {{"--date", "2026-05-01 23:59:59"}, "0", "[Datum]01.05.2026[end]\r\n  [Uhrzeit]23:59[end]"},
      {{}, "1700000000", "[Datum]14.11.2023[end]\r\n  [Uhrzeit]22:13[end]"},  // UTC
      {{"--date=@86399"}, nullptr, "[Datum]01.01.1970[end]\r\n  [Uhrzeit]23:59[end]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamped);
    // Set for this case only and removed after both runs, so that a case without a value does not
    // inherit the one before it.
    if (c.epoch) ::setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
    std::string first, second;
    for (std::string* bid : {&first, &second}) {
      std::vector<std::string> words = {"export", "-q", "--force", "--format=gaeb2000", dir.File("t.kvr"), "-"};
      words.insert(words.end(), c.words.begin(), c.words.end());
      EXPECT_EQ(cli::RunCore(words, *bid, err), 1) << err;
    }
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_NE(first.find(c.stamped), std::string::npos) << first;
    EXPECT_EQ(first, second);
  }
  // Each value breaks one rule: 2026 is no leap year, a month has two digits and ends at 12, hours
  // end at 23, a time needs its minutes, and seconds after @ are plain digits without sign or
  // exponent.
  for (const char* wrong :
       {"2026-02-29", "2026-13-01", "2026-1-01", "2026-01-01T24:00", "2026-01-01T10", "@-1", "@1e9", "morgen", ""}) {
    err.clear();
    EXPECT_EQ(cli::RunCore({"export", "--date", wrong, dir.File("t.kvr"), dir.File("x.p84")}, out, err), 2) << wrong;
    EXPECT_NE(err.find("'--date' is YYYY-MM-DD"), std::string::npos) << err;
  }
  ::setenv("SOURCE_DATE_EPOCH", "yesterday", 1);
  // A variable that cannot be read stops a command that stamps its output, even though nobody gave
  // it on the command line.
  EXPECT_EQ(cli::RunCore({"export", dir.File("t.kvr"), dir.File("x.p84")}, out, err), 2);
  EXPECT_EQ(cli::RunCore({"check", "-q", dir.File("t.d83")}, out, err), 1);  // stamps nothing: ignored
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.p84")));
}

TEST(CliConventions, FindingsAreSafeJsonAndSafeLines) {
  // The text mixes what each output must treat differently: quotes, a line break, an ESC, U+009B
  // as valid UTF-8, and 0xFF, which is never valid in UTF-8. The second finding has neither a
  // place nor an OZ.
  const std::vector<cli::Finding> findings = {
      {"a \"b\".d83", 3, 7, kWarning, 101, "1.2", "quote \" backslash \\ line\nend \x1b[31m \xC2\x9B \xFF"},
      {"c.d83", 0, 0, kError, 103, "", "x"},
  };
  EXPECT_EQ(cli::FindingsJson(findings),
            "[\n"
            " {\"file\": \"a \\\"b\\\".d83\", \"line\": 3, \"column\": 7, \"severity\": \"warning\", \"code\": 101, "
            "\"oz\": \"1.2\", \"text\": \"quote \\\" backslash \\\\ line\\nend \\u001B[31m \\u009B \\uFFFD\"},\n"
            " {\"file\": \"c.d83\", \"line\": null, \"column\": null, \"severity\": \"error\", \"code\": 103, "
            "\"oz\": null, \"text\": \"x\"}\n"
            "]\n");
  EXPECT_EQ(cli::FindingsJson({}), "[]\n");
  // The line form leaves quotes and backslashes as they are but escapes the line break, so one
  // finding stays on one line.
  EXPECT_EQ(cli::FindingLine(findings[0]),
            "a \"b\".d83:3:7: warning 101 [1.2] quote \" backslash \\ line\\nend \\x1B[31m \\x9B \xEF\xBF\xBD\n");
  // Without a place or an OZ, the numbers and the brackets are left out altogether.
  EXPECT_EQ(cli::FindingLine(findings[1]), "c.d83: error 103 x\n");
}

}  // namespace
}  // namespace kalvora
