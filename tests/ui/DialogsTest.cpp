// SPDX-License-Identifier: GPL-3.0-or-later
// The log dialog (import logs and the D84 report with its results, saving the log), the
// start-up screen and the About dialog.
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "document/DocumentHost.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Commands.h"
#include "ui/CompanyDialog.h"
#include "ui/ImportLogDialog.h"
#include "ui/QtDocumentHost.h"
#include "ui/QtText.h"
#include "ui/ShellDialogs.h"
#include "ui/UndoStack.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;

namespace {

// Builds the request the dialog tests share. The dialog's texts and the saved log are compared
// letter by letter with this wording, so a change here has to be made in the expected strings as
// well. The path decides where the log is offered for saving, and withExport whether the Export
// button shows.
document::ReportRequest Report(bool withExport, const std::string& path = "/daten/lv.d83") {
  document::ReportRequest r;
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, "\xDCbe" would be read as a single, oversized escape, since b and e are hex digits.
  // The same goes for the f after \xFC.
  r.caption =
      "D84 \xDC"
      "berpr\xFC"
      "fung";  // Windows-1252, as the document hands it over
  r.heading = "D84 Fehler:";
  r.text = "In der Position OZ=\"01.01.0010\" fehlt der EP.\r\nAutragnehmer 'Name1' fehlt.\r\n";
  r.path = path;
  r.withExport = withExport;
  return r;
}

}  // namespace

// The tests answer modal dialogs through WhenModal, which has to be set up before the call that
// opens the dialog, because that call does not return until the dialog is closed. Results are
// carried out of the answer in captured locals and compared afterwards.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearSettings(); }
  // Qt Test runs this after each test function and each data row, even a failed one, so an answer
  // still waiting is reported against the test that set it up and cannot reach the next one.
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void reportShowsItsTexts() {
    RecordingLauncher launcher;
    ImportLogDialog dialog(Report(true), launcher, nullptr);
    QCOMPARE(dialog.windowTitle(), QString("D84 Überprüfung"));
    QCOMPARE(dialog.findChild<QLabel*>("Heading")->text(), QString("D84 Fehler:"));
    // The request ends its lines with CRLF, while toPlainText joins the lines with a bare \n, so
    // the expected text differs from the request in its line ends only.
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("Log")->toPlainText(),
             QString("In der Position OZ=\"01.01.0010\" fehlt der EP.\nAutragnehmer 'Name1' fehlt.\n"));
    QVERIFY(dialog.findChild<QPlainTextEdit*>("Log")->isReadOnly());
  }

  // In each row, "how" is either the object name of the button to click or one of the words
  // "Escape" and "close", which reportResults turns into a key press or a closed window.
  void reportResults_data() {
    QTest::addColumn<bool>("withExport");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << true << "OK" << document::kReportOk;
    QTest::newRow("Export") << true << "Export" << document::kReportExport;
    QTest::newRow("Escape acts like Export") << true << "Escape" << document::kReportExport;
    QTest::newRow("close box acts like Export") << true << "close" << document::kReportExport;
    QTest::newRow("import log OK") << false << "OK" << document::kReportOk;
  }
  void reportResults() {
    QFETCH(bool, withExport);
    QFETCH(QString, how);
    QFETCH(int, result);
    RecordingLauncher launcher;
    ImportLogDialog dialog(Report(withExport), launcher, nullptr);
    bool exportShown = false;
    WhenModal([how, &exportShown](QWidget* w) {
      // Visibility has to be read while the dialog is open, as a closed dialog's buttons all count
      // as hidden. The button is looked up in the import log too, so it must exist there and
      // merely be hidden.
      exportShown = w->findChild<QPushButton*>("Export")->isVisible();
      if (how == "Escape")
        QTest::keyClick(w, Qt::Key_Escape);
      else if (how == "close")
        w->close();
      else
        w->findChild<QPushButton*>(how)->click();
    });
    // Run returns only after the answer above has closed the dialog, so exportShown is set by the
    // time it is compared.
    QCOMPARE(dialog.Run(), result);
    QCOMPARE(exportShown, withExport);
  }

  void printSavesTheLogBesideTheFileAndOpensIt() {
    QTemporaryDir dir;
    // The proposed name comes from this path: lv.d83 in the temporary folder leads to lv.log in
    // the same folder.
    const std::string tender = (dir.path() + "/lv.d83").toStdString();
    RecordingLauncher launcher;
    ImportLogDialog dialog(Report(false, tender), launcher, nullptr);
    QString proposed;
    WhenModal([&proposed](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      proposed = files->selectedFiles().value(0);
      // QFileDialog declares accept as protected, QDialog as public. The cast makes the call
      // possible, and being virtual it still runs the file dialog's own version.
      static_cast<QDialog*>(files)->accept();
    });
    dialog.SaveAndOpen();
    QCOMPARE(proposed, dir.path() + "/lv.log");
    QFile saved(dir.path() + "/lv.log");
    // Opened without the Text flag, so the line ends are compared as they are on disk: CRLF, as in
    // the request.
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()),
             QString("In der Position OZ=\"01.01.0010\" fehlt der EP.\r\nAutragnehmer 'Name1' fehlt.\r\n"));
    QCOMPARE(launcher.urls, QList<QUrl>{QUrl::fromLocalFile(dir.path() + "/lv.log")});
  }

  // Nothing can be created under /proc, so the log cannot be written there. The launcher must then
  // get no address, or it would be asked to open a file that does not exist.
  void printIntoAnUnwritableFolderDoesNothing() {
    RecordingLauncher launcher;
    ImportLogDialog dialog(Report(false, "/proc/kein/lv.d83"), launcher, nullptr);
    WhenModal([](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      files->selectFile("/proc/kein/lv.log");
      static_cast<QDialog*>(files)->accept();
    });
    dialog.SaveAndOpen();
    QVERIFY(launcher.urls.isEmpty());
  }

  void gaeb2000ImportLog() {
    // The recalculated prices of the tender are listed; the log opens after the import.
    QString title, text, heading;
    // Set up before the Program is built, since the tender is passed to its constructor and the
    // log already opens in there.
    WhenModal([&](QWidget* w) {
      title = w->windowTitle();
      heading = w->findChild<QLabel*>("Heading")->text();
      // LogText keeps the CRLF line ends that the comparison below looks for; the text widget
      // would return bare \n.
      text = qobject_cast<ImportLogDialog*>(w)->LogText();
      QVERIFY(!w->findChild<QPushButton*>("Export")->isVisible());
      w->findChild<QPushButton*>("OK")->click();
    });
    const QString tender = TempCopy(FixturePath("navigation.d83"));
    Program p({tender});
    QCOMPARE(title, QString("GAEB 2000 Import"));
    QCOMPARE(heading, QString("Die eingelesene Datei enthält folgende Abweichungen von GAEB 2000 V 1.1:"));
    QVERIFY2(text.startsWith("Importprotokoll der Datei " + tender + " am "), qPrintable(text));
    // Each message on a line of its own, with the position of the block it is about.
    QVERIFY2(text.contains("\r\n\r\nZeile 62, Spalte 15: Die Position ( 1. 1.  10) enthält einen EP. Der GB der "
                           "Position wurde neu berechnet.\r\n"),
             qPrintable(text));
  }

  void gaeb90ImportLogAlwaysShows() {
    // The GAEB 2000 reader recognises the records and hands over to the GAEB 90 import,
    // after a warning; then the log follows.
    QString warning, title, text;
    WhenModal([&](QWidget* w) {
      warning = w->windowTitle();
      // The answer for the log is set up inside the answer for the warning and before the warning
      // is accepted, because the log follows as soon as the warning is gone.
      WhenModal([&](QWidget* log) {
        title = log->windowTitle();
        text = log->findChild<QPlainTextEdit*>("Log")->toPlainText();
        static_cast<QDialog*>(log)->accept();
      });
      static_cast<QDialog*>(w)->accept();
    });
    Program p({TempCopy(SourceDir() + "/tests/fixtures/gaeb90_tender.d83")});
    QVERIFY(p.started);
    QCOMPARE(warning + "|" + title, QString("Warnung|GAEB 90 Import"));
    QVERIFY(text.startsWith("Importprotokoll der Datei "));
    // This import lists no message with a line number, and the log opens all the same.
    QVERIFY(!text.contains("Zeile "));
    QCOMPARE(p.Tree().SelectedLabel().isEmpty(), false);
  }

  void startupScreenClosesOnTheFiftyFirstTick() {
    RecordingLauncher launcher;
    Application app(launcher);
    QVERIFY(app.InitInstance({}));
    StartupScreen* screen = app.Startup();
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    for (int i = 0; i < 50; ++i) screen->Tick();
    QVERIFY(screen->isVisible());
    // The QPointer turns null when the screen is destroyed, which a plain pointer would not show.
    // Right after the tick the screen is only hidden and the application no longer hands it out;
    // the deletion may come later from the event loop, hence the waiting check at the end.
    QPointer<StartupScreen> watch = screen;
    screen->Tick();
    QVERIFY(!screen->isVisible());
    QVERIFY(!app.Startup());
    QTRY_VERIFY(!watch);  // and it is gone
  }

  void startupScreenClosesOnAClick() {
    StartupScreen screen;
    // The screen lives on the stack here, so closing it must not delete it.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.show();
    QSignalSpy closed(&screen, &StartupScreen::Closed);
    QTest::mouseClick(&screen, Qt::RightButton);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!screen.isVisible());
  }

  void aboutShowsTheBuild() {
    Program p;
    QString title, build;
    WhenModal([&](QWidget* w) {
      title = w->windowTitle();
      build = w->findChild<QLabel*>("Build")->text();
      w->findChild<QPushButton*>("OK")->click();
    });
    p.Frame().Action(Command::kAbout)->trigger();
    QCOMPARE(title, QString("Info über XQT Kalvora"));
    // Only the beginning is fixed: "Version 1.2" passes, and so does the same with more text
    // behind it.
    QVERIFY2(QRegularExpression("^Version \\d+\\.\\d+").match(build).hasMatch(), qPrintable(build));
  }

  // The company data, entered once under "Optionen", fill the bidder of every tender read
  // in from then on where it holds none; what the tender says stays.
  void companyDataGoIntoEveryNewTender() {
    Program p;
    QString shot;
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<CompanyDialog*>(w);
      QVERIFY(dialog);
      // Fields are addressed by object and member, joined with a dot. The names used here match
      // the slots and members read back from the tender below.
      dialog->Field("Adresse.Name1")->setText("Hoch- und Tiefbau Muster GmbH");
      dialog->Field("Adresse.PLZ")->setText("79100");
      dialog->Field("Adresse.UStIdent")->setText("DE123456789");
      dialog->Field("Bank.BLZ")->setText("68050101");
      shot = QString(KALVORA_SCREENSHOT_DIR) + "/company_dialog.png";
      QDir().mkpath(KALVORA_SCREENSHOT_DIR);
      // The picture is taken before accept, while the dialog is still on screen with its fields
      // filled in.
      QVERIFY(w->grab().save(shot));
      dialog->accept();
    });
    // Returns once the dialog has been accepted, so the company data are in place before the
    // import starts.
    p.Frame().DispatchCommand(Command::kCompanyData);
    QVERIFY(p.Frame().findChild<QMenu*>("MenuOptionen")->actions().contains(p.Frame().Action(Command::kCompanyData)));

    CloseNextModal();  // the tender's import log
    QVERIFY(p.app->Doc().ImportFile(ToCorePath(TempCopy(FixturePath("navigation.d83"))),
                                    document::TenderFormat::kGaeb2000));
    // Walks from the tender to the bidder's address. The bank is a further object below it, which
    // is why its number is read through one more slot.
    GaebObject* address = p.app->Tree().Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::AN)->Slot(kinds::AN::Adresse);
    QVERIFY(address);
    QCOMPARE(ToQ(address->MemberText(members::Adresse::Name1)), QString("Hoch- und Tiefbau Muster GmbH"));
    QCOMPARE(ToQ(address->MemberText(members::Adresse::UStIdent)), QString("DE123456789"));
    QCOMPARE(ToQ(address->Slot(kinds::Adresse::Bank)->MemberText(members::Bank::BLZ)), QString("68050101"));
    // Filling in the bidder belongs to the import and leaves no step for the user to undo.
    QVERIFY(!p.app->Undo().canUndo());
  }
};

KALVORA_UI_TEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
