// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB 90 import: the record checks and messages of the reader, and the mapping of every
// record kind onto the tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gaeb90/Gaeb90.h"
#include "tests/core/ScratchDir.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"

namespace kalvora {
namespace {

// One record: type in columns 1-2, fields (given in UTF-8) put at their columns, number
// added by File.
struct Rec {
  std::string text = std::string(74, ' ');
  explicit Rec(std::string_view type) { Put(1, type); }
  // Columns count from 1, as in the GAEB record layout, so column 3 writes from index 2. Calls
  // chain, and a later one overwrites what an earlier one put there. An empty value changes
  // nothing and leaves the column blank, which is how the tables below leave out a field.
  Rec& Put(int column, std::string_view utf8) {
    // Converted before it is placed, because a column is one byte: "ü" takes two bytes in UTF-8
    // and would push everything after it one column to the right.
    std::string value = Utf8ToCp1252(utf8);
    text.replace(static_cast<std::size_t>(column - 1), value.size(), value);
    // A value that runs past column 74 makes the string longer in the replace above. Cutting it
    // back keeps the record number at columns 75 to 80.
    text.resize(74, ' ');
    return *this;
  }
};

// Records numbered from 1, code page 850, CR LF.
std::string File(const std::vector<Rec>& recs) {
  std::string out;
  int n = 0;
  for (const Rec& r : recs) {
    std::string line = r.text;
    // Converts in place on a copy, so the same Rec can be used in several files, as the price
    // cases do with their shared positions.
    AnsiToOem(line);
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++n);
    // Each record takes 74 + 6 + 2 = 82 bytes. The progress test and the case that erases a single
    // CR at index 80 both count on this.
    out += line + number + "\r\n";
  }
  return out;
}

// The defaults give a header that is taken without any message. The mask fills the nine columns 63
// to 71 and the edition follows at 72, so a mask should be nine characters long; a shorter one
// leaves blanks.
Rec Header(std::string_view mask = "1122PPPPI", std::string_view phase = "83", std::string_view edition = "90") {
  return Rec("00").Put(11, phase).Put(63, mask).Put(72, edition);
}

// Holds one import. Messages pile up in the tree and in the list, so each case makes its own
// Imported instead of reusing one.
struct Imported {
  GaebTree tree;
  int result = 0;
  std::vector<std::string> messages;  // UTF-8
};

void Import(Imported& out, std::string_view data) {
  // The path only names the data, which comes from the buffer. HeaderObjectsComeFirst expects the
  // project name "tender.d" from it, so a change here shows there.
  out.result = ImportGaeb90Buffer(out.tree, data, "dir/tender.d83", nullptr);
  for (const MessageRecord& m : out.tree.AllMessages()) {
    // Checked here for every message of every import in these tests, so the cases compare nothing
    // but the texts. The line number is part of the text ("Zeile 3"), while the line field stays 0
    // and no node is attached.
    EXPECT_EQ(m.severity, 1);
    EXPECT_EQ(m.code, 11);
    EXPECT_EQ(m.name, "gaeb90");
    EXPECT_EQ(m.node, nullptr);
    EXPECT_EQ(m.line, 0);
    out.messages.push_back(Cp1252ToUtf8(m.text));
  }
}

// Gives null when the award or its LV is absent. Tests of refused headers go through Text instead,
// which turns the absence into a comparable string.
GaebObject* Lv(GaebTree& tree) {
  GaebObject* v = tree.Slot("Vergabe");
  return v ? v->Slot("LV") : nullptr;
}

// Objects of a type in a depth-first walk, and the n-th of them.
void Collect(GaebObject& o, int typeId, std::vector<GaebObject*>& out) {
  for (GaebObject* c = o.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    // An object is added before its children are walked, so indexes follow the order from the top:
    // sections 01, 01.01 and 01.02 get 0, 1 and 2.
    if (c->TypeId() == typeId) out.push_back(c);
    Collect(*c, typeId, out);
  }
}

// The index counts from 0 over the whole subtree, not over one level. Beyond the last match the
// result is null.
GaebObject* Find(GaebObject& o, int typeId, std::size_t n = 0) {
  std::vector<GaebObject*> all;
  Collect(o, typeId, all);
  return n < all.size() ? all[n] : nullptr;
}

std::string Text(const GaebObject* o, const char* member) {
  // The two marker strings keep a missing object, a member without a value and an empty text
  // apart. They also let a case expect absence with the same comparison it uses for values,
  // without a null check first.
  if (!o) return "<no object>";
  const GaebElement* e = o->FindMember(member);
  if (!e || !e->HasValue()) return "<null>";
  return Cp1252ToUtf8(e->Text());
}

// A position record with nothing but its number and the three flags from column 12 on. Tests chain
// further Put calls to add quantity, unit or other flags, or to overwrite these.
Rec Position(std::string_view oz) { return Rec("21").Put(3, oz).Put(12, "NNN"); }

// ---------------------------------------------------------------------------------------
// Record reader

struct ReaderCase {
  const char* name;
  // A std::string rather than a C string, as some cases hold zero bytes and would end at the first
  // one.
  std::string data;
  int result;
  std::vector<std::string> messages;
};

// Unlike File, this pads nothing, converts nothing and takes any number, so a case can write a
// wrong number or a wrong length. The caller supplies the 74 bytes itself for a well-formed
// record.
std::string WithNumber(std::string_view body74, int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", number);
  return std::string(body74) + buf + "\r\n";
}

TEST(Gaeb90Reader, RecordChecksAndMessages) {
  const std::string header = File({Header()});
  const std::string blank74(74, ' ');
  std::vector<ReaderCase> cases = {
      {"wrong number on line 3, taken over, then stop",
       header + WithNumber("02Projekt" + std::string(65, ' '), 2) + WithNumber("08EUR" + std::string(69, ' '), 4) +
           WithNumber("02Danach" + std::string(66, ' '), 4),
       1,
       {"Satznummer stimmt nicht. Zeile 3"}},
      {"line of 79 characters",
       header + WithNumber(blank74.substr(1).replace(0, 2, "02"), 2),
       1,
       {"Satznummer stimmt nicht. Zeile 2"}},
      {"short line with wrong number fails both checks",
       header + "02abc\r\n",
       1,
       {"Satznummer stimmt nicht. Zeile 2", "Satznummer stimmt nicht. Zeile 2"}},
      {"three records 05 are reported once",
       File({Header(), Rec("05"), Rec("05"), Rec("05"), Rec("99")}),
       1,
       {"ZA 05 nicht definiert in Zeile 2.", "Weitere Meldungen dieser ZA 05 erfolgen nicht."}},
      {"private range 70 to 89",
       File({Header(), Rec("75"), Rec("75"), Rec("99")}),
       1,
       {"ZA 75 nicht definiert in Zeile 2. Laut GAEB 90 ist die ZA 70 - 89 zur freien Verfügung zwischen zwei "
        "Anwendern, die ihre Schnittstellen entsprechend programmiert haben.",
        "Weitere Meldungen dieser ZA 75 erfolgen nicht."}},
      {"record 30 without a position",
       File({Header(), Rec("30"), Rec("30"), Rec("99")}),
       1,
       {"ZA 30 (Einheitspreisanteile einer Position) nicht übernommen in Zeile 2.",
        "Weitere Meldungen dieser ZA 30 erfolgen nicht."}},
      {"refused known type",
       File({Header(), Rec("33"), Rec("07"), Rec("33"), Rec("99")}),
       1,
       {"ZA 33 nicht übernommen in Zeile 2.", "Weitere Meldungen dieser ZA 33 erfolgen nicht.",
        "ZA 07 nicht übernommen in Zeile 3.", "Weitere Meldungen dieser ZA 07 erfolgen nicht."}},
      {"letters as type, every time",
       File({Header(), Rec("TX"), Rec("TX"), Rec("99")}),
       1,
       {"ZA TX nicht definiert in Zeile 2.", "ZA TX nicht definiert in Zeile 3."}},
      {"a sign is no record type", File({Header(), Rec("-5"), Rec("99")}), 1, {"ZA -5 nicht definiert in Zeile 2."}},
      {"empty file", "", 0, {"Satznummer 00 wurde nicht gefunden.", "Die Verarbeitung wird abgebrochen."}},
      {"no record 00",
       File({Rec("02"), Rec("99")}),
       0,
       {"Satznummer 00 wurde nicht gefunden.", "Die Verarbeitung wird abgebrochen."}},
      {"line longer than 200 characters",
       header + std::string(500, '2') + "\r\n",
       1,
       {"Satznummer stimmt nicht. Zeile 2", "Satznummer stimmt nicht. Zeile 2"}},
      {"one huge line",
       std::string(4 << 20, 'x'),
       0,
       {"Satznummer stimmt nicht. Zeile 1", "Satznummer stimmt nicht. Zeile 1", "Satznummer 00 wurde nicht gefunden.",
        "Die Verarbeitung wird abgebrochen."}},
      {"zero byte inside a record",
       header + WithNumber(std::string("02ab\0cd", 7) + std::string(67, ' '), 2),
       1,
       {"Satznummer stimmt nicht. Zeile 2", "Satznummer stimmt nicht. Zeile 2"}},
      {"binary garbage",
       std::string("\x00\xff\x01\x80\n\n\r\x1b[0m", 12),
       0,
       {"Satznummer stimmt nicht. Zeile 1", "Satznummer stimmt nicht. Zeile 1", "Satznummer 00 wurde nicht gefunden.",
        "Die Verarbeitung wird abgebrochen."}},
      {"LF line ends", File({Header(), Rec("02"), Rec("99")}).erase(80, 1), 1, {}},
      {"a file cut short before its record 99",
       File({Header(), Rec("02")}),
       1,
       {"Die Datei endet vorzeitig nach Zeile 2: der Schlusssatz 99 fehlt. Vermutlich fehlt ihr Rest (ein "
        "abgebrochenes Herunterladen, ein unvollständiges Kopieren)."}},
      {"DOS end-of-file mark", File({Header(), Rec("02"), Rec("99")}) + "\x1a", 1, {}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Imported im;
    Import(im, c.data);
    EXPECT_EQ(im.result, c.result);
    // Compares the whole list, so the order of messages and the absence of further ones are
    // checked too.
    EXPECT_EQ(im.messages, c.messages);
  }
}

TEST(Gaeb90Reader, WrongNumberIsTakenOverThenReadingStops) {
  std::string data = File({Header()}) + WithNumber("02Erster Titel" + std::string(60, ' '), 3) +
                     WithNumber("11 1" + std::string(70, ' '), 3);
  Imported im;
  Import(im, data);
  EXPECT_EQ(im.result, 1);
  // The field keeps its trailing blanks on import, so only the 12 characters of the title are
  // compared.
  EXPECT_EQ(Text(im.tree.Slot("PrjInfo"), "Bez").substr(0, 12), "Erster Titel");
  // Type 194 is the object that a record 11 creates.
  EXPECT_EQ(Find(im.tree, 194), nullptr);
}

TEST(Gaeb90Reader, DosCodePageArrivesAsWindowsText) {
  // 0x81 is "ü" in code pages 437 and 850, 0xF5 is "§" in 850.
  std::string line = "02Gr" + std::string("\x81") + "nwald \xF5 3";
  // The umlauts are single bytes in the DOS code page here, so the resize gives exactly 74
  // columns.
  line.resize(74, ' ');
  Imported im;
  // The line goes through WithNumber because File would run AnsiToOem over bytes that are already
  // in the DOS code page.
  Import(im, File({Header()}) + WithNumber(line, 2));
  // The count is in UTF-8 bytes: 12 characters, of which "ü" and "§" take two bytes each, make 14.
  EXPECT_EQ(Text(im.tree.Slot("PrjInfo"), "Bez").substr(0, 14), "Grünwald § 3");
}

// Only regular files are read: a pipe would wait for a writer forever and a device never
// ends. A file that is not there fails without a message, as the caller reports it.
TEST(Gaeb90Reader, ReadsRegularFilesOnly) {
  // Has to outlive every use of dir, which is a reference into it.
  const testing::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.Path();
  const std::string fifo = (dir / "pipe.d83").string();
  // Nobody ever opens this pipe for writing, so an import that opened it in the ordinary blocking
  // way would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string good = (dir / "good.d83").string();
  // The stream is a temporary and closes at the end of this statement, so the content is on disk
  // before the import reads it.
  std::ofstream(good, std::ios::binary) << File({Header(), Rec("99")});
  struct Case {
    std::string path;
    int result;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {fifo, 0, {"Die Datei " + fifo + " ist keine gewöhnliche Datei und wird nicht gelesen."}},
      {"/dev/zero", 0, {"Die Datei /dev/zero ist keine gewöhnliche Datei und wird nicht gelesen."}},
      {(dir / "missing.d83").string(), 0, {}},
      {good, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GaebTree tree;
    // Goes through the entry point that takes a path, since the file type is checked there; the
    // other tests hand over a buffer.
    EXPECT_EQ(ImportGaeb90(tree, c.path.c_str(), nullptr), c.result);
    std::vector<std::string> messages;
    for (const MessageRecord& m : tree.AllMessages()) {
      EXPECT_EQ(m.code, 11);
      EXPECT_EQ(m.name, "gaeb90");
      messages.push_back(Cp1252ToUtf8(m.text));
    }
    EXPECT_EQ(messages, c.messages);
  }
}

TEST(Gaeb90Reader, PhasesAndEditions) {
  struct Case {
    const char* phase;
    const char* edition;
    int result;
    // The phase stored in the award: 81, 83 and 86 stay as they are, 50 and 93 become 83. A
    // refused header leaves no award, so Text gives "<no object>".
    std::string dp;
    std::vector<std::string> messages;
  };
  // These two lines follow the warning about the phase each time, whichever phase it names.
  const std::vector<std::string> d83Warning = {"Der Importfilter ist für D83 ausgelegt.",
                                               "Es wird nun versucht die Datei als D83 zu lesen."};
  auto warn = [&](const char* phase) {
    std::vector<std::string> m = {std::string("Die GAEB90 Datenaustauschphase ") + phase +
                                  " wird nicht vollständig unterstützt."};
    m.insert(m.end(), d83Warning.begin(), d83Warning.end());
    return m;
  };
  // A wrong edition and an unknown phase both report record 00 as not taken, but only the phase
  // ends the import. With edition 86 the result is still 1 and the position arrives; with phase 30
  // or AB the record 00 counts as not found.
  const std::vector<Case> cases = {
      {"83", "90", 1, "83", {}},
      {"81", "90", 1, "81", warn("81")},
      {"86", "90", 1, "86", warn("86")},
      // Phases of other exchanges are read as a D83: the LV of the header needs its award.
      {"50", "90", 1, "83", warn("50")},
      {"93", "90", 1, "83", warn("93")},
      {"83",
       "86",
       1,
       "83",
       {"Zeile 1, 00 Ausgabejahr 86 wird nicht unterstützt.", "ZA 00 nicht übernommen in Zeile 1.",
        "Weitere Meldungen dieser ZA 00 erfolgen nicht."}},
      {"30",
       "90",
       0,
       "<no object>",
       {"Zeile 1, 00 Datenaustauschphase unbekannt.", "ZA 00 nicht übernommen in Zeile 1.",
        "Weitere Meldungen dieser ZA 00 erfolgen nicht.", "Satznummer 00 wurde nicht gefunden.",
        "Die Verarbeitung wird abgebrochen."}},
      {"AB",
       "90",
       0,
       "<no object>",
       {"Zeile 1, 00 Datenaustauschphase unbekannt.", "ZA 00 nicht übernommen in Zeile 1.",
        "Weitere Meldungen dieser ZA 00 erfolgen nicht.", "Satznummer 00 wurde nicht gefunden.",
        "Die Verarbeitung wird abgebrochen."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + "/" + c.edition);
    Imported im;
    // The section and the position behind the header show whether the records after it were
    // mapped, which the result alone would not prove.
    std::vector<Rec> recs = {Header("1122PPPPI", c.phase, c.edition), Rec("11").Put(3, " 1"), Position(" 1  10")};
    // A file that is read ends with its closing record.
    if (c.result == 1) recs.push_back(Rec("99"));
    Import(im, File(recs));
    EXPECT_EQ(im.result, c.result);
    EXPECT_EQ(im.messages, c.messages);
    EXPECT_EQ(Text(im.tree.Slot("Vergabe"), "DP"), c.dp);
    // Read as a D83 whenever the header was taken.
    EXPECT_EQ(Find(im.tree, 210) != nullptr, c.result == 1);
  }
}

// Writes range and positions into one list, so that their order relative to each other is checked
// as well.
struct RecordingSink : ProgressSink {
  std::vector<std::string> calls;
  void SetRange(int low, int high) override {
    calls.push_back("range " + std::to_string(low) + "-" + std::to_string(high));
  }
  void SetPosition(int percent) override { calls.push_back(std::to_string(percent)); }
};

TEST(Gaeb90Reader, ProgressEveryHundredAndFirstLine) {
  std::vector<Rec> recs = {Header()};
  for (int i = 1; i < 303; ++i) recs.push_back(Rec("25"));
  const std::string data = File(recs);
  GaebTree tree;
  RecordingSink sink;
  EXPECT_EQ(ImportGaeb90Buffer(tree, data, "x.d83", &sink), 1);
  const auto at = [&](int line) { return std::to_string(static_cast<long long>(line) * 82 * 100 / data.size()); };
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"range 0-100", at(102), at(203), "100"}));
}

// ---------------------------------------------------------------------------------------
// Mapping

TEST(Gaeb90Import, OzMaskAndConversion) {
  struct Case {
    const char* mask;
    const char* field;
    const char* oz;
    const char* format;  // Format of the level that held letters, "" when none
  };
  const std::vector<Case> cases = {
      {"1122PPPP ", " 1 20010", "01020010", ""},   {"1122PPPPI", " 1 2  10", "01020010", ""},
      {"1122PPPPI", " 1 2  101", "010200101", ""}, {"11PPPPI00", " 1  10", "010010", ""},
      {"11PPPPI00", "10  10", "100010", ""},       {"1122PPPPI", "A1 2  10", "A1 2  10", "A"},
      {"1122PPPPI", " 1 2 1A0", " 1 2 1A0", "A"},  {"PPPPI    ", "  10", "0010", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + "|" + c.field);
    Imported im;
    Import(im, File({Header(c.mask), Position(c.field)}));
    GaebObject* pos = Find(im.tree, 210);
    // ASSERT leaves the whole test, not just this case, because the lines below use the pointer.
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(Text(pos, "OZ"), c.oz);
    // Formats of all levels are joined, so a second level wrongly marked would give "AA" and fail.
    std::string formats;
    for (GaebObject* g = Lv(im.tree)->Slot("LVInfo")->FirstChildObject(); g; g = GaebObject::NextObject(g))
      if (g->MemberHasValue("Format")) formats += g->MemberText("Format");
    EXPECT_EQ(formats, c.format);
  }
  // The levels of «1122PPPP »: Bereich 2, Abschnitt 2, Position 4.
  Imported im;
  // The header alone is enough: the levels come from the mask and not from the positions.
  Import(im, File({Header("1122PPPP ")}));
  std::vector<std::string> levels;
  for (GaebObject* g = Lv(im.tree)->Slot("LVInfo")->FirstChildObject(); g; g = GaebObject::NextObject(g))
    levels.push_back(Text(g, "Typ") + "/" + Text(g, "Bez") + "/" + Text(g, "Laenge"));
  EXPECT_EQ(levels, (std::vector<std::string>{"LVStufe/Bereich/2", "LVStufe/Abschnitt/2", "Position/Position/4"}));
}

TEST(Gaeb90Import, QuantitiesAndSigns) {
  struct Case {
    const char* quantity;
    const char* sign;
    const char* unit;
    const char* menge;
  };
  // The last three of the eleven digits are decimals: 00000012500 is 12,500. An empty quantity
  // counts as 1 for the unit psch and as 0 for the others, and a minus sign does not turn that
  // zero into "-0,000". The sign has its own column and is also put in front of a text that is no
  // number.
  const std::vector<Case> cases = {
      {"00000012500", " ", "m3", "12,500"},
      {"", " ", "psch", "1,000"},
      {"00000012500", "-", "m3", "-12,500"},
      {"", " ", "m3", "0,000"},
      {"", "-", "m2", "0,000"},
      {"99999999999", " ", "t", "99999999,999"},
      // A column that holds no number keeps its text for the check to name; never a prefix.
      {"0000001a500", " ", "m", "0000001a500"},
      {"abcdefghijk", " ", "St", "abcdefghijk"},
      {"1e999999999", "-", "St", "-1e999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + "|" + c.unit);
    Imported im;
    // Sign, quantity and unit lie side by side at columns 23, 24 to 34 and 35, so a quantity of
    // more than eleven characters would be overwritten by the unit.
    Import(im, File({Header(), Position(" 1 1  10").Put(23, c.sign).Put(24, c.quantity).Put(35, c.unit)}));
    GaebObject* pos = Find(im.tree, 210);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(Text(pos, "Menge"), c.menge);
  }
}

TEST(Gaeb90Import, PricesFromRecords22And23) {
  struct Case {
    std::vector<Rec> recs;
    const char* member;
    const char* value;
  };
  const Rec pos = Position(" 1 1  10");
  // Same number as pos, but with X in column 22, which lets the bidder set the quantity. Its own
  // 1,000 shows that the record 22 replaces a value rather than filling a gap.
  const Rec freePos = Position(" 1 1  10").Put(22, "X").Put(24, "00000001000").Put(35, "m");
  // Prices have two decimals in the file and three in the tree: 0000001234 is 12,34 and is stored
  // as 12,340. A price record is matched by its position number, so the one for 20 leaves position
  // 10 without a price.
  const std::vector<Case> cases = {
      {{pos, Rec("22").Put(3, " 1 1  10").Put(13, "0000001234")}, "EP", "12,340"},
      {{pos, Rec("23").Put(3, " 1 1  10").Put(12, "-").Put(13, "0000001234")}, "EP", "-12,340"},
      {{pos, Rec("22").Put(3, " 1 1  20").Put(13, "0000001234")}, "EP", "<null>"},
      {{pos, Rec("22").Put(3, " 1 1  10").Put(13, "000000x234")}, "EP", "000000x234"},
      // The quantity of a record 22 counts only where the bidder sets quantities.
      {{pos, Rec("22").Put(3, " 1 1  10").Put(38, "00000005000")}, "Menge", "0,000"},
      {{freePos, Rec("22").Put(3, " 1 1  10").Put(37, "-").Put(38, "00000005000")}, "Menge", "-5,000"},
      // The discount column holds the factor that remains: 950000 is 5 %.
      {{pos, Rec("23").Put(3, " 1 1  10").Put(49, "0950000")}, "NachlassProz", "5,00"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<Rec> recs = {Header()};
    recs.insert(recs.end(), cases[i].recs.begin(), cases[i].recs.end());
    // Without the closing record the import would report a file cut short and the check for no
    // messages would fail.
    recs.push_back(Rec("99"));
    Imported im;
    Import(im, File(recs));
    EXPECT_EQ(Text(Find(im.tree, 210), cases[i].member), cases[i].value);
    // Holds for the odd cases too: neither a price for an unknown position nor a price that is no
    // number gives a message on import.
    EXPECT_TRUE(im.messages.empty());
  }
  // A surcharge position takes its percentage.
  Imported im;
  // Z in column 20 makes the record 21 a surcharge position, an object of type 255 instead of 210.
  // The percentage has two decimals and its sign in the column before: "-" and 01250 give -12,50.
  Import(im, File({Header(), Position(" 1 1  90").Put(20, "Z"),
                   Rec("23").Put(3, " 1 1  90").Put(56, "-").Put(57, "01250")}));
  EXPECT_EQ(Text(Find(im.tree, 255), "Zuschlag"), "-12,50");
  EXPECT_EQ(Text(Find(im.tree, 255), "ZuschlArt"), "Z");
}

TEST(Gaeb90Import, SectionBidDataOfRecord32) {
  struct Case {
    Rec rec;
    const char* member;
    const char* value;
  };
  // The factor works as in record 23, and 1000000, which is no discount, sets nothing. The amount
  // changes its sign: the file holds the change of the sum, so -100,00 there is a discount of
  // 100,00, and an amount without a sign becomes a negative discount. The last case names a
  // section that does not exist and must not touch 01.02.
  const std::vector<Case> cases = {
      {Rec("32").Put(3, " 1 2").Put(25, "0950000"), "NachlassProz", "5,00"},
      {Rec("32").Put(3, " 1 2").Put(25, "1000000"), "NachlassProz", "<null>"},
      {Rec("32").Put(3, " 1 2").Put(32, "-").Put(33, "000000010000"), "NachlassAbs", "100,00"},
      {Rec("32").Put(3, " 1 2").Put(33, "000000010000"), "NachlassAbs", "-100,00"},
      {Rec("32").Put(3, " 1 3").Put(25, "0950000"), "NachlassProz", "<null>"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Imported im;
    // All sections are closed by their records 31 before the record 32 comes, so it has to find
    // its section by number and not through the one that is open.
    Import(im, File({Header(), Rec("11").Put(3, " 1"), Rec("11").Put(3, " 1 1"), Rec("31"), Rec("11").Put(3, " 1 2"),
                     Rec("31"), Rec("31"), cases[i].rec}));
    // Index 2 in the walk is 01.02, after 01 and 01.01.
    GaebObject* second = Find(im.tree, 194, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Text(second, "OZ"), "0102");
    EXPECT_EQ(Text(second, cases[i].member), cases[i].value);
  }
}

TEST(Gaeb90Import, CompletionsInLongTextLines) {
  // Columns 3 and 4 hold the number of the completion, column 5 the marker A or B, and the text
  // starts at 6. Empty number and marker make an ordinary long text line.
  auto line = [](const char* number, const char* marker, const char* text) {
    return Rec("26").Put(3, number).Put(5, marker).Put(6, text);
  };
  struct Case {
    std::vector<Rec> lines;
    const char* langtext;
    const char* ta;
    const char* tb;
  };
  // A completion becomes [TA or [TB with its number, closed by a bracket after its last line; a
  // quote that opens turns into "[" and the one that closes into "]". Lines with the same number
  // continue the group, even when a quote stays open across them. A marked line without any quote,
  // as in the last case, stays plain text, but its flag is still set to J.
  const std::vector<Case> cases = {
      {{line("01", "A", "Fabrikat 'xyz' liefern")}, "[TA01Fabrikat [xyz] liefern]", "J", "<null>"},
      {{line("02", "B", "Typ 'ABC' ")}, "[TB02Typ [ABC]]", "<null>", "J"},
      {{line("03", "B", "Farbe 'nach"), line("03", "B", "Wahl des AG' einbauen")},
       "[TB03Farbe [nach\r\nWahl des AG]einbauen]",
       "<null>",
       "J"},
      {{line("04", "B", "Art 'Stein"), line("04", "B", "Mitte ohne Quote"), line("04", "B", "Ende'")},
       "[TB04Art [Stein\r\nMitte ohne Quote\r\nEnde]]",
       "<null>",
       "J"},
      // A group closed on one line goes on over the next line that has no quote.
      {{line("05", "A", "Marke 'M' und"), line("05", "A", "weiter im Text")},
       "[TA05Marke [M] und\r\nweiter im Text]",
       "J",
       "<null>"},
      {{line("", "", "Erste Zeile"), line("06", "A", "nur Text")},
       "Erste Zeile                                            \r\nnur Text",
       "J",
       "<null>"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<Rec> recs = {Header(), Position(" 1 1  10")};
    recs.insert(recs.end(), cases[i].lines.begin(), cases[i].lines.end());
    Imported im;
    Import(im, File(recs));
    // Searched inside the position, so that a text elsewhere in the tree cannot be picked up.
    GaebObject* text = Find(*Find(im.tree, 210), 119);
    EXPECT_EQ(Text(text, "Langtext"), cases[i].langtext);
    EXPECT_EQ(Text(text, "LangtextTA"), cases[i].ta);
    EXPECT_EQ(Text(text, "LangtextTB"), cases[i].tb);
  }
}

TEST(Gaeb90Import, FreeTextBlocksBeforeAndAfterTheLv) {
  Imported im;
  // The first block comes before record 00 and must still end up below the LV, which belongs to
  // that header. Blocks after the header become the closing text. The last two T0 open blocks
  // without any T1 line.
  Import(im, File({Rec("T0"), Rec("T1").Put(3, "Vorspann"), Rec("T1").Put(3, "zweite Zeile"), Rec("T9"), Header(),
                   Rec("11").Put(3, " 1"), Position(" 1  1  10"), Rec("25").Put(3, "Kurz"), Rec("T0"),
                   Rec("T1").Put(3, "Nachspann"), Rec("T9"), Rec("T0"), Rec("T0")}));
  EXPECT_EQ(im.result, 1);
  GaebObject* lv = Lv(im.tree);
  ASSERT_NE(lv, nullptr);
  GaebObject* before = lv->FindPrivateObject("_XQT_Vorspann");
  GaebObject* after = lv->FindPrivateObject("_XQT_Nachspann");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  // The short text is the first line only, while the long text has all lines joined by CR LF.
  EXPECT_EQ(Text(before->FirstChildObject(), "Kurztext"), "Vorspann");
  EXPECT_EQ(Text(before->FirstChildObject(), "Langtext"), "Vorspann\r\nzweite Zeile");
  EXPECT_EQ(Text(after->FirstChildObject(), "Langtext"), "Nachspann");
  // Empty blocks opened by T0 are not stored.
  EXPECT_EQ(lv->FindPrivateObject("_XQT_Nachspann", 1), nullptr);
  EXPECT_EQ(lv->FindPrivateObject("_XQT_Vorspann", 1), nullptr);
}

TEST(Gaeb90Import, DatesFromTwoDigitYears) {
  // The century turns between 80 and 81: 31.12.80 is 2080 and 01.01.81 is 1981. Day and month are
  // filled up to two digits. Input without three numeric parts gives an empty string, not a
  // guessed date.
  const std::vector<std::pair<const char*, const char*>> cases = {{"3.4.02", "03.04.2002"},
                                                                  {"3.4.99", "03.04.1999"},
                                                                  {"31.12.80", "31.12.2080"},
                                                                  {"01.01.81", "01.01.1981"},
                                                                  {"31.03.26", "31.03.2026"},
                                                                  {"3.4", ""},
                                                                  {"", ""},
                                                                  {"ab.cd.ef", ""},
                                                                  {"        ", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(gaeb90::DateFromGaeb90(in), out) << in;
}

TEST(Gaeb90Import, HeaderObjectsComeFirst) {
  Imported im;
  Import(im, File({Header(), Rec("01").Put(3, "LV-Titel").Put(43, "15.01.26"), Rec("02").Put(3, "Projekt"),
                   Rec("08").Put(3, "EUR").Put(9, "Euro"), Rec("99").Put(22, "1900")}));
  std::vector<std::string> top;
  // Walks nodes, not objects, because plain values are children as well; below, DP is the first
  // child of the award.
  for (GaebNode* n = im.tree.FirstChild(); n; n = n->NextSibling()) top.push_back(n->Name());
  EXPECT_EQ(top, (std::vector<std::string>{"GAEBInfo", "PrjInfo", "Vergabe"}));
  GaebObject* vergabe = im.tree.Slot("Vergabe");
  EXPECT_EQ(vergabe->FirstChild()->Name(), "DP");
  EXPECT_EQ(vergabe->FirstChild()->NextSibling()->Name(), "VergabeInfo");
  EXPECT_EQ(Lv(im.tree)->FirstChild()->Name(), "LVInfo");
  // The project is named after the file, cut to eight characters.
  EXPECT_EQ(Text(im.tree.Slot("PrjInfo"), "Name"), "tender.d");
  // The rate stands in the closing record, 1900 with two decimals, and is written back into the LV
  // data made from the header.
  EXPECT_EQ(Text(Lv(im.tree)->Slot("LVInfo"), "USt"), "19,00");
  EXPECT_EQ(Text(Lv(im.tree)->Slot("LVInfo"), "Datum"), "15.01.2026");
  EXPECT_EQ(Text(vergabe->Slot("VergabeInfo"), "Wae"), "EUR");
  EXPECT_EQ(Text(im.tree.Slot("GAEBInfo"), "ProgName"), "Kalvora / gaeb90 import");
}

TEST(Gaeb90Import, StructureAndTextTargets) {
  Imported im;
  // A text record 25 belongs to whatever was opened last: first the note of record 20, then the
  // first sub-description, then the execution description of record 41. One section is opened but
  // two records 31 follow, and the last record 12 has no section to name; neither may give a
  // message.
  Import(im, File({Header(),
                   Rec("21").Put(3, " 1 1  10"),  // no LV level yet: straight into the LV
                   Rec("11").Put(3, " 1"),
                   Rec("12").Put(3, "Rohbau"),
                   Rec("12").Put(3, "zweite"),
                   Rec("20"),
                   Rec("25").Put(3, "Hinweistext"),
                   Position(" 1  1  10").Put(12, "S").Put(13, "M").Put(39, "  7").Put(62, "R"),
                   Rec("24").Put(3, "01").Put(6, "00000002500").Put(17, "m2").Put(22, "X"),
                   Rec("25").Put(3, "Unterbeschreibung"),
                   Rec("24").Put(3, "02").Put(17, "----"),
                   Rec("27").Put(3, "330").Put(44, "KG"),
                   Rec("30").Put(3, "0000015000").Put(13, "0000001000"),
                   Rec("41").Put(3, "0007").Put(7, "Ausführung"),
                   Rec("42").Put(4, "X"),
                   Rec("25").Put(3, "AB-Text"),
                   Rec("31"),
                   Rec("31"),
                   Rec("12").Put(3, "ohne Abschnitt"),
                   Rec("99")}));
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(im.messages.empty()) << im.messages.front();
  GaebObject* lv = Lv(im.tree);
  GaebObject* early = lv->Slot("Position");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(Text(early, "OZ"), "01010010");
  GaebObject* section = lv->Slot("LVBereich");
  // The first title line keeps its padding up to the column width, so the second does not follow
  // directly; it is looked for behind the line break.
  EXPECT_EQ(Text(section, "Bez").substr(0, 8), "Rohbau  ");
  EXPECT_NE(Text(section, "Bez").find("\r\nzweite"), std::string::npos);
  EXPECT_EQ(Text(section->Slot("Hinweis")->Slot("Beschreibung"), "Kurztext").substr(0, 11), "Hinweistext");
  GaebObject* pos = section->Slot("Position");
  EXPECT_EQ(Text(pos, "StPos"), "J");
  EXPECT_EQ(Text(pos, "Bedarf"), "M");
  EXPECT_EQ(Text(pos, "NachtrNr"), "7");
  EXPECT_EQ(Text(pos, "Entf"), "J");
  EXPECT_EQ(Text(pos, "LeitBeschr"), "J");
  // Has four decimals in the file: 0000015000 is 1,50. The price share beside it has two, so
  // 0000001000 is 10,000.
  EXPECT_EQ(Text(pos, "Zeit"), "1,50");
  EXPECT_EQ(Text(pos, "EPAnteil1"), "10,000");
  EXPECT_EQ(Text(pos->Slot("KatZuord"), "KatSchl"), "330");
  GaebObject* sub1 = pos->Slot("UnterBeschr");
  GaebObject* sub2 = GaebObject::NextObject(sub1);
  EXPECT_EQ(Text(sub1, "Menge"), "2,500");
  EXPECT_EQ(Text(sub1, "ME"), "m2");
  EXPECT_EQ(Text(sub1->Slot("Beschreibung"), "LangtextTB"), "J");
  EXPECT_EQ(Text(sub1->Slot("Beschreibung"), "Kurztext").substr(0, 17), "Unterbeschreibung");
  // The second record 24 has "----" as its unit and no quantity, so the member stays without a
  // value instead of getting 0,000.
  EXPECT_EQ(Text(sub2, "Menge"), "<null>");
  GaebObject* ausf = section->Slot("AusfBeschr");
  EXPECT_EQ(Text(ausf, "AusfNr"), "7");
  EXPECT_EQ(Text(ausf->Slot("Beschreibung"), "LangtextTB"), "J");
  EXPECT_EQ(Text(ausf->Slot("Beschreibung"), "Kurztext").substr(0, 7), "AB-Text");
}

TEST(Gaeb90Import, UnclosedSectionsNestBoundedly) {
  std::vector<Rec> recs = {Header()};
  // No record 31 closes any of these, so each one would nest in the one before and give a tree
  // 5000 levels deep, which recursive walks such as Collect would have to follow.
  for (int i = 0; i < 5000; ++i) recs.push_back(Rec("11").Put(3, " 1"));
  Imported im;
  Import(im, File(recs));
  int depth = 0;
  for (GaebObject* s = Lv(im.tree)->Slot("LVBereich"); s; s = s->Slot("LVBereich")) ++depth;
  // The mask of the header has only two section levels, so nesting deeper than the mask is allowed
  // up to a limit.
  EXPECT_GT(depth, 3);
  EXPECT_LE(depth, 32);
  // Every section is still there.
  std::vector<GaebObject*> all;
  Collect(im.tree, 194, all);
  // Sections beyond the limit have to be placed beside others rather than dropped.
  EXPECT_EQ(all.size(), 5000u);
}

}  // namespace
}  // namespace kalvora
