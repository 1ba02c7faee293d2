// SPDX-License-Identifier: GPL-3.0-or-later
// The printed bid on Qt surfaces: the font's measures, the recorded pages replayed onto an
// image, and kalvora-cli print on the priced example checked through pdftotext.
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <map>

#include "cli/PrintCommand.h"
#include "document/BidDocument.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "print/PrintLayout.h"
#include "tests/ui/UiTestMain.h"
#include "tests/ui/UiTestSupport.h"
#include "toolbox/catalogue/DisplayOz.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Commands.h"
#include "ui/PreviewDialog.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/QtDocumentHost.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "ui/print/PageReplay.h"
#include "ui/print/PdfOutput.h"
#include "ui/print/QtTextMeasurer.h"

namespace kalvora::ui::test {

namespace {

class SilentHost : public document::DocumentHost {
 public:
  void ShowMessage(std::string_view, std::string_view) override {}
  int RunReport(const document::ReportRequest&) override { return document::kReportOk; }
};

// Every position of the LV, in document order.
std::vector<GaebObject*> Positions(GaebObject& parent) {
  std::vector<GaebObject*> out;
  for (GaebObject* o = parent.FirstChildObject(); o; o = GaebObject::NextObject(o)) {
    // An object goes in before whatever lies below it, which gives document order. The recursion
    // also looks below positions and below objects of other types, so nesting depth does not
    // matter.
    if (o->TypeId() == kTypePosition) out.push_back(o);
    for (GaebObject* p : Positions(*o)) out.push_back(p);
  }
  return out;
}

// The example tender imported and every position priced, its unit price made from its
// number so that every total differs.
struct PricedExample {
  GaebTree tree;
  SilentHost host;
  document::BidDocument doc{tree, host};
  PricedExample() {
    doc.ImportFile(ToCorePath(ExamplePath()), document::TenderFormat::kGaeb2000);
    int n = 0;
    for (GaebObject* p : Positions(*document::FindLV(tree))) {
      ++n;
      doc.Edits().SetNumber(*p, members::Position::EP,
                            std::to_string(10 + n * 7 % 90) + "," + std::to_string(10 + n % 90));
    }
  }
};

// The print options dialog of an empty document, shown.
struct OptionsDialog {
  GaebTree tree;
  SilentHost host;
  document::BidDocument doc{tree, host};
  // The dialog is built from the document and the printer, so both are declared before it. It is
  // shown with show() and not exec(), which lets a test click its boxes directly and read the
  // state after each click.
  QPrinter printer;
  PrintOptionsDialog dialog{doc, printer, nullptr};
  OptionsDialog() { dialog.show(); }
};

QString Shot(const QString& name) {
  // mkpath creates missing parent folders and also succeeds when the folder exists. Without it,
  // saving the first picture into a fresh build folder would fail.
  QDir().mkpath(QStringLiteral(KALVORA_SCREENSHOT_DIR));
  return QStringLiteral(KALVORA_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Every text the layout recorded, one after the other.
QString AllText(const print::PrintLayout& layout) {
  // The line break after each text keeps neighbours apart, so a search finds only what was
  // recorded as one piece. A phrase split over two commands is not found.
  QString all;
  for (const print::PrintPage& page : layout.Pages())
    for (const print::PrintCommand& c : layout.Commands(page))
      if (c.kind == print::PrintCommand::kText) all += ToQ(layout.TextOf(page, c)) + "\n";
  return all;
}

// kalvora-cli print with these arguments.
int Print(std::vector<std::string> args, std::string& out, std::string& err) {
  args.insert(args.begin(), "print");
  return cli::Run(args, {&cli::kPrintCommand}, out, err);
}

QByteArray Content(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A working file's bytes without the time of its save.
QByteArray WithoutSaveTime(QByteArray bytes) {
  for (const char* key : {"[Datum]", "[Uhrzeit]"}) {
    const qsizetype at = bytes.indexOf(key);
    if (at >= 0) bytes.remove(at, bytes.indexOf("[end]", at) - at);
  }
  return bytes;
}

// Runs a tool and returns its standard output; standard error is not passed on. A tool that cannot
// be started yields an empty string, so the caller's search for the expected text fails. The
// arguments go over as a list, without a shell, so paths need no quoting.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { ClearSettings(); }
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }
  void OptionsDialogCouplesItsBoxes();
  void OptionsDialogStoresOnlyWhenPrinting();
  void PrintCommandOpensThePreviewThatFollowsEdits();
  void PrintAndPdfFromTheMenu();
  void PrintingAndTheBidLeaveTheWorkingFileAsItWas();
  void MeasuresAddUpAsQtDrawsThem();
  void ReplayStretchesTheLogicalPage();
  void CliPrintsThePricedExample();
  void CliWithoutPricesAndFailures();
};

void PrintTest::MeasuresAddUpAsQtDrawsThem() {
  QtTextMeasurer measurer;
  const print::AdvanceTable advances = measurer.Advances(160);
  const QFontMetricsF metrics(ReportFont(160));
  for (const char* utf8 : {"Angebotssumme (Brutto): 483250,42 EUR", "Größe Übermaß", "WWW.iiii-1234"}) {
    // The advance table has one entry per Windows-1252 byte, so the UTF-8 literal is converted
    // first; otherwise "ö" would be added up as two characters.
    const std::string text = Utf8ToCp1252(utf8);
    double sum = 0;
    // The cast matters where char is signed: "ö" is byte 246, which would otherwise become index
    // -10. Adding single advances agrees with Qt's width of the whole string only if the font is
    // measured without kerning between letters.
    for (char c : text) sum += advances[static_cast<unsigned char>(c)];
    QVERIFY2(qAbs(sum - metrics.horizontalAdvance(QString::fromUtf8(utf8))) < 1.0, utf8);
  }
  // A table filled with one and the same width would fail here. For the height below, 160 times
  // 1.15 is 184, well inside the accepted range.
  QVERIFY(advances[static_cast<unsigned char>('W')] > advances[static_cast<unsigned char>('i')]);
  // Arial: a line is some 1.15 times the character height.
  QVERIFY(measurer.LineHeight(160) > 170 && measurer.LineHeight(160) < 200);
  // QFontInfo names the font the system really chose, not the one asked for. Liberation Sans has
  // the same advance widths as Arial, so either one gives the same line breaks.
  QVERIFY(QFontInfo(ReportFont(160)).family().contains("Liberation Sans") ||
          QFontInfo(ReportFont(160)).family().contains("Arial"));
}

void PrintTest::ReplayStretchesTheLogicalPage() {
  PricedExample example;
  // One upright and one wide surface. The same logical page has to fill both, so across and down
  // are scaled by different factors.
  for (const QSize size : {QSize(935, 1340), QSize(1340, 935)}) {
    QtTextMeasurer measurer;
    print::PrintOptions options;
    options.title = "Angebots-Leistungsverzeichnis";
    print::PrintLayout layout(measurer, options);
    QVERIFY(layout.BeginPrint(example.tree, size.width(), size.height()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReplayPage(layout, 4, painter, image.rect());
    // The painter is ended before the pixels are read, so the drawing is complete by then.
    painter.end();
    // The rule under the title runs from 800 to 8952 of the 9352 logical units across.
    const int ruleY = qRound((4 * layout.LineHeight() + 280) * size.height() / double(layout.PageHeight()));
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 235; };  // any ink
    // Accepts ink one row above or below, because rounding and smoothing can move a thin rule by a
    // pixel.
    auto darkNear = [&](int x, int y) { return dark(x, y) || dark(x, y - 1) || dark(x, y + 1); };
    // On the 935 pixel wide surface the rule runs from 800 * 935 / 9352, rounded to 80, to 8952 *
    // 935 / 9352, rounded to 895. On the 1340 pixel wide one it runs from 115 to 1283.
    const int left = qRound(800 * size.width() / 9352.0), right = qRound(8952 * size.width() / 9352.0);
    QVERIFY(darkNear(left + 2, ruleY));
    QVERIFY(darkNear((left + right) / 2, ruleY));
    QVERIFY(darkNear(right - 2, ruleY));
    // Six pixels beyond each end must be blank. This proves that the rule stops where the logical
    // coordinates say, and not merely that it crosses the points tested before.
    QVERIFY(!darkNear(left - 6, ruleY) && !darkNear(right + 6, ruleY));
    // Nothing is drawn right of the total column's edge: every amount ends at it.
    for (int y = 0; y < size.height(); ++y)
      for (int x = right + 4; x < size.width(); ++x) QVERIFY2(!dark(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
    // Only the upright page is kept as a picture; the wide one would overwrite it under the same
    // name.
    if (size.width() < size.height()) {
      QDir().mkpath(QStringLiteral(KALVORA_SCREENSHOT_DIR));
      image.save(QStringLiteral(KALVORA_SCREENSHOT_DIR) + "/print-page4.png");
    }
  }
}

void PrintTest::CliPrintsThePricedExample() {
  PricedExample example;
  QTemporaryDir dir;
  const std::string kvr = ToCorePath(dir.filePath("kita.kvr"));
  const QString pdf = dir.filePath("kita.pdf");
  QVERIFY(example.doc.SaveDocument(kvr));
  std::string out, err;
  QCOMPARE(Print({kvr, ToCorePath(pdf), "--date", "24.12.2025"}, out, err), 0);
  QVERIFY2(err.empty() || err.find("kalvora-cli") == std::string::npos, err.c_str());

  const QString info = Run("pdfinfo", {pdf});
  const QRegularExpressionMatch pagesMatch = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  QVERIFY(pagesMatch.hasMatch());
  const int pages = pagesMatch.captured(1).toInt();
  QVERIFY(pages > 5);
  QStringList pageTexts;
  for (int p = 1; p <= pages; ++p)
    pageTexts << Run("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
  const QString all = pageTexts.join('\n');
  QVERIFY(all.contains("Dieses LV besteht aus den Seiten 1 bis " + QString::number(pages)));
  QVERIFY(all.contains("Seite: " + QString::number(pages) + " von " + QString::number(pages)));

  // The title page: net, VAT and gross as the pricing rules give them.
  GaebObject* info0 = document::FindLV(example.tree)->Slot(kinds::LV::LVInfo);
  const QString net = ToQ(info0->MemberText(members::LVInfo::SummeNachNL));
  const QString vat = ToQ(document::VatAmount(*info0, Decimal(19)).Format(2));
  const QString gross = ToQ(document::GrossAmountText(*info0, Decimal(19)));
  const int title =
      pageTexts.indexOf(QRegularExpression(".*Projekt-Daten:.*", QRegularExpression::DotMatchesEverythingOption));
  QVERIFY(title >= 1);
  QVERIFY(QRegularExpression("Angebotssumme:\\s+" + net + " EUR").match(pageTexts[title]).hasMatch());
  QVERIFY(QRegularExpression("zuzüglich 19,00 % Mehrwertsteuer\\s+" + vat + " EUR").match(pageTexts[title]).hasMatch());
  QVERIFY(QRegularExpression("Angebotssumme \\(Brutto\\):\\s+" + gross + " EUR").match(pageTexts[title]).hasMatch());

  // Every priced position's total ends its price line, right in the total column.
  const catalogue::OzMask mask(example.tree);
  for (GaebObject* p : Positions(*document::FindLV(example.tree))) {
    const QString gb = ToQ(p->MemberText(members::Position::GB));
    const QString ep = ToQ(p->MemberText(members::Position::EP));
    if (gb.isEmpty()) continue;
    QVERIFY2(QRegularExpression(QRegularExpression::escape(ep) + "\\s+" + QRegularExpression::escape(gb) + "\\n")
                 .match(all)
                 .hasMatch(),
             qPrintable(ToQ(mask.Format(p->MemberText(members::Position::OZ))) + " " + gb));
  }
  // Every section: its sum, and its entry in the contents pointing at the page it starts on.
  int sections = 0;
  for (const QString& page : pageTexts.mid(0, title)) {
    const QRegularExpression entry("^ *(\\d+(?:\\. *\\d+)*) {2,}(\\S.*\\S) {2,}(\\d+)$",
                                   QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(page); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const int start = m.captured(3).toInt();
      QVERIFY(start > title + 1 && start <= pages);
      const QRegularExpression heading(
          "^ *" + QRegularExpression::escape(m.captured(1)) + " {2,}" + QRegularExpression::escape(m.captured(2)) + "$",
          QRegularExpression::MultilineOption);
      QVERIFY2(heading.match(pageTexts[start - 1]).hasMatch(), qPrintable(m.captured(0)));
      ++sections;
    }
  }
  QCOMPARE(sections, 28);
  // Every section's sum block ends with its Summe in the total column.
  std::vector<GaebObject*> open{document::FindLV(example.tree)};
  int sums = 0;
  while (!open.empty()) {
    GaebObject* o = open.back();
    open.pop_back();
    for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) {
      if (c->TypeId() != kTypeLVBereich) continue;
      open.push_back(c);
      const QString oz = ToQ(mask.Format(c->MemberText(members::LVBereich::OZ))).trimmed();
      const QString sum = ToQ(c->MemberText(members::LVBereich::Summe));
      QVERIFY2(QRegularExpression("Summe +" + QRegularExpression::escape(oz) + " .*\\s" +
                                  QRegularExpression::escape(sum) + "\\n")
                   .match(all)
                   .hasMatch(),
               qPrintable(oz + " " + sum));
      ++sums;
    }
  }
  QCOMPARE(sums, 28);
}

void PrintTest::CliWithoutPricesAndFailures() {
  PricedExample example;
  QTemporaryDir dir;
  const std::string kvr = ToCorePath(dir.filePath("kita.kvr"));
  QVERIFY(example.doc.SaveDocument(kvr));
  const QString pdf = dir.filePath("ohne.pdf");
  std::string out, err;
  QCOMPARE(Print({kvr, ToCorePath(pdf), "--no-prices", "--no-kurztext", "--font-size", "50"}, out, err), 0);
  const QString text = Run("pdftotext", {"-layout", pdf, "-"});
  QVERIFY(QRegularExpression("Angebotssumme:\\s+EUR\\n").match(text).hasMatch());
  QVERIFY(text.contains("Leistungsverzeichnis Langtext"));
  QVERIFY(!text.contains(ToQ(example.tree.Slot(kinds::GAEB::Vergabe)
                                 ->Slot(kinds::Vergabe::LV)
                                 ->Slot(kinds::LV::LVInfo)
                                 ->MemberText(members::LVInfo::SummeNachNL))));

  // Wrong arguments, a file that is not a working file, and a folder that does not exist:
  // nothing is written, and a PDF already there stays as it was.
  GaebTree blank;
  SilentHost host;
  document::BidDocument none(blank, host);
  const std::string empty = ToCorePath(dir.filePath("leer.kvr"));
  QVERIFY(none.SaveDocument(empty));
  QFile old(pdf);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{kvr}, 2},
      {{kvr, ToCorePath(pdf), "--font-size", "zehn"}, 2},
      {{kvr, ToCorePath(pdf), "--color"}, 2},
      {{ToCorePath(ExamplePath()), ToCorePath(pdf)}, 2},
      {{kvr, ToCorePath(dir.filePath("fehlt/x.pdf"))}, 2},
      {{empty, ToCorePath(pdf)}, 2},
  };
  for (const Case& c : cases) {
    out.clear();
    err.clear();
    QCOMPARE(Print(c.args, out, err), c.code);
    QVERIFY(!err.empty());
  }
  // A PDF that cannot be written says why.
  err.clear();
  QCOMPARE(Print({kvr, ToCorePath(dir.filePath("fehlt/x.pdf"))}, out, err), 2);
  QVERIFY2(QString::fromStdString(err).contains("Die Datei oder der Ordner ist nicht vorhanden."), err.c_str());
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("old"));
}

void PrintTest::OptionsDialogCouplesItsBoxes() {
  OptionsDialog o;
  PrintOptionsDialog& dialog = o.dialog;
  QCOMPARE(dialog.windowTitle(), QString("Druckart festlegen"));
  QCOMPARE(dialog.findChild<QLineEdit*>("Druckdatum")->text(), ToQ(print::TodayText()));
  QCOMPARE(dialog.findChild<QLineEdit*>("Schriftgrad")->text(), QString("10"));
  auto box = [&](const char* name) { return dialog.findChild<QCheckBox*>(name); };
  // One digit per box, in the order long text, short text, prices, heading. "1010" means long text
  // and prices on, short text and heading off.
  auto state = [&] {
    QString s;
    for (const char* name : {"Langtext", "Kurztext", "Preise", "AngebotsLV"}) s += box(name)->isChecked() ? '1' : '0';
    return s;
  };
  QCOMPARE(state(), QString("1111"));
  // Each click with the state it leaves: no short text clears the heading; then no long
  // text brings the short text back; the heading turns everything on; no prices clears it.
  const std::pair<const char*, const char*> clicks[] = {
      {"Kurztext", "1010"}, {"Langtext", "0110"}, {"AngebotsLV", "1111"}, {"Preise", "1100"}, {"Preise", "1110"},
  };
  // The clicks build on each other, so their order counts. From "1111", switching the prices off
  // gives "1100" because the heading goes too; switching them on again gives "1110", as the
  // heading does not return by itself.
  for (const auto& [name, after] : clicks) {
    box(name)->click();
    QCOMPARE(state(), QString(after));
  }
  QVERIFY(dialog.grab().save(Shot("print_options_dialog")));
}

void PrintTest::OptionsDialogStoresOnlyWhenPrinting() {
  // The stored size is limited to the range from 2 to 30: 50 becomes 30 and 1 becomes 2. Preview
  // and print both store it, while cancelling and closing the window leave the setting absent.
  struct Case {
    const char* button;  // null: the close box
    const char* fontSize;
    PrintOptionsDialog::Outcome outcome;
    const char* stored;  // "_PrintFontSize" afterwards, "-" for nothing stored
  } cases[] = {
      {"Vorschau", "50", PrintOptionsDialog::kPreview, "30"},
      {"Drucken", "1", PrintOptionsDialog::kPrint, "2"},
      {"Abbruch", "12", PrintOptionsDialog::kCancel, "-"},
      {nullptr, "12", PrintOptionsDialog::kCancel, "-"},
  };
  for (const Case& c : cases) {
    // Each case gets its own dialog and document, so a size stored by one case cannot show up in
    // the next.
    OptionsDialog o;
    PrintOptionsDialog& dialog = o.dialog;
    dialog.findChild<QLineEdit*>("Schriftgrad")->setText(c.fontSize);
    if (c.button)
      dialog.findChild<QPushButton*>(c.button)->click();
    else
      dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Result(), c.outcome);
    // "-" is the fallback handed to GetSetting. It can never be a font size, so reading it back
    // proves that nothing was stored.
    QCOMPARE(QString::fromStdString(document::GetSetting(o.tree, "_PrintFontSize", "-")), QString(c.stored));
  }
  // An empty font size is refused and the dialog stays; "Einrichten ..." leaves it open too.
  OptionsDialog o;
  PrintOptionsDialog& dialog = o.dialog;
  dialog.findChild<QLineEdit*>("Schriftgrad")->setText("");
  QString refused;
  // The answer has to be prepared before the click, because the message box is modal and click()
  // returns only after it has closed.
  WhenModal([&](QWidget* w) {
    refused = static_cast<QMessageBox*>(w)->text();
    static_cast<QDialog*>(w)->accept();
  });
  dialog.findChild<QPushButton*>("Drucken")->click();
  QCOMPARE(refused, QString("Bitte geben Sie eine ganze Zahl ein."));
  QString setup;
  CloseNextModal(&setup, nullptr, false);
  dialog.findChild<QPushButton*>("Einrichten")->click();
  QCOMPARE(setup, QString("PageSetup"));
  QVERIFY(dialog.isVisible());
  QCOMPARE(QString::fromStdString(document::GetSetting(o.tree, "_PrintFontSize", "-")), QString("-"));
}

void PrintTest::PrintCommandOpensThePreviewThatFollowsEdits() {
  Program p({TempCopy(ExamplePath())});
  QVERIFY(p.started);
  GaebObject* lv = document::FindLV(p.app->Tree());
  GaebObject* first = Positions(*lv).front();
  p.app->Doc().Edits().SetNumber(*first, members::Position::EP, "10,00");
  WhenModal([](QWidget* w) {
    QCOMPARE(w->objectName(), QString("CPrintOptionsDialog"));
    w->findChild<QCheckBox*>("AngebotsLV")->click();  // off: "Leistungsverzeichnis Lang- und Kurztext"
    w->findChild<QPushButton*>("Vorschau")->click();
  });
  p.Frame().DispatchCommand(Command::kPrintLv);
  ReportPrinter& printing = p.Frame().Printing();
  QTRY_VERIFY(printing.PreviewWindow() && printing.Layout());
  QCOMPARE(printing.PreviewWindow()->windowTitle(), QString("Seitenansicht"));
  QVERIFY(AllText(*printing.Layout()).contains("Leistungsverzeichnis Lang- und Kurztext"));
  const QString before = ToQ(first->MemberText(members::Position::GB));
  QVERIFY(AllText(*printing.Layout()).contains(before));
  printing.PreviewWindow()->resize(900, 1000);
  QTest::qWait(50);
  QVERIFY(printing.PreviewWindow()->grab().save(Shot("print_preview")));
  // An edit lays the open preview out again.
  const print::PrintLayout* old = printing.Layout();
  p.app->Doc().Edits().SetNumber(*first, members::Position::EP, "98765,43");
  const QString after = ToQ(first->MemberText(members::Position::GB));
  QVERIFY(after != before);
  QTRY_VERIFY(printing.Layout() != old && AllText(*printing.Layout()).contains(after));

  // Prices typed one after another: nothing is laid out while they come, the pages once
  // when they pause, with the last price.
  PreviewDialog* preview = printing.PreviewWindow();
  QTRY_VERIFY(!preview->RefreshPending());
  int paints = 0;
  connect(preview, &PreviewDialog::PaintRequested, preview, [&paints] { ++paints; });
  for (const char* price : {"1,00", "2,00", "3,00"}) {
    p.app->Doc().Edits().SetNumber(*first, members::Position::EP, price);
    QTest::qWait(20);
  }
  QVERIFY(preview->RefreshPending());
  QCOMPARE(paints, 0);
  QTRY_COMPARE(paints, 1);
  QVERIFY(AllText(*printing.Layout()).contains(ToQ(first->MemberText(members::Position::GB))));
  QTest::qWait(PreviewDialog::kRefreshDelay + 50);
  QCOMPARE(paints, 1);

  // The tool bar: the page field goes to a page and counts them; landscape lays the pages
  // out again for the turned page.
  auto* page = preview->findChild<QSpinBox*>("Page");
  QCOMPARE(page->suffix(), QString(" / %1").arg(printing.Layout()->PageCount()));
  page->setValue(3);
  QCOMPARE(preview->Pages()->currentPage(), 3);
  const QList<QAction*> tools = preview->findChild<QToolBar*>("PreviewTools")->actions();
  auto landscape = std::find_if(tools.begin(), tools.end(), [](QAction* a) { return a->text() == "Querformat"; });
  QVERIFY(landscape != tools.end());
  (*landscape)->trigger();
  QCOMPARE(paints, 2);
  QCOMPARE(printing.Printer().pageLayout().orientation(), QPageLayout::Landscape);
  // Printing from it asks the print dialog; cancelled, the preview stays.
  QString asked;
  CloseNextModal(&asked, nullptr, false);
  auto print = std::find_if(tools.begin(), tools.end(), [](QAction* a) { return a->text() == "Drucken..."; });
  QVERIFY(print != tools.end());
  (*print)->trigger();
  QCOMPARE(asked, QString("PrintDialog"));
  QVERIFY(printing.PreviewWindow() && printing.PreviewWindow()->isVisible());
  printing.PreviewWindow()->close();
  QTRY_VERIFY(!printing.PreviewWindow());
}

void PrintTest::PrintAndPdfFromTheMenu() {
  QTemporaryDir dir;
  Program p({TempCopy(ExamplePath())});
  QVERIFY(p.started);
  // The print dialog cancelled prints nothing; a PDF printer gets every page.
  CloseNextModal(nullptr, nullptr, false);
  p.Frame().Printing().Print();
  QPrinter pdfPrinter(QPrinter::HighResolution);
  pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
  pdfPrinter.setOutputFileName(dir.filePath("gedruckt.pdf"));
  p.Frame().Printing().PrintTo(pdfPrinter);
  const int pages = p.Frame().Printing().Layout()->PageCount();
  QVERIFY(Run("pdfinfo", {dir.filePath("gedruckt.pdf")})
              .contains(QRegularExpression("Pages:\\s+" + QString::number(pages) + "\\n")));

  // "Als PDF exportieren ..." asks for the file and writes the report.
  const QString target = dir.filePath("angebot.pdf");
  QString title;
  WhenModal([&](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    QVERIFY(files);
    title = files->windowTitle();
    files->selectFile(target);
    static_cast<QDialog*>(files)->accept();
  });
  p.Frame().Action(Command::kExportPdf)->trigger();
  QCOMPARE(title, QString("Als PDF exportieren"));
  QCOMPARE(p.Frame().statusBar()->currentMessage(), "PDF gespeichert: " + target);
  QVERIFY(Run("pdftotext", {target, "-"}).contains("Dieses LV besteht aus den Seiten 1 bis " + QString::number(pages)));

  // Without an LV there is nothing to print: the commands are off, and the printer asked all
  // the same tells the user.
  p.app->Doc().NewDocument();
  for (Command id : {Command::kPrintLv, Command::kPrintPreview, Command::kExportPdf})
    QVERIFY(!p.Frame().Action(id)->isEnabled());
  QString message;
  WhenModal([&](QWidget* w) {
    message = static_cast<QMessageBox*>(w)->text();
    static_cast<QDialog*>(w)->accept();
  });
  p.Frame().Printing().Preview();
  QCOMPARE(message, QString("Das Dokument enthält kein LV. Es gibt nichts zu drucken."));
}

// Printing and writing the bid only read the document. A working file whose stored LV sum
// is out of date (edited elsewhere) prints the sum as it adds up; after the preview, a PDF
// printer, "Als PDF exportieren ..." and the bid in every format nothing is unsaved, and
// the file saved again is the same but for the time of the save.
void PrintTest::PrintingAndTheBidLeaveTheWorkingFileAsItWas() {
  QTemporaryDir dir;
  const QString file = dir.filePath("angebot.kvr");
  QString sum;
  {
    PricedExample priced;
    sum = ToQ(document::FindLV(priced.tree)->Slot(kinds::LV::LVInfo)->MemberText(members::LVInfo::Summe));
    QVERIFY(priced.doc.SaveDocument(ToCorePath(file)));
  }
  QByteArray text = Content(file);
  const qsizetype info = text.indexOf("#begin[LVInfo]");
  const QByteArray stored = "[Summe]" + sum.toLatin1() + "[end]";
  const qsizetype at = text.indexOf(stored, info);
  QVERIFY(info >= 0 && at > info && at < text.indexOf("#end[LVInfo]"));
  text.replace(at, stored.size(), "[Summe]9999999,99[end]");
  {
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
  }

  Program p({file});
  QVERIFY(p.started);
  ReportPrinter& printing = p.Frame().Printing();
  printing.Preview();
  QTRY_VERIFY(printing.PreviewWindow() && printing.Layout());
  const QString printed = AllText(*printing.Layout());
  QVERIFY2(printed.contains(sum) && !printed.contains("9999999,99"), qPrintable(sum));
  printing.PreviewWindow()->close();
  QTRY_VERIFY(!printing.PreviewWindow());
  QPrinter pdfPrinter(QPrinter::HighResolution);
  pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
  pdfPrinter.setOutputFileName(dir.filePath("gedruckt.pdf"));
  printing.PrintTo(pdfPrinter);
  WhenModal([&](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    QVERIFY(files);
    files->selectFile(dir.filePath("angebot.pdf"));
    static_cast<QDialog*>(files)->accept();
  });
  p.Frame().Action(Command::kExportPdf)->trigger();
  QVERIFY(QFile::exists(dir.filePath("angebot.pdf")));
  for (document::BidFormat format : {document::BidFormat::kGaeb2000, document::BidFormat::kTavelo,
                                     document::BidFormat::kGaeb90, document::BidFormat::kX84})
    QVERIFY(p.app->Doc().WriteBid(ToCorePath(dir.filePath("bid" + QString::number(static_cast<int>(format)))), format));
  QVERIFY(!p.app->Doc().HasUnsavedWork());
  QVERIFY(p.app->Doc().SaveDocument(ToCorePath(file)));
  QCOMPARE(WithoutSaveTime(Content(file)), WithoutSaveTime(text));
}

}  // namespace kalvora::ui::test

// The moc file is included after the class because a class with Q_OBJECT defined in a source file
// needs its generated code in the same source.
KALVORA_UI_TEST_MAIN(kalvora::ui::test::PrintTest)
#include "PrintTest.moc"
