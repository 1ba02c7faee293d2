// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user meets it: placement from the settings, the keys of the commands
// (also from inside text fields), the commands a view takes first, live and greyed commands,
// help, the Internet command, saving, reopening, exporting and leaving with the save prompt.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <ctime>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "bench/lv_generator.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Commands.h"
#include "ui/LvTableView.h"
#include "ui/QtDocumentHost.h"
#include "ui/ShellDialogs.h"
#include "ui/TreeLabels.h"
#include "ui/UndoStack.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;

namespace {

// A stand-in for the LV table: it takes the navigation commands while it is the active
// view, and Alt+Down with an action of its own.
class FakeTable : public DetailView {
 public:
  // Builds the Alt+Down action. Its shortcut context limits it to moments when the focus is in
  // this widget or a child, and addAction is what attaches the shortcut to the widget; without it
  // the key would not reach the action. The lambda needs no capture because the list it writes to
  // is static.
  FakeTable(document::BidDocument& doc, QWidget* parent) : DetailView(doc, parent) {
    setObjectName("FakeTable");
    auto* down = new QAction(this);
    down->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    down->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(down, &QAction::triggered, this, [] { keys << Qt::Key_Down; });
    addAction(down);
  }
  // Claims kNextPosition alone. Returning false hands every other command back to the caller, so
  // the test can tell a command the view took from one it declined.
  bool OnCommand(Command id) override {
    if (id != Command::kNextPosition) return false;
    commands << id;
    return true;
  }
  // Both lists are static because the window creates the view through a registered factory and the
  // test never holds a typed pointer to it. They outlive each view, so a test has to clear them
  // before it counts.
  static inline QList<Command> commands;
  static inline QList<int> keys;
};

// Searches depth first and in document order: a child is tested before its own children, and these
// before its next sibling. The start object itself is not tested. Returns nullptr when the subtree
// holds no object of the type.
GaebObject* FirstOfType(GaebObject& from, int typeId) {
  for (GaebObject* c = from.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    if (c->TypeId() == typeId) return c;
    if (GaebObject* below = FirstOfType(*c, typeId)) return below;
  }
  return nullptr;
}

// Looks the field up by object name in the view that is showing at the time of the call, so select
// the object first and fetch the field afterwards. The result is null when that view has no such
// field.
QWidget* FieldOf(MainWindow& frame, const char* name) { return frame.Detail()->findChild<QWidget*>(name); }

// Answers a file dialog with path.
void ChooseFile(const QString& path) {
  // Captures the path by value because the handler runs later, after ChooseFile has returned. Call
  // it before the step that opens the dialog.
  WhenModal([path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    QVERIFY(dialog);
    dialog->selectFile(path);
    // QFileDialog declares accept() protected while QDialog has it public. The cast makes the call
    // possible, and as the function is virtual the file dialog's own accept() still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
}

}  // namespace

// Tests that need the window build their own Program. A modal dialog blocks the call that opens
// it, so its answer has to be queued with WhenModal or CloseNextModal before that call; queued
// afterwards, it would never be reached. Tests that send keys also wait until the window is
// active, as focus and shortcuts depend on it.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and before each data row, so settings written by
  // one case do not reach the next.
  void init() { ClearSettings(); }
  // Runs after each case. An answer still waiting means an expected dialog stayed away, which the
  // test body alone might not notice.
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void placement_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QRect>("expected");
    // Centring leaves half of the spare room on each side: (1024 - 800) / 2 = 112 and (768 - 600)
    // / 2 = 84.
    const QRect centred(112, 84, 800, 600);  // on a 1024 by 768 desktop
    QTest::newRow("nothing saved") << QString() << centred;
    // The saved numbers stand in the order bottom, left, right, top. "600 10 810 10" gives left
    // 10, top 10, width 810 - 10 = 800 and height 600 - 10 = 590.
    QTest::newRow("saved rectangle") << "600 10 810 10" << QRect(10, 10, 800, 590);
    // The smallest size that is still accepted: 410 - 10 = 400 wide and 420 - 20 = 400 high. The
    // two rows with 399 lie one pixel below that limit, each in one direction.
    QTest::newRow("exactly 400 by 400") << "420 10 410 20" << QRect(10, 20, 400, 400);
    QTest::newRow("a minus sign anywhere") << "700 -4 900 20" << centred;
    QTest::newRow("399 high") << "419 10 810 20" << centred;
    QTest::newRow("399 wide") << "620 10 409 20" << centred;
    QTest::newRow("not four numbers") << "620 10 810" << centred;
    // The rectangle is well formed, 900 wide and 500 high, but its left edge at 2000 lies beyond
    // the 1024 pixels of the desktop, so the centred default is used.
    QTest::newRow("on a monitor that is gone") << "2600 2000 2900 2100" << centred;
  }
  void placement() {
    QFETCH(QString, saved);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement(saved, QRect(0, 0, 1024, 768)).value(), expected);
  }

  // With no desktop there is nothing to centre on, so an empty setting gives no placement at all.
  // A valid saved rectangle needs no desktop and is still used.
  void placementWithoutDesktop() {
    QVERIFY(!WindowPlacement(QString(), std::nullopt).has_value());
    QCOMPARE(WindowPlacement("600 10 810 10", std::nullopt).value(), QRect(10, 10, 800, 590));
  }

  void firstStartIsCentredInTableMode() {
    Program p;
    QVERIFY(p.started);
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Half of the window's 800 by 600 is taken off the middle of the screen. A screen of 1024 by
    // 768 that starts at 0, 0 gives 512 - 400 = 112 and 384 - 300 = 84.
    QCOMPARE(p.Frame().geometry(),
             QRect((desktop.x() + desktop.width()) / 2 - 400, (desktop.y() + desktop.height()) / 2 - 300, 800, 600));
    QVERIFY(p.Frame().TableMode());
    QCOMPARE(p.Title(), QString("Unbenannt - Kalvora"));
    // An empty document has the general data only.
    QCOMPARE(p.Tree().Model().rowCount(), 1);
  }

  // The window's geometry and the splitter come back as they were left; the older "Pos"
  // rectangle is read only while there is no geometry yet.
  void placementIsStoredAndReadBack() {
    {
      // The inner block ends this Program before the settings are looked at and before a second
      // one starts, so the second can only know the placement from what was stored.
      Program p;
      p.Frame().setGeometry(10, 20, 700, 500);
      // Sets a division that the second start can be checked against. Only the first pane is
      // compared later, as the second takes whatever width remains.
      p.Frame().findChild<QSplitter*>("Splitter")->setSizes({300, 400});
      p.Frame().DispatchCommand(Command::kSingleView);
      QVERIFY(p.Frame().close());
    }
    // Constructed without arguments, QSettings takes the organisation and application names set
    // for the process, so it opens the file the program itself uses.
    QSettings settings;
    // Where the settings of earlier versions are: the program reads and writes that file.
    QVERIFY2(settings.fileName().endsWith("/XQT/Kalvora.conf"), qPrintable(settings.fileName()));
    QVERIFY(settings.contains("Kalvora/Geometry"));
    QVERIFY(!settings.contains("Kalvora/Pos"));
    // 0 stands for the single view and 1 for table mode; activeTableTakesNavigationFirst sets the
    // same key to 1 to start with the table.
    QCOMPARE(settings.value("Kalvora/TabellenView").toInt(), 0);
    {
      Program p;
      QCOMPARE(p.Frame().geometry(), QRect(10, 20, 700, 500));
      QCOMPARE(p.Frame().findChild<QSplitter*>("Splitter")->sizes().value(0), 300);
      QVERIFY(!p.Frame().TableMode());
    }
    // The geometry has to go first, otherwise it would win and the older rectangle would not be
    // read.
    settings.remove("Kalvora/Geometry");
    // Bottom 500, left 10, right 710, top 10: the window comes to 710 - 10 = 700 wide and 500 - 10
    // = 490 high.
    settings.setValue("Kalvora/Pos", "500 10 710 10");
    settings.sync();
    Program p;
    QCOMPARE(p.Frame().geometry(), QRect(10, 10, 700, 490));
  }

  // The size is cut to the screen only if it is larger; then the window is moved until it lies
  // inside. For the third case 900 + 400 = 1300 exceeds 1024, so x becomes 1024 - 400 = 624, and
  // 700 + 300 = 1000 exceeds 768, so y becomes 768 - 300 = 468.
  void windowFitsOnTheScreen() {
    const QRect screen(0, 0, 1024, 768);
    const struct {
      QRect window, fitted;
    } cases[] = {
        {QRect(10, 10, 800, 600), QRect(10, 10, 800, 600)},  // fits
        {QRect(0, 0, 2048, 1536), QRect(0, 0, 1024, 768)},   // stored at twice the scale
        {QRect(900, 700, 400, 300), QRect(624, 468, 400, 300)},
        {QRect(-3000, 100, 800, 600), QRect(0, 100, 800, 600)},  // on a monitor that is gone
    };
    for (const auto& c : cases) QCOMPARE(FitOnScreen(c.window, screen), c.fitted);
  }

  // Lists the keys once and lets the loop at the end cross them with the two places a key can come
  // from. Both must give the same command.
  void keyboardTranslation_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("inTextField");
    QTest::addColumn<Command>("command");
    struct Row {
      const char* name;
      int key;
      int modifiers;
      Command command;
    };
    const Row rows[] = {
        {"F4", Qt::Key_F4, 0, Command::kNextEmptyPrice},
        {"Shift+F4", Qt::Key_F4, Qt::ShiftModifier, Command::kPreviousEmptyPrice},
        {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, Command::kTextCompletion},
        {"Ctrl+Shift+B", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, Command::kTextCompletion},
        {"Ctrl+T", Qt::Key_T, Qt::ControlModifier, Command::kTableView},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, Command::kSingleView},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, Command::kDownFrame},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier, Command::kUpFrame},
        {"Alt+PageDown", Qt::Key_PageDown, Qt::AltModifier, Command::kPageDownFrame},
        {"Alt+PageUp", Qt::Key_PageUp, Qt::AltModifier, Command::kPageUpFrame},
        {"Ctrl+S is an accelerator", Qt::Key_S, Qt::ControlModifier, Command::kSave},
    };
    // Eleven keys times two targets make 22 rows. The suffix keeps the row names apart, so a
    // failure says whether the tree or the text field was the source.
    for (const Row& r : rows)
      for (bool field : {false, true})
        QTest::addRow("%s%s", r.name, field ? " in a text field" : "") << r.key << r.modifiers << field << r.command;
  }
  void keyboardTranslation() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, inTextField);
    QFETCH(Command, command);
    // Opening the tender from the command line shows a dialog while Program is still being
    // constructed, so its answer must be waiting already.
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    // The forms with their text fields belong to the single view; the lookup of the field below
    // relies on it.
    p.Frame().DispatchCommand(Command::kSingleView);
    // The tree is the target unless the row asks for a text field.
    QWidget* target = p.app->Frame()->Tree();
    if (inTextField) {
      // A read-only line field of the execution description, where Ctrl+E would move to
      // the end of the line did the field not hand the key on.
      QVERIFY(p.Tree().SelectObject(FirstOfType(p.app->Tree(), kTypeAusfBeschr)));
      target = FieldOf(p.Frame(), "AusfNr");
      QVERIFY(target);
      target->setFocus();
    }
    // The spy records from here on. Created any earlier it would also hold the switch to the
    // single view, and the comparison below looks at the first entry.
    QSignalSpy spy(&p.Frame(), &MainWindow::CommandDispatched);
    // The completion finds nothing to complete here and says so.
    if (command == Command::kTextCompletion) CloseNextModal();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Waits, with a time limit, for the command to arrive instead of expecting it as soon as the
    // key has been sent. Only the first emission is compared, so further commands that follow from
    // it do not matter.
    QTRY_VERIFY(!spy.isEmpty());
    QCOMPARE(spy.first().first().value<Command>(), command);
  }

  // Starts in the long text of a note, where Alt+Down has to leave the text field and move the
  // selection in the tree to the next position.
  void altDownFromTextViewMovesTheTree() {
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    p.Frame().DispatchCommand(Command::kSingleView);
    GaebObject* note = p.app->Tree().Slot("Vergabe")->Slot("LV")->Slot("Hinweis");
    QVERIFY(p.Tree().SelectObject(note));
    QWidget* longText = FieldOf(p.Frame(), "Langtext");
    longText->setFocus();
    QTest::keyClick(longText, Qt::Key_Down, Qt::AltModifier);
    QTRY_COMPARE(p.Tree().SelectedLabel(), QString("10. Aushub"));
    // The walk ends in the right pane, so the next Alt+Down comes from a form again.
    QWidget* focus = QApplication::focusWidget();
    // The focus may rest on the view itself or on one of its fields, and isAncestorOf is false for
    // the widget itself, so both cases are asked.
    QVERIFY(p.Frame().Detail()->isAncestorOf(focus) || focus == p.Frame().Detail());
    // F4 walks to the next empty price, here from position 10 to position 20, and is sent to the
    // widget that the first walk left focused.
    QTest::keyClick(focus, Qt::Key_F4);
    QTRY_COMPARE(p.Tree().SelectedLabel(), QString("20. Verfüllen"));
  }

  // Checks who gets a navigation command first: the table while it has the focus, the tree
  // otherwise. The menu command arrives through OnCommand and is recorded in commands; the key
  // arrives through the table's own action and is recorded in keys.
  void activeTableTakesNavigationFirst() {
    // Puts the test's view in place of the table for the whole process. It must be registered
    // before Program starts, because the start creates the view, and the real one is registered
    // again at the end for the tests that follow.
    MainWindow::RegisterView("Tabelle",
                             [](document::BidDocument& d, QWidget* parent) { return new FakeTable(d, parent); });
    QSettings().setValue("Kalvora/TabellenView", 1);
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    QCOMPARE(p.Frame().Detail()->objectName(), QString("FakeTable"));
    // The selection is noted before the two commands, so that the comparison below proves the
    // table kept them from the tree.
    const QString before = p.Tree().SelectedLabel();
    // Makes the table the active view. Without the focus there, the menu command would go to the
    // tree, as the last part of this test shows.
    p.Frame().FocusDetailView();
    FakeTable::commands.clear();
    FakeTable::keys.clear();
    p.Frame().Action(Command::kNextPosition)->trigger();
    QCOMPARE(FakeTable::commands, QList<Command>{Command::kNextPosition});
    QTest::keyClick(p.Frame().Detail(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(FakeTable::keys, QList<int>{Qt::Key_Down});
    QCOMPARE(p.Tree().SelectedLabel(), before);
    // From the tree the same menu command walks the tree.
    p.Frame().FocusTree();
    p.Frame().Action(Command::kNextPosition)->trigger();
    // The leading blank belongs to the expected label; numbered entries such as "10. Aushub" have
    // their number in front of it.
    QCOMPARE(p.Tree().SelectedLabel(), QString(" Vorbemerkung"));
    MainWindow::RegisterView("Tabelle",
                             [](document::BidDocument& d, QWidget* parent) { return new LvTableView(d, parent); });
  }

  // The launcher in Program records the addresses it is given, so the test can check the help page
  // and, by switching openSucceeds off, the failure message.
  void helpOpensThePageOrSaysItCannot() {
    Program p;
    p.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    QTest::keyClick(p.app->Frame()->Tree(), Qt::Key_F1);
    QCOMPARE(p.launcher.urls.size(), 1);
    QVERIFY(p.launcher.urls.first().isLocalFile());
    QVERIFY(p.launcher.urls.first().toLocalFile().endsWith("help/index.html"));

    p.launcher.openSucceeds = false;
    QString text;
    // The box is modal, so trigger() returns only after the handler has closed it. That is why the
    // captured text is filled by the time it is compared. It is read before accept(), while the
    // box is still open.
    WhenModal([&text](QWidget* w) {
      text = qobject_cast<QMessageBox*>(w)->text();
      qobject_cast<QMessageBox*>(w)->accept();
    });
    p.Frame().Action(Command::kHelpTopics)->trigger();
    QCOMPARE(text, QString("Die Hilfe konnte nicht aufgerufen werden."));
  }

  // The rows cover the order of choice: an address with a working opener goes to the opener,
  // otherwise a configured program is started, and with neither the options dialog appears.
  // "opened", "started" and "options" are the expected results, of which one applies per row.
  void internetCommand_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opener");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<bool>("options");
    QTest::newRow("address and opener") << "https://bau.example/" << true << "firefox x"
                                        << "https://bau.example/" << QStringList{} << false;
    // The quotation marks hold the path with its blank together as one argument. The rest is split
    // at blanks, which gives three parts: the program, "--neu" and the address.
    QTest::newRow("no opener: the program")
        << "https://bau.example/" << false << "\"/opt/mein browser/bin/web\" --neu https://bau.example/"
        << "" << QStringList{"/opt/mein browser/bin/web", "--neu", "https://bau.example/"} << false;
    QTest::newRow("no address: the program") << "" << true << "browser"
                                             << "" << QStringList{"browser"} << false;
    QTest::newRow("address, no opener, no program: the options") << "https://bau.example/" << false << ""
                                                                 << "" << QStringList{} << true;
    QTest::newRow("nothing set: the options") << "" << true << ""
                                              << "" << QStringList{} << true;
    // The command line is only split at blanks. The semicolon stays part of the first word,
    // "web;", and what follows becomes plain arguments instead of a second command.
    QTest::newRow("shell syntax is no shell") << "" << true << "web; rm -rf /tmp/x"
                                              << "" << QStringList{"web;", "rm", "-rf", "/tmp/x"} << false;
  }
  void internetCommand() {
    QFETCH(QString, url);
    QFETCH(bool, opener);
    QFETCH(QString, run);
    QFETCH(QString, opened);
    QFETCH(QStringList, started);
    QFETCH(bool, options);
    QSettings settings;
    // An empty value leaves the key out of the settings, so these rows test a setting that was
    // never made.
    if (!url.isEmpty()) settings.setValue("Internet/url", url);
    if (!run.isEmpty()) settings.setValue("Internet/run", run);
    settings.sync();
    Program p;
    p.launcher.urlOpener = opener;
    QString dialog;
    // The answer is queued only in rows that expect the dialog; in the others it would be left
    // over and cleanup would fail.
    if (options) CloseNextModal(&dialog, nullptr, false);
    p.Frame().Action(Command::kInternet)->trigger();
    // The lists are asked for isEmpty() first because first() must not be called on an empty list.
    // Nothing recorded then compares equal to the empty expectation.
    QCOMPARE(p.launcher.urls.isEmpty() ? QString() : p.launcher.urls.first().toString(), opened);
    QCOMPARE(p.launcher.programs.isEmpty() ? QStringList{} : p.launcher.programs.first(), started);
    QCOMPARE(dialog, options ? QString("COptionsDialog") : QString());
  }

  // Opens the dialog twice with the same kind of change. The first is cancelled and must leave
  // both keys absent, the second is confirmed and must store both.
  void internetOptionsWriteOnlyOnOk() {
    Program p;
    WhenModal([](QWidget* w) {
      QCOMPARE(w->windowTitle(), QString("Optionen"));
      // With nothing stored the field shows the default address. This display alone must not write
      // it, which the check after cancelling also covers.
      QCOMPARE(w->findChild<QLineEdit*>("url")->text(), InternetOptionsDialog::DefaultUrl());
      w->findChild<QLineEdit*>("url")->setText("https://a.example/");
      ClickButton(w, "Abbrechen");
    });
    p.Frame().Action(Command::kInternetOptions)->trigger();
    QSettings settings;
    QVERIFY(!settings.contains("Internet/url"));
    QVERIFY(!settings.contains("Internet/run"));
    WhenModal([](QWidget* w) {
      w->findChild<QLineEdit*>("url")->setText("https://a.example/");
      w->findChild<QLineEdit*>("run")->setText("web https://a.example/");
      ClickButton(w, "OK");
    });
    p.Frame().Action(Command::kInternetOptions)->trigger();
    // Brings this settings object in line with the stored state before the values written by the
    // dialog are read.
    settings.sync();
    QCOMPARE(settings.value("Internet/url").toString(), QString("https://a.example/"));
    QCOMPARE(settings.value("Internet/run").toString(), QString("web https://a.example/"));
  }

  // Follows one document through import, first save, reopening and closing. The steps build on
  // each other: the saved los.kvr is the file that is reopened, and the closing prompts concern
  // that reopened document.
  void saveReopenAndLeave() {
    QTemporaryDir dir;
    const QString tender = dir.filePath("los.d83");
    // The tender gets a folder of its own under a known name, so that the path of the working file
    // next to it, los.kvr, can be predicted.
    QVERIFY(QFile::copy(TempCopy(FixturePath("navigation.d83")), tender));
    // QFile::copy takes over the permissions of its source, so the copy is given read and write
    // access for the owner explicitly.
    QFile::setPermissions(tender, QFile::ReadOwner | QFile::WriteOwner);
    CloseNextModal();
    Program p({tender});
    // The title already carries the name of the working file, although that file is written only
    // by the save below.
    QCOMPARE(p.Title(), QString("los.kvr - Kalvora"));
    // The working file of an import joins the recent files when it exists, not before.
    QVERIFY(!QSettings().contains("Recent File List/File1"));

    p.Frame().Action(Command::kSave)->trigger();
    QVERIFY(QFile::exists(dir.filePath("los.kvr")));
    QCOMPARE(QSettings().value("Recent File List/File1").toString(), dir.filePath("los.kvr"));
    // The import chose no file: the status bar says where the working file went.
    QCOMPARE(p.Frame().statusBar()->currentMessage(), "Arbeitsdatei gespeichert: " + dir.filePath("los.kvr"));

    // The recent files are numbered from 1 at the top, the newest first.
    p.app->AddToRecentFiles(dir.filePath("b.kvr"));
    QStringList recent;
    const QList<QAction*> items = p.Frame().findChild<QMenu*>("MenuDatei")->actions();
    for (QAction* a : items)
      if (a->text().contains(QRegularExpression("^&\\d "))) recent << a->text().section(' ', 0, 0);
    QCOMPARE(recent.mid(0, 2), (QStringList{"&1", "&2"}));
    // The first recent entry stands two places after the mail command. It has to be b.kvr, which
    // was added after los.kvr.
    QVERIFY(items[items.indexOf(p.Frame().Action(Command::kSendMail)) + 2]->text().endsWith("b.kvr"));

    // Reopening asks first; "Nein" goes on without saving.
    QString prompt;
    // The question is expected although los.kvr was saved just before and not edited since. An
    // empty saved document behaves differently; see saveWithoutAFolderAsksForTheName.
    WhenModal([&prompt](QWidget* w) {
      prompt = qobject_cast<QMessageBox*>(w)->text();
      ClickButton(w, "Nein");
    });
    QVERIFY(p.app->OpenFile(dir.filePath("los.kvr")));
    QCOMPARE(prompt, QString("Änderungen an los.kvr speichern?"));
    QCOMPARE(p.Tree().SelectedLabel(), QString("NAV Navigationstest"));
    // One more root than in an empty document, which has the general data alone.
    QCOMPARE(p.Tree().Model().rowCount(), 2);
    QCOMPARE(p.Title(), QString("los.kvr - Kalvora"));

    // Leaving asks too; "Abbrechen" keeps the window.
    WhenModal([](QWidget* w) { ClickButton(w, "Abbrechen"); });
    // close() returns false when the window refuses to close. The next attempt needs an answer of
    // its own, as each queued one serves a single dialog.
    QVERIFY(!p.Frame().close());
    QVERIFY(p.Frame().isVisible());
    WhenModal([](QWidget* w) { ClickButton(w, "Nein"); });
    QVERIFY(p.Frame().close());
  }

  // A new document has no file name yet, so Save must ask for one. The name is typed without an
  // extension on purpose, to see the dialog add it.
  void saveWithoutAFolderAsksForTheName() {
    QTemporaryDir dir;
    Program p;
    QString title;
    WhenModal([&title, &dir](QWidget* w) {
      title = w->windowTitle();
      auto* files = qobject_cast<QFileDialog*>(w);
      files->selectFile(dir.filePath("neu"));
      static_cast<QDialog*>(files)->accept();
    });
    p.Frame().Action(Command::kSave)->trigger();
    QCOMPARE(title, QString("Speichern unter"));
    // The dialog adds the working-file extension; the title follows the new name.
    QVERIFY(QFile::exists(dir.filePath("neu.kvr")));
    QCOMPARE(p.Title(), QString("neu.kvr - Kalvora"));
    // Saved and empty, the document has nothing to lose: the window closes without asking.
    bool asked = false;
    // Queued in order not to be used: if a prompt did appear, it would be answered and the flag
    // would show it, instead of the test hanging in a modal dialog.
    WhenModal([&asked](QWidget* w) {
      asked = true;
      ClickButton(w, "Nein");
    });
    QVERIFY(p.Frame().close());
    QVERIFY(!asked);
    // cleanup asks the same question once more after this test and expects a different result, so
    // this call must also have withdrawn the waiting answer.
    QVERIFY(!NoAnswerLeft());  // the answer found no dialog
  }

  // Compares the filter that is preselected with the format that is written after another filter
  // was chosen, so the two cannot be confused.
  void exportDialogOffersTheFormatOfTheImport() {
    // A GAEB 90 tender preselects the GAEB 90 bid; the entry chosen decides the format.
    QTemporaryDir dir;
    // Two dialogs follow each other during start-up. The answer for the second is queued inside
    // the handler of the first, before accept() lets the import go on and open it.
    WhenModal([](QWidget* warning) {
      CloseNextModal();  // the GAEB 90 log
      static_cast<QDialog*>(warning)->accept();
    });
    Program p({TempCopy(SourceDir() + "/tests/fixtures/gaeb90_tender.d83")});
    QString preselected, title;
    const QString target = dir.filePath("angebot.d84");
    // The file dialog opens from inside the click on "Export" and blocks it. The inner answer is
    // therefore queued first and the click comes last in the handler.
    WhenModal([&](QWidget* report) {
      WhenModal([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        title = files->windowTitle();
        preselected = files->selectedNameFilter();
        // Switches to the second filter after the preselected one has been noted. The file below
        // then begins with "#begin[GAEB]", which shows that the choice decided the format and not
        // the preselection.
        files->selectNameFilter(files->nameFilters().value(1));
        files->selectFile(target);
        static_cast<QDialog*>(files)->accept();
      });
      report->findChild<QPushButton*>("Export")->click();
    });
    p.Frame().Action(Command::kExportD84)->trigger();
    QCOMPARE(title, QString("Export GAEB D84"));
    QCOMPARE(preselected, QString("GAEB90 Angebotsabgabe (*.d84)"));
    QFile bid(target);
    QVERIFY(bid.open(QIODevice::ReadOnly));
    QVERIFY(bid.readLine().startsWith("#begin[GAEB]"));
  }

  // No answer is queued for the start, since this import is expected to end without a dialog. The
  // rest follows the proposed file name as the filter changes.
  void exportOfAnXmlTenderOffersX84AndRenamesByFormat() {
    // A GAEB DA XML tender is imported by its content, whatever its name says.
    Program p({TempCopy(SourceDir() + "/tests/fixtures/xml/lump-sum.x83")});
    QVERIFY(p.app->Doc().ReadAsXml());
    QString preselected, proposed, renamed, written;
    WhenModal([&](QWidget* report) {
      WhenModal([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        preselected = files->selectedNameFilter();
        proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
        // Choosing the second filter changes the extension of the proposed name in the open
        // dialog, from lump-sum.x84 to lump-sum.p84. No file name is typed, so the name comes from
        // the program alone.
        files->selectNameFilter(files->nameFilters().value(1));
        renamed = QFileInfo(files->selectedFiles().value(0)).fileName();
        // Kept as a full path because the file is written to the folder the dialog proposes, which
        // the test does not choose.
        written = files->selectedFiles().value(0);
        static_cast<QDialog*>(files)->accept();
      });
      report->findChild<QPushButton*>("Export")->click();
    });
    p.Frame().Action(Command::kExportD84)->trigger();
    QCOMPARE(preselected, QString("GAEB DA XML Angebotsabgabe X84 (*.x84)"));
    QCOMPARE(proposed, QString("lump-sum.x84"));
    QCOMPARE(renamed, QString("lump-sum.p84"));
    QFile bid(written);
    QVERIFY(bid.open(QIODevice::ReadOnly));
    QVERIFY(bid.readLine().startsWith("#begin[GAEB]"));
  }

  void exportKeepsTheTreeAndTheSelection() {
    QTemporaryDir dir;
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().DispatchCommand(Command::kSingleView);
    GaebObject* note = p.app->Tree().Slot("Vergabe")->Slot("LV")->Slot("Hinweis");
    QVERIFY(p.Tree().SelectObject(note));
    // The check misses the bidder's name and prices; "Export" goes on to the file dialog.
    QString report;
    const QString target = dir.filePath("angebot.d84");
    WhenModal([&report, target](QWidget* w) {
      report = w->windowTitle();
      QVERIFY(w->findChild<QPushButton*>("Export")->isVisible());
      // Queues the answer to the file dialog before the click opens it.
      ChooseFile(target);
      w->findChild<QPushButton*>("Export")->click();
    });
    p.Frame().Action(Command::kExportD84)->trigger();
    QCOMPARE(report, QString("D84 Überprüfung"));
    QVERIFY(QFile::exists(target));
    QVERIFY(p.Tree().Model().rowCount() > 1);
    // Compares pointers: after the export the selection must be the very same object, not an equal
    // one from a tree built anew.
    QCOMPARE(p.app->Frame()->CurrentObject(), note);
  }

  // Sends twice and then once with a launcher that fails. The launcher only records the call, so
  // the copy it was given can be examined afterwards.
  void sendMailAttachesACopyOfTheWorkingFile() {
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().Action(Command::kSendMail)->trigger();
    QCOMPARE(p.launcher.programs.size(), 1);
    const QStringList call = p.launcher.programs.first();
    QCOMPARE(call.mid(0, 2), (QStringList{"xdg-email", "--attach"}));
    // A fixed name, whatever the working file is called.
    QVERIFY(call.value(2).endsWith("/Angebot.kvr"));
    // The copy lies in a folder of the user's own that nobody else may enter, under a name
    // nobody can guess; every send makes a new one.
    const QString folder = QFileInfo(call.value(2)).absolutePath();
    QVERIFY(QFileInfo(folder).fileName().startsWith("kalvora-mail-"));
    QVERIFY(!folder.endsWith(QString::number(QCoreApplication::applicationPid())));
    struct stat st {};
    // lstat does not follow a symbolic link, so a link put in place of the folder would fail the
    // directory check instead of being judged by its target.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions. 0700 means full access for the
    // owner and none for group and others. The suffix u makes both sides unsigned, as QCOMPARE
    // wants equal types.
    QCOMPARE(st.st_mode & 0777, 0700u);
    QCOMPARE(st.st_uid, ::geteuid());
    QFile copy(call.value(2));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray text = copy.readAll();
    // Looks for the format's opening line and for the short text of a position, so an empty or
    // truncated copy would not pass.
    QVERIFY(text.contains("#begin[_Kalvora]"));
    QVERIFY(text.contains("[Kurztext]Mauerwerk[end]"));
    // The working file itself was not written.
    QVERIFY(!QFile::exists(QFileInfo(FromCorePath(p.app->Doc().DocumentPath())).absoluteFilePath()));

    p.Frame().Action(Command::kSendMail)->trigger();
    QCOMPARE(p.launcher.programs.size(), 2);
    const QString second = QFileInfo(p.launcher.programs.last().value(2)).absolutePath();
    QVERIFY(second != folder);
    // Clears away the copies of the two successful sends, as the program leaves them for the mail
    // program. This also happens before the folder list for the failing send is taken.
    QDir(folder).removeRecursively();
    QDir(second).removeRecursively();

    p.launcher.startSucceeds = false;
    auto mailFolders = [] {
      return QDir(QDir::tempPath()).entryList({"kalvora-mail-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    // The temporary folder may hold mail folders from elsewhere, so the list before is compared
    // with the list after instead of expecting none.
    const QStringList before = mailFolders();
    QString text2;
    WhenModal([&text2](QWidget* w) {
      text2 = qobject_cast<QMessageBox*>(w)->text();
      qobject_cast<QMessageBox*>(w)->accept();
    });
    p.Frame().Action(Command::kSendMail)->trigger();
    QCOMPARE(text2, QString("Das Nachrichtenprogramm konnte nicht gestartet werden."));
    // A send that failed leaves no copy behind.
    QCOMPARE(mailFolders(), before);
  }

  void startRemovesOldMailFoldersOfTheUserOnly() {
    const QDir temp(QDir::tempPath());
    // Creates a folder with a file one level down and then makes the folder look age seconds old.
    // The time is set last because creating an entry in the folder would renew it.
    auto make = [&temp](const QString& name, std::time_t age) {
      temp.mkpath(name + "/sub");
      QFile(temp.filePath(name + "/sub/bid.kvr")).open(QIODevice::WriteOnly);
      const std::time_t when = std::time(nullptr) - age;
      utimbuf times{when, when};
      ::utime(QFile::encodeName(temp.filePath(name)).constData(), &times);
    };
    // Two days, or 172800 seconds, must count as old, while the 60 seconds of "kalvora-mail-fresh"
    // must not.
    make("kalvora-mail-old", 2 * 24 * 3600);
    make("kalvora-mail-4711", 3 * 24 * 3600);  // as earlier versions named them
    make("kalvora-mail-fresh", 60);
    // Old enough to be removed, but without the name prefix. It is also the target of the link
    // below, so it would suffer if the link were followed.
    make("elsewhere", 3 * 24 * 3600);
    QVERIFY(QFile::link(temp.filePath("elsewhere"), temp.filePath("kalvora-mail-link")));
    { Program p; }
    QVERIFY(!temp.exists("kalvora-mail-old"));
    QVERIFY(!temp.exists("kalvora-mail-4711"));
    // What must survive: the recent folder with its content, the link itself and the old folder it
    // points to.
    QVERIFY(temp.exists("kalvora-mail-fresh/sub/bid.kvr"));
    QVERIFY(QFileInfo(temp.filePath("kalvora-mail-link")).isSymLink());
    QVERIFY(temp.exists("elsewhere/sub/bid.kvr"));
    QDir(temp.filePath("kalvora-mail-fresh")).removeRecursively();
    QDir(temp.filePath("elsewhere")).removeRecursively();
    QFile::remove(temp.filePath("kalvora-mail-link"));
  }

  void largeImportKeepsTheWindowAlive() {
    // While a large tender is read the window keeps handling its events (painting, timers),
    // and afterwards the tree stands with the LV selected.
    QTemporaryDir dir;
    const QString tender = dir.filePath("gross.d83");
    QVERIFY(bench::WriteTenderFile(ToCorePath(tender), 20'000));
    Program p;
    int ticks = 0;
    QTimer beat;
    // The test runs no event loop between starting and stopping the timer, so the count can only
    // rise if OpenFile handles events while it reads. With an interval of 0 the timer fires
    // whenever events are processed.
    connect(&beat, &QTimer::timeout, [&ticks] { ++ticks; });
    beat.start(0);
    QVERIFY(p.app->OpenFile(tender));
    beat.stop();
    QVERIFY(ticks > 0);
    // The tender was generated with a size of 20,000, and the tree must hold more nodes than that,
    // so the whole file has arrived.
    QVERIFY(p.Tree().Model().NodeCount() > 20'000);
    QCOMPARE(p.app->Frame()->CurrentObject()->TypeId(), kTypeLV);
  }

  void editCommandsGoToTheFocusedTextField() {
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    p.Frame().DispatchCommand(Command::kSingleView);
    QVERIFY(p.Tree().SelectObject(p.app->Tree().Slot("Vergabe")->Slot("LV")->Slot("Hinweis")));
    auto* longText = qobject_cast<QPlainTextEdit*>(FieldOf(p.Frame(), "Langtext"));
    longText->setFocus();
    longText->selectAll();
    // Emptied first, so that the text found afterwards must come from the copy command.
    QGuiApplication::clipboard()->clear();
    p.Frame().Action(Command::kCopy)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), longText->toPlainText());
    // The tree has no text to copy; the command leaves the clipboard alone.
    p.Frame().FocusTree();
    p.Frame().Action(Command::kCopy)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), longText->toPlainText());
  }

  // Undo and Redo are live while the history has a step to take back or do again, and name
  // it; export, print, price transfer, the walks and the text completion while there is an LV.
  void commandsAreLiveWhenTheyHaveSomethingToWorkOn() {
    const Command onLv[] = {Command::kExportD84,     Command::kPrintLv,        Command::kPrintPreview,
                            Command::kExportPdf,     Command::kExportSheet,    Command::kImportPrices,
                            Command::kCompareTender, Command::kNextEmptyPrice, Command::kTextCompletion};
    // Returns the object names of those commands that are enabled, in the order given. Comparing
    // this list checks in one step which are live and which are greyed.
    auto live = [](Program& p, std::initializer_list<Command> ids) {
      QStringList on;
      for (Command id : ids)
        if (p.Frame().Action(id)->isEnabled()) on << p.Frame().Action(id)->objectName();
      return on;
    };
    Program p;
    QCOMPARE(live(p, {Command::kUndo, Command::kRedo}), QStringList());
    for (Command id : onLv) QVERIFY2(!p.Frame().Action(id)->isEnabled(), p.Frame().Action(id)->objectName().toUtf8());
    // Saving does not depend on an LV, so it is live in an empty document too.
    QVERIFY(p.Frame().Action(Command::kSave)->isEnabled());

    CloseNextModal();  // the import log
    QVERIFY(p.app->OpenFile(TempCopy(FixturePath("navigation.d83"))));
    for (Command id : onLv) QVERIFY2(p.Frame().Action(id)->isEnabled(), p.Frame().Action(id)->objectName().toUtf8());
    // An import is not a step that can be taken back: the history is empty after it.
    QCOMPARE(live(p, {Command::kUndo, Command::kRedo}), QStringList());

    GaebObject* info = p.app->Tree().Slot("Vergabe")->Slot("LV")->Slot("LVInfo");
    // Changed through Edits() so that the change enters the history. One step is then live for
    // Undo, taking it back moves it to Redo, and doing it again restores the new text.
    p.app->Doc().Edits().SetText(*info, members::LVInfo::Bez, "Navigation neu");
    QCOMPARE(live(p, {Command::kUndo, Command::kRedo}), QStringList{"Undo"});
    QVERIFY(p.Frame().Action(Command::kUndo)->text().startsWith("&Rückgängig "));
    p.Frame().DispatchCommand(Command::kUndo);
    QCOMPARE(info->MemberText(members::LVInfo::Bez), "Navigationstest");
    QCOMPARE(live(p, {Command::kUndo, Command::kRedo}), QStringList{"Redo"});
    p.Frame().DispatchCommand(Command::kRedo);
    QCOMPARE(info->MemberText(members::LVInfo::Bez), "Navigation neu");

    // A new document has nothing to take back and no LV.
    WhenModal([](QWidget* w) { ClickButton(w, "Nein"); });
    p.Frame().DispatchCommand(Command::kNew);
    QCOMPARE(live(p, {Command::kUndo, Command::kRedo}), QStringList());
    for (Command id : onLv) QVERIFY2(!p.Frame().Action(id)->isEnabled(), p.Frame().Action(id)->objectName().toUtf8());
  }

  // Ctrl+Z and Ctrl+Y take back and do again what was typed into the text field first; once
  // the field has nothing left, Ctrl+Z takes back the document's edits.
  void undoKeysServeTheTextFieldFirst() {
    CloseNextModal();
    Program p({TempCopy(FixturePath("navigation.d83"))});
    p.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
    p.Frame().DispatchCommand(Command::kSingleView);
    p.Tree().setCurrentIndex(p.Tree().Model().index(0, 0));  // the general data
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CAllgemeinInfos"));
    GaebObject* info = p.app->Tree().Slot("Vergabe")->Slot("LV")->Slot("LVInfo");
    // Puts one step on the document's history before anything is typed, so the test can see
    // whether Ctrl+Z in the field touches it.
    p.app->Doc().Edits().SetText(*info, members::LVInfo::Bez, "Navigation neu");
    const int steps = p.app->Undo().index();
    p.Frame().FocusDetailView();
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The typing below needs an editable line field in focus; the check also catches a focus
    // widget of another kind, for which the cast gives null.
    QVERIFY(name && !name->isReadOnly());
    const QString before = name->text();
    QTest::keyClicks(name, "Bau");
    // The three letters were typed without a break, so the field takes them back in a single step.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(name->text(), before);
    QTest::keyClick(name, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(name->text(), before + "Bau");
    // Alt+Backspace undoes in the field as well.
    QTest::keyClick(name, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(name->text(), before);
    // After undo, redo and undo in the field, the document's history must stand where it stood and
    // its text must be untouched.
    QCOMPARE(p.app->Undo().index(), steps);
    QCOMPARE(info->MemberText(members::LVInfo::Bez), "Navigation neu");
    // The field has nothing left to take back, so the same key now moves the document's history
    // back by one step.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.app->Undo().index(), steps - 1);
    QCOMPARE(info->MemberText(members::LVInfo::Bez), "Navigationstest");
  }

  void droppedFileOpens() {
    Program p;
    // The start without a file needs no answer; this one is for the import that the drop sets off.
    CloseNextModal();
    // The events only refer to this data and do not own it, so it has to outlive both and is
    // deleted at the end.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(TempCopy(FixturePath("navigation.d83")))});
    QWidget* target = p.Frame().centralWidget();
    const QPoint at = target->rect().center();
    // A drop is preceded by a drag enter event, and the target must accept that one for the drop
    // to be offered. Both are sent by hand here.
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QTRY_COMPARE(p.Tree().SelectedLabel(), QString("NAV Navigationstest"));
    delete mime;
  }

  void unreadableFileOnTheCommandLineEndsStartUp_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/nicht/vorhanden.kvr";
    // The box names the file as it is named, also with letters Windows-1252 lacks.
    QTest::newRow("letters beyond 1252") << QString::fromUtf8("/nicht/\u0141\u00F3d\u017A \u5DE5\u7A0B.kvr");
  }

  // The error box opens while Program is being constructed, so the answer is queued before. The
  // start must then report failure, and the message must contain the path unchanged.
  void unreadableFileOnTheCommandLineEndsStartUp() {
    QFETCH(QString, path);
    QString text;
    WhenModal([&text](QWidget* w) {
      text = qobject_cast<QMessageBox*>(w)->text();
      qobject_cast<QMessageBox*>(w)->accept();
    });
    Program p({path});
    QVERIFY(!p.started);
    QVERIFY2(text.contains(path), qPrintable(text));
  }

  // Compares texts and order with fixed lists, in which "-" stands for a separator. A command that
  // is added, moved or regrouped in the menu or the tool bar has to be entered here too.
  void menuAndToolBarFollowTheCommandTable() {
    Program p;
    QMenu* go = p.Frame().findChild<QMenu*>("MenuGeheZu");
    QVERIFY(go);
    QStringList items;
    for (QAction* a : go->actions()) items << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(items, (QStringList{"&Nächste Position\tAlt+Pfeil unten", "&Vorherige Position\tAlt+Pfeil oben", "-",
                                 "Nächste Gruppenstufe\tAlt+Bild ab", "Vorherige Gruppenstufe\tAlt+Bild auf", "-",
                                 "Nächster leerer EP\tF4", "Vorheriger leerer EP\tShift+F4", "-"}));
    QStringList tools;
    for (QAction* a : p.Frame().findChild<QToolBar*>("ToolBar")->actions())
      tools << (a->isSeparator() ? "-" : a->objectName());
    QCOMPARE(tools, (QStringList{"New",
                                 "Open",
                                 "Save",
                                 "-",
                                 "Cut",
                                 "Copy",
                                 "Paste",
                                 "-",
                                 "PrintLv",
                                 "-",
                                 "Internet",
                                 "-",
                                 "PreviousGroup",
                                 "PreviousPosition",
                                 "NextPosition",
                                 "NextGroup",
                                 "PreviousEmptyPriceMenu",
                                 "NextEmptyPriceMenu",
                                 "-",
                                 "About",
                                 "ContextHelp"}));
    QCOMPARE(p.Frame().Action(Command::kNextPosition)->statusTip(), QString("Gehe zur nächsten Position"));
    // The tool tip is the menu text without the ampersand and the key, while the status tip has a
    // wording of its own.
    QCOMPARE(p.Frame().Action(Command::kNextPosition)->toolTip(), QString("Nächste Position"));
  }
};

// The .moc file is included below because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same translation unit.
KALVORA_UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
