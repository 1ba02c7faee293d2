// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora: the desktop program. A file named on the command line opens (a working file, or
// a tender request that is imported); without one the program starts with an empty bid.
#include <QApplication>

#include "ui/Application.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  kalvora::ui::DesktopLauncher launcher;
  kalvora::ui::Application app(launcher);
  QStringList files = QApplication::arguments().mid(1);
  if (!app.InitInstance(files)) return 1;
  return QApplication::exec();
}
