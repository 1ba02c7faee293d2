// SPDX-License-Identifier: GPL-3.0-or-later
// The object tree: element values and kinds, child lists and slots, walks and paths.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/ValueJournal.h"

namespace kalvora {
namespace {

// A tree with GAEB > Vergabe > LV > LVBereich(01) > Position(01020010), Position(01020020).
struct SmallLv {
  // Owns the objects the four pointers below refer to; a pointer is good only until its object is
  // removed or the tree is reset.
  GaebTree tree;
  GaebObject* lv;
  GaebObject* section;
  GaebObject* first;
  GaebObject* second;
  SmallLv() {
    lv = tree.CreateVergabe()->CreateLV();
    section = lv->CreateLVBereich();
    // The OZ is set before the positions are made, so it comes first in the section's child list;
    // the order checks in CountsAndMoves rest on this.
    section->Member("OZ")->SetText("01");
    first = section->CreatePosition();
    first->Member("OZ")->SetText("01020010");
    second = section->CreatePosition();
    second->Member("OZ")->SetText("01020020");
  }
};

TEST(Element, EmptyTextJoinsTheListButStaysEmpty) {
  GaebTree tree;
  GaebObject* info = tree.CreatePrjInfo();
  // Member hands out the element although it has no value yet; being listed among the object's
  // children is a separate state that begins with the first text, even an empty one.
  GaebElement* bez = info->Member("Bez");
  EXPECT_FALSE(bez->IsListed());
  bez->SetText(std::nullopt);
  EXPECT_FALSE(bez->IsListed()) << "no value does not join the list";
  bez->SetText("");
  EXPECT_TRUE(bez->IsListed());
  EXPECT_TRUE(bez->IsEmpty());
  EXPECT_TRUE(bez->HasValue());
  bez->ClearValue();
  EXPECT_TRUE(bez->IsListed()) << "clearing keeps the element in the list";
  EXPECT_FALSE(bez->HasValue());
}

TEST(Element, FactoriesPickTheFormatClass) {
  struct Case {
    int length;
    int expected;
  };
  // Only some lengths are kept as a maximum: 8 and 256 come back as given, while 9, 11 and 0 give
  // an element that reports -1.
  for (Case c : std::vector<Case>{{9, -1}, {11, -1}, {8, 8}, {256, 256}, {0, -1}})
    EXPECT_EQ(CreateTextElement(c.length)->MaxLength(), c.expected) << c.length;

  struct NumberCase {
    int digits, decimals, expectDigits, expectDecimals;
    bool integer, real;
  };
  // A pair without a class of its own, such as 12,3 or 7,7, falls back to 20,3 and is neither
  // integer nor real. 10,0 counts as real although it has no decimals, so the kind cannot be told
  // from the decimals alone.
  for (NumberCase c : std::vector<NumberCase>{{12, 3, 20, 3, false, false},
                                              {13, 3, 13, 3, false, true},
                                              {4, 0, 4, 0, true, false},
                                              {10, 0, 10, 0, false, true},
                                              {7, 7, 20, 3, false, false}}) {
    auto e = CreateNumberElement(c.digits, c.decimals);
    // Both are left unset because Format fills them by reference.
    int d, k;
    e->Format(d, k);
    EXPECT_EQ(d, c.expectDigits) << c.digits << "," << c.decimals;
    EXPECT_EQ(k, c.expectDecimals) << c.digits << "," << c.decimals;
    EXPECT_EQ(e->IsInteger(), c.integer);
    EXPECT_EQ(e->IsReal(), c.real);
    EXPECT_EQ(e->TypeId(), KindNumber);
    EXPECT_EQ(e->ElementId(), 1);
  }
}

TEST(Element, NumbersFromAndToText) {
  GaebTree tree;
  GaebObject* lv = tree.CreateVergabe()->CreateLV();
  GaebObject* info = lv->CreateLVInfo();
  GaebElement* summe = info->Member("Summe");  // N 14.2
  summe->SetDecimal(Decimal::ParseStored("2,5"));
  EXPECT_EQ(summe->Text(), "2,50");
  // The option decides how the tree's elements write a number, not how ParseStored reads one:
  // "2,5" is still read with its comma and now comes out as "2.50".
  tree.Options().decimalComma = false;
  summe->SetDecimal(Decimal::ParseStored("2,5"));
  EXPECT_EQ(summe->Text(), "2.50");
  EXPECT_FALSE(summe->SetDecimal(Decimal::Invalid()));
  EXPECT_EQ(summe->Text(), "2.50") << "no number is never written";

  // This element hangs in no tree, so the option switched off above does not reach it. The tie
  // -1234,565 goes away from zero, to -1234,57.
  auto free = CreateNumberElement(14, 2);
  free->SetDecimal(Decimal::ParseStored("-1234,565"));
  EXPECT_EQ(free->Text(), "-1234,57") << "a free number uses the decimal comma; the rule rounds";

  struct Case {
    const char* text;
    const char* number;  // "" when no number
    long long integer;
  };
  // Number takes the whole text or nothing, so "1.234,56" and "1e3" are no number, while Integer
  // reads the leading digits and gives 1 for both. Decimals are cut, not rounded: 12,7 gives 12
  // and -3,5 gives -3. An empty text is a valid 0, unlike "abc".
  for (Case c : std::vector<Case>{{"1.234,56", "", 1},
                                  {"12,7", "12,7", 12},
                                  {" -3,5", "-3,5", -3},
                                  {"1e3", "", 1},
                                  {"abc", "", 0},
                                  {"", "0", 0}}) {
    summe->SetText(c.text);
    const Decimal n = summe->Number();
    // Decimal::Text writes a comma even though the tree's option is still off here. No number is
    // mapped to "" so that it stays distinct from the "0" of an empty text.
    EXPECT_EQ(n.IsValid() ? n.Text() : "", c.number) << c.text;
    EXPECT_EQ(summe->Integer(), c.integer) << c.text;
    EXPECT_EQ(summe->Text(), c.text) << "reading a number never changes its text";
  }
  // An integer is written without decimals, although the same element pads a decimal to two
  // places.
  summe->SetInteger(42);
  EXPECT_EQ(summe->Text(), "42");
  GaebElement* bez = info->Member("Bez");
  bez->SetText("x");
  bez->SetInteger(5);
  bez->SetDecimal(Decimal(5));
  EXPECT_EQ(bez->Text(), "x") << "text kinds ignore numeric setters";
  // A text element reads as zero whatever it holds, whereas "abc" in the number element above gave
  // no number.
  EXPECT_TRUE(bez->Number().IsZero());
}

// The desktop program runs under the user's locale, where a German one writes "2,5" for
// printf's "%f" and reads "2.5" as 2: numbers must not follow it.
TEST(Element, NumbersIgnoreTheProcessLocale) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale on this machine";
  GaebTree tree;
  tree.Options().decimalComma = false;
  GaebElement* summe = tree.CreateVergabe()->CreateLV()->CreateLVInfo()->Member("Summe");
  summe->SetDecimal(Decimal::ParseStored("1234,5"));
  EXPECT_EQ(summe->Text(), "1234.50");
  summe->SetText("2,75");
  EXPECT_EQ(summe->Number().Text(), "2,75");
  // setlocale acts on the whole process, so tests that run later would inherit the German locale.
  // The checks above are EXPECTs, which carry on after a failure; an ASSERT would return before
  // this line.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(Element, DatesAreNormalised) {
  GaebTree tree;
  GaebElement* datum = tree.CreateGAEBInfo()->Member("Datum");
  struct Case {
    const char* in;
    const char* out;
  };
  // SetText pads day and month to two digits and the year to four, and fills missing parts with
  // zeros. No century is added, so "01" becomes 0001, and "7" becomes 07.00.0000: a normalised
  // value need not be a real calendar date. Only an empty text stays empty.
  for (Case c : std::vector<Case>{{"1.2.2001", "01.02.2001"},
                                  {"1.2.01", "01.02.0001"},
                                  {"", ""},
                                  {"31.12.1999", "31.12.1999"},
                                  {"7", "07.00.0000"}}) {
    datum->SetText(c.in);
    EXPECT_EQ(datum->Text(), c.out) << c.in;
  }
}

TEST(Element, TrimmingRemovesBlanksAndLineBreaks) {
  auto e = CreateTextElement(-1);
  e->SetText(" \r\n a b \n ");
  // Each call works on its own end only; the blank between a and b survives both.
  e->TrimLeading();
  EXPECT_EQ(e->Text(), "a b \n ");
  e->TrimTrailing();
  EXPECT_EQ(e->Text(), "a b");
}

TEST(Element, PlainTextIsOneTrimmedLine) {
  auto e = CreateTextElement(-1);
  e->SetText("  Zeile 1\r\nZeile 2 \n");
  // The line break is dropped without a blank in its place, so the two lines run together.
  EXPECT_EQ(PlainText(*e), "Zeile 1Zeile 2");
}

TEST(Element, PlainTextOfRtfLongTexts) {
  GaebTree tree;
  GaebElement* lang = tree.CreateVergabe()->CreateLV()->CreateHinweis()->CreateBeschreibung()->Member("Langtext");
  // The fallback to the last good conversion belongs to this kind; the free text element at the
  // end of the test has none.
  ASSERT_EQ(lang->Kind(), KindLongText);
  struct Case {
    const char* value;
    const char* plain;
  };
  // A broken RTF value shows the last good conversion.
  for (Case c : std::vector<Case>{{"{\\rtf1 abc\\par def}", "abcdef"},
                                  {"{\\rtf1 x}}", "abcdef"},
                                  {"{\\rtf1 {x}", "abcdef"},
                                  {"\r\n{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}} M\\'fcller}", "M\xFCller"},
                                  {"{\\rt", "{\\rt"},
                                  {"  {\\rtf1 y}", "y"}}) {
    // One element runs through the cases in order, and the "abcdef" of the second and third is
    // left over from the first, so the rows cannot be reordered. Blanks or line breaks before the
    // opening brace do not hide RTF, "{\rt" is too short to count as RTF and is shown as it
    // stands, and \'fc yields the single byte FC, not UTF-8.
    lang->SetText(c.value);
    EXPECT_EQ(PlainText(*lang), c.plain) << c.value;
  }
  auto text = CreateTextElement(-1);
  text->SetText("{\\rtf1 x}}");
  EXPECT_EQ(PlainText(*text), "") << "an element without a cache shows nothing for broken RTF";
}

TEST(Tree, PathsNameTheOzOfSectionsAndItems) {
  SmallLv s;
  EXPECT_EQ(s.first->Path(), "GAEB.Vergabe.LV.LVBereich(01).Position(01020010)");
  EXPECT_EQ(s.first->Member("OZ")->Path(), "GAEB.Vergabe.LV.LVBereich(01).Position(01020010).OZ");
  s.tree.SetName("_Other");
  EXPECT_EQ(s.tree.Path(), "GAEB") << "the top object's path does not depend on its name";
  // The depth counts the top object and the node itself: GAEB, Vergabe, LV, LVBereich, Position.
  EXPECT_EQ(s.first->Depth(), 5);
}

TEST(Tree, SlotsFollowRemoval) {
  SmallLv s;
  // A slot gives the first child of its kind, so removing that child moves the slot on to the next
  // one, and to null after the last.
  EXPECT_EQ(s.section->Slot("Position"), s.first);
  EXPECT_EQ(s.first->NextOfKind(), s.second);
  EXPECT_EQ(s.second->PreviousOfKind(), s.first);
  EXPECT_EQ(s.second->FirstOfKind(), s.first);
  // The removed object's memory may be used again by the tree, so s.first is not touched after
  // this.
  EXPECT_EQ(s.section->RemoveChild(s.first), 1);
  EXPECT_EQ(s.section->Slot("Position"), s.second);
  // Detach is the same removal asked of the child, and it updates the parent's slot as well.
  EXPECT_EQ(s.second->Detach(), 1);
  EXPECT_EQ(s.section->Slot("Position"), nullptr);
  EXPECT_EQ(s.section->RemoveChild(s.lv), 0) << "not a child of the section";
}

TEST(Tree, CountsAndMoves) {
  SmallLv s;
  // LV, section, two positions, Vergabe: five objects below the top; three OZ values.
  EXPECT_EQ(s.tree.CountObjects(), 5);
  EXPECT_EQ(s.tree.CountElements(), 3);
  GaebNode* oz = s.section->FindMember("OZ");
  EXPECT_EQ(s.section->FirstChild(), oz);
  // The second argument is the sibling to stand in front of; null means the front of the list, not
  // its end.
  EXPECT_EQ(s.section->MoveChild(s.second, nullptr), s.second);
  std::vector<GaebNode*> order;
  for (GaebNode* n = s.section->FirstChild(); n; n = n->NextSibling()) order.push_back(n);
  EXPECT_EQ(order, (std::vector<GaebNode*>{s.second, oz, s.first}));
  s.section->MoveChild(s.second, s.first);
  order.clear();
  for (GaebNode* n = s.section->FirstChild(); n; n = n->NextSibling()) order.push_back(n);
  EXPECT_EQ(order, (std::vector<GaebNode*>{oz, s.second, s.first}));
  EXPECT_EQ(s.section->LastChild(), s.first);
}

// Records the walk and answers each enter with the flags set for that object.
class Recorder : public TreeVisitor {
 public:
  std::vector<std::string> log;
  // The flags go back for every object of this type id, here for both positions, unless the first
  // answer already ends the walk.
  int flagsFor = 0;
  unsigned flags = 0;
  unsigned VisitElement(GaebElement& e) override {
    log.push_back("e:" + e.Name());
    return 0;
  }
  unsigned Enter(GaebObject& o) override {
    log.push_back("+" + o.Name());
    return o.TypeId() == flagsFor ? flags : 0;
  }
  unsigned Leave(GaebObject& o) override {
    log.push_back("-" + o.Name());
    return 0;
  }
};

TEST(Tree, AcceptHonoursTheVisitorFlags) {
  struct Case {
    unsigned flags;
    std::vector<std::string> log;
  };
  // Skipping everything drops the position's elements and its Leave, skipping children keeps the
  // Leave, and neither affects the next position. Stop ends the walk at once: not even the section
  // already entered gets its Leave.
  std::vector<Case> cases = {
      {0, {"+LVBereich", "e:OZ", "+Position", "e:OZ", "-Position", "+Position", "e:OZ", "-Position", "-LVBereich"}},
      {kVisitSkipAll, {"+LVBereich", "e:OZ", "+Position", "+Position", "-LVBereich"}},
      {kVisitSkipChildren, {"+LVBereich", "e:OZ", "+Position", "-Position", "+Position", "-Position", "-LVBereich"}},
      {kVisitStop, {"+LVBereich", "e:OZ", "+Position"}},
  };
  for (const Case& c : cases) {
    SmallLv s;
    Recorder r;
    r.flagsFor = 210;
    r.flags = c.flags;
    unsigned result = s.section->Accept(r);
    EXPECT_EQ(r.log, c.log) << c.flags;
    // The stop bit also comes back from Accept, which lets a caller tell a broken-off walk from a
    // finished one.
    EXPECT_EQ((result & kVisitStop) != 0, c.flags == kVisitStop);
  }
}

TEST(Tree, PrivateChainsFindByNameIgnoringCase) {
  GaebTree tree;
  ASSERT_TRUE(tree.ReadBuffer("#begin[GAEB]\r\n[_Info]a[end]\r\n[_info]b[end]\r\n[_Other]c[end]\r\n"
                              "#begin[_Kalvora]\r\n#end[_Kalvora]\r\n#end[GAEB]\r\n",
                              "p.d83")
                  .IsRead());
  EXPECT_EQ(tree.PrivateElementText("_INFO", 0), "a");
  EXPECT_EQ(tree.PrivateElementText("_INFO", 1), "b");
  // The index counts the matches from 0, and one past the last gives an empty text instead of
  // failing. A null name matches every private element, so index 2 below is the third of the
  // chain.
  EXPECT_EQ(tree.PrivateElementText("_INFO", 2), "");
  EXPECT_EQ(tree.PrivateElementText(nullptr, 2), "c");
  ASSERT_NE(tree.FindPrivateObject("_kalvora"), nullptr);
  EXPECT_EQ(tree.FindPrivateObject("_kalvora")->TypeId(), 258);
}

TEST(Tree, ResetEmptiesObjectsButKeepsTheContext) {
  SmallLv s;
  s.tree.SetMessageText(3, "anders");
  s.tree.AddSeverityOverride(3, 100, 211, 10009);
  s.first->Member("Menge")->SetText("1");
  // The position stays in its place in the tree and keeps its name, but loses its children and
  // their values; its path therefore ends in empty brackets.
  s.first->Reset();
  EXPECT_EQ(s.first->Name(), "Position");
  EXPECT_EQ(s.first->FirstChild(), nullptr);
  EXPECT_TRUE(s.first->IsEmpty());
  // The OZ element can still be found by name after the reset, though it has left the child list
  // and holds no value.
  EXPECT_FALSE(s.first->FindMember("OZ")->HasValue());
  EXPECT_EQ(s.first->Path(), "GAEB.Vergabe.LV.LVBereich(01).Position()");

  s.tree.SetName("_Format");
  s.tree.Reset();
  EXPECT_EQ(s.tree.Name(), "GAEB");
  EXPECT_EQ(s.tree.FirstChild(), nullptr);
  EXPECT_EQ(s.tree.Slot("Vergabe"), nullptr);
  // Message texts belong to the tree's context, not to its content, so they outlast a reset.
  EXPECT_EQ(s.tree.GetMessageText(3), "anders");
}

TEST(Tree, MessagesAreFiledOnTheNodeAndTreeWide) {
  SmallLv s;
  s.first->SetPosition(9, 4);
  s.first->AddMessage("eins", kWarning, 7);
  s.first->Member("Menge")->AddMessage("zwei", kError, 8);  // no position: takes its object's
  ASSERT_EQ(s.tree.AllMessages().size(), 2u);
  const MessageRecord& m = s.tree.AllMessages()[1];
  EXPECT_EQ(m.line, 10);
  EXPECT_EQ(m.column, 5);
  EXPECT_EQ(m.name, "Menge");
  EXPECT_EQ(m.object, s.first);
  // HasMessages also looks below the node: the section has none of its own, but its position does.
  // Messages, further down, holds only the node's own, so the one raised on Menge is missing
  // there.
  EXPECT_TRUE(s.section->HasMessages());
  EXPECT_FALSE(s.second->HasMessages());
  EXPECT_EQ(s.first->Messages().size(), 1u);
}

// A tree belongs to no thread: built on a worker that has ended, it is read, changed, written
// and destroyed on another (the sanitizer build reports any memory the worker took with it).
TEST(Tree, BuiltOnOneThreadUsedOnAnother) {
  const std::string file =
      "#begin[GAEB]\r\n #begin[Vergabe]\r\n  [DP]83[end]\r\n  #begin[LV]\r\n   #begin[LVBereich]\r\n"
      "    [OZ]01[end]\r\n    [Bez]Erdarbeiten[end]\r\n    #begin[Position]\r\n     [OZ]0010[end]\r\n"
      "     #begin[Beschreibung]\r\n      [Langtext]Aushub\r\n      Boden[end]\r\n     #end[Beschreibung]\r\n"
      "    #end[Position]\r\n   #end[LVBereich]\r\n"
      "  #end[LV]\r\n #end[Vergabe]\r\n#end[GAEB]6|6\r\n";
  std::unique_ptr<GaebTree> tree;
  std::thread worker([&] {
    tree = std::make_unique<GaebTree>();
    tree->ReadBuffer(file, "worker.d83");
    tree->Slot("Vergabe")->Slot("LV")->Slot("LVBereich")->Slot("Position")->Member("EP")->SetText("12,50");
  });
  // The join must come before any use of the tree: it makes what the worker wrote visible here,
  // and the thread's own storage is gone afterwards.
  worker.join();
  ASSERT_TRUE(tree->AllMessages().empty());
  GaebObject* position = tree->Slot("Vergabe")->Slot("LV")->Slot("LVBereich")->Slot("Position");
  EXPECT_EQ(position->Path(), "GAEB.Vergabe.LV.LVBereich(01).Position(0010)");
  // The indent of a continued line belongs to the file's layout and is stripped on reading, while
  // the line break is kept.
  EXPECT_EQ(position->Slot("Beschreibung")->MemberText("Langtext"), "Aushub\r\nBoden");
  EXPECT_EQ(position->MemberText("EP"), "12,50");
  position->Member("GB")->SetText("25,00");
  std::string written;
  tree->WriteToBuffer(written);
  // The search text also pins the layout: five blanks of indent, and GB as the last entry before
  // the position closes.
  EXPECT_NE(written.find("     [GB]25,00[end]\r\n    #end[Position]"), std::string::npos) << written;
  tree.reset();
}

// The tree's memory follows what it holds: replaced values and removed children are reused,
// and a reset gives everything back.
// A private element as the program adds one: named, given a value, first of its chain.
GaebElement* AddPrivate(GaebObject& object, const char* name, const char* value) {
  GaebElement* e = object.Root()->NewElement(KindType(KindRaw));
  // Object and name are what the journal files a change under, so both are set before the value.
  e->SetParent(&object);
  e->SetName(name);
  e->SetText(value);
  // Only an empty chain gets a new head; an element already there stays first.
  if (!object.FirstPrivateElement()) object.SetFirstPrivateElement(e);
  return e;
}

// While a journal is open, every element whose value or listing changes is recorded once,
// by object and name, with how it stood before its first change; whatever writes it, under
// whatever name. Closed, it records nothing and leaves no trace on the elements.
TEST(Journal, RecordsEachChangedElementOnceWithHowItStood) {
  SmallLv s;
  s.first->Member("Menge")->SetText("2,000");
  GaebElement* old = AddPrivate(*s.first, "_Alt", "x");
  FreeElement loose = CreateTextElement(10);
  // Opened after the setup, so the values above count as the state before. It is held by pointer
  // and outlives its Close, because the entries are read afterwards.
  auto journal = std::make_unique<ValueJournal>(s.tree);
  s.first->Member("Menge")->SetText("3,000");
  s.first->Member("Menge")->SetText("4,000");
  s.first->Member("EP")->SetText("1,50");
  s.second->Member("OZ")->ClearValue();
  // Removing an element counts as a change. The new one of the same name falls under the same
  // entry, which is why the key is object and name and not the element's address.
  s.first->RemoveChild(old);
  AddPrivate(*s.first, "_Alt", "y");  // gone and made anew: still one change
  AddPrivate(*s.second, "_NiemandKenntMich", "7");
  s.section->Member("OZ")->TrimTrailing();  // nothing to trim: no change
  loose->SetText("frei");                   // in no tree
  journal->Close();
  s.first->Member("ME")->SetText("m");  // after the close

  struct Expected {
    GaebObject* object;
    const char* name;
    bool listed;
    std::optional<std::string> value;
  };
  // The entries stand in the order of each element's first change, so Menge appears once, with the
  // value from before both writes.
  const Expected expected[] = {
      {s.first, "Menge", true, "2,000"},
      {s.first, "EP", false, std::nullopt},
      {s.second, "OZ", true, "01020020"},
      {s.first, "_Alt", true, "x"},
      {s.second, "_NiemandKenntMich", false, std::nullopt},
  };
  const std::vector<ValueJournal::Entry>& entries = journal->Entries();
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ValueJournal::Entry& e = entries[i];
    EXPECT_EQ(e.key.object, expected[i].object) << i;
    EXPECT_EQ(s.tree.Names().Lookup(e.key.nameId), expected[i].name) << i;
    EXPECT_EQ(e.before, (ElementState{expected[i].listed, expected[i].value})) << expected[i].name;
  }
  // State looks the element up as it is now, so for _Alt it finds the one made anew, with "y".
  EXPECT_EQ(entries[3].key.State(), (ElementState{true, "y"}));
  EXPECT_EQ(entries[2].key.State(), (ElementState{true, std::nullopt}));
  // A journal opened later records the same elements again.
  ValueJournal next(s.tree);
  s.first->Member("Menge")->SetText("5,000");
  ASSERT_EQ(next.Entries().size(), 1u);
  // The state before is taken from this journal's own start: "4,000", not the "2,000" the first
  // one saw.
  EXPECT_EQ(next.Entries()[0].before, (ElementState{true, "4,000"}));
}

TEST(Tree, MemoryIsReusedAndGivenBack) {
  SmallLv s;
  GaebElement* unit = s.first->Member("ME");
  unit->SetText("x");
  // Measured once the unit has a value, so the loops are compared with a tree already in use.
  const std::size_t held = s.tree.MemoryHeld();
  // Lengths run from 1 to 300 over and over. The last round leaves 100 characters where one stood
  // at the measurement, yet the figure below must be equal: it tells what the tree has taken, not
  // what is filled.
  for (int i = 0; i < 100000; ++i) unit->SetText(std::string(1 + i % 300, 'a'));
  for (int i = 0; i < 10000; ++i) {
    GaebObject* added = s.section->CreatePosition();
    added->Member("OZ")->SetText("01020030");
    EXPECT_EQ(s.section->RemoveChild(added), 1);
  }
  EXPECT_EQ(s.tree.MemoryHeld(), held);
  // The section does not count itself, so only the two positions of the setup remain.
  EXPECT_EQ(s.section->CountObjects(), 2);
  s.tree.Reset();
  EXPECT_EQ(s.tree.MemoryHeld(), 0u);
}

}  // namespace
}  // namespace kalvora
