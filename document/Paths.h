// SPDX-License-Identifier: GPL-3.0-or-later
// File names of the document: the working file beside an imported file, its free variant,
// the default names of exports and logs. Both "/" and "\" separate folders.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kalvora::document {

struct SplitPath {
  std::string folder;     // with its trailing separator, "" for none
  std::string name;       // without extension
  std::string extension;  // with the dot, "" for none
};
SplitPath Split(std::string_view path);

// Folder and name of path with a new extension (with the dot); an empty name becomes
// "unbekannt".
std::string WithExtension(std::string_view path, std::string_view extension);

// The first of path, and the names made from it by the counting rule, for which exists is
// false: a name ending in 0 to 8 counts up, one ending in 9 has it replaced by "10", any
// other gets "_1" appended (los, los_1 ... los_9, los_10).
std::string FreePath(std::string path, const std::function<bool(const std::string&)>& exists);

bool FileExists(const std::string& path);
// True when both paths name one existing file, also through links or another spelling.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kalvora::document
