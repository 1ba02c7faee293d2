// SPDX-License-Identifier: GPL-3.0-or-later
// The LV tree over a real import: labels, the eight navigation walks with their edges, the
// selection after import, and the text views the selection opens.
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "document/PrivateData.h"
#include "ui/Commands.h"
#include "ui/DetailViews.h"
#include "ui/LvTreeView.h"
#include "ui/QtText.h"
#include "ui/TreeLabels.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;
using kalvora::presentation::ItemKind;

namespace {

// Walks the model depth first and returns the first match, an invalid index if there is none. It
// asks the model, not the view, so nodes in collapsed sections are found too. The whole label has
// to match: "20" does not find "20. Verfüllen".
QModelIndex FindLabel(LvTreeView& tree, const QString& label, const QModelIndex& parent = QModelIndex()) {
  LvTreeModel& m = tree.Model();
  for (int r = 0; r < m.rowCount(parent); ++r) {
    QModelIndex i = m.index(r, 0, parent);
    if (m.LabelAt(i) == label) return i;
    QModelIndex below = FindLabel(tree, label, i);
    if (below.isValid()) return below;
  }
  return QModelIndex();
}

// Lists a node before its children, which is the order on screen with everything open. The result
// is flat and does not show the depth of a node.
QStringList AllLabels(LvTreeView& tree, const QModelIndex& parent = QModelIndex()) {
  QStringList out;
  LvTreeModel& m = tree.Model();
  for (int r = 0; r < m.rowCount(parent); ++r) {
    QModelIndex i = m.index(r, 0, parent);
    out << m.LabelAt(i) << AllLabels(tree, i);
  }
  return out;
}

// Selects as a click would, so the window reacts and changes its right pane. An unknown label
// fails the test but returns just from this helper.
void SelectLabel(LvTreeView& tree, const QString& label) {
  QModelIndex i = FindLabel(tree, label);
  QVERIFY2(i.isValid(), qPrintable(label));
  // Starts at the parent: the ancestors are opened, while the node itself stays as it was. The
  // navigation cases that start on a closed section depend on this.
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) tree.expand(p);
  tree.setCurrentIndex(i);
}

// A Position below a two-level OZ structure, built through the catalogue for the flag table.
struct LabelTree {
  // Owns all objects; section is a plain pointer into it and is valid as long as the LabelTree
  // lives.
  GaebTree tree;
  GaebObject* section = nullptr;
  LabelTree() {
    GaebObject* vergabe = tree.CreateVergabe();
    GaebObject* lv = vergabe->CreateLV();
    GaebObject* info = lv->CreateLVInfo();
    // The mask has levels of 2, 2 and 4 characters, so "01020030" splits into 01, 02 and 0030.
    for (int length : {2, 2, 4}) info->CreateLVGlied()->Member("Laenge")->SetText(std::to_string(length));
    section = lv->CreateLVBereich();
    section->Member("OZ")->SetText("01");
    section->Member("Bez")->SetText("Rohbau");
    GaebObject* inner = section->CreateLVBereich();
    // A section carries its full number including that of the section above. This one gets no Bez,
    // which otherLabels relies on for a label ending in a blank.
    inner->Member("OZ")->SetText("0102");
    section = inner;
  }
};

}  // namespace

// All tests share one Program, and Qt Test runs the slots in the order they are declared. A test
// must therefore set the view mode it needs and undo changes to the tree, followed by ReloadTree.
// The first test looks at the state right after the import, and the last one leaves a moved node
// behind, so both have to keep their places.
class TreeTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  // Filled while the program starts, as the log is closed during the import, and checked later by
  // the first test.
  QString importLogTitle_;

  LvTreeView& Tree() { return program_->Tree(); }
  MainWindow& Frame() { return program_->Frame(); }
  QString Current() { return Tree().SelectedLabel(); }

 private slots:
  void initTestCase() {
    // Has to come before the program is built: the first test expects the table mode that empty
    // settings give.
    ClearSettings();
    // The positions that arrive with a price are recalculated, so the import shows its log.
    CloseNextModal(nullptr, &importLogTitle_);
    // The file is imported while the program is being built, so the answer to the import log is
    // registered before this line.
    program_ = std::make_unique<Program>(QStringList{TempCopy(FixturePath("navigation.d83"))});
    QVERIFY(program_->started);
    Frame().activateWindow();
    // The navigation tests ask for the focus widget, and Qt reports none while no window of the
    // application is active.
    QVERIFY(QTest::qWaitForWindowActive(&Frame()));
  }

  // Destroys the window here, while the application object still exists.
  void cleanupTestCase() { program_.reset(); }
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void importSelectsTheLastLvAndShowsTheTable() {
    QCOMPARE(importLogTitle_, QString("GAEB 2000 Import"));
    QCOMPARE(Current(), QString("NAV Navigationstest"));
    QVERIFY(Tree().isExpanded(Tree().currentIndex()));
    // The selection in the tree and the object the window holds have to agree on the LV.
    QCOMPARE(program_->app->Frame()->CurrentObject()->TypeId(), kTypeLV);
    // Table mode is on with empty settings.
    QCOMPARE(Frame().DetailKey(), QString("Tabelle"));
    QCOMPARE(Tree().Model().LabelAt(Tree().Model().index(0, 0)), QString("Allgemein"));
  }

  void labelsFollowTheOzMaskFlagsAndShortTexts() {
    const QStringList expected = {
        "Allgemein",
        "NAV Navigationstest",
        " Vorbemerkung",  // a note without bidder completion starts with a blank
        "1. Rohbau",
        "1. Erdarbeiten",
        "10. Aushub",
        "20. Verfüllen",
        "2. Mauerarbeiten",
        "30.[G,Bo,TB] Mauerwerk",
        "40. Zuschlag",
        "2. Ausbau",
        "1 Beton",
        "[TB] Betongüte",
        "10. Estrich",  // a blank level of the OZ takes the next level's segment
        "20",           // no description, no flags: the segment alone
    };
    QCOMPARE(AllLabels(Tree()), expected);
  }

  // The cases use the mask {2, 2, 4}, with levels counted from 1. For "01020030" at level 3 the
  // first four characters are passed over, "0030" remains, and without its leading zeros it gives
  // "30".
  void segments_data() {
    QTest::addColumn<QString>("oz");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("segment");
    QTest::newRow("position at level 3") << "01020030" << 3 << "30";
    QTest::newRow("section at level 1") << "01" << 1 << "1";
    // Leading zeros are dropped, but the last digit stays, so a segment of zeros does not become
    // empty.
    QTest::newRow("zeros keep the last") << "00" << 1 << "0";
    // Characters 3 and 4 are blank, so level 2 has no text of its own and the segment of level 3,
    // "0030", is used.
    QTest::newRow("blank level moves on") << "01  0030" << 2 << "30";
    QTest::newRow("trailing blanks") << "1 " << 1 << "1";
    // The mask has three levels; asking for a fourth gives an empty text instead of an error.
    QTest::newRow("beyond the mask") << "01020030" << 4 << "";
    // Level 2 would start at the third character, which this text does not have.
    QTest::newRow("text shorter than the level") << "01" << 2 << "";
  }
  void segments() {
    QFETCH(QString, oz);
    QFETCH(int, level);
    QFETCH(QString, segment);
    QCOMPARE(QString::fromStdString(OzSegment(oz.toStdString(), {2, 2, 4}, level)), segment);
  }

  // The name "TB" stands for a member of the description, the others for members of the position
  // itself. A row with TB therefore needs description set to true, as there is no object to write
  // to otherwise.
  void positionFlags_data() {
    QTest::addColumn<QStringList>("members");  // name=value pairs on the position
    QTest::addColumn<bool>("description");
    QTest::addColumn<QString>("label");
    // Without a description the dot after the number is left out as well.
    QTest::newRow("segment only") << QStringList{} << false << "30";
    QTest::newRow("example of the G, Bo and TB flags")
        << QStringList{"ZZGruppeNr=1", "ZZLfdNr=0", "Bedarf=E", "TB=J"} << true << "30.[G,Bo,TB] Mauerwerk";
    // Differs from the case above in ZZLfdNr: 0 within a group gives G, 1 gives W.
    QTest::newRow("alternative not awarded") << QStringList{"ZZGruppeNr=1", "ZZLfdNr=1"} << true << "30.[W] Mauerwerk";
    // Flags follow the number directly when there is no description. The lower-case "j" counts
    // like "J".
    QTest::newRow("removed, lead, surcharged, lower case")
        << QStringList{"Entf=j", "LeitBeschr=J", "Bezuschl=J"} << false << "30[Entf,L,Z]";
    QTest::newRow("contingency with quantity") << QStringList{"Bedarf=m"} << true << "30.[Bm] Mauerwerk";
  }
  void positionFlags() {
    QFETCH(QStringList, members);
    QFETCH(bool, description);
    QFETCH(QString, label);
    LabelTree t;
    GaebObject* p = t.section->CreatePosition();
    p->Member("OZ")->SetText("01020030");
    GaebObject* d = description ? p->CreateBeschreibung() : nullptr;
    if (d) d->Member("Kurztext")->SetText("Mauerwerk");
    for (const QString& m : members) {
      // Splits at the first "=": section 0 is the name, everything from section 1 on is the value.
      const std::string name = m.section('=', 0, 0).toStdString(), value = m.section('=', 1).toStdString();
      if (name == "TB")
        d->Member("LangtextTB")->SetText(value);
      else
        p->Member(name)->SetText(value);
    }
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*p, ItemKind::kPosition)), label);
  }

  // Changes one object step by step and makes a new LabelMaker for each check, so each label is
  // built from the members as they stand at that moment.
  void otherLabels() {
    LabelTree t;
    GaebObject* s = t.section;
    s->Member("ZZVGruppeNr")->SetText("2");
    s->Member("ZZVLfdNr")->SetText("0");
    s->Member("Entf")->SetText("J");
    // The number comes from the second level of "0102". The blank at the end is where the missing
    // Bez would follow.
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*s, ItemKind::kSection)), QString("2.[G,Entf] "));
    GaebObject* p = s->CreatePosition();
    p->Member("OZ")->SetText("01020010");
    GaebObject* sub = p->CreateUnterBeschr();
    sub->Member("UbNr")->SetText("3");
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*sub, ItemKind::kSubDescription)), QString("(3)"));
    GaebObject* d = sub->CreateBeschreibung();
    d->Member("Kurztext")->SetText("Variante");
    // Two blanks, because the place for the flags between number and text is empty; with TB set
    // below, "[TB]" stands between them.
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*sub, ItemKind::kSubDescription)), QString("(3)  Variante"));
    d->Member("LangtextTB")->SetText("J");
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*sub, ItemKind::kSubDescription)), QString("(3) [TB] Variante"));
    // Up from the inner section over the outer one to the LV.
    GaebObject* lv = static_cast<GaebObject*>(s->Parent()->Parent());
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*lv, ItemKind::kLV)), QString(""));
    lv->Slot("LVInfo")->Member("Bez")->SetText("Rohbau");
    // With Bez alone the label has no leading blank, although Name and Bez are separated by one
    // when both are present.
    QCOMPARE(ToQ(LabelMaker(t.tree).Label(*lv, ItemKind::kLV)), QString("Rohbau"));
  }

  // Each row starts from the same state: the LV open and its sections closed. The expected ends
  // follow from the label order in labelsFollowTheOzMaskFlagsAndShortTexts.
  void navigation_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("end");
    // A note is a stop for the position walk too, not just priced positions.
    QTest::newRow("next position from the LV") << "NAV Navigationstest" << Command::kNextPosition << " Vorbemerkung";
    QTest::newRow("next position opens collapsed sections")
        << " Vorbemerkung" << Command::kNextPosition << "10. Aushub";
    // This walk stops at the end and keeps the selection, whereas the walks for empty prices
    // further down start again from the other side.
    QTest::newRow("next position at the end") << "20" << Command::kNextPosition << "20";
    QTest::newRow("previous position opens the node above")
        << "10. Estrich" << Command::kPreviousPosition << "[TB] Betongüte";
    // Two closed levels lie in between: the walk enters "1. Rohbau", then "2. Mauerarbeiten", and
    // takes the last node there.
    QTest::newRow("previous position reaches the last node of collapsed sections")
        << "2. Ausbau" << Command::kPreviousPosition << "40. Zuschlag";
    QTest::newRow("previous position at the top") << "Allgemein" << Command::kPreviousPosition << "Allgemein";
    QTest::newRow("next group") << " Vorbemerkung" << Command::kNextGroup << "1. Rohbau";
    QTest::newRow("next group passes positions") << "1. Erdarbeiten" << Command::kNextGroup << "2. Mauerarbeiten";
    // Another position follows, but no further group, so the selection stays.
    QTest::newRow("next group at the end") << "10. Estrich" << Command::kNextGroup << "10. Estrich";
    QTest::newRow("previous group") << "20" << Command::kPreviousGroup << "2. Ausbau";
    QTest::newRow("previous group at the top")
        << "NAV Navigationstest" << Command::kPreviousGroup << "NAV Navigationstest";
    // Passes the note and "10. Aushub" on the way to the first position without a price.
    QTest::newRow("next empty price") << "NAV Navigationstest" << Command::kNextEmptyPrice << "20. Verfüllen";
    QTest::newRow("next empty price from the menu")
        << "NAV Navigationstest" << Command::kNextEmptyPriceMenu << "20. Verfüllen";
    QTest::newRow("next empty surcharge") << "30.[G,Bo,TB] Mauerwerk" << Command::kNextEmptyPrice << "40. Zuschlag";
    // "40. Zuschlag" is the last node the walk accepts; the search goes on from the top and ends
    // at "20. Verfüllen".
    QTest::newRow("next empty price wraps round to the first")
        << "40. Zuschlag" << Command::kNextEmptyPrice << "20. Verfüllen";
    QTest::newRow("previous empty price into collapsed sections")
        << "20" << Command::kPreviousEmptyPrice << "40. Zuschlag";
    QTest::newRow("previous empty price from the menu") << "20" << Command::kPreviousEmptyPriceMenu << "40. Zuschlag";
    QTest::newRow("previous empty price wraps round to the last")
        << "10. Aushub" << Command::kPreviousEmptyPrice << "40. Zuschlag";
    // The four frame commands have to do the same as the menu walks: up and down go by position,
    // page up and page down by group.
    QTest::newRow("frame's Alt+Down") << "NAV Navigationstest" << Command::kDownFrame << " Vorbemerkung";
    QTest::newRow("frame's Alt+Up") << "10. Aushub" << Command::kUpFrame << " Vorbemerkung";
    QTest::newRow("frame's Alt+PageDown") << "10. Aushub" << Command::kPageDownFrame << "2. Mauerarbeiten";
    QTest::newRow("frame's Alt+PageUp") << "10. Aushub" << Command::kPageUpFrame << "1. Erdarbeiten";
  }
  void navigation() {
    QFETCH(QString, start);
    QFETCH(Command, command);
    QFETCH(QString, end);
    Frame().ReloadTree();  // the LV open, every section closed
    Frame().DispatchCommand(Command::kSingleView);
    SelectLabel(Tree(), start);
    // SelectLabel cannot end this test when it fails, so the start is checked before the command
    // runs.
    QCOMPARE(Current(), start);
    Frame().DispatchCommand(command);
    QCOMPARE(Current(), end);
    // Found or not, the walk ends with the focus in the right pane.
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on the view itself or on a field inside it; both count as the right pane.
    QVERIFY(focus && (focus == Frame().Detail() || Frame().Detail()->isAncestorOf(focus)));
  }

  // The walk makes each section on its way current instead of jumping to the target, so the
  // selection changes three times for one command.
  void nextPositionShowsEverySectionItPasses() {
    Frame().ReloadTree();
    Frame().DispatchCommand(Command::kSingleView);
    SelectLabel(Tree(), " Vorbemerkung");
    QStringList shown;
    auto conn = connect(Tree().selectionModel(), &QItemSelectionModel::currentChanged, this,
                        [&](const QModelIndex& i) { shown << Tree().Model().LabelAt(i); });
    Frame().DispatchCommand(Command::kNextPosition);
    // The lambda writes to a local list while the tree outlives this test, so the connection has
    // to end here.
    disconnect(conn);
    QCOMPARE(shown, (QStringList{"1. Rohbau", "1. Erdarbeiten", "10. Aushub"}));
    QCOMPARE(Frame().DetailKey(), QString("Position"));
  }

  // The selection stays on the note throughout; the commands alone exchange the view.
  void tableModeCommandsSwitchTheRightPane() {
    Frame().ReloadTree();
    SelectLabel(Tree(), " Vorbemerkung");
    Frame().DispatchCommand(Command::kTableView);
    QVERIFY(Frame().TableMode());
    QCOMPARE(Frame().DetailKey(), QString("Tabelle"));
    Frame().DispatchCommand(Command::kSingleView);
    QVERIFY(!Frame().TableMode());
    QCOMPARE(Frame().DetailKey(), QString("Hinweis"));
    QCOMPARE(Frame().Detail()->objectName(), QString("CHinweisView"));
  }

  void noteViewShowsItsTexts() {
    Frame().DispatchCommand(Command::kSingleView);
    SelectLabel(Tree(), " Vorbemerkung");
    auto* view = qobject_cast<TextView*>(Frame().Detail());
    QVERIFY(view);
    // The leading line break and blanks are not shown; the stored text keeps them, as a view
    // never writes.
    QCOMPARE(view->ShortText()->toPlainText(), QString("Vorbemerkung"));
    // Reads the stored text from the object itself, to compare it with what the field displays.
    GaebObject* note = program_->app->Frame()->CurrentObject();
    QCOMPARE(ToQ(note->Slot("Beschreibung")->MemberText("Kurztext")), QString("\r\n  Vorbemerkung"));
    // Without LangtextTA and LangtextTB the completion markup stands as written.
    QCOMPARE(view->LongText()->toPlainText(), QString("Es gelten die [TB01Fabrikat[          ]angeben] Angaben."));
  }

  void executionDescriptionViews() {
    Frame().DispatchCommand(Command::kSingleView);
    SelectLabel(Tree(), "1 Beton");
    QCOMPARE(Frame().Detail()->objectName(), QString("CAusfBeschrView"));
    auto* view = qobject_cast<TextView*>(Frame().Detail());
    QCOMPARE(view->ExecutionNumber()->text(), QString("1"));
    QCOMPARE(view->ExecutionName()->text(), QString("Beton"));
    // Asks isHidden, which tells whether the field itself was hidden, and not isVisible, which
    // also depends on the widgets around it.
    QVERIFY(view->ShortText()->isHidden());
    QVERIFY(view->LongText()->isHidden());

    SelectLabel(Tree(), "[TB] Betongüte");
    QCOMPARE(Frame().DetailKey(), QString("AusfBeschr"));
    // Fetched again, as a new selection may put another widget in the right pane.
    view = qobject_cast<TextView*>(Frame().Detail());
    // Number and name are shown for the text node as well, although they are those of "1 Beton"
    // above it.
    QCOMPARE(view->ExecutionNumber()->text(), QString("1"));
    QCOMPARE(view->ExecutionName()->text(), QString("Beton"));
    QVERIFY(!view->LongText()->isHidden());
    QCOMPARE(view->ShortText()->toPlainText(), QString("Betongüte"));
    // With LangtextTB the completion is shown as label, value and tail in brackets.
    QCOMPARE(view->LongText()->toPlainText(), QString("Betongüte [Fabrikat[C25/30]angeben] nach DIN 1045."));
    QCOMPARE(view->LongText()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  }

  void noteWithoutDescriptionShowsEmptyFields() {
    GaebTree& tree = program_->app->Tree();
    GaebObject* lv = tree.Slot("Vergabe")->Slot("LV");
    GaebObject* note = lv->CreateHinweis();
    // The model is built from the tree on reload; without this the new note would have no node to
    // select.
    Frame().ReloadTree();
    Frame().DispatchCommand(Command::kSingleView);
    // Selected by object, as a note without a description has no text of its own to search for.
    QVERIFY(Tree().SelectObject(note));
    auto* view = qobject_cast<TextView*>(Frame().Detail());
    QVERIFY(view);
    QCOMPARE(view->ShortText()->toPlainText(), QString());
    QCOMPARE(view->LongText()->toPlainText(), QString());
    // Takes the note out again and rebuilds, so the tests that follow find the labels they expect.
    lv->RemoveChild(note);
    Frame().ReloadTree();
  }

  // Gives the LV the label of the general data node. The reload selects the LV, yet the pane shows
  // the general data view: the label decides here, even in table mode.
  void generalDataLabelWinsOverTableMode() {
    GaebObject* info = program_->app->Tree().Slot("Vergabe")->Slot("LV")->Slot("LVInfo");
    // Kept as copies, because the SetText calls below overwrite the members.
    const std::string name(info->MemberText("Name")), bez(info->MemberText("Bez"));
    info->Member("Name")->SetText("Allgemein");
    info->Member("Bez")->SetText("");
    Frame().DispatchCommand(Command::kTableView);
    Frame().ReloadTree();
    QCOMPARE(Current(), QString("Allgemein"));
    QCOMPARE(Frame().DetailKey(), QString("Allgemein"));
    info->Member("Name")->SetText(name);
    info->Member("Bez")->SetText(bez);
    Frame().ReloadTree();
    // With the old label back, the same LV opens the table again, so table mode was on all along.
    QCOMPARE(Frame().DetailKey(), QString("Tabelle"));
  }

  // The tree tells the node made current as object and kind; the window hands that object to
  // the view it shows. A rebuild tells only the LV it selects, following the table nothing.
  void treeTellsTheCurrentItemAndTheViewGetsItsObject() {
    Frame().DispatchCommand(Command::kSingleView);
    QList<QPair<GaebObject*, ItemKind>> told;
    // Declared after told and therefore destroyed first, which ends the connection before the list
    // it writes to is gone.
    QObject listener;
    connect(&Tree(), &LvTreeView::CurrentItemChanged, &listener, [&told](GaebObject* object, ItemKind kind) {
      told.append({object, kind});
    });
    SelectLabel(Tree(), "10. Aushub");
    // One signal, although SelectLabel may open several sections before it sets the current node.
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].first && told[0].first->TypeId() == kTypePosition);
    QCOMPARE(told[0].second, ItemKind::kPosition);
    QCOMPARE(Frame().CurrentObject(), told[0].first);
    QCOMPARE(Frame().Detail()->Object(), told[0].first);

    SelectLabel(Tree(), "Allgemein");
    QCOMPARE(told.size(), 2);
    // The general data node has no object below the LV; it stands for the root of the whole tree.
    QCOMPARE(told[1].first->TypeId(), kTypeGAEB);
    QCOMPARE(told[1].second, ItemKind::kGeneral);

    GaebObject* lv = program_->app->Tree().Slot("Vergabe")->Slot("LV");
    // Follow moves the mark in the tree without telling anyone, so the window keeps the object it
    // had.
    Tree().Follow(lv);
    QCOMPARE(told.size(), 2);
    QCOMPARE(Frame().CurrentObject(), told[1].first);

    // Emptied so that the count below covers the rebuild alone.
    told.clear();
    Frame().ReloadTree();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].first, lv);
    QCOMPARE(told[0].second, ItemKind::kLV);
    QCOMPARE(Frame().Detail()->Object(), lv);
  }

  void descriptionBelowPrivateObjectOpensItsView() {
    GaebObject* lv = program_->app->Tree().Slot("Vergabe")->Slot("LV");
    GaebObject* vorspann = document::PrivateObject(*lv, "_XQT_Vorspann", true);
    GaebObject* lvDescription =
        program_->app->Tree().Slot("Vergabe")->Slot("LV")->Slot("Hinweis")->Slot("Beschreibung");
    // A description of a 1999-edition file, moved there by the reader.
    GaebNode* moved = lvDescription->Parent()->ReleaseChild(lvDescription);
    QVERIFY(moved);
    vorspann->AppendChild(moved);
    Frame().DispatchCommand(Command::kSingleView);
    // The rebuild gives the description its node in the new place; the old one went with the
    // note's slot.
    Frame().ReloadTree();
    QVERIFY(Tree().SelectObject(lvDescription));
    QCOMPARE(Frame().DetailKey(), QString("Beschreibung"));
    auto* view = qobject_cast<TextView*>(Frame().Detail());
    QCOMPARE(Frame().Detail()->objectName(), QString("CBeschreibungView"));
    QCOMPARE(view->ShortText()->toPlainText(), QString("Vorbemerkung"));
  }
};

KALVORA_UI_TEST_MAIN(TreeTest)
#include "TreeTest.moc"
