// SPDX-License-Identifier: GPL-3.0-or-later
// The bidder's work is never lost around the working file: the save prompt's answer is
// followed, a failed import keeps the document, a second program on the same file only
// reads it, a file changed on disk is not replaced unasked, and unsaved work has a recovery
// copy that the next start offers.
#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "document/WorkingFileLock.h"
#include "toolbox/catalogue/Members.h"
#include "ui/Commands.h"
#include "ui/QtDocumentHost.h"
#include "ui/UndoStack.h"

using namespace kalvora;
using namespace kalvora::ui;
using namespace kalvora::ui::test;

namespace {

// Answers the modal dialogs that open one after another, each with its own answer.
void AnswerInTurn(QList<std::function<void(QWidget*)>> answers) {
  if (answers.isEmpty()) return;
  auto first = answers.takeFirst();
  WhenModal([first, answers](QWidget* w) {
    AnswerInTurn(answers);
    first(w);
  });
}

std::function<void(QWidget*)> Click(const QString& button) {
  return [button](QWidget* w) { ClickButton(w, button); };
}

std::function<void(QWidget*)> Choose(const QString& path) {
  return [path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    QVERIFY(dialog);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
  };
}

std::function<void(QWidget*)> Accept(QString* text = nullptr) {
  return [text](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && text) *text = box->text();
    qobject_cast<QDialog*>(w)->accept();
  };
}

// A working file saved by the program from the navigation tender, in a folder of its own.
QString SavedWorkingFile(const QTemporaryDir& dir) {
  const QString tender = dir.filePath("los.d83");
  QFile::copy(FixturePath("navigation.d83"), tender);
  CloseNextModal();  // the import log
  Program p({tender});
  const QString saved = dir.filePath("los.kvr");
  p.app->Doc().SaveDocument(ToCorePath(saved));
  return saved;
}

QByteArray Content(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Grab(QWidget* w, const QString& name) {
  QDir().mkpath(KALVORA_SCREENSHOT_DIR);
  w->grab().save(QString(KALVORA_SCREENSHOT_DIR) + "/" + name + ".png");
}

// A copy of the navigation tender in dir, with the replacements made in its text.
QString ChangedTender(const QTemporaryDir& dir, const QString& name,
                      const QList<QPair<QByteArray, QByteArray>>& changes) {
  QByteArray text = Content(FixturePath("navigation.d83"));
  for (const auto& [from, to] : changes) text.replace(from, to);
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
  return path;
}

// Shows every object of the tree that the tree pane has, in turn, and calls seen after each.
void ShowEveryObject(Program& p, const std::function<void(GaebObject&)>& seen) {
  std::vector<GaebObject*> stack = {p.app->Tree().FirstChildObject()};
  while (!stack.empty()) {
    GaebObject* o = stack.back();
    stack.pop_back();
    if (!o) continue;
    stack.push_back(GaebObject::NextObject(o));
    stack.push_back(o->FirstChildObject());
    if (p.Tree().SelectObject(o)) seen(*o);
  }
}

// The LV's designation, which the tests edit.
GaebObject* LvInfo(Program& p) {
  return p.app->Tree().Slot(kinds::GAEB::Vergabe)->Slot(kinds::Vergabe::LV)->Slot(kinds::LV::LVInfo);
}

// Makes the program's recovery copy look like one a program that is gone left behind: the
// copy under the name of another process of this host, whose number is no longer in use.
void LeaveAsOrphan(const QString& folder) {
  const QStringList infos = QDir(folder).entryList({"*.info"});
  QCOMPARE(infos.size(), 1);
  const QString stem = folder + "/" + infos[0].chopped(5);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  QByteArray info = Content(stem + ".info");
  info.replace("\npid=" + QByteArray::number(::getpid()) + "\n", "\npid=" + QByteArray::number(child) + "\n");
  const QString orphan = folder + "/gone-" + QString::number(child);
  QFile out(orphan + ".info");
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(info);
  out.close();
  QVERIFY(QFile::copy(stem + ".kvr", orphan + ".kvr"));
}

}  // namespace

class WorkingFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir state_;
  QString RecoveryFolder() const { return state_.path() + "/kalvora/recovery"; }

 private slots:
  void init() {
    ClearSettings();
    QVERIFY(state_.isValid());
    qputenv("XDG_STATE_HOME", state_.path().toUtf8());
    QDir(RecoveryFolder()).removeRecursively();
  }
  void cleanup() { QVERIFY2(NoAnswerLeft(), "a dialog that was to be answered never opened"); }

  void cancelInTheSavePromptKeepsTheDocument() {
    QTemporaryDir dir;
    const QString tender = dir.filePath("los.d83");
    QVERIFY(QFile::copy(FixturePath("navigation.d83"), tender));
    const QString other = TempCopy(FixturePath("forms.d83"));
    CloseNextModal();  // the import log
    Program p({tender});
    const QString title = p.Title();
    const QString label = p.Tree().SelectedLabel();
    auto kept = [&] {
      QCOMPARE(p.Tree().SelectedLabel(), label);
      QCOMPARE(p.Title(), title);
      QVERIFY(p.Frame().isVisible());
    };

    AnswerInTurn({Choose(other), Click("Abbrechen")});
    p.Frame().Action(Command::kImportD83)->trigger();
    kept();

    AnswerInTurn({Click("Abbrechen")});
    QVERIFY(!p.app->OpenFile(other));
    kept();

    AnswerInTurn({Click("Abbrechen")});
    p.Frame().Action(Command::kNew)->trigger();
    kept();

    AnswerInTurn({Click("Abbrechen")});
    QVERIFY(!p.Frame().close());
    kept();

    bool asked = false;
    AnswerInTurn({[&asked](QWidget* w) {
      asked = true;
      ClickButton(w, "Abbrechen");
    }});
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(other)});
    QWidget* target = p.Frame().centralWidget();
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(target->rect().center(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QTRY_VERIFY(asked);
    QTest::qWait(20);
    kept();
    delete mime;
  }

  void failedImportKeepsTheDocument() {
    QTemporaryDir dir;
    const QString tender = dir.filePath("los.d83");
    QVERIFY(QFile::copy(FixturePath("navigation.d83"), tender));
    const QString letter = dir.filePath("brief.d83");
    {
      QFile f(letter);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Sehr geehrte Damen und Herren,\n");
    }
    CloseNextModal();  // the import log
    Program p({tender});
    const QString label = p.Tree().SelectedLabel();
    QString error;
    // The file, "Nein" in the save prompt, the refusal.
    AnswerInTurn({Choose(letter), Click("Nein"), Accept(&error)});
    p.Frame().Action(Command::kImportD83)->trigger();
    QCOMPARE(error, QString("Die Datei enthält keine Vergabe Informationen. Der Import wird abgebrochen."));
    QTRY_COMPARE(p.Tree().SelectedLabel(), label);
    QCOMPARE(p.Title(), QString("los.kvr - Kalvora"));
    QCOMPARE(FromCorePath(p.app->Doc().DocumentPath()), dir.filePath("los.kvr"));
  }

  void aFileHeldByAnotherProgramOpensReadOnly() {
    QTemporaryDir dir;
    const QString file = SavedWorkingFile(dir);
    QVERIFY(!QFile::exists(dir.filePath(".los.kvr.lock")));  // let go when the program ended
    {
      QFile lock(dir.filePath(".los.kvr.lock"));
      QVERIFY(lock.open(QIODevice::WriteOnly));
      lock.write(("kalvora-lock 1\nuser=anna\nhost=" + document::CurrentLockOwner().host +
                  "\npid=1\nstart=0\nsince=2027-01-01T08:00:00Z\n")
                     .c_str());
    }
    const QByteArray before = Content(file);
    QString note;
    AnswerInTurn({[&note](QWidget* w) {
      note = qobject_cast<QMessageBox*>(w)->text();
      Grab(w, "held_file_note");
      ClickButton(w, "Schreibgeschützt öffnen");
    }});
    Program p({file});
    QVERIFY2(note.contains("von anna auf dem Rechner"), qPrintable(note));
    QCOMPARE(p.Title(), QString("los.kvr [schreibgeschützt] - Kalvora"));
    auto* lockNote = p.Frame().statusBar()->findChild<QLabel*>("LockNote");
    QVERIFY(lockNote && lockNote->isVisible());
    QVERIFY(lockNote->text().contains("anna"));
    Grab(&p.Frame(), "held_file_window");

    // Saving offers the copy again; the copy is the document's from then on.
    const QString copy = dir.filePath("meine.kvr");
    AnswerInTurn({Click("Kopie speichern unter..."), Choose(copy)});
    p.Frame().Action(Command::kSave)->trigger();
    QCOMPARE(Content(file), before);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(p.Title(), QString("meine.kvr - Kalvora"));
    QVERIFY(!lockNote->isVisible());
  }

  void aFileChangedOnDiskIsNotReplacedUnasked() {
    QTemporaryDir dir;
    const QString file = SavedWorkingFile(dir);
    Program p({file});
    // Another program writes its own version of the file.
    QByteArray theirs = Content(file) + "\r\n";
    QFile::remove(file);
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(theirs);
    }
    QString text;
    AnswerInTurn({[&text](QWidget* w) {
      text = qobject_cast<QMessageBox*>(w)->text();
      Grab(w, "changed_on_disk");
      ClickButton(w, "Abbrechen");
    }});
    p.Frame().Action(Command::kSave)->trigger();
    QVERIFY2(text.contains("von einem anderen Programm geändert"), qPrintable(text));
    QCOMPARE(Content(file), theirs);

    AnswerInTurn({Click("Überschreiben")});
    p.Frame().Action(Command::kSave)->trigger();
    QVERIFY(Content(file) != theirs);
    // From then on the file is the program's own again.
    p.Frame().Action(Command::kSave)->trigger();
  }

  void unsavedWorkIsRecoveredAtTheNextStart() {
    QSettings().setValue("Wiederherstellung/Sekunden", 1);
    QTemporaryDir dir;
    const QString file = SavedWorkingFile(dir);
    const QByteArray saved = Content(file);
    {
      Program p({file});
      QCOMPARE(p.app->Doc().Edits().SetText(*LvInfo(p), members::LVInfo::Bez, "Nach dem Absturz"),
               document::EditStatus::kChanged);
      // Within the interval a copy is there, in the private folder and never beside the file.
      QTRY_COMPARE_WITH_TIMEOUT(QDir(RecoveryFolder()).entryList({"*.info"}).size(), 1, 5000);
      QCOMPARE(QFile::permissions(RecoveryFolder()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
      QCOMPARE(Content(file), saved);
      LeaveAsOrphan(RecoveryFolder());
      WhenModal([](QWidget* w) { ClickButton(w, "Nein"); });
      QVERIFY(p.Frame().close());
    }
    // The program that ended normally took its own copy along; the orphan stays.
    QCOMPARE(QDir(RecoveryFolder()).entryList({"*.info"}),
             QStringList{QDir(RecoveryFolder()).entryList({"gone-*.info"})});

    // "Später" keeps it for the next start, which offers it again.
    QString offer;
    AnswerInTurn({[&offer](QWidget* w) {
      offer = qobject_cast<QMessageBox*>(w)->text();
      Grab(w, "recovery_offer");
      ClickButton(w, "Später");
    }});
    { Program later; }
    QVERIFY2(offer.contains("los.kvr"), qPrintable(offer));
    AnswerInTurn({Click("Wiederherstellen")});
    Program p;
    QCOMPARE(p.Title(), QString("los.kvr [wiederhergestellt]* - Kalvora"));
    QCOMPARE(LvInfo(p)->MemberText(members::LVInfo::Bez), "Nach dem Absturz");
    QCOMPARE(FromCorePath(p.app->Doc().DocumentPath()), file);
    // Saved, the work needs no copy any more.
    p.Frame().Action(Command::kSave)->trigger();
    QCOMPARE(p.Title(), QString("los.kvr - Kalvora"));
    QVERIFY(QDir(RecoveryFolder()).entryList({"*.info", "*.kvr"}).isEmpty());
    QVERIFY(Content(file).contains("Nach dem Absturz"));
  }

  void fileContentIsShownAsPlainText() {
    // A tender that puts markup where the currency and a short text stand.
    QTemporaryDir dir;
    const QString tender = ChangedTender(
        dir, "markup.d83",
        {{"[Wae]EUR[end]", "[Wae]<b>EUR</b>[end]"}, {"[Kurztext]Aushub[end]", "[Kurztext]<i>Aushub</i>[end]"}});
    CloseNextModal();  // the import log
    Program p({tender});
    p.Frame().Action(Command::kSingleView)->trigger();  // the forms, one object at a time
    int shown = 0;
    ShowEveryObject(p, [&](GaebObject&) {
      for (QLabel* label : p.Frame().findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->text().contains("<b>")) continue;
        ++shown;
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + ": " + label->text()));
      }
    });
    QVERIFY(shown > 0);  // the currency stood in some form
    // The tree's label and tool tip show the short text as it is.
    QString tips, labels;
    std::vector<QModelIndex> open = {QModelIndex()};
    while (!open.empty()) {
      const QModelIndex i = open.back();
      open.pop_back();
      if (i.isValid()) tips += i.data(Qt::ToolTipRole).toString();
      if (i.isValid()) labels += i.data(Qt::DisplayRole).toString() + '\n';
      for (int r = 0; r < p.Tree().Model().rowCount(i); ++r) open.push_back(p.Tree().Model().index(r, 0, i));
    }
    QVERIFY2(tips.contains("&lt;i&gt;Aushub&lt;/i&gt;"), qPrintable(tips));
    QVERIFY2(labels.contains("<i>Aushub</i>") && !labels.contains("<p>"), qPrintable(labels));
  }

  void showingEveryViewWritesNothing() {
    // Texts that begin with blanks and line ends, as tenders have them.
    QTemporaryDir dir;
    const QString tender = ChangedTender(dir, "los.d83",
                                         {{"[Kurztext]Aushub[end]", "[Kurztext]  Aushub[end]"},
                                          {"[Kurztext]Mauerwerk[end]", "[Kurztext]\r\n Mauerwerk[end]"}});
    const QString file = dir.filePath("los.kvr");
    {
      CloseNextModal();  // the import log
      Program p({tender});
      // The general data's form fills in today as the offer date once it is left: that is an
      // edit of the user's bid, done before the file to compare with is saved.
      p.Frame().Action(Command::kSingleView)->trigger();
      p.Tree().SelectObject(LvInfo(p)->Parent());
      QVERIFY(p.app->Doc().SaveDocument(ToCorePath(file)));
    }
    const QByteArray saved = Content(file);
    QVERIFY(saved.contains("[Kurztext]  Aushub[end]"));
    Program p({file});
    for (Command mode : {Command::kSingleView, Command::kTableView}) {
      p.Frame().Action(mode)->trigger();
      ShowEveryObject(p,
                      [&p](GaebObject& o) { QVERIFY2(!p.app->Doc().HasUnsavedWork(), std::string(o.Name()).c_str()); });
    }
    // Saved again, the file is the same but for the time of the save.
    QVERIFY(p.app->Doc().SaveDocument(ToCorePath(file)));
    auto withoutTime = [](QByteArray bytes) {
      for (const char* key : {"[Datum]", "[Uhrzeit]"}) {
        const qsizetype at = bytes.indexOf(key);
        if (at >= 0) bytes.remove(at, bytes.indexOf("[end]", at) - at);
      }
      return bytes;
    };
    QCOMPARE(withoutTime(Content(file)), withoutTime(saved));
  }

  void aDiscardedCopyIsGone() {
    QSettings().setValue("Wiederherstellung/Sekunden", 1);
    {
      CloseNextModal();  // the import log
      Program p({TempCopy(FixturePath("navigation.d83"))});
      QCOMPARE(p.app->Doc().Edits().SetText(*LvInfo(p), members::LVInfo::Bez, "Verworfen"),
               document::EditStatus::kChanged);
      QTRY_COMPARE_WITH_TIMEOUT(QDir(RecoveryFolder()).entryList({"*.info"}).size(), 1, 5000);
      LeaveAsOrphan(RecoveryFolder());
      // Taking the edit back leaves nothing unsaved: the program's own copy goes at once.
      p.app->Undo().undo();
      QCOMPARE(QDir(RecoveryFolder()).entryList({"*.info"}).size(), 1);
    }
    AnswerInTurn({Click("Verwerfen")});
    { Program p; }
    QVERIFY(QDir(RecoveryFolder()).entryList({"*.info", "*.kvr"}).isEmpty());
  }
};

KALVORA_UI_TEST_MAIN(WorkingFileTest)
#include "WorkingFileTest.moc"
