// SPDX-License-Identifier: GPL-3.0-or-later
// The bid document's lifecycle: import with its fallbacks and working-file names, open and
// save of working files, settings, the import log and the 1999 hook.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "document/BidDocument.h"
#include "document/CompanyData.h"
#include "document/ImportLog.h"
#include "document/Paths.h"
#include "document/Settings.h"
#include "document/Version1999Hook.h"
#include "resources/Strings.h"
#include "tests/core/DocumentTestSupport.h"
#include "toolbox/catalogue/Members.h"

namespace kalvora {
namespace {

using namespace document;
using testing::PrivateText;
using testing::ReadAll;
using testing::RecordingObserver;
using testing::ScratchDir;
using testing::ScriptedHost;
using testing::WriteFile;

// A small tender: a project name longer than its 8 characters (the import keeps that out
// of the log), a bidder without address, one position priced already and one not.
std::string Tender() {
  return "#begin[GAEB]\r\n"
         " #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n  [VersMon]11[end]\r\n  [VersJahr]2000[end]\r\n"
         "  [Datum]01.01.2026[end]\r\n  [Zeichensatz]ANSI[end]\r\n #end[GAEBInfo]\r\n"
         " #begin[PrjInfo]\r\n  [Name]LANGERNAME[end]\r\n  [Bez]Projekt[end]\r\n #end[PrjInfo]\r\n"
         " #begin[Vergabe]\r\n  [DP]83[end]\r\n"
         "  #begin[VergabeInfo]\r\n   [Wae]EUR[end]\r\n  #end[VergabeInfo]\r\n"
         "  #begin[AN]\r\n   [BieterNr]7[end]\r\n  #end[AN]\r\n"
         "  #begin[LV]\r\n"
         "   #begin[LVInfo]\r\n    [Name]LV[end]\r\n    [Bez]Rohbau[end]\r\n    [KurzLang]1[end]\r\n"
         "    #begin[LVGlied]\r\n     [Typ]LVStufe[end]\r\n     [Laenge]2[end]\r\n    #end[LVGlied]\r\n"
         "    #begin[LVGlied]\r\n     [Typ]Position[end]\r\n     [Laenge]4[end]\r\n    #end[LVGlied]\r\n"
         "   #end[LVInfo]\r\n"
         "   #begin[LVBereich]\r\n    [OZ]01[end]\r\n    [Bez]Erdarbeiten[end]\r\n"
         "    #begin[Position]\r\n     [OZ]010010[end]\r\n     [Menge]3[end]\r\n     [ME]m3[end]\r\n"
         "     [EP]0,335[end]\r\n     [GB]5,00[end]\r\n"
         "     #begin[Beschreibung]\r\n      [Kurztext]Boden[end]\r\n     #end[Beschreibung]\r\n"
         "    #end[Position]\r\n"
         "    #begin[Position]\r\n     [OZ]010020[end]\r\n     [Menge]2[end]\r\n     [ME]m2[end]\r\n"
         "     #begin[Beschreibung]\r\n      [Kurztext]Planum[end]\r\n     #end[Beschreibung]\r\n"
         "    #end[Position]\r\n"
         "    #begin[ZuschlPosition]\r\n     [OZ]010030[end]\r\n     [ZuschlArt]A[end]\r\n     [Zuschlag]10[end]\r\n"
         "     #begin[Beschreibung]\r\n      [Kurztext]Zuschlag[end]\r\n     #end[Beschreibung]\r\n"
         "    #end[ZuschlPosition]\r\n"
         "   #end[LVBereich]\r\n"
         "  #end[LV]\r\n"
         " #end[Vergabe]\r\n"
         "#end[GAEB]\r\n";
}

// Stands in for the GAEB 90 importer and exporter.
class FakeGaeb90 : public Gaeb90Exchange {
 public:
  int Import(GaebTree& tree, const char*, ProgressSink*) override {
    ++imports;
    if (!importSucceeds) return 0;
    testing::Add(tree, "GAEBInfo", {{"Version", "1.1"}});
    GaebObject* vergabe = testing::Add(tree, "Vergabe", {{"DP", "83"}});
    testing::Add(*testing::Add(*vergabe, "LV"), "LVInfo", {{"Name", "LV"}});
    return 1;
  }
  int Export(GaebTree&, const char* path, ProgressSink*, int& error) override {
    error = 0;
    ++exports;
    WriteFile(path, "90");
    return 1;
  }
  bool importSucceeds = true;
  int imports = 0;
  int exports = 0;
};

struct Doc {
  Doc() { doc.AddObserver(&observer); }
  GaebTree tree;
  ScriptedHost host;
  FakeGaeb90 gaeb90;
  RecordingObserver observer;
  BidDocument doc{tree, host, gaeb90};
};

TEST(DocumentImport, WorkingFileNamesCountUp) {
  ScratchDir dir;
  WriteFile(dir.File("a.d83"), Tender());
  {
    Doc d;
    ASSERT_TRUE(d.doc.ImportFile(dir.File("a.d83"), TenderFormat::kGaeb2000));
    EXPECT_EQ(d.doc.DocumentPath(), dir.File("a.kvr"));
  }
  WriteFile(dir.File("a.kvr"), "x");
  WriteFile(dir.File("a_1.kvr"), "x");
  {
    Doc d;
    d.doc.ImportFile(dir.File("a.d83"), TenderFormat::kGaeb2000);
    EXPECT_EQ(d.doc.DocumentPath(), dir.File("a_2.kvr"));
  }
  for (int i = 2; i <= 9; ++i) WriteFile(dir.File("a_" + std::to_string(i) + ".kvr"), "x");
  {
    Doc d;
    d.doc.ImportFile(dir.File("a.d83"), TenderFormat::kGaeb2000);
    EXPECT_EQ(d.doc.DocumentPath(), dir.File("a_10.kvr"));
  }
  auto none = [](const std::string&) { return false; };
  EXPECT_EQ(FreePath("x/los.kvr", none), "x/los.kvr");
  EXPECT_EQ(FreePath("los7.kvr", [](const std::string& p) { return p == "los7.kvr"; }), "los8.kvr");
  EXPECT_EQ(WithExtension("/tmp/.d83", ".kvr"), "/tmp/unbekannt.kvr");
  EXPECT_EQ(WithExtension("C:\\daten\\lv.d83", ".log"), "C:\\daten\\lv.log");
}

TEST(DocumentImport, Gaeb2000ImportPreparesTheBid) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  Doc d;
  ASSERT_TRUE(d.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb2000));
  EXPECT_TRUE(d.host.messages.empty());
  EXPECT_TRUE(d.doc.AsksBeforeDiscarding());
  EXPECT_FALSE(d.doc.ReadAsGaeb90());
  GaebObject* vergabe = d.tree.Slot("Vergabe");
  // The bidder's address is there and empty, and the client's object was added.
  GaebObject* address = vergabe->Slot("AN")->Slot("Adresse");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->MemberText("Name1"), "");
  EXPECT_EQ(address->MemberText("PLZ"), "");
  EXPECT_NE(vergabe->Slot("AG"), nullptr);
  // The priced position was recalculated, the surcharge with a rate too.
  GaebObject* section = vergabe->Slot("LV")->Slot("LVBereich");
  GaebObject* priced = section->Slot("Position");
  EXPECT_EQ(priced->MemberText("GB"), "1,01");
  EXPECT_EQ(section->Slot("ZuschlPosition")->MemberText("GB"), "0,10");
  EXPECT_EQ(GetSettingInt(d.tree, "_GAEB90", 0), 0);

  // One log line per recalculated item, code 9000; the long project name is not listed.
  ASSERT_EQ(d.host.reports.size(), 1u);
  const ReportRequest& log = d.host.reports[0];
  EXPECT_EQ(Cp1252ToUtf8(log.caption), "GAEB 2000 Import");
  EXPECT_EQ(log.path, dir.File("t.d83"));
  const std::string text = Cp1252ToUtf8(log.text);
  EXPECT_NE(text.find(": Die Position ( 1.  10) enthält einen EP. Der GB der Position wurde neu berechnet.\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Die Zuschlagsposition ( 1.  30) enthält einen Zuschlag."), std::string::npos);
  EXPECT_EQ(text.find("PrjInfo"), std::string::npos);
  int notices = 0;
  for (const MessageRecord& m : d.tree.AllMessages()) notices += m.code == 9000 && m.severity == kWarning;
  EXPECT_EQ(notices, 2);
  // The windows let go of the old tree before it was emptied, and took up the new one.
  EXPECT_EQ(d.observer.events, (std::vector<std::string>{"reset?", "reset"}));
}

// Surcharge positions rest on the totals of the positions before them; after an import they
// are worked out once every priced position has its new total, also those behind the
// surcharge position whose rate set the recalculation off.
TEST(DocumentImport, SurchargesUseTheRecalculatedTotals) {
  std::string file = Tender();
  const std::string tail = "   #end[LVBereich]\r\n";
  file.insert(file.find(tail),
              "    #begin[Position]\r\n     [OZ]010040[end]\r\n     [Menge]10[end]\r\n     [EP]2[end]\r\n"
              "     [GB]999,00[end]\r\n     #begin[Beschreibung]\r\n      [Kurztext]X[end]\r\n"
              "     #end[Beschreibung]\r\n    #end[Position]\r\n"
              "    #begin[ZuschlPosition]\r\n     [OZ]010050[end]\r\n     [ZuschlArt]A[end]\r\n"
              "     #begin[Beschreibung]\r\n      [Kurztext]Y[end]\r\n     #end[Beschreibung]\r\n"
              "    #end[ZuschlPosition]\r\n");
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), file);
  Doc d;
  ASSERT_TRUE(d.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb2000));
  GaebObject* section = d.tree.Slot("Vergabe")->Slot("LV")->Slot("LVBereich");
  GaebObject* last = static_cast<GaebObject*>(section->Slot("ZuschlPosition")->NextOfKind());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->MemberText("GBZuschl"), "21,01");  // 1,01 + 20,00, not the 999,00 of the file
}

TEST(DocumentImport, Gaeb90FileUnderGaeb2000FilterFallsBackOnce) {
  ScratchDir dir;
  // Records of 80 columns: what the reader takes for a GAEB 90 file.
  std::string records;
  for (int i = 0; i < 3; ++i) records += "00" + std::string(72, ' ') + "00000" + std::to_string(i + 1) + "\r\n";
  WriteFile(dir.File("g.d83"), records);
  Doc d;
  ASSERT_TRUE(d.doc.ImportFile(dir.File("g.d83"), TenderFormat::kGaeb2000));
  const auto told = d.host.TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Warnung");
  EXPECT_EQ(told[0].text, "Die Datei konnte nicht als GAEB2000 gelesen werden. Es wird nun GAEB90 versucht.");
  EXPECT_EQ(d.gaeb90.imports, 1);
  EXPECT_TRUE(d.doc.ReadAsGaeb90());
  EXPECT_EQ(GetSettingInt(d.tree, "_GAEB90", 0), 1);
  // The GAEB 90 log is shown even without messages, with only its header.
  ASSERT_EQ(d.host.reports.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(d.host.reports[0].caption), "GAEB 90 Import");

  // The export dialog then offers the GAEB 90 entry, and the choice survives a save.
  d.host.dialogAnswers.push_back({false, "", {}});
  d.host.reportAnswers.push_back(kReportExport);
  EXPECT_EQ(d.doc.ExportD84(), ExportResult::kCancelled);
  ASSERT_EQ(d.host.bidDialogs.size(), 1u);
  EXPECT_EQ(d.host.bidDialogs[0].offered, BidFormat::kGaeb90);
  EXPECT_EQ(d.host.bidDialogs[0].proposedPath, dir.File("g.d84"));
  ASSERT_TRUE(d.doc.SaveDocument(dir.File("g.kvr")));
  Doc again;
  ASSERT_TRUE(again.doc.OpenDocument(dir.File("g.kvr")));
  EXPECT_EQ(GetSettingInt(again.tree, "_GAEB90", 0), 1);
}

TEST(DocumentImport, FailedGaeb90ImportFallsBackToGaeb2000) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  Doc d;
  d.gaeb90.importSucceeds = false;
  ASSERT_TRUE(d.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb90));
  const auto told = d.host.TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Warnung");
  EXPECT_EQ(told[0].text, "Die Datei konnte nicht als GAEB90 gelesen werden. Es wird nun GAEB2000 versucht.");
  EXPECT_FALSE(d.doc.ReadAsGaeb90());
  EXPECT_EQ(d.tree.FindPrivateObject("_Kalvora") ? GetSettingInt(d.tree, "_GAEB90", 0) : 0, 0);
  EXPECT_NE(d.tree.Slot("Vergabe"), nullptr);

  // The same file read as GAEB 90 with success: no warning, and the setting.
  Doc ok;
  ASSERT_TRUE(ok.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb90));
  EXPECT_TRUE(ok.host.messages.empty());
  EXPECT_EQ(GetSettingInt(ok.tree, "_GAEB90", 0), 1);
}

TEST(DocumentImport, FileWithoutAwardIsAbandoned) {
  ScratchDir dir;
  WriteFile(dir.File("leer.d83"),
            "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n #end[GAEBInfo]\r\n#end[GAEB]\r\n");
  Doc d;
  EXPECT_FALSE(d.doc.ImportFile(dir.File("leer.d83"), TenderFormat::kGaeb2000));
  const auto told = d.host.TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Fehler");
  EXPECT_EQ(told[0].text, "Die Datei enthält keine Vergabe Informationen. Der Import wird abgebrochen.");
  EXPECT_EQ(d.tree.FirstChild(), nullptr);
  // The empty document stays as it was, without a name.
  EXPECT_EQ(d.doc.DocumentPath(), "");
  EXPECT_TRUE(d.host.reports.empty());
}

TEST(DocumentImport, FailedImportKeepsTheDocumentAndItsUnsavedEdits) {
  ScratchDir dir;
  WriteFile(dir.File("los.d83"), Tender());
  WriteFile(dir.File("brief.txt"), "Sehr geehrte Damen und Herren,\n");
  WriteFile(dir.File("leer.x83"), "<?xml version=\"1.0\"?><GAEB/>");
  for (const char* failing : {"brief.txt", "leer.x83"}) {
    SCOPED_TRACE(failing);
    Doc d;
    ASSERT_TRUE(d.doc.ImportFile(dir.File("los.d83"), TenderFormat::kGaeb2000));
    GaebObject* section = d.tree.Slot("Vergabe")->Slot("LV")->FirstChildObject();
    while (section && section->TypeId() != kTypeLVBereich) section = GaebObject::NextObject(section);
    ASSERT_NE(section, nullptr);
    GaebObject* open = section->FirstChildObject();
    while (open && open->MemberText(members::Position::OZ) != "010020") open = GaebObject::NextObject(open);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(d.doc.Edits().SetNumber(*open, members::Position::EP, "7,5"), EditStatus::kChanged);
    const std::string path = d.doc.DocumentPath();
    std::string before;
    d.tree.WriteToBuffer(before);

    EXPECT_FALSE(d.doc.ImportFile(dir.File(failing), TenderFormat::kGaeb2000));
    EXPECT_FALSE(d.host.TakeMessages().empty());
    EXPECT_EQ(d.doc.DocumentPath(), path);
    EXPECT_TRUE(d.doc.HasUnsavedWork());
    std::string after;
    d.tree.WriteToBuffer(after);
    // The header's time stamp is the only thing a second write may change.
    auto withoutTime = [](std::string text) {
      const std::size_t at = text.find("[Zeit]");
      if (at != std::string::npos) text.erase(at, text.find("[end]", at) - at);
      return text;
    };
    EXPECT_EQ(withoutTime(after), withoutTime(before));
    EXPECT_EQ(d.observer.events.back(), "reset");
    // A save writes the kept document and ends the unsaved state.
    ASSERT_TRUE(d.doc.SaveDocument(path));
    EXPECT_FALSE(d.doc.HasUnsavedWork());
  }
}

TEST(DocumentFiles, OpenImportsOtherFilesAndRejectsForeignWorkingFiles) {
  ScratchDir dir;
  WriteFile(dir.File("x.d83"), Tender());
  Doc d;
  ASSERT_TRUE(d.doc.OpenDocument(dir.File("x.d83")));
  EXPECT_EQ(d.doc.DocumentPath(), dir.File("x.kvr"));
  EXPECT_NE(d.tree.Slot("Vergabe"), nullptr);
  // With x.kvr there, opening x.d83 keeps the free name the import chose, so a save does
  // not overwrite the other working file.
  WriteFile(dir.File("x.kvr"), "anderes Angebot");
  Doc second;
  ASSERT_TRUE(second.doc.OpenDocument(dir.File("x.d83")));
  EXPECT_EQ(second.doc.DocumentPath(), dir.File("x_1.kvr"));

  // A GAEB file that merely carries the working-file extension (in capitals) is no
  // working file of ours.
  WriteFile(dir.File("fremd.KVR"), Tender());
  Doc foreign;
  EXPECT_TRUE(foreign.doc.OpenDocument(dir.File("fremd.KVR")));
  const auto told = foreign.host.TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, "Die Datei \"" + dir.File("fremd.KVR") +
                              "\" ist keine Kalvora-Datei.\n\nBitte importieren sie eine GAEB Datei.\n");
  EXPECT_EQ(foreign.tree.FirstChild(), nullptr);
  // Nor does it become the document's path, which a save of the empty bid would replace.
  EXPECT_EQ(foreign.doc.DocumentPath(), "");

  Doc missing;
  EXPECT_FALSE(missing.doc.OpenDocument(dir.File("nichts.kvr")));
  const auto notOpened = missing.host.TakeMessages();
  ASSERT_EQ(notOpened.size(), 1u);
  EXPECT_EQ(notOpened[0].text, "Die Datei \"" + dir.File("nichts.kvr") +
                                   "\" konnte nicht ge\xC3\xB6"
                                   "ffnet werden.");
}

TEST(DocumentFiles, SettingsTravelWithTheWorkingFile) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  Doc d;
  ASSERT_TRUE(d.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb2000));
  EXPECT_EQ(GetSetting(d.tree, "_PrintTitle", "Leistungsverzeichnis"), "Leistungsverzeichnis");
  SetSetting(d.tree, "_PrintTitle", Utf8ToCp1252("Angebot Müller"));
  SetSetting(d.tree, "_PrintFontSize", "12pt");
  SetSettingInt(d.tree, "_PrintPreise", 0);
  ASSERT_TRUE(d.doc.SaveDocument(dir.File("t.kvr")));
  // A saved bid has no unsaved work, and still asks before it is discarded.
  EXPECT_FALSE(d.doc.HasUnsavedWork());
  EXPECT_TRUE(d.doc.AsksBeforeDiscarding());
  EXPECT_GE(d.host.commits, 1);

  Doc again;
  ASSERT_TRUE(again.doc.OpenDocument(dir.File("t.kvr")));
  EXPECT_TRUE(again.host.messages.empty());
  EXPECT_TRUE(again.doc.AsksBeforeDiscarding());
  EXPECT_EQ(Cp1252ToUtf8(GetSetting(again.tree, "_PrintTitle", "")), "Angebot Müller");
  EXPECT_EQ(GetSettingInt(again.tree, "_PrintFontSize", 10), 12);
  EXPECT_EQ(GetSettingInt(again.tree, "_PrintPreise", 1), 0);
  EXPECT_EQ(GetSettingInt(again.tree, "_PrintLangtext", 1), 1);
  // The pricing elements of the positions came back as well.
  GaebObject* p = again.tree.Slot("Vergabe")->Slot("LV")->Slot("LVBereich")->Slot("Position");
  EXPECT_EQ(PrivateText(*p, "_GBvorNachlass"), "1,01");

  // A new document forgets everything.
  again.doc.NewDocument();
  EXPECT_EQ(again.tree.FirstChild(), nullptr);
  EXPECT_FALSE(again.doc.AsksBeforeDiscarding());
  EXPECT_EQ(again.observer.events.back(), "reset");
}

// An empty document has nothing to lose: saved under a name and opened again it still goes
// without the question; the edits of a bid make unsaved work until they are saved, and taking
// them back after the save makes unsaved work again.
TEST(DocumentFiles, EmptyDocumentGoesWithoutTheQuestionEvenWhenSaved) {
  ScratchDir dir;
  Doc d;
  d.doc.NewDocument();
  EXPECT_FALSE(d.doc.AsksBeforeDiscarding());
  ASSERT_TRUE(d.doc.SaveDocument(dir.File("leer.kvr")));
  EXPECT_FALSE(d.doc.HoldsBid());
  EXPECT_FALSE(d.doc.AsksBeforeDiscarding());
  Doc reopened;
  ASSERT_TRUE(reopened.doc.OpenDocument(dir.File("leer.kvr")));
  EXPECT_TRUE(reopened.host.messages.empty());
  EXPECT_FALSE(reopened.doc.AsksBeforeDiscarding());

  WriteFile(dir.File("t.d83"), Tender());
  ASSERT_TRUE(d.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb2000));
  EXPECT_FALSE(d.doc.HasUnsavedWork());
  GaebObject* p = d.tree.Slot("Vergabe")->Slot("LV")->Slot("LVBereich")->Slot("Position");
  ASSERT_EQ(d.doc.Edits().SetNumber(*p, members::Position::EP, "3,00"), EditStatus::kChanged);
  EXPECT_TRUE(d.doc.HasUnsavedWork());
  ASSERT_TRUE(d.doc.SaveDocument(dir.File("t.kvr")));
  EXPECT_FALSE(d.doc.HasUnsavedWork());
  ASSERT_TRUE(d.doc.History().Undo());
  EXPECT_TRUE(d.doc.HasUnsavedWork());
  EXPECT_TRUE(d.doc.AsksBeforeDiscarding());
}

// A save that fails keeps the file that was there and says why: the message asks to remove
// a write protection and adds the system's reason. Each way of failing holds for root too.
TEST(DocumentFiles, FailedSaveKeepsThePreviousFileAndSaysWhy) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  Doc d;
  ASSERT_TRUE(d.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb2000));
  const std::size_t messages = d.tree.AllMessages().size();
  const std::string readOnly = dir.File("ro.kvr");
  WriteFile(readOnly, "vorher");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto failed = [](const std::string& path, const std::string& reason) {
    return "Die Datei \"" + path + "\" konnte nicht gespeichert werden.\nBitte entfernen sie den Schreibschutz.\n" +
           reason + "\n";
  };
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {dir.File("fehlt/t.kvr"), "Die Datei oder der Ordner ist nicht vorhanden."},
      {readOnly, "Keine Berechtigung."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    d.host.messages.clear();
    EXPECT_FALSE(d.doc.SaveDocument(c.path));
    const auto told = d.host.TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, failed(c.path, c.reason));
    EXPECT_EQ(d.tree.AllMessages().size(), messages);
    EXPECT_EQ(d.doc.DocumentPath(), dir.File("t.kvr"));
  }
  EXPECT_EQ(ReadAll(readOnly), "vorher");

  // A disk that fills up midway: the file size limit of a child process stops the writes.
  const std::string target = dir.File("alt.kvr");
  WriteFile(target, "vorher");
  d.host.messages.clear();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool told = !d.doc.SaveDocument(target) && d.host.messages.size() == 1 &&
                d.host.messages[0].text == failed(target, "Die Datei ist zu gro\xC3\x9F.");
    ::_exit(told ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail with the reason";
  EXPECT_EQ(ReadAll(target), "vorher");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 3) << "no temporary file is left behind";
}

// A pipe would hang the program and a device fill its memory: the user is told why the file
// is not read, and the document is empty.
TEST(DocumentFiles, PipesAndDevicesAreNotReadAndTheUserIsToldWhy) {
  ScratchDir dir;
  const std::string pipe = dir.File("pipe.kvr");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool open;  // through Open (a working file), else through the import
    std::string caption;
  };
  const std::vector<Case> cases = {{pipe, true, ""}, {pipe, false, "Fehler"}, {"/dev/zero", false, "Fehler"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Doc d;
    if (c.open)
      d.doc.OpenDocument(c.path);
    else
      d.doc.ImportFile(c.path, TenderFormat::kGaeb2000);
    const auto told = d.host.TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, c.caption);
    EXPECT_EQ(told[0].text, "Die Datei " + c.path + " ist keine gew\xC3\xB6hnliche Datei und wird nicht gelesen.");
    EXPECT_EQ(d.tree.FirstChild(), nullptr);
  }
}

TEST(DocumentFiles, ImportD83CommandAsksForTheFileAndFormat) {
  ScratchDir dir;
  WriteFile(dir.File("t.d83"), Tender());
  Doc d;
  d.host.dialogAnswers.push_back({true, dir.File("t.d83"), {}, TenderFormat::kGaeb90});
  d.doc.ImportD83();
  EXPECT_EQ(d.host.tenderDialogs, 1);
  EXPECT_EQ(d.host.saveChangePrompts, 1);
  EXPECT_EQ(d.gaeb90.imports, 1);  // the GAEB 90 choice tries GAEB 90 first

  Doc cancelled;
  cancelled.doc.ImportD83();
  EXPECT_EQ(cancelled.host.saveChangePrompts, 0);

  // "Abbrechen" in the save prompt keeps the document that is loaded.
  Doc kept;
  ASSERT_TRUE(kept.doc.ImportFile(dir.File("t.d83"), TenderFormat::kGaeb2000));
  WriteFile(dir.File("andere.d83"), Tender());
  kept.host.saveChangesAnswer = false;
  kept.host.dialogAnswers.push_back({true, dir.File("andere.d83"), {}, TenderFormat::kGaeb2000});
  const std::size_t events = kept.observer.events.size();
  kept.doc.ImportD83();
  EXPECT_EQ(kept.host.saveChangePrompts, 1);
  EXPECT_EQ(kept.observer.events.size(), events);
  EXPECT_EQ(kept.doc.DocumentPath(), dir.File("t.kvr"));
}

TEST(DocumentTexts, InstallsTheToolboxTextsFromTheTable) {
  Doc d;
  for (int k = 1; k <= 35; ++k)
    EXPECT_EQ(d.tree.GetMessageText(k), resources::LoadString(25000 + k - 1, DefaultMessageTexts()[k])) << k;
  EXPECT_EQ(d.tree.GetMessageText(36), DefaultMessageTexts()[36]);
  // The reader's later texts stand in the table as 29500 to 29503.
  for (int k = kMsgNulByte; k <= kMsgLastReaderText; ++k) {
    EXPECT_EQ(resources::LoadString(29500 + k - kMsgNulByte), DefaultMessageTexts()[k]) << k;
    EXPECT_EQ(d.tree.GetMessageText(k), DefaultMessageTexts()[k]) << k;
  }
}

TEST(DocumentImportLog, LinesPrefixesAndSuppressedMessages) {
  GaebTree tree;
  GaebObject* info = tree.CreateGAEBInfo();
  RaiseMessage(&tree, info, kError, 12, 11, 2, "GAEBInfo", "Mit Position");
  RaiseMessage(&tree, nullptr, kWarning, 17, -1, -1, "", "Ohne Position");
  RaiseMessage(&tree, info, kSuppressed, 100, 4, 4, "GAEBInfo", "Unterdrueckt");
  for (int line : {20, 21, 22}) RaiseMessage(&tree, nullptr, kWarning, 31, line, 1, "", "Tabulator");
  std::tm when{};
  when.tm_mday = 5;
  when.tm_mon = 2;
  when.tm_year = 126;
  when.tm_hour = 9;
  when.tm_min = 7;
  int listed = 0;
  EXPECT_EQ(BuildImportLog(tree, "/daten/lv.d83", LogKind::kGaeb2000, when, &listed),
            "Importprotokoll der Datei /daten/lv.d83 am 05.03.2026 um 09:07\r\n\r\n"
            "Zeile 12, Spalte 3: Mit Position\r\n"
            "Ohne Position\r\n"
            "Zeile 21, Spalte 2: Tabulator (3-mal)\r\n");
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(BuildImportLog(tree, "/daten/lv.d83", LogKind::kGaeb90, when),
            "Importprotokoll der Datei /daten/lv.d83 am 05.03.2026 um 09:07\r\n\r\n"
            "Mit Position\r\n"
            "Ohne Position\r\n"
            "Tabulator (3-mal)\r\n");

  // Only suppressed messages: no GAEB 2000 dialog, but always a GAEB 90 one.
  GaebTree quiet;
  RaiseMessage(&quiet, nullptr, kSuppressed, 100, 0, 0, "", "x");
  ReportRequest report;
  EXPECT_FALSE(MakeImportLogReport(quiet, "a.d83", LogKind::kGaeb2000, report));
  EXPECT_TRUE(MakeImportLogReport(quiet, "a.d83", LogKind::kGaeb90, report));
  EXPECT_EQ(report.text.find("x"), std::string::npos);
  EXPECT_EQ(ProposedLogPath("C:\\daten\\lv.d83"), "C:\\daten\\lv.log");
}

// The bidder's own data fill what the tender leaves open, and only that.
TEST(CompanyData, FillsOnlyWhatTheTenderLeavesOpen) {
  namespace A = members::Adresse;
  GaebTree tree;
  GaebObject* vergabe = tree.CreateVergabe();
  CompanyData company;
  company.address = {{A::Name1, "Bau GmbH"}, {A::PLZ, "79100"}, {A::Telefon, ""}};
  company.bank = {{members::Bank::BLZ, "680"}};
  EXPECT_EQ(FillBidderData(tree, company), 3);
  GaebObject* address = vergabe->Slot("AN")->Slot("Adresse");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->MemberText(A::Name1), "Bau GmbH");
  EXPECT_EQ(address->Slot("Bank")->MemberText(members::Bank::BLZ), "680");
  EXPECT_EQ(address->FindMember(A::Telefon), nullptr);  // an empty value writes nothing
  // A tender that names the bidder keeps its name.
  address->Member(A::Name1)->SetText("Eigene Angabe");
  address->Member(A::PLZ)->SetText("");
  EXPECT_EQ(FillBidderData(tree, company), 1);
  EXPECT_EQ(address->MemberText(A::Name1), "Eigene Angabe");
  EXPECT_EQ(address->MemberText(A::PLZ), "79100");
  // Nothing to fill, or no award: nothing is made.
  GaebTree empty;
  EXPECT_EQ(FillBidderData(empty, company), 0);
  GaebTree award;
  award.CreateVergabe();
  EXPECT_EQ(FillBidderData(award, CompanyData()), 0);
  EXPECT_EQ(award.Slot("Vergabe")->Slot("AN"), nullptr);
}

TEST(DocumentHook, Version1999Files) {
  const std::string file =
      "#begin[GAEB]\r\n"
      " #begin[GAEBInfo]\r\n  [Version]1.0[end]\r\n  [VersJahr]1999[end]\r\n #end[GAEBInfo]\r\n"
      " #begin[Vergabe]\r\n  [DP]83[end]\r\n"
      "  #begin[AN]\r\n  #end[AN]\r\n"
      "  #begin[AG]\r\n   #begin[Adresse]\r\n    [Ort]X[end]\r\n   #end[Adresse]\r\n  #end[AG]\r\n"
      "  #begin[LV]\r\n"
      "   #begin[LVInfo]\r\n    [Name]LV[end]\r\n"
      "    #begin[LVGlied]\r\n     [Typ]LVStufe[end]\r\n     [_Format]A[end]\r\n    #end[LVGlied]\r\n"
      "   #end[LVInfo]\r\n"
      "   #begin[Beschreibung]\r\n    [Kurztext]Vorne[end]\r\n   #end[Beschreibung]\r\n"
      "   #begin[Beschreibung]\r\n    [Kurztext]Vorne 2[end]\r\n   #end[Beschreibung]\r\n"
      "   #begin[Position]\r\n    [OZ]0001[end]\r\n    [KatZuord]DIN276|300|x[end]\r\n"
      "    [KatZuord]DIN276|310[end]\r\n   #end[Position]\r\n"
      "   #begin[Beschreibung]\r\n    [Kurztext]Hinten[end]\r\n   #end[Beschreibung]\r\n"
      "  #end[LV]\r\n"
      " #end[Vergabe]\r\n#end[GAEB]\r\n";
  GaebTree tree;
  Version1999Hook hook;
  ReadSettings settings;
  settings.hook = &hook;
  tree.ReadBuffer(file, "alt.d83", settings);
  EXPECT_TRUE(hook.IsVersion1999());
  GaebObject* vergabe = tree.Slot("Vergabe");
  GaebObject* lv = vergabe->Slot("LV");
  GaebObject* front = lv->FindPrivateObject("_XQT_Vorspann");
  GaebObject* back = lv->FindPrivateObject("_XQT_Nachspann");
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(front->CountObjects(), 2);
  EXPECT_EQ(back->CountObjects(), 1);
  EXPECT_EQ(lv->FindPrivateObject("_XQT_Vorspann", 1), nullptr);
  GaebObject* p = lv->Slot("Position");
  GaebObject* k1 = p->Slot("KatZuord");
  ASSERT_NE(k1, nullptr);
  EXPECT_EQ(k1->MemberText("KatName"), "DIN276");
  EXPECT_EQ(k1->MemberText("KatSchl"), "x");
  GaebObject* k2 = static_cast<GaebObject*>(k1->NextOfKind());
  ASSERT_NE(k2, nullptr);
  EXPECT_EQ(k2->MemberText("KatSchl"), "310");
  EXPECT_EQ(lv->Slot("LVInfo")->Slot("LVGlied")->MemberText("Format"), "A");
  // The client's address gets the placeholders; the bidder's new one stays empty.
  EXPECT_EQ(vergabe->Slot("AG")->Slot("Adresse")->MemberText("Name1"), "Unbekannt");
  EXPECT_EQ(vergabe->Slot("AG")->Slot("Adresse")->MemberText("PLZ"), "00000");
  ASSERT_NE(vergabe->Slot("AN")->Slot("Adresse"), nullptr);
  EXPECT_EQ(vergabe->Slot("AN")->Slot("Adresse")->MemberText("Name1"), "");

  // A current file keeps its descriptions; only the private format of LVGlied is taken.
  std::string current = file;
  current.replace(current.find("1999"), 4, "2000");
  current.replace(current.find("[_Format]"), 9, "[_XQT_Format]");
  GaebTree now;
  Version1999Hook fresh;
  settings.hook = &fresh;
  now.ReadBuffer(current, "neu.d83", settings);
  GaebObject* nowLv = now.Slot("Vergabe")->Slot("LV");
  EXPECT_EQ(nowLv->FindPrivateObject("_XQT_Vorspann"), nullptr);
  EXPECT_EQ(nowLv->Slot("LVInfo")->Slot("LVGlied")->MemberText("Format"), "A");
}

}  // namespace
}  // namespace kalvora
