// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbox/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <random>

namespace kalvora {

namespace {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path finally names: each symbolic link of the last component is replaced by
// what it points to (relative to the link's folder), also when that does not exist yet.
// Saving through a link so writes the file and keeps the link. False for a loop of links
// (or one that cannot be read), which must not be replaced by a file.
bool FollowLinks(std::string& path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return false;
    to.resize(static_cast<std::size_t>(n));
    path = to[0] == '/' ? to : FolderOf(path) + "/" + to;
  }
  return false;
}

// Whether the user may write the file, by its permission bits and the system's judgement.
// A file that nobody may write is write-protected even for root, who could replace it: that
// mark is the user's own word that the file must stay as it is.
bool MayWrite(const std::string& path, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

constexpr const char* kTempPrefix = ".kalvora-";
constexpr std::size_t kTempLetters = 12;

std::string TemporaryName(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::random_device random;
  std::string name = folder + "/" + kTempPrefix;
  for (std::size_t i = 0; i < kTempLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// A new file beside the target under an unpredictable name, created with mode 0666 so that
// the process's umask applies as for any new file (no process-wide umask to change).
int CreateTemporary(const std::string& folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(folder);
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::atomic<bool> namedTemporaries{false};

// The named temporaries of the saves under way, for the handler that removes them when a
// signal ends the process. A fixed table: a signal handler may neither allocate nor lock.
// An entry is filled while it is claimed and read by the handler only once it is named.
constexpr int kPendingEntries = 64;
enum PendingState : int { kFree, kClaimed, kNamed };
struct PendingTemporary {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
PendingTemporary pendingTemporaries[kPendingEntries];

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kEndingSignals)];

// Async-signal-safe: atomics, unlink, sigaction and raise only.
void OnEndingSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != sig) continue;
    const struct sigaction& previous = previousActions[i];
    // A program that handles the signal itself decides what follows; its saves go on.
    if (previous.sa_flags & SA_SIGINFO) {
      previous.sa_sigaction(sig, info, context);
      errno = savedErrno;
      return;
    }
    if (previous.sa_handler == SIG_IGN) return;
    if (previous.sa_handler != SIG_DFL) {
      previous.sa_handler(sig);
      errno = savedErrno;
      return;
    }
  }
  // The signal ends the process: none of its temporaries may stay. Then it ends as the
  // signal would have ended it (the signal is blocked here and comes once this returns).
  for (PendingTemporary& p : pendingTemporaries)
    if (p.state.load(std::memory_order_acquire) == kNamed) ::unlink(p.path);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(sig, &byDefault, nullptr);
  ::raise(sig);
  errno = savedErrno;
}

// Puts the handler in front of what the process now does with the ending signals, at
// every named save: the program may have set its own handling since (which the handler
// then passes the signal on to). A signal the process ignores (a program started with
// nohup) stays ignored.
void RemoveTemporariesOnEndingSignals() {
  static std::mutex installing;
  const std::lock_guard<std::mutex> lock(installing);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction current {};
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnEndingSignal) continue;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    previousActions[i] = current;
    // A program's own handling keeps the signals it blocks meanwhile and whether calls
    // it interrupts go on.
    const bool handled = (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL;
    struct sigaction ours {};
    ours.sa_sigaction = OnEndingSignal;
    ours.sa_flags = SA_SIGINFO | (handled ? current.sa_flags & SA_RESTART : SA_RESTART);
    ours.sa_mask = current.sa_mask;
    if (!handled) sigemptyset(&ours.sa_mask);
    ::sigaction(kEndingSignals[i], &ours, nullptr);
  }
}

// Enters a named temporary among those a signal removes; -1 when the table is full (the
// hourly sweep is left to find it) or the name too long.
int EnterPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  RemoveTemporariesOnEndingSignals();
  for (int i = 0; i < kPendingEntries; ++i) {
    PendingTemporary& p = pendingTemporaries[i];
    int expected = kFree;
    if (!p.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) continue;
    std::memcpy(p.path, path.c_str(), path.size() + 1);
    p.state.store(kNamed, std::memory_order_release);
    return i;
  }
  return -1;
}

void LeavePending(int& entry) {
  if (entry >= 0) pendingTemporaries[entry].state.store(kFree, std::memory_order_release);
  entry = -1;
}

// A file in folder that has no name yet; -1 where the file system cannot make one.
int CreateUnnamed(const std::string& folder) {
  if (namedTemporaries.load(std::memory_order_relaxed)) {
    errno = EOPNOTSUPP;
    return -1;
  }
#ifdef O_TMPFILE
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// Gives the unnamed file of fd a name in folder (a fresh temporary one); false with errno.
bool NameUnnamed(int fd, const std::string& folder, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(folder);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// Temporaries of saves that were killed before they could remove them: this user's, by
// their name, and only when older than an hour, so that a save running beside is left alone.
void SweepStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  const std::size_t prefix = std::char_traits<char>::length(kTempPrefix);
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name.size() != prefix + kTempLetters || name.compare(0, prefix, kTempPrefix) != 0) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (now - st.st_mtime > 3600) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

SafeFileWriter::~SafeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty() && !committed_) std::remove(temp_.c_str());
  LeavePending(pending_);
}

void SafeFileWriter::UseNamedTemporaries(bool named) { namedTemporaries.store(named); }

bool SafeFileWriter::Fail(int error) {
  if (!error_) error_ = error;
  failed_ = true;
  return false;
}

bool SafeFileWriter::Open() {
  if (target_.empty()) return false;
  if (!FollowLinks(target_)) return Fail(ELOOP);
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISDIR(old.st_mode) && !MayWrite(target_, old)) return Fail(EACCES);
  const std::string folder = FolderOf(target_);
  // Also what saves of earlier versions, or on other file systems, left behind.
  SweepStaleTemporaries(folder);
  fd_ = CreateUnnamed(folder);
  unnamed_ = fd_ >= 0;
  if (!unnamed_) fd_ = CreateTemporary(folder, temp_);
  if (fd_ < 0) {
    temp_.clear();
    return Fail(errno);
  }
  if (!unnamed_) pending_ = EnterPending(temp_);
  if (exists) {
    // The replacement takes the place of the old file: same mode, and the same owner and
    // group as far as the user may give them (root may; anybody may keep a group of theirs).
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd_, old.st_mode & 07777);
  }
  return true;
}

bool SafeFileWriter::Write(std::string_view data) {
  if (fd_ < 0) failed_ = true;
  std::size_t done = 0;
  while (!failed_ && done < data.size()) {
    ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing without saying why has met a full disk.
    if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return !failed_;
}

bool SafeFileWriter::Commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && (::fsync(fd_) == 0 || Fail(errno));
  // The complete file gets its name only now; a kill before leaves nothing in the folder.
  if (ok && unnamed_) {
    if (NameUnnamed(fd_, FolderOf(target_), temp_)) {
      pending_ = EnterPending(temp_);
    } else {
      temp_.clear();
      ok = Fail(errno);
    }
  }
  if (::close(fd_) != 0 && ok) ok = Fail(errno);
  fd_ = -1;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = Fail(errno);
  if (!ok) {
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
    LeavePending(pending_);
    return false;
  }
  committed_ = true;
  LeavePending(pending_);
  // The rename lives in the folder: until the folder is on disk, a power cut may bring the
  // old file back after the save was reported as done. A folder the user may not read, and
  // file systems that cannot flush a folder (EINVAL), leave it to the system.
  int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return true;
  bool flushed = ::fsync(folder) == 0 || errno == EINVAL;
  int flushError = errno;
  ::close(folder);
  return flushed || Fail(flushError);
}

}  // namespace kalvora
