// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a recovery copy of the unsaved work: written in the background at most a set time
// after an edit (setting "Wiederherstellung/Sekunden", 30 by default), and at once when the
// session or the terminal ends the program (SIGTERM, SIGHUP, SIGINT); removed when the work is saved or let go. At
// start it offers the copies of programs that ended without saving.
#pragma once

#include <QObject>
#include <QTimer>
#include <future>
#include <memory>

#include "document/BidDocument.h"
#include "document/Changes.h"
#include "document/RecoveryStore.h"

class QSocketNotifier;
class QWidget;

namespace kalvora::ui {

class RecoveryKeeper : public QObject, public document::DocumentObserver {
  Q_OBJECT
 public:
  RecoveryKeeper(document::BidDocument& doc, QObject* undoStack, std::string folder);
  // Removes the program's copy unless the program is ending by a signal.
  ~RecoveryKeeper() override;

  // Offers the copies left by programs that are gone, newest first, until one is restored:
  // "Wiederherstellen" loads it as unsaved work, "Verwerfen" removes it, "Später" keeps it
  // for the next start. True when one was restored.
  bool OfferOrphans(QWidget* parent);
  // Writes the copy now and waits for it (the program is about to end).
  void WriteNow(bool wait);
  // SIGTERM, SIGHUP and SIGINT write the copy and end the program without asking.
  void CatchTermination();

  document::RecoveryStore& Store() { return store_; }
  // A copy is due while there is unsaved work; without, the old copy goes.
  void Follow();

  void OnDocumentAboutToReset() override {}
  void OnDocumentReset() override { Follow(); }
  void OnDocumentChanged(const document::ChangeSet&) override { Follow(); }

 private:
  void Wait();

  document::BidDocument& doc_;
  document::RecoveryStore store_;
  QTimer timer_;
  std::future<bool> writing_;
  bool keep_ = false;  // ending by a signal: the copy stays for the next start
  QSocketNotifier* signals_ = nullptr;
};

}  // namespace kalvora::ui
