// SPDX-License-Identifier: GPL-3.0-or-later
// The price-transfer dialogs of the "Datei" menu, opened through their commands: the sheet
// export writes its file, the price import previews and then takes the prices as one undo
// step, the comparison lists a revision's changes and filters them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "document/BidDocument.h"
#include "document/Pricing.h"
#include "toolbox/catalogue/Members.h"
#include "transfer/Common.h"
#include "transfer/SheetReader.h"
#include "ui/Application.h"
#include "ui/Commands.h"
#include "ui/LvTableModel.h"
#include "ui/LvTableView.h"
#include "ui/LvTreeView.h"
#include "ui/MainWindow.h"
#include "ui/QtDocumentHost.h"
#include "ui/TransferDialogs.h"
#include "ui/UndoStack.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;
namespace m = kalvora::members;

namespace {

// Creates the directory on each call because saving a picture does not create missing folders;
// mkpath also succeeds when the folder is already there. The .png suffix is what selects the image
// format.
QString Shot(const QString& name) {
  QDir().mkpath(KALVORA_SCREENSHOT_DIR);
  return QString(KALVORA_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Copies the EP texts into strings of its own, so a list taken before a command still holds the
// old prices afterwards and can be compared as a whole. The order is that of LvPositions, which
// the tests rely on when they index the result.
std::vector<std::string> Prices(GaebTree& tree) {
  std::vector<std::string> out;
  for (GaebObject* p : transfer::LvPositions(tree)) out.emplace_back(p->MemberText(m::Position::EP));
  return out;
}

// The group of the preview list whose title starts with title, or null.
QTreeWidgetItem* Group(QTreeWidget* list, const QString& title) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0).startsWith(title)) return list->topLevelItem(i);
  return nullptr;
}

// For the documents a test builds its files with.
class SilentHost : public document::DocumentHost {
 public:
  // Swallows messages, so a document built inside a test opens no dialog that nobody would answer.
  void ShowMessage(std::string_view, std::string_view) override {}
  int RunReport(const document::ReportRequest&) override { return document::kReportOk; }
};

// The bytes go out unchanged, as the file is not opened in text mode: the "\r\n" of the CSV stays
// as written. The file is closed when f leaves scope, so its content is complete once the function
// returns. A failed QVERIFY returns from this helper, not from the calling test.
void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

}  // namespace

// Each test starts its own Program, so nothing carries over between them. The dialogs are modal:
// DispatchCommand returns once the dialog is closed, so the lambda that answers it has to be
// registered with WhenModal beforehand.
class TransferTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearSettings(); }
  // Runs after each test. The checks on a dialog sit inside its lambda; if the dialog never opened
  // they would be skipped silently, and this turns that into a failure.
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void sheetExportWritesTheWorkbookItsDialogNames() {
    QTemporaryDir dir;
    Program p({TempCopy(ExamplePath())});
    const QString target = dir.filePath("kita");
    // A failed QVERIFY in the lambda leaves just the lambda. The flag, set after the cast has
    // succeeded, shows the test body that the expected dialog really came up.
    bool seen = false;
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<SheetExportDialog*>(w);
      QVERIFY(dialog);
      seen = true;
      QCOMPARE(dialog->windowTitle(), QString("Tabellenkalkulation exportieren"));
      QVERIFY(dialog->PathField()->text().endsWith(".xlsx"));
      // Given without an extension on purpose: "kita" has to end up as "kita.xlsx", which is the
      // name read back below.
      dialog->PathField()->setText(target);
      dialog->LongTextBox()->setChecked(true);
      QVERIFY(w->grab().save(Shot("dialog_tabellenkalkulation_exportieren")));
      dialog->accept();
    });
    p.Frame().DispatchCommand(Command::kExportSheet);
    QVERIFY(seen);
    // A name without extension becomes a workbook; its first row holds the titles.
    const transfer::ReadSheetsResult read = transfer::ReadSpreadsheet(ToCorePath(target + ".xlsx"));
    QVERIFY(read.ok);
    QCOMPARE(read.sheets.size(), std::size_t(2));
    QStringList titles;
    for (const transfer::ReadCell& c : read.sheets[0].rows[0].cells) titles << QString::fromStdString(c.text);
    QCOMPARE(titles, QStringList({"OZ", "Kurztext", "Langtext", "Menge", "ME", "EP", "Lohn", "Material", "GB", "ID"}));
  }

  void priceImportPreviewsAndTakesThePricesAsOneUndoStep() {
    QTemporaryDir dir;
    // One row per outcome. "1.250,50" has a thousands dot and becomes 1250,50; "12,5" is taken as
    // 12,50 although its unit "Wochen" is reported as a deviation; "zwölf" is no number and is
    // refused; 9.9 matches no position.
    WriteText(dir.filePath("preise.csv"),
              "OZ;EP;ME\r\n1.1.1.10;1.250,50;psch\r\n1.1.1.20;12,5;Wochen\r\n1.1.1.30;zwölf;psch\r\n9.9;1;\r\n");
    Program p({TempCopy(ExamplePath())});
    GaebTree& tree = p.app->Tree();
    const std::vector<std::string> before = Prices(tree);
    const int undoBefore = p.app->Undo().count();
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<PriceImportDialog*>(w);
      QVERIFY(dialog);
      dialog->PathField()->setText(dir.filePath("preise.csv"));
      ClickButton(dialog, "Vorschau");
      QTreeWidget* list = dialog->Changes();
      QTreeWidgetItem* taken = Group(list, "Wird übernommen");
      QVERIFY(taken);
      // Two values, not one: the row with the deviating unit counts as taken as well.
      QCOMPARE(taken->childCount(), 2);
      QCOMPARE(taken->child(0)->text(0), QString("1.1.1.10"));
      QCOMPARE(taken->child(0)->text(3), QString("1250,50"));
      QVERIFY(Group(list, "Abgelehnt"));
      QCOMPARE(Group(list, "Abgelehnt")->child(0)->text(2), QString("zwölf"));
      QVERIFY(Group(list, "Ohne Position im LV"));
      QCOMPARE(Group(list, "Abweichungen")->child(0)->text(3), QString("Wochen"));
      QVERIFY(dialog->Summary()->text().startsWith("2 Werte werden übernommen, 1 abgelehnt"));
      // The preview changed nothing yet.
      QCOMPARE(Prices(tree), before);
      QVERIFY(w->grab().save(Shot("dialog_preise_uebernehmen")));
      dialog->accept();
    });
    p.Frame().DispatchCommand(Command::kImportPrices);
    std::vector<std::string> after = Prices(tree);
    QCOMPARE(after[0], std::string("1250,50"));
    QCOMPARE(after[1], std::string("12,50"));
    // The refused "zwölf" leaves the third price empty, as it was.
    QCOMPARE(after[2], std::string(""));
    // Both prices share one undo step, so the single kUndo below has to bring back the whole list.
    QCOMPARE(p.app->Undo().count(), undoBefore + 1);
    QCOMPARE(p.app->Undo().undoText(), QString("Preise übernehmen"));
    p.Frame().DispatchCommand(Command::kUndo);
    QCOMPARE(Prices(tree), before);
  }

  void compareListsTheRevisionsChangesWithAFilter() {
    QTemporaryDir dir;
    // The older version: one quantity different, one position that the open tender lacks
    // (its OZ changed), so the open one has one the older lacks.
    QFile example(ExamplePath());
    QVERIFY(example.open(QIODevice::ReadOnly));
    QByteArray text = example.readAll();
    // The edit is made in the older file, so 180,000 is expected in the old column and 184,000 in
    // the new one.
    text.replace("[Menge]184,000[end]", "[Menge]180,000[end]");
    text.replace("[OZ]010101030[end]", "[OZ]010101090[end]");
    WriteText(dir.filePath("alt.d83"), text);
    Program p({TempCopy(ExamplePath())});
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<CompareDialog*>(w);
      QVERIFY(dialog);
      dialog->PathField()->setText(dir.filePath("alt.d83"));
      ClickButton(dialog, "Vergleichen");
      QTreeWidget* list = dialog->Changes();
      QCOMPARE(list->topLevelItemCount(), 3);
      QStringList kinds;
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        kinds << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
      QCOMPARE(kinds, QStringList({"1.1.1.30 neu", "1.1.2.10 Menge", "1.1.1.90 entfällt"}));
      QCOMPARE(list->topLevelItem(1)->text(2), QString("180,000"));
      QCOMPARE(list->topLevelItem(1)->text(3), QString("184,000"));
      dialog->Filter()->setCurrentIndex(dialog->Filter()->findText("Menge geändert"));
      int shown = 0;
      // The filter hides rows and does not remove them, so the count stays at three and index 1
      // still means the quantity change.
      for (int i = 0; i < list->topLevelItemCount(); ++i) shown += !list->topLevelItem(i)->isHidden();
      QCOMPARE(shown, 1);
      QVERIFY(!list->topLevelItem(1)->isHidden());
      dialog->Filter()->setCurrentIndex(0);
      QVERIFY(w->grab().save(Shot("dialog_ausschreibung_vergleichen")));
      // Closes the dialog; until then the dispatched command would not return.
      dialog->reject();
    });
    p.Frame().DispatchCommand(Command::kCompareTender);
  }

  // Prices carried over from the bid on an earlier version: the position whose quantity
  // changed since is marked in the table, the others are not.
  void carriedPricesMarkChangedPositionsInTheTable() {
    QTemporaryDir dir;
    {
      // Builds the earlier bid in a block of its own, so it is saved and gone before the program
      // starts. The tree and host are declared before doc, which refers to them and is therefore
      // destroyed first.
      GaebTree tree;
      SilentHost host;
      document::BidDocument doc(tree, host);
      QVERIFY(doc.ImportFile(ToCorePath(ExamplePath()), document::TenderFormat::kGaeb2000));
      int n = 0;
      for (GaebObject* p : transfer::LvPositions(tree)) {
        if (++n == 4) p->Member(m::Position::Menge)->SetText("180,000");
        // Gives the positions distinct prices: the first gets 1,50, the fourth 4,50. SetNumber has
        // to report a change for each of them.
        QCOMPARE(doc.Edits().SetNumber(*p, m::Position::EP, std::to_string(n) + ",50"), document::EditStatus::kChanged);
      }
      QVERIFY(doc.SaveDocument(ToCorePath(dir.filePath("angebot_alt.kvr"))));
    }
    Program p({TempCopy(ExamplePath())});
    p.Frame().resize(1200, 600);
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<PriceImportDialog*>(w);
      QVERIFY(dialog);
      dialog->PathField()->setText(dir.filePath("angebot_alt.kvr"));
      dialog->Preview();
      QCOMPARE(Group(dialog->Changes(), "Abweichungen")->childCount(), 1);
      dialog->accept();
    });
    p.Frame().DispatchCommand(Command::kImportPrices);
    GaebTree& tree = p.app->Tree();
    // Index 3 is the position that the loop above counted as n == 4. The object is looked up in
    // the program's own tree, since the marks refer to the objects of the open document.
    GaebObject* changed = transfer::LvPositions(tree).at(3);
    QCOMPARE(p.app->Doc().ReviewMarks().size(), std::size_t(1));
    QVERIFY(p.app->Doc().ReviewMarks().count(changed));
    p.Frame().DispatchCommand(Command::kTableView);
    // The table lists what lies below the selected node, so the LV is selected before the view is
    // fetched and the row looked up.
    QVERIFY(p.Tree().SelectObject(document::FindLV(tree)));
    auto* table = qobject_cast<LvTableView*>(p.Frame().Detail());
    QVERIFY(table);
    LvTableModel& model = table->Model();
    const int row = model.Rows().RowOf(*changed);
    QVERIFY(row >= 0);
    QCOMPARE(model.data(model.index(row, 2), Qt::BackgroundRole).value<QColor>(), LvTableModel::ReviewColour());
    // The row above serves as the counter-check: a colour given to the whole table would pass the
    // line before.
    QVERIFY(model.data(model.index(row - 1, 2), Qt::BackgroundRole).value<QColor>() != LvTableModel::ReviewColour());
    p.Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Frame()));
    QVERIFY(p.Frame().grab().save(Shot("tabelle_pruefen_nach_preisuebernahme")));
  }

  void menuOffersTheThreeCommands() {
    Program p;
    QMenu* file = p.Frame().findChild<QMenu*>("MenuDatei");
    QVERIFY(file);
    QStringList texts;
    for (QAction* a : file->actions()) texts << a->text();
    // The texts have to match in full, including the blank and the dots. They are decoded as UTF-8
    // because of the umlaut.
    for (const char* t :
         {"Tabellenkalkulation exportieren ...", "Preise übernehmen ...", "Ausschreibung vergleichen ..."})
      QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
  }
};

KALVORA_UI_TEST_MAIN(TransferTest)
#include "TransferTest.moc"
