// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: pictures of the program on the bundled example tender, grabbed from the real
// widgets and written as PNG files into the build folder, to be looked at. Run them with
// `cmake --build build/release --target screenshots`.
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QtTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "ui/Commands.h"
#include "ui/Icons.h"
#include "ui/ImportLogDialog.h"
#include "ui/ShellDialogs.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;

namespace {

// Makes the folder on each call, as QImage and QPixmap do not create missing folders when they
// save. The same name gives the same path, so a new run overwrites the old picture.
QString Shot(const QString& name) {
  QDir().mkpath(KALVORA_SCREENSHOT_DIR);
  return QString(KALVORA_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Searches depth first, a row before its children and those before the next row, so of several
// equal labels the topmost in the expanded tree wins. Labels must match exactly, blanks included;
// without a match the index returned is invalid.
QModelIndex FindLabel(LvTreeModel& m, const QString& label, const QModelIndex& parent = QModelIndex()) {
  for (int r = 0; r < m.rowCount(parent); ++r) {
    QModelIndex i = m.index(r, 0, parent);
    if (m.LabelAt(i) == label) return i;
    // Only a valid hit ends the search; an invalid one lets the loop go on to the next sibling.
    if (QModelIndex below = FindLabel(m, label, i); below.isValid()) return below;
  }
  return QModelIndex();
}

}  // namespace

// Qt Test runs each picture slot between init() and cleanup(), so every slot builds its own
// Program and relies on nothing an earlier one left.
class Screenshots : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearSettings(); }
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void mainWindowWithTheExample() {
    // Stored before the Program is built, so that the value is already there when the window comes
    // up.
    QSettings().setValue("Kalvora/Pos", "780 40 1140 40");
    Program p({TempCopy(ExamplePath())});
    QVERIFY(p.started);
    p.Frame().resize(1100, 740);
    p.Frame().DispatchCommand(Command::kSingleView);
    p.Tree().expandAll();
    QModelIndex note = FindLabel(p.Tree().Model(), " Allgemeine Vorbemerkungen");
    QVERIFY(note.isValid());
    p.Tree().setCurrentIndex(note);
    // Wide enough for the labels, as a user would drag the splitter.
    p.Frame().findChild<QSplitter*>("Splitter")->setSizes({380, 720});
    // Has to follow setCurrentIndex, which may scroll the tree to the note; the picture shows the
    // tree from its first row.
    p.Tree().scrollToTop();
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CHinweisView"));
    p.Frame().statusBar()->showMessage(CommandPrompt(Command::kNextPosition));
    QVERIFY(p.Frame().grab().save(Shot("main_window_note")));
  }

  void importLogOfGaeb90Tender() {
    Program p;
    p.Frame().resize(1100, 740);
    QString saved;
    // The answers nest in the order the dialogs open: the one for the log is set up while the
    // warning is still open, before accept() lets the import go on. Both must be in place before
    // OpenFile.
    WhenModal([&](QWidget* warning) {
      WhenModal([&](QWidget* log) {
        log->resize(720, 420);
        saved = Shot("import_log");
        QVERIFY(log->grab().save(saved));
        static_cast<QDialog*>(log)->accept();
      });
      QVERIFY(warning->grab().save(Shot("import_fallback_warning")));
      static_cast<QDialog*>(warning)->accept();
    });
    QVERIFY(p.app->OpenFile(TempCopy(SourceDir() + "/tests/fixtures/gaeb90_tender.d83")));
    // The path stays empty until the inner answer runs, so this also fails when the log never
    // opened.
    QVERIFY(QFile::exists(saved));
    p.Tree().expandAll();
    p.Frame().findChild<QSplitter*>("Splitter")->setSizes({380, 720});
    QVERIFY(p.Frame().grab().save(Shot("main_window_gaeb90_table_mode")));
  }

  void d84ReportOfTheExample() {
    Program p({TempCopy(ExamplePath())});
    bool exportShown = false;
    WhenModal([&exportShown](QWidget* report) {
      report->resize(720, 420);
      // Read while the report is open; once OK has closed it, its buttons no longer count as
      // visible.
      exportShown = report->findChild<QPushButton*>("Export")->isVisible();
      QVERIFY(report->grab().save(Shot("d84_report")));
      report->findChild<QPushButton*>("OK")->click();
    });
    p.Frame().Action(Command::kExportD84)->trigger();
    QVERIFY(exportShown);
  }

  void xmlTenderItsLogAndTheExportDialog() {
    // The formatted tender: its log names the image left out; the export offers the X84.
    WhenModal([](QWidget* log) {
      log->resize(720, 300);
      QVERIFY(log->grab().save(Shot("xml_import_log")));
      log->findChild<QPushButton*>("OK")->click();
    });
    Program p({TempCopy(SourceDir() + "/tests/fixtures/xml/texts.x83")});
    p.Frame().resize(1000, 700);
    QModelIndex item = FindLabel(p.Tree().Model(), "01.0010  Fenster  liefern");
    // The selection is optional here: without that label the picture is taken all the same.
    if (item.isValid()) p.Tree().setCurrentIndex(item);
    QVERIFY(p.Frame().grab().save(Shot("main_window_xml_tender")));
    QString shown;
    WhenModal([&shown](QWidget* report) {
      WhenModal([&shown](QWidget* w) {
        w->resize(800, 500);
        // Taken before reject() closes the dialog, and compared only after the trigger has
        // returned.
        shown = qobject_cast<QFileDialog*>(w)->selectedNameFilter();
        QVERIFY(w->grab().save(Shot("export_x84_dialog")));
        static_cast<QDialog*>(w)->reject();
      });
      report->findChild<QPushButton*>("Export")->click();
    });
    p.Frame().Action(Command::kExportD84)->trigger();
    QCOMPARE(shown, QString("GAEB DA XML Angebotsabgabe X84 (*.x84)"));
  }

  void treeImages() {
    // The 16 images of the tree side by side, eight times enlarged.
    QImage sheet(16 * 18 * 8, 15 * 8, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and the gaps between the pictures are never
    // painted.
    sheet.fill(Qt::white);
    QPainter g(&sheet);
    // Each cell is 18 * 8 = 144 pixels wide and its picture 128, which leaves a gap of 16: picture
    // 15 runs from 2160 to 2288 on the 2304 wide sheet.
    for (int i = 0; i < 16; ++i) g.drawPixmap(QRect(i * 18 * 8, 0, 16 * 8, 15 * 8), TreeImage(i));
    g.end();
    QVERIFY(sheet.save(Shot("tree_images")));
  }

  void startupScreenAndAbout() {
    StartupScreen screen;
    // The screen lives on the stack, so Qt must not delete it when it closes.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(screen.grab().save(Shot("startup_screen")));
    Program p;
    WhenModal([](QWidget* about) {
      QVERIFY(about->grab().save(Shot("about")));
      static_cast<QDialog*>(about)->accept();
    });
    p.Frame().Action(Command::kAbout)->trigger();
    WhenModal([](QWidget* options) {
      QVERIFY(options->grab().save(Shot("internet_options")));
      static_cast<QDialog*>(options)->reject();
    });
    p.Frame().Action(Command::kInternetOptions)->trigger();
  }
};

KALVORA_UI_TEST_MAIN(Screenshots)
#include "Screenshots.moc"
