// SPDX-License-Identifier: GPL-3.0-or-later
// The LV table over a small working file: the model under QAbstractItemModelTester, typing
// into cells (refusal of a non-number, Enter down the column, shares that make the unit
// price), repainting only what an edit changed, undo, paste and copy, the navigation walks,
// the long text below the grid, the column dialog and the stored widths.
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QtTest>
#include <memory>
#include <set>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "presentation/TableColumns.h"
#include "toolbox/catalogue/Members.h"
#include "ui/ColumnDialog.h"
#include "ui/Commands.h"
#include "ui/LvTableView.h"
#include "ui/QtText.h"
#include "ui/UndoStack.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;
using presentation::TableLayout;

namespace {

// Rows of the fixture with the LV selected.
enum Row {
  kRohbau,
  kErdarbeiten,
  kAushub,      // 10 m3 at 12,50, 6 minutes per unit
  kVerfuellen,  // 4 m3, no EP, shares 1 to 3 open, a bidder completion in its long text
  kZuschlag,    // 10 % on everything before it
  kMauerarbeiten,
  kMauerwerk,  // free quantity 2 m2, no EP
  kOhneText,   // 3 m2, no EP, no description
  kAusbau,
  kEstrich,  // 5 m2, no EP
  kRowCount
};

QString Shot(const QString& name) {
  QDir().mkpath(KALVORA_SCREENSHOT_DIR);
  return QString(KALVORA_SCREENSHOT_DIR) + "/" + name + ".png";
}

}  // namespace

class TableTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  LvTableView* view_ = nullptr;

  document::BidDocument& Doc() { return program_->app->Doc(); }
  LvTableModel& Model() { return view_->Model(); }
  int Column(int definition) { return Model().Layout().ColumnOf(definition); }
  QModelIndex Cell(int row, int definition) { return Model().index(row, Column(definition)); }
  QString Text(int row, int definition) { return Model().data(Cell(row, definition)).toString(); }
  GaebObject& Object(int row) { return *Model().ObjectAt(row); }
  QString Member(int row, MemberId field) { return ToQ(Object(row).MemberText(field)); }

  // Opens the cell's editor, types text and presses Enter.
  void Type(int row, int definition, const QString& text) {
    const QModelIndex cell = Cell(row, definition);
    view_->Grid()->setFocus();
    view_->Grid()->setCurrentIndex(cell);
    view_->Grid()->edit(cell);
    QLineEdit* editor = Editor();
    QVERIFY2(editor, "no cell editor opened");
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }

  // The open cell editor (closed ones linger until they are deleted).
  QLineEdit* Editor() {
    for (QLineEdit* e : view_->Grid()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }

  // Keys as a keyboard sends them: each to the widget with the focus.
  void Keys(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  // A key of a window command, and the command run.
  void CommandKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
  }
  QString Status() { return program_->Frame().statusBar()->currentMessage(); }
  void ActivateWindow() {
    program_->Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program_->Frame()));
  }

  void Walk(Command command, int expectedRow) {
    view_->OnCommand(command);
    QCOMPARE(view_->Grid()->currentIndex().row(), expectedRow);
  }

 private slots:
  // The program on the working file: its LV is selected and, table mode being the default,
  // the table shows the whole LV.
  void init() {
    ClearSettings();
    program_ = std::make_unique<Program>(QStringList{TempCopy(FixturePath("table.kvr"))});
    QVERIFY(program_->started);
    program_->Frame().resize(1300, 700);
    program_->Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program_->Frame()));
    QCOMPARE(program_->Frame().DetailKey(), QString("Tabelle"));
    view_ = qobject_cast<LvTableView*>(program_->Frame().Detail());
    QVERIFY(view_);
  }
  void cleanup() {
    view_ = nullptr;
    program_.reset();
    QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened");
  }

  void firstStartShowsTheDefaultColumns() {
    QCOMPARE(view_->objectName(), QString("CLVTabelle"));
    QCOMPARE(Model().rowCount(), int(kRowCount));
    QStringList headers;
    for (int c = 0; c < Model().columnCount(); ++c) headers << Model().headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             QStringList({"", "Positionsart", "G/W", "OZ", "Kurztext", "Menge", "ME", "EP-Aufgl.", "Einheitspreis",
                          "Gesamtbetrag", "Nachlass %", "Nachlass abs.", "GB nach Nachlass"}));
    QCOMPARE(view_->Grid()->columnWidth(Column(presentation::kColKurztext)), 280 * view_->logicalDpiX() / 96);
    // The LV's time unit and share names.
    QCOMPARE(ToQ(Model().Columns().Header(presentation::kColZeit)), QString("Minuten/Einh."));
    QCOMPARE(ToQ(Model().Columns().Header(presentation::kColEPAnteil1)), QString("Lohn, EP-Anteil 1"));
    QCOMPARE(Text(kRohbau, presentation::kColKurztext), QString("Rohbau"));
    QCOMPARE(Text(kAushub, presentation::kColOZ), QString(" 1. 1.  10"));
    QCOMPARE(Text(kAushub, presentation::kColEP), QString("12,50"));
    QCOMPARE(Text(kOhneText, presentation::kColKurztext), QString("Position"));
    QCOMPARE(Text(kZuschlag, presentation::kColMenge), QString("Auf: "));
    QCOMPARE(Text(kVerfuellen, presentation::kColEPAufgl), QString("Ja"));

    // Read-only cells are grey, the others keep the grid's colours.
    const QVariant grey = QColor(226, 226, 222);
    QCOMPARE(Model().data(Cell(kAushub, presentation::kColKurztext), Qt::BackgroundRole), grey);
    QCOMPARE(Model().data(Cell(kAushub, presentation::kColMenge), Qt::BackgroundRole), grey);  // no FrMenge
    QVERIFY(!Model().data(Cell(kMauerwerk, presentation::kColMenge), Qt::BackgroundRole).isValid());
    QVERIFY(!Model().data(Cell(kAushub, presentation::kColEP), Qt::BackgroundRole).isValid());
    QVERIFY(!(Model().flags(Cell(kRohbau, presentation::kColEP)) & Qt::ItemIsEditable));
    QVERIFY(Model().flags(Cell(kRohbau, presentation::kColNachlassProz)) & Qt::ItemIsEditable);
    QCOMPARE(Model().data(Cell(kAushub, presentation::kColEP), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
  }

  void modelPassesTheTester() {
    QAbstractItemModelTester tester(&Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    Type(kEstrich, presentation::kColEP, "3");
    view_->Fill();
    QtUserSettings settings;
    Model().SetLayout(TableLayout::Load(settings));
    Model().Clear();
  }

  void anEditRepaintsOnlyWhatChanged() {
    QSignalSpy changed(&Model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&Model(), &QAbstractItemModel::modelReset);
    Type(kEstrich, presentation::kColEP, "7,5");
    QCOMPARE(Text(kEstrich, presentation::kColEP), QString("7,50"));
    QCOMPARE(Text(kEstrich, presentation::kColGBNachNachlass), QString("37,50"));
    QCOMPARE(Text(kAusbau, presentation::kColGesamtbetrag), QString("37,50"));
    QCOMPARE(Text(kAusbau, presentation::kColGBNachNachlass), QString("37,50"));
    QCOMPARE(reset.count(), 0);
    // The first price of the bid brings the whole LV up to date once; later edits repaint
    // the edited row and the sections above it.
    changed.clear();
    Type(kEstrich, presentation::kColEP, "8");
    std::set<int> rows;
    for (const QList<QVariant>& signal : changed) {
      const QModelIndex from = signal[0].toModelIndex(), to = signal[1].toModelIndex();
      QCOMPARE(from.row(), to.row());
      rows.insert(from.row());
    }
    QCOMPARE(rows, (std::set<int>{kAusbau, kEstrich}));
    // The LV total has no row, but it follows: 125 and its 10 % surcharge, and 5 m2 at 8.
    QCOMPARE(ToQ(document::FindLV(Doc().Tree())->Slot(kinds::LV::LVInfo)->MemberText(members::LVInfo::Summe)),
             QString("177,50"));

    // With only a few columns shown, the sections above still show their new totals.
    QSettings().setValue("Tabelle/_TabelleColumns", 3);
    QSettings().setValue("Tabelle/_TabelleColumnID1", int(presentation::kColEP));
    QSettings().setValue("Tabelle/_TabelleColumnID2", int(presentation::kColGBNachNachlass));
    view_->Fill();
    QCOMPARE(Model().columnCount(), 3);
    changed.clear();
    Type(kAushub, presentation::kColEP, "10");
    QCOMPARE(Text(kErdarbeiten, presentation::kColGBNachNachlass), QString("110,00"));
    QCOMPARE(Text(kRohbau, presentation::kColGBNachNachlass), QString("110,00"));
    rows.clear();
    for (const QList<QVariant>& signal : changed) rows.insert(signal[0].toModelIndex().row());
    QCOMPARE(rows, (std::set<int>{kRohbau, kErdarbeiten, kAushub, kZuschlag}));
  }

  void invalidNumberIsRefusedAndEnterMovesDown() {
    QString text, caption;
    WhenModal([&](QWidget* box) {
      text = static_cast<QMessageBox*>(box)->text();
      caption = box->windowTitle();
      static_cast<QDialog*>(box)->accept();
    });
    Type(kAushub, presentation::kColEP, "12a");
    QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
    QCOMPARE(caption, QString("Fehler"));
    QCOMPARE(Member(kAushub, members::Position::EP), QString("12,50"));
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kAushub));  // stays on the refused cell
    QVERIFY(Editor() && Editor()->isVisible());
    QCOMPARE(Editor()->text(), QString("12a"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    QTRY_VERIFY(!Editor());

    Type(kAushub, presentation::kColEP, "13");
    QCOMPARE(Member(kAushub, members::Position::EP), QString("13,00"));
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kVerfuellen, presentation::kColEP));
    // Enter outside an editor moves down as well.
    QTest::keyClick(view_->Grid(), Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kZuschlag, presentation::kColEP));
    // Down the column Enter passes the rows that take no typing there (the section row).
    Type(kZuschlag, presentation::kColEP, "5");
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kMauerwerk, presentation::kColEP));
    QCOMPARE(Member(kZuschlag, members::ZuschlPosition::Zuschlag), QString("5,00"));
  }

  // What a German bidder types is read as he means it; a text with two readings is refused
  // with both of them, never read silently one way.
  void germanNumbersAndAmbiguousThousands() {
    Type(kAushub, presentation::kColEP, "1.234,5");
    QCOMPARE(Member(kAushub, members::Position::EP), QString("1234,50"));
    QString text;
    WhenModal([&](QWidget* box) {
      text = static_cast<QMessageBox*>(box)->text();
      static_cast<QDialog*>(box)->accept();
    });
    Type(kAushub, presentation::kColEP, "1.234");
    QVERIFY2(text.contains("mehrdeutig") && text.contains(" 1234 ") && text.contains(" 1,234 "), qPrintable(text));
    QCOMPARE(Member(kAushub, members::Position::EP), QString("1234,50"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    QTRY_VERIFY(!Editor());
  }

  void aShareMakesTheUnitPriceAndUndoTakesItBack() {
    QtUserSettings settings;
    presentation::ColumnChoices choices = presentation::ColumnChoices::Standard(Model().Columns());
    choices.Toggle(presentation::kColEPAnteil1);  // shows EP-Anteil 1
    choices.Toggle(presentation::kColEPAnteil1 + 3);
    choices.Store(settings);
    view_->Fill();
    QVERIFY(Column(presentation::kColEPAnteil1) >= 0);
    QVERIFY(Model().flags(Cell(kVerfuellen, presentation::kColEPAnteil1)) & Qt::ItemIsEditable);
    QVERIFY(!(Model().flags(Cell(kVerfuellen, presentation::kColEPAnteil1 + 3)) & Qt::ItemIsEditable));
    QVERIFY(!(Model().flags(Cell(kAushub, presentation::kColEPAnteil1)) & Qt::ItemIsEditable));

    Type(kVerfuellen, presentation::kColEPAnteil1, "12,5");
    QCOMPARE(Member(kVerfuellen, members::Position::EPAnteil1), QString("12,50"));
    QCOMPARE(Text(kVerfuellen, presentation::kColEP), QString("12,50"));
    QCOMPARE(Text(kVerfuellen, presentation::kColGBNachNachlass), QString("50,00"));
    QCOMPARE(Text(kErdarbeiten, presentation::kColGesamtbetrag), QString("192,50"));  // 125 + 50 + 10 %

    // Ctrl+Z in the grid takes back the document's last edit.
    QTest::keyClick(view_->Grid(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(Text(kVerfuellen, presentation::kColEP), QString(""));
    QCOMPARE(Text(kVerfuellen, presentation::kColEPAnteil1), QString("0,00"));
    // The first price brought the sums of the whole LV up to date; undo takes that back too,
    // and the working file held none.
    QCOMPARE(Text(kErdarbeiten, presentation::kColGesamtbetrag), QString(""));
  }

  // Values go, in order, into the cells that take typing: rows that take none (the section
  // between) are passed, and the status bar counts what was taken.
  void pasteFillsEditableCellsInOneStep() {
    QApplication::clipboard()->setText("1\n2\n3\n");
    view_->Grid()->setCurrentIndex(Cell(kMauerwerk, presentation::kColEP));
    view_->Paste();
    QCOMPARE(Member(kMauerwerk, members::Position::EP), QString("1,00"));
    QCOMPARE(Member(kOhneText, members::Position::EP), QString("2,00"));
    QCOMPARE(Member(kEstrich, members::Position::EP), QString("3,00"));  // past the section row
    QCOMPARE(Text(kMauerarbeiten, presentation::kColGesamtbetrag), QString("8,00"));
    QCOMPARE(program_->Frame().statusBar()->currentMessage(), QString("3 Werte eingefügt, bis OZ 2. 0.  10."));
    program_->app->Undo().undo();
    QCOMPARE(Member(kMauerwerk, members::Position::EP), QString(""));
    QCOMPARE(Member(kEstrich, members::Position::EP), QString(""));
    QVERIFY(!program_->app->Undo().canUndo());

    // More values than rows that take them, or a value on a cell that takes none: nothing
    // is pasted, and a message says why.
    struct Refused {
      const char* clipboard;
      int row;
      int definition;
      const char* message;
    } refused[] = {
        {"1\n2\n3\n4\n", kMauerwerk, presentation::kColEP,
         "Ab der aktuellen Zeile nehmen nur 3 Zeilen Werte an, die Zwischenablage hält 4. Es wurde nichts eingefügt."},
        {"7\t99\n", kEstrich, presentation::kColEP,
         "Der Wert \"99\" träfe in der Zeile OZ 2. 0.  10 eine Zelle, die keine Eingabe annimmt. Es wurde nichts "
         "eingefügt."},
    };
    for (const Refused& r : refused) {
      QString text;
      WhenModal([&](QWidget* box) {
        text = static_cast<QMessageBox*>(box)->text();
        static_cast<QDialog*>(box)->accept();
      });
      QApplication::clipboard()->setText(r.clipboard);
      view_->Grid()->setCurrentIndex(Cell(r.row, r.definition));
      view_->Paste();
      QCOMPARE(text, QString(r.message));
      QVERIFY(!program_->app->Undo().canUndo());
    }
    // A copied row coming back with its read-only cells unchanged is taken.
    QApplication::clipboard()->setText(Text(kEstrich, presentation::kColME) + "\t\t7\n");
    view_->Grid()->setCurrentIndex(Cell(kEstrich, presentation::kColME));
    view_->Paste();
    QCOMPARE(Member(kEstrich, members::Position::EP), QString("7,00"));
    program_->app->Undo().undo();

    // One bad value and nothing is pasted.
    QString text;
    WhenModal([&](QWidget* box) {
      text = static_cast<QMessageBox*>(box)->text();
      static_cast<QDialog*>(box)->accept();
    });
    QApplication::clipboard()->setText("5\r\nfünf\r\n");
    view_->Grid()->setCurrentIndex(Cell(kMauerwerk, presentation::kColEP));
    view_->Paste();
    QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
    QCOMPARE(Member(kMauerwerk, members::Position::EP), QString(""));
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kOhneText, presentation::kColEP));
  }

  void copyGivesTabSeparatedText() {
    QItemSelection selection(Cell(kAushub, presentation::kColOZ), Cell(kVerfuellen, presentation::kColKurztext));
    selection.select(Cell(kAushub, presentation::kColEP), Cell(kAushub, presentation::kColEP));
    view_->Grid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view_->OnCommand(Command::kCopy);
    QCOMPARE(QApplication::clipboard()->text(),
             QString(" 1. 1.  10\tAushub\t\t\t\t12,50\n 1. 1.  20\tVerfüllen\t\t\t\t\n"));
    QCOMPARE(SplitTabular("a\tb\r\nc\n"), (QList<QStringList>{{"a", "b"}, {"c"}}));
  }

  void navigationWalks() {
    Walk(Command::kNextEmptyPrice, kVerfuellen);
    QCOMPARE(view_->Grid()->currentIndex().column(), Column(presentation::kColEP));
    Walk(Command::kNextEmptyPriceMenu, kMauerwerk);
    Walk(Command::kPreviousEmptyPrice, kVerfuellen);
    Walk(Command::kNextGroup, kMauerarbeiten);
    Walk(Command::kNextPosition, kMauerwerk);
    Walk(Command::kPreviousPosition, kZuschlag);
    Walk(Command::kPreviousGroup, kErdarbeiten);
    // Alt with the arrow and page keys walk the table's rows, taken before the window's own
    // keys, which walk the tree.
    ActivateWindow();
    view_->Grid()->setFocus();
    QTest::keyClick(view_->Grid(), Qt::Key_Down, Qt::AltModifier);
    QTRY_COMPARE(view_->Grid()->currentIndex().row(), int(kAushub));
    QTest::keyClick(view_->Grid(), Qt::Key_PageDown, Qt::AltModifier);
    QTRY_COMPARE(view_->Grid()->currentIndex().row(), int(kMauerarbeiten));
    QCOMPARE(TableKeyCommand(Qt::Key_PageUp, Qt::AltModifier), std::optional<Command>(Command::kPreviousGroup));
    QCOMPARE(TableKeyCommand(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier), std::nullopt);
  }

  void longTextShowsCompletionsInDisplayForm() {
    view_->Grid()->setCurrentIndex(Cell(kVerfuellen, presentation::kColOZ));
    QCOMPARE(view_->LongText()->toPlainText(), QString("Fabrikat: [Typ [ ] angeboten]."));
    view_->Grid()->setCurrentIndex(Cell(kRohbau, presentation::kColOZ));
    QCOMPARE(view_->LongText()->toPlainText(), QString());
    // Also where the description does not announce its completions.
    GaebObject* aushub = Object(kAushub).Slot(kinds::Position::Beschreibung);
    aushub->Member(members::Beschreibung::Langtext)->SetText("Boden [TB01Klasse [3] ] laden.");
    view_->Grid()->setCurrentIndex(Cell(kAushub, presentation::kColOZ));
    QCOMPARE(view_->LongText()->toPlainText(), QString("Boden [Klasse [3] ] laden."));
    // Two thirds of the height for the grid, the rest below it for the text.
    QCOMPARE(view_->Grid()->height(), view_->height() * 2 / 3);
    QCOMPARE(view_->LongText()->y(), view_->height() * 2 / 3 + 1);
    QCOMPARE(view_->LongText()->y() + view_->LongText()->height(), view_->height());
  }

  // The line between grid and long text can be dragged; the table keeps the share so set
  // when it is resized.
  void draggedSplitKeepsItsShare() {
    QSplitterHandle* handle = view_->Splitter()->handle(1);
    const QPoint middle(handle->width() / 2, handle->height() / 2);
    const int before = view_->Grid()->height();
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    QTest::mouseMove(handle, middle - QPoint(0, 150));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(0, 150));
    const double share = double(view_->Grid()->height()) / view_->LongText()->height();
    QVERIFY2(view_->Grid()->height() < before - 100, qPrintable(QString::number(view_->Grid()->height())));
    program_->Frame().resize(1300, 1000);
    QTRY_VERIFY(view_->height() > 600);
    QCOMPARE(view_->Grid()->height() + 1 + view_->LongText()->height(), view_->height());
    QVERIFY(qAbs(double(view_->Grid()->height()) / view_->LongText()->height() - share) < 0.02);
  }

  // Ctrl+B completes the focus row's long text; only the text field below the grid changes.
  void textCompletionForTheFocusRow() {
    view_->Grid()->setFocus();
    view_->Grid()->setCurrentIndex(Cell(kVerfuellen, presentation::kColEP));
    WhenModal([](QWidget* w) {
      QCOMPARE(w->objectName(), QString("CTextCompletionDialog"));
      w->findChild<QPlainTextEdit*>("Textergaenzung")->setPlainText("XY 100");
      w->findChild<QPushButton*>("Einfuegen")->click();
    });
    view_->OnCommand(Command::kTextCompletion);
    QCOMPARE(view_->LongText()->toPlainText(), QString("Fabrikat: [Typ [XY 100] angeboten]."));
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kVerfuellen, presentation::kColEP));
    // A section has nothing to complete.
    QString text;
    WhenModal([&text](QWidget* w) {
      text = static_cast<QMessageBox*>(w)->text();
      static_cast<QDialog*>(w)->accept();
    });
    view_->Grid()->setCurrentIndex(Cell(kRohbau, presentation::kColEP));
    view_->OnCommand(Command::kTextCompletion);
    QCOMPARE(text, QString("Hier ist keine Bietertextergängzung vorhanden."));
  }

  void columnDialogChoosesTheColumns() {
    WhenModal([](QWidget* w) {
      auto* dialog = static_cast<ColumnDialog*>(w);
      QCOMPARE(dialog->objectName(), QString("CColumnDialog"));
      QCOMPARE(dialog->windowTitle(), QString("Anzeigeeigenschaften der Tabellenspalten"));
      QTableWidget* grid = dialog->Grid();
      QCOMPARE(grid->rowCount(), 32);
      QCOMPARE(grid->item(0, 0)->text(), QString("Typ"));
      QCOMPARE(grid->item(0, 2)->text(), QString("Nein"));
      // Typ shown and moved behind the OZ; Positionsart hidden.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 2)).center());
      QCOMPARE(grid->item(0, 2)->text(), QString("Ja"));
      grid->item(0, 1)->setText("6");
      QTRY_COMPARE(grid->item(5, 0)->text(), QString("Typ"));
      QCOMPARE(grid->item(0, 0)->text(), QString("Positionsart"));
      grid->setCurrentCell(0, 2);
      QTest::keyClick(grid, Qt::Key_Space);
      QCOMPARE(grid->item(0, 2)->text(), QString("Nein"));
      dialog->findChild<QPushButton*>("OK")->click();
    });
    view_->Grid()->setCurrentIndex(Cell(kAushub, presentation::kColEP));
    emit view_->Grid()->customContextMenuRequested(QPoint(5, 5));
    QStringList headers;
    for (int c = 0; c < Model().columnCount(); ++c) headers << Model().headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers.mid(0, 5), QStringList({"", "G/W", "OZ", "Typ", "Kurztext"}));
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kAushub, presentation::kColEP));
    QSettings settings;
    QCOMPARE(settings.value("TabelleDefinition/Column6").toInt(), int(presentation::kColTyp));
    QCOMPARE(settings.value("TabelleDefinition/Column1Visible").toInt(), -21);
    QCOMPARE(settings.value("Tabelle/_TabelleColumnName3").toString(), QString("Typ"));

    // "Standard" restores the list; "Abbrechen" writes nothing.
    WhenModal([](QWidget* w) {
      auto* dialog = static_cast<ColumnDialog*>(w);
      dialog->findChild<QPushButton*>("Standard")->click();
      QCOMPARE(dialog->Grid()->item(0, 0)->text(), QString("Typ"));
      QCOMPARE(dialog->Grid()->item(0, 2)->text(), QString("Nein"));
      dialog->findChild<QPushButton*>("Abbrechen")->click();
    });
    view_->RunColumnDialog();
    QCOMPARE(Model().headerData(3, Qt::Horizontal).toString(), QString("Typ"));
  }

  // On a 1024 pixel screen the default columns all fit, the amounts at the right included;
  // wider, the short text has its default width.
  void defaultColumnsFitTheScreen() {
    QHeaderView* header = view_->Grid()->horizontalHeader();
    const int last = Model().columnCount() - 1;
    const int text = Column(presentation::kColKurztext);
    const int wide = view_->Grid()->columnWidth(text);
    program_->Frame().resize(1024, 768);
    QTRY_VERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                view_->Grid()->viewport()->width());
    QCOMPARE(view_->Grid()->columnWidth(text), 120);
    QVERIFY(program_->Frame().grab().save(Shot("table_1024")));
    QVERIFY(view_->Grid()->columnWidth(Column(presentation::kColGesamtbetrag)) >= 80);
    program_->Frame().resize(1600, 900);
    QTRY_COMPARE(view_->Grid()->columnWidth(text), wide);
  }

  void widthsAreStoredOnCommit() {
    const double dpi = view_->logicalDpiX();
    QCOMPARE(ScreenWidth(70, 144), 105);
    QCOMPARE(StoredWidth(105, 144), 70);
    view_->Grid()->setColumnWidth(Column(presentation::kColKurztext), 300);
    view_->Commit();
    QSettings settings;
    QCOMPARE(settings.value("Tabelle/_TabelleColumns").toInt(), 13);
    QCOMPARE(settings.value("Tabelle/_TabelleColumnID4").toInt(), int(presentation::kColKurztext));
    QCOMPARE(settings.value("Tabelle/_TabelleColumn4").toInt(), StoredWidth(300, dpi));
    // The next table opens with the stored widths.
    LvTableView other(Doc(), nullptr);
    other.Fill();
    QCOMPARE(other.Grid()->columnWidth(4), ScreenWidth(StoredWidth(300, dpi), dpi));
    QVERIFY(view_->Grid()->hasFocus() || !view_->isActiveWindow());
  }

  // The whole way by keyboard: the LV node in the tree, F6 into the table, F4 to the first
  // empty unit price, the price typed and Enter, Ctrl+S; the file holds the price, the
  // item's total and the sums above it.
  void pricingByKeyboardOnly() {
    MainWindow& frame = program_->Frame();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frame.FocusTree();
    QTest::keyClick(frame.Tree(), Qt::Key_Home);
    QTest::keyClick(frame.Tree(), Qt::Key_Down);
    QCOMPARE(frame.Tree()->SelectedLabel(), QString("TAB Tabellentest"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), view_->Grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QTRY_COMPARE(view_->Grid()->currentIndex(), Cell(kVerfuellen, presentation::kColEP));
    // Each key goes where the focus is, as a keyboard's do: the first opens the cell editor.
    for (char c : QByteArray("17,25")) QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kZuschlag, presentation::kColEP));
    QVERIFY(frame.isWindowModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!frame.isWindowModified());
    QFile file(ToQ(Doc().DocumentPath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromLatin1(file.readAll());
    const QString item = saved.section("[OZ]01010020[end]", 1).section("#end[Position]", 0, 0);
    QVERIFY2(item.contains("[EP]17,25[end]"), qPrintable(item));
    QVERIFY(item.contains("[GB]69,00[end]"));
    // 125,00 and 69,00 with the 10 % surcharge on both.
    QVERIFY(saved.section("[OZ]0101[end]", 1).section("#end[LVBereich]", 0, 0).contains("[Summe]213,40[end]"));
    QVERIFY(saved.section("#begin[LVInfo]", 1).section("#end[LVInfo]", 0, 0).contains("[Summe]213,40[end]"));
  }

  // Digits typed on a cell that takes none change no cell: the grid has no keyboard search,
  // which jumped on the first digit to a row whose price starts with it and typed the rest
  // over that price.
  void typingOnACellWithoutInputChangesNothing() {
    ActivateWindow();
    view_->FocusView();
    for (int definition : {presentation::kColEP, presentation::kColOZ}) {
      view_->Grid()->setCurrentIndex(Cell(kErdarbeiten, definition));
      Keys("1250");
      QCOMPARE(view_->Grid()->currentIndex(), Cell(kErdarbeiten, definition));
      QVERIFY(!Editor());
      QCOMPARE(Status(), QString("Diese Zelle nimmt keine Eingabe an."));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Member(kAushub, members::Position::EP), QString("12,50"));
    QVERIFY(!program_->app->Undo().canUndo());
  }

  // F4, a price, Enter, again and again, prices every empty price in document order, also
  // where Enter left the cursor on the next empty one; F4 from the tree goes to the table
  // with the whole LV in view, and the tree follows the table's row. F4 and Shift+F4 wrap
  // round and say so, and say when no empty price is left.
  void priceLoopTakesEveryEmptyPriceInOrder() {
    MainWindow& frame = program_->Frame();
    ActivateWindow();
    frame.FocusTree();
    CommandKey(Qt::Key_F4);
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kVerfuellen, presentation::kColEP));
    QCOMPARE(Model().rowCount(), int(kRowCount));
    QCOMPARE(QApplication::focusWidget(), view_->Grid());
    QVERIFY2(frame.Tree()->SelectedLabel().contains("Verfüllen"), qPrintable(frame.Tree()->SelectedLabel()));
    const struct {
      int row;
      const char* price;
    } loop[] = {{kVerfuellen, "1"}, {kMauerwerk, "2"}, {kOhneText, "3"}, {kEstrich, "4"}};
    for (const auto& step : loop) {
      if (step.row != kVerfuellen) CommandKey(Qt::Key_F4);
      QCOMPARE(view_->Grid()->currentIndex(), Cell(step.row, presentation::kColEP));
      Keys(step.price);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(Member(step.row, members::Position::EP), QString(step.price) + ",00");
    }
    CommandKey(Qt::Key_F4);
    QCOMPARE(Status(), QString("Kein leerer Preis mehr: jede Position hat einen Einheitspreis, jede "
                               "Zuschlagsposition einen Zuschlag."));
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kEstrich, presentation::kColEP));

    program_->app->Undo().undo();
    program_->app->Undo().undo();  // Estrich and the position without text are open again
    CommandKey(Qt::Key_F4);
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kOhneText, presentation::kColEP));
    QCOMPARE(Status(), QString("Ende erreicht – weiter mit dem ersten leeren Preis."));
    CommandKey(Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kEstrich, presentation::kColEP));
    QCOMPARE(Status(), QString("Anfang erreicht – weiter mit dem letzten leeren Preis."));
  }

  // Ctrl+E in the table opens the form of the row the cursor is on.
  void ctrlEOpensTheFormOfTheCurrentRow() {
    ActivateWindow();
    GaebObject* mauerwerk = &Object(kMauerwerk);
    view_->FocusView();
    view_->Grid()->setCurrentIndex(Cell(kMauerwerk, presentation::kColEP));
    CommandKey(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(program_->Frame().DetailKey(), QString("Position"));
    QCOMPARE(program_->Frame().CurrentObject(), mauerwerk);
  }

  // A double click on a line of the D84 check stops the export and goes to the line's
  // position: its row in the table is current.
  void checkLineLeadsToItsPosition() {
    view_->Grid()->setCurrentIndex(Cell(kRohbau, presentation::kColOZ));
    WhenModal([](QWidget* w) {
      auto* log = w->findChild<QPlainTextEdit*>("Log");
      QTextBlock block = log->document()->begin();
      while (block.isValid() && !block.text().contains("1.  20")) block = block.next();
      QVERIFY2(block.isValid(), qPrintable(log->toPlainText()));
      const QPoint at = log->cursorRect(QTextCursor(block)).center() + QPoint(4, 0);
      QTest::mouseDClick(log->viewport(), Qt::LeftButton, {}, at);
    });
    program_->Frame().DispatchCommand(Command::kExportD84);
    QTRY_COMPARE(view_->Grid()->currentIndex().row(), int(kVerfuellen));
    QCOMPARE(Model().rowCount(), int(kRowCount));
  }

  // The bid total stays in view in the status bar and follows every price.
  void bidTotalFollowsEachPrice() {
    auto* totals = program_->Frame().findChild<QLabel*>("BidTotals");
    QVERIFY(totals && totals->isVisible());
    Type(kEstrich, presentation::kColEP, "8");
    QCOMPARE(totals->text(), QString("Netto 177,50   USt 19,00 %: 33,73   Brutto 211,23 EUR"));
    program_->app->Undo().undo();
    QVERIFY2(!totals->text().startsWith("Netto 177,50"), qPrintable(totals->text()));
  }

  // A working file opened by a relative path ("kalvora table.kvr" in its folder) is saved in
  // place by Ctrl+S, without a file dialog, and the status bar says where.
  void relativePathSavesInPlace() {
    view_ = nullptr;
    program_.reset();
    const QString file = TempCopy(FixturePath("table.kvr"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(QFileInfo(file).absolutePath());
    program_ = std::make_unique<Program>(QStringList{"table.kvr"});
    QDir::setCurrent(before);
    QVERIFY(program_->started);
    view_ = qobject_cast<LvTableView*>(program_->Frame().Detail());
    Type(kEstrich, presentation::kColEP, "8");
    QString dialog;
    CloseNextModal(&dialog, nullptr, false);
    program_->Frame().DispatchCommand(Command::kSave);
    QCOMPARE(dialog, QString());
    NoAnswerLeft();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("[EP]8,00[end]"));
    QCOMPARE(Status(), "Arbeitsdatei gespeichert: " + QFileInfo(file).absoluteFilePath());
  }

  // Ctrl+F seeks OZ, titles and texts from the current row on, Enter goes on to the next
  // one, Shift+F3 back; the table shows each find and the focus stays in the search field.
  void findGoesFromRowToRow() {
    ActivateWindow();
    view_->FocusView();
    view_->Grid()->setCurrentIndex(Cell(kRohbau, presentation::kColOZ));
    CommandKey(Qt::Key_F, Qt::ControlModifier);
    auto* field = program_->Frame().findChild<QLineEdit*>("FindText");
    QVERIFY(field && field->isVisible() && field->hasFocus());
    QTest::keyClicks(field, "mauer");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kMauerarbeiten));
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kMauerwerk));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kMauerarbeiten));  // round again
    QCOMPARE(Status(), QString("Ende erreicht – weiter am Anfang."));
    CommandKey(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kMauerwerk));
    field->setText("1. 1.  20");  // an OZ as shown
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kVerfuellen));
    field->setText("Fabrikat");  // in a long text
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view_->Grid()->currentIndex().row(), int(kVerfuellen));
    field->setText("Beton");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(Status(), QString("Nicht gefunden: Beton"));
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->isVisible());
  }

  // "Nur Offenes" shows only the rows still waiting for a price or a bidder text.
  void openOnlyFilter() {
    program_->Frame().DispatchCommand(Command::kOpenOnly);
    QVERIFY(program_->Frame().Action(Command::kOpenOnly)->isChecked());
    QList<int> shown;
    for (int row = 0; row < Model().rowCount(); ++row)
      if (!view_->Grid()->isRowHidden(row)) shown << row;
    QCOMPARE(shown, (QList<int>{kVerfuellen, kMauerwerk, kOhneText, kEstrich}));
    // Enter passes the rows out of view.
    Type(kVerfuellen, presentation::kColEP, "3");
    QCOMPARE(view_->Grid()->currentIndex(), Cell(kMauerwerk, presentation::kColEP));
    program_->Frame().DispatchCommand(Command::kOpenOnly);
    QVERIFY(!program_->Frame().Action(Command::kOpenOnly)->isChecked());
    for (int row = 0; row < Model().rowCount(); ++row) QVERIFY(!view_->Grid()->isRowHidden(row));
  }

  void columnDialogFromTheViewMenu() {
    QString name;
    CloseNextModal(&name, nullptr, false);
    program_->Frame().DispatchCommand(Command::kColumnDialog);
    QCOMPARE(name, QString("CColumnDialog"));
    QVERIFY(program_->Frame()
                .findChild<QMenu*>("MenuAnsicht")
                ->actions()
                .contains(program_->Frame().Action(Command::kColumnDialog)));
  }

  // The table and the column dialog on the bundled example, a few prices typed in.
  void screenshotsOnTheExample() {
    view_ = nullptr;
    program_.reset();
    program_ = std::make_unique<Program>(QStringList{TempCopy(ExamplePath())});
    QVERIFY(program_->started);
    MainWindow& frame = program_->Frame();
    frame.resize(1280, 760);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    view_ = qobject_cast<LvTableView*>(frame.Detail());
    QVERIFY(view_);
    int priced = 0;
    for (int row = 0; row < Model().rowCount() && priced < 6; ++row)
      if (Model().IsEditable(Cell(row, presentation::kColEP)) &&
          Model().Rows().Kind(row) == presentation::RowKind::kPosition)
        QCOMPARE(Model().Write(Cell(row, presentation::kColEP), QString::number(12 + 7 * priced++) + ",40"),
                 document::EditStatus::kChanged);
    view_->OnCommand(Command::kNextEmptyPrice);
    QVERIFY(frame.grab().save(Shot("table_example")));
    WhenModal([](QWidget* dialog) {
      QVERIFY(dialog->grab().save(Shot("column_dialog")));
      static_cast<QDialog*>(dialog)->reject();
    });
    view_->RunColumnDialog();
  }
};

KALVORA_UI_TEST_MAIN(TableTest)
#include "TableTest.moc"
