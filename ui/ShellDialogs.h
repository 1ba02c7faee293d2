// SPDX-License-Identifier: GPL-3.0-or-later
// The small dialogs of the shell: the start-up screen, the About dialog and the Internet
// options (address and program of the Internet command).
#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QWidget>

class QLineEdit;

namespace kalvora::ui {

// "Version " and the version of the program.
QString BuildText();

class StartupScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StartupScreen(QWidget* parent = nullptr);
  ~StartupScreen() override;
  // One timer tick: takes the focus and counts; the 51st tick closes the screen.
  void Tick();
  int Ticks() const { return ticks_; }

 signals:
  void Closed();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Finish();
  QBasicTimer timer_;
  int ticks_ = 0;
  bool finished_ = false;
};

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent);
};

class InternetOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit InternetOptionsDialog(QWidget* parent);
  void accept() override;
  // The address proposed while none is set.
  static QString DefaultUrl();

 private:
  QLineEdit* url_ = nullptr;
  QLineEdit* run_ = nullptr;
};

}  // namespace kalvora::ui
