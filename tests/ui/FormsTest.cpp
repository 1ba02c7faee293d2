// SPDX-License-Identifier: GPL-3.0-or-later
// The forms as a bidder uses them: typing into the real fields, leaving them, moving on in
// the tree, and what reaches the bid; the messages of refused entries; the completion dialog
// and the default VAT rate.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "document/BidderCompletion.h"
#include "document/D84Check.h"
#include "document/Number.h"
#include "document/Pricing.h"
#include "document/Settings.h"
#include "presentation/GeneralData.h"
#include "presentation/ItemForms.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Commands.h"
#include "ui/FormFields.h"
#include "ui/VatSetting.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;

namespace {

namespace P = members::Position;

// The object of a class with that OZ (or, without an OZ, the first of the class).
GaebObject* Find(GaebObject& from, int typeId, const char* oz = nullptr) {
  // Searches in document order, testing a child before its own children; from itself is never a
  // candidate. The OZ is compared in its stored form, such as "01000010", not in the spaced form
  // the fields show.
  for (GaebObject* c = from.FirstChildObject(); c; c = GaebObject::NextObject(c)) {
    // The member id is that of a position whatever typeId says, so a search for a section such as
    // "01" relies on the same id giving the section's OZ.
    if (c->TypeId() == typeId && (!oz || c->MemberText(P::OZ) == oz)) return c;
    if (GaebObject* below = Find(*c, typeId, oz)) return below;
  }
  return nullptr;
}

// The program on a file (a copy of the forms fixture unless told otherwise), active and
// showing forms instead of the table.
struct FormsProgram : Program {
  // The default argument is evaluated for each construction, so two programs in one test work on
  // separate copies and the fixture itself stays unchanged.
  explicit FormsProgram(const QStringList& files = {TempCopy(FixturePath("forms.d83"))}) : Program(files) {
    Frame().activateWindow();
    // Qt reports no focus widget while none of its windows is active, and the tests check the
    // focus and depend on it. A failed check returns from this constructor only; the test body
    // still runs on.
    QVERIFY(QTest::qWaitForWindowActive(&Frame()));
    Frame().DispatchCommand(Command::kSingleView);
  }
  // The document's tree of objects; the Tree() used in Show() is the widget that displays it.
  GaebTree& Bid() { return app->Tree(); }
  GaebObject* Item(int typeId, const char* oz = nullptr) { return Find(Bid(), typeId, oz); }
  // Selects the object in the tree, which shows its form filled anew.
  void Show(GaebObject* o) {
    // Selecting the row that is already current would change nothing and so leave the form
    // unfilled; dropping the selection first turns it into a real change.
    if (Tree().Model().ObjectAt(Tree().currentIndex()) == o) Tree().setCurrentIndex(QModelIndex());
    QVERIFY(Tree().SelectObject(o));
  }
  // Field names such as EP and GB occur on more than one page of a form, so page limits the search
  // to one of them. Without it the whole detail view is searched. A missing field gives a warning
  // and null.
  template <typename T = QLineEdit>
  T* Field(const char* name, const char* page = nullptr) {
    QWidget* in = page ? Frame().Detail()->findChild<QWidget*>(page) : Frame().Detail();
    T* field = in ? in->findChild<T*>(name) : nullptr;
    if (!field) qWarning("no field %s", name);
    return field;
  }
};

// Types text into a field that has the focus, as the keyboard would.
void Type(QWidget* field, const QString& text) {
  // A line edit that gets the focus by Tab selects its content, so the typed text replaces what
  // was there. A field that already has the focus gets no such event, which is why tests clear it
  // before typing into it again.
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(field, text);
}

// Like WhenModal; a check that fails inside answer still closes the dialog, so the test
// reports the failure instead of waiting for a dialog that nobody closes.
void AnswerModal(std::function<void(QWidget*)> answer) {
  // A QVERIFY that fails in answer returns from answer alone, so control comes back here and the
  // dialog can still be closed.
  WhenModal([answer](QWidget* w) {
    // Goes null by itself if the answer leads to the dialog being destroyed, so the check below
    // touches no dead object.
    QPointer<QWidget> dialog = w;
    answer(w);
    // Gone or hidden means that the answer has closed the dialog; rejecting it now would be one
    // close too many.
    if (!dialog || !dialog->isVisible()) return;
    if (auto* d = qobject_cast<QDialog*>(dialog.data()))
      d->reject();
    else
      dialog->close();
  });
}

// Closes the next message box, remembering its caption and text.
void AnswerMessage(QString* caption, QString* text) {
  // Has to be called before the action that opens the box, since that action blocks until the box
  // is closed. Both strings are written only then, so they must outlive the action.
  AnswerModal([caption, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    *caption = box->windowTitle();
    *text = box->text();
    box->accept();
  });
}

std::string Member(const GaebObject* o, MemberId m) { return o ? Cp1252ToUtf8(o->MemberText(m)) : "<none>"; }

// The working file of the bundled example, made as a user makes it: import, then save.
QString ExampleWorkingFile(const QTemporaryDir& dir) {
  // Everything lands in the caller's directory, which has to live as long as the returned path is
  // used.
  const QString tender = dir.filePath("Kita.d83");
  QFile::copy(ExamplePath(), tender);
  // QFile::copy takes over the permissions of its source, so a read-only example would give a
  // read-only tender.
  QFile::setPermissions(tender, QFile::ReadOwner | QFile::WriteOwner);
  // This program ends with the function, so the working file is written and released before a test
  // opens it in a program of its own.
  Program p({tender});
  p.Frame().Action(Command::kSave)->trigger();
  return dir.filePath("Kita.kvr");
}

// Presses a key where the focus is (in the window, once a dialog has given the focus up)
// and lets the command it posts run.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Right after a dialog has closed there may be no active window, and then Qt names no focus
  // widget to send the key to.
  if (!QApplication::focusWidget()) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
  }
  // Falling back to the window still lets its shortcuts see the key.
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  QTest::keyClick(focus, key, modifiers);
  QCoreApplication::processEvents();
}

// The directory is created first because saving a pixmap does not create one.
QString Shot(const QString& name) {
  QDir().mkpath(KALVORA_SCREENSHOT_DIR);
  return QString(KALVORA_SCREENSHOT_DIR) + "/" + name + ".png";
}

// An unreadable file gives an empty array, so a contains() check on it fails in the ordinary way.
// The bytes are not decoded: umlauts have to be looked for as the file stores them.
QByteArray FileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// QtTest runs each private slot as a test, with init() before and cleanup() after it. Every test
// builds its own program, so the documents are separate; the user settings are what could carry
// over from one to the next.
class FormsTest : public QObject {
  Q_OBJECT

 private slots:
  // A default VAT rate of 7,00 left by one test would break those that expect 19,00.
  void init() { ClearSettings(); }
  // Checks placed inside an answer run only when the dialog opens. Without this, a dialog that
  // never came would let them be skipped unnoticed.
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void positionPricePreviewAndCommit() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    p.Show(pos);
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CPositionView"));
    // The stored "01000010" is shown in levels of two, two and four digits, with blanks for the
    // leading zeros.
    QCOMPARE(p.Field("OZ")->text(), QString(" 1. 0.  10"));
    QCOMPARE(p.Field("Kurztext")->text(), QString("Mauerwerk"));
    auto* ep = p.Field("EP", "CPositionGrunddaten");
    auto* nachlass = p.Field("NachlassProz", "CPositionGrunddaten");
    auto* gb = p.Field("GB", "CPositionGrunddaten");
    QVERIFY(p.Field("Menge", "CPositionGrunddaten")->isReadOnly());  // no free quantity
    QCOMPARE(p.Field<QPlainTextEdit>("Positionsart")->toPlainText(), QString("Normalposition\nzu bezuschlagen"));

    // The total follows while typing, before the field is left: the quantity is 10, so 12,5 gives
    // 125,00.
    Type(ep, "12,5");
    QCOMPARE(gb->text(), QString("125,00"));
    // Leaving the field brings the entry to two decimals; the typing alone leaves it as it was
    // entered.
    QTest::keyClick(ep, Qt::Key_Tab);
    QCOMPARE(ep->text(), QString("12,50"));
    // 10 percent off 125,00 leaves 112,50, again only as a preview.
    Type(nachlass, "10");
    QCOMPARE(gb->text(), QString("112,50"));
    QCOMPARE(Member(pos, P::EP), "");  // nothing reaches the bid before the form is left

    // Selecting another position leaves the form, and that is what writes the unit price, the
    // discount and the total to the bid.
    p.Show(p.Item(kTypePosition, "01000020"));
    QCOMPARE(Member(pos, P::EP), "12,50");
    QCOMPARE(Member(pos, P::NachlassProz), "10,00");
    QCOMPARE(Member(pos, P::GB), "112,50");
    QVERIFY(p.app->Doc().HasUnsavedWork());
  }

  void invalidNumberIsRefusedAndKeepsTheFocus() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    p.Show(pos);
    auto* nachlass = p.Field("NachlassProz", "CPositionGrunddaten");
    QString caption, text;
    // The answer has to be in place before the typing, because the box opens in the middle of it,
    // at the "x". "1", "12", "12," and "12,5" are accepted on the way.
    AnswerMessage(&caption, &text);
    Type(nachlass, "12,5x");
    QCOMPARE(caption, QString("Fehler"));
    QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
    // The focus may come back only after further events, so this waits for it instead of looking
    // once. The refused text is kept for the bidder to correct.
    QTRY_COMPARE(QApplication::focusWidget(), nachlass);
    QCOMPARE(nachlass->text(), QString("12,5x"));

    // The start of a number waits for its digits; left without them, it is reported.
    nachlass->clear();
    // No answer is prepared yet: a message at this point would be a failure, as a lone "-" may
    // still become a number.
    Type(nachlass, "-");
    AnswerMessage(&caption, &text);
    QTest::keyClick(nachlass, Qt::Key_Tab);
    QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
    QTRY_COMPARE(QApplication::focusWidget(), nachlass);
    // Typed behind the "-" that is still in the field, which makes "-2,5".
    QTest::keyClicks(nachlass, "2,5");
    p.Show(p.Item(kTypePosition, "01000020"));
    QCOMPARE(Member(pos, P::NachlassProz), "-2,50");
  }

  // What a German bidder types is read as he means it; "1.234" has two readings and is
  // answered with both, "1e5" is no number.
  void germanNumbersAndAmbiguousThousands() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    p.Show(pos);
    auto* nachlass = p.Field("NachlassProz", "CPositionGrunddaten");
    QString caption, text;
    AnswerMessage(&caption, &text);
    // Refused at the "e" already, since no continuation of "1e" is accepted as a number.
    Type(nachlass, "1e");
    QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
    QTRY_COMPARE(QApplication::focusWidget(), nachlass);
    // "1.234" is on its way while typed ("1.2345" is a number); left so, it is answered
    // with both of its readings.
    nachlass->clear();
    Type(nachlass, "1.234");
    // Prepared only after the typing, which shows that "1.234" raises no message until Tab leaves
    // the field.
    AnswerMessage(&caption, &text);
    QTest::keyClick(nachlass, Qt::Key_Tab);
    QVERIFY2(text.contains("mehrdeutig") && text.contains(" 1234 ") && text.contains(" 1,234 "), qPrintable(text));
    QTRY_COMPARE(QApplication::focusWidget(), nachlass);
    nachlass->clear();
    // Sets a discount of 2 percent, which enters the total checked below.
    QTest::keyClicks(nachlass, "2");

    auto* ep = p.Field("EP", "CPositionGrunddaten");
    auto* gb = p.Field("GB", "CPositionGrunddaten");
    // The comma settles that the dot groups thousands: 1234,5 times 10 is 12345, and less 2
    // percent it is 12098,10.
    Type(ep, "1.234,5");
    QCOMPARE(gb->text(), QString("12098,10"));
    QTest::keyClick(ep, Qt::Key_Tab);
    // The tidied text has no grouping dot, so it cannot be read in two ways later.
    QCOMPARE(ep->text(), QString("1234,50"));
    // The picture is there to be looked at; the test compares nothing with it.
    p.Frame().grab().save(Shot("form-german-number"));
    p.Show(p.Item(kTypePosition, "01000020"));
    QCOMPARE(Member(pos, P::EP), "1234,50");
    QCOMPARE(Member(pos, P::NachlassProz), "2,00");
  }

  // An alternative stays out of the totals. Its total field shows a fixed text that a typed price
  // must not replace, and that text must not end up in the bid: GB stays empty there while EP is
  // stored.
  void alternativeShowsOnlyItsUnitPrice() {
    FormsProgram p;
    GaebObject* alternative = p.Item(kTypePosition, "01000030");
    p.Show(alternative);
    auto* gb = p.Field("GB", "CPositionGrunddaten");
    QCOMPARE(gb->text(), QString("Nur Einh.-Preis"));
    Type(p.Field("EP", "CPositionGrunddaten"), "3");
    QCOMPARE(gb->text(), QString("Nur Einh.-Preis"));
    p.Show(p.Item(kTypePosition, "01000010"));
    QCOMPARE(Member(alternative, P::EP), "3,00");
    QCOMPARE(Member(alternative, P::GB), "");
  }

  void componentsAndHours() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000020");
    p.Show(pos);
    auto* sheet = p.Field<QTabWidget>("CPositionPropertySheet");
    // A position priced in components opens on the components page, not on the basic data.
    QCOMPARE(sheet->currentWidget()->objectName(), QString("CPositionEPAnteile"));
    p.Frame().FocusDetailView();
    QCOMPARE(QApplication::focusWidget(), p.Field("EP", "CPositionEPAnteile"));
    QWidget* page = sheet->currentWidget();
    // The labels are gathered as a list because the test cares that each is present, not where it
    // stands.
    QStringList labels;
    for (QLabel* l : page->findChildren<QLabel*>()) labels << l->text();
    for (const char* label : {"Lohn:", "Stoffe:", "Geräte:", "EP-Anteil 4:", "Stunden/Einh.", "Stunden:"})
      QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
    // The fourth component takes no entry in this fixture, unlike the three filled below.
    QVERIFY(p.Field("EPAnteil4", "CPositionEPAnteile")->isReadOnly());

    // The unit price is the sum of the components: 10 + 20,5 + 0 gives 30,50.
    Type(p.Field("EPAnteil1", "CPositionEPAnteile"), "10");
    Type(p.Field("EPAnteil2", "CPositionEPAnteile"), "20,5");
    Type(p.Field("EPAnteil3", "CPositionEPAnteile"), "0");
    QCOMPARE(p.Field("EP", "CPositionEPAnteile")->text(), QString("30,50"));
    // The hours are the time per unit times the quantity: 1,25 times 2 is 2,50.
    Type(p.Field("Zeit", "CPositionEPAnteile"), "1,25");
    QCOMPARE(p.Field("Stunden", "CPositionEPAnteile")->text(), QString("2,50"));  // 2 units

    // The other page shows what the first one wrote.
    sheet->setCurrentIndex(0);
    QCOMPARE(Member(pos, P::EPAnteil2), "20,50");
    QCOMPARE(Member(pos, P::EP), "30,50");
    QCOMPARE(Member(pos, P::Zeit), "1,25");
    QCOMPARE(p.Field("EP", "CPositionGrunddaten")->text(), QString("30,50"));
    QCOMPARE(p.Field("GB", "CPositionGrunddaten")->text(), QString("61,00"));
  }

  void subDescriptionQuantity() {
    FormsProgram p;
    // The fixture's first sub-description is meant, so no OZ is given.
    GaebObject* sub = p.Item(kTypeUnterBeschr);
    p.Show(sub);
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CUnterBeschrView"));
    QCOMPARE(p.Field("OZ")->text(), QString(" 1. 0.  40"));
    auto* menge = p.Field("Menge", "CUnterBeschrGrunddaten");
    // Here the quantity is the bidder's to enter, in contrast to the position in the first test.
    QVERIFY(!menge->isReadOnly());
    // The field keeps three decimals: the third one typed is no rounding away.
    Type(menge, "12,345");
    QTest::keyClick(menge, Qt::Key_Tab);
    QCOMPARE(menge->text(), QString("12,345"));
    p.Show(p.Item(kTypePosition, "01000010"));
    QCOMPARE(Member(sub, members::UnterBeschr::Menge), "12,345");
  }

  void surchargeFollowsEveryRateChange() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    // Set through the editor, not a form, so the surcharge base is 10 times 10, or 100,00, before
    // the form opens.
    QCOMPARE(p.app->Doc().Edits().SetNumber(*pos, P::EP, "10"), document::EditStatus::kChanged);
    GaebObject* z = p.Item(kTypeZuschlPosition);
    p.Show(z);
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CZuschlPositionView"));
    QCOMPARE(p.Field("ZuschlArt")->text(), QString("zu bezuschlagende Positionen"));
    QCOMPARE(p.Field("GBZuschl")->text(), QString("100,00"));
    // This form writes while one types: the rate and the 5 percent of 100,00 are in place without
    // leaving the field.
    Type(p.Field("Zuschlag"), "5");
    QCOMPARE(Member(z, members::ZuschlPosition::Zuschlag), "5,00");
    QCOMPARE(p.Field("GB")->text(), QString("5,00"));
    QString caption, text;
    AnswerMessage(&caption, &text);
    // A refused entry is thrown away here and the field goes back to 5,00, whereas the position
    // form keeps the refused text and the focus.
    Type(p.Field("Zuschlag"), "x");
    QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
    QCOMPARE(p.Field("Zuschlag")->text(), QString("5,00"));
  }

  // Opening the surcharge form shows the base of now, also where no edit has brought the
  // surcharge positions up to date yet.
  void surchargeFormShowsTheBaseOfNow() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    // Writing the member directly goes past the editor, which would have updated the surcharge
    // positions too.
    pos->Member(P::EP)->SetText("10,00");  // as a working file may hold it
    // Recalculates this position only, so the surcharge position's base is still out of date when
    // its form opens.
    document::RecalcPosition(*pos);
    GaebObject* z = p.Item(kTypeZuschlPosition);
    p.Show(z);
    QCOMPARE(p.Field("GBZuschl")->text(), QString("100,00"));
    // The base is brought up to date in the bid as well, not merely on display.
    QCOMPARE(Member(z, members::ZuschlPosition::GBZuschl), "100,00");
  }

  void sectionDiscountsAndSectionsOutsideTheTotals() {
    FormsProgram p;
    // Gives the section a sum of 100,00, from which the fixture's fixed discount of 10 leaves
    // 90,00.
    QCOMPARE(p.app->Doc().Edits().SetNumber(*p.Item(kTypePosition, "01000010"), P::EP, "10"),
             document::EditStatus::kChanged);
    GaebObject* section = p.Item(kTypeLVBereich, "01");
    p.Show(section);
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CLVBereich"));
    QCOMPARE(p.Field<QPlainTextEdit>("Bereichsart")->toPlainText(), QString("Normalbereich"));
    QCOMPARE(p.Field("Summe")->text(), QString("100,00"));
    QCOMPARE(p.Field("NachlassAbs")->text(), QString("10"));
    QCOMPARE(p.Field("SummeNachNL")->text(), QString("90,00"));
    // A section holds one kind of discount at a time: typing a percentage empties the fixed
    // amount, and 5 percent off 100,00 gives 95,00.
    Type(p.Field("NachlassProz"), "5");
    QCOMPARE(p.Field("NachlassAbs")->text(), QString());
    QCOMPARE(p.Field("SummeNachNL")->text(), QString("95,00"));
    // The lump sum is stored beside the computed sums; the total after discount stays 95,00.
    Type(p.Field("SummePsch"), "80");
    p.Show(p.Item(kTypePosition, "01000010"));
    namespace B = members::LVBereich;
    QCOMPARE(Member(section, B::NachlassProz), "5,00");
    QCOMPARE(Member(section, B::NachlassAbs), "");
    QCOMPARE(Member(section, B::SummePsch), "80,00");
    QCOMPARE(Member(section, B::SummeNachNL), "95,00");

    // A lump sum a section outside the totals still holds goes with its commit, so that it
    // never reaches the bid.
    GaebObject* outside = p.Item(kTypeLVBereich, "0201");
    // Written directly, since the form keeps this field read-only for such a section.
    outside->Member(B::SummePsch)->SetText("500,00");
    p.Show(outside);
    QCOMPARE(p.Field("Summe")->text(), QString("Nur Einh.-Preise"));
    QCOMPARE(p.Field("SummeNachNL")->text(), QString());
    QVERIFY(p.Field("SummePsch")->isReadOnly());
    // Nothing was typed, yet leaving the form still commits it and empties the lump sum.
    p.Show(p.Item(kTypePosition, "01000010"));
    QCOMPARE(Member(outside, B::SummePsch), "");
  }

  void lvTotalsVatAndTimeUnit() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    QCOMPARE(p.app->Doc().Edits().SetNumber(*pos, P::EP, "10"), document::EditStatus::kChanged);
    GaebObject* lv = p.Item(kTypeLV);
    // The form is that of the LV, but the values it edits are members of this object in one of its
    // slots.
    GaebObject* info = lv->Slot(kinds::LV::LVInfo);
    p.Show(lv);
    QCOMPARE(p.Frame().Detail()->objectName(), QString("LVInfoView"));
    // The position comes to 100,00 and the section's fixed discount of 10 leaves 90,00; with 19
    // percent VAT that is 107,10.
    QCOMPARE(p.Field("Summe")->text(), QString("90,00"));
    QCOMPARE(p.Field("USt")->text(), QString("19,00"));
    QCOMPARE(p.Field("SummeBrutto")->text(), QString("107,10"));
    // The lump sum takes the place of the computed total as the base: 100 plus 19 percent is
    // 119,00.
    Type(p.Field("SummePsch"), "100");
    QCOMPARE(p.Field("SummeBrutto")->text(), QString("119,00"));

    QString caption, text;
    // The unit is checked when its field is left, not while typing, so it is the setFocus below
    // that opens the box.
    AnswerMessage(&caption, &text);
    Type(p.Field("BezZeit"), "Std");
    p.Field("USt")->setFocus();
    QCOMPARE(text, QString("Für die Zeiteinheit ist nur 'Stunden', 'Minuten' oder '' erlaubt."));
    QTRY_COMPARE(QApplication::focusWidget(), p.Field("BezZeit"));
    // The refused text is still there and the field has the focus, so Type would add to it.
    p.Field("BezZeit")->clear();
    Type(p.Field("BezZeit"), "minuten");
    p.Field("USt")->setFocus();
    // Upper and lower case do not matter on entry; the field takes the accepted spelling.
    QCOMPARE(p.Field("BezZeit")->text(), QString("Minuten"));

    p.Show(pos);
    namespace I = members::LVInfo;
    QCOMPARE(Member(info, I::USt), "19,00");
    QCOMPARE(Member(info, I::SummePsch), "100,00");
    QCOMPARE(Member(info, I::SummeBrutto), "119,00");
    QCOMPARE(Member(info, I::BezZeit), "Minuten");
    // Changing the unit also reaches the times of the positions, which are now in minutes.
    // Comparing decimals makes the number count and not its decimals as written.
    QVERIFY(Decimal::ParseStored(pos->MemberText(P::Zeit)) == Decimal(90));
  }

  void defaultVatRateIsAUserSetting() {
    // With the settings cleared by init(), this is the built-in rate.
    QCOMPARE(DefaultVatRate(), std::string("19,00"));
    {
      // The block ends this program before the next one starts, so the rate seen there can only
      // come from the stored setting.
      Program p;
      AnswerModal([](QWidget* w) {
        auto* rate = w->findChild<QLineEdit*>("UStVorgabe");
        QVERIFY(rate);
        QCOMPARE(rate->text(), QString("19,00"));
        rate->setText("7");
        static_cast<QDialog*>(w)->accept();
      });
      p.Frame().Action(Command::kVatDefault)->trigger();
      // The setting is stored in the tidied form, "7,00" for an entry of "7".
      QCOMPARE(QSettings().value("Kalvora/UStVorgabe").toString(), QString("7,00"));

      // A rate that is no number is refused and the dialog stays.
      QString caption, text;
      bool stayed = false;
      AnswerModal([&caption, &text, &stayed](QWidget* w) {
        w->findChild<QLineEdit*>("UStVorgabe")->setText("sieben");
        // The message box opens from within accept(), on top of this dialog, so its answer is
        // prepared inside this one.
        AnswerMessage(&caption, &text);
        static_cast<QDialog*>(w)->accept();
        // Read as soon as accept() has returned, by which time the message is answered; the
        // reject() afterwards would hide the difference.
        stayed = w->isVisible();
        static_cast<QDialog*>(w)->reject();
      });
      p.Frame().Action(Command::kVatDefault)->trigger();
      QCOMPARE(text, QString("Die Eingabe ergibt keine gültige Zahl."));
      QVERIFY(stayed);
      // Neither the refused entry nor the cancelling has touched the stored rate.
      QCOMPARE(DefaultVatRate(), std::string("7,00"));
    }
    // An LV without a rate gets the user's.
    FormsProgram p;
    // Nothing was selected: the program starts with the form of the LV.
    QCOMPARE(p.Frame().Detail()->objectName(), QString("LVInfoView"));
    QCOMPARE(p.Field("USt")->text(), QString("7,00"));
  }

  void generalPages() {
    FormsProgram p;
    // The root of the bid has the general pages as its form.
    p.Show(&p.Bid());
    QCOMPARE(p.Frame().Detail()->objectName(), QString("CAllgemeinInfos"));
    auto* sheet = p.Field<QTabWidget>("CAllgemeinPropertySheet");
    QStringList tabs;
    for (int i = 0; i < sheet->count(); ++i) tabs << sheet->tabText(i);
    QCOMPARE(tabs, (QStringList{"Informationen zum Auftragnehmer", "Informationen zum Auftraggeber",
                                "GAEB Informationen", "Projektinformationen", "Vergabeinformationen"}));
    p.Frame().FocusDetailView();
    QCOMPARE(QApplication::focusWidget(), p.Field("Name1", "AN_View"));
    Type(p.Field("Name1", "AN_View"), "Bau GmbH");
    Type(p.Field("PLZ", "AN_View"), "79100");

    // As with a position, changing the page leaves the one before it; that its entries arrived is
    // checked further down.
    sheet->setCurrentIndex(1);
    const QString address = p.Field<QPlainTextEdit>("Adresse", "AG_View")->toPlainText();
    // Empty parts of the address keep their labelled line.
    QVERIFY2(address.startsWith("Name1: Stadt Beispiel\nName2 ¹: \n"), qPrintable(address));
    QVERIFY2(address.endsWith("Bankbezeichnung ¹: Volksbank\nBankleitzahl ¹: 20030040\nKontonummer ¹: 815\n"),
             qPrintable(address));
    sheet->setCurrentIndex(2);
    QCOMPARE(p.Field("Version", "GaebInfoView")->text(), QString("1.1"));
    sheet->setCurrentIndex(3);
    QCOMPARE(p.Field<QPlainTextEdit>("ZusText", "CPrjInfoView")->toPlainText(), QString("Pläne\nplan.pdfLageplan\n"));
    sheet->setCurrentIndex(4);
    QCOMPARE(p.Field("Art", "VergabeInfoView")->text(), QString("Beschränke Ausschreibung"));
    auto* offer = p.Field("AngebDatum", "VergabeInfoView");
    // The date of the offer is filled in with today's date.
    QCOMPARE(offer->text(), QString::fromStdString(presentation::TodayText()));
    // Cleared by hand so that only the typed date is left, which is then padded to two digits for
    // day and month.
    offer->clear();
    Type(offer, "1.2.2001");
    QTest::keyClick(offer, Qt::Key_Tab);
    QCOMPARE(offer->text(), QString("01.02.2001"));

    // Showing another object commits the general pages, so the bid can be read afterwards.
    p.Show(p.Item(kTypeLV));
    GaebObject* vergabe = p.Bid().Slot(kinds::GAEB::Vergabe);
    GaebObject* address2 = vergabe->Slot(kinds::Vergabe::AN)->Slot(kinds::AN::Adresse);
    QCOMPARE(Member(address2, members::Adresse::Name1), "Bau GmbH");
    QCOMPARE(Member(address2, members::Adresse::PLZ), "79100");
    QCOMPARE(Member(vergabe->Slot(kinds::Vergabe::VergabeInfo), members::VergabeInfo::AngebDatum), "01.02.2001");

    // A tender read from GAEB 90 has neither GAEB 2000 file information nor an award kind.
    document::SetSettingInt(p.Bid(), "_GAEB90", 1);
    // The setting was changed behind the form's back; coming from the LV, the pages are filled
    // anew and take it into account.
    p.Show(&p.Bid());
    sheet = p.Field<QTabWidget>("CAllgemeinPropertySheet");
    sheet->setCurrentIndex(2);
    QCOMPARE(p.Field("Version", "GaebInfoView")->text(), QString());
    sheet->setCurrentIndex(4);
    QCOMPARE(p.Field("Art", "VergabeInfoView")->text(), QString());
  }

  void completionDialog() {
    FormsProgram p;
    GaebObject* pos = p.Item(kTypePosition, "01000010");
    p.Show(pos);
    QStringList entries;
    QString count;
    AnswerModal([&entries, &count](QWidget* w) {
      QCOMPARE(w->objectName(), QString("CTextCompletionDialog"));
      QCOMPARE(w->windowTitle(), QString("Bietertextergänzung"));
      auto* number = w->findChild<QComboBox*>("Nummer");
      for (int i = 0; i < number->count(); ++i) entries << number->itemText(i);
      count = w->findChild<QLabel*>("Anzahl")->text();
      auto* answer = w->findChild<QPlainTextEdit*>("Textergaenzung");
      QCOMPARE(w->findChild<QPlainTextEdit*>("FragenderText")->toPlainText(), QString("Fabrikat: "));
      // The dialog puts the focus in the answer field, so the bidder can type at once.
      QTRY_COMPARE(QApplication::focusWidget(), answer);
      answer->selectAll();
      QTest::keyClicks(answer, "KS 12");
      // Changing the number keeps the answer typed so far, which the way back to entry 0 shows
      // below.
      number->setCurrentIndex(1);
      // An open completion starts as a single blank; without selectAll() the answer would be typed
      // next to it.
      QCOMPARE(answer->toPlainText(), QString(" "));
      answer->selectAll();
      QTest::keyClicks(answer, "MG III");
      number->setCurrentIndex(0);
      QCOMPARE(answer->toPlainText(), QString("KS 12"));
      // One press inserts the answers to all the numbers, not just the one on display.
      w->findChild<QPushButton*>("Einfuegen")->click();
    });
    p.Frame().DispatchCommand(Command::kTextCompletion);
    QCOMPARE(entries, (QStringList{"1", "2"}));
    QCOMPARE(count, QString("von 2"));
    const GaebObject* description = pos->Slot(kinds::Position::Beschreibung);
    // Only the two TB parts have been filled; the TA part is the tender's own text and stays. The
    // stored text carries the marks TA01, TB01 and TB02, which the form leaves out.
    QCOMPARE(Member(description, members::Beschreibung::Langtext),
             "Mauerwerk herstellen. Norm [TA01nach [DIN 1053]], Stein [TB01Fabrikat: [KS 12] oder gleichwertig], "
             "Mörtel [TB02Typ: [MG III]].");
    // The form shows the completed text again.
    QCOMPARE(p.Field<QPlainTextEdit>("Langtext")->toPlainText(),
             QString("Mauerwerk herstellen. Norm [nach [DIN 1053]], Stein [Fabrikat: [KS 12] oder gleichwertig], "
                     "Mörtel [Typ: [MG III]]."));

    // Cancelled, the text stays as it is.
    AnswerModal([](QWidget* w) {
      QTest::keyClicks(w->findChild<QPlainTextEdit*>("Textergaenzung"), "X");
      w->findChild<QPushButton*>("Abbruch")->click();
    });
    p.Frame().DispatchCommand(Command::kTextCompletion);
    QVERIFY(Member(description, members::Beschreibung::Langtext).find("KS 12]") != std::string::npos);

    // A section has no text to complete, so the command answers with a message in place of the
    // dialog.
    p.Show(p.Item(kTypeLVBereich, "01"));
    QString caption, text;
    AnswerMessage(&caption, &text);
    p.Frame().DispatchCommand(Command::kTextCompletion);
    QCOMPARE(text, QString("Hier ist keine Bietertextergängzung vorhanden."));
    QCOMPARE(caption, QString("Kalvora"));
  }

  void f4ThenAPriceThenCtrlSStoresThePrice() {
    QTemporaryDir dir;
    const QString kvr = ExampleWorkingFile(dir);
    FormsProgram p({kvr});
    p.Frame().FocusTree();
    // F4 in the tree goes to the next empty price and puts the focus in its field.
    Press(&p.Frame(), Qt::Key_F4);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString("EP"));
    QTest::keyClicks(QApplication::focusWidget(), "47,11");
    // The price field still has the focus here. Saving has to commit the open form first, or the
    // file would lack the price just typed.
    Press(&p.Frame(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(FileText(kvr).contains("[EP]47,11[end]"));
  }

  void completeBidInTheGuiAlone() {
    QTemporaryDir dir;
    const QString kvr = ExampleWorkingFile(dir);
    FormsProgram p({kvr});
    GaebTree& bid = p.app->Tree();

    // The bidder's name and postcode.
    QVERIFY(p.Tree().SelectObject(&bid));
    p.Frame().FocusDetailView();
    // Relies on the general form giving the focus to the name field.
    QTest::keyClicks(QApplication::focusWidget(), "Hoch- und Tiefbau Muster GmbH");
    auto* plz = p.Frame().Detail()->findChild<QLineEdit*>("PLZ");
    plz->setFocus();
    QTest::keyClicks(plz, "79100");

    // Every empty unit price and surcharge rate, one F4 after the other; the position that
    // is priced in components gets its components.
    p.Frame().FocusTree();
    int priced = 0;
    // The bound ends the test if F4 should keep finding something; the loop normally leaves
    // through the break.
    for (int step = 0; step < 100; ++step) {
      GaebObject* before = p.app->Frame()->CurrentObject();
      Press(&p.Frame(), Qt::Key_F4);
      QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != p.Frame().Tree());
      GaebObject* now = p.app->Frame()->CurrentObject();
      // F4 that stays on the same object is the sign that no empty price is left.
      if (now == before) break;  // no empty price left
      QWidget* field = QApplication::focusWidget();
      if (now->TypeId() == kTypeZuschlPosition) {
        QCOMPARE(field->objectName(), QString("Zuschlag"));
        QTest::keyClicks(field, "4,5");
      } else if (presentation::StartPage(*now) == presentation::PositionPage::kComponents) {
        QCOMPARE(field->objectName(), QString("EP"));
        QWidget* page = p.Frame().Detail()->findChild<QWidget*>("CPositionEPAnteile");
        // The components add up to the unit price: 30 + 12,5 gives 42,50. Typing into EP itself is
        // left to the other positions.
        Type(page->findChild<QLineEdit*>("EPAnteil1"), "30");
        Type(page->findChild<QLineEdit*>("EPAnteil2"), "12,5");
        QCOMPARE(page->findChild<QLineEdit*>("EP")->text(), QString("42,50"));
      } else {
        QCOMPARE(field->objectName(), QString("EP"));
        // Gives differing prices from 10,25 up to 89,25 and then starts over: the 81st would be
        // 10,25 again.
        QTest::keyClicks(field, QString::number(10 + priced % 80) + ",25");
      }
      ++priced;
    }
    QVERIFY2(priced >= 35, qPrintable(QString::number(priced)));

    // A section discount and a lump sum of the LV.
    GaebObject* lv = bid.Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::LV);
    GaebObject* section = lv->Slot(kinds::LV::LVBereich);
    QVERIFY(p.Tree().SelectObject(section));
    Type(p.Frame().Detail()->findChild<QLineEdit*>("NachlassProz"), "2");
    // Selecting the LV also commits the discount just typed into the section.
    QVERIFY(p.Tree().SelectObject(lv));
    Type(p.Frame().Detail()->findChild<QLineEdit*>("SummePsch"), "250000");

    // The bidder completions of every text that asks for them.
    int completed = 0;
    // The positions are gathered before any is edited, so the walk does not depend on what the
    // completions change.
    std::vector<GaebObject*> items;
    std::vector<GaebObject*> stack{lv};
    while (!stack.empty()) {
      GaebObject* o = stack.back();
      stack.pop_back();
      for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
      // Only positions are asked, and one without a description is passed over.
      const GaebObject* d = o->TypeId() == kTypePosition ? o->Slot(kinds::Position::Beschreibung) : nullptr;
      if (d && document::AnnouncesBidderCompletions(*d)) items.push_back(o);
    }
    for (GaebObject* item : items) {
      QVERIFY(p.Tree().SelectObject(item));
      AnswerModal([&completed](QWidget* w) {
        auto* number = w->findChild<QComboBox*>("Nummer");
        auto* answer = w->findChild<QPlainTextEdit*>("Textergaenzung");
        // Runs through all the numbers of the dialog, since the insert button at the end takes
        // them together.
        for (int i = 0; i < number->count(); ++i) {
          number->setCurrentIndex(i);
          answer->selectAll();
          // The running number makes each answer different from the others.
          QTest::keyClicks(answer, "Muster " + QString::number(++completed));
        }
        w->findChild<QPushButton*>("Einfuegen")->click();
      });
      // Opens the completion dialog by its shortcut, with the answer above already waiting.
      Press(&p.Frame(), Qt::Key_B, Qt::ControlModifier);
    }
    QCOMPARE(items.size(), std::size_t(7));
    QVERIFY(completed >= 7);

    // Save, then export: the check finds nothing missing, so no report opens.
    Press(&p.Frame(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = FileText(kvr);
    QVERIFY(saved.contains("[SummePsch]250000,00[end]"));
    // The completed texts keep their lines.
    QVERIFY(saved.contains("Turmdrehkran: &#91;TB01Fabrikat/Typ: &#91;Muster "));
    // Compared as code page 1252 bytes with the file's CR LF. The literal is split after \xFC
    // because the "be" that follows would otherwise be read as further hex digits.
    QVERIFY(
        saved.contains("ausschlie\xDFlich \xFC"
                       "ber die\r\n"));
    const QString d84 = dir.filePath("Kita.d84");
    // The cast holds only for Qt's own file dialog.
    AnswerModal([d84](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      QVERIFY(files);
      files->selectFile(d84);
      static_cast<QDialog*>(files)->accept();
    });
    p.Frame().Action(Command::kExportD84)->trigger();
    QVERIFY(QFile::exists(d84));
    // An empty text from the same check means that nothing is missing.
    QCOMPARE(document::D84CheckText(bid), std::string());
    QVERIFY(FileText(d84).contains("[Name1]Hoch- und Tiefbau Muster GmbH[end]"));
  }

  // Every form on the example, its prices entered, as the bidder sees it.
  void screenshotsOfEveryForm() {
    QTemporaryDir dir;
    const QString kvr = ExampleWorkingFile(dir);
    Program p({kvr});
    p.Frame().resize(1180, 760);
    // A wide right part leaves the forms room enough to be seen whole.
    p.Frame().findChild<QSplitter*>("Splitter")->setSizes({360, 820});
    GaebTree& bid = p.app->Tree();
    document::Editor& edits = p.app->Doc().Edits();
    GaebObject* lv = bid.Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::LV);
    int n = 0;
    std::vector<GaebObject*> stack{lv};
    while (!stack.empty()) {
      GaebObject* o = stack.back();
      stack.pop_back();
      for (GaebObject* c = o->FirstChildObject(); c; c = GaebObject::NextObject(c)) stack.push_back(c);
      // Whether the first component can be edited tells the two kinds of position apart. The sum
      // is 12 + ((n * 7) % 180), so the prices run 12,40, 19,40, 26,40 and so on.
      if (o->TypeId() == kTypePosition && !document::Editor::IsEditable(*o, P::EPAnteil1))
        edits.SetNumber(*o, P::EP, std::to_string(12 + n++ * 7 % 180) + ",40");
      if (o->TypeId() == kTypePosition && document::Editor::IsEditable(*o, P::EPAnteil1)) {
        // These positions get their unit price from the sum, here 42,70.
        edits.SetNumber(*o, P::EPAnteil1, "28,50");
        edits.SetNumber(*o, P::EPAnteil2, "14,20");
      }
      if (o->TypeId() == kTypeZuschlPosition) edits.SetNumber(*o, members::ZuschlPosition::Zuschlag, "3,5");
    }
    p.Tree().expandAll();
    // The layout follows new label texts once the events have run, as on the screen.
    auto grab = [&p](const QString& name) {
      QCoreApplication::processEvents();
      QVERIFY(p.Frame().grab().save(Shot(name)));
    };
    auto shoot = [&p, &grab](GaebObject* o, const char* name) {
      QVERIFY(p.Tree().SelectObject(o));
      grab(name);
    };
    shoot(Find(*lv, kTypePosition, "010101010"), "form_position_grunddaten");
    shoot(Find(*lv, kTypePosition, "030101020"), "form_position_ep_anteile");
    shoot(Find(*lv, kTypeUnterBeschr), "form_unterbeschreibung");
    shoot(Find(*lv, kTypeZuschlPosition), "form_zuschlagsposition");
    shoot(Find(*lv, kTypeLVBereich, "0301"), "form_lvbereich");
    shoot(lv, "form_lv");
    QVERIFY(p.Tree().SelectObject(&bid));
    auto* sheet = p.Frame().Detail()->findChild<QTabWidget*>("CAllgemeinPropertySheet");
    // The names follow the order of the tabs and have to match them in number, as the loop below
    // picks them by tab index.
    const char* pages[] = {"allgemein_auftragnehmer", "allgemein_auftraggeber", "allgemein_gaeb", "allgemein_projekt",
                           "allgemein_vergabe"};
    for (int i = 0; i < sheet->count(); ++i) {
      sheet->setCurrentIndex(i);
      grab(QString("form_") + pages[i]);
    }
    QVERIFY(p.Tree().SelectObject(Find(*lv, kTypePosition, "010101010")));
    // Rejected after the picture, so the completion texts stay as they are.
    AnswerModal([](QWidget* w) {
      QVERIFY(w->grab().save(Shot("dialog_bietertextergaenzung")));
      static_cast<QDialog*>(w)->reject();
    });
    p.Frame().DispatchCommand(Command::kTextCompletion);
    AnswerModal([](QWidget* w) {
      QVERIFY(w->grab().save(Shot("dialog_umsatzsteuer_vorgabe")));
      static_cast<QDialog*>(w)->reject();
    });
    p.Frame().Action(Command::kVatDefault)->trigger();
  }
};

// The class with Q_OBJECT lives in a source file, so the output of moc has to be included after
// it.
KALVORA_UI_TEST_MAIN(FormsTest)
#include "FormsTest.moc"
