// SPDX-License-Identifier: GPL-3.0-or-later
// Loading an input file whole into memory, as every reader of the program does: regular
// files only (a pipe would hang the program, a device would fill the memory), a size limit,
// and a shortage of memory reported instead of aborting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kalvora {

class GaebTree;

// Files beyond this size are refused: no tender comes near it, and the tree built from it
// would take many times as much memory.
inline constexpr std::uint64_t kMaxInputFileSize = std::uint64_t{2} << 30;

enum class LoadResult {
  kLoaded,
  kCannotOpen,   // missing, not readable, a folder, or a read error
  kNotRegular,   // a pipe, a device, a socket
  kTooLarge,     // beyond kMaxInputFileSize
  kOutOfMemory,  // the file does not fit into the memory left
};

// An input file opened for reading piece by piece, after the same checks as LoadInputFile:
// a reader that takes it in pieces needs no memory for the whole of it.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // kLoaded when the file is open for reading; the other results as LoadInputFile gives them.
  LoadResult Open(const char* path);
  // The size the file had when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads up to n bytes into to: the count, 0 at the end of the file, -1 on an error.
  long Read(char* to, std::size_t n);

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Reads the whole file at path into data (replacing its content). Never blocks on a pipe and
// never throws.
LoadResult LoadInputFile(const char* path, std::string& data);

// The bytes of a file read whole into memory the reads fill, without clearing it first.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};
// LoadInputFile into FileBytes.
LoadResult LoadInputFile(const char* path, FileBytes& bytes);

// Raises the message that tells why a file was not loaded (none for kLoaded), with the path,
// as an error with that code and name.
void RaiseLoadFailure(GaebTree& tree, LoadResult result, std::string_view path, int code, std::string_view name);

}  // namespace kalvora
