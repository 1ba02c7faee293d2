// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every UI test program: like QTEST_MAIN, but Qt's standard paths (and with them
// the settings of QSettings) point into the test folder, so no test run touches a user's own
// settings; the settings are named as the program names them, before any widget.
#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include "ui/QtUserSettings.h"

#define KALVORA_UI_TEST_MAIN(TestClass)       \
  int main(int argc, char** argv) {           \
    QStandardPaths::setTestModeEnabled(true); \
    QApplication app(argc, argv);             \
    kalvora::ui::NameSettings();              \
    app.setAttribute(Qt::AA_Use96Dpi, true);  \
    TestClass test;                           \
    QTEST_SET_MAIN_SOURCE_PATH                \
    return QTest::qExec(&test, argc, argv);   \
  }
