// SPDX-License-Identifier: GPL-3.0-or-later
// One writer per working file: a lock file beside it names the process that has it open
// (user, host, process and its start, since when), and a file's identity (device, inode,
// size, modification time) tells whether somebody else replaced it since it was read.
//
// The lock of "/dir/los.kvr" is "/dir/.los.kvr.lock", a text of "key=value" lines:
//   kalvora-lock 1
//   user=NAME  host=NAME  pid=NUMBER  start=TICKS  since=YYYY-MM-DDTHH:MM:SSZ
// (one per line). It is created complete under a name of its own and linked into place, so
// no reader ever sees half of it. A lock whose process is gone on this host is stale and is
// taken over; a lock of another host is never judged.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kalvora::document {

struct LockOwner {
  std::string user;
  std::string host;
  long pid = 0;
  std::uint64_t start = 0;  // the process's start in clock ticks since boot; 0 when unknown
  std::string since;        // UTC, ISO 8601
};

// This process as a lock names it.
LockOwner CurrentLockOwner();
// The time now, UTC, as ISO 8601 ("2027-01-01T08:00:00Z").
std::string UtcNow();
// The lock file of a working file.
std::string LockPathOf(const std::string& workingFile);
// Whether a lock names a process that is still there: true for another host (it cannot be
// told) and for a lock that cannot be understood; false when its process is gone from this
// host or another process now has its number.
bool LockIsLive(const LockOwner& owner);

enum class LockStatus {
  kAcquired,     // this process holds the lock
  kHeld,         // another living process holds it (holder says who)
  kUnavailable,  // no lock can be made there (a read-only folder); nobody else can either
};

class WorkingFileLock {
 public:
  WorkingFileLock() = default;
  WorkingFileLock(const WorkingFileLock&) = delete;
  WorkingFileLock& operator=(const WorkingFileLock&) = delete;
  WorkingFileLock(WorkingFileLock&& other) noexcept;
  WorkingFileLock& operator=(WorkingFileLock&& other) noexcept;
  // Releases the lock.
  ~WorkingFileLock();

  // Takes the lock of the working file at path, replacing a stale one. A lock this process
  // holds already counts as acquired.
  LockStatus Acquire(const std::string& path, LockOwner* holder = nullptr);
  // Removes the lock file if it still names this process.
  void Release();
  bool Held() const { return !lockPath_.empty(); }
  // The working file the lock is for; "" when none is held.
  const std::string& WorkingFile() const { return workingFile_; }

 private:
  std::string workingFile_;
  std::string lockPath_;
};

// Reads the lock of a working file; false when there is none (or it cannot be read).
bool ReadLock(const std::string& workingFile, LockOwner& owner);

// What a file is on disk: a replacement by a save of another program changes the inode,
// an edit in place the size or the modification time.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeSeconds = 0;
  long mtimeNanoseconds = 0;

  // The identity of the file a path names now (links followed).
  static FileIdentity Of(const std::string& path);
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace kalvora::document
