// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecoveryKeeper.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSocketNotifier>
#include <QUndoStack>
#include <csignal>

#include "document/Texts.h"
#include "ui/QtDocumentHost.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

namespace kalvora::ui {

namespace {

// The writing end of the pipe the signal handler tells the event loop through.
int signalPipe = -1;

void OnTerminate(int) {
  if (signalPipe < 0) return;
  const char byte = 1;
  // Nothing else may be done inside a signal handler; the event loop does the work.
  [[maybe_unused]] ssize_t n = ::write(signalPipe, &byte, 1);
}

int IntervalMs() {
  const int seconds = QSettings().value("Wiederherstellung/Sekunden", 30).toInt();
  return std::clamp(seconds, 1, 3600) * 1000;
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(document::BidDocument& doc, QObject* undoStack, std::string folder)
    : doc_(doc), store_(std::move(folder)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { WriteNow(false); });
  if (auto* undo = qobject_cast<QUndoStack*>(undoStack)) {
    connect(undo, &QUndoStack::indexChanged, this, [this] { Follow(); });
    connect(undo, &QUndoStack::cleanChanged, this, [this] { Follow(); });
  }
  doc_.AddObserver(this);
}

RecoveryKeeper::~RecoveryKeeper() {
  doc_.RemoveObserver(this);
  timer_.stop();
  Wait();
  if (!keep_) store_.RemoveOwn();
  if (signals_) {
    signalPipe = -1;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
  }
}

void RecoveryKeeper::Follow() {
  if (doc_.HasUnsavedWork()) {
    // The first edit after a copy starts the clock; later ones ride along, so that steady
    // typing still gets a copy every interval.
    if (!timer_.isActive()) timer_.start(IntervalMs());
    return;
  }
  timer_.stop();
  Wait();
  store_.RemoveOwn();
}

void RecoveryKeeper::Wait() {
  if (writing_.valid()) writing_.get();
}

void RecoveryKeeper::WriteNow(bool wait) {
  if (!doc_.HasUnsavedWork()) return;
  // The tree is read here, on the thread that edits it; only the file work runs beside.
  std::string text = doc_.RecoveryText();
  Wait();
  writing_ = std::async(std::launch::async,
                        [this, text = std::move(text), path = doc_.DocumentPath(),
                         identity = doc_.WorkingFileIdentity()] { return store_.Write(text, path, identity); });
  if (wait) Wait();
}

void RecoveryKeeper::CatchTermination() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
  signalPipe = fds[1];
  signals_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
  connect(signals_, &QSocketNotifier::activated, this, [this, fd = fds[0]] {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(fd, &byte, 1);
    WriteNow(true);
    keep_ = true;
    // Every event loop ends, a dialog's too; nothing asks, as nobody may be there to answer.
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

bool RecoveryKeeper::OfferOrphans(QWidget* parent) {
  for (const document::RecoveryEntry& entry : store_.Orphans()) {
    QString name = QFileInfo(FromCorePath(entry.originalPath)).fileName();
    if (name.isEmpty()) name = ToQ(document::DocText(document::kTextUntitled));
    const QDateTime saved = QDateTime::fromString(QString::fromStdString(entry.savedAt), Qt::ISODate);
    QString text = UiText(UiTextId::kRecoveryQuestion);
    for (const QString& part :
         {name, saved.isValid() ? saved.toLocalTime().toString("dd.MM.yyyy HH:mm") : QString("?")})
      if (const qsizetype at = text.indexOf("%s"); at >= 0) text.replace(at, 2, part);
    QMessageBox box(QMessageBox::Question, UiText(UiTextId::kTitle), text, QMessageBox::NoButton, parent);
    box.setObjectName("RecoveryOffer");
    box.setTextFormat(Qt::PlainText);
    QPushButton* restore = box.addButton(UiText(UiTextId::kRecoveryRestore), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(UiText(UiTextId::kRecoveryDiscard), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(UiText(UiTextId::kRecoveryLater), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == discard) {
      document::RecoveryStore::Remove(entry);
    } else if (box.clickedButton() == restore &&
               doc_.RestoreRecoveryCopy(entry.copyPath, entry.originalPath, entry.identity)) {
      // The copy stays where it is until the work is saved or let go: should this program
      // end before, it is offered again.
      store_.Adopt(entry);
      return true;
    }
  }
  return false;
}

}  // namespace kalvora::ui
