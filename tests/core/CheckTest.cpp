// SPDX-License-Identifier: GPL-3.0-or-later
// The structural check of a read tree: value checks of every element kind, child checks,
// severity overrides, message texts, and the rules of the award and LV classes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Dump.h"
#include "toolbox/Check.h"
#include "toolbox/GaebTree.h"

namespace kalvora {
namespace {

// ---------------------------------------------------------------------------------------
// Building blocks of small tenders.

const std::string kHeader =
    "#begin[GAEBInfo]\n[Version]1.1[end]\n[VersMon]11[end]\n[VersJahr]2000[end]\n"
    "[Datum]17.03.2025[end]\n[Zeichensatz]ANSI[end]\n#end[GAEBInfo]\n";

// An LV header with an OZ structure, as every LV with items needs.
std::string Info(std::string_view kurzLang = "1", std::string_view more = "") {
  // Makes an LV header that passes the check: one OZ level of length four, matching the 0010 of
  // Position(). A kurzLang of 2 allows items without long text, and more is pasted in ahead of
  // that level, so a test can add members or a further LVGlied.
  return "#begin[LVInfo]\n[Name]RB-01[end]\n[Bez]Rohbau[end]\n[KurzLang]" + std::string(kurzLang) + "[end]\n" +
         std::string(more) + "#begin[LVGlied]\n[Typ]Position[end]\n[Laenge]4[end]\n#end[LVGlied]\n#end[LVInfo]\n";
}
// Lacks the LVGlied, which the check accepts while an LV holds just notes and reports once there
// are items or execution descriptions.
const std::string kInfoWithoutGlied =
    "#begin[LVInfo]\n[Name]RB-01[end]\n[Bez]Rohbau[end]\n[KurzLang]1[end]\n#end[LVInfo]\n";

// The smallest description the check accepts for an item. It must stay above kTender: these
// constants are initialised from top to bottom, and kTender calls Position(), which reads this
// one.
const std::string kText = "#begin[Beschreibung]\n[Langtext]Mauerwerk[end]\n#end[Beschreibung]\n";

// Both arguments are raw file lines: members go between the OZ and the description, children
// behind it. The OZ is fixed, so kPos below gives the path of an item made here and put directly
// into an LV.
std::string Position(std::string_view members = "", std::string_view children = "") {
  return "#begin[Position]\n[OZ]0010[end]\n" + std::string(members) + kText + std::string(children) +
         "#end[Position]\n";
}

// info replaces the whole header, not part of it; tests that add header members build one with
// Info() first.
std::string Lv(std::string_view content, const std::string& info = Info()) {
  return "#begin[LV]\n" + info + std::string(content) + "#end[LV]\n";
}

// dp takes part in the rules and is not just a label: with 84, a bid, a surcharge item with
// surcharge amounts must have a GB, with 83 it need not.
std::string Vergabe(std::string_view inner, std::string_view dp = "83") {
  return "#begin[Vergabe]\n[DP]" + std::string(dp) + "[end]\n" + std::string(inner) + "#end[Vergabe]\n";
}

// With header set to false the GAEBInfo is left out, to provoke its missing-object message. Tests
// that need a faulty GAEBInfo write the outer block by hand.
std::string Gaeb(std::string_view body, bool header = true) {
  return "#begin[GAEB]\n" + (header ? kHeader : std::string()) + std::string(body) + "#end[GAEB]\n";
}

// A small complete tender that checks clean; the value tables change one value in it.
const std::string kTender = Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n#end[PrjInfo]\n" + Vergabe(Lv(Position())));

// The tree-wide messages as `SEVERITY CODE TEXT` lines; where the reader places elements
// in the file is not what these tests are about.
std::string Findings(const GaebTree& tree) {
  // A formatted message reads severity, code, line:column, text. The loop cuts from the second
  // blank up to the third: "1 15 3:29 PrjInfo: ..." has blanks at 1, 4 and 9 and becomes "1 15
  // PrjInfo: ...". Line breaks within a value must arrive escaped, or one message would be split
  // in two here.
  std::string out;
  std::istringstream lines(cli::FormatMessages(tree));
  for (std::string line; std::getline(lines, line);) {
    std::size_t code = line.find(' ');
    std::size_t pos = line.find(' ', code + 1);
    std::size_t text = line.find(' ', pos + 1);
    out += line.substr(0, pos) + line.substr(text) + '\n';
  }
  return out;
}

// Separates reader messages from check findings: a test file the reader complains about fails
// here. A failing ASSERT ends this helper, not the calling test, which goes on with the tree as it
// is.
void ReadClean(GaebTree& tree, const std::string& file) {
  ASSERT_TRUE(tree.ReadBuffer(file, "check.d83").IsRead()) << file;
  ASSERT_EQ(cli::FormatMessages(tree), "") << "the reader already complained about\n" << file;
}

// Reading and checking use a tree of their own, so nothing carries over between two files. The
// result holds findings of the check, since ReadClean() fails the test if the reader left any.
std::string CheckFile(const std::string& file) {
  GaebTree tree;
  ReadClean(tree, file);
  tree.Check();
  return Findings(tree);
}

// Goes down one slot per name, starting at top, and takes the first object of each kind. A missing
// step gives null at once instead of asking a null object for its next slot; callers assert on the
// result.
GaebObject* At(GaebObject& top, const std::vector<const char*>& slots) {
  GaebObject* o = &top;
  for (const char* s : slots) {
    o = o->Slot(s);
    if (!o) return nullptr;
  }
  return o;
}

// Paths name an item with its OZ in brackets, so a case that changes the OZ cannot use this
// constant and spells out its path, as in Position(01.0010).
const char* const kPos = "GAEB.Vergabe.LV.Position(0010)";

// Adds the line break after each finding, so the result compares directly with Findings(), which
// ends its lines the same way.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view l : lines) (out += l) += '\n';
  return out;
}

// ---------------------------------------------------------------------------------------
// Value checks: one value of the tender replaced, then the whole tree checked.

struct ValueCase {
  std::vector<const char*> object;  // slots from the top object down
  // Fetched with Member(), which also hands out an element for a member the tender does not fill,
  // such as GB.
  const char* member;
  std::string value;
  // Findings() of the whole tree after the change, not just those of this member; empty means
  // none.
  std::string expected;
};

// Each case starts from a newly read tender that is known to pass, so what Check() finds comes
// from the one value set here. The value is set after reading and so reaches the check without
// going through a file line.
void RunValueCases(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + cli::Quote(c.value));
    GaebTree tree;
    ReadClean(tree, kTender);
    GaebObject* o = At(tree, c.object);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->Member(c.member), nullptr);
    o->Member(c.member)->SetText(c.value);
    tree.Check();
    EXPECT_EQ(Findings(tree), c.expected);
  }
}

// The value cases rest on this: a finding of the unchanged tender would turn up in their results
// as well.
TEST(CheckValueTest, TheTenderItselfIsClean) { EXPECT_EQ(CheckFile(kTender), ""); }

// Length is reported before a line break, and that before characters an OZ may not have.
// "ABCDEFGH\n" has nine characters against eight and contains a break, so it gets 100 and 109;
// "AB\r\nCD" has six and gets 109 alone. The leading 2 is a warning, while a bad OZ character is a
// 1. A date is measured with day and month padded: 1.2.20011 becomes 01.02.20011, eleven
// characters against ten.
TEST(CheckValueTest, TextKinds) {
  // Slot names as At() walks them; GAEB is not listed because the tree itself is that object.
  const std::vector<const char*> prj = {"PrjInfo"}, info = {"GAEBInfo"};
  const std::vector<const char*> pos = {"Vergabe", "LV", "Position"};
  const std::vector<const char*> text = {"Vergabe", "LV", "Position", "Beschreibung"};
  RunValueCases({
      // AN 8, required.
      {prj, "Name", "ABCDEFGH", ""},
      {prj, "Name", "ABCDEFGHIJ", "2 100 Die Anzahl der Zeichen im Element GAEB.PrjInfo.Name ist grösser als 8.\n"},
      {prj, "Name", "", "2 101 Im Element GAEB.PrjInfo.Name muss ein Wert vorhanden sein.\n"},
      {prj, "Name", "AB\r\nCD", "2 109 Im Element GAEB.PrjInfo.Name sind Sonderzeichen vorhanden.\n"},
      {prj, "Name", "ABCDEFGH\n",
       Lines({"2 100 Die Anzahl der Zeichen im Element GAEB.PrjInfo.Name ist grösser als 8.",
              "2 109 Im Element GAEB.PrjInfo.Name sind Sonderzeichen vorhanden."})},
      // Optional members may stay empty; unlimited texts take anything.
      {prj, "Bez", "", ""},
      {prj, "Beschreib", std::string(5000, 'x') + "\r\nmehr", ""},
      // Date, time and standard-text number have their fixed lengths.
      {info, "Datum", "", "2 101 Im Element GAEB.GAEBInfo.Datum muss ein Wert vorhanden sein.\n"},
      {info, "Datum", "1.2.20011", "2 100 Die Anzahl der Zeichen im Element GAEB.GAEBInfo.Datum ist grösser als 10.\n"},
      {info, "Uhrzeit", "10:000", "2 100 Die Anzahl der Zeichen im Element GAEB.GAEBInfo.Uhrzeit ist grösser als 5.\n"},
      {text, "StLNr", std::string(18, '1'),
       std::string("2 100 Die Anzahl der Zeichen im Element ") + kPos + ".Beschreibung.StLNr ist grösser als 17.\n"},
      // Long texts only have to be there.
      {text, "Langtext", "",
       std::string("2 101 Im Element ") + kPos + ".Beschreibung.Langtext muss ein Wert vorhanden sein.\n"},
      {text, "Langtext", std::string(3000, 'y') + "\n[Tx", ""},
      // The OZ: digits, letters and blanks only.
      {pos, "OZ", "01020010", ""},
      {pos, "OZ", "01 0010A", ""},
      {pos, "OZ", "01.0010", "1 112 Im Element GAEB.Vergabe.LV.Position(01.0010).OZ sind Sonderzeichen vorhanden.\n"},
      {pos, "OZ", "0010\xE4", "1 112 Im Element GAEB.Vergabe.LV.Position(0010ä).OZ sind Sonderzeichen vorhanden.\n"},
      {pos, "OZ", "00\n10",
       Lines({"2 109 Im Element GAEB.Vergabe.LV.Position(00\\n10).OZ sind Sonderzeichen vorhanden.",
              "1 112 Im Element GAEB.Vergabe.LV.Position(00\\n10).OZ sind Sonderzeichen vorhanden."})},
      {pos, "OZ", "123456789012345",
       "2 100 Die Anzahl der Zeichen im Element GAEB.Vergabe.LV.Position(123456789012345).OZ ist grösser als 14.\n"},
      {pos, "OZ", "", "2 101 Im Element GAEB.Vergabe.LV.Position().OZ muss ein Wert vorhanden sein.\n"},
  });
}

// Comma and point both serve as decimal sign, but just one of them and once, so a thousands
// separator makes the number invalid. Decimals are reported before line breaks, and those before
// the invalid number. In "1,234\n5" whatever follows the comma is counted, break included, giving
// 5 against 2 decimals; the same value then gets 109 and 110. A break is a 1 in a number and a 2
// in a text. A blank DP trims to nothing and so counts as missing.
TEST(CheckValueTest, Numbers) {
  const std::vector<const char*> pos = {"Vergabe", "LV", "Position"};
  // The 102 message ends with the path, the 110 message goes on after it with the value, hence one
  // piece to append and one to put in front.
  const std::string gb = std::string(" im Element ") + kPos + ".GB";
  const std::string invalid = std::string("1 110 Im Element ") + kPos + ".GB ist die ungültige Zahl ";
  RunValueCases({
      // GB is N 14.2.
      {pos, "GB", "12,34", ""},
      {pos, "GB", "-12.34", ""},
      {pos, "GB", "+7", ""},
      {pos, "GB", "12,345", "2 102 Die Anzahl der Nachkommastellen (3>2) ist zu Gross" + gb + ".\n"},
      {pos, "GB", "12345678901234", ""},
      {pos, "GB", "123456789012345",
       std::string("2 100 Die Anzahl der Zeichen im Element ") + kPos + ".GB ist grösser als 14.\n"},
      // An exponent is no number the program reads, whatever its value would be.
      {pos, "GB", "1e5", invalid + "1e5 vorhanden.\n"},
      {pos, "GB", "1E+5", invalid + "1E+5 vorhanden.\n"},
      {pos, "GB", "1.2345e2", invalid + "1.2345e2 vorhanden.\n"},
      {pos, "GB", "1e-5", invalid + "1e-5 vorhanden.\n"},
      // Invalid numbers.
      {pos, "GB", "1.234,5", invalid + "1.234,5 vorhanden.\n"},
      {pos, "GB", "1,2.3", invalid + "1,2.3 vorhanden.\n"},
      {pos, "GB", "e5", invalid + "e5 vorhanden.\n"},
      {pos, "GB", "+e5", invalid + "+e5 vorhanden.\n"},
      {pos, "GB", "5-", invalid + "5- vorhanden.\n"},
      {pos, "GB", "--5", invalid + "--5 vorhanden.\n"},
      {pos, "GB", "1e5e6", invalid + "1e5e6 vorhanden.\n"},
      {pos, "GB", "12a", invalid + "12a vorhanden.\n"},
      {pos, "GB", "1 000", invalid + "1 000 vorhanden.\n"},
      // A line break in a number is an error, and the number is invalid; decimals come first.
      {pos, "GB", "1\n2",
       Lines({std::string("1 109 Im Element ") + kPos + ".GB sind Sonderzeichen vorhanden.",
              invalid + "1\\n2 vorhanden."})},
      {pos, "GB", "1,234\n5",
       Lines({"2 102 Die Anzahl der Nachkommastellen (5>2) ist zu Gross" + gb + ".",
              std::string("1 109 Im Element ") + kPos + ".GB sind Sonderzeichen vorhanden.",
              invalid + "1,234\\n5 vorhanden."})},
      // Blanks around a number do not count.
      {pos, "GB", "   7   ", ""},
      {{"Vergabe"}, "DP", " ", "2 101 Im Element GAEB.Vergabe.DP muss ein Wert vorhanden sein.\n"},
  });
}

// Blanks are gone from the stored number itself after Check(), not just skipped in the comparison:
// GB reads 7. A text keeps its blanks; " m " is three characters, within the four that ME allows.
TEST(CheckValueTest, NumbersAreTrimmedTextsAreNot) {
  GaebTree tree;
  ReadClean(tree, kTender);
  GaebObject* pos = At(tree, {"Vergabe", "LV", "Position"});
  ASSERT_NE(pos, nullptr);
  pos->Member("GB")->SetText(" 7 ");
  pos->Member("ME")->SetText(" m ");
  tree.Check();
  EXPECT_EQ(Findings(tree), "");
  EXPECT_EQ(pos->MemberText("GB"), "7");
  EXPECT_EQ(pos->MemberText("ME"), " m ");
}

// The list comes last: a value already faulted for its length or a line break gets no 114, so
// UNICODE8BIT, eleven characters against ten, yields 100 alone. Texts match in either case, so j
// passes for J. Numbers match by value, so " 84 " passes for 84, and 8x is rejected as a number
// before the list is reached. The lists have holes that matter: 87 is not a DP, and AnzEPAnteile
// may be 0 or 2 to 6 but not 1.
TEST(CheckValueTest, AllowedValues) {
  const std::vector<const char*> info = {"GAEBInfo"}, pos = {"Vergabe", "LV", "Position"};
  const std::vector<const char*> lvInfo = {"Vergabe", "LV", "LVInfo"};
  RunValueCases({
      // Texts are compared without regard to case.
      {info, "Zeichensatz", "unicode", ""},
      {info, "Zeichensatz", "UTF8",
       "1 114 Im Element GAEB.GAEBInfo.Zeichensatz ist der unbekannte Wert UTF8 vorhanden. "
       "(Erlaubt sind \"ANSI,OEM,UNICODE\")\n"},
      {pos, "Entf", "j", ""},
      {pos, "Entf", "X",
       std::string("1 114 Im Element ") + kPos + ".Entf ist der unbekannte Wert X vorhanden. (Erlaubt sind \"J,N\")\n"},
      // A value with another fault is not also compared with the list.
      {info, "Zeichensatz", "UNICODE8BIT",
       "2 100 Die Anzahl der Zeichen im Element GAEB.GAEBInfo.Zeichensatz ist grösser als 10.\n"},
      {info, "Zeichensatz", "ANSI\n", "2 109 Im Element GAEB.GAEBInfo.Zeichensatz sind Sonderzeichen vorhanden.\n"},
      // Numbers are compared as integers, the list shows them in table order.
      {{"Vergabe"}, "DP", "84", ""},
      {{"Vergabe"}, "DP", " 84 ", ""},
      {{"Vergabe"},
       "DP",
       "87",
       "1 114 Im Element GAEB.Vergabe.DP ist der unbekannte Wert 87 vorhanden. (Erlaubt sind "
       "\"81,82,83,84,85,86,88\")\n"},
      {{"Vergabe"}, "DP", "8x", "1 110 Im Element GAEB.Vergabe.DP ist die ungültige Zahl 8x vorhanden.\n"},
      {lvInfo, "AnzEPAnteile", "0", ""},
      {lvInfo, "AnzEPAnteile", "1",
       "1 114 Im Element GAEB.Vergabe.LV.LVInfo.AnzEPAnteile ist der unbekannte Wert 1 vorhanden. "
       "(Erlaubt sind \"0,2,3,4,5,6\")\n"},
      {lvInfo, "KurzLang", "4",
       "1 114 Im Element GAEB.Vergabe.LV.LVInfo.KurzLang ist der unbekannte Wert 4 vorhanden. (Erlaubt sind "
       "\"1,2,3\")\n"},
  });
}

// Message records in raising order, as (code, node concerned).
std::vector<std::pair<int, const GaebNode*>> Raised(const GaebTree& tree) {
  // Repetitions share one path, so their messages read alike in Findings(). Pairing the code with
  // the node shows which of them was meant and in what order they were looked at.
  std::vector<std::pair<int, const GaebNode*>> out;
  for (const MessageRecord& m : tree.AllMessages()) out.emplace_back(m.code, m.node);
  return out;
}

// Of the flags passed to CheckValue(), 1 demands a value and 0x10 takes the repetitions along.
// With both set, the call on the first Bez covers three elements; with 1 alone it stays with the
// first.
TEST(CheckValueTest, RepetitionsAreCheckedOnlyWithTheirFlag) {
  GaebTree tree;
  ReadClean(tree, Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n[Bez]a[end]\n[Bez]b[end]\n[Bez]c[end]\n#end[PrjInfo]\n" +
                       Vergabe(Lv(Position()))));
  GaebObject* prj = tree.Slot("PrjInfo");
  GaebElement* first = prj->FindMember("Bez");
  ASSERT_NE(first, nullptr);
  auto* second = static_cast<GaebElement*>(first->NextOfKind());
  ASSERT_NE(second, nullptr);
  auto* third = static_cast<GaebElement*>(second->NextOfKind());
  ASSERT_NE(third, nullptr);
  // 61 letters and a break make 62 characters against the 60 of Bez, so the first element fails
  // twice, once in each pass. The second fails just for being empty, the third just for its break.
  first->SetText(std::string(61, 'x') + "\n");
  second->SetText("");
  third->SetText("c\r\n");

  // Lengths and missing values from the first occurrence on, then the rest from the last back.
  EXPECT_EQ(first->CheckValue(0x11, prj), 0);
  using Found = std::vector<std::pair<int, const GaebNode*>>;
  // Forward pass: 100 at the first, 101 at the second. Backward pass: 109 at the third, then at
  // the first. CheckValue() returned 0 because something was found; it returns 1 when nothing is.
  EXPECT_EQ(Raised(tree), (Found{{100, first}, {101, second}, {109, third}, {109, first}}));
  EXPECT_EQ(Findings(tree), Lines({"2 100 Die Anzahl der Zeichen im Element GAEB.PrjInfo.Bez ist grösser als 60.",
                                   "2 101 Im Element GAEB.PrjInfo.Bez muss ein Wert vorhanden sein.",
                                   "2 109 Im Element GAEB.PrjInfo.Bez sind Sonderzeichen vorhanden.",
                                   "2 109 Im Element GAEB.PrjInfo.Bez sind Sonderzeichen vorhanden."}));

  // Messages pile up in the tree from call to call, so they are cleared before the next
  // comparison.
  tree.ClearMessages();
  EXPECT_EQ(first->CheckValue(1, prj), 0);
  EXPECT_EQ(Raised(tree), (Found{{100, first}, {109, first}}));

  // The class check passes flag 0 for Bez: the repetitions are left alone.
  tree.ClearMessages();
  // The first Bez is put right while the other two stay faulty, so an empty result shows that
  // Check() did not look at them.
  first->SetText("a");
  tree.Check();
  EXPECT_EQ(Findings(tree), "");
}

// A repetition that a program appends may have no name. So that its message can show a full path,
// it goes by the name of the first occurrence, and the element still has that name after the
// check.
TEST(CheckValueTest, RepetitionTakesTheNameOfTheFirstOccurrence) {
  GaebTree tree;
  ReadClean(tree, Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n[Bez]Neubau[end]\n#end[PrjInfo]\n"));
  GaebObject* prj = tree.Slot("PrjInfo");
  GaebElement* bez = prj->FindMember("Bez");
  ASSERT_NE(bez, nullptr);
  // A repetition appended by a program, without a name of its own.
  GaebElement* added = tree.NewElement(TextType(60));
  // The shared element id is what makes this a repetition of Bez; the ASSERT on NextOfKind()
  // confirms the link before anything is checked through it.
  added->SetElementId(bez->ElementId());
  prj->AppendChild(added);
  added->SetText("Kita\r\n");
  ASSERT_EQ(bez->NextOfKind(), added);

  // Called on the first element, whose own text is in order, so the one finding belongs to the
  // appended element. Without 0x10 the call would not reach it.
  EXPECT_EQ(bez->CheckValue(0x10, prj), 0);
  EXPECT_EQ(Findings(tree), "2 109 Im Element GAEB.PrjInfo.Bez sind Sonderzeichen vorhanden.\n");
  ASSERT_EQ(tree.AllMessages().size(), 1u);
  EXPECT_EQ(tree.AllMessages()[0].name, "Bez");
  EXPECT_EQ(added->Name(), "Bez");
}

// The first DP stays 83 and valid; the finding comes from the second, which is trimmed to 87 and
// compared with the same list as the member itself.
TEST(CheckValueTest, NumberRepetitionsAreTrimmedAndChecked) {
  GaebTree tree;
  ReadClean(tree, Gaeb(Vergabe(Lv(Position()))));
  GaebObject* vergabe = tree.Slot("Vergabe");
  GaebElement* dp = vergabe->FindMember("DP");
  ASSERT_NE(dp, nullptr);
  // Hands over an element line in split form, the name first and its argument after it. DP is
  // already filled, so this one becomes a repetition.
  ASSERT_NE(vergabe->ReadElement(std::vector<std::string>{"DP", " 87 "}), nullptr);
  auto* again = static_cast<GaebElement*>(dp->NextOfKind());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(dp->CheckValue(0x11, vergabe), 0);
  EXPECT_EQ(again->Text(), "87");
  EXPECT_EQ(Findings(tree),
            "1 114 Im Element GAEB.Vergabe.DP ist der unbekannte Wert 87 vorhanden. "
            "(Erlaubt sind \"81,82,83,84,85,86,88\")\n");
}

// A finished message may have up to 2000 characters. room is what remains for the value after the
// text of message 25, its placeholders included, the twelve characters of GAEB.Vergabe and the two
// of DP. A value of that length still appears in full; with one character more a fixed replacement
// text is stored, with severity and code kept. The 100 message does not contain the value, so its
// text is the same in both runs.
TEST(CheckValueTest, OverlongMessageTextsAreReplaced) {
  GaebTree tree;
  ReadClean(tree, kTender);
  GaebElement* dp = tree.Slot("Vergabe")->Member("DP");
  // Message 25 is filled with the path "GAEB.Vergabe", the name "DP" and the value.
  const std::size_t room = 2000 - tree.GetMessageText(25).size() - std::string("GAEB.Vergabe").size() - 2;
  const std::string tooLong = "Die Anzahl der Zeichen im Element GAEB.Vergabe.DP ist grösser als 2.";

  dp->SetText(std::string(room, 'x'));
  tree.Check();
  EXPECT_EQ(Findings(tree), Lines({"2 100 " + tooLong, "1 110 Im Element GAEB.Vergabe.DP ist die ungültige Zahl " +
                                                           std::string(room, 'x') + " vorhanden."}));

  tree.ClearMessages();
  dp->SetText(std::string(room + 1, 'x'));
  tree.Check();
  EXPECT_EQ(Findings(tree), Lines({"2 100 " + tooLong, "1 110 Das Fehlerobjekt liegt zu tief."}));
}

// Without a tree the findings are filed with the element, and the parent may be null. 12,345 has
// three decimals against two. The empty formula shows what the flag does: with 0 it passes and the
// call returns 1, with 1 a value is demanded, 101 is raised and the call returns 0.
TEST(CheckValueTest, ElementWithoutTreeKeepsItsOwnMessages) {
  auto number = CreateNumberElement(14, 2);
  number->SetText("12,345");
  EXPECT_EQ(number->CheckValue(1, nullptr), 0);
  ASSERT_EQ(number->Messages().size(), 1u);
  EXPECT_EQ(number->Messages()[0].code, 102);
  EXPECT_EQ(number->Messages()[0].severity, kWarning);

  auto formula = CreateElementOfType(KindType(KindFormula));
  EXPECT_EQ(formula->CheckValue(0, nullptr), 1);
  EXPECT_EQ(formula->CheckValue(1, nullptr), 0);
  ASSERT_EQ(formula->Messages().size(), 1u);
  EXPECT_EQ(formula->Messages()[0].code, 101);
}

// ---------------------------------------------------------------------------------------
// Severity overrides and the message table.

TEST(CheckMessagesTest, SeverityOverrides) {
  // The file yields one finding about an element, a Name of ten characters against eight, and one
  // about an object, the LV missing from the award. An override aimed at one must leave the other
  // as it was.
  const std::string file = Gaeb("#begin[PrjInfo]\n[Name]ABCDEFGHIJ[end]\n#end[PrjInfo]\n" + Vergabe(""));
  const std::string name = "100 Die Anzahl der Zeichen im Element GAEB.PrjInfo.Name ist grösser als 8.\n";
  const std::string lv = "103 Das Objekt GAEB.Vergabe.LV fehlt.\n";
  struct Case {
    // An override gives a severity and three keys: code, object type id and element id. The third
    // case registers three overrides, each wrong in a different key, to show that a message about
    // an element is compared on each of them.
    std::vector<SeverityOverride> overrides;
    std::string expected;
  } cases[] = {
      {{}, "2 " + name + "1 " + lv},
      {{{3, 100, 211, 10009}}, "3 " + name + "1 " + lv},
      // Another element, object or code leaves the message alone.
      {{{3, 100, 211, 10010}, {3, 100, 196, 10009}, {3, 101, 211, 10009}}, "2 " + name + "1 " + lv},
      // A second registration of the same key changes the first.
      {{{4, 100, 211, 10009}, {3, 100, 211, 10009}}, "3 " + name + "1 " + lv},
      // For a message about an object the element id is not compared.
      {{{2, 103, 241, 4711}}, "2 " + name + "2 " + lv},
  };
  for (const Case& c : cases) {
    // Overrides are registered with a tree, so each case takes a new one and sets them before the
    // check raises its messages.
    GaebTree tree;
    for (const SeverityOverride& o : c.overrides)
      tree.AddSeverityOverride(o.severity, o.code, o.objectTypeId, o.elementId);
    ReadClean(tree, file);
    tree.Check();
    EXPECT_EQ(Findings(tree), c.expected) << c.overrides.size() << " overrides";
  }
}

// Takes one finding about an element that was read and one about an element the file lacks, and
// follows where each is filed: in the list of the tree, with the node, and under a position in the
// file.
TEST(CheckMessagesTest, FindingsAreFiledWithTheNodeAndItsPosition) {
  GaebTree tree;
  ReadClean(tree, Gaeb("#begin[PrjInfo]\n[Name]ABCDEFGHIJ[end]\n#end[PrjInfo]\n" +
                       Vergabe("#begin[AG]\n" + std::string("#begin[Adresse]\n[Name1]G[end]\n#end[Adresse]\n") +
                               "#end[AG]\n" + Lv(Position()))));
  tree.Check();
  GaebElement* name = tree.Slot("PrjInfo")->FindMember("Name");
  GaebObject* adresse = At(tree, {"Vergabe", "AG", "Adresse"});
  ASSERT_EQ(tree.AllMessages().size(), 2u);
  const MessageRecord& tooLong = tree.AllMessages()[0];
  EXPECT_EQ(tooLong.node, name);
  EXPECT_EQ(tooLong.object, tree.Slot("PrjInfo"));
  EXPECT_EQ(tooLong.name, "Name");
  EXPECT_EQ(tooLong.line, 10);
  // The finding is filed twice, in the list of the tree and with the element, and both must carry
  // the same text.
  ASSERT_EQ(name->Messages().size(), 1u);
  EXPECT_EQ(name->Messages()[0].text, tooLong.text);
  // PLZ was never read: its finding is placed where its address is.
  const MessageRecord& missing = tree.AllMessages()[1];
  EXPECT_EQ(missing.node, adresse->FindMember("PLZ"));
  EXPECT_EQ(missing.name, "PLZ");
  // A message shows line and column one higher than the node's own Line() and Column(), so the
  // addition belongs in the comparison.
  EXPECT_EQ(missing.line, adresse->Line() + 1);
  EXPECT_EQ(missing.column, adresse->Column() + 1);
  EXPECT_GT(missing.line, 0);
}

// Indexes run from 0 to kMessageTextCount - 1; SetMessageText() returns 0 for the two values just
// outside and 1 when it has stored the text. Reading outside the table gives text 0, which is
// empty until the application sets it; an element without a tree gets an empty text. Texts set in
// the tree are seen from its nodes and used by the check. Message 26 takes the path of the parent
// first and the name of the child second, so a replacement has to keep that order.
TEST(CheckMessagesTest, MessageTable) {
  GaebTree tree;
  EXPECT_EQ(tree.SetMessageText(kMessageTextCount, "x"), 0);
  EXPECT_EQ(tree.SetMessageText(-1, "x"), 0);
  for (int i = 0; i < kMessageTextCount; ++i) EXPECT_EQ(tree.MessageText(i), DefaultMessageTexts()[i]) << i;
  EXPECT_EQ(tree.MessageText(99), "");
  // Outside the table a node gets text 0, whatever the application put there.
  EXPECT_EQ(tree.SetMessageText(0, "?"), 1);
  EXPECT_EQ(tree.MessageText(99), "?");
  EXPECT_EQ(tree.MessageText(-1), "?");
  EXPECT_EQ(CreateTextElement(8)->MessageText(26), "");

  // Replaced texts are what the check raises.
  EXPECT_EQ(tree.SetMessageText(26, "Fehlt: %s / %s"), 1);
  ReadClean(tree, Gaeb(Vergabe("")));
  EXPECT_EQ(tree.Slot("Vergabe")->MessageText(26), "Fehlt: %s / %s");
  tree.Check();
  EXPECT_EQ(Findings(tree), "1 103 Fehlt: GAEB.Vergabe / LV\n");
}

// ---------------------------------------------------------------------------------------
// Child checks.

TEST(CheckChildTest, MissingMandatoryChild) {
  // The flags work as in CheckValue(): 1 makes the child mandatory, 0x10 takes repetitions along.
  // A missing child is a finding with 1 set and passes without it, so after three calls there is
  // still one message.
  GaebTree tree;
  ReadClean(tree, Gaeb(Vergabe("")));
  GaebObject* vergabe = tree.Slot("Vergabe");
  EXPECT_EQ(CheckChild(0x11, *vergabe, nullptr, "LV"), 0);
  EXPECT_EQ(CheckChild(0x10, *vergabe, nullptr, "LV"), 1);
  EXPECT_EQ(CheckChild(0, *vergabe, nullptr, "LV"), 1);
  EXPECT_EQ(Findings(tree), "1 103 Das Objekt GAEB.Vergabe.LV fehlt.\n");
  ASSERT_EQ(tree.AllMessages().size(), 1u);
  // There is no child to file the message with, so it goes to the parent, and to the parent's own
  // list as well.
  EXPECT_EQ(tree.AllMessages()[0].node, vergabe);
  EXPECT_EQ(vergabe->Messages().size(), 1u);
}

TEST(CheckChildTest, RepetitionsAreExaminedLastToFirst) {
  GaebTree tree;
  // The block lacks its Text, so each one that is looked at leaves exactly one 101 and the
  // messages become a record of the visits.
  const std::string empty = "#begin[ZusText]\n#end[ZusText]\n";
  ReadClean(tree, Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n" + empty + empty + empty + "#end[PrjInfo]\n"));
  GaebObject* prj = tree.Slot("PrjInfo");
  GaebObject* z1 = prj->Slot("ZusText");
  ASSERT_NE(z1, nullptr);
  auto* z2 = static_cast<GaebObject*>(z1->NextOfKind());
  ASSERT_NE(z2, nullptr);
  auto* z3 = static_cast<GaebObject*>(z2->NextOfKind());
  ASSERT_NE(z3, nullptr);

  CheckChild(0x10, *prj, z1, "ZusText");
  // The three texts are identical, so the order is read from the object each message was raised
  // for.
  std::vector<const GaebObject*> order;
  for (const MessageRecord& m : tree.AllMessages()) order.push_back(m.object);
  EXPECT_EQ(order, (std::vector<const GaebObject*>{z3, z2, z1}));
  EXPECT_EQ(Findings(tree), Lines({"2 101 Im Element GAEB.PrjInfo.ZusText.Text muss ein Wert vorhanden sein.",
                                   "2 101 Im Element GAEB.PrjInfo.ZusText.Text muss ein Wert vorhanden sein.",
                                   "2 101 Im Element GAEB.PrjInfo.ZusText.Text muss ein Wert vorhanden sein."}));

  // Without the repetition flag only the first one is looked at.
  tree.ClearMessages();
  CheckChild(0, *prj, z1, "ZusText");
  ASSERT_EQ(tree.AllMessages().size(), 1u);
  EXPECT_EQ(tree.AllMessages()[0].object, z1);
}

// Keeps the reported percentages in the order they arrive, so that a whole run can be compared at
// once. The range is accepted and ignored.
class RecordingSink : public ProgressSink {
 public:
  void SetRange(int, int) override {}
  void SetPosition(int percent) override { positions.push_back(percent); }
  std::vector<int> positions;
};

// The tender has eight objects, so the n-th reports n times 100 divided by 8, cut to a whole
// number: 12 for 12.5, 37 for 37.5. A missed or doubly counted object would shift the row or keep
// it from ending at 100.
TEST(CheckChildTest, ProgressCountsEveryCheckedObjectOnce) {
  GaebTree tree;
  ReadClean(tree, kTender);
  RecordingSink sink;
  tree.Check(&sink);
  // GAEBInfo, PrjInfo, Vergabe, LV, LVInfo, LVGlied, Position, Beschreibung.
  EXPECT_EQ(sink.positions, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
  // sink is declared after tree and so destroyed before it; a pointer left in the tree would
  // dangle.
  EXPECT_EQ(tree.CheckProgress(), nullptr) << "nothing of the check stays with the tree";
}

// ---------------------------------------------------------------------------------------
// Structure of the top object, the award and the parties.

struct FileCase {
  // Printed when a case fails; the rows run in one loop, so the line number alone would not tell
  // them apart.
  const char* what;
  std::string file;
  std::string expected;
};

// EXPECT lets the table run on after a failing row, and each row gets a tree of its own from
// CheckFile().
void RunFileCases(const std::vector<FileCase>& cases) {
  for (const FileCase& c : cases) EXPECT_EQ(CheckFile(c.file), c.expected) << c.what;
}

const std::string kLv = Lv(Position());
// Leaves out Zeichensatz, so GAEBInfo raises one finding of its own, which marks its place in the
// check order.
const std::string kHeaderWithoutCharset =
    "#begin[GAEBInfo]\n[Version]1.1[end]\n[VersMon]11[end]\n[VersJahr]2000[end]\n[Datum]17.03.2025[end]\n"
    "#end[GAEBInfo]\n";

// members may hold whole blocks as well as element lines; the bank case nests a Bank block this
// way.
std::string Adresse(std::string_view members) { return "#begin[Adresse]\n" + std::string(members) + "#end[Adresse]\n"; }
// Name1 and PLZ are the two members the check demands of an address, so this one adds no findings
// to a case.
const std::string kAdresse = Adresse("[Name1]Gemeinde Sonnental[end]\n[PLZ]79999[end]\n");

// Besides the header, GAEB needs one of the listed content objects, and PrjInfo does not count as
// one. The check goes through header, project data, content and additional texts in this order.
// One row shows it by putting the award first, PrjInfo second and the header last, each with a
// fault: the findings still start with the header. Missing content is reported before the
// additional texts are visited.
TEST(CheckStructureTest, TopObject) {
  const std::string list = "(Vergabe, Rechnung, LVKatalog, Katalog, KostErm, Raumbuch, AblaufPlanung, Bestellung)";
  RunFileCases({
      {"header and award", Gaeb(Vergabe(kLv)), ""},
      {"header alone", Gaeb(""), "1 103 Eines der folgenden Objekte fehlt im Objekt GAEB. " + list + "\n"},
      {"project data is no content", Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n#end[PrjInfo]\n"),
       "1 103 Eines der folgenden Objekte fehlt im Objekt GAEB. " + list + "\n"},
      {"no header", Gaeb(Vergabe(kLv), false), "1 103 Das Objekt GAEB.GAEBInfo fehlt.\n"},
      {"header checked before the content", "#begin[GAEB]\n" + kHeaderWithoutCharset + Vergabe("") + "#end[GAEB]\n",
       Lines({"2 101 Im Element GAEB.GAEBInfo.Zeichensatz muss ein Wert vorhanden sein.",
              "1 103 Das Objekt GAEB.Vergabe.LV fehlt."})},
      {"children in check order, not in file order",
       "#begin[GAEB]\n" + Vergabe("") + "#begin[PrjInfo]\n#end[PrjInfo]\n" + kHeaderWithoutCharset + "#end[GAEB]\n",
       Lines({"2 101 Im Element GAEB.GAEBInfo.Zeichensatz muss ein Wert vorhanden sein.",
              "2 101 Im Element GAEB.PrjInfo.Name muss ein Wert vorhanden sein.",
              "1 103 Das Objekt GAEB.Vergabe.LV fehlt."})},
      {"additional texts last", Gaeb("#begin[ZusText]\n#end[ZusText]\n"),
       Lines({"1 103 Eines der folgenden Objekte fehlt im Objekt GAEB. " + list,
              "2 101 Im Element GAEB.ZusText.Text muss ein Wert vorhanden sein."})},
  });
}

TEST(CheckStructureTest, OnlyOneContentKind) {
  // Only the findings about the top object: what the content kinds report about themselves
  // is checked elsewhere.
  auto aboutTop = [](const std::string& file) {
    GaebTree tree;
    ReadClean(tree, file);
    tree.Check();
    std::string out;
    // The tree is itself the top object, so comparing the node with its address keeps the messages
    // about GAEB and drops those about its children.
    for (const MessageRecord& m : tree.AllMessages())
      if (m.node == &tree) out += std::to_string(m.severity) + ' ' + std::to_string(m.code) + ' ' + m.text + '\n';
    return out;
  };
  // A DP is enough to make the object exist; what else it may lack is filtered out by aboutTop.
  const std::string rechnung = "#begin[Rechnung]\n[DP]89[end]\n#end[Rechnung]\n";
  const std::string raumbuch = "#begin[Raumbuch]\n[DP]61[end]\n#end[Raumbuch]\n";
  EXPECT_EQ(aboutTop(Gaeb(Vergabe(kLv) + rechnung)),
            "1 104 Es darf nur eines der Objekte (Vergabe Rechnung ) in GAEB existieren.\n");
  // Raumbuch comes first in the file and last in the message: the names follow a fixed order of
  // the content kinds. Each name is followed by a blank, hence the one before the closing bracket.
  EXPECT_EQ(aboutTop(Gaeb(raumbuch + rechnung + Vergabe(kLv))),
            "1 104 Es darf nur eines der Objekte (Vergabe Rechnung Raumbuch ) in GAEB existieren.\n");
  EXPECT_EQ(aboutTop(Gaeb(raumbuch)), "");
}

// The award passes without a client, but a party that is there needs an Adresse. The address is
// checked before the party's own members, so a missing Name1 is reported ahead of a DVNr of nine
// characters against eight. ArtStaat may have 12 characters in AG and 10 in AN, so twelve pass in
// one and eleven fail in the other. NameStaat is looked at once ArtStaat is filled. Among the
// children of the award, VergabeInfo comes before AG, AG before AN, and AN before the LV, even
// where the file has them the other way round.
TEST(CheckStructureTest, AwardAndParties) {
  const std::string ag = "GAEB.Vergabe.AG";
  RunFileCases({
      {"award without LV", Gaeb(Vergabe("")), "1 103 Das Objekt GAEB.Vergabe.LV fehlt.\n"},
      {"award without client", Gaeb(Vergabe(kLv)), ""},
      {"award without DP", Gaeb("#begin[Vergabe]\n" + kLv + "#end[Vergabe]\n"),
       "2 101 Im Element GAEB.Vergabe.DP muss ein Wert vorhanden sein.\n"},
      {"DP 87", Gaeb(Vergabe(kLv, "87")),
       "1 114 Im Element GAEB.Vergabe.DP ist der unbekannte Wert 87 vorhanden. (Erlaubt sind "
       "\"81,82,83,84,85,86,88\")\n"},
      {"client with address", Gaeb(Vergabe("#begin[AG]\n" + kAdresse + "#end[AG]\n" + kLv)), ""},
      {"client without address", Gaeb(Vergabe("#begin[AG]\n[VergNr]VG-17[end]\n#end[AG]\n" + kLv)),
       "1 103 Das Objekt GAEB.Vergabe.AG.Adresse fehlt.\n"},
      {"address without PLZ", Gaeb(Vergabe("#begin[AG]\n" + Adresse("[Name1]Gemeinde[end]\n") + "#end[AG]\n" + kLv)),
       "2 101 Im Element GAEB.Vergabe.AG.Adresse.PLZ muss ein Wert vorhanden sein.\n"},
      {"client: address first, then the members",
       Gaeb(Vergabe("#begin[AG]\n[DVNr]123456789[end]\n" + Adresse("[PLZ]79999[end]\n") + "#end[AG]\n" + kLv)),
       Lines({"2 101 Im Element GAEB.Vergabe.AG.Adresse.Name1 muss ein Wert vorhanden sein.",
              "2 100 Die Anzahl der Zeichen im Element GAEB.Vergabe.AG.DVNr ist grösser als 8."})},
      {"client ArtStaat is AN 12, NameStaat only with it",
       Gaeb(Vergabe("#begin[AG]\n[ArtStaat]123456789012[end]\n" + kAdresse +
                    "#end[AG]\n"
                    "#begin[AN]\n[NameStaat]ABCD[end]\n[ArtStaat]12345678901[end]\n" +
                    kAdresse + "#end[AN]\n" + kLv)),
       Lines({"2 100 Die Anzahl der Zeichen im Element GAEB.Vergabe.AN.ArtStaat ist grösser als 10.",
              "2 100 Die Anzahl der Zeichen im Element GAEB.Vergabe.AN.NameStaat ist grösser als 3."})},
      {"NameStaat without ArtStaat is not looked at",
       Gaeb(Vergabe("#begin[AN]\n[NameStaat]ABCD[end]\n" + kAdresse + "#end[AN]\n" + kLv)), ""},
      {"children in check order, not in file order",
       Gaeb(Vergabe(Lv(Position("[ME]Stueck[end]\n")) + "#begin[AN]\n#end[AN]\n#begin[AG]\n#end[AG]\n"
                                                        "#begin[VergabeInfo]\n[Art]9[end]\n#end[VergabeInfo]\n")),
       Lines({"1 114 Im Element GAEB.Vergabe.VergabeInfo.Art ist der unbekannte Wert 9 vorhanden. "
              "(Erlaubt sind \"1,2,3,4,5,6,7\")",
              "1 103 Das Objekt GAEB.Vergabe.AG.Adresse fehlt.", "1 103 Das Objekt GAEB.Vergabe.AN.Adresse fehlt.",
              std::string("2 100 Die Anzahl der Zeichen im Element ") + kPos + ".ME ist grösser als 4."})},
      {"every party needs an address",
       Gaeb(Vergabe("#begin[BenachOrt]\n#end[BenachOrt]\n#begin[AusfOrt]\n#end[AusfOrt]\n"
                    "#begin[Bedarfstraeger]\n#end[Bedarfstraeger]\n" +
                    kLv)),
       Lines({"1 103 Das Objekt GAEB.Vergabe.Bedarfstraeger.Adresse fehlt.",
              "1 103 Das Objekt GAEB.Vergabe.AusfOrt.Adresse fehlt.",
              "1 103 Das Objekt GAEB.Vergabe.BenachOrt.Adresse fehlt."})},
      {"bank needs all three",
       Gaeb(Vergabe("#begin[AG]\n" + Adresse("[Name1]G[end]\n[PLZ]1[end]\n#begin[Bank]\n[BLZ]1[end]\n#end[Bank]\n") +
                    "#end[AG]\n" + kLv)),
       Lines({"2 101 Im Element " + ag + ".Adresse.Bank.Bez muss ein Wert vorhanden sein.",
              "2 101 Im Element " + ag + ".Adresse.Bank.KontoNr muss ein Wert vorhanden sein."})},
      {"bidder consortium",
       Gaeb(Vergabe("#begin[AN]\n" + kAdresse + "#begin[BG]\n[BGBez]ARGE[end]\n#end[BG]\n#end[AN]\n" + kLv)),
       Lines({"2 101 Im Element GAEB.Vergabe.AN.BG.BGDatum muss ein Wert vorhanden sein.",
              "2 101 Im Element GAEB.Vergabe.AN.BG.BGNr muss ein Wert vorhanden sein."})},
  });
}

// A member tied to another is skipped while that other is empty: the 51 characters of longName
// exceed the 50 that WaeBez allows, yet are reported just where Wae is filled, in the project
// data; the last case shows the same skipping in VergabeInfo. A bar with nothing in front of it,
// as in |Antwort, gives an empty first argument, so Frage counts as missing although the line was
// read without complaint.
TEST(CheckStructureTest, ProjectData) {
  const std::string longName(51, 'E');
  RunFileCases({
      {"WaeBez without Wae is not looked at",
       Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n[WaeBez]" + longName + "[end]\n#end[PrjInfo]\n" + Vergabe(kLv)), ""},
      {"WaeBez with Wae",
       Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n[Wae]EUR[end]\n[WaeBez]" + longName + "[end]\n#end[PrjInfo]\n" +
            Vergabe(kLv)),
       "2 100 Die Anzahl der Zeichen im Element GAEB.PrjInfo.WaeBez ist grösser als 50.\n"},
      {"award data children",
       Gaeb(Vergabe("#begin[VergabeInfo]\n#begin[NaInfo]\n[NachtrStatus]9[end]\n#end[NaInfo]\n"
                    "#begin[InstHaltInfo]\n[InstHaltArt]IH[end]\n[BehandlArt]XX[end]\n#end[InstHaltInfo]\n"
                    "#begin[RahmVertrInfo]\n[RahmVertrBez]Rahmen[end]\n[RahmVertrBeg]1.1.2025[end]\n"
                    "#begin[AuftrWertSchl]\n[Anteil]50[end]\n#end[AuftrWertSchl]\n#end[RahmVertrInfo]\n"
                    "#end[VergabeInfo]\n" +
                    kLv)),
       Lines({"2 101 Im Element GAEB.Vergabe.VergabeInfo.NaInfo.NachtrNr muss ein Wert vorhanden sein.",
              "1 114 Im Element GAEB.Vergabe.VergabeInfo.NaInfo.NachtrStatus ist der unbekannte Wert 9 vorhanden. "
              "(Erlaubt sind \"1,2,3,4,5,6,7,8\")",
              "1 114 Im Element GAEB.Vergabe.VergabeInfo.InstHaltInfo.BehandlArt ist der unbekannte Wert XX vorhanden. "
              "(Erlaubt sind \"NA,VS,AM,WA,FR\")",
              "2 101 Im Element GAEB.Vergabe.VergabeInfo.RahmVertrInfo.AuftrWertSchl.Anzahl muss ein Wert vorhanden "
              "sein."})},
      {"communication entries and additional texts",
       Gaeb("#begin[PrjInfo]\n[Name]KITA[end]\n[Kommunikation]|Antwort[end]\n#begin[ZusText]\n[Text]Hinweis[end]\n"
            "[ExtDat]|Plan[end]\n#end[ZusText]\n#end[PrjInfo]\n" +
            Vergabe(kLv)),
       Lines({"2 101 Im Element GAEB.PrjInfo.Kommunikation.Frage muss ein Wert vorhanden sein.",
              "2 101 Im Element GAEB.PrjInfo.ZusText.ExtDat.ExtDatName muss ein Wert vorhanden sein."})},
      {"award data likewise",
       Gaeb(Vergabe("#begin[VergabeInfo]\n[WaeBez]" + longName + "[end]\n[GwlEinheit]Wochen[end]\n#end[VergabeInfo]\n" +
                    kLv)),
       "1 114 Im Element GAEB.Vergabe.VergabeInfo.GwlEinheit ist der unbekannte Wert Wochen vorhanden. "
       "(Erlaubt sind \"Jahre,Monate\")\n"},
  });
}

// ---------------------------------------------------------------------------------------
// The LV: content, header, sections and items.

TEST(CheckLvTest, Content) {
  // Must match the message word for word; the LV and its sections are expected to name the same
  // kinds.
  const std::string list = "(Hinweis, AusfBeschr, LVBereich, Position, ZuschlPosition)";
  // Has no closing line: a case appends its content and then the #end itself, so the section can
  // be empty or hold items.
  const std::string section = "#begin[LVBereich]\n[OZ]01[end]\n[Bez]Rohbau[end]\n";
  // Filled with LosGrNr alone, so it shows whether the group was checked at all: if so the four
  // findings below follow, if not there are none.
  const std::string lotGroup = "#begin[LosGr]\n[LosGrNr]1[end]\n#end[LosGr]\n";
  const std::string lotGroupFaults =
      Lines({"2 101 Im Element GAEB.Vergabe.LV.LosGr.LosNr muss ein Wert vorhanden sein.",
             "2 101 Im Element GAEB.Vergabe.LV.LosGr.Summe muss ein Wert vorhanden sein.",
             "2 101 Im Element GAEB.Vergabe.LV.LosGr.USt muss ein Wert vorhanden sein.",
             "2 101 Im Element GAEB.Vergabe.LV.LosGr.SummeBrutto muss ein Wert vorhanden sein."});
  // A note is content enough for an LV and needs no OZ structure; an item or an execution
  // description makes the LVGlied mandatory. A section needs content just as the LV does. A lot
  // group is looked at when the LV contains a section, even one that follows a note, and passed
  // over when there are just items. The findings about content follow the file, item 0010 before
  // section 01 before surcharge item 0020, whereas the award visits its children in a fixed order.
  RunFileCases({
      {"only a header", Gaeb(Vergabe(Lv("", kInfoWithoutGlied))),
       "1 103 Eines der folgenden Objekte fehlt im Objekt GAEB.Vergabe.LV. " + list + "\n"},
      {"one note", Gaeb(Vergabe(Lv("#begin[Hinweis]\n" + kText + "#end[Hinweis]\n", kInfoWithoutGlied))), ""},
      {"note without its text", Gaeb(Vergabe(Lv("#begin[Hinweis]\n#end[Hinweis]\n", kInfoWithoutGlied))),
       "1 103 Das Objekt GAEB.Vergabe.LV.Hinweis.Beschreibung fehlt.\n"},
      {"items without OZ structure", Gaeb(Vergabe(Lv(Position(), kInfoWithoutGlied))),
       "1 103 Das Objekt GAEB.Vergabe.LV.LVInfo.LVGlied fehlt.\n"},
      {"one execution description, its name is not checked",
       Gaeb(Vergabe(Lv("#begin[AusfBeschr]\n[AusfNr]1[end]\n[AusfBez]" + std::string(41, 'A') + "[end]\n" + kText +
                           "#end[AusfBeschr]\n",
                       kInfoWithoutGlied))),
       "1 103 Das Objekt GAEB.Vergabe.LV.LVInfo.LVGlied fehlt.\n"},
      {"empty section", Gaeb(Vergabe(Lv(section + "#end[LVBereich]\n"))),
       "1 103 Eines der folgenden Objekte fehlt im Objekt GAEB.Vergabe.LV.LVBereich(01). " + list + "\n"},
      {"section with an item", Gaeb(Vergabe(Lv(section + Position() + "#end[LVBereich]\n"))), ""},
      {"children in list order",
       Gaeb(Vergabe(Lv(Position("[ME]Stueck[end]\n") + section + "#end[LVBereich]\n" +
                       "#begin[ZuschlPosition]\n[OZ]0020[end]\n[ZuschlArt]Z[end]\n#end[ZuschlPosition]\n"))),
       Lines({std::string("2 100 Die Anzahl der Zeichen im Element ") + kPos + ".ME ist grösser als 4.",
              "1 103 Eines der folgenden Objekte fehlt im Objekt GAEB.Vergabe.LV.LVBereich(01). " + list,
              "1 103 Das Objekt GAEB.Vergabe.LV.ZuschlPosition(0020).Beschreibung fehlt."})},
      {"lot group of an LV without sections", Gaeb(Vergabe(Lv(Position() + lotGroup))), ""},
      {"lot group of an LV with sections", Gaeb(Vergabe(Lv(section + Position() + "#end[LVBereich]\n" + lotGroup))),
       lotGroupFaults},
      {"lot group beside a note and a section",
       Gaeb(Vergabe(Lv("#begin[Hinweis]\n" + kText + "#end[Hinweis]\n" + section + Position() + "#end[LVBereich]\n" +
                       lotGroup))),
       lotGroupFaults},
  });
}

// Members depend on each other here. With Summe filled and no SummePsch, NachlassProz is checked,
// and 1,234 is reported for three decimals against two; with SummePsch it is skipped and SummePsch
// itself is checked, 90,001 failing instead. Without Summe the USt is not looked at, and without
// AnzEPAnteile neither is the share name of 21 characters. The extra LVGlied stands ahead of the
// valid one that Info() adds, so its two findings show that one good level does not make up for a
// bad one.
TEST(CheckLvTest, Header) {
  const std::string faults = "GAEB.Vergabe.LV.LVInfo";
  RunFileCases({
      {"Name, Bez and KurzLang are required",
       Gaeb(Vergabe(Lv(Position(),
                       "#begin[LVInfo]\n#begin[LVGlied]\n[Typ]Position[end]\n[Laenge]4[end]\n#end[LVGlied]\n"
                       "#end[LVInfo]\n"))),
       Lines({"2 101 Im Element " + faults + ".Name muss ein Wert vorhanden sein.",
              "2 101 Im Element " + faults + ".Bez muss ein Wert vorhanden sein.",
              "2 101 Im Element " + faults + ".KurzLang muss ein Wert vorhanden sein."})},
      {"every OZ level is checked",
       Gaeb(Vergabe(Lv(Position(), Info("1", "#begin[LVGlied]\n[Typ]Stufe[end]\n#end[LVGlied]\n")))),
       Lines({"1 114 Im Element " + faults +
                  ".LVGlied.Typ ist der unbekannte Wert Stufe vorhanden. "
                  "(Erlaubt sind \"Los,LVStufe,Position,Index\")",
              "2 101 Im Element " + faults + ".LVGlied.Laenge muss ein Wert vorhanden sein."})},
      {"classification entries", Gaeb(Vergabe(Lv(Position(), Info("1", "[CPVSchl]45210000|[end]\n")))),
       "2 101 Im Element " + faults + ".CPVSchl.CPVText muss ein Wert vorhanden sein.\n"},
      {"AnzEPAnteile 0", Gaeb(Vergabe(Lv(Position(), Info("1", "[AnzEPAnteile]0[end]\n")))), ""},
      {"AnzEPAnteile 1", Gaeb(Vergabe(Lv(Position(), Info("1", "[AnzEPAnteile]1[end]\n")))),
       "1 114 Im Element " + faults +
           ".AnzEPAnteile ist der unbekannte Wert 1 vorhanden. (Erlaubt sind \"0,2,3,4,5,6\")\n"},
      {"share names only with AnzEPAnteile",
       Gaeb(Vergabe(Lv(Position(), Info("1", "[BezEPAnteil1]" + std::string(21, 'L') + "[end]\n")))), ""},
      {"discount members without a lump sum",
       Gaeb(Vergabe(Lv(Position(), Info("1", "[Summe]100,00[end]\n[NachlassProz]1,234[end]\n")))),
       "2 102 Die Anzahl der Nachkommastellen (3>2) ist zu Gross im Element " + faults + ".NachlassProz.\n"},
      {"discount members not with a lump sum",
       Gaeb(Vergabe(
           Lv(Position(), Info("1", "[Summe]100,00[end]\n[NachlassProz]1,234[end]\n[SummePsch]90,001[end]\n")))),
       "2 102 Die Anzahl der Nachkommastellen (3>2) ist zu Gross im Element " + faults + ".SummePsch.\n"},
      {"sums only with Summe", Gaeb(Vergabe(Lv(Position(), Info("1", "[USt]19,001[end]\n")))), ""},
  });
}

TEST(CheckLvTest, SectionSums) {
  // In a section a lump sum brings the discount members into the check, not the other way round.
  const std::string pos = Position();
  // Wraps the sums in a section with one valid item; without the item each case would also report
  // missing content.
  auto section = [&](std::string_view sums) {
    return Gaeb(Vergabe(
        Lv("#begin[LVBereich]\n[OZ]01[end]\n[Bez]Rohbau[end]\n" + std::string(sums) + pos + "#end[LVBereich]\n")));
  };
  const std::string in = " im Element GAEB.Vergabe.LV.LVBereich(01).";
  // NachlassProz with three decimals passes unnoticed until SummePsch is filled, the reverse of
  // the LV header. ZZVLfdNr likewise waits for ZZVGruppeNr; then its two characters exceed the one
  // allowed.
  RunFileCases({
      {"discount without lump sum", section("[Summe]1,00[end]\n[NachlassProz]1,234[end]\n"), ""},
      {"discount with lump sum", section("[Summe]1,00[end]\n[NachlassProz]1,234[end]\n[SummePsch]1,001[end]\n"),
       "2 102 Die Anzahl der Nachkommastellen (3>2) ist zu Gross" + in + "NachlassProz.\n"},
      {"ZZVLfdNr only with ZZVGruppeNr", section("[ZZVLfdNr]12[end]\n"), ""},
      {"ZZVLfdNr with ZZVGruppeNr", section("[ZZVGruppeNr]1[end]\n[ZZVLfdNr]12[end]\n"),
       "2 100 Die Anzahl der Zeichen im Element GAEB.Vergabe.LV.LVBereich(01).ZZVLfdNr ist grösser als 1.\n"},
  });
}

// The cases of a rule mostly come in pairs that differ in the one thing the rule asks about.
// Beauftragt needs ZZGruppeNr, in items and surcharge items alike. FrMenge J rules out a
// Mengensplit, and a split needs both an amount (MengeProz or Menge) and a KatZuord. Surcharge
// amounts call for GB with DP 84 and not with 83. Langtext may be missing when KurzLang is 2, and
// must be there when it is 1.
TEST(CheckLvTest, ItemRules) {
  const std::string pos = kPos;
  // Has both a share and an assignment, so what is reported beside it comes from the FrMenge or
  // Menge of the item and not from the split.
  const std::string split = "#begin[Mengensplit]\n[MengeProz]50[end]\n[KatZuord]KatLB|LB|012[end]\n#end[Mengensplit]\n";
  // OZ, ZuschlArt and description are filled in for each case, so a finding points to the members
  // passed in or to the DP around them. The OZ 0020 has to agree with surchargePath below.
  auto surcharge = [](std::string_view members) {
    return "#begin[ZuschlPosition]\n[OZ]0020[end]\n[ZuschlArt]Z[end]\n" + std::string(members) + kText +
           "#end[ZuschlPosition]\n";
  };
  const std::string surchargePath = "GAEB.Vergabe.LV.ZuschlPosition(0020)";
  // Makes the item a lead description, which then must have an UnterBeschr. Without this line even
  // an empty UnterBeschr is passed over.
  const std::string lead = "[LeitBeschr]J[end]\n";
  // EP has five decimals here and no finding is expected: the price of a sub-description is left
  // out of the check, while its UbNr, ME and description are looked at.
  const std::string sub = "#begin[UnterBeschr]\n[UbNr]1[end]\n[EP]1,23456[end]\n" + kText + "#end[UnterBeschr]\n";
  // In the later rows one member switches another on or off. EPAnteil1 with four decimals against
  // three is reported once EP is filled; BezugAusfNr is skipped when BezugOZ is there; ReMenge is
  // checked while VaMenge is empty; and an STLBBau block takes the place of StLNr, whose 18
  // characters would otherwise exceed 17. A faulty member without a finding in these rows is thus
  // the expected result.
  RunFileCases({
      // R1
      {"Beauftragt without ZZGruppeNr", Gaeb(Vergabe(Lv(Position("[Beauftragt]B[end]\n")))),
       "4 500 Das Element Beauftragt ist im Objekt Position nicht zulässig, weil ZZGruppeNr leer ist.\n"},
      {"Beauftragt with ZZGruppeNr", Gaeb(Vergabe(Lv(Position("[ZZGruppeNr]1[end]\n[Beauftragt]B[end]\n")))), ""},
      {"surcharge item Beauftragt without ZZGruppeNr", Gaeb(Vergabe(Lv(surcharge("[Beauftragt]B[end]\n")))),
       "4 500 Das Element Beauftragt ist im Objekt ZuschlPosition nicht zulässig, weil ZZGruppeNr leer ist.\n"},
      // R2 and R3
      {"FrMenge with one split", Gaeb(Vergabe(Lv(Position("[FrMenge]J[end]\n", split)))),
       "4 501 Das Objekt Mengensplit ist im Objekt " + pos + " nicht zulässig, weil FrMenge =J ist.\n"},
      {"split without FrMenge", Gaeb(Vergabe(Lv(Position("[Menge]10,0001[end]\n", split)))),
       "2 102 Die Anzahl der Nachkommastellen (4>3) ist zu Gross im Element " + pos + ".Menge.\n"},
      {"split needs a share",
       Gaeb(Vergabe(Lv(Position("",
                                "#begin[Mengensplit]\n[KatZuord]KatLB|LB|012[end]\n"
                                "#end[Mengensplit]\n")))),
       "1 105 Eines der folgenden Elemente fehlt im Objekt Mengensplit. (MengeProz oder Menge)\n"},
      {"split needs an assignment",
       Gaeb(Vergabe(Lv(Position("", "#begin[Mengensplit]\n[Menge]5[end]\n#end[Mengensplit]\n")))),
       "1 103 Das Objekt " + pos + ".Mengensplit.KatZuord fehlt.\n"},
      // R4
      {"surcharge amounts in a bid", Gaeb(Vergabe(Lv(surcharge("[GBZuschl]1,00[end]\n[Zuschlag]5,00[end]\n")), "84")),
       "2 101 Im Element " + surchargePath + ".GB muss ein Wert vorhanden sein.\n"},
      {"surcharge amounts in a tender",
       Gaeb(Vergabe(Lv(surcharge("[GBZuschl]1,00[end]\n[Zuschlag]5,00[end]\n")), "83")), ""},
      // R5
      {"no long text",
       Gaeb(Vergabe(Lv("#begin[Position]\n[OZ]0010[end]\n#begin[Beschreibung]\n[Kurztext]Mauer[end]\n"
                       "#end[Beschreibung]\n#end[Position]\n"))),
       "2 101 Im Element " + pos + ".Beschreibung.Langtext muss ein Wert vorhanden sein.\n"},
      {"no long text in a short-text LV",
       Gaeb(Vergabe(Lv("#begin[Position]\n[OZ]0010[end]\n#begin[Beschreibung]\n[Kurztext]Mauer[end]\n"
                       "#end[Beschreibung]\n#end[Position]\n",
                       Info("2")))),
       ""},
      // Sub-descriptions: only under a lead description, and their prices are not checked.
      {"sub-description EP is not checked", Gaeb(Vergabe(Lv(Position(lead, sub)))), ""},
      {"lead description without sub-description", Gaeb(Vergabe(Lv(Position(lead)))),
       "1 103 Das Objekt " + pos + ".UnterBeschr fehlt.\n"},
      {"sub-description without lead description",
       Gaeb(Vergabe(Lv(Position("", "#begin[UnterBeschr]\n#end[UnterBeschr]\n")))), ""},
      {"sub-description faults",
       Gaeb(Vergabe(Lv(Position(lead,
                                "#begin[UnterBeschr]\n[MeAng]J[end]\n[ME]Stueck[end]\n"
                                "#end[UnterBeschr]\n")))),
       Lines({"2 101 Im Element " + pos + ".UnterBeschr.UbNr muss ein Wert vorhanden sein.",
              "1 103 Das Objekt " + pos + ".UnterBeschr.Beschreibung fehlt.",
              "2 100 Die Anzahl der Zeichen im Element " + pos + ".UnterBeschr.ME ist grösser als 4."})},
      {"measurement needs its formula",
       Gaeb(Vergabe(Lv(Position("", "#begin[Aufmass]\n[KurzAuf]Wand[end]\n#end[Aufmass]\n")))),
       "2 101 Im Element " + pos + ".Aufmass.Ansatz091 muss ein Wert vorhanden sein.\n"},
      {"product needs an article", Gaeb(Vergabe(Lv(Position("", "#begin[Produkt]\n#end[Produkt]\n")))),
       "1 103 Das Objekt " + pos + ".Produkt.Artikel fehlt.\n"},
      // Members that depend on others.
      {"EP group only with EP", Gaeb(Vergabe(Lv(Position("[EPAnteil1]1,2345[end]\n")))), ""},
      {"EP group with EP", Gaeb(Vergabe(Lv(Position("[EP]1,000[end]\n[EPAnteil1]1,2345[end]\n")))),
       "2 102 Die Anzahl der Nachkommastellen (4>3) ist zu Gross im Element " + pos + ".EPAnteil1.\n"},
      {"BezugAusfNr only without BezugOZ", Gaeb(Vergabe(Lv(Position("[BezugOZ]0005[end]\n[BezugAusfNr]12345[end]\n")))),
       ""},
      {"ReMenge only without VaMenge", Gaeb(Vergabe(Lv(Position("[ReMenge]1,0001[end]\n")))),
       "2 102 Die Anzahl der Nachkommastellen (4>3) ist zu Gross im Element " + pos + ".ReMenge.\n"},
      {"standard text number replaced by STLB-Bau",
       Gaeb(Vergabe(Lv("#begin[Position]\n[OZ]0010[end]\n#begin[Beschreibung]\n[StLNr]" + std::string(18, '1') +
                       "[end]\n[Langtext]M[end]\n#begin[STLBBau]\n[STLBBauKat]STLB|04|2024|012|100|[end]\n"
                       "[STLBBauIdent]1|2|3[end]\n#end[STLBBau]\n#end[Beschreibung]\n#end[Position]\n"))),
       ""},
  });
}

// ---------------------------------------------------------------------------------------

TEST(CheckTenderTest, ExampleTenderIsClean) {
  GaebTree tree;
  // KALVORA_SOURCE_DIR has to be a string literal set by the build, since the path is formed by
  // writing two literals side by side.
  ASSERT_TRUE(tree.Read(KALVORA_SOURCE_DIR "/examples/Kita_Sonnenblume.d83").IsRead());
  // The reader must be silent first, or its messages would be taken for findings of the check in
  // the last comparison, which looks at the same list.
  ASSERT_EQ(cli::FormatMessages(tree), "");
  tree.Check();
  EXPECT_EQ(cli::FormatMessages(tree), "");
}

}  // namespace
}  // namespace kalvora
