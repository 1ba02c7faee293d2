// SPDX-License-Identifier: GPL-3.0-or-later
// The remaining object families, the displayed OZ, character sets and files of the 1999
// edition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Dump.h"
#include "tests/core/ScratchDir.h"
#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/DisplayOz.h"

namespace kalvora {
namespace {

// Reads a file made of a header and body and checks it; returns the message lines.
std::string CheckBody(const std::string& body) {
  GaebTree tree;
  tree.ReadBuffer(
      "#begin[GAEB]\n#begin[GAEBInfo]\n[Version]1.1[end]\n[VersMon]11[end]\n[VersJahr]2000[end]\n"
      "[Datum]01.01.2001[end]\n[Zeichensatz]ANSI[end]\n#end[GAEBInfo]\n" +
          body + "#end[GAEB]\n",
      "t.d83");
  // The return value of the read is left unchecked because the bodies are faulty on purpose. What
  // counts is the message list, taken after the check has run.
  tree.Check();
  return cli::FormatMessages(tree);
}

TEST(Families, RulesOfTheRemainingFamilies) {
  struct Case {
    const char* body;
    const char* messages;
  };
  std::vector<Case> cases = {
      {"#begin[Katalog]\n[DP]60[end]\n#end[Katalog]\n",
       "1 103 12:1 Eines der folgenden Objekte fehlt im Objekt GAEB.Katalog. (KatMeEinheit, KatWaehrung, KatKtr, "
       "KatLB, KatKgr, KatLkt, KatDIN277)\n"},
      {"#begin[Katalog]\n[DP]60[end]\n#begin[KatLB]\n[Name]L[end]\n#begin[KatGlied]\n[LaenTeilschl]2[end]\n"
       "[Art]num[end]\n#end[KatGlied]\n#begin[LBGruppe]\n[LB]|1|Erdarbeiten[end]\n#end[LBGruppe]\n#end[KatLB]\n"
       "#begin[KatKgr]\n[Name]K[end]\n#begin[KatGlied]\n[LaenTeilschl]2[end]\n[Art]num[end]\n#end[KatGlied]\n"
       "#begin[KgrGruppe]\n[Kgr]A||Bau[end]\n#end[KgrGruppe]\n#end[KatKgr]\n#end[Katalog]\n",
       "1 104 32:1 Es darf nur eines der Objekte (KatLB KatKgr ) in GAEB.Katalog existieren.\n"},
      {"#begin[Katalog]\n[DP]60[end]\n#begin[KatLB]\n[Name]L[end]\n#begin[KatGlied]\n[LaenTeilschl]2[end]\n"
       "[Art]num[end]\n#end[KatGlied]\n#begin[LBGruppe]\n[LB]||Erdarbeiten[end]\n#end[LBGruppe]\n#end[KatLB]\n"
       "#end[Katalog]\n",
       "2 101 18:23 Im Element GAEB.Katalog.KatLB.LBGruppe.LB.TeilschlNum muss ein Wert vorhanden sein.\n"},
      {"#begin[AblaufPlanung]\n[DP]71[end]\n#begin[Vorgang]\n#begin[VorgangInfo]\n[VIdent]V1[end]\n"
       "[VTyp]Meilenstein[end]\n#end[VorgangInfo]\n#begin[Termin]\n[VStartDat]1.1.2020[end]\n[VStartUhr]08:00[end]\n"
       "[VDauer]3[end]\n[VDauerDim]Tag[end]\n#end[Termin]\n#begin[LVPosZuord]\n[LVName]LV[end]\n[OZ]0010[end]\n"
       "#end[LVPosZuord]\n#end[Vorgang]\n#end[AblaufPlanung]\n",
       "2 101 26:1 Im Element GAEB.AblaufPlanung.Vorgang.LVPosZuord.MengeProz muss ein Wert vorhanden sein.\n"},
      {"#begin[AblaufPlanung]\n[DP]71[end]\n#begin[Vorgang]\n#begin[VorgangInfo]\n[VIdent]V1[end]\n"
       "[VTyp]Meilenstein[end]\n#end[VorgangInfo]\n#begin[Termin]\n[VStartDat]1.1.2020[end]\n[VStartUhr]08:00[end]\n"
       "#end[Termin]\n#end[Vorgang]\n#end[AblaufPlanung]\n",
       "2 101 20:1 Im Element GAEB.AblaufPlanung.Vorgang.Termin.VEndeDat muss ein Wert vorhanden sein.\n"
       "2 101 20:1 Im Element GAEB.AblaufPlanung.Vorgang.Termin.VEndeUhr muss ein Wert vorhanden sein.\n"},
      {"#begin[Rechnung]\n[DP]89[end]\n#begin[ReInfo]\n[ReNr]1[end]\n[ReDatum]1.1.2020[end]\n[ReArt]1[end]\n"
       "[ReTyp]1[end]\n[Wae]EUR[end]\n[ReAnteil]GR|Grund|100,00|[end]\n[Zahlung]1|1.1.2020|1|100,00[end]\n"
       "#end[ReInfo]\n#end[Rechnung]\n",
       "1 15 18:34 ReInfo: Fehler in der Struktur Zahlung, Anzahl der Argumente stimmt nicht (ist=4).\n"
       "2 101 18:34 Im Element GAEB.Rechnung.ReInfo.Zahlung.ZaArt muss ein Wert vorhanden sein.\n"
       "2 101 18:34 Im Element GAEB.Rechnung.ReInfo.Zahlung.Datum muss ein Wert vorhanden sein.\n"
       "2 101 18:34 Im Element GAEB.Rechnung.ReInfo.Zahlung.ReZahl muss ein Wert vorhanden sein.\n"
       "2 101 18:34 Im Element GAEB.Rechnung.ReInfo.Zahlung.Betrag muss ein Wert vorhanden sein.\n"},
  };
  // The whole text is compared, so a surplus message or a different order fails a case just as a
  // missing message does.
  for (const Case& c : cases) EXPECT_EQ(CheckBody(c.body), c.messages) << c.body;
}

// One line with four arguments is read into an object with four members. Sending it through a file
// shows that the writer puts the arguments back in an order and form the reader splits the same
// way.
TEST(Families, ArgumentObjectsWriteOneLineBlocksABlock) {
  GaebTree tree;
  ASSERT_TRUE(tree.ReadBuffer("#begin[GAEB]\n#begin[Katalog]\n[DP]60[end]\n#begin[KatWaehrung]\n[Name]W[end]\n"
                              "[Basiswaehrung]EUR[end]\n[Waehrung]1|USD|1,08|Dollar[end]\n#end[KatWaehrung]\n"
                              "#end[Katalog]\n#end[GAEB]\n",
                              "t.d83")
                  .IsRead());
  const testing::ScratchDir dir;
  const std::string name = dir.File("katalog.d83");
  // WriteFile reports success as 1. Asserting it here keeps a failed write from showing up later
  // as a puzzling read error.
  ASSERT_EQ(tree.WriteFile(name.c_str()), 1);
  GaebTree again;
  ASSERT_TRUE(again.Read(name.c_str()).IsRead());
  std::string dump = cli::DumpTree(again);
  // The dump is cut from Katalog up to GAEBInfo, which follows it. The source text has no
  // GAEBInfo, yet the tree read back must show one; its contents are left out of the comparison.
  std::size_t from = dump.find("  Katalog"), to = dump.find("  GAEBInfo");
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(dump.substr(from, to - from),
            "  Katalog\n    DP = \"60\"\n    KatWaehrung\n      Name = \"W\"\n      Basiswaehrung = \"EUR\"\n"
            "      Waehrung\n        Faktor = \"1\"\n        Zielwaehrung = \"USD\"\n        Kurs = \"1,08\"\n"
            "        ZielWaeBez = \"Dollar\"\n");
}

// A tree whose LV has the given OZ structure: {Laenge, Typ, Format} per level.
struct Masked {
  GaebTree tree;
  // Points into the tree above, which owns the object, so it is valid just as long as this Masked
  // lives.
  GaebObject* info = nullptr;
  Masked(std::vector<std::vector<const char*>> levels) {
    info = tree.CreateVergabe()->CreateLV()->CreateLVInfo();
    for (const auto& l : levels) {
      GaebObject* g = info->CreateLVGlied();
      g->Member("Typ")->SetText(l[1]);
      g->Member("Laenge")->SetText(l[0]);
      // A row of two entries leaves Format unset, which is how the cases tell plain numeric levels
      // from the one with format "a".
      if (l.size() > 2) g->Member("Format")->SetText(l[2]);
    }
  }
};

// The raw OZ is cut from the left by the level lengths, leading zeros become blanks and the parts
// are joined by points. With lengths 2, 2 and 4, "01020030" splits into 01, 02 and 0030 and shows
// as " 1. 2.  30".
TEST(DisplayOz, CutsTheRawOzByTheMask) {
  struct Case {
    std::vector<std::vector<const char*>> mask;
    const char* raw;
    const char* shown;
  };
  // The edge cases: a raw OZ that ends early gets no trailing point; a blank level shrinks to
  // nothing but keeps its point; digits beyond the mask are dropped; a part starting with a minus
  // shows as empty; a length written "02" keeps the leading zeros of its level; no levels at all
  // give an empty text.
  std::vector<Case> cases = {
      {{{"2", "LVStufe"}, {"2", "LVStufe"}, {"4", "Position"}}, "01020030", " 1. 2.  30"},
      {{{"2", "LVStufe"}, {"2", "LVStufe"}, {"4", "Position"}}, "01", " 1"},
      {{{"2", "LVStufe"}, {"2", "LVStufe"}, {"4", "Position"}}, "01  0030", " 1..  30"},
      {{{"2", "LVStufe"}, {"2", "LVStufe"}, {"4", "Position"}}, "0102003099", " 1. 2.  30"},
      {{{"2", "LVStufe", "a"}, {"4", "Position"}, {"1", "INDEX"}}, "A10010B", "A1.  10.B"},
      {{{"2", "LVStufe"}, {"3", "Position"}}, "-1010", ". 10"},
      {{{"02", "LVStufe"}, {"4", "Position"}}, "010020", "01.  20"},
      {{}, "0102", ""},
  };
  for (const Case& c : cases) {
    Masked m(c.mask);
    EXPECT_EQ(catalogue::FormatOZ(*m.info, c.raw), c.shown) << c.raw;
  }
  GaebTree bare;
  // An object without any OZ structure, here an empty tree, gives an empty text too.
  EXPECT_EQ(catalogue::FormatOZ(bare, "0102"), "");
}

// A message is Windows-1252; the file names it quotes still show every character, while the
// letters 1252 has stay the 1252 bytes every other text of the message uses.
TEST(Charsets, FileNamesInMessagesShowEveryCharacter) {
  struct Case {
    std::string path;     // UTF-8
    std::string message;  // what PathForMessage makes of it
  };
  // A character 1252 lacks is kept as its UTF-8 bytes behind the mark 0x81, a byte 1252 leaves
  // undefined. The first letter of the second case is C5 81 in UTF-8, so the mark's value can also
  // occur inside a kept character: decoding has to go by the length of the sequence, not look for
  // the next mark.
  const std::vector<Case> cases = {
      {"/bids/M\xC3\xBCll.kvr", "/bids/M\xFCll.kvr"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA Los 1.kvr",
       "\x81\xC5\x81\xF3"
       "d\x81\xC5\xBA Los 1.kvr"},
      {"\xD0\xA6\xD0\xB5\xD1\x85.d83", "\x81\xD0\xA6\x81\xD0\xB5\x81\xD1\x85.d83"},
      {"\xE5\xB7\xA5\xE7\xA8\x8B.x83", "\x81\xE5\xB7\xA5\x81\xE7\xA8\x8B.x83"},
      {"Los \xF0\x9F\x8F\x97.kvr", "Los \x81\xF0\x9F\x8F\x97.kvr"},
      // a stand-in would change the name: the hyphen U+2010 is kept, the en dash is in 1252
      {"a\xE2\x80\x90"
       "b\xE2\x80\x93"
       "c",
       "a\x81\xE2\x80\x90"
       "b\x96"
       "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathForMessage(c.path), c.message) << c.path;
    // The way back is tried inside a German sentence, because the marked name has to survive
    // between ordinary message text.
    EXPECT_EQ(MessageToUtf8("Die Datei " + PathForMessage(c.path) + " fehlt."), "Die Datei " + c.path + " fehlt.");
  }
  // A byte that is no UTF-8 stays the 1252 character it is; an undefined 1252 byte in a text
  // (a file's value) is no kept character, and a name cut inside one shows what is left.
  EXPECT_EQ(MessageToUtf8(PathForMessage("a\xFC"
                                         "b")),
            "a\xC3\xBC"
            "b");
  // The mark counts only before a complete UTF-8 character that 1252 lacks. Alone, before plain
  // letters, before C3 A4 (an a umlaut, which 1252 has) or before a cut sequence, the bytes must
  // come out as plain 1252 text.
  for (const std::string text : {"\x81",
                                 "\x81"
                                 "ab",
                                 "\x81\xC3\xA4", "\x81\xD0"})
    EXPECT_EQ(MessageToUtf8(text), Cp1252ToUtf8(text)) << cli::Quote(text);
}

TEST(Charsets, OemFilesArriveInTheWindowsCodePage) {
  // The name holds the DOS bytes 81 F5 9A, which are FC A7 DC in the Windows code page. Version
  // carries an 81 as well, to show that conversion leaves the header alone.
  const std::string file =
      "#begin[GAEB]\n#begin[GAEBInfo]\n[Version]\x81[end]\n[Zeichensatz]OEM[end]\n#end[GAEBInfo]\n"
      "#begin[PrjInfo]\n[Name]\x81\xF5\x9A[end]\n#end[PrjInfo]\n#end[GAEB]\n";
  // A converted tree declares the code page it now holds, so that a file written from it
  // and read again is not converted a second time.
  struct Case {
    bool toAnsi, keep;
    const char* zeichensatz;
    std::string name;
    const char* declared;
  };
  // Conversion takes place just where toAnsi is set, keepCharacters is not and the file declares
  // OEM. In the other four cases both the bytes and the declared character set stay as they were.
  for (const Case& c : std::vector<Case>{{true, false, "OEM", "\xFC\xA7\xDC", "ANSI"},
                                         {false, false, "OEM", "\x81\xF5\x9A", "OEM"},
                                         {true, true, "OEM", "\x81\xF5\x9A", "OEM"},
                                         {true, false, "ANSI", "\x81\xF5\x9A", "ANSI"},
                                         {true, false, "unicode", "\x81\xF5\x9A", "unicode"}}) {
    SCOPED_TRACE(std::string(c.zeichensatz) + (c.toAnsi ? " to ANSI" : "") + (c.keep ? " kept" : ""));
    std::string f = file;
    f.replace(f.find("OEM"), 3, c.zeichensatz);
    std::string written;
    // The second pass reads what the first one wrote, with the same settings. Had the written file
    // still declared OEM, its FC A7 DC would be converted once more and the name spoiled.
    for (int read = 0; read < 2; ++read) {
      GaebTree tree;
      ReadSettings settings;
      settings.toAnsi = c.toAnsi;
      settings.keepCharacters = c.keep;
      tree.ReadBuffer(read == 0 ? f : written, "oem.d83", settings);
      if (read == 0) {
        EXPECT_EQ(tree.Slot("GAEBInfo")->MemberText("Version"), "\x81") << "the header itself is never converted";
      }
      EXPECT_EQ(tree.Slot("GAEBInfo")->MemberText("Zeichensatz"), c.declared);
      EXPECT_EQ(tree.Slot("PrjInfo")->MemberText("Name"), c.name) << "read " << read;
      tree.WriteToBuffer(written);
    }
  }
  // Both functions change the string in place. The umlauts, sharp s and section sign survive the
  // way there and back; the euro sign becomes a plain E and stays one, so the round trip loses it.
  std::string text = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\xA7\x80";
  std::string round = text;
  AnsiToOem(round);
  EXPECT_EQ(round,
            "\x84\x94\x81\x8E\x99\x9A\xE1\xF5"
            "E");
  OemToAnsi(round);
  EXPECT_EQ(round,
            "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\xA7"
            "E")
      << "the euro sign has no DOS counterpart";
  std::string box = "\xC4\xB3\xDA\xB0";
  OemToAnsi(box);
  EXPECT_EQ(box, "-|+#") << "box drawing gets a readable stand-in, never a gap";
}

TEST(Version1999, CatalogueAssignmentsAndTextsBeforeTheLv) {
  const std::string file =
      "#begin[GAEB]\n#begin[GAEBInfo]\n[VersJahr]1999[end]\n#end[GAEBInfo]\n#begin[Vergabe]\n[DP]83[end]\n"
      "#begin[AN]\n#end[AN]\n#begin[LV]\n#begin[Beschreibung]\n[Langtext]Vorspann[end]\n#end[Beschreibung]\n"
      "#begin[Position]\n[OZ]0010[end]\n[KatZuord]DIN276|300|x[end]\n[KatZuord]DIN276|300[end]\n#end[Position]\n"
      "#begin[Beschreibung]\n[Langtext]Nachspann[end]\n#end[Beschreibung]\n#end[LV]\n#end[Vergabe]\n#end[GAEB]\n";
  GaebTree tree;
  // The option has to be set before the read, since the old edition's rules act while the file is
  // read. A 1999 in VersJahr alone does not bring them in, as the tree read without the option
  // shows.
  tree.Options().version1999 = true;
  ASSERT_TRUE(tree.ReadBuffer(file, "old.d83").IsRead());
  GaebObject* lv = tree.Slot("Vergabe")->Slot("LV");
  // Where a Beschreibung stands relative to the Position decides its place: the one before goes
  // under _XQT_Vorspann, the one after under _XQT_Nachspann.
  ASSERT_NE(lv->FindPrivateObject("_XQT_Vorspann"), nullptr);
  ASSERT_NE(lv->FindPrivateObject("_XQT_Nachspann"), nullptr);
  EXPECT_EQ(lv->FindPrivateObject("_XQT_Vorspann")->FirstChildObject()->MemberText("Langtext"), "Vorspann");
  EXPECT_EQ(lv->FindPrivateObject("_XQT_Nachspann")->FirstChildObject()->MemberText("Langtext"), "Nachspann");
  GaebObject* k1 = lv->Slot("Position")->Slot("KatZuord");
  ASSERT_NE(k1, nullptr);
  EXPECT_EQ(k1->MemberText("KatName"), "DIN276");
  // KatSchl takes the last argument of the line: the x of "DIN276|300|x" here, and the 300 of
  // "DIN276|300" in the second assignment.
  EXPECT_EQ(k1->MemberText("KatSchl"), "x");
  auto* k2 = static_cast<GaebObject*>(k1->NextOfKind());
  ASSERT_NE(k2, nullptr);
  EXPECT_EQ(k2->MemberText("KatSchl"), "300");
  // The file's AN block is empty, so the address and its placeholder values come from the read
  // itself.
  GaebObject* address = tree.Slot("Vergabe")->Slot("AN")->Slot("Adresse");
  ASSERT_NE(address, nullptr) << "a bidder without address gets one";
  EXPECT_EQ(address->MemberText("Name1"), "Unbekannt");
  EXPECT_EQ(address->MemberText("PLZ"), "00000");

  // Without the option the class reads the line itself: three arguments into three members.
  GaebTree plain;
  plain.ReadBuffer(file, "old.d83");
  GaebObject* k = plain.Slot("Vergabe")->Slot("LV")->Slot("Position")->Slot("KatZuord");
  // The first argument lands in KatTyp here, but in KatName when the option is on.
  EXPECT_EQ(k->MemberText("KatTyp"), "DIN276");
  EXPECT_EQ(k->MemberText("KatSchl"), "x");

  // Every read makes its own hook: the tree read next, of the current edition, keeps its
  // descriptions where they stand.
  std::string current = file;
  // The year is the sole difference between the two texts, so a changed result comes from the
  // edition and not from the content.
  current.replace(current.find("1999"), 4, "2000");
  // The same tree object is used again on purpose: a hook left over from the first read would
  // still move the descriptions.
  tree.Reset();
  ASSERT_TRUE(tree.ReadBuffer(current, "new.d83").IsRead());
  EXPECT_EQ(tree.Slot("Vergabe")->Slot("LV")->FindPrivateObject("_XQT_Vorspann"), nullptr);
}

}  // namespace
}  // namespace kalvora
