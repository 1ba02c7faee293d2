// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered string table: every user text of the program stands under a number, in
// German. Texts are returned in Windows-1252, like all texts in memory.
#pragma once

#include <string>

namespace kalvora::resources {

struct StringEntry {
  int id;
  const char* utf8;
};

// The text with that number, or "" when there is none (callers then use their built-in text).
std::string LoadString(int id);
// The text with that number, or fallback when there is none.
std::string LoadString(int id, const std::string& fallback);

}  // namespace kalvora::resources
