// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/RecoveryStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "toolbox/SafeFile.h"

namespace kalvora::document {

namespace {

// Keeps recovery copies as pairs of files, a copy and a description, and finds those whose program
// has ended. Write puts the copy down first and then the description, under a stem taken from the
// running process. Orphans goes the other way: it reads the descriptions, filters them by owner
// and returns entries the caller can adopt or remove. RemoveOwn clears this process's pair
// together with the adopted ones. The list of adopted entries is shared by these calls without a
// lock.
constexpr const char* kInfoHeader = "kalvora-recovery 1";

// A host name as part of a file name.
std::string FileNamePart(const std::string& text) {
  std::string out;
  // Slash, NUL and newline become underscores, so "a/b" gives "a_b" and the result stays one path
  // component.
  for (char c : text) out += (c == '/' || c == '\0' || c == '\n') ? '_' : c;
  return out.empty() ? "host" : out;
}

bool MakeFolders(const std::string& folder) {
  // Each level that is missing is made private to the user.
  std::string path;
  std::size_t at = 0;
  while (at != std::string::npos) {
    // The search starts one past the last slash, so a leading slash yields no empty level:
    // "/home/u" gives "/home", then "/home/u" once npos makes substr take the whole text.
    at = folder.find('/', at + 1);
    path = folder.substr(0, at);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back when a plain file has the name, so the last level is checked to be a
  // directory.
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteWhole(const std::string& path, const std::string& text, int& error) {
  SafeFileWriter file(path);
  // The steps stop at the first failure, and the error reported belongs to that step.
  if (!file.Open() || !file.Write(text) || !file.Commit()) {
    error = file.Error();
    return false;
  }
  return true;
}

bool ParseInfo(const std::string& text, RecoveryEntry& e) {
  std::istringstream lines(text);
  std::string line;
  // The first line must equal the header exactly; an empty text or another format number is
  // refused before any key is read.
  if (!std::getline(lines, line) || line != kInfoHeader) return false;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splitting at the first equals sign keeps later ones in the value: "path=/a=b" gives the path
    // "/a=b". Unknown keys are passed over.
    const std::string key = line.substr(0, eq), v = line.substr(eq + 1);
    auto number = [&v] { return std::strtoll(v.c_str(), nullptr, 10); };
    if (key == "path")
      e.originalPath = v;
    else if (key == "saved")
      e.savedAt = v;
    else if (key == "user")
      e.owner.user = v;
    else if (key == "host")
      e.owner.host = v;
    else if (key == "pid")
      e.owner.pid = static_cast<long>(number());
    else if (key == "start")
      e.owner.start = std::strtoull(v.c_str(), nullptr, 10);
    else if (key == "exists")
      e.identity.exists = v == "1";
    else if (key == "device")
      e.identity.device = static_cast<dev_t>(std::strtoull(v.c_str(), nullptr, 10));
    else if (key == "inode")
      e.identity.inode = static_cast<ino_t>(std::strtoull(v.c_str(), nullptr, 10));
    else if (key == "size")
      e.identity.size = static_cast<off_t>(number());
    else if (key == "mtime")
      e.identity.mtimeSeconds = number();
    else if (key == "mtime_ns")
      e.identity.mtimeNanoseconds = static_cast<long>(number());
  }
  // A missing or non-numeric pid ends up as 0 or stays unset and must not pass as an owner, since
  // whether a copy is orphaned is decided from host and process.
  return e.owner.pid > 0 && !e.owner.host.empty();
}

}  // namespace

RecoveryStore::RecoveryStore(std::string folder) : folder_(std::move(folder)) {}

std::string RecoveryStore::DefaultFolder() {
  // A relative value is no value (the base directory rule of the desktop).
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
    return std::string(state) + "/kalvora/recovery";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/kalvora/recovery";
}

std::string RecoveryStore::OwnStem() const {
  const LockOwner me = CurrentLockOwner();
  // The process start tells apart two processes that were given the same number one after the
  // other, so a new program does not overwrite the copy of one that crashed.
  return folder_ + "/" + FileNamePart(me.host) + "-" + std::to_string(me.pid) + "-" + std::to_string(me.start);
}

bool RecoveryStore::Write(const std::string& text, const std::string& originalPath, const FileIdentity& identity,
                          int* error) {
  int failure = 0;
  // The comma expression saves errno and still yields false, which makes the writes below drop
  // out.
  bool ok = MakeFolders(folder_) || ((failure = errno), false);
  const std::string stem = OwnStem();
  ok = ok && WriteWhole(stem + ".kvr", text, failure);
  if (ok) {
    const LockOwner me = CurrentLockOwner();
    std::string info = std::string(kInfoHeader) + "\npath=" + originalPath + "\nsaved=" + UtcNow() +
                       "\nuser=" + me.user + "\nhost=" + me.host + "\npid=" + std::to_string(me.pid) +
                       "\nstart=" + std::to_string(me.start) + "\nexists=" + (identity.exists ? "1" : "0") +
                       "\ndevice=" + std::to_string(identity.device) + "\ninode=" + std::to_string(identity.inode) +
                       "\nsize=" + std::to_string(identity.size) + "\nmtime=" + std::to_string(identity.mtimeSeconds) +
                       "\nmtime_ns=" + std::to_string(identity.mtimeNanoseconds) + "\n";
    // Reached only when the copy is in place, so a first description never names a copy that was
    // not written.
    ok = WriteWhole(stem + ".info", info, failure);
  }
  if (error) *error = ok ? 0 : failure;
  return ok;
}

void RecoveryStore::RemoveOwn() {
  const std::string stem = OwnStem();
  ::unlink((stem + ".info").c_str());
  ::unlink((stem + ".kvr").c_str());
  // Adopted copies stand under other stems, so they are removed by the paths in their entries.
  for (const RecoveryEntry& e : adopted_) Remove(e);
  adopted_.clear();
}

void RecoveryStore::Remove(const RecoveryEntry& entry) {
  // The description first: a copy without one is never offered, one without its copy is.
  ::unlink(entry.infoPath.c_str());
  ::unlink(entry.copyPath.c_str());
}

std::vector<RecoveryEntry> RecoveryStore::Orphans() const {
  std::vector<RecoveryEntry> found;
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return found;
  const LockOwner me = CurrentLockOwner();
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    // The length test keeps compare within the name and refuses a bare ".info", which has no stem.
    if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".info") != 0) continue;
    RecoveryEntry e;
    e.infoPath = folder_ + "/" + name;
    e.copyPath = e.infoPath.substr(0, e.infoPath.size() - 5) + ".kvr";
    std::ifstream in(e.infoPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A description that cannot be read gives an empty text and fails here on its header.
    if (!ParseInfo(text.str(), e)) continue;
    // A process number means something only on its own host, so the host is compared before the
    // process is looked for.
    if (e.owner.host != me.host || LockIsLive(e.owner)) continue;
    // The writer of an adopted copy is gone too, so without this test the copy would be offered a
    // second time.
    if (std::any_of(adopted_.begin(), adopted_.end(),
                    [&e](const RecoveryEntry& a) { return a.infoPath == e.infoPath; }))
      continue;
    struct stat st {};
    if (::stat(e.copyPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back(e);
  }
  ::closedir(dir);
  // Times in one fixed ISO 8601 form sort as text in time order, so the greater string is the
  // newer copy.
  std::sort(found.begin(), found.end(),
            [](const RecoveryEntry& a, const RecoveryEntry& b) { return a.savedAt > b.savedAt; });
  return found;
}

}  // namespace kalvora::document
