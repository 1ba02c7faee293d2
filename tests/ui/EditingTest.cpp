// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program over the document's edits: the tree and the shown view follow an edit
// without being rebuilt, Ctrl+Z takes it back in view and file; and what a newcomer meets on
// real tenders: the import dialog, Qt's own texts in German, the import log.
#include <QAbstractItemModelTester>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Commands.h"
#include "ui/DetailViews.h"
#include "ui/QtDocumentHost.h"
#include "ui/UndoStack.h"

namespace kalvora::ui::test {

namespace m = members;

// Most tests start a whole Program on a temporary copy of a fixture and look at its tree, view,
// title or dialogs. A tender given at the start brings up the import log inside the constructor,
// so its answer is set up first.
class EditingTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { ClearSettings(); }
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void editsReachTreeAndViewWithoutRebuildAndUndoTakesThemBack() {
    // The LV names its VAT rate, so that leaving its form (the first view) changes nothing.
    QTemporaryDir dir;
    QFile fixture(FixturePath("navigation.d83"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    // Adds the rate on a line of its own right behind the KurzLang element. If the fixture no
    // longer held that exact text, replace would quietly change nothing.
    text.replace("[KurzLang]1[end]", "[KurzLang]1[end]\r\n    [USt]19,00[end]");
    QFile tender(dir.filePath("navigation.d83"));
    QVERIFY(tender.open(QIODevice::WriteOnly));
    tender.write(text);
    tender.close();
    CloseNextModal();  // the import log
    Program p({dir.filePath("navigation.d83")});
    p.Frame().activateWindow();
    // Keyboard shortcuts reach only an active window, so the key presses further down depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    p.Frame().DispatchCommand(Command::kSingleView);
    LvTreeModel& model = p.Tree().Model();
    // Checks the model's consistency at each change it signals and reports a breach as a failure
    // of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Both spies start after the tender is loaded, so they count only what the edits cause.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy labels(&model, &QAbstractItemModel::dataChanged);

    GaebObject* lv = p.app->Tree().Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::LV);
    GaebObject* info = lv->Slot(kinds::LV::LVInfo);
    GaebObject* note = lv->Slot(kinds::LV::Hinweis);
    QVERIFY(p.Tree().SelectObject(note));
    auto* view = qobject_cast<TextView*>(p.Frame().Detail());
    QVERIFY(view);
    const QString longBefore = view->LongText()->toPlainText();

    document::Editor& editor = p.app->Doc().Edits();
    QCOMPARE(editor.SetText(*info, m::LVInfo::Bez, "Navigation neu"), document::EditStatus::kChanged);
    // The edit goes to the LVInfo object, yet the label that changes is that of the LV above it,
    // made up of its short name and the designation.
    QCOMPARE(model.LabelAt(model.IndexOfObject(lv)), QString("NAV Navigation neu"));
    QCOMPARE(editor.SetLongText(*note->Slot(kinds::Hinweis::Beschreibung), "Neuer Langtext"),
             document::EditStatus::kChanged);
    QCOMPARE(view->LongText()->toPlainText(), QString("Neuer Langtext"));
    // A reset would mean the tree had been rebuilt. The two edits must get by with two dataChanged
    // signals in all.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(labels.count(), 2);
    QVERIFY(p.Title().startsWith("navigation.kvr* - "));

    // Ctrl+Z from the tree takes back the long text, then the designation, in view and tree.
    p.Frame().FocusTree();
    QTest::keyClick(&p.Tree(), Qt::Key_Z, Qt::ControlModifier);
    // The QTRY checks keep the event loop running until the value arrives or the time is up, so
    // the undo need not be finished when keyClick returns.
    QTRY_COMPARE(view->LongText()->toPlainText(), longBefore);
    QTest::keyClick(&p.Tree(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(model.LabelAt(model.IndexOfObject(lv)), QString("NAV Navigationstest"));
    QCOMPARE(info->MemberText(m::LVInfo::Bez), "Navigationstest");
    // Both edits are undone, so the stack is back at its clean state and the asterisk is gone from
    // the title.
    QVERIFY(p.app->Undo().isClean());
    QCOMPARE(p.Title(), QString("navigation.kvr - Kalvora"));
    // Redo starts with the edit undone last, so a single Ctrl+Y brings back the designation and
    // not the long text.
    QTest::keyClick(&p.Tree(), Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(info->MemberText(m::LVInfo::Bez), "Navigation neu");
    QCOMPARE(resets.count(), 0);
  }

  void aWorkingFileOpenedAtStartNamesTheWindow() {
    const QString tender = TempCopy(FixturePath("navigation.d83"));
    QString saved;
    {
      CloseNextModal();  // the import log
      Program p({tender});
      saved = FromCorePath(p.app->Doc().DocumentPath());
      QVERIFY(p.app->Doc().SaveDocument(ToCorePath(saved)));
    }
    Program p({saved});
    QCOMPARE(p.Title(), QString("navigation.kvr - Kalvora"));
  }

  void importDialogListsGaeb2000TendersNamedP83() {
    QTemporaryDir dir;
    // One name ends in upper case and one in lower case, so the dialog's filter has to accept both
    // spellings.
    QVERIFY(QFile::copy(FixturePath("navigation.d83"), dir.filePath("LV_Los01.P83")));
    QVERIFY(QFile::copy(FixturePath("navigation.d83"), dir.filePath("los02.p83")));
    Program p;
    QStringList shown;
    QString title;
    bool opens = false;
    WhenModal([&](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      title = files->windowTitle();
      opens = files->acceptMode() == QFileDialog::AcceptOpen && files->fileMode() == QFileDialog::ExistingFile;
      files->setDirectory(dir.path());
      auto* list = files->findChild<QListView*>("listView");
      // The file dialog reads a folder in the background, so the rows turn up some time after
      // setDirectory.
      QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 2, 5000);
      for (int row = 0; row < 2; ++row) shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
      files->reject();
    });
    p.Frame().Action(Command::kImportD83)->trigger();
    QCOMPARE(title, QString("Import GAEB D83"));
    QVERIFY(opens);
    // Sorted without regard to case, "los02" comes before "LV_Los01" because o precedes v. A
    // case-sensitive sort would put the capital L first.
    shown.sort(Qt::CaseInsensitive);
    QCOMPARE(shown.join(","), QString("los02.p83,LV_Los01.P83"));
  }

  void qtDialogsSpeakGermanUnderAGermanLocale() {
    const QLocale before;
    // The locale is switched before the Program is built, so that its start already sees German as
    // the default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Program p;
    QStringList buttons;
    WhenModal([&](QWidget* w) {
      for (QPushButton* b : w->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) buttons << b->text();
      qobject_cast<QDialog*>(w)->reject();
    });
    p.Frame().Action(Command::kImportD83)->trigger();
    // Put back before the check, because a failing QVERIFY leaves the function at once and the
    // later tests would go on under the German locale.
    QLocale::setDefault(before);
    QVERIFY2(buttons.contains("Abbrechen"), qPrintable(buttons.join(", ")));
  }

  void importLogFillsMessagesAndKeepsThemToALine() {
    QTemporaryDir dir;
    QFile fixture(FixturePath("navigation.d83"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    // An unknown element whose value is a whole long text.
    const QByteArray value(5000, 'x');
    text.replace("[Name]NAV[end]", "[Name]NAV[end]\r\n  [Unbekannt]" + value + "[end]");
    QFile tender(dir.filePath("lang.d83"));
    QVERIFY(tender.open(QIODevice::WriteOnly));
    tender.write(text);
    tender.close();
    QString log;
    WhenModal([&log](QWidget* w) {
      log = w->findChild<QPlainTextEdit*>("Log")->toPlainText();
      qobject_cast<QDialog*>(w)->accept();
    });
    Program p({dir.filePath("lang.d83")});
    QVERIFY(log.contains("Unbekanntes Element [Unbekannt] im Objekt PrjInfo, Argumente: xxx"));
    // A placeholder left in the log would mean that a message was written without its arguments.
    QVERIFY(!log.contains("%s"));
    // The message shown on failure is cut to 80 characters, so an overlong line does not flood the
    // test output.
    for (const QString& line : log.split('\n')) QVERIFY2(line.size() < 300, qPrintable(line.left(80)));
  }
};

}  // namespace kalvora::ui::test

KALVORA_UI_TEST_MAIN(kalvora::ui::test::EditingTest)
#include "EditingTest.moc"
