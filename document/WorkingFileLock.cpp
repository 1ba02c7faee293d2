// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/WorkingFileLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace kalvora::document {

namespace {

constexpr const char* kLockHeader = "kalvora-lock 1";

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return std::to_string(::geteuid());
}

// Field 22 of /proc/PID/stat: when the process started, in clock ticks since boot. Another
// process that later gets the same number has another start. 0 when it cannot be read.
std::uint64_t ProcessStart(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks and parentheses itself.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22 && rest >> field; ++n)
    if (n == 22) return std::strtoull(field.c_str(), nullptr, 10);
  return 0;
}

std::string LockText(const LockOwner& o) {
  return std::string(kLockHeader) + "\nuser=" + o.user + "\nhost=" + o.host + "\npid=" + std::to_string(o.pid) +
         "\nstart=" + std::to_string(o.start) + "\nsince=" + o.since + "\n";
}

bool ParseLock(const std::string& text, LockOwner& o) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kLockHeader) return false;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "user")
      o.user = value;
    else if (key == "host")
      o.host = value;
    else if (key == "pid")
      o.pid = std::strtol(value.c_str(), nullptr, 10);
    else if (key == "start")
      o.start = std::strtoull(value.c_str(), nullptr, 10);
    else if (key == "since")
      o.since = value;
  }
  return o.pid > 0 && !o.host.empty();
}

// The whole lock file, or nothing when there is none; a lock is a few lines, so a larger
// file is read only as far as that.
bool ReadText(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n < 0) return false;
  text.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Puts the lock in place complete or not at all: written under a name of its own, then
// linked to the lock's name, which fails when a lock is there. A file system without hard
// links gets it created exclusively instead. 0, or the errno of the failure (EEXIST: a lock
// is there).
int CreateLockFile(const std::string& lock, const std::string& text) {
  std::string temp = lock + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  const bool written = WriteAll(fd, text);
  ::close(fd);
  int result = 0;
  if (!written) {
    result = errno ? errno : EIO;
  } else if (::link(temp.c_str(), lock.c_str()) != 0) {
    result = errno;
    if (result == EPERM || result == ENOTSUP || result == EOPNOTSUPP || result == EMLINK) {
      const int direct = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
      result = direct < 0 ? errno : 0;
      if (direct >= 0) {
        if (!WriteAll(direct, text)) result = EIO;
        ::close(direct);
        if (result) ::unlink(lock.c_str());
      }
    }
  }
  ::unlink(temp.c_str());
  return result;
}

bool SameProcess(const LockOwner& a, const LockOwner& b) {
  return a.pid == b.pid && a.host == b.host && (a.start == 0 || b.start == 0 || a.start == b.start);
}

}  // namespace

LockOwner CurrentLockOwner() {
  static const LockOwner self = [] {
    LockOwner o;
    o.user = UserName();
    o.host = HostName();
    o.pid = static_cast<long>(::getpid());
    o.start = ProcessStart(o.pid);
    return o;
  }();
  LockOwner now = self;
  // A child made by fork is another process.
  if (now.pid != static_cast<long>(::getpid())) {
    now.pid = static_cast<long>(::getpid());
    now.start = ProcessStart(now.pid);
  }
  now.since = UtcNow();
  return now;
}

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string LockPathOf(const std::string& workingFile) {
  // Two names of one file (a link, another spelling of its folder) share its lock; a file
  // not saved yet has the lock its folder's real name gives.
  auto real = [](const std::string& path, std::string& out) {
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return false;
    out = r;
    std::free(r);
    return true;
  };
  std::string path;
  const std::size_t given = workingFile.rfind('/');
  const std::string givenName = given == std::string::npos ? workingFile : workingFile.substr(given + 1);
  const std::string givenFolder = given == std::string::npos ? "." : given == 0 ? "/" : workingFile.substr(0, given);
  if (!real(workingFile, path)) {
    if (!real(givenFolder, path)) path = givenFolder;
    path += (path.empty() || path.back() != '/' ? "/" : "") + givenName;
  }
  const std::size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".lock";
}

bool LockIsLive(const LockOwner& owner) {
  if (owner.host != HostName() || owner.pid <= 0 || owner.pid > INT_MAX) return true;
  if (::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH) return false;
  // The number is taken; by the same process only when it started when the lock's did.
  if (owner.start != 0) {
    const std::uint64_t start = ProcessStart(owner.pid);
    if (start != 0 && start != owner.start) return false;
  }
  return true;
}

bool ReadLock(const std::string& workingFile, LockOwner& owner) {
  std::string text;
  owner = LockOwner();
  return ReadText(LockPathOf(workingFile), text) && ParseLock(text, owner);
}

WorkingFileLock::WorkingFileLock(WorkingFileLock&& other) noexcept
    : workingFile_(std::move(other.workingFile_)), lockPath_(std::move(other.lockPath_)) {
  other.workingFile_.clear();
  other.lockPath_.clear();
}

WorkingFileLock& WorkingFileLock::operator=(WorkingFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    workingFile_ = std::move(other.workingFile_);
    lockPath_ = std::move(other.lockPath_);
    other.workingFile_.clear();
    other.lockPath_.clear();
  }
  return *this;
}

WorkingFileLock::~WorkingFileLock() { Release(); }

LockStatus WorkingFileLock::Acquire(const std::string& path, LockOwner* holder) {
  const std::string lock = LockPathOf(path);
  if (Held() && lock == lockPath_) return LockStatus::kAcquired;
  Release();
  const LockOwner me = CurrentLockOwner();
  // A few rounds: a lock may vanish or go stale between looking and taking.
  for (int round = 0; round < 4; ++round) {
    const int created = CreateLockFile(lock, LockText(me));
    if (created == 0) {
      workingFile_ = path;
      lockPath_ = lock;
      return LockStatus::kAcquired;
    }
    if (created != EEXIST) return LockStatus::kUnavailable;
    std::string text;
    if (!ReadText(lock, text)) continue;  // gone meanwhile
    LockOwner other;
    if (!ParseLock(text, other)) {
      // Not a lock this program can read: somebody's, who cannot be told.
      if (holder) *holder = LockOwner();
      return LockStatus::kHeld;
    }
    if (SameProcess(other, me)) {
      workingFile_ = path;
      lockPath_ = lock;
      return LockStatus::kAcquired;
    }
    if (LockIsLive(other)) {
      if (holder) *holder = other;
      return LockStatus::kHeld;
    }
    // Stale: removed only while it is still the one judged, so that a lock another program
    // has just taken over stays.
    std::string again;
    if (ReadText(lock, again) && again == text) ::unlink(lock.c_str());
  }
  if (holder) *holder = LockOwner();
  return LockStatus::kHeld;
}

void WorkingFileLock::Release() {
  if (lockPath_.empty()) return;
  std::string text;
  LockOwner owner;
  if (ReadText(lockPath_, text) && ParseLock(text, owner) && SameProcess(owner, CurrentLockOwner()))
    ::unlink(lockPath_.c_str());
  lockPath_.clear();
  workingFile_.clear();
}

FileIdentity FileIdentity::Of(const std::string& path) {
  FileIdentity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtimeSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  id.mtimeNanoseconds = st.st_mtim.tv_nsec;
  return id;
}

}  // namespace kalvora::document
