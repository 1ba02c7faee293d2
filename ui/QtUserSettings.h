// SPDX-License-Identifier: GPL-3.0-or-later
// The core's per-user settings over QSettings("XQT", "Kalvora"): a section is a group, a
// key a key in it, texts are converted between Windows-1252 and QString.
#pragma once

#include <QSettings>

#include "document/UserSettings.h"

namespace kalvora::ui {

class QtUserSettings : public document::UserSettings {
 public:
  QtUserSettings() : settings_("XQT", "Kalvora") {}
  long long ReadInt(std::string_view section, std::string_view key, long long fallback) override;
  void WriteInt(std::string_view section, std::string_view key, long long value) override;
  void WriteText(std::string_view section, std::string_view key, std::string_view text) override;

 private:
  QSettings settings_;
};

}  // namespace kalvora::ui
