// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings of the program as the core reads and writes them: integers and
// texts under a key in a named section. The desktop program keeps them in its settings
// file; tests keep them in memory.
#pragma once

#include <string>
#include <string_view>

namespace kalvora::document {

class UserSettings {
 public:
  virtual ~UserSettings() = default;
  // The integer under key, or fallback when it is missing or not a number.
  virtual long long ReadInt(std::string_view section, std::string_view key, long long fallback) = 0;
  virtual void WriteInt(std::string_view section, std::string_view key, long long value) = 0;
  // Texts are Windows-1252, like every text in memory.
  virtual void WriteText(std::string_view section, std::string_view key, std::string_view text) = 0;
};

}  // namespace kalvora::document
