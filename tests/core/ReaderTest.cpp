// SPDX-License-Identifier: GPL-3.0-or-later
// The GAEB DA 2000 reader: values and their escapes, argument splitting, continuation
// lines, tabs, comments, block structure, the factory, file-level recognition and hostile
// input. Most cases compare the `kalvora-cli dump` text: the tree, then the messages as
// `SEVERITY CODE LINE:COLUMN TEXT` with 1-based positions.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Dump.h"
#include "tests/core/ScratchDir.h"
#include "toolbox/GaebTree.h"
#include "toolbox/InputFile.h"

namespace kalvora {
namespace {

// Reads text from memory under the name test.d83. That name has no file behind it; it matters
// because some messages quote it, such as number 10 in the expectations further down. The tree
// lives only inside this call, so tests that also look at nodes build their own tree.
std::string DumpOf(std::string_view text) {
  GaebTree tree;
  tree.ReadBuffer(text, "test.d83");
  return cli::DumpTree(tree);
}

// A file whose PrjInfo block holds lines; they start on line 3.
std::string InPrjInfo(std::string_view lines) {
  return "#begin[GAEB]\n#begin[PrjInfo]\n" + std::string(lines) + "#end[PrjInfo]\n#end[GAEB]\n";
}

// A file whose LV holds lines; they start on line 4.
std::string InLv(std::string_view lines) {
  return "#begin[GAEB]\n#begin[Vergabe]\n#begin[LV]\n" + std::string(lines) + "#end[LV]\n#end[Vergabe]\n#end[GAEB]\n";
}

// Gives an empty string when n is zero or negative.
std::string Repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// "1|2|...|n"
std::string Numbered(int n) {
  // Numbered(3) gives "1|2|3". The bar goes in front of every number but the first, so the result
  // splits into exactly n arguments; a trailing bar would add an empty one.
  std::string out;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) out += '|';
    out += std::to_string(i);
  }
  return out;
}

// Tests compare the result with null before they follow it where the read may have built no such
// block.
GaebObject* PrjInfo(GaebTree& tree) { return tree.Slot("PrjInfo"); }

// ---------------------------------------------------------------------------------------
// Values of one-argument element lines

TEST(ReaderValues, EndMarkersEscapesAndComments) {
  struct Case {
    // Carries its own line break, because it goes into InPrjInfo unchanged.
    const char* line;  // the Bez line of a PrjInfo block
    std::string value;
  };
  // References decode to single bytes, not to UTF-8: 228 and 223 become E4 and DF. What cannot be
  // decoded stays as text without a message: zero, five or more digits as in "&#99999;", no digits
  // at all, or a missing ";" with more text behind it. In the comment cases "ab ## note\ncd" loses
  // everything from "##" through the line feed and gives "ab cd"; with CR LF the comment ends at
  // the CR, so the LF remains in the value.
  const std::vector<Case> cases = {
      {"[Bez]Rohbau[end]\n", "Rohbau"},
      {"[Bez][end]\n", ""},
      {"[Bez][END]\n", ""},
      {"[Bez][End]\n", ""},
      // A value that has begun ends only at a lower-case "[end]".
      {"[Bez]a[END][end]\n", "a[END]"},
      {"[Bez]a[END]\n[Name]N[end]\n", "a[END]\n[Name]N"},
      {"[Bez]a[x]b[end]\n", "a[x]b"},
      {"[Bez]a\nb[end]\n", "a\nb"},
      {"[Bez]  a  [end]\n", "  a  "},
      {"[ b E z ]x[end]\n", "x"},
      {"\n\n \b [Bez]x[end]\n", "x"},
      {"[Bez]A &#38; B[end]\n", "A & B"},
      {"[Bez]x&#35;[end]\n", "x#"},
      {"[Bez]&#228;&#223;[end]\n", "\xE4\xDF"},
      {"[Bez]&#65[end]\n", "A"},  // the ";" may be missing at the very end
      {"[Bez]&#65 x[end]\n", "&#65 x"},
      {"[Bez]&#99999;[end]\n", "&#99999;"},
      {"[Bez]&#123456;[end]\n", "&#123456;"},
      {"[Bez]&#0;[end]\n", "&#0;"},
      {"[Bez]&#;&amp;[end]\n", "&#;&amp;"},
      // One-argument lines keep backslashes and "|" as they stand.
      {"[Bez]C:\\\\temp[end]\n", "C:\\\\temp"},
      {"[Bez]a\\|b|c\\[end]\n", "a\\|b|c\\"},
      {"[Bez]Nr. #5[end]\n", "Nr. #5"},
      // "##" starts a comment that takes the line end with it; with CR LF the LF stays.
      {"[Bez]ab ## note\ncd[end]\n", "ab cd"},
      {"[Bez]ab ## note\r\ncd[end]\r\n", "ab \ncd"},
  };
  for (const Case& c : cases) {
    // Names the input in a failure report, since the checks below are shared by the whole table.
    SCOPED_TRACE(c.line);
    GaebTree tree;
    tree.ReadBuffer(InPrjInfo(c.line), "test.d83");
    // A failed ASSERT leaves the whole test, not just this round of the loop, so the cases behind
    // it do not run. It is needed here because the next line follows the pointer.
    ASSERT_NE(PrjInfo(tree), nullptr);
    const GaebElement* bez = PrjInfo(tree)->FindMember("Bez");
    ASSERT_NE(bez, nullptr);
    // An element that is present but empty, as in "[Bez][end]", must hold an empty string rather
    // than no value, and the optional tells the two apart.
    ASSERT_TRUE(bez->Value().has_value());
    EXPECT_EQ(*bez->Value(), c.value);
    // Odd input in this table is taken as plain text, so none of the cases may leave a message.
    EXPECT_EQ(cli::FormatMessages(tree), "");
  }
}

TEST(ReaderValues, ElementPositionIsJustAfterEndAndObjectPositionOnTheLineAfterEnd) {
  GaebTree tree;
  // The element line is 2 + 4 + 8 + 5 = 19 characters long: indentation, "[OZ]", the digits and
  // "[end]".
  tree.ReadBuffer(InLv("#begin[Position]\n  [OZ]01020010[end]\n#end[Position]\n"), "test.d83");
  GaebObject* position = tree.Slot("Vergabe")->Slot("LV")->Slot("Position");
  ASSERT_NE(position, nullptr);
  const GaebElement* oz = position->FindMember("OZ");
  ASSERT_NE(oz, nullptr);
  EXPECT_EQ(oz->Text(), "01020010");
  EXPECT_EQ(oz->Kind(), KindOZ);
  EXPECT_EQ(oz->Line(), 4);
  EXPECT_EQ(oz->Column(), 19);
  EXPECT_EQ(position->Line(), 6);
  EXPECT_EQ(position->Column(), 0);
}

TEST(ReaderValues, VeryLongLineIsReadWhole) {
  // Five MiB without a line break, so a reader with a fixed line buffer would cut or split the
  // value.
  const std::string text(5 * 1024 * 1024, 'x');
  GaebTree tree;
  tree.ReadBuffer(InPrjInfo("[Bez]" + text + "[end]\n[Name]N[end]\n"), "test.d83");
  ASSERT_NE(PrjInfo(tree), nullptr);
  EXPECT_EQ(PrjInfo(tree)->MemberText("Bez"), text);
  // The element behind the long line shows that the reader found the true end of the value and
  // went on from there.
  EXPECT_EQ(PrjInfo(tree)->MemberText("Name"), "N");
  EXPECT_EQ(cli::FormatMessages(tree), "");
}

// ---------------------------------------------------------------------------------------
// Element lines with several arguments

// Records the arguments of every KatZuord line of a Position and lets the reader go on.
class ArgumentRecorder : public ReaderHook {
 public:
  GaebNode* OnElement(GaebNode& object, Arguments args) override {
    // The first argument is the element's own name and the values follow it, so args[0] may be
    // read only after the check for an empty list. The arguments are copied into strings of the
    // recorder, which keeps them usable after the read. The null return is what lets the reader go
    // on.
    if (object.Name() == "Position" && !args.empty() && args[0] == "KatZuord")
      lines.emplace_back(args.begin(), args.end());
    return nullptr;
  }
  bool OnObject(GaebNode&, std::string_view, GaebNode&) override { return false; }
  std::vector<std::vector<std::string>> lines;
};

TEST(ReaderArguments, SplitAtUnescapedBarsThenDecoded) {
  using Args = std::vector<std::string>;
  // A bar splits unless a backslash stands before it, and "\\x" gives plain "x", while a lone
  // backslash at the end disappears. "&#124;" is the code of the bar, yet it does not split. In
  // "&#65|&#66" only the second reference is decoded, because a missing ";" is accepted at the end
  // of the whole value and not at the end of each argument. An empty value still counts as one
  // empty argument.
  const std::vector<std::pair<std::string, Args>> cases = {
      {"a\\|b|c", {"KatZuord", "a|b", "c"}},
      {"a\\\\b|c", {"KatZuord", "a\\b", "c"}},
      {"\\x\\y|z\\", {"KatZuord", "xy", "z"}},
      {"a&#124;b|c", {"KatZuord", "a|b", "c"}},
      {"&#65|&#66", {"KatZuord", "&#65", "B"}},
      {"|", {"KatZuord", "", ""}},
      {"", {"KatZuord", ""}},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    GaebTree tree;
    ArgumentRecorder recorder;
    ReadSettings settings;
    // The settings hold just a pointer, so the recorder has to outlive the read. It is created
    // anew for each case, which keeps lines of earlier cases out of the count below.
    settings.hook = &recorder;
    tree.ReadBuffer(InLv("#begin[Position]\n[KatZuord]" + value + "[end]\n#end[Position]\n"), "test.d83", settings);
    // Stops before the index below when the hook was not called. It also catches a line that is
    // passed to the hook twice.
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0], expected);
  }
}

TEST(ReaderArguments, ArgumentObjectsFilledInOrderAndCountsChecked) {
  // KatZuord takes three arguments; 18 after the name is the most a line may carry.
  EXPECT_EQ(DumpOf(InLv("#begin[Position]\n"
                        "[KatZuord]a\\|b|c|d[end]\n"
                        "[KatZuord]a\\|b|c[end]\n"
                        "[KatZuord]" +
                        Numbered(18) +
                        "[end]\n"
                        "[KatZuord]" +
                        Numbered(19) +
                        "[end]\n"
                        "#end[Position]\n")),
            "GAEB\n"
            "  Vergabe\n"
            "    LV\n"
            "      Position\n"
            "        KatZuord\n"
            "          KatTyp = \"a|b\"\n"
            "          KatName = \"c\"\n"
            "          KatSchl = \"d\"\n"
            "        KatZuord\n"
            "        KatZuord\n"
            "1 15 6:22 Position: Fehler in der Struktur KatZuord, Anzahl der Argumente stimmt nicht (ist=2).\n"
            "1 15 7:60 Position: Fehler in der Struktur KatZuord, Anzahl der Argumente stimmt nicht (ist=18).\n"
            "1 15 8:63 Position: Fehler im Element [KatZuord].\n");
}

TEST(ReaderArguments, SeveralArgumentLinesAreThoseOfTheTable) {
  // The answer depends on the object and the element together: KatZuord is accepted for Position
  // but refused for PrjInfo and KEBereich below. Case does not matter in either name.
  EXPECT_TRUE(TakesSeveralArguments("Position", "KatZuord"));
  EXPECT_TRUE(TakesSeveralArguments("position", "KATZUORD"));
  EXPECT_TRUE(TakesSeveralArguments("TeilLstRef", "KatZuord_Kgk"));
  EXPECT_TRUE(TakesSeveralArguments("Lokalitaet", "Variable"));
  EXPECT_TRUE(TakesSeveralArguments("Angebot1b", "BGKLohn1b"));
  EXPECT_TRUE(TakesSeveralArguments("Termin", "Isttermin"));
  EXPECT_FALSE(TakesSeveralArguments("Position", "Bez"));
  EXPECT_FALSE(TakesSeveralArguments("PrjInfo", "KatZuord"));
  EXPECT_FALSE(TakesSeveralArguments("KEBereich", "KatZuord"));
  // The underscore is part of the name, so a private object does not inherit the lines of the
  // object it resembles.
  EXPECT_FALSE(TakesSeveralArguments("_Position", "KatZuord"));
  EXPECT_FALSE(TakesSeveralArguments("", ""));
}

// ---------------------------------------------------------------------------------------
// Continuation lines, tabs, comments

TEST(ReaderLayout, ContinuationLinesLoseTheIndentationOfTheElement) {
  // Two blanks in front of "[": everything left of its column is dropped, whatever it is;
  // an empty line is too short and keeps its line break.
  EXPECT_EQ(DumpOf(InPrjInfo("  [Bez]ab\n  cd\nxy\n\n     ef[end]\n")),
            "GAEB\n"
            "  PrjInfo\n"
            "    Bez = \"ab\\ncd\\n\\n\\n   ef\"\n"
            "2 107 6:1 Die Zeile ist zur kurz.\n");
  EXPECT_EQ(DumpOf(InPrjInfo("  [Bez]ab\r\n  cd\r\n\r\n  ef[end]\r\n")),
            "GAEB\n"
            "  PrjInfo\n"
            "    Bez = \"ab\\r\\ncd\\r\\n\\r\\nef\"\n"
            "2 107 5:1 Die Zeile ist zur kurz.\n");
  // Without indentation nothing is dropped and no line is too short.
  EXPECT_EQ(DumpOf(InPrjInfo("[Bez]ab\n\n cd[end]\n")),
            "GAEB\n"
            "  PrjInfo\n"
            "    Bez = \"ab\\n\\n cd\"\n");
}

TEST(ReaderLayout, CarriageReturnAloneEndsALineLikeALineFeed) {
  // The same file with the line ends of Unix, DOS and old Macs: the same tree (line breaks
  // in values as they stand in the file) and every message at the same line and column.
  const std::string unix = InPrjInfo("  [Bez]ab\n  cd\n\n  ef[end]\n  [Unsinn]x[end] ## c\n[Name]N[end]\n");
  // Declared as std::string so that the choice below has one type on both sides and the sums
  // further down join strings.
  for (const std::string eol : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(cli::Quote(eol));
    std::string file;
    // Replaces each line feed by the line end under test. The source has no CR of its own, so no
    // mixed line ends arise.
    for (char c : unix) file += c == '\n' ? eol : std::string(1, c);
    GaebTree tree;
    tree.ReadBuffer(file, "test.d83");
    EXPECT_EQ(cli::FormatMessages(tree),
              "2 107 5:1 Die Zeile ist zur kurz.\n"
              "1 15 7:17 Unbekanntes Element [Unsinn] im Objekt PrjInfo, Argumente: x.\n");
    ASSERT_NE(PrjInfo(tree), nullptr);
    // The value keeps the line ends of the file while the two columns of indentation are gone. The
    // double line end in the middle is the empty line that was reported as too short.
    EXPECT_EQ(PrjInfo(tree)->MemberText("Bez"), "ab" + eol + "cd" + eol + eol + "ef");
    // Counted from 0: the Name line is the eighth line of the file.
    EXPECT_EQ(PrjInfo(tree)->FindMember("Name")->Line(), 7);
  }
}

TEST(ReaderLayout, EveryTabIsReportedAndCountsEightColumns) {
  GaebTree tree;
  // A tab adds eight columns wherever it stands and does not run to the next tab stop. "[Bez]a"
  // fills 6 columns, the tab makes it 14, and the message gives the next column, 15. A tab at the
  // start of a line leads to column 9 in the same way.
  tree.ReadBuffer(InPrjInfo("[Bez]a\tb[end]\n\t[Name]n[end]\n[Wae]a b[end]\n"), "test.d83");
  EXPECT_EQ(cli::DumpTree(tree),
            "GAEB\n"
            "  PrjInfo\n"
            "    Bez = \"a\\tb\"\n"
            "    Name = \"n\"\n"
            "    Wae = \"a b\"\n"
            "2 113 3:15 Die Datei enth\xC3\xA4lt Tabulatoren.\n"
            "2 113 4:9 Die Datei enth\xC3\xA4lt Tabulatoren.\n");
  // The two lines differ only in tab against blank. Bez ends at 5 + 1 + 8 + 1 + 5 = 20 and Wae at
  // 13, so the tab is worth seven columns more than the blank.
  EXPECT_EQ(PrjInfo(tree)->FindMember("Bez")->Column(), PrjInfo(tree)->FindMember("Wae")->Column() + 7);
}

TEST(ReaderLayout, CommentsBeforeABlockBecomeItsCommentOthersAreDropped) {
  // The comment lines directly before a begin line are joined, each with its line break and with
  // the blanks behind "##". An element in between breaks the link: the comment before DP does not
  // pass on to the LV that follows it. The tab before the last comment is reported even though the
  // comment itself is dropped: 11 characters and 8 for the tab put the message at column 20.
  EXPECT_EQ(DumpOf("## Datei\n"
                   "#begin[GAEB]\n"
                   "## Vergabe\n"
                   "  ##  zweite Zeile\n"
                   "#begin[Vergabe] ## behind the begin line\n"
                   "## before an element\n"
                   "[DP]83[end] ## behind an element\n"
                   "#begin[LV]\n"
                   "#end[LV] ## behind the end line\n"
                   "[DP]84[end]\t## behind an element, after a tab\r\n"
                   "#begin[LV]\n"
                   "#end[LV]\n"
                   "#end[Vergabe]\n"
                   "#end[GAEB]\n"),
            "GAEB\n"
            "  ## \" Datei\\n\"\n"
            "  Vergabe\n"
            "    ## \" Vergabe\\n  zweite Zeile\\n\"\n"
            "    DP = \"83\"\n"
            "    LV\n"
            "    DP = \"84\"\n"
            "    LV\n"
            "2 113 10:20 Die Datei enth\xC3\xA4lt Tabulatoren.\n");
}

// ---------------------------------------------------------------------------------------
// Block structure and its messages

TEST(ReaderStructure, BlocksAndTheirMessages) {
  struct Case {
    const char* name;
    std::string input;
    // The whole dump is compared, so a case also fails on an additional message or on a node that
    // should not have been built.
    std::string dump;
  };
  const std::vector<Case> cases = {
      {"unknown block inside LV is skipped with its content",
       InLv("#begin[Unsinn]\n[OZ]1[end]\n#begin[LVBereich]\n[OZ]2[end]\n#end[LVBereich]\n#end[Unsinn]\n"
            "#begin[Position]\n[OZ]3[end]\n#end[Position]\n"),
       "GAEB\n  Vergabe\n    LV\n      Position\n        OZ = \"3\"\n"
       "1 11 5:1 LV: Objekt Unsinn unbekannt.\n"},
      {"unknown top-level block has no enclosing name",
       InPrjInfo("[Name]N[end]\n") + "#begin[Unsinn]\n[Name]M[end]\n#end[Unsinn]\n",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 11 7:1 : Objekt Unsinn unbekannt.\n"},
      {"Position directly inside GAEB is refused and reading goes on",
       "#begin[GAEB]\n#begin[Position]\n[OZ]1[end]\n#end[Position]\n#begin[PrjInfo]\n[Name]N[end]\n#end[PrjInfo]\n"
       "#end[GAEB]\n",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 13 5:1 Objekt Position unbekannt.\n"},
      {"block of an argument object: already defined by a line, or refused",
       InLv("#begin[Position]\n[KatZuord]a|b|c[end]\n#begin[KatZuord]\n#end[KatZuord]\n#end[Position]\n"
            "#begin[Position]\n#begin[KatZuord]\n#end[KatZuord]\n#end[Position]\n"),
       "GAEB\n  Vergabe\n    LV\n      Position\n        KatZuord\n          KatTyp = \"a\"\n"
       "          KatName = \"b\"\n          KatSchl = \"c\"\n      Position\n"
       "1 12 8:1 Objekt KatZuord ist bereits definiert.\n"
       "1 13 12:1 Objekt KatZuord unbekannt.\n"},
      {"a second GAEB block fills the top object again", InPrjInfo("[Name]A[end]\n") + InPrjInfo("[Name]B[end]\n"),
       "GAEB\n  PrjInfo\n    Name = \"A\"\n  PrjInfo\n    Name = \"B\"\n"
       "1 12 11:1 Objekt GAEB ist bereits das oberste Objekt.\n"},
      {"end names are compared ignoring case; another name still closes the block",
       "#begin[GAEB]\n#begin[Vergabe]\n#begin[LV]\n#end[Lv]\n#begin[LV]\n#end[Position]\n[DP]83[end]\n"
       "#end[Vergabe]\n#end[GAEB]\n",
       "GAEB\n  Vergabe\n    LV\n    LV\n    DP = \"83\"\n"
       "1 14 6:15 Objekt LV ist ungleich Position.\n"},
      {"input ends right after #begin", "#begin[GAEB]\n#begin[PrjInfo]\n[Name]N[end]\n#begin\n",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 12 5:1 Die Datei ist nicht in Ordnung.\n"
       "1 12 5:1 Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. Vermutlich fehlt ihr Rest (ein "
       "abgebrochenes Herunterladen, ein unvollst\xC3\xA4ndiges Kopieren).\n"},
      {"input ends inside the name after #begin", "#begin[GAEB]\n#begin[PrjInfo]\n[Name]N[end]\n#begin[Vergabe",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 12 4:15 Die Datei ist nicht in Ordnung.\n"
       "1 12 4:15 Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. Vermutlich fehlt ihr Rest "
       "(ein abgebrochenes Herunterladen, ein unvollst\xC3\xA4ndiges Kopieren).\n"},
      {"input ends inside a value", "#begin[GAEB]\n#begin[PrjInfo]\n[Name]N[end]\n[Bez]abc",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 15 4:9 PrjInfo: Fehler im Element [Bez].\n"
       "1 12 4:9 Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. Vermutlich fehlt ihr Rest (ein "
       "abgebrochenes Herunterladen, ein unvollst\xC3\xA4ndiges Kopieren).\n"},
      {"input ends inside blocks: what was built stays, and the file is said to end early",
       "#begin[GAEB]\n#begin[Vergabe]\n#begin[LV]\n#begin[Position]\n[OZ]1[end]\n[Bez",
       "GAEB\n  Vergabe\n    LV\n      Position\n        OZ = \"1\"\n"
       "1 12 6:5 Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. Vermutlich fehlt ihr Rest (ein "
       "abgebrochenes Herunterladen, ein unvollst\xC3\xA4ndiges Kopieren).\n"},
      {"element line the object does not take shows the value as read",
       InPrjInfo("[Unsinn]A &#38; B[end]\n[Name]N[end]\n"),
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 15 3:23 Unbekanntes Element [Unsinn] im Objekt PrjInfo, Argumente: A &#38; B.\n"},
      {"a blank before the bracket makes #begin an element line", InPrjInfo("#begin [Bez]x[end]\n[Name]N[end]\n"),
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 15 3:19 Unbekanntes Element #begin  im Objekt PrjInfo, Argumente: [Bez]x.\n"},
      {"#begin is a case-sensitive keyword", InPrjInfo("#BEGIN[Bez]x[end]\n[Name]N[end]\n"),
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"
       "1 15 3:18 Unbekanntes Element #BEGIN im Objekt PrjInfo, Argumente: [Bez]x.\n"},
      {"a blank before the bracket of the first block leaves nothing read",
       "#begin [GAEB]\n#begin[PrjInfo]\n[Name]N[end]\n#end[PrjInfo]\n#end[GAEB]\n",
       "GAEB\n1 10 1:1 Wahrscheinlich ist die Datei test.d83 keine GAEB2000 Datei.\n"},
      {"a private first block replaces the empty top object; GAEB becomes its private child",
       "#begin[_Format]\n[_Art]1[end]\n#end[_Format]\n" + InPrjInfo("[Name]N[end]\n"),
       "_Format\n  _Art = \"1\"\n  GAEB\n    PrjInfo\n      Name = \"N\"\n"
       "2 106 0:0 Das oberste Objekt ist leer und wird durch _Format ersetzt.\n"},
      {"a private block cannot replace a filled top object; inside it only private elements",
       InPrjInfo("[Name]N[end]\n") +
           "#begin[_Extra]\n[Foo]1[end]\n[_Bar]a|b[end]\n#begin[Position]\n[OZ]1[end]\n#end[Position]\n"
           "#begin[Unsinn]\n#end[Unsinn]\n#end[_Extra]\n",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n  _Extra\n    _Bar = \"a|b\"\n    Position\n      OZ = \"1\"\n"
       "1 106 0:0 Das oberste Objekt kann zur Zeit nicht durch _Extra ersetzt werden.\n"
       "1 15 7:12 Unbekanntes Element [Foo] im Objekt _Extra, Argumente: 1.\n"
       "1 11 13:1 _Extra: Objekt Unsinn unbekannt.\n"},
      {"later top-level blocks and element lines go to the block before; after a refusal all are dropped",
       "#begin[GAEB]\n#end[GAEB]\n[_Note]x[end]\n#begin[PrjInfo]\n[Name]N[end]\n#end[PrjInfo]\n"
       "#begin[Position]\n#end[Position]\n#begin[_Late]\n#end[_Late]\n",
       "GAEB\n  _Note = \"x\"\n  PrjInfo\n    Name = \"N\"\n"
       "1 13 9:1 Objekt Position unbekannt.\n"
       "1 106 0:0 Das oberste Objekt kann zur Zeit nicht durch _Late ersetzt werden.\n"},
      {"#end at file level ends the reading",
       InPrjInfo("[Name]N[end]\n") + "#end[GAEB]\n#begin[_Late]\n[_x]1[end]\n#end[_Late]\n",
       "GAEB\n  PrjInfo\n    Name = \"N\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT does not leave the loop, so one run shows every case that differs.
    EXPECT_EQ(DumpOf(c.input), c.dump);
  }
}

TEST(ReaderStructure, MessagesAreFiledAgainstTheObjectBeingRead) {
  GaebTree tree;
  tree.ReadBuffer(InPrjInfo("[Unsinn]1[end]\n"), "test.d83");
  ASSERT_NE(PrjInfo(tree), nullptr);
  // The message hangs on the block that was open when the unknown element was read, not on the top
  // object. The size is checked first because the lines below take the first entry.
  ASSERT_EQ(PrjInfo(tree)->Messages().size(), 1u);
  EXPECT_EQ(PrjInfo(tree)->Messages()[0].code, 15);
  EXPECT_EQ(PrjInfo(tree)->Messages()[0].node, PrjInfo(tree));
  // Asking the tree collects the message from the child once; it is not filed a second time at the
  // top.
  EXPECT_EQ(tree.AllMessages().size(), 1u);
}

// The read result points at the first error of the read: warnings before it and messages
// from before the read do not count.
TEST(ReaderStructure, ReadResultNamesTheFirstErrorOfTheRead) {
  struct Case {
    std::string text;
    // Both are 0 when the read met no error; otherwise they count from 1 as the messages do.
    int line, column;
  };
  const std::vector<Case> cases = {
      {InPrjInfo("[Name]N[end]\n"), 0, 0},
      {InPrjInfo("\t[Name]N[end]\n[Unsinn]1[end]\n[Bez]2[end\n"), 4, 15},
      {InLv("#begin[Position]\n#end[LVBereich]\n"), 5, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GaebTree tree;
    // An error that is already in the tree when the read starts. It must not be taken for an error
    // of the read, which the first case shows by expecting 0 and 0.
    tree.AddMessage("vorher", kError, 1);
    const ReadResult read = tree.ReadBuffer(c.text, "test.d83");
    // The status stays kRead even where errors were found: errors in the content do not turn the
    // file into an unread one.
    EXPECT_EQ(read.status, ReadResult::kRead);
    EXPECT_EQ(read.format, FileFormat::kGaeb2000);
    EXPECT_EQ(read.errorLine, c.line);
    EXPECT_EQ(read.errorColumn, c.column);
  }
}

TEST(ReaderStructure, PrivateElementsAndObjectsAreFoundByName) {
  GaebTree tree;
  tree.ReadBuffer(InPrjInfo("[_Info]a|b[end]\n[_Info]c[end]\n#begin[_Anhang]\n#end[_Anhang]\n"), "test.d83");
  GaebObject* prj = PrjInfo(tree);
  ASSERT_NE(prj, nullptr);
  // The name is found in any case, and without an index the first match is returned. The index
  // counts from 0, so 1 below is the second "_Info".
  const GaebElement* info = prj->FindPrivateElement("_INFO");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Kind(), KindRaw);
  // A private element keeps its value in one piece: the bar does not split it.
  EXPECT_EQ(info->Text(), "a|b");
  ASSERT_NE(prj->FindPrivateElement("_info", 1), nullptr);
  EXPECT_EQ(prj->FindPrivateElement("_info", 1)->Text(), "c");
  ASSERT_NE(prj->FindPrivateObject("_anhang"), nullptr);
  EXPECT_EQ(prj->FindPrivateObject("_anhang")->Name(), "_Anhang");

  // The private block comes first and takes the place of the still empty top object. The GAEB
  // block behind it then has to be looked up as a private child, yet it keeps its type number and
  // still accepts PrjInfo.
  GaebTree renamed;
  renamed.ReadBuffer("#begin[_Format]\n#end[_Format]\n" + InPrjInfo("[Name]N[end]\n"), "test.d83");
  EXPECT_EQ(renamed.Name(), "_Format");
  GaebObject* gaeb = renamed.FindPrivateObject("GAEB");
  ASSERT_NE(gaeb, nullptr);
  EXPECT_EQ(gaeb->TypeId(), 100);
  ASSERT_NE(gaeb->Slot("PrjInfo"), nullptr);
}

// ---------------------------------------------------------------------------------------
// The factory

TEST(ReaderFactory, BuildsClassesKindsAndPrivateObjectsByName) {
  struct Case {
    const char* name;
    int typeId;
    const char* builtName;  // null: nothing built
  };
  // Names come in with their brackets, as they stand in a begin line. Blanks and case are ignored,
  // so "[ l v ]" builds LV, and the node bears the spelling of the factory rather than that of the
  // input. A private name is kept as written. Empty brackets and an empty string build nothing,
  // like an unknown name.
  const std::vector<Case> cases = {
      {"[Position]", 210, "Position"},
      {"[ l v ]", 193, "LV"},
      {"[Datum]", KindDate, "Datum"},
      {"[uhrzeit]", KindTime, "Uhrzeit"},
      {"[Woche]", KindWeek, "Woche"},
      {"[oz]", KindOZ, "OZ"},
      {"[StLNr]", KindStLNr, "StLNr"},
      {"[Text]", KindFreeText, "Text"},
      {"[LVText]", KindLongText, "LVText"},
      {"[_Mine]", 258, "_Mine"},
      {"[GAEB]", 100, "GAEB"},
      {"[Unsinn]", 0, nullptr},
      {"[]", 0, nullptr},
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GaebTree tree;
    // At 2 a "[GAEB]" gives a node of its own; at 1, in the test below, the same name gives the
    // tree itself.
    GaebNode* node = CreateObject(tree, c.name, 2);
    if (!c.builtName) {
      EXPECT_EQ(node, nullptr);
      // Without this the check for a node below would fail in the cases that expect none.
      continue;
    }
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node, &tree);
    EXPECT_EQ(node->TypeId(), c.typeId);
    EXPECT_EQ(node->Name(), c.builtName);
  }
}

TEST(ReaderFactory, FirstGaebBlockIsTheTopObject) {
  GaebTree tree;
  // No second object is made: the tree already is the top object, and in this place the name is
  // matched ignoring case and raises no message.
  EXPECT_EQ(CreateObject(tree, "[gaeb]", 1), &tree);
  EXPECT_TRUE(tree.AllMessages().empty());
}

// ---------------------------------------------------------------------------------------
// Files: paths, GAEB 90 and what is not GAEB 2000

class ReaderFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, std::string_view content) {
    // The stream is a temporary, so the file is closed at the end of its statement and complete
    // before the path is returned. Writing the same name again replaces the content, which the
    // loops below rely on.
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Has to stay above dir_: members are initialised in the order of their declaration, and dir_
  // refers to the path inside this object.
  const testing::ScratchDir scratch_;
  const std::filesystem::path& dir_ = scratch_.Path();
};

TEST_F(ReaderFiles, Gaeb90IsRecognisedAndNotParsed) {
  const std::string gaeb2000 = InPrjInfo("[Name]N[end]\n");
  struct Case {
    const char* name;
    std::string content;
    bool gaeb90;
  };
  // Each content ends in a good GAEB 2000 file, so the first line alone decides. A line starting
  // with "00" must be 80 characters long without its line end: 2 + 78 is recognised, 2 + 79 is
  // not. "T0" is enough at any length, but only in upper case.
  const std::vector<Case> cases = {
      {"80 characters and CR LF starting 00", "00" + std::string(78, 'x') + "\r\n" + gaeb2000, true},
      {"80 characters and LF starting 00", "00" + std::string(78, 'x') + "\n" + gaeb2000, true},
      {"T0 with any length", "T0 Leistungsverzeichnis\r\n" + gaeb2000, true},
      {"81 characters starting 00", "00" + std::string(79, 'x') + "\r\n" + gaeb2000, false},
      {"80 characters starting 01", "01" + std::string(78, 'x') + "\r\n" + gaeb2000, false},
      {"lower-case t0", "t0\n" + gaeb2000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("lv.d83", c.content);
    GaebTree tree;
    const ReadResult read = tree.Read(path.c_str());
    EXPECT_EQ(read.status == ReadResult::kGaeb90, c.gaeb90);
    EXPECT_EQ(read.format == FileFormat::kGaeb90, c.gaeb90);
    if (c.gaeb90) {
      EXPECT_EQ(cli::FormatMessages(tree), "1 17 1:1 Wahrscheinlich ist die Datei " + path + " eine GAEB 90 Datei.\n");
      // The GAEB 2000 text behind the first line must leave no trace in the tree.
      EXPECT_EQ(tree.FirstChild(), nullptr);
    } else {
      // Looks only for the message number between its blanks. The first line is no GAEB 2000
      // either, and what else is said about it is left open here.
      EXPECT_EQ(cli::FormatMessages(tree).find(" 17 "), std::string::npos);
    }
  }
}

TEST_F(ReaderFiles, NothingGaeb2000GivesOnlyMessage13) {
  // Several of these hold a tab, but the tab warning must not appear beside the one message. A
  // GAEB block with nothing in it counts as nothing read, just like an empty file.
  const std::vector<std::string> contents = {
      "Sehr geehrte Damen und Herren,\n\tanbei das Angebot.\n",
      "",
      "#begin[Unsinn]\n[Bez]x\ty[end]\n#end[Unsinn]\n",
      "#begin[GAEB]\n\t\n#end[GAEB]\n",
      // A first block that is not the top object has nowhere to go.
      "#begin[Vergabe]\n[DP]83[end]\n#end[Vergabe]\n",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    const std::string path = Write("brief.txt", content);
    GaebTree tree;
    const ReadResult read = tree.Read(path.c_str());
    EXPECT_EQ(read.status, ReadResult::kNotGaeb2000);
    EXPECT_EQ(read.format, FileFormat::kNone);
    EXPECT_EQ(cli::FormatMessages(tree), "1 10 1:1 Wahrscheinlich ist die Datei " + path + " keine GAEB2000 Datei.\n");
  }
}

TEST_F(ReaderFiles, UnreadablePaths) {
  const std::string missing = (dir_ / "fehlt.d83").string();
  const std::string directory = dir_.string();
  // A pipe would wait for a writer forever, a device never ends, a huge file would fill the
  // memory: all are refused before anything is read.
  const std::string fifo = (dir_ / "pipe.d83").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Write("huge.d83", "#begin[GAEB]\n");
  // One byte above the limit. The file is lengthened without writing its content, so the test
  // needs neither the time nor the disk space of a real file of that size, while its first line
  // still looks like a good start.
  ASSERT_EQ(::truncate(huge.c_str(), kMaxInputFileSize + 1), 0);
  struct Case {
    const char* path;
    std::string messages;
  };
  // An empty path is refused without a message, a null path with one. The literals are split after
  // "\xC3\xB6" and "\x9F" because the letters that follow are hexadecimal digits and would
  // otherwise become part of the escape.
  const std::vector<Case> cases = {
      {nullptr, "1 16 1:1 Der Dateiname ist falsch.\n"},
      {"", ""},
      {missing.c_str(), "1 16 1:1 Die Datei " + missing +
                            " konnte nicht ge\xC3\xB6"
                            "ffnet werden.\n"},
      {directory.c_str(), "1 16 1:1 Die Datei " + directory +
                              " konnte nicht ge\xC3\xB6"
                              "ffnet werden.\n"},
      {fifo.c_str(), "1 16 1:1 Die Datei " + fifo + " ist keine gew\xC3\xB6hnliche Datei und wird nicht gelesen.\n"},
      {"/dev/zero", "1 16 1:1 Die Datei /dev/zero ist keine gew\xC3\xB6hnliche Datei und wird nicht gelesen.\n"},
      {huge.c_str(), "1 16 1:1 Die Datei " + huge +
                         " ist gr\xC3\xB6\xC3\x9F"
                         "er als 2 GB und wird nicht gelesen.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "null");
    GaebTree tree;
    const ReadResult read = tree.Read(c.path);
    EXPECT_EQ(read.status, ReadResult::kNoFile);
    EXPECT_EQ(read.format, FileFormat::kNone);
    EXPECT_EQ(read.errorLine, c.messages.empty() ? 0 : 1);
    EXPECT_EQ(cli::FormatMessages(tree), c.messages);
  }
}

// Runs check in a child process whose address space may grow by room bytes beyond what it
// uses now; true when check returned true there.
bool InLimitedMemory(std::size_t room, const std::function<bool()>& check) {
  // The limit cannot be taken back once the hard value is lowered, so it is set in a child and the
  // test process stays as it was.
  pid_t child = ::fork();
  if (child < 0) return false;
  // Nothing but the exit status gets back to the parent. A failed EXPECT inside check would go
  // unnoticed, which is why check has to return its verdict.
  if (child == 0) {
    std::size_t pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      // The first number in statm is the size of the address space in pages.
      if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t size = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + room;
    // Soft and hard limit are the same. The child then leaves through _exit, which skips the exit
    // handlers and the buffered output it inherited from the parent.
    rlimit limit{size, size};
    ::setrlimit(RLIMIT_AS, &limit);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal, for instance after an abort, has not exited normally and counts as
  // false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file is read in pieces: one twice the size of the memory left is no reason to stop.
// A tree that does not fit into the memory left is reported and reading ends, never an abort.
TEST_F(ReaderFiles, MemoryLeftLimitsTheTreeNotTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  const std::string big = Write("big.d83", InPrjInfo("[Name]N[end]\n"));
  // Grows the file to 128 MiB of zero bytes, twice the 64 MiB allowed below. The padding stands
  // behind the closed GAEB block, where it cuts nothing off, so no message is expected.
  ASSERT_EQ(::truncate(big.c_str(), off_t{128} << 20), 0);
  EXPECT_TRUE(InLimitedMemory(std::size_t{64} << 20, [&] {
    GaebTree tree;
    return tree.Read(big.c_str()).IsRead() && cli::FormatMessages(tree).empty();
  }));

  std::string lines;
  // Each line is 15 bytes, 30 million bytes together. With 64 MiB for two million elements there
  // are about 33 bytes for each, too few for the tree.
  for (int i = 0; i < 2'000'000; ++i) lines += "[Bez]Teil[end]\n";
  const std::string many = InLv("#begin[LVBereich]\n[OZ]01[end]\n" + lines + "#end[LVBereich]\n");
  // The text is built before the child starts, so it belongs to the memory already in use and the
  // 64 MiB are left for the tree.
  EXPECT_TRUE(InLimitedMemory(std::size_t{64} << 20, [&] {
    GaebTree tree;
    const ReadResult read = tree.ReadBuffer(many, "many.d83");
    // Running out of memory still counts as read, with the early stop marked. The message is
    // compared as a whole, so no complaint about unclosed blocks may come with it.
    return read.IsRead() && read.stoppedEarly &&
           cli::FormatMessages(tree) == "1 16 1:1 F\xC3\xBCr die Datei many.d83 reicht der Arbeitsspeicher nicht.\n";
  }));
}

// A read tells the sink of its settings how far it got.
TEST_F(ReaderFiles, ReadReportsProgressToItsOwnSink) {
  struct Sink : ProgressSink {
    void SetRange(int low, int high) override { range = {low, high}; }
    void SetPosition(int percent) override { last = percent; }
    // Starts at -1, which a read does not report here, so a sink that was never called can be told
    // from one that was set to 0.
    std::pair<int, int> range{-1, -1};
    int last = -1;
  };
  const std::string path = Write("lv.d83", InPrjInfo("[Name]N[end]\n"));
  // The cast gives both entries the same type, without which the list would not compile.
  for (const char* p : {path.c_str(), static_cast<const char*>(nullptr)}) {
    GaebTree tree;
    Sink sink;
    ArgumentRecorder hook;
    // The settings take addresses, so sink and hook are declared before the call and live until
    // the checks are done.
    tree.Read(p, {.hook = &hook, .progress = &sink});
    if (p) {
      EXPECT_EQ(sink.range, std::make_pair(0, 100));
      // Only the last position is kept: a finished read has to end at 100, even for a file this
      // short.
      EXPECT_EQ(sink.last, 100);
    } else {
      EXPECT_EQ(sink.range, std::make_pair(-1, -1)) << "a read refused at once shows no progress";
    }
  }
}

// ---------------------------------------------------------------------------------------
// Hostile input

TEST(ReaderHostile, DeepNestingIsCutAtTheDepthLimitAndReadingGoesOn) {
  // Far beyond the depth limit, and enough to exhaust the stack if the reader called itself once
  // for each block.
  const int n = 200000;
  const std::string deep = Repeat("#begin[LVBereich]\n", n);
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "open to the end");
    GaebTree tree;
    tree.ReadBuffer(
        InLv(deep + (closed ? Repeat("#end[LVBereich]\n", n) + "#begin[LVBereich]\n[OZ]02[end]\n#end[LVBereich]\n"
                            : std::string())),
        "test.d83");
    // GAEB, Vergabe and LV take three of the hundred levels; blocks open to the end of the
    // file are a file cut short.
    EXPECT_EQ(
        cli::FormatMessages(tree),
        "1 12 102:1 Das Fehlerobjekt liegt zu tief.\n" +
            std::string(
                closed
                    ? ""
                    : "1 12 200007:1 Die Datei endet vorzeitig: ihr oberstes Objekt wird nicht geschlossen. Vermutlich "
                      "fehlt ihr Rest (ein abgebrochenes Herunterladen, ein unvollst\xC3\xA4ndiges Kopieren).\n"));
    GaebObject* lv = tree.Slot("Vergabe")->Slot("LV");
    ASSERT_NE(lv, nullptr);
    int levels = 0;
    // Follows the first child on each level, which is enough because the nested blocks have no
    // siblings before them.
    for (GaebObject* o = lv->FirstChildObject(); o; o = o->FirstChildObject()) ++levels;
    EXPECT_EQ(levels, 97);
    // The block behind the nest must land beside it in LV. That holds only if the skipped begin
    // and end lines were counted against each other correctly.
    GaebObject* second = GaebObject::NextObject(lv->FirstChildObject());
    if (closed) {
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->MemberText("OZ"), "02");
    } else {
      EXPECT_EQ(second, nullptr);
    }
  }
}

TEST(ReaderHostile, NulByteEndsTheInputAndSaysWhere) {
  // Starts behind the position, which differs from case to case and is put in front by each of
  // them.
  const std::string stopped = " Die Datei enth\xC3\xA4lt ein Nullzeichen. Der Rest der Datei wurde nicht gelesen.\n";
  const std::string nothing = "1 10 1:1 Wahrscheinlich ist die Datei test.d83 keine GAEB2000 Datei.\n";
  struct Case {
    std::string input;
    std::string dump;
    bool stoppedEarly;
  };
  // The lengths are given because a string built from a bare literal would end at its first zero
  // byte: 13 + 1 + 12 = 26 in the first case. Change them together with the text. A zero byte
  // inside a value also makes that element faulty, and both messages name column 7, behind the six
  // characters of "[Bez]a". The message about the zero byte stands in for the one about a file
  // that ends early.
  const std::vector<Case> cases = {
      {InPrjInfo(std::string("[Name]N[end]\n\0[Bez]x[end]\n", 26)),
       "GAEB\n  PrjInfo\n    Name = \"N\"\n1 12 4:1" + stopped, true},
      {InPrjInfo(std::string("[Name]N[end]\n[Bez]a\0b[end]\n", 27)),
       "GAEB\n  PrjInfo\n    Name = \"N\"\n1 15 4:7 PrjInfo: Fehler im Element [Bez].\n1 12 4:7" + stopped, true},
      {std::string("#begin[GAEB]\n\0", 14) + InPrjInfo("[Name]N[end]\n"), "GAEB\n" + nothing + "1 12 2:1" + stopped,
       true},
      {std::string("\0#begin[GAEB]\n", 14) + "[_x]1[end]\n#end[GAEB]\n", "GAEB\n" + nothing + "1 12 1:1" + stopped,
       true},
      // NUL bytes that only pad the file out, or stand behind a "#end" at file level, which
      // ends the reading anyway, cut nothing off.
      {InPrjInfo("[Name]N[end]\n") + std::string("\0\0\r\n\0", 5), "GAEB\n  PrjInfo\n    Name = \"N\"\n", false},
      {InPrjInfo("[Name]N[end]\n") + "#end\n" + std::string("\0#begin[x]", 10), "GAEB\n  PrjInfo\n    Name = \"N\"\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dump);
    GaebTree tree;
    const ReadResult read = tree.ReadBuffer(c.input, "test.d83");
    EXPECT_EQ(cli::DumpTree(tree), c.dump);
    // The tree and the result of the read both carry this mark and have to agree.
    EXPECT_EQ(tree.readStoppedEarly, c.stoppedEarly);
    EXPECT_EQ(read.stoppedEarly, c.stoppedEarly);
  }
}

TEST(ReaderHostile, NamesAreCutAt255Characters) {
  // 301 characters with the underscore, so the cut name is the underscore and 254 letters.
  const std::string privateName = std::string(1, '_').append(300, 'a');
  const std::string unknownName(300, 'Q');
  GaebTree tree;
  tree.ReadBuffer(InPrjInfo("[" + privateName + "]v[end]\n#begin[" + privateName + "]\n#end[" + privateName + "]\n" +
                            "#begin[" + unknownName + "]\n#end[" + unknownName + "]\n"),
                  "test.d83");
  ASSERT_NE(PrjInfo(tree), nullptr);
  const std::string cut = privateName.substr(0, 255);
  // A null name asks for no particular one and finds the first private element.
  ASSERT_NE(PrjInfo(tree)->FindPrivateElement(nullptr), nullptr);
  EXPECT_EQ(PrjInfo(tree)->FindPrivateElement(nullptr)->Name(), cut);
  EXPECT_EQ(PrjInfo(tree)->FindPrivateElement(nullptr)->Text(), "v");
  ASSERT_NE(PrjInfo(tree)->FindPrivateObject(nullptr), nullptr);
  EXPECT_EQ(PrjInfo(tree)->FindPrivateObject(nullptr)->Name(), cut);
  // The sole message is the one for the unknown block. The end lines are cut in the same way as
  // the begin lines; otherwise there would be a message about names that differ.
  EXPECT_EQ(cli::FormatMessages(tree), "1 11 7:1 PrjInfo: Objekt " + unknownName.substr(0, 255) + " unbekannt.\n");
}

TEST(ReaderHostile, OverlongMessageTextsAreFilledAndCut) {
  const std::string name(5000, 'B');
  // Unlike the names of private elements and of blocks, the name of an unknown element appears in
  // full, here 5000 characters. The line is 5002 + 1 + 5 = 5008 characters long, which puts the
  // message at column 5009.
  EXPECT_EQ(DumpOf(InPrjInfo("[" + name + "]v[end]\n")),
            "GAEB\n  PrjInfo\n1 15 3:5009 Unbekanntes Element [" + name + "] im Objekt PrjInfo, Argumente: v.\n");
  // A giant value is named by its first 64 KiB.
  const std::string value(100000, 'v');
  const std::string dump = DumpOf(InPrjInfo("[Unbekannt]" + value + "[end]\n"));
  // The four dots follow directly on the first 65536 characters and mark the cut.
  EXPECT_NE(dump.find("Argumente: " + value.substr(0, 65536) + " ...."), std::string::npos);
  // Leaves a few thousand characters for the rest of the message, too few for the remaining 34464
  // of the value to appear anywhere.
  EXPECT_LT(dump.size(), 70000u);
}

}  // namespace
}  // namespace kalvora
