// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Paths.h"

#include <sys/stat.h>

#include "document/Texts.h"

namespace kalvora::document {

// Folder, name and extension put together again give the path unchanged. "lv/los.v2.x83" splits
// into "lv/", "los.v2" and ".x83".
SplitPath Split(std::string_view path) {
  SplitPath parts;
  std::size_t slash = path.find_last_of("/\\");
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  parts.folder = std::string(path.substr(0, nameStart));
  std::string_view file = path.substr(nameStart);
  // Searched in the file part only, so that a dot in a folder name starts no extension.
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(file);
  } else {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  }
  return parts;
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  SplitPath parts = Split(path);
  // Also applies to a file such as ".x83", which is all extension.
  if (parts.name.empty()) parts.name = DocText(kTextUnknownName);
  return parts.folder + parts.name + std::string(extension);
}

std::string FreePath(std::string path, const std::function<bool(const std::string&)>& exists) {
  // Every step makes the name longer or counts its last digit up, so the walk ends; the
  // limit only guards against a file system that claims every name exists.
  for (int guard = 0; guard < 1000000 && exists(path); ++guard) {
    SplitPath parts = Split(path);
    std::string& name = parts.name;
    char last = name.empty() ? '\0' : name.back();
    // Only the last digit is looked at, without a carry: "los_9" becomes "los_10", but "los_19"
    // becomes "los_110".
    if (last >= '0' && last <= '8')
      ++name.back();
    else if (last == '9')
      name.back() = '1', name += '0';
    else
      name += "_1";
    path = parts.folder + name + parts.extension;
  }
  return path;
}

// A folder counts as existing too, and a path that stat cannot read counts as free.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Device and inode together identify a file. A path that does not exist equals nothing, not even
  // itself.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kalvora::document
