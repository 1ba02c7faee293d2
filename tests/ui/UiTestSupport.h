// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the UI tests: a launcher that records instead of starting programs, answers
// to modal dialogs queued before the action that opens them, and the program started on
// empty settings.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <memory>

#include "ui/Application.h"
#include "ui/Launcher.h"
#include "ui/MainWindow.h"

namespace kalvora::ui::test {

inline QString SourceDir() { return QStringLiteral(KALVORA_SOURCE_DIR); }
inline QString FixturePath(const QString& name) { return SourceDir() + "/tests/ui/fixtures/" + name; }
inline QString ExamplePath() { return SourceDir() + "/examples/Kita_Sonnenblume.d83"; }

// A copy of a file in a folder of the test run, so that working files the program writes
// beside it never land in the source tree.
inline QString TempCopy(const QString& source) {
  static QTemporaryDir dir;
  static int n = 0;
  const QString folder = dir.filePath(QString::number(++n));
  QDir().mkpath(folder);
  const QString target = folder + "/" + QFileInfo(source).fileName();
  QFile::copy(source, target);
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

class RecordingLauncher : public Launcher {
 public:
  bool HasUrlOpener() override { return urlOpener; }
  bool OpenUrl(const QUrl& url) override {
    urls << url;
    return openSucceeds;
  }
  bool StartProgram(const QString& program, const QStringList& arguments) override {
    programs << (QStringList{program} + arguments);
    return startSucceeds;
  }

  bool urlOpener = true;
  bool openSucceeds = true;
  bool startSucceeds = true;
  QList<QUrl> urls;
  QList<QStringList> programs;
};

// Calls answer with the next modal dialog once it is open (polled from the dialog's own
// event loop, so it is queued before the action that opens the dialog).
inline QList<QTimer*>& PendingAnswers() {
  static QList<QTimer*> pending;
  return pending;
}

inline void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  PendingAnswers() << timer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    PendingAnswers().removeAll(timer);
    answer(modal);
  });
  timer->start();
}

// Closes the next modal dialog as its OK or close box would, remembering its object name
// and window title.
inline void CloseNextModal(QString* name = nullptr, QString* title = nullptr, bool accept = true) {
  WhenModal([name, title, accept](QWidget* w) {
    if (name) *name = w->objectName();
    if (title) *title = w->windowTitle();
    if (auto* d = qobject_cast<QDialog*>(w)) {
      if (accept)
        d->accept();
      else
        d->reject();
    } else {
      w->close();
    }
  });
}

// True when every queued answer found its dialog; stale answers are dropped either way, so
// they cannot answer a later test's dialogs.
inline bool NoAnswerLeft() {
  const bool none = PendingAnswers().isEmpty();
  for (QTimer* t : PendingAnswers()) delete t;
  PendingAnswers().clear();
  return none;
}

// Clicks the dialog's button of that text (without its "&").
inline void ClickButton(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text().remove('&') == text) {
      b->click();
      return;
    }
  QFAIL(qPrintable("no button " + text));
}

inline void ClearSettings() {
  QSettings settings;
  settings.clear();
  settings.sync();
}

// The program as started without a file, without its start-up screen.
struct Program {
  RecordingLauncher launcher;
  std::unique_ptr<Application> app;

  explicit Program(const QStringList& files = {}) {
    app = std::make_unique<Application>(launcher, Application::Options{false});
    started = app->InitInstance(files);
  }
  MainWindow& Frame() { return *app->Frame(); }
  LvTreeView& Tree() { return *app->Frame()->Tree(); }
  // The main window's title as the desktop shows it, with its "unsaved" mark filled in.
  QString Title() { return Frame().windowHandle() ? Frame().windowHandle()->title() : QString(); }
  bool started = false;
};

}  // namespace kalvora::ui::test
