// SPDX-License-Identifier: GPL-3.0-or-later
// What the program hands to the desktop: web addresses, other programs, the help page, files
// to open in their usual program. One object, so tests can record instead of starting.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kalvora::ui {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // True when the desktop has a program that opens web addresses.
  virtual bool HasUrlOpener() = 0;
  // Opens the address (or file URL) in the desktop's program for it; false when that failed.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Starts a program with its arguments, never through a shell; false when it did not start.
  virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

// The desktop's own facilities: QDesktopServices and detached processes.
class DesktopLauncher : public Launcher {
 public:
  bool HasUrlOpener() override;
  bool OpenUrl(const QUrl& url) override;
  bool StartProgram(const QString& program, const QStringList& arguments) override;
};

// A command line as typed by the user ("firefox https://..."), split into program and
// arguments by the usual quoting rules; false when it holds no program.
bool SplitCommandLine(const QString& commandLine, QString& program, QStringList& arguments);

}  // namespace kalvora::ui
