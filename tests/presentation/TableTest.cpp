// SPDX-License-Identifier: GPL-3.0-or-later
// The LV table without widgets: column headers, rows and their cells, which cells take
// typing, the navigation walks, the stored layout and the column dialog's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "document/PrivateData.h"
#include "presentation/Find.h"
#include "presentation/ItemKind.h"
#include "presentation/TableColumns.h"
#include "presentation/TableLayout.h"
#include "presentation/TableRows.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora {
namespace {

using namespace document;
using namespace presentation;
using testing::Add;
using testing::LvTree;

// Settings in memory, as "section/key" -> text.
class MemorySettings : public UserSettings {
 public:
  // A key with empty text counts as missing and gives the fallback, just like a key that was never
  // written.
  long long ReadInt(std::string_view section, std::string_view key, long long fallback) override {
    auto it = values.find(Key(section, key));
    if (it == values.end() || it->second.empty()) return fallback;
    return ParseIntegerPrefix(it->second);
  }
  // Numbers are kept as decimal text, so a test can compare them through At or plant them by hand
  // as in an edited file.
  void WriteInt(std::string_view section, std::string_view key, long long value) override {
    values[Key(section, key)] = std::to_string(value);
  }
  // Texts arrive in Windows-1252 and are kept as UTF-8, the encoding of the literals they are
  // compared with.
  void WriteText(std::string_view section, std::string_view key, std::string_view text) override {
    values[Key(section, key)] = Cp1252ToUtf8(text);
  }
  // The marker keeps a key that was never written apart from one stored as empty text.
  std::string At(std::string_view section, std::string_view key) const {
    auto it = values.find(Key(section, key));
    return it == values.end() ? "<none>" : it->second;
  }
  // Tests also put entries into values directly and must use this same form, for example
  // "Tabelle/_TabelleColumns".
  static std::string Key(std::string_view section, std::string_view key) {
    return std::string(section).append("/").append(key);
  }
  std::map<std::string, std::string> values;
};

// Converts to UTF-8 so that umlauts match the literals in this file.
std::string Cell(GaebObject& o, int definition, const TableColumns& columns) {
  return Cp1252ToUtf8(CellText(o, definition, columns));
}

// The definition numbers from left to right. A definition says what a column shows, whereas its
// index here is the place in the table; the layout tests depend on keeping the two apart.
std::vector<int> Definitions(const TableLayout& layout) {
  std::vector<int> d;
  for (int i = 0; i < layout.Count(); ++i) d.push_back(layout.Definition(i));
  return d;
}

std::vector<int> Widths(const TableLayout& layout) {
  std::vector<int> w;
  for (int i = 0; i < layout.Count(); ++i) w.push_back(layout.Width(i));
  return w;
}

TEST(TableColumnsTest, HeadersFollowTheTimeUnitAndTheShareNames) {
  // Columns built without a tree have the default headers and no times.
  const TableColumns plain;
  EXPECT_EQ(plain.Header(kColFixed), "");
  EXPECT_EQ(Cp1252ToUtf8(plain.Header(kColEntfaellt)), "Entfällt");
  EXPECT_EQ(plain.Header(kColZeit), "Stunden/Einh.");
  EXPECT_FALSE(plain.HasTimes());

  LvTree t;
  t.info->Member("BezZeit")->SetText("minuten");
  t.info->Member("AnzEPAnteile")->SetText("3");
  t.info->Member("BezEPAnteil1")->SetText("Lohn");
  const TableColumns columns(t.tree);
  EXPECT_EQ(columns.Header(kColZeit), "Minuten/Einh.");
  EXPECT_EQ(columns.Header(kColStunden), "Minuten");
  EXPECT_EQ(columns.Header(kColEPAnteil1), "Lohn, EP-Anteil 1");
  // A share within the count but without a name keeps the separator, so the header starts with a
  // comma.
  EXPECT_EQ(columns.Header(kColEPAnteil1 + 1), ", EP-Anteil 2");
  EXPECT_TRUE(columns.HasTimes());

  // Hours keep the default headers; no shares keep the share headers.
  LvTree hours;
  hours.info->Member("BezZeit")->SetText("Stunden");
  hours.info->Member("BezEPAnteil1")->SetText("Lohn");
  // The share name set above has no effect, because AnzEPAnteile was not set.
  const TableColumns hourColumns(hours.tree);
  EXPECT_EQ(hourColumns.Header(kColZeit), "Stunden/Einh.");
  EXPECT_EQ(hourColumns.Header(kColEPAnteil1), "EP-Anteil 1");
  EXPECT_TRUE(hourColumns.HasTimes());

  GaebTree empty;
  // A tree without an LV must not fail; it gives the default headers.
  EXPECT_EQ(TableColumns(empty).Header(kColStunden), "Stunden");
}

// A section with one of every kind of row below it, and a free text in front of it.
struct TableFixture {
  LvTree t;
  GaebObject* front = nullptr;
  GaebObject* section = nullptr;
  GaebObject* position = nullptr;
  GaebObject* sub = nullptr;
  GaebObject* surcharge = nullptr;
  GaebObject* bare = nullptr;
  GaebObject* note = nullptr;
  GaebObject* execution = nullptr;

  // The order of these calls is the order of the rows, and tests count on it by index: front text
  // 0, section 1, position 2, down to the text of the execution description at 8.
  TableFixture() {
    GaebObject* vorspann = PrivateObject(*t.lv, "_xqt_vorspann", true);
    front = Add(*vorspann, "Beschreibung", {{"Kurztext", "Vorbemerkung"}, {"TLKNr", "T-1"}});
    section =
        Add(*t.lv, "LVBereich",
            {{"OZ", "01"}, {"Bez", "Rohbau"}, {"Summe", "120,00"}, {"SummeNachNL", "108,00"}, {"NachlassProz", "10"}});
    // 3 x 40 gives the total of 120,00 and 3 x 0,5 the 1,50 hours that the tests expect. Entf
    // removes the position from the totals until a test clears it.
    position = Add(*section, "Position",
                   {{"OZ", "01000010"},
                    {"Menge", "3"},
                    {"ME", "m2"},
                    {"EP", "40"},
                    {"Bedarf", "M"},
                    {"LeitBeschr", "J"},
                    {"EPAufgl", "J"},
                    {"EPAnteil1", "30"},
                    {"EPAnteil2", "10"},
                    {"Zeit", "0,5"},
                    {"ZZGruppeNr", "1"},
                    {"ZZLfdNr", "0"},
                    {"EPVon", "1"},
                    {"Entf", "J"}});
    // Both numbers are set on purpose: with an StLNr present, the TLKNr column stays empty.
    Add(*position, "Beschreibung",
        {{"Kurztext", "Mauerwerk"}, {"StLNr", "012"}, {"TLKNr", "unused"}, {"LangtextTB", "J"}});
    sub = Add(*position, "UnterBeschr", {{"UbNr", "2"}, {"FrMenge", "J"}, {"Menge", "1,5"}, {"ME", "St"}});
    Add(*sub, "Beschreibung", {{"Kurztext", "Teil"}});
    surcharge = Add(*section, "ZuschlPosition",
                    {{"OZ", "01000020"},
                     {"ZuschlArt", "A"},
                     {"Zuschlag", "5"},
                     {"GBZuschl", "120,00"},
                     {"GB", "6,00"},
                     {"Bedarf", "E"}});
    // An alternative in the same group as the position above, without award, price or description,
    // for the fallback texts.
    bare = Add(*section, "Position", {{"OZ", "01000030"}, {"ZZGruppeNr", "1"}, {"ZZLfdNr", "1"}, {"EP", ""}});
    note = Add(*section, "Hinweis");
    Add(*note, "Beschreibung", {{"Kurztext", "Achtung"}});
    execution = Add(*section, "AusfBeschr", {{"AusfNr", "7"}, {"AusfBez", "Ausführung"}});
    // Below an execution description the text becomes a row of its own, unlike the descriptions of
    // positions and notes.
    Add(*execution, "Beschreibung", {{"Kurztext", "Variante"}});
  }
};

TEST(TableRowsTest, RowsInDocumentOrder) {
  TableFixture f;
  const TableRows rows(f.t.lv);
  std::vector<RowKind> kinds;
  for (int r = 0; r < rows.Count(); ++r) kinds.push_back(rows.Kind(r));
  const std::vector<RowKind> expected = {RowKind::kText,           RowKind::kSection,   RowKind::kPosition,
                                         RowKind::kSubDescription, RowKind::kSurcharge, RowKind::kPosition,
                                         RowKind::kNote,           RowKind::kExecution, RowKind::kText};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(rows.RowOf(*f.surcharge), 4);
  // The LV is the root of the table and not a row, so it has no index.
  EXPECT_EQ(rows.RowOf(*f.t.lv), -1);

  // A section selected shows itself first and what is below it, nothing beside it.
  Add(*f.t.lv, "LVBereich", {{"OZ", "02"}});
  const TableRows part(f.section);
  // The nine rows of the whole LV without the front text. The section added beside it must not
  // raise the count.
  EXPECT_EQ(part.Count(), 8);
  EXPECT_EQ(&part.Object(0), f.section);
  // A position without sub-descriptions is a single row, and no selection at all gives an empty
  // table.
  const TableRows one(f.bare);
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(TableRows(nullptr).Count(), 0);

  // Building the rows brings the positions' own totals up to date.
  EXPECT_EQ(f.position->PrivateElementText("_GBvorNachlass"), "120,00");
  // 3 x 0,5 hours, written to the position as a private element that the hours column then shows.
  EXPECT_EQ(f.position->PrivateElementText("_Stunden"), "1,50");
}

// A Beschreibung is an item of its own only below an execution description or a private
// holder; the table shows the front and back texts among those, the tree every one.
TEST(TableRowsTest, DescriptionsByTheirHolder) {
  LvTree t;
  GaebObject* execution = Add(*t.lv, "AusfBeschr");
  // Spelled with other capitals than in the fixture: the holder's name is matched without regard
  // to case.
  GaebObject* front = PrivateObject(*t.lv, "_XQT_Vorspann", true);
  GaebObject* other = PrivateObject(*t.lv, "_Fremd", true);
  GaebObject* position = Add(*Add(*t.lv, "LVBereich", {{"OZ", "01"}}), "Position", {{"OZ", "0010"}});
  // Two answers for each holder: the item kind and the row kind. The description in another
  // private holder is an item but has no row; the one below a position is neither.
  struct Case {
    GaebObject* holder;
    ItemKind kind;
    RowKind row;
  } cases[] = {{execution, ItemKind::kExecutionText, RowKind::kText},
               {front, ItemKind::kFrontOrBackText, RowKind::kText},
               {other, ItemKind::kPrivateText, RowKind::kNone},
               {position, ItemKind::kNone, RowKind::kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder->Name());
    GaebObject* text = c.holder->CreateChild("Beschreibung");
    // Stops the test here, because the next lines dereference the text.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ItemKindOf(*text), c.kind);
    EXPECT_EQ(RowKindOf(*text), c.row);
  }
}

TEST(TableRowsTest, CellTextsByKind) {
  TableFixture f;
  f.t.info->Member("BezZeit")->SetText("Stunden");
  // Built before any cell is read, since building the rows writes the totals that the position's
  // total and hours columns show.
  TableRows rows(f.t.lv);
  const TableColumns columns(f.t.tree);
  // Prices and shares are brought to two decimals ("40" shows as 40,00), while quantity, time and
  // discount appear as stored. A surcharge position reuses the columns: its base stands under the
  // quantity, "%" under the unit and its rate under the unit price.
  struct Case {
    GaebObject* object;
    int definition;
    const char* text;
  } cases[] = {
      {f.section, kColOZ, "01"},  // the mask's lengths are written "02": zeros kept
      {f.section, kColKurztext, "Rohbau"},
      {f.section, kColGesamtbetrag, "120,00"},
      {f.section, kColGBNachNachlass, "108,00"},
      {f.section, kColNachlassProz, "10"},
      {f.section, kColGW, ""},
      {f.section, kColTyp, ""},
      {f.position, kColTyp, "L.-Beschr."},
      {f.position, kColPositionsart, "TB"},  // the bidder-text flag replaces "Bm"
      {f.position, kColGW, "G"},
      {f.position, kColZZG, "1"},
      {f.position, kColZZA, "0"},
      {f.position, kColOZ, "01.00.0010"},
      {f.position, kColKurztext, "Mauerwerk"},
      {f.position, kColMenge, "3"},
      {f.position, kColME, "m2"},
      {f.position, kColEPAufgl, "Ja"},
      {f.position, kColEPAnteil1, "30,00"},
      {f.position, kColEPAnteil1 + 2, ""},
      {f.position, kColEP, "40,00"},
      {f.position, kColZeit, "0,5"},
      {f.position, kColStunden, "1,50"},
      {f.position, kColEPVon, "1,00"},
      {f.position, kColGesamtbetrag, ""},  // removed (Entf): no totals
      {f.position, kColGBNachNachlass, ""},
      {f.position, kColStlNr, "012"},
      {f.position, kColTlkNr, ""},
      {f.position, kColEntfaellt, "Entfällt"},
      {f.position, kColVAMenge, ""},
      {f.position, kColNachlassAbs, ""},
      {f.sub, kColTyp, "U.-Beschr.(2)"},
      {f.sub, kColMenge, "1,5"},
      {f.sub, kColKurztext, "Teil"},
      {f.surcharge, kColTyp, "Z.-Pos."},
      {f.surcharge, kColPositionsart, "Bo"},
      {f.surcharge, kColMenge, "Auf: 120,00"},
      {f.surcharge, kColME, "%"},
      {f.surcharge, kColEP, "5"},
      {f.surcharge, kColGesamtbetrag, "6,00"},
      {f.surcharge, kColGBNachNachlass, "6,00"},
      {f.surcharge, kColKurztext, "ZuschlPosition"},
      {f.bare, kColKurztext, "Position"},  // no description: the object's name
      {f.bare, kColGW, "W"},               // an alternative not awarded
      {f.bare, kColZZA, "1"},
      {f.bare, kColEP, ""},
      {f.note, kColTyp, "Hinweis"},
      {f.note, kColKurztext, "Achtung"},
      {f.execution, kColTyp, "A.-Beschr.(7)"},
      {f.execution, kColKurztext, "Ausführung"},
      {&rows.Object(0), kColTyp, "Text"},
      {&rows.Object(0), kColKurztext, "Vorbemerkung"},
      {&rows.Object(0), kColTlkNr, "T-1"},
      {&rows.Object(rows.Count() - 1), kColKurztext, "Variante"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cell(*c.object, c.definition, columns), c.text) << c.object->Name() << " column " << c.definition;

  // Without an OZ mask and without times the OZ and the hours stay empty.
  const TableColumns noTimes;
  // The same position showed 1,50 above. What hides the hours is the columns object handed in, not
  // the tree.
  EXPECT_EQ(Cell(*f.position, kColStunden, noTimes), "");
  // The argument leaves out the OZ mask. Without its lengths the stored digits cannot be divided
  // into levels.
  LvTree bare(false);
  GaebObject* p = Add(*bare.lv, "Position", {{"OZ", "0001"}});
  EXPECT_EQ(Cell(*p, kColOZ, noTimes), "");

  // A counting position in an excluded section shows no totals; a counting one elsewhere does.
  f.position->Member("Entf")->SetText("");
  // The cleared flag shows at once, without building the rows again.
  EXPECT_EQ(Cell(*f.position, kColGesamtbetrag, columns), "120,00");
  // Group 1 with number 2 and no award makes the section an alternative that does not count.
  f.section->Member("ZZVGruppeNr")->SetText("1");
  f.section->Member("ZZVLfdNr")->SetText("2");
  EXPECT_EQ(Cell(*f.section, kColGW, columns), "W");
  EXPECT_EQ(Cell(*f.section, kColZZG, columns), "1");
  EXPECT_EQ(Cell(*f.section, kColGesamtbetrag, columns), "");
  // The exclusion passes down to the position and the surcharge position, though their stored
  // amounts are still there.
  EXPECT_EQ(Cell(*f.position, kColGesamtbetrag, columns), "");
  EXPECT_EQ(Cell(*f.surcharge, kColGBNachNachlass, columns), "");
}

TEST(TableRowsTest, EditableCells) {
  TableFixture f;
  LvTree& t = f.t;
  t.info->Member("AnzEPAnteile")->SetText("3");
  // The field is the member that typing into the cell would change, so an expected name also says
  // that the cell is editable.
  struct Case {
    GaebObject* object;
    int definition;
    const char* field;  // null: read-only
  } cases[] = {
      {f.position, kColEP, "EP"},
      {f.position, kColMenge, nullptr},  // no FrMenge
      {f.position, kColEPAnteil1, "EPAnteil1"},
      {f.position, kColEPAnteil1 + 2, "EPAnteil3"},
      {f.position, kColEPAnteil1 + 3, nullptr},  // beyond the LV's three shares
      {f.position, kColZeit, nullptr},           // the LV keeps no times
      {f.position, kColNachlassProz, "NachlassProz"},
      {f.position, kColGesamtbetrag, nullptr},
      {f.position, kColKurztext, nullptr},
      {f.bare, kColEPAnteil1, nullptr},  // no EPAufgl
      {f.sub, kColMenge, "Menge"},
      {f.surcharge, kColEP, "Zuschlag"},
      {f.surcharge, kColMenge, nullptr},
      {f.section, kColNachlassProz, "NachlassProz"},
      {f.section, kColNachlassAbs, "NachlassAbs"},
      {f.section, kColEP, nullptr},
      {f.note, kColKurztext, nullptr},
      {f.position, kColFixed, nullptr},
      {f.position, 40, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object->Name() + " column " + std::to_string(c.definition));
    // Editability is checked for all cases, but the field's name is compared only where one is
    // expected; there is no name to compare for a read-only cell.
    EXPECT_EQ(IsCellEditable(*c.object, c.definition), c.field != nullptr);
    if (c.field) {
      EXPECT_STREQ(CellField(*c.object, c.definition).name, c.field);
    }
  }
  t.info->Member("BezZeit")->SetText("Minuten");
  // The same cell was read-only in the table above, so the LV's time unit is looked up on each
  // call.
  EXPECT_TRUE(IsCellEditable(*f.position, kColZeit));
  f.position->Member("FrMenge")->SetText("j");
  // A free quantity opens the cell to the bidder, and "j" counts as "J".
  EXPECT_TRUE(IsCellEditable(*f.position, kColMenge));

  // Answers which columns to refresh after a change of a member. A position shows GB after its
  // discount only; a surcharge position shows it in both total columns. Member names match in any
  // case.
  EXPECT_EQ(DefinitionsShowing(RowKind::kPosition, "GB"), std::vector<int>{kColGBNachNachlass});
  EXPECT_EQ(DefinitionsShowing(RowKind::kSurcharge, "gb"), (std::vector<int>{kColGesamtbetrag, kColGBNachNachlass}));
  EXPECT_EQ(DefinitionsShowing(RowKind::kPosition, "_GBvorNachlass"), std::vector<int>{kColGesamtbetrag});
  EXPECT_TRUE(DefinitionsShowing(RowKind::kNote, "GB").empty());
}

TEST(TableRowsTest, NavigationWalks) {
  // Rows: 0 section, 1 position (priced), 2 sub-description, 3 section, 4 position (no EP),
  // 5 surcharge position (no rate), 6 position (no EP).
  LvTree t;
  GaebObject* s1 = Add(*t.lv, "LVBereich", {{"OZ", "01"}});
  GaebObject* p1 = Add(*s1, "Position", {{"OZ", "01000001"}, {"EP", "1"}});
  Add(*p1, "UnterBeschr", {{"UbNr", "1"}});
  GaebObject* s2 = Add(*t.lv, "LVBereich", {{"OZ", "02"}});
  Add(*s2, "Position", {{"OZ", "02000001"}});
  Add(*s2, "ZuschlPosition", {{"OZ", "02000002"}});
  Add(*s2, "Position", {{"OZ", "02000003"}});
  const TableRows rows(t.lv);
  // The cases below name rows by number, so they mean nothing if the count is off.
  ASSERT_EQ(rows.Count(), 7);
  // The walks share one signature, so a member pointer lets a single loop run them all. A walk
  // without a target ends on the first or last row and does not wrap.
  struct Case {
    int (TableRows::*walk)(int) const;
    const char* name;
    int from;
    int to;
  } cases[] = {
      {&TableRows::NextPosition, "next position", -1, 1},
      {&TableRows::NextPosition, "next position", 2, 4},
      {&TableRows::NextPosition, "next position", 6, 6},
      {&TableRows::PreviousPosition, "previous position", 4, 2},
      {&TableRows::PreviousPosition, "previous position", 1, 0},  // stops on the first row
      {&TableRows::PreviousPosition, "previous position", 0, 0},
      {&TableRows::NextGroup, "next group", 0, 3},
      {&TableRows::NextGroup, "next group", 3, 6},  // none left: ends on the last row
      {&TableRows::PreviousGroup, "previous group", 6, 3},
      {&TableRows::PreviousGroup, "previous group", 3, 0},
  };
  // The parentheses are needed because the call binds tighter than the member pointer operator.
  for (const Case& c : cases) EXPECT_EQ((rows.*c.walk)(c.from), c.to) << c.name << " from " << c.from;
  // An empty table has no row to stop on, so the result stays -1.
  EXPECT_EQ(TableRows().NextPosition(-1), -1);

  // The empty-price walk stops at positions without EP and surcharge positions without
  // rate, wraps round, and takes the row it starts on only when asked to.
  struct PriceCase {
    // With -1 the walk enters from outside: forwards it begins at the first row, backwards at the
    // last, and neither counts as wrapped. From row 6 forwards it passes the end and finds row 4,
    // which does.
    int from;
    bool forward;
    bool fromCounts;
    int to;
    bool wrapped;
  } priceCases[] = {
      {-1, true, false, 4, false}, {1, true, true, 4, false},    {4, true, false, 5, false},
      {4, true, true, 4, false},   {6, true, false, 4, true},    {6, false, false, 5, false},
      {4, false, false, 6, true},  {-1, false, false, 6, false},
  };
  for (const PriceCase& c : priceCases) {
    const PriceStep step = rows.EmptyPrice(c.from, c.forward, c.fromCounts);
    EXPECT_EQ(step.index, c.to) << "from " << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(step.wrapped, c.wrapped) << "from " << c.from << (c.forward ? " forward" : " back");
  }
  // The last empty price, left and walked from: the walk comes round to it again.
  rows.Object(4).Member("EP")->SetText("1");
  rows.Object(5).Member("Zuschlag")->SetText("1");
  // Row 6 is now the only one without a price. It is found although the start row was not to
  // count, because the walk has gone all the way round.
  EXPECT_EQ(rows.EmptyPrice(6, true, false).index, 6);
  EXPECT_TRUE(rows.EmptyPrice(6, true, false).wrapped);
  rows.Object(6).Member("EP")->SetText("1");
  // Once nothing is empty the walk must end after one round and report -1.
  EXPECT_EQ(rows.EmptyPrice(2, true, true).index, -1);
  EXPECT_EQ(TableRows().EmptyPrice(-1, true, false).index, -1);
}

// The search finds OZ as shown and as stored, titles, short and long texts, in any case;
// what is open waits for a price or a bidder text.
TEST(FindTest, TextsAndOpenItems) {
  LvTree t;
  GaebObject* s = Add(*t.lv, "LVBereich", {{"OZ", "01"}, {"Bez", "Mauerarbeiten"}});
  GaebObject* p = Add(*s, "Position", {{"OZ", "01000010"}, {"EP", "1"}});
  Add(*p, "Beschreibung",
      {{"Kurztext", "Kalksandstein Ärger"}, {"LangtextTB", "J"}, {"Langtext", "Steine: [TB01Fabrikat [ ] ]"}});
  // "mauer" finds the section by its title but not the position inside it, as each object is
  // searched for itself. "ärger" finds "Ärger", so the folding covers umlauts. An empty query
  // finds nothing.
  const struct {
    const char* query;
    GaebObject* object;
    bool found;
  } cases[] = {
      {"01.00.0010", p, true}, {"01000010", p, true}, {"SANDSTEIN", p, true}, {"fabrikat", p, true},
      {"ärger", p, true},      {"mauer", s, true},    {"mauer", p, false},    {"", p, false},
  };
  // The query is folded once beforehand, and it has to be Windows-1252 like the texts in the tree.
  for (const auto& c : cases) EXPECT_EQ(FindsText(*c.object, FoldedQuery(Utf8ToCp1252(c.query))), c.found) << c.query;
  EXPECT_TRUE(IsOpen(*p));  // its bidder text is blank
  p->Slot("Beschreibung")->Member("Langtext")->SetText("Steine: [TB01Fabrikat [KS] ]");
  EXPECT_FALSE(IsOpen(*p));
  // Either gap is enough: the bidder text is now filled in, but the price is missing.
  p->Member("EP")->SetText("");
  EXPECT_TRUE(IsOpen(*p));
  // A section is not open itself, even with an open position inside it.
  EXPECT_FALSE(IsOpen(*s));
}

TEST(TableLayoutTest, DefaultAndStoredLayouts) {
  MemorySettings settings;
  // Nothing is stored yet, so this is the default layout with its 13 columns.
  const TableLayout first = TableLayout::Load(settings);
  EXPECT_EQ(Definitions(first), (std::vector<int>{0, 2, 3, 6, 7, 8, 10, 11, 18, 23, 24, 25, 26}));
  EXPECT_EQ(Widths(first), (std::vector<int>{14, 21, 21, 84, 280, 70, 35, 21, 70, 70, 35, 70, 70}));
  // ColumnOf goes from a definition to its place in the table; definition 18 stands at index 8. A
  // column not shown gives -1.
  EXPECT_EQ(first.ColumnOf(kColEP), 8);
  EXPECT_EQ(first.ColumnOf(kColTyp), -1);
  EXPECT_FALSE(first.NeedsSizing());

  TableLayout changed = first;
  // Takes the place in the table, so 8 is the unit price here.
  changed.SetWidth(8, 95);
  changed.Store(settings);
  EXPECT_EQ(settings.At(kLayoutSection, "_TabelleColumns"), "13");
  // The number in the key is the place and the value is the definition, so a reordered table keeps
  // its order when it is loaded.
  EXPECT_EQ(settings.At(kLayoutSection, "_TabelleColumnID8"), "18");
  EXPECT_EQ(Widths(TableLayout::Load(settings))[8], 95);

  // A hand-edited file: unknown and repeated definitions are dropped, the fixed column
  // comes first, a missing width is the default, a narrow one asks for sizing.
  MemorySettings edited;
  // Of the six entries 99 and -3 are unknown and the second 18 is a repeat. That leaves 18, 0 and
  // 7, and the fixed column 0 moves to the front. Definition 7 has no width and gets its default
  // of 280.
  edited.values = {
      {"Tabelle/_TabelleColumns", "6"},    {"Tabelle/_TabelleColumnID0", "18"}, {"Tabelle/_TabelleColumn0", "1"},
      {"Tabelle/_TabelleColumnID1", "99"}, {"Tabelle/_TabelleColumnID2", "0"},  {"Tabelle/_TabelleColumn2", "20"},
      {"Tabelle/_TabelleColumnID3", "18"}, {"Tabelle/_TabelleColumnID4", "-3"}, {"Tabelle/_TabelleColumnID5", "7"}};
  const TableLayout loaded = TableLayout::Load(edited);
  EXPECT_EQ(Definitions(loaded), (std::vector<int>{0, 18, 7}));
  EXPECT_EQ(Widths(loaded), (std::vector<int>{20, 1, 280}));
  EXPECT_TRUE(loaded.NeedsSizing());
  // A count that makes no sense brings back the default layout.
  edited.values["Tabelle/_TabelleColumns"] = "-5";
  EXPECT_EQ(TableLayout::Load(edited).Count(), 13);
}

TEST(TableLayoutTest, ColumnDialogList) {
  const TableColumns columns;
  ColumnChoices choices = ColumnChoices::Standard(columns);
  // Captures choices by reference, so each call reads the list as it stands then, also after
  // choices is assigned anew.
  auto order = [&] {
    std::vector<int> d;
    for (int p = 0; p < ColumnChoices::kPositions; ++p) d.push_back(choices.At(p).definition);
    return d;
  };
  // The typed text is the wanted position. "40" is limited to the last position, 32; "0" becomes
  // 1, because position 0 belongs to the fixed column; a word also ends at 1.
  struct Move {
    int from;
    const char* typed;
    int to;
  } moves[] = {{5, "2", 2}, {3, "40", 32}, {4, "0", 1}, {6, "Wort", 1}, {1, "1", 1}};
  for (const Move& m : moves) {
    // Starts each move from the standard order, so the cases do not build on each other.
    choices = ColumnChoices::Standard(columns);
    std::vector<int> expected = order();
    const int moved = expected[static_cast<std::size_t>(m.from)];
    // Removing first and inserting afterwards makes the target the final index of the entry,
    // whether it moves up or down.
    expected.erase(expected.begin() + m.from);
    expected.insert(expected.begin() + m.to, moved);
    EXPECT_EQ(choices.Move(m.from, m.typed), m.to) << m.typed;
    EXPECT_EQ(order(), expected) << "row " << m.from << " typed " << m.typed;
  }
  choices = ColumnChoices::Standard(columns);
  choices.Move(5, "2");
  const std::vector<int> moved = order();
  // The same result written out: definition 5 lands at index 2, and 2, 3 and 4 each move down by
  // one.
  EXPECT_EQ(std::vector<int>(moved.begin(), moved.begin() + 6), (std::vector<int>{0, 1, 5, 2, 3, 4}));
  EXPECT_EQ(choices.Move(0, "5"), 0);  // the fixed column stays

  EXPECT_FALSE(choices.Visible(1));  // Typ is hidden by default
  choices.Toggle(1);
  // The sign of the width holds the visibility. Hiding turns 21 into -21, so showing the column
  // again brings back its old width.
  EXPECT_EQ(choices.At(1).width, 21);
  choices.Toggle(1);
  EXPECT_EQ(choices.At(1).width, -21);
  choices.Toggle(0);
  // The fixed column cannot be hidden.
  EXPECT_TRUE(choices.Visible(0));

  // OK writes the shown entries as the table's layout and the whole list as the dialog's.
  MemorySettings settings;
  choices.Store(settings);
  EXPECT_EQ(settings.At(kLayoutSection, "_TabelleColumns"), "13");
  // Hidden entries take no place in the stored table, so the first column after the fixed one is
  // definition 2, although 1 and 5 stand before it in the dialog's list.
  EXPECT_EQ(settings.At(kLayoutSection, "_TabelleColumnID1"), "2");  // ZZA moved up before it, but hidden
  EXPECT_EQ(settings.At(kLayoutSection, "_TabelleColumnName1"), "Positionsart");
  EXPECT_EQ(settings.At(kLayoutSection, "_TabelleColumn1"), "21");
  EXPECT_EQ(settings.At(kChoicesSection, "Column2"), "5");
  // The dialog's own list keeps hidden columns with their negative width, which the table's layout
  // could not remember.
  EXPECT_EQ(settings.At(kChoicesSection, "Column2Visible"), "-21");
  EXPECT_EQ(Definitions(TableLayout::Load(settings))[1], 2);

  // A width of 0 shown again becomes 1, so the table sizes that column to its contents.
  settings.values["TabelleDefinition/Column2Visible"] = "0";
  ColumnChoices reloaded = ColumnChoices::Load(settings, columns);
  EXPECT_EQ(reloaded.At(2).definition, 5);
  // A width of 0 counts as hidden. It has no sign to turn round, which is why showing it needs a
  // value of its own.
  EXPECT_FALSE(reloaded.Visible(2));
  reloaded.Toggle(2);
  EXPECT_EQ(reloaded.At(2).width, 1);
  reloaded.Store(settings);
  EXPECT_TRUE(TableLayout::Load(settings).NeedsSizing());

  // A damaged list: repeated and unknown definitions give way to the missing ones, and the
  // fixed column is put first.
  MemorySettings damaged;
  damaged.values = {{"TabelleDefinition/Column0", "7"},
                    {"TabelleDefinition/Column1", "7"},
                    {"TabelleDefinition/Column2", "77"},
                    {"TabelleDefinition/Column3", "0"},
                    {"TabelleDefinition/Column3Visible", "-4"}};
  // The first 7 stays, the second 7 and 77 go, and 0 moves to the front. The rest is filled with
  // the missing definitions in ascending order, hence 0, 7, 1, 2.
  const ColumnChoices repaired = ColumnChoices::Load(damaged, columns);
  std::vector<int> seen;
  for (int p = 0; p < ColumnChoices::kPositions; ++p) seen.push_back(repaired.At(p).definition);
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{0, 7, 1, 2}));
  // Sorted, the list must read 0, 1, 2 and so on: each definition is there once and none is lost.
  // The order was checked before, since sorting destroys it.
  std::sort(seen.begin(), seen.end());
  for (int d = 0; d < kColumnCount; ++d) EXPECT_EQ(seen[static_cast<std::size_t>(d)], d);
  // The stored -4 would hide the fixed column, so it gets its default width instead.
  EXPECT_EQ(repaired.At(0).width, 14);
}

}  // namespace
}  // namespace kalvora
