// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue rows, how the generic object class runs them while reading, and the text
// completions of long texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/Dump.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/Names.h"

namespace kalvora {
namespace {

using catalogue::ClassDef;

// Walks the class rows and holds each against the name tables, so a mismatch shows up with the
// class or member it belongs to. The fixed numbers at the end pin single entries and the table
// sizes; whoever adds a row has to raise them as well.
TEST(CatalogueRows, AreConsistentWithTheNameTables) {
  std::set<int> typeIds;
  for (const ClassDef* c : catalogue::AllClasses()) {
    EXPECT_EQ(catalogue::ObjectTypeId(c->name), c->typeId) << c->name;
    EXPECT_TRUE(typeIds.insert(c->typeId).second) << c->name;
    // A positive argCount marks an argument object, whose values come from the arguments of one
    // element line. Each argument needs a member to go to, so the two counts must agree, and there
    // is no room for child objects.
    if (c->argCount > 0) {
      EXPECT_EQ(c->argCount, static_cast<int>(c->members.size())) << c->name;
      EXPECT_TRUE(c->children.empty()) << c->name;
    }
    for (const auto& m : c->members) {
      // Member numbers start at 10000 and double as an index into the element names: USt has 10114
      // and so stands at index 114. With 421 names the range ends at 10420.
      EXPECT_GE(m.number, 10000) << c->name << "." << m.name;
      EXPECT_EQ(catalogue::kElementNames[m.number - 10000], std::string(m.name));
    }
    for (const auto& k : c->children) {
      ASSERT_NE(k.cls, nullptr) << c->name << " > " << k.name;
      // A kind is read from an element line exactly when it is an argument object.
      EXPECT_EQ(k.line, k.cls->argCount > 0 && std::string(c->name) != "Adresse") << c->name << " > " << k.name;
    }
  }
  // USt and Ust are two elements that differ in case alone, so this lookup must tell upper from
  // lower case, unlike TakesSeveralArguments() below.
  EXPECT_EQ(catalogue::ElementNumber("USt"), 10114);
  EXPECT_EQ(catalogue::ElementNumber("Ust"), 10294);
  EXPECT_EQ(catalogue::ElementNumber("ILN"), 10077);
  EXPECT_EQ(catalogue::kElementNames.size(), 421u);
  EXPECT_EQ(catalogue::kObjectTypes.size(), 165u);
  EXPECT_EQ(catalogue::AllClasses().size(), 164u) << "every class but the one of private objects is built by name";
}

// Compares the generated member and kind constants with what a lookup by name finds. The list file
// is included between two macro definitions, each turning an entry into one row of the local
// table; # makes the looked-up strings from the very tokens that select the constant, so the two
// cannot drift apart.
TEST(CatalogueRows, GeneratedNamesStandForTheirRows) {
  struct Named {
    const char* cls;
    const char* name;
    int index;
    int typeId;
    int folded;
    int nameId;
    bool member;
  };
  const Named all[] = {
#define KALVORA_MEMBER_ID(C, M) \
  {#C, #M, members::C::M.index, members::C::M.typeId, members::C::M.folded, members::C::M.nameId, true},
#define KALVORA_KIND_ID(C, K) \
  {#C, #K, kinds::C::K.index, kinds::C::K.typeId, kinds::C::K.folded, kinds::C::K.nameId, false},
#include "toolbox/catalogue/MemberList.inc"
#undef KALVORA_MEMBER_ID
#undef KALVORA_KIND_ID
  };
  std::size_t memberCount = 0;
  for (const ClassDef* c : catalogue::AllClasses()) memberCount += c->members.size() + c->children.size();
  // The loop below sees just the rows that were generated; this count is what catches a catalogue
  // row missing from the list.
  EXPECT_EQ(std::size(all), memberCount);
  for (const Named& n : all) {
    const ClassDef* c = catalogue::FindClass(n.cls);
    ASSERT_NE(c, nullptr) << n.cls;
    EXPECT_EQ(n.typeId, c->typeId) << n.cls;
    EXPECT_EQ(n.member ? c->FindMember(n.name) : c->FindChild(n.name), n.index) << n.cls << "." << n.name;
    EXPECT_EQ(n.folded, catalogue::CatalogueFoldedIndex(n.name)) << n.name;
    EXPECT_EQ(n.nameId, CatalogueNameId(n.name)) << n.name;
  }

  // An object of another class finds the member or kind of the same name, or none.
  GaebTree tree;
  GaebObject* lv = tree.CreateVergabe()->CreateLV();
  GaebObject* z = lv->CreateZuschlPosition();
  // GB is named through Position but asked of a surcharge item. The class differs, so the name has
  // to decide and not the index; the text then shows up under the item's own constant.
  z->Member(members::Position::GB)->SetText("5,00");
  EXPECT_EQ(z->MemberText(members::ZuschlPosition::GB), "5,00");
  EXPECT_EQ(z->FindMember(members::Position::Menge), nullptr);
  EXPECT_EQ(lv->Slot(kinds::LVBereich::ZuschlPosition), z);
  EXPECT_EQ(lv->Slot(kinds::LV::LVInfo), nullptr);
}

// Class and element names match whatever their case, but the pair has to fit: KatZuord counts
// under Position and not under Adresse, and the private name _Position is not taken for Position.
TEST(CatalogueRows, SeveralArgumentsTable) {
  EXPECT_TRUE(TakesSeveralArguments("position", "KATZUORD"));
  EXPECT_TRUE(TakesSeveralArguments("TeilLstRef", "KatZuord_Kgk"));
  EXPECT_FALSE(TakesSeveralArguments("Adresse", "KatZuord"));
  EXPECT_FALSE(TakesSeveralArguments("Position", "OZ"));
  EXPECT_FALSE(TakesSeveralArguments("_Position", "KatZuord"));
}

std::string Dump(const std::string& body) {
  GaebTree tree;
  tree.ReadBuffer(body, "t.d83");
  return cli::DumpTree(tree);
}

// The bar splits an element line into arguments, which fill the members in their order. The
// element name may be written in another case; the dump shows the catalogue's spelling. Reader
// messages follow the tree in the dump, so one comparison covers both.
TEST(CatalogueReading, ArgumentObjectsFromElementLines) {
  EXPECT_EQ(Dump("#begin[GAEB]\n#begin[PrjInfo]\n[kommunikation]Frage?|Antwort[end]\n#end[PrjInfo]\n#end[GAEB]\n"),
            "GAEB\n  PrjInfo\n    Kommunikation\n      Frage = \"Frage?\"\n      Antwort = \"Antwort\"\n");
  // A wrong number of arguments keeps the object with empty members.
  EXPECT_EQ(Dump("#begin[GAEB]\n#begin[PrjInfo]\n[Kommunikation]nur eins[end]\n#end[PrjInfo]\n#end[GAEB]\n"),
            "GAEB\n  PrjInfo\n    Kommunikation\n"
            "1 15 3:29 PrjInfo: Fehler in der Struktur Kommunikation, Anzahl der Argumente stimmt nicht "
            "(ist=1).\n");
}

TEST(CatalogueReading, KindSlotsAndPrivateChildren) {
  GaebTree tree;
  // The private block stands first and holds an LV of its own, so a slot lookup that strayed into
  // it would return the wrong LV. The two items carry text after the bracket and blanks inside the
  // name; both must still be read as Position.
  tree.ReadBuffer(
      "#begin[GAEB]\n#begin[Vergabe]\n[DP]83[end]\n#begin[_Fremd]\n[x]1[end]\n#begin[LV]\n#end[LV]\n#end[_Fremd]\n"
      "#begin[LV]\n#begin[Position] mit Text\n[OZ]0010[end]\n#end[Position]\n#begin[ Posi tion ]\n[OZ]0020[end]\n"
      "#end[Position]\n#end[LV]\n#end[Vergabe]\n#end[GAEB]\n",
      "t.d83");
  // Private objects take private elements only.
  EXPECT_EQ(cli::FormatMessages(tree), "1 15 5:10 Unbekanntes Element [x] im Objekt _Fremd, Argumente: 1.\n");
  GaebObject* vergabe = tree.Slot("Vergabe");
  ASSERT_NE(vergabe, nullptr);
  GaebObject* fremd = vergabe->FirstPrivateObject();
  ASSERT_NE(fremd, nullptr);
  EXPECT_EQ(fremd->Name(), "_Fremd");
  EXPECT_EQ(fremd->TypeId(), 258);
  ASSERT_NE(fremd->FirstChildObject(), nullptr);
  EXPECT_EQ(fremd->FirstChildObject()->Name(), "LV") << "inside a private object every block is private";
  GaebObject* lv = vergabe->Slot("LV");
  ASSERT_NE(lv, nullptr);
  EXPECT_NE(lv, fremd->FirstChildObject());
  GaebObject* first = lv->Slot("Position");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MemberText("OZ"), "0010");
  ASSERT_NE(first->NextOfKind(), nullptr);
  EXPECT_EQ(static_cast<GaebObject*>(first->NextOfKind())->MemberText("OZ"), "0020");
}

// The first Datum and Version fill the members; the second of each is appended as a repetition.
// Dates show the difference: the member turns 1.2.2001 into 01.02.2001, the repetition keeps
// 3.4.2002 as written.
TEST(CatalogueReading, RepeatedElementsBecomeRepetitions) {
  GaebTree tree;
  tree.ReadBuffer(
      "#begin[GAEB]\n#begin[GAEBInfo]\n[Datum]1.2.2001[end]\n[Datum]3.4.2002[end]\n[Version]1[end]\n"
      "[Version]2[end]\n#end[GAEBInfo]\n#end[GAEB]\n",
      "t.d83");
  GaebObject* info = tree.Slot("GAEBInfo");
  ASSERT_NE(info, nullptr);
  std::vector<GaebElement*> list;
  for (GaebNode* n = info->FirstChild(); n; n = n->NextSibling()) list.push_back(static_cast<GaebElement*>(n));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0]->IsMember());
  EXPECT_EQ(list[0]->Text(), "01.02.2001");
  EXPECT_FALSE(list[1]->IsMember());
  EXPECT_EQ(list[1]->TypeId(), KindText) << "a repeated date is a plain text of ten characters";
  EXPECT_EQ(list[1]->MaxLength(), 10);
  EXPECT_EQ(list[1]->Text(), "3.4.2002");
  EXPECT_EQ(list[1]->Name(), "Datum");
  EXPECT_EQ(list[3]->ElementId(), list[2]->ElementId());
  EXPECT_EQ(list[2]->NextOfKind(), list[3]);
}

// A creator returns null when the parent's class has no such kind, and raises no message, as the
// empty list at the end confirms. The tree itself is the top object, which is why an item cannot
// be created directly in it.
TEST(CatalogueReading, CreatorsRefuseWhatTheParentDoesNotTake) {
  GaebTree tree;
  EXPECT_EQ(tree.CreatePosition(), nullptr);
  EXPECT_EQ(tree.CreateChild("Unsinn"), nullptr);
  GaebObject* lv = tree.CreateVergabe()->CreateLV();
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(lv->Name(), "LV");
  EXPECT_EQ(lv->Parent()->Name(), "Vergabe");
  EXPECT_EQ(lv->CreateKatZuord(), nullptr) << "the LV has no KatZuord kind";
  GaebObject* surcharge = lv->CreateZuschlPosition();
  GaebObject* share = surcharge->CreateZuschlTMenge();
  ASSERT_NE(share, nullptr) << "argument objects are created like the reader builds them";
  EXPECT_EQ(surcharge->Slot("ZuschlTMenge"), share);
  EXPECT_EQ(surcharge->CreateZuschlTMenge()->PreviousOfKind(), share);
  EXPECT_EQ(surcharge->Slot("ZuschlTMenge"), share);
  EXPECT_TRUE(tree.AllMessages().empty());
}

// Builds a long text element holding text and returns its completions.
struct LongText {
  GaebTree tree;
  LongTextElement* element;
  explicit LongText(const std::string& text) {
    GaebObject* b = tree.CreateVergabe()->CreateLV()->CreatePosition();
    element = static_cast<LongTextElement*>(b->CreateBeschreibung()->Member("Langtext"));
    element->SetText(text);
  }
  catalogue::CompletionList& list() { return element->Completions(); }
};

// The list keeps the lines of the text (an RTF text converted with them): filling in a gap
// and storing the text again must not join them.
TEST(Completions, KeepTheLinesOfTheText) {
  struct Case {
    const char* text;
    const char* lf;  // the line break the text has, or RTF gives
  };
  for (const Case& c : {Case{"Zeile A\r\nFabrikat [TB01Typ [ ]]\r\nZeile C", "\r\n"},
                        Case{"{\\rtf1 Zeile A\\par Fabrikat [TB01Typ [ ]]\\par Zeile C}", "\n"}}) {
    SCOPED_TRACE(c.text);
    LongText t(c.text);
    auto& list = t.list();
    ASSERT_EQ(list.SegmentCount(), 3);
    // Segment 0 runs up to the gap and takes the first line break with it, segment 2 starts with
    // the second. StoreText() is what puts the list back into the element.
    list.SetSegmentText(1, "XY");
    list.StoreText();
    const std::string lf = c.lf;
    EXPECT_EQ(t.element->Text(), "Zeile A" + lf + "Fabrikat [TB01Typ [XY]]" + lf + "Zeile C");
    EXPECT_EQ(list.CompletionDisplayText(), "Zeile A" + lf + "Fabrikat [Typ [XY]]" + lf + "Zeile C");
  }
}

// Traces one gap: B is its letter, 01 the number, "Typ " the label, the inner brackets hold the
// value, and " angeboten" is the tail. The display text leaves out TB01. With an index past the
// end, setting returns 0 and the getters return 0 or a blank.
TEST(Completions, SplitIntoRunsAndGaps) {
  LongText t("Fabrikat: [TB01Typ [ ] angeboten].");
  auto& c = t.list();
  ASSERT_EQ(c.SegmentCount(), 3);
  EXPECT_EQ(c.SegmentText(0), "Fabrikat: ");
  EXPECT_TRUE(c.IsCompletion(1));
  EXPECT_EQ(c.CompletionLetter(1), 'B');
  EXPECT_EQ(c.CompletionNumber(1), "01");
  EXPECT_EQ(c.CompletionLabel(1), "Typ ");
  EXPECT_EQ(c.SegmentText(1), " ");
  EXPECT_EQ(c.CompletionTail(1), " angeboten");
  EXPECT_EQ(c.SegmentText(2), ".");
  EXPECT_TRUE(c.HasBidderCompletion());
  EXPECT_EQ(c.SetSegmentText(1, "XY 100"), 1);
  EXPECT_EQ(c.SetSegmentText(9, "x"), 0);
  c.StoreText();
  EXPECT_EQ(t.element->Text(), "Fabrikat: [TB01Typ [XY 100] angeboten].");
  EXPECT_EQ(c.CompletionDisplayText(), "Fabrikat: [Typ [XY 100] angeboten].");
  EXPECT_EQ(c.SegmentKind(7), 0);
  EXPECT_EQ(c.CompletionLetter(7), ' ');
}

// Kind 1 is a plain run. The letter X leaves the text one run without a message, an unclosed gap
// does the same with message 111, and an empty text has no segments. The last case gives three: an
// empty run, the gap and " Rest"; its letter A does not count as a bidder's.
TEST(Completions, TextsWithoutWellFormedGaps) {
  struct Case {
    const char* text;
    int segments;
    int firstKind;
    bool message;
  };
  for (Case k : std::vector<Case>{{"[TX01a[b]c]", 1, 1, false},
                                  {"[TA01a[b c", 1, 1, true},
                                  {"", 0, 0, false},
                                  {"[TA01x[y]z] Rest", 3, 1, false}}) {
    LongText t(k.text);
    EXPECT_EQ(t.list().SegmentCount(), k.segments) << k.text;
    EXPECT_EQ(t.list().SegmentKind(0), k.firstKind) << k.text;
    EXPECT_FALSE(t.list().HasBidderCompletion()) << k.text;
    // The list was asked for three times by now, yet an unclosed gap may be reported just once.
    EXPECT_EQ(t.tree.AllMessages().size(), k.message ? 1u : 0u) << k.text;
    if (k.message) {
      const MessageRecord& m = t.tree.AllMessages()[0];
      EXPECT_EQ(m.code, 111);
      EXPECT_EQ(m.severity, kWarning);
      // The literal is UTF-8 and the message text Windows-1252, hence the conversion. The item
      // path shows empty brackets because no OZ was set.
      EXPECT_EQ(Cp1252ToUtf8(m.text),
                "Die Textergänzung in GAEB.Vergabe.LV.Position().Beschreibung.Langtext ist nicht korrekt.");
    }
  }
}

// A text that starts with a gap still has a run in front of it, an empty one; nothing is added
// behind a gap that ends the text, so the count is two.
TEST(Completions, FollowTheValue) {
  LongText t("ohne");
  EXPECT_EQ(t.list().SegmentCount(), 1);
  t.element->SetText("[TB02Menge [5] m]");
  EXPECT_EQ(t.list().SegmentCount(), 2) << "a changed value is parsed again";
  EXPECT_EQ(t.list().SegmentText(0), "");
  EXPECT_EQ(t.list().SegmentText(1), "5");
}

}  // namespace
}  // namespace kalvora
