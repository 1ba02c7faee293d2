// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShellDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/UiTexts.h"

#ifndef KALVORA_VERSION
// Provides the version text and the small windows around the program's start and settings. The
// start-up screen runs on its own timer and ends by time, by a click or by destruction; these ways
// meet in Finish, which stops the timer and emits Closed once. The About dialog shows the same
// logo and version text. The Internet options read the settings when they are built and write them
// back when accepted, so cancelling leaves the stored values as they were.
#define KALVORA_VERSION "unknown"
#endif

namespace kalvora::ui {

namespace {
// Tick 51 is the first to exceed kLastTick, so the screen stays for about 5.1 seconds.
constexpr int kTickMilliseconds = 100;
constexpr int kLastTick = 50;  // closed when the count exceeds this
constexpr int kLogoWidth = 290;
constexpr int kLogoHeight = 300;
}  // namespace

QString BuildText() { return UiText(UiTextId::kVersion) + KALVORA_VERSION; }

StartupScreen::StartupScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("CStartupScreen");
  // The screen deletes itself after close(), so it has to be created with new and not be used once
  // it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  // The logo has 8 pixels on each side, giving a width of 306. The text line runs from 316 to 346,
  // and 8 more pixels give the height of 354.
  setFixedSize(kLogoWidth + 16, kLogoHeight + 54);
  setFocusPolicy(Qt::StrongFocus);
  timer_.start(kTickMilliseconds, this);
}

// A screen destroyed before its time still emits Closed; after a normal end Finish does nothing
// here.
StartupScreen::~StartupScreen() { Finish(); }

void StartupScreen::Tick() {
  if (finished_) return;
  setFocus();
  if (++ticks_ > kLastTick) {
    Finish();
    close();
  }
}

void StartupScreen::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId()) Tick();
}

void StartupScreen::mousePressEvent(QMouseEvent*) {
  Finish();
  close();
}

// The first press of a double-click has already ended the screen, so a second Finish has no
// effect.
void StartupScreen::mouseDoubleClickEvent(QMouseEvent*) {
  Finish();
  close();
}

void StartupScreen::Finish() {
  if (finished_) return;
  // Set before the signal, so a slot that leads back here does not emit it twice. The callers go
  // on to close(), so a slot must not delete the screen directly.
  finished_ = true;
  timer_.stop();
  emit Closed();
}

void StartupScreen::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), palette().window());
  g.setPen(palette().mid().color());
  // An outline one pixel wide is drawn one pixel past the rectangle's width and height; without
  // the reduction its right and bottom edges would fall outside the window.
  g.drawRect(rect().adjusted(0, 0, -1, -1));
  g.drawPixmap(8, 8, Logo(kLogoWidth, kLogoHeight));
  g.setPen(palette().windowText().color());
  g.drawText(QRect(8, kLogoHeight + 16, kLogoWidth, 30), Qt::AlignCenter, BuildText());
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CAboutDialog");
  setWindowTitle(UiText(UiTextId::kAboutTitle));
  auto* layout = new QVBoxLayout(this);
  auto* logo = new QLabel(this);
  logo->setObjectName("Logo");
  logo->setPixmap(Logo(kLogoWidth, kLogoHeight));
  logo->setAlignment(Qt::AlignCenter);
  auto* build = new QLabel(BuildText(), this);
  build->setObjectName("Build");
  build->setAlignment(Qt::AlignCenter);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(logo);
  layout->addWidget(build);
  layout->addWidget(buttons);
}

QString InternetOptionsDialog::DefaultUrl() { return "https://kalvora.example/"; }

InternetOptionsDialog::InternetOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("COptionsDialog");
  setWindowTitle(UiText(UiTextId::kOptionsTitle));
  QSettings settings;
  auto* grid = new QGridLayout(this);
  // The default stands in while the key is missing. An address emptied and accepted is stored as
  // empty and comes back empty.
  url_ = new QLineEdit(settings.value("Internet/url", DefaultUrl()).toString(), this);
  url_->setObjectName("url");
  run_ = new QLineEdit(settings.value("Internet/run", QString()).toString(), this);
  run_->setObjectName("run");
  url_->setMinimumWidth(320);
  auto hint = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
  };
  grid->addWidget(new QLabel("Internet URL", this), 0, 0);
  grid->addWidget(url_, 0, 1);
  grid->addWidget(hint("Z.B. https://www.example.com/"), 1, 1);
  grid->addWidget(new QLabel("oder", this), 2, 0);
  grid->addWidget(new QLabel("Programm mit Argument", this), 3, 0);
  grid->addWidget(run_, 3, 1);
  grid->addWidget(hint("Z.B. firefox https://www.example.com/"), 4, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("OK");
  buttons->addButton("Abbrechen", QDialogButtonBox::RejectRole)->setObjectName("Abbrechen");
  connect(buttons, &QDialogButtonBox::accepted, this, &InternetOptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 5, 0, 1, 2);
}

// Both texts are stored as typed, before the dialog ends, so a caller that reads the settings
// after exec() finds the new values.
void InternetOptionsDialog::accept() {
  QSettings settings;
  settings.setValue("Internet/url", url_->text());
  settings.setValue("Internet/run", run_->text());
  QDialog::accept();
}

}  // namespace kalvora::ui
