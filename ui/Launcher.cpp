// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "ui/QtText.h"

namespace kalvora::ui {

// Passes addresses and programs on to Qt's desktop services and takes apart two kinds of string: a
// typed command line and a filter list divided by bars.
bool DesktopLauncher::HasUrlOpener() { return !QStandardPaths::findExecutable("xdg-open").isEmpty(); }

bool DesktopLauncher::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopLauncher::StartProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool SplitCommandLine(const QString& commandLine, QString& program, QStringList& arguments) {
  QStringList parts = QProcess::splitCommand(commandLine);
  // A line of nothing but blanks has no parts, and both outputs then keep their values.
  if (parts.isEmpty()) return false;
  program = parts.takeFirst();
  arguments = parts;
  return !program.isEmpty();
}

QStringList FilterList(const QString& filter) {
  // "Name (*.ext)|*.ext|...||": each pair becomes one Qt filter "Name (patterns)"; "*.*"
  // means every file, which Qt writes "*" on this platform.
  QStringList parts = filter.split('|');
  QStringList out;
  // "Logs (*.log;*.txt)|*.log;*.txt||" gives "Logs (*.log *.txt)": the patterns in the name are
  // cut off and rebuilt from the second part, and the empty name that follows ends the loop.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ');
    if (pattern == "*.*") pattern = "*";
    QString name = parts[i];
    if (name.contains('(')) name = name.left(name.indexOf('(')).trimmed();
    out << name + " (" + pattern + ")";
  }
  return out;
}

}  // namespace kalvora::ui
