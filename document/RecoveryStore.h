// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies of unsaved work: each running desktop program keeps the tree it has not
// saved as a working file of its own in a private folder ($XDG_STATE_HOME/kalvora/recovery,
// never beside the user's file), so that a crash, a kill or a power cut loses at most the
// last moments. A copy whose program is gone is offered at the next start.
//
// Each program writes two files named by its host, process and process start:
//   HOST-PID-START.kvr   the tree as its working file would hold it
//   HOST-PID-START.info  "kalvora-recovery 1", then key=value lines: path (the working file,
//                        "" for an unnamed bid), saved (UTC), user, host, pid, start, and the
//                        identity of the working file as that program had read it (exists,
//                        device, inode, size, mtime, mtime_ns)
// Both are written through a temporary and renamed, the copy first.
#pragma once

#include <string>
#include <vector>

#include "document/WorkingFileLock.h"

namespace kalvora::document {

struct RecoveryEntry {
  std::string copyPath;      // the copy (.kvr)
  std::string infoPath;      // its description (.info)
  std::string originalPath;  // the working file it belongs to; "" for an unnamed bid
  std::string savedAt;       // UTC, ISO 8601
  LockOwner owner;           // the program that wrote it
  FileIdentity identity;     // of the working file when that program read or saved it
};

class RecoveryStore {
 public:
  // A store in folder (created on the first write, private to the user).
  explicit RecoveryStore(std::string folder);
  // $XDG_STATE_HOME/kalvora/recovery, or ~/.local/state/kalvora/recovery.
  static std::string DefaultFolder();
  const std::string& Folder() const { return folder_; }

  // Writes this program's copy (text: the working file's content) and its description. Safe
  // to call from a thread of its own while no other call of this store runs. False (with
  // errno's reason in error) when it could not be written.
  bool Write(const std::string& text, const std::string& originalPath, const FileIdentity& identity,
             int* error = nullptr);
  // Removes this program's copy and every copy it took over: the work is saved or the user
  // let it go.
  void RemoveOwn();

  // The copies of programs that are gone from this host, newest first. Copies of another
  // host (a shared home folder) are left to that host.
  std::vector<RecoveryEntry> Orphans() const;
  // The copy is this program's from now on: it goes with RemoveOwn. It stays in its place, so
  // that a crash before the work is saved again still finds it.
  void Adopt(const RecoveryEntry& entry) { adopted_.push_back(entry); }
  // Removes one copy (the user threw it away).
  static void Remove(const RecoveryEntry& entry);

 private:
  std::string OwnStem() const;

  std::string folder_;
  std::vector<RecoveryEntry> adopted_;
};

}  // namespace kalvora::document
