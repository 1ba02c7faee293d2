#include "toolbox/SafeFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvora {

namespace {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

SafeFileWriter::~SafeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty() && !committed_) std::remove(temp_.c_str());
}

bool SafeFileWriter::Open() {
  if (target_.empty()) return false;
  temp_ = FolderOf(target_) + "/.kalvora-XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    return false;
  }
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) {
    ::fchmod(fd_, old.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  return true;
}

bool SafeFileWriter::Write(std::string_view data) {
  if (fd_ < 0) failed_ = true;
  std::size_t done = 0;
  while (!failed_ && done < data.size()) {
    ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing without saying why has met a full disk.
      if (!error_) error_ = n < 0 ? errno : ENOSPC;
      failed_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return !failed_;
}

bool SafeFileWriter::Commit() {
  if (fd_ < 0) return false;
  auto note = [this] {
    if (!error_) error_ = errno;
    return false;
  };
  bool ok = !failed_ && (::fsync(fd_) == 0 || note());
  if (::close(fd_) != 0) ok = ok && note();
  fd_ = -1;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = note();
  if (!ok) {
    std::remove(temp_.c_str());
    temp_.clear();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace kalvora
