#include "toolbox/FileContent.h"

#include <cstdio>

namespace kalvora {

bool ReadFileContent(const char* path, std::string& data) {
  data.clear();
  if (!path) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
  }
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // The size is trusted only once the stream has given data: a directory opens, claims the
    // largest possible size and then fails to read.
    if (data.empty() && size > 0) data.reserve(static_cast<std::size_t>(size));
    data.append(buf, n);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

}  // namespace kalvora
