// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora: the desktop program. A file named on the command line opens (a working file, or
// a tender request that is imported); without one the program starts with an empty bid.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstring>

#include "ui/Application.h"
#include "ui/QtUserSettings.h"

#ifndef KALVORA_VERSION
#define KALVORA_VERSION "unknown"
#endif

namespace {

void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription("Kalvora: answer GAEB tender requests with a priced bid.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file", "a working file (.kvr) to open or a tender request to import", "[file]");
}

// Whether the words ask for the help or the version only: those are answered without a
// display, so that they work in a terminal and in a package build.
bool AsksForTextOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    for (const char* word : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
      if (std::strcmp(argv[i], word) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("kalvora");
  QCoreApplication::setApplicationVersion(KALVORA_VERSION);
  QCommandLineParser parser;
  Describe(parser);
  if (AsksForTextOnly(argc, argv)) {
    QCoreApplication text(argc, argv);
    parser.process(text);  // prints the help or the version and ends the program
    return 0;
  }
  QApplication qt(argc, argv);
  // The desktop entry, the AppStream metainfo and the icon share this name.
  QGuiApplication::setDesktopFileName("io.github.kalvora.kalvora");
  parser.process(qt);  // a wrong option ends the program with the reason and exit status 1
  // The settings' names once the command line is read (its messages name the program
  // "kalvora"), before any window or setting.
  kalvora::ui::NameSettings();
  kalvora::ui::DesktopLauncher launcher;
  kalvora::ui::Application app(launcher);
  if (!app.InitInstance(parser.positionalArguments().mid(0, 1))) return 1;
  return QApplication::exec();
}
