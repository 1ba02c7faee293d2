// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file without ever destroying the previous one: the new content goes into a
// temporary file in the target's folder, which is flushed to disk and renamed over the
// target only when all of it was written. Every writer of bids and working files uses it.
// Where the file system allows, the temporary file has no name until it is complete
// (O_TMPFILE, then linkat), so a save killed midway leaves nothing behind; elsewhere it is
// ".kalvora-" and twelve letters. A named temporary is removed when SIGINT, SIGTERM or
// SIGHUP ends the process during the save (a program that handles the signal itself goes on
// saving); every save sweeps this user's temporaries older than an hour from its folder.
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

  // Creates the temporary file; false when that is impossible (a missing or read-only
  // folder) or when the target may not be written: a file without write permission for the
  // user, or marked read-only for everybody (also for root). A symbolic link is followed to
  // the file it names, which is the one replaced; the link stays. A new file gets the
  // permissions the process's umask gives, a replaced one keeps its mode, and its owner and
  // group where the user may set them.
  bool Open();
  // Appends data; false once any write has failed (a full disk, a size limit).
  bool Write(std::string_view data);
  bool Failed() const { return failed_; }
  // The system's error number (errno) of the first failure, 0 when there was none; a target
  // refused for its write protection gives EACCES.
  int Error() const { return error_; }
  // Flushes, closes and renames the temporary file over the target, then flushes the folder
  // so the new name survives a power cut; false on any failure, in which case the temporary
  // file is gone and the target untouched (unless only the folder's flush failed).
  bool Commit();

  // Named temporaries for every later writer of this process, as on a file system that
  // cannot keep a file nameless: for tests of what is left behind there.
  static void UseNamedTemporaries(bool named);

 private:
  bool Fail(int error);

  std::string target_;  // after Open: the file the path finally names, links followed
  std::string temp_;    // the temporary's name; for an unnamed one given only at Commit
  bool unnamed_ = false;
  int pending_ = -1;  // the temporary's entry among those a signal removes, -1 for none
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
  int error_ = 0;
};

}  // namespace kalvora
