// SPDX-License-Identifier: GPL-3.0-or-later
// The names the program's settings are kept under, and the core's per-user settings over
// QSettings(): a section is a group, a key a key in it, texts are converted between
// Windows-1252 and QString.
#pragma once

#include <QSettings>

#include "document/UserSettings.h"

namespace kalvora::ui {

// Names the application for QSettings(): organisation "XQT", application "Kalvora", so that
// every QSettings() of the program reads and writes the one file kept there. Called once at
// start, before any widget or setting is made.
void NameSettings();

class QtUserSettings : public document::UserSettings {
 public:
  long long ReadInt(std::string_view section, std::string_view key, long long fallback) override;
  void WriteInt(std::string_view section, std::string_view key, long long value) override;
  void WriteText(std::string_view section, std::string_view key, std::string_view text) override;

 private:
  QSettings settings_;
};

}  // namespace kalvora::ui
