// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtUserSettings.h"

#include <QCoreApplication>

#include "ui/QtText.h"

namespace kalvora::ui {

namespace {

// Gives "section/key", such as "Wiederherstellung/Sekunden"; QSettings takes the slash as the
// border of a group. The sizes are passed along because a string_view need not end in a zero byte.
QString Path(std::string_view section, std::string_view key) {
  return QString::fromLatin1(section.data(), static_cast<qsizetype>(section.size())) + '/' +
         QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

void NameSettings() {
  // The names of the settings' place, not the window's title: they stay when the title does.
  QCoreApplication::setOrganizationName(QStringLiteral("XQT"));
  QCoreApplication::setApplicationName(QStringLiteral("Kalvora"));
}

// A missing key or a text that is no whole number gives the fallback; a stored 0 is a value and
// comes back as 0.
long long QtUserSettings::ReadInt(std::string_view section, std::string_view key, long long fallback) {
  bool ok = false;
  const long long value = settings_.value(Path(section, key)).toLongLong(&ok);
  return ok ? value : fallback;
}

void QtUserSettings::WriteInt(std::string_view section, std::string_view key, long long value) {
  settings_.setValue(Path(section, key), value);
}

void QtUserSettings::WriteText(std::string_view section, std::string_view key, std::string_view text) {
  // Converted to QString first, so that umlauts in Windows-1252 are kept correctly.
  settings_.setValue(Path(section, key), ToQ(text));
}

}  // namespace kalvora::ui
