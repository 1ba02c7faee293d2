// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "toolbox/Charset.h"
#include "toolbox/GaebTree.h"

namespace kalvora {

namespace {

// One read(2), repeated when a signal interrupts it: the bytes read, 0 at the end, -1 on an
// error.
long ReadSome(int fd, char* to, std::size_t size) {
  while (true) {
    ssize_t n = ::read(fd, to, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

LoadResult InputFile::Open(const char* path) {
  if (!path || !*path) return LoadResult::kCannotOpen;
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) return LoadResult::kCannotOpen;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) return LoadResult::kCannotOpen;
  if (!S_ISREG(st.st_mode)) return LoadResult::kNotRegular;
  if (static_cast<std::uint64_t>(st.st_size) > kMaxInputFileSize) return LoadResult::kTooLarge;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return LoadResult::kLoaded;
}

long InputFile::Read(char* to, std::size_t n) { return fd_ < 0 ? -1 : ReadSome(fd_, to, n); }

LoadResult LoadInputFile(const char* path, std::string& data) {
  data.clear();
  InputFile file;
  if (LoadResult opened = file.Open(path); opened != LoadResult::kLoaded) return opened;
  try {
    // The file may change while it is read: what the reads give counts, not the size.
    data.resize(static_cast<std::size_t>(file.Size()));
    std::size_t have = 0;
    long n = 0;
    while (have < data.size() && (n = file.Read(data.data() + have, data.size() - have)) > 0)
      have += static_cast<std::size_t>(n);
    if (n >= 0 && have == data.size()) {
      char piece[1 << 16];
      while ((n = file.Read(piece, sizeof piece)) > 0) {
        if (data.size() + static_cast<std::size_t>(n) > kMaxInputFileSize) {
          std::string().swap(data);
          return LoadResult::kTooLarge;
        }
        data.append(piece, static_cast<std::size_t>(n));
      }
      have = data.size();
    }
    if (n < 0) {
      std::string().swap(data);
      return LoadResult::kCannotOpen;
    }
    data.resize(have);
  } catch (const std::bad_alloc&) {
    std::string().swap(data);
    return LoadResult::kOutOfMemory;
  }
  return LoadResult::kLoaded;
}

LoadResult LoadInputFile(const char* path, FileBytes& bytes) {
  bytes = FileBytes();
  InputFile file;
  if (LoadResult opened = file.Open(path); opened != LoadResult::kLoaded) return opened;
  // The file may change while it is read: what the reads give counts, not the size.
  std::size_t capacity = static_cast<std::size_t>(file.Size());
  std::unique_ptr<char[]> data(new (std::nothrow) char[capacity + 1]);
  if (!data) return LoadResult::kOutOfMemory;
  std::size_t have = 0;
  long n = 0;
  while ((n = file.Read(data.get() + have, capacity + 1 - have)) > 0) {
    have += static_cast<std::size_t>(n);
    if (have <= capacity) continue;
    // Grown since it was opened: room for as much again, within the limit.
    if (capacity >= kMaxInputFileSize) return LoadResult::kTooLarge;
    const std::size_t larger = std::min<std::size_t>(kMaxInputFileSize, 2 * capacity + (1 << 16));
    std::unique_ptr<char[]> more(new (std::nothrow) char[larger + 1]);
    if (!more) return LoadResult::kOutOfMemory;
    std::memcpy(more.get(), data.get(), have);
    data = std::move(more);
    capacity = larger;
  }
  if (n < 0) return LoadResult::kCannotOpen;
  bytes.data = std::move(data);
  bytes.size = have;
  return LoadResult::kLoaded;
}

void RaiseLoadFailure(GaebTree& tree, LoadResult result, std::string_view path, int code, std::string_view name) {
  int text = 0;
  switch (result) {
    case LoadResult::kLoaded: return;
    case LoadResult::kCannotOpen: text = 14; break;
    case LoadResult::kNotRegular: text = kMsgNotRegularFile; break;
    case LoadResult::kTooLarge: text = kMsgFileTooLarge; break;
    case LoadResult::kOutOfMemory: text = kMsgOutOfMemory; break;
  }
  RaiseFormatted(&tree, nullptr, kError, code, 0, 0, name, tree.GetMessageText(text), PathForMessage(path));
}

}  // namespace kalvora
