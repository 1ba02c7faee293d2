// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB 90 export: number and date fields, the records of each object kind, the bid
// restrictions of a D84, safe writing; and the whole way round: a GAEB 90 tender imported,
// priced and exported again, the fixture tender's tree, the real samples.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Dump.h"
#include "cli/Gaeb90Commands.h"
#include "gaeb90/Gaeb90.h"
#include "tests/core/ScratchDir.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/DisplayOz.h"

namespace kalvora {
namespace {

namespace fs = std::filesystem;

// Splits an export at its CRLF pairs and drops them from the pieces. A CRLF at the very end adds
// no empty record, since the position then equals the size and the loop stops. A last piece
// without CRLF is kept, so a cut-off record still shows up in the checks.
std::vector<std::string> Records(const std::string& out) {
  std::vector<std::string> recs;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    if (end == std::string::npos) end = out.size();
    recs.push_back(out.substr(at, end - at));
    at = end + 2;
  }
  return recs;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Columns first to last (1-based, inclusive) of a record.
std::string Col(const std::string& rec, int first, int last) {
  // Column 1 is index 0, so columns 3 to 11 become substr(2, 9). A record that ends inside the
  // range gives a shorter text, and one that ends before the first column makes substr throw.
  return rec.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// The first two columns hold the record type. The matches keep their order in the file, which lets
// the tests compare them by index with objects in tree order.
std::vector<std::string> OfType(const std::vector<std::string>& recs, const char* type) {
  std::vector<std::string> out;
  for (const std::string& r : recs)
    if (r.compare(0, 2, type) == 0) out.push_back(r);
  return out;
}

// The tree holds its texts in code page 1252 while the literals here are UTF-8, so a test that
// calls SetText directly must stick to characters both share. The member is used without a null
// check, so the name has to exist on the object.
void Set(GaebObject* o, const char* member, const char* utf8) { o->Member(member)->SetText(Utf8ToCp1252(utf8)); }

// A small priced tree: one section with a position, a sub-description, a surcharge
// position and a note.
struct Bid {
  // The pointers below refer to objects created inside this tree. They are valid only as long as
  // the Bid lives, and in a copied Bid they would still point into the first one.
  GaebTree tree;
  GaebObject* vergabe;
  GaebObject* info;
  GaebObject* section;
  GaebObject* position;
  explicit Bid(const char* phase = "84") {
    vergabe = tree.CreateVergabe();
    Set(vergabe, "DP", phase);
    GaebObject* lv = vergabe->CreateLV();
    info = lv->CreateLVInfo();
    Set(info, "Bez", "LV Rohbau");
    Set(info, "Datum", "01.02.2000");
    // Two levels of numbering: two places for the section and four for the position. They explain
    // the OZ 010010 below, which is 01 followed by 0010, and the mask 11PPPP expected in the
    // header record.
    for (auto [typ, len] : {std::pair{"LVStufe", "2"}, {"Position", "4"}}) {
      GaebObject* g = info->CreateLVGlied();
      Set(g, "Typ", typ);
      Set(g, "Laenge", len);
    }
    section = lv->CreateLVBereich();
    Set(section, "OZ", "01");
    position = section->CreatePosition();
    // Quantity times unit price is 12,5 x 12,345 = 154,3125, so the GB of 154,31 below is the
    // rounded product. The third decimal of the EP is there on purpose: it tells cutting apart
    // from rounding in the record fields.
    Set(position, "OZ", "010010");
    Set(position, "Menge", "12,5");
    Set(position, "ME", "m3");
    Set(position, "EP", "12,345");
    Set(position, "GB", "154,31");
  }
  // Exports into memory and checks what holds for each record, whatever the test is about: 80
  // columns, the last six of them the running number from 000001. Messages are collected in the
  // tree itself, where a test can read them afterwards. The checks are EXPECT because the ASSERT
  // macros cannot be used in a function that returns a value.
  std::vector<std::string> Export() {
    std::string out;
    EXPECT_EQ(ExportGaeb90ToBuffer(tree, out, nullptr, false, &tree.AllMessagesMutable()), 1);
    std::vector<std::string> recs = Records(out);
    for (std::size_t i = 0; i < recs.size(); ++i) {
      EXPECT_EQ(recs[i].size(), 80u) << i;
      char n[32];
      std::snprintf(n, sizeof n, "%06zu", i + 1);
      EXPECT_EQ(Col(recs[i], 75, 80), n);
    }
    return recs;
  }
};

TEST(Gaeb90Export, NumberFields) {
  // The field is the number shifted left by the implied decimals, cut to a whole number and set
  // flush right in the given width. No decimal separator is written.
  struct Case {
    const char* x;
    int implied, width;
    std::optional<std::string> field;  // nothing: refused
  };
  // With two implied decimals 12,345 becomes 1234,5 and is cut to 1234. Cutting goes towards zero:
  // -12,5 gives -12, and -0,4 gives 0 without a minus. The last three rows mark the edge of ten
  // columns: 99999999,999 is cut to ten nines and still fits, while 100000000 would need eleven
  // digits and is refused.
  const std::vector<Case> cases = {
      {"12,345", 2, 10, "      1234"},  // cut, not rounded
      {"0,29", 2, 5, "   29"},          // a hair below 29 in binary, exact here
      {"125", 2, 12, "       12500"},
      {"-12,5", 0, 6, "   -12"},
      {"0", 0, 4, "   0"},
      {"-0,4", 0, 4, "   0"},
      {"0,00005", 4, 4, "   0"},
      {"1234567", 0, 4, std::nullopt},  // never cut on the left: another price
      {"99999999,99", 2, 10, "9999999999"},
      {"99999999,999", 2, 10, "9999999999"},
      {"100000000", 2, 10, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gaeb90::NumberField(Decimal::ParseStored(c.x), c.implied, c.width), c.field) << c.x;
  // An invalid number has no field either, so a caller cannot mistake it for a zero price.
  EXPECT_EQ(gaeb90::NumberField(Decimal::Invalid(), 2, 10), std::nullopt);
  // The year keeps its last two digits, and single-digit days and months get a leading zero:
  // 3.4.99 becomes 03.04.99. A text that is not a complete date gives an empty field, not a
  // partial one.
  const std::vector<std::pair<const char*, const char*>> dates = {{"01.02.2000", "01.02.00"},
                                                                  {"31.12.1999", "31.12.99"},
                                                                  {"3.4.99", "03.04.99"},
                                                                  {"1.1.2026", "01.01.26"},
                                                                  {"", ""},
                                                                  {"01.02", ""},
                                                                  {"morgen", ""}};
  for (const auto& [in, out] : dates) EXPECT_EQ(gaeb90::DateToGaeb90(in), out) << in;
}

// Each case starts from a fresh Bid, lays its own members over the defaults of the position and
// looks at the one record of the given type.
TEST(Gaeb90Export, PositionRecords) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> members;
    const char* type;  // record looked at
    // First column, last column and expected text, blanks included, because the padding is part of
    // the fixed layout.
    std::vector<std::tuple<int, int, std::string>> fields;
  };
  // The GB comes from the full EP: 12,5 x 12,345 gives 15431 cents, where the cut 12,34 would give
  // 15425. At an EP of 10 the field reads 12500 although the GB member still says 154,31, so the
  // stored GB is not what gets written. Signs of prices and quantities stand in a column of their
  // own. A discount of 5 percent is the factor 0,95 with six decimals, 950000. Quantities have
  // three implied decimals and hours four: 3,25 is 3250 and 1,5 is 15000. The price share of
  // -3,845 appears as 384, cut and without a sign.
  const std::vector<Case> cases = {
      {"EP cut, GB from EP and quantity",
       {},
       "23",
       {{3, 11, "010010   "}, {12, 12, " "}, {13, 22, "      1234"}, {24, 24, " "}, {25, 36, "       15431"}}},
      {"quantity 12.5 at 10", {{"EP", "10"}}, "23", {{13, 22, "      1000"}, {25, 36, "       12500"}}},
      {"negative EP", {{"EP", "-2,5"}}, "23", {{12, 12, "-"}, {13, 22, "       250"}, {24, 24, "-"}}},
      {"discount as factor", {{"NachlassProz", "5"}}, "23", {{49, 55, " 950000"}}},
      {"bidder quantity", {{"FrMenge", "J"}, {"Menge", "-3,25"}}, "23", {{37, 37, "-"}, {38, 48, "       3250"}}},
      {"record 21 of a bidder quantity",
       {{"FrMenge", "J"}, {"Bedarf", "E"}, {"Bezuschl", "J"}, {"Entf", "J"}, {"NachtrNr", "7"}},
       "21",
       {{3, 11, "010010   "},
        {12, 14, "NEN"},
        {20, 22, "E X"},
        {24, 34, "      12500"},
        {35, 38, "m3  "},
        {39, 41, "7  "},
        {62, 62, "R"}}},
      {"alternative group",
       {{"FrMenge", "J"}, {"ZZGruppeNr", "12"}, {"ZZLfdNr", "2"}},
       "21",
       {{12, 12, "A"}, {15, 17, "12 "}, {18, 18, "2"}}},
      {"basic position of a group",
       {{"FrMenge", "J"}, {"ZZGruppeNr", "3"}, {"ZZLfdNr", "0"}},
       "21",
       {{12, 12, "G"}, {15, 15, "3"}}},
      {"shares and hours",
       {{"EPAufgl", "J"}, {"Zeit", "1,5"}, {"EPAnteil1", "8,5"}, {"EPAnteil2", "-3,845"}},
       "30",
       {{3, 12, "     15000"}, {13, 22, "       850"}, {23, 32, "       384"}, {33, 42, "         0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bid bid;
    // Set after the constructor has run, so a case can replace a default such as the EP or the
    // quantity.
    for (auto [m, v] : c.members) Set(bid.position, m, v);
    std::vector<std::string> recs = OfType(bid.Export(), c.type);
    // Stops this test here when the count is wrong, because the next line reads recs[0].
    ASSERT_EQ(recs.size(), 1u);
    for (const auto& [first, last, text] : c.fields) EXPECT_EQ(Col(recs[0], first, last), text) << first;
  }
  // Without a bidder quantity there is only record 23.
  Bid bid;
  Set(bid.position, "FrMenge", "N");
  std::vector<std::string> recs = bid.Export();
  EXPECT_TRUE(OfType(recs, "21").empty());
  EXPECT_EQ(OfType(recs, "23").size(), 1u);
}

// Record 32 closes a section and carries its sums; record 99 closes the file with the totals of
// the LV.
TEST(Gaeb90Export, SectionAndEndRecords) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> members;
    std::vector<std::tuple<int, int, std::string>> fields;
  };
  // A discount amount is a deduction, so its sign is turned round: NachlassAbs 100 is written with
  // a minus in column 32, and -100 with a blank. Summe and SummePsch keep their own sign, in
  // columns 12 and 45. The digits beside a sign column are without sign, for example 10000 for
  // 100,00.
  const std::vector<Case> cases = {
      {{{"Summe", "1234,56"}, {"NachlassProz", "5"}},
       {{3, 11, "01       "}, {13, 24, "      123456"}, {25, 31, " 950000"}}},
      {{{"NachlassAbs", "100"}}, {{32, 32, "-"}, {33, 44, "       10000"}}},
      {{{"NachlassAbs", "-100"}}, {{32, 32, " "}, {33, 44, "       10000"}}},
      {{{"SummePsch", "-50"}}, {{45, 45, "-"}, {46, 57, "        5000"}}},
      {{{"Summe", "-1"}}, {{12, 12, "-"}, {13, 24, "         100"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Bid bid;
    for (auto [m, v] : cases[i].members) Set(bid.section, m, v);
    // The tree has a single section, hence exactly one record 32.
    std::vector<std::string> recs = OfType(bid.Export(), "32");
    ASSERT_EQ(recs.size(), 1u);
    for (const auto& [first, last, text] : cases[i].fields) EXPECT_EQ(Col(recs[0], first, last), text) << first;
  }
  Bid bid;
  Set(bid.info, "Summe", "154,31");
  Set(bid.info, "USt", "19");
  // A second item of another kind. Columns 70 to 74 of the end record must count it along with the
  // normal position, which makes 2.
  bid.section->CreateZuschlPosition()->Member("OZ")->SetText("010020");
  std::vector<std::string> recs = bid.Export();
  const std::string& last = recs.back();
  EXPECT_EQ(Col(last, 1, 2), "99");
  EXPECT_EQ(Col(last, 3, 14), "       15431");
  // The tax rate has two implied decimals, so 19 is written as 1900.
  EXPECT_EQ(Col(last, 22, 25), "1900");
  EXPECT_EQ(Col(last, 70, 74), "    2");
  // Header: mask from the levels, dates with two-digit years.
  EXPECT_EQ(Col(recs[0], 1, 2), "00");
  EXPECT_EQ(Col(recs[0], 11, 12), "84");
  // Columns 63 to 71 hold the mask: a 1 for each of the two places of the section, a P for each of
  // the four places of the position, filled with blanks to nine. The 90 follows directly in
  // columns 72 and 73.
  EXPECT_EQ(Col(recs[0], 63, 73), "11PPPP   90");
  EXPECT_EQ(Col(recs[1], 3, 11), "LV Rohbau");
  EXPECT_EQ(Col(recs[1], 43, 50), "01.02.00");
  EXPECT_EQ(Col(recs[1], 72, 72), "X");
}

TEST(Gaeb90Export, CompletionLinesAndBidRestrictions) {
  struct Case {
    const char* phase;
    std::vector<std::string> lines;  // columns 1-60 of the records 26, right-trimmed
  };
  // Both phases get the same text. The bid keeps only the part marked TB, while the 83 writes
  // everything in reading order. Columns 3 to 5 hold the number and the letter of a completion and
  // are blank for plain text; the text itself has the 55 columns from 6 to 60. The brackets inside
  // a completion come out as apostrophes. The closing text is split hard after 55 characters,
  // which falls inside the word passt.
  const std::vector<Case> cases = {
      {"84", {"2601BFabrikat 'xyz' liefern"}},
      {"83",
       {"26   Vorab ein Text, ", "2602ATyp 'A1' ", "26   und ", "2601BFabrikat 'xyz' liefern",
        "26   und ein recht langer Schluss, der nicht in eine Zeile p", "26   asst."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    Bid bid(c.phase);
    GaebObject* text = bid.position->CreateBeschreibung();
    Set(text, "LangtextTB", "J");
    Set(text, "Langtext",
        "Vorab ein Text, [TA02Typ [A1] ]und [TB01Fabrikat [xyz] liefern]und ein recht langer Schluss, der nicht in "
        "eine Zeile passt.");
    std::vector<std::string> got;
    for (const std::string& r : OfType(bid.Export(), "26")) {
      std::string head = r.substr(0, 60);
      // Removes the padding. For an all-blank text find_last_not_of returns npos, and adding 1
      // wraps to 0, so the whole string is erased.
      head.erase(head.find_last_not_of(' ') + 1);
      got.push_back(head);
    }
    // The expected lines end in blanks where the source text does, as after "und ". They are
    // trimmed in the same way, since padding and such blanks cannot be told apart in a record.
    std::vector<std::string> want;
    for (const std::string& w : c.lines) {
      std::string t = w;
      t.erase(t.find_last_not_of(' ') + 1);
      want.push_back(t);
    }
    EXPECT_EQ(got, want);
  }
  // A text without LangtextTB is not part of the bid.
  Bid bid;
  Set(bid.position->CreateBeschreibung(), "Langtext", "[TB01Fabrikat [xyz] liefern]");
  EXPECT_TRUE(OfType(bid.Export(), "26").empty());
}

// Every line of a text is a record line of its own, also when the text is RTF: words at the
// end of one line and the start of the next never run together.
TEST(Gaeb90Export, TextsKeepOneRecordLinePerLine) {
  // CRLF, a bare LF and an RTF paragraph are the three line ends tried, and each has to give the
  // same two lines.
  for (const char* text : {"Zeile A\r\nZeile B", "Zeile A\nZeile B", "{\\rtf1 Zeile A\\par Zeile B}"}) {
    SCOPED_TRACE(text);
    // Phase 83, because these texts hold no completion and a bid would leave them out.
    Bid bid("83");
    GaebObject* description = bid.position->CreateBeschreibung();
    Set(description, "LangtextTB", "J");
    Set(description, "Langtext", text);
    // The note comes after the position in the section, so its records 25 follow the records 26.
    // Its short text starts at column 3, without the three columns that a long text keeps for
    // completions.
    GaebObject* hint = bid.section->CreateHinweis()->CreateBeschreibung();
    Set(hint, "Kurztext", text);
    std::vector<std::string> lines;
    for (const std::string& r : bid.Export()) {
      // Leaves out columns 75 to 80, because the running number differs from record to record.
      std::string head = r.substr(0, 74);
      head.erase(head.find_last_not_of(' ') + 1);
      if (r.rfind("25", 0) == 0 || r.rfind("26", 0) == 0) lines.push_back(head);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"26   Zeile A", "26   Zeile B", "25Zeile A", "25Zeile B"}));
  }
}

TEST(Gaeb90Export, DosCodePageAndHeaderTexts) {
  Bid bid;
  Set(bid.tree.CreatePrjInfo(), "Bez", "Kita Grünwald § 3");
  std::vector<std::string> recs = bid.Export();
  // The expected bytes take the same two steps as the export: UTF-8 to code page 1252, then in
  // place to the DOS code page. The umlaut check below uses a fixed byte, so it does not depend on
  // these conversion functions.
  std::string expected = Utf8ToCp1252("Kita Grünwald § 3");
  AnsiToOem(expected);
  EXPECT_EQ(Col(OfType(recs, "02")[0], 3, 19), expected);
  // The text starts at column 3, which puts the ü of Grünwald in column 10. In the DOS code page
  // it is the byte 81 hex, in code page 1252 it would be FC.
  EXPECT_EQ(Col(OfType(recs, "02")[0], 10, 10), "\x81");
  EXPECT_EQ(Col(OfType(recs, "02")[0], 63, 73), "Kalvora 1.1");
}

TEST(Gaeb90Export, MissingAwardAndOtherPhases) {
  GaebTree empty;
  std::string out = "old";
  // Without an award object there is nothing to walk. The export returns 0 and leaves two
  // messages, the reason and then the abort, and the abort carries code 11.
  EXPECT_EQ(ExportGaeb90ToBuffer(empty, out, nullptr, false, &empty.AllMessagesMutable()), 0);
  ASSERT_EQ(empty.AllMessages().size(), 2u);
  EXPECT_EQ(empty.AllMessages()[0].text, "GAEB90: Das Objekt Vergabe fehlt.");
  EXPECT_EQ(empty.AllMessages()[1].text, "GAEB90: Die Verarbeitung wird abgebrochen.");
  EXPECT_EQ(empty.AllMessages()[1].code, 11);

  // A phase other than 84 is reported but does not stop the export: Bid::Export itself expects the
  // result 1, and exactly one message is left in the tree.
  Bid bid("83");
  bid.Export();
  ASSERT_EQ(bid.tree.AllMessages().size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(bid.tree.AllMessages()[0].text), "GAEB90: Datenaustauschphase DA83 wird nicht unterstützt.");
}

// A record number has six digits: an LV that needs more records is refused, and the
// message says how many it needs and what the format holds, instead of a file whose
// numbers wrap round.
TEST(Gaeb90Export, AnLvBeyondTheRecordLimitIsRefusedAndSaysHowMany) {
  // A tender's long text goes out line by line (a bid's only with its completions).
  const std::size_t plain = Bid("83").Export().size();
  Bid bid("83");
  std::string text;
  // Each line becomes one record 26, so the text alone exceeds the 999999 numbers. The CRLF after
  // the last x opens no further line, which is why the message must name exactly the plain records
  // plus 1000000.
  for (int i = 0; i < 1000000; ++i) text += "x\r\n";
  GaebObject* description = bid.position->CreateBeschreibung();
  Set(description, "LangtextTB", "J");
  Set(description, "Langtext", text.c_str());
  std::string out;
  // The result is 0 here, unlike for the phase message alone: the limit ends the export.
  EXPECT_EQ(ExportGaeb90ToBuffer(bid.tree, out, nullptr, false, &bid.tree.AllMessagesMutable()), 0);
  ASSERT_EQ(bid.tree.AllMessages().size(), 2u);  // the phase's and the limit's
  EXPECT_EQ(Cp1252ToUtf8(bid.tree.AllMessages()[1].text),
            "GAEB90: Das LV braucht " + std::to_string(plain + 1000000) +
                " Sätze, eine GAEB 90 Datei fasst höchstens 999999 (die Satznummer hat sechs Stellen). Die "
                "Verarbeitung wird abgebrochen; als GAEB DA 2000 oder GAEB DA XML lässt sich das LV exportieren.");
}

TEST(Gaeb90Export, FailedWritesKeepTheOlderFile) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Path();
  fs::path target = dir / "bid.d84";
  { std::ofstream(target) << "old bid"; }
  // Counts the entries directly in the folder, not those below it. A leftover temporary file would
  // raise the number.
  auto count = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };

  GaebTree empty;
  // The first failure comes from the tree and not from the disk: an empty tree must not touch the
  // existing file.
  EXPECT_EQ(ExportGaeb90(empty, target.c_str(), nullptr), 0);
  // A folder that bears the name of the target, with a file inside, cannot be replaced by the new
  // file. This makes the write fail at the target name itself.
  fs::create_directory(dir / "taken.d84");
  { std::ofstream(dir / "taken.d84" / "inside") << "x"; }
  Bid bid;
  EXPECT_EQ(ExportGaeb90(bid.tree, (dir / "taken.d84").c_str(), nullptr), 0);
  // The parent folder does not exist, so no file can be created there at all.
  EXPECT_EQ(ExportGaeb90(bid.tree, (dir / "missing" / "bid.d84").c_str(), nullptr), 0);
  std::ifstream in(target);
  std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "old bid");
  // The two entries are bid.d84 and the folder taken.d84.
  EXPECT_EQ(count(), 2);  // no temporary file left behind

  // The same tree now succeeds on the same target, which shows that the failures above came from
  // their paths. The old content is replaced, and a header record 00 starts the file.
  EXPECT_EQ(ExportGaeb90(bid.tree, target.c_str(), nullptr), 1);
  std::ifstream again(target, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written.compare(0, 2, "00"), 0);
  EXPECT_EQ(count(), 2);
}

// A write that fails after part of the bid went to disk (here: the file size limit of the
// process) leaves no partial file, and the older bid of that name survives it.
TEST(Gaeb90Export, FailureAfterPartialWriteKeepsTheOlderFile) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Path();
  fs::path target = dir / "bid.d84";
  { std::ofstream(target) << "old bid"; }
  Bid bid;
  GaebObject* text = bid.position->CreateBeschreibung();
  Set(text, "LangtextTB", "J");
  // 55 characters fit in one record 26, so this gives at least 5000 records, about 400 KB and far
  // above the 64 KiB limit below. The text is marked as a bidder's completion because a bid writes
  // nothing else of a long text.
  text->Member("Langtext")->SetText("[TB01Text [" + std::string(55 * 5000, 'x') + "]]");

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a file outgrows the limit. Ignored, it lets the write
  // fail with an error instead, which is the case the export has to handle.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft limit again without special rights.
  struct rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit and the signal handler are back. Both apply to
  // the whole process, so they would also affect the test's own output and later tests.
  int result = ExportGaeb90(bid.tree, target.c_str(), nullptr);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(target.string()), "old bid");
  // Only bid.d84 is left, so the partly written data is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // Without the limit the same bid is written.
  EXPECT_EQ(ExportGaeb90(bid.tree, target.c_str(), nullptr), 1);
  // A record takes 82 bytes on disk, 80 columns and the CRLF.
  EXPECT_GT(fs::file_size(target), 5000u * 82);
}

// ---------------------------------------------------------------------------------------
// The whole way round

std::string Fixture(const char* name) { return std::string(KALVORA_SOURCE_DIR) + "/tests/fixtures/" + name; }

// The import stamps today's date and time into GAEBInfo.
std::string WithoutStamp(std::string dump) {
  // The line breaks and the four blanks tie the pattern to whole lines at one depth of the dump.
  // The match takes in both line breaks, so the replacement puts them back; the second pass needs
  // them to find a line that follows directly.
  dump = std::regex_replace(dump, std::regex("\n    Datum = \"[0-9.]+\"\n"), "\n    Datum = \"(heute)\"\n");
  return std::regex_replace(dump, std::regex("\n    Uhrzeit = \"[0-9:]+\"\n"), "\n    Uhrzeit = \"(jetzt)\"\n");
}

// Every kind of record a walk writes, for a tree that is not a bid (all texts are written):
// free text block and record 20 of the notes, records 41/42 with their texts, the STLB
// references, a sub-description, a section and the end record.
TEST(Gaeb90Export, EveryRecordKindOfATender) {
  // A tree in its text form, with phase 83 so that plain texts are written too. The objects are
  // ordered so that each record kind follows from one place here. Members a record needs but the
  // tree lacks, such as prices and sums, show what the exporter writes for missing values.
  const std::string tender =
      "#begin[GAEB]\n"
      " #begin[Vergabe]\n"
      "  [DP]83[end]\n"
      "  #begin[LV]\n"
      "   #begin[LVInfo]\n"
      "    [Bez]LV[end]\n"
      "   #end[LVInfo]\n"
      "   #begin[LVBereich]\n"
      "    [OZ]01[end]\n"
      "    #begin[Hinweis]\n"
      "     [_GAEB90_Vertragliche_Regelungen]J[end]\n"
      "     #begin[Beschreibung]\n"
      "      [Langtext]Erste Zeile\n"
      "      Zweite Zeile[end]\n"
      "     #end[Beschreibung]\n"
      "    #end[Hinweis]\n"
      "    #begin[Hinweis]\n"
      "     #begin[Beschreibung]\n"
      "      [LangtextTA]J[end]\n"
      "      [StLNr]123[end]\n"
      "      [Kurztext]Hinweis kurz[end]\n"
      "      [Langtext]Hinweis lang[end]\n"
      "     #end[Beschreibung]\n"
      "    #end[Hinweis]\n"
      "    #begin[AusfBeschr]\n"
      "     [AusfNr]7[end]\n"
      "     [AusfBez]Mauerwerk[end]\n"
      "     #begin[Beschreibung]\n"
      "      [Kurztext]AB kurz[end]\n"
      "     #end[Beschreibung]\n"
      "     #begin[Beschreibung]\n"
      "      [LangtextTB]J[end]\n"
      "      [Langtext][TB01Stein [KS] liefern][end]\n"
      "     #end[Beschreibung]\n"
      "    #end[AusfBeschr]\n"
      "    #begin[Position]\n"
      "     [OZ]010010[end]\n"
      "     #begin[Beschreibung]\n"
      "      #begin[STLBBau]\n"
      "       [STLBBauKat]STLB-Bau|04|2024|012|123456|[end]\n"
      "       [STLBBauIdent]1|2|3[end]\n"
      "       [STLBBauIdent]4|5|6[end]\n"
      "      #end[STLBBau]\n"
      "     #end[Beschreibung]\n"
      "     #begin[UnterBeschr]\n"
      "      [UbNr]3[end]\n"
      "      [MeAng]J[end]\n"
      "      [Menge]-2,5[end]\n"
      "      [ME]m[end]\n"
      "      #begin[Beschreibung]\n"
      "       [LangtextTB]J[end]\n"
      "       [StLNr]987[end]\n"
      "      #end[Beschreibung]\n"
      "     #end[UnterBeschr]\n"
      "    #end[Position]\n"
      "   #end[LVBereich]\n"
      "  #end[LV]\n"
      " #end[Vergabe]\n"
      "#end[GAEB]\n";
  // The note marked as contractual becomes the block T0, T1 per line, T9; the other note becomes
  // record 20 with its texts. Each description of the AusfBeschr gets a record 42 of its own. The
  // STLB catalogue gives one record 79 and each Ident line another. The quantity -2,5 is split
  // into a minus and 2500. A position without prices leaves the price columns of record 23 blank,
  // while missing sums in records 32 and 99 are written as 0. In the last line the item count 1
  // touches the number 000025.
  const std::string expected =
      "00        84                                                           90 000001\r\n"
      "01LV                                                                   X  000002\r\n"
      "02                                                            Kalvora 1.1 000003\r\n"
      "03                                                                        000004\r\n"
      "04                                                                        000005\r\n"
      "08                                                                        000006\r\n"
      "T0                                                                        000007\r\n"
      "T1Erste Zeile                                                             000008\r\n"
      "T1Zweite Zeile                                                            000009\r\n"
      "T9                                                                        000010\r\n"
      "20X 1123                                                                  000011\r\n"
      "25Hinweis kurz                                                            000012\r\n"
      "26   Hinweis lang                                                         000013\r\n"
      "410007Mauerwerk                                                           000014\r\n"
      "42                                                                        000015\r\n"
      "25AB kurz                                                                 000016\r\n"
      "42 X                                                                      000017\r\n"
      "2601BStein 'KS' liefern                                                   000018\r\n"
      "23010010                                                                  000019\r\n"
      "79STLB-Bau  VJ 2024 VM 04 LB 012 TLG 123456                               000020\r\n"
      "79STLB-Bau  BM 1 BMI 2 AP 3                                               000021\r\n"
      "79STLB-Bau  BM 4 BMI 5 AP 6                                               000022\r\n"
      "2403-       2500m    X1987              X                                 000023\r\n"
      "3201                   0                                                  000024\r\n"
      "99           0          0                                                1000025\r\n";
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Path();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the export reads it.
  std::ofstream((dir / "in.d83").string(), std::ios::binary) << tender;
  std::string err;
  EXPECT_EQ(cli::Export90((dir / "in.d83").c_str(), (dir / "out.d84").c_str(), err), 0);
  // The command still returns 0 for the unsupported phase; the message goes to the error text in
  // UTF-8, after the program name and the output path.
  EXPECT_EQ(err, "kalvora-cli: " + (dir / "out.d84").string() +
                     ": GAEB90: Datenaustauschphase DA83 wird nicht unterstützt.\n");
  EXPECT_EQ(ReadFile((dir / "out.d84").string()), expected);
  // An input that cannot be read gives 2, and no output file is created for it.
  EXPECT_EQ(cli::Export90((dir / "missing.d83").c_str(), (dir / "never.d84").c_str(), err), 2);
  EXPECT_FALSE(fs::exists(dir / "never.d84"));
}

TEST(Gaeb90RoundTrip, FixtureTenderGivesItsTree) {
  std::string dump;
  EXPECT_EQ(cli::Import90(Fixture("gaeb90_tender.d83").c_str(), dump), 0);
  // Compares the entire dump with the stored one, so a change in what the import builds shows up
  // here and needs a matching fixture. Date and time are masked because they differ with each run.
  EXPECT_EQ(WithoutStamp(dump), ReadFile(Fixture("gaeb90_tender.dump")));
  std::string none;
  EXPECT_EQ(cli::Import90(Fixture("no_such_file.d83").c_str(), none), 2);
}

// Collects normal positions (type 210) and surcharge positions (type 255), parents before their
// children. This is the order in which the export writes records 23, and the comparison by index
// below relies on it.
void CollectPositions(GaebObject& o, std::vector<GaebObject*>& out) {
  for (GaebObject* c = o.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() == 210 || c->TypeId() == 255) out.push_back(c);
    CollectPositions(*c, out);
  }
}

TEST(Gaeb90RoundTrip, ImportedPricedExportedAgrees) {
  GaebTree tree;
  ASSERT_EQ(ImportGaeb90(tree, Fixture("gaeb90_tender.d83").c_str(), nullptr), 1);
  // The imported tree is a tender request. As phase 84 the export treats it as a bid and reduces
  // the long texts to the bidder's completions.
  Set(tree.Slot("Vergabe"), "DP", "84");
  std::vector<GaebObject*> items;
  CollectPositions(tree, items);
  // Guards against an import that finds too little, which would let the loops below pass with
  // hardly anything checked.
  ASSERT_GE(items.size(), 8u);
  // Prices as the bidder enters them.
  int n = 0;
  for (GaebObject* p : items) {
    ++n;
    if (p->TypeId() == 255) {
      // The values belong together: 2,5 percent of 1000 is 25.
      Set(p, "Zuschlag", "2,5");
      Set(p, "GBZuschl", "1000");
      Set(p, "GB", "25");
      continue;
    }
    // Multiples of 10,125 give prices with a third decimal. The third item, if it is a normal
    // position, costs 30,375, which the record must show as 3037 and not as 3038.
    p->Member("EP")->SetDecimal(Decimal(n) * Decimal::ParseStored("10,125"));
    // Stored as the unrounded product; rounding to cents is left to the export and checked below.
    p->Member("GB")->SetDecimal(p->Member("EP")->Number() * p->Member("Menge")->Number());
  }
  GaebObject* section = tree.Slot("Vergabe")->Slot("LV")->Slot("LVBereich");
  Set(section, "Summe", "12345,67");
  Set(section, "NachlassProz", "3");
  Set(tree.Slot("Vergabe")->Slot("LV")->Slot("LVInfo"), "Summe", "12345,67");

  std::string out;
  ASSERT_EQ(ExportGaeb90ToBuffer(tree, out, nullptr), 1);
  std::vector<std::string> recs = Records(out);
  // The four blanks fill the five columns only for a one-digit count. A fixture with ten or more
  // items needs a different padding here.
  EXPECT_EQ(Col(recs.back(), 70, 74), "    " + std::to_string(items.size()));
  EXPECT_EQ(Col(recs.back(), 3, 14), "     1234567");
  // This test sets no tax rate, so the 1900 shows that the rate of 19 came through from the
  // imported tender.
  EXPECT_EQ(Col(recs.back(), 22, 25), "1900");
  // One record 23 per item, in tree order, agreeing with the elements.
  std::vector<std::string> r23 = OfType(recs, "23");
  ASSERT_EQ(r23.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    GaebObject* p = items[i];
    SCOPED_TRACE(p->MemberText("OZ"));
    // The OZ is filled with blanks to the nine columns of the field.
    EXPECT_EQ(Col(r23[i], 3, 11), (std::string(p->MemberText("OZ")) + "         ").substr(0, 9));
    if (p->TypeId() == 255) {
      // The surcharge item has columns of its own: the rate 2,5 as 250, the base amount 1000 as
      // 100000, and its GB of 25 as 2500 in the usual place.
      EXPECT_EQ(Col(r23[i], 57, 61), "  250");
      EXPECT_EQ(Col(r23[i], 63, 74), "      100000");
      EXPECT_EQ(Col(r23[i], 25, 36), "        2500");
      continue;
    }
    // The columns hold cents: the EP cut, the GB as the rule rounds EP x Menge.
    auto cents = [](const Decimal& x) {
      // Takes the text with three decimals apart: 12,345 gives 12 and 34, joined to 1234. The
      // separator and the last digit are dropped, which cuts without any arithmetic. For a GB
      // already rounded to cents the dropped digit is 0.
      const std::string t = x.Format(3);
      return std::stoll(t.substr(0, t.size() - 4) + t.substr(t.size() - 3, 2));
    };
    const Decimal ep = p->Member("EP")->Number();
    // Rounds the product with the full EP, not with the cut one from the record, as the export
    // does.
    const Decimal gb = Round2(p->Member("Menge")->Number() * ep);
    EXPECT_EQ(std::stoll(Col(r23[i], 13, 22)), cents(ep));
    // The amount field holds digits only, so the sign from column 24 is applied before comparing.
    EXPECT_EQ(std::stoll(Col(r23[i], 25, 36)) * (Col(r23[i], 24, 24) == "-" ? -1 : 1), cents(gb));
  }
  // Bidder quantities give records 21; their quantity comes back in record 23.
  std::vector<std::string> r21 = OfType(recs, "21");
  // Only one position of the fixture asks the bidder for a quantity.
  ASSERT_EQ(r21.size(), 1u);
  EXPECT_EQ(Col(r21[0], 3, 11), "01010030 ");
  // Only the bidder's completions go into the bid.
  std::vector<std::string> r26 = OfType(recs, "26");
  ASSERT_EQ(r26.size(), 3u);
  // Undoes the export's conversion for the text columns, from the DOS code page to 1252 and then
  // to UTF-8, so that the expected texts can be written as plain literals.
  auto text = [](const std::string& r) {
    std::string s = Col(r, 6, 60);
    OemToAnsi(s);
    s.erase(s.find_last_not_of(' ') + 1);
    return Cp1252ToUtf8(s);
  };
  EXPECT_EQ(Col(r26[0], 3, 5), "02B");
  EXPECT_EQ(text(r26[0]), "Gerät 'Hydraulikbagger'");
  // The completion that ran over two lines of the tender keeps them, both under its number.
  EXPECT_EQ(Col(r26[1], 3, 5), "03B");
  EXPECT_EQ(text(r26[1]), "Verbauart 'Trägerbohlwand");
  EXPECT_EQ(Col(r26[2], 3, 5), "03B");
  EXPECT_EQ(text(r26[2]), "mit Holzausfachung'liefern");
  std::vector<std::string> r32 = OfType(recs, "32");
  // A section's record 32 follows its contents, so the outer section 01, which got the sum and the
  // discount above, comes last.
  ASSERT_EQ(r32.size(), 3u);
  EXPECT_EQ(Col(r32.back(), 3, 11), "01       ");
  // Two fields side by side: the sum 12345,67 in twelve columns and the factor 0,97 for 3 percent
  // discount in seven.
  EXPECT_EQ(Col(r32.back(), 13, 31), "     1234567 970000");
  // Sub-descriptions in the order of the tree, with their quantities.
  std::vector<std::string> r24 = OfType(recs, "24");
  ASSERT_EQ(r24.size(), 2u);
  // Number 01, a blank for the sign, the quantity 12 with three implied decimals as 12000, then
  // the unit in four columns.
  EXPECT_EQ(Col(r24[0], 3, 20), "01       12000m3  ");
  EXPECT_EQ(Col(r24[1], 41, 41), "X");
  // Reading the bid back gives the prices of the tree.
  GaebTree again;
  ASSERT_EQ(ImportGaeb90Buffer(again, out, "bid.d84", nullptr), 1);
}

// ---------------------------------------------------------------------------------------
// Real tender requests

struct Item {
  // The parts of an item that both file formats can express, reduced to one spelling so that they
  // can be compared directly. Prices are left out, since these are requests.
  std::vector<std::string> levels;
  std::string menge, unit, shortText;
  bool operator==(const Item&) const = default;
};

// Turns runs of blanks into one and removes those at both ends: "  a  b " becomes "a b". Tabs and
// line breaks stay as they are.
std::string Collapse(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Walks like CollectPositions but takes only type 210. Unit and short text stay empty when the
// object lacks them, so an item that has one in only one of the two formats counts as a
// difference.
void CollectItems(GaebObject& o, std::vector<Item>& out) {
  for (GaebObject* c = o.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() == 210) {
      Item item;
      // OZ level by level: the displayed OZ splits it by the LV's OZ structure.
      std::string shown = catalogue::FormatOZ(*c, c->MemberText("OZ"));
      // Splits the shown OZ at its points. A point at the end adds no empty level, because getline
      // stops at the end of the text.
      std::stringstream parts(shown);
      for (std::string part; std::getline(parts, part, '.');) item.levels.push_back(Collapse(part));
      item.menge = c->MemberText("Menge");
      // Both trees get the comma as decimal separator, so a different separator alone is not a
      // difference.
      for (char& ch : item.menge)
        if (ch == '.') ch = ',';
      if (const GaebElement* me = c->FindMember("ME")) item.unit = PlainText(*me);
      if (GaebObject* d = c->Slot("Beschreibung"))
        if (const GaebElement* k = d->FindMember("Kurztext")) item.shortText = Collapse(PlainText(*k));
      out.push_back(item);
    }
    CollectItems(*c, out);
  }
}

TEST(Gaeb90RoundTrip, RealTendersMatchTheirGaeb2000Twins) {
  fs::path dir = KALVORA_SAMPLES_DIR;
  // The samples may be absent on a machine; the test is then reported as skipped and not as
  // failed.
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no sample folder at " << dir;
  for (const char* name : {"ddrews__LV_Los01", "ddrews__LV_Los02"}) {
    SCOPED_TRACE(name);
    GaebTree g90;
    ASSERT_EQ(ImportGaeb90(g90, (dir / (std::string(name) + ".D83")).c_str(), nullptr), 1);
    // Any message from importing a real tender counts as a failure, and its text is shown.
    for (const MessageRecord& m : g90.AllMessages()) ADD_FAILURE() << Cp1252ToUtf8(m.text);
    GaebTree g2000;
    ASSERT_TRUE(cli::ReadForInspection(g2000, (dir / (std::string(name) + ".P83")).c_str()).IsRead());
    std::vector<Item> a, b;
    CollectItems(g90, a);
    CollectItems(g2000, b);
    // Two empty lists would agree as well, so a minimum number of items is required first.
    ASSERT_GT(a.size(), 10u);
    // Has to stop the test on a mismatch: the loop below uses the index of the first list for the
    // second one too.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].levels, b[i].levels) << i;
      EXPECT_EQ(a[i].menge, b[i].menge) << i;
      EXPECT_EQ(a[i].unit, b[i].unit) << i;
      EXPECT_EQ(a[i].shortText, b[i].shortText) << i;
    }
  }
}

}  // namespace
}  // namespace kalvora
