// Replacing a file without ever destroying the previous one: the new content goes into a
// temporary file in the target's folder, which is flushed to disk and renamed over the
// target only when all of it was written. Every writer of bids and working files uses it.
#pragma once

#include <string>
#include <string_view>

namespace kalvora {

class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string target) : target_(std::move(target)) {}
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~SafeFileWriter();

  // Creates the temporary file (with the permissions of the file it will replace); false
  // when that is impossible, for example in a missing or read-only folder.
  bool Open();
  // Appends data; false once any write has failed (a full disk, a size limit).
  bool Write(std::string_view data);
  bool Failed() const { return failed_; }
  // The system's error number (errno) of the first failure, 0 when there was none.
  int Error() const { return error_; }
  // Flushes, closes and renames the temporary file over the target; false on any failure,
  // in which case the temporary file is gone and the target untouched.
  bool Commit();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
  int error_ = 0;
};

}  // namespace kalvora
