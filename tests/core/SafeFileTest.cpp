// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing files safely: write-protected targets are refused, links are written through,
// permissions and owners carry over, and the process's umask is never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/core/DocumentTestSupport.h"
#include "toolbox/SafeFile.h"

namespace kalvora {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::ScratchDir;
using testing::WriteFile;

// Replaces path with text through the writer; the writer's error number, 0 on success.
int Save(const std::string& path, const std::string& text) {
  SafeFileWriter file(path);
  if (!file.Open()) return file.Error() ? file.Error() : -1;
  if (!file.Write(text) || !file.Commit()) return file.Error() ? file.Error() : -1;
  return 0;
}

int Entries(const fs::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A save killed midway (the process ends before it commits) leaves no temporary file where
// the file system can keep it nameless; stale temporaries of this user (left by earlier
// versions or other file systems) are swept by the next save in the folder, fresh ones and
// other names are left alone.
TEST(SafeFile, KilledSavesLeaveNoTemporaries) {
  ScratchDir dir;
  const std::string target = dir.File("los.kvr");
  WriteFile(target, "vorher");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SafeFileWriter file(target);
    if (file.Open()) (void)file.Write(std::string(1 << 20, 'x'));
    ::_exit(0);  // as a kill would end it: no destructor runs
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(ReadAll(target), "vorher");
  EXPECT_EQ(Entries(dir.Path()), 1) << "a nameless temporary is gone with its process";

  const std::string stale = dir.File(".kalvora-abcdefghijkl"), fresh = dir.File(".kalvora-mnopqrstuvwx"),
                    other = dir.File(".kalvora-kurz");
  for (const std::string& f : {stale, fresh, other}) WriteFile(f, "Rest");
  const std::time_t twoHoursAgo = std::time(nullptr) - 7200;
  struct timespec times[2] = {{twoHoursAgo, 0}, {twoHoursAgo, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  ASSERT_EQ(Save(target, "neu"), 0);
  EXPECT_EQ(ReadAll(target), "neu");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
}

// Where the temporary must have a name, a signal that ends the process during a save
// (interrupt, terminate, hang-up) removes it first, and the process still ends by that
// signal. A program that handles the signal itself goes on: its save completes.
TEST(SafeFile, SignalsEndingASaveRemoveItsNamedTemporary) {
  static volatile sig_atomic_t handled = 0;
  struct Case {
    int signal;
    bool handledByTheProgram;
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.handledByTheProgram ? " handled" : ""));
    ScratchDir dir;
    const std::string target = dir.File("los.kvr");
    WriteFile(target, "vorher");
    int ready[2], resume[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A process as a shell starts it (the test runner may ignore some of these).
      for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      if (c.handledByTheProgram) ::signal(c.signal, [](int) { handled = 1; });
      SafeFileWriter::UseNamedTemporaries(true);
      SafeFileWriter file(target);
      const bool written = file.Open() && file.Write(std::string(1 << 20, 'x'));
      (void)!::write(ready[1], written ? "1" : "0", 1);
      char go = 0;
      while (!handled) (void)!::read(resume[0], &go, 1);  // until killed, or handled
      ::_exit(file.Commit() ? 0 : 1);
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, '1');
    EXPECT_EQ(Entries(dir.Path()), 2) << "the named temporary stands beside the target";
    ::kill(child, c.signal);
    if (c.handledByTheProgram) (void)!::write(resume[1], "g", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], resume[0], resume[1]}) ::close(fd);
    if (c.handledByTheProgram) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(ReadAll(target).size(), 1u << 20);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
      EXPECT_EQ(ReadAll(target), "vorher");
    }
    EXPECT_EQ(Entries(dir.Path()), 1) << "no temporary is left";
  }
}

TEST(SafeFile, WriteProtectedTargetsAreRefused) {
  ScratchDir dir;
  const std::string target = dir.File("bid.d84");
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::none}) {
    WriteFile(target, "vorher");
    fs::permissions(target, mode);
    EXPECT_EQ(Save(target, "neu"), EACCES);
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_EQ(ReadAll(target), "vorher");
    EXPECT_EQ(Entries(dir.Path()), 1) << "no temporary file is left behind";
    fs::permissions(target, fs::perms::owner_all);
  }
}

TEST(SafeFile, LinksAreWrittenThroughToTheFileTheyName) {
  ScratchDir dir;
  fs::create_directories(dir.Path() / "real");
  const std::string file = dir.File("real/bid.kvr");
  WriteFile(file, "vorher");
  struct Case {
    std::string link;
    std::string to;  // as the link holds it
  };
  const std::vector<Case> cases = {
      {dir.File("absolute.kvr"), file},
      {dir.File("relative.kvr"), "real/bid.kvr"},
      {dir.File("chain.kvr"), "relative.kvr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.to, c.link);
    ASSERT_EQ(Save(c.link, "neu " + c.link), 0);
    EXPECT_TRUE(fs::is_symlink(c.link)) << "the link stays a link";
    EXPECT_EQ(ReadAll(file), "neu " + c.link);
  }
  // A link to a file that is not there yet creates that file.
  fs::create_symlink("real/new.kvr", dir.File("dangling.kvr"));
  ASSERT_EQ(Save(dir.File("dangling.kvr"), "neu"), 0);
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.kvr")));
  EXPECT_EQ(ReadAll(dir.File("real/new.kvr")), "neu");
  // A loop of links is no file to write, and is not replaced by one.
  fs::create_symlink("loop2.kvr", dir.File("loop1.kvr"));
  fs::create_symlink("loop1.kvr", dir.File("loop2.kvr"));
  EXPECT_EQ(Save(dir.File("loop1.kvr"), "neu"), ELOOP);
  EXPECT_TRUE(fs::is_symlink(dir.File("loop1.kvr")));
  EXPECT_EQ(Entries(dir.Path() / "real"), 2) << "no temporary file is left behind";
}

TEST(SafeFile, NewFilesFollowTheUmaskReplacedOnesKeepModeAndOwner) {
  ScratchDir dir;
  for (mode_t mask : {022, 077}) {
    const mode_t before = ::umask(mask);
    const std::string file = dir.File("new" + std::to_string(mask) + ".kvr");
    ASSERT_EQ(Save(file, "x"), 0);
    EXPECT_EQ(ModeOf(file), 0666 & ~mask);
    ::umask(before);
  }
  const std::string kept = dir.File("kept.kvr");
  WriteFile(kept, "vorher");
  ::chmod(kept.c_str(), 0640);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(kept.c_str(), 4321, 4321), 0);
  }
  ASSERT_EQ(Save(kept, "neu"), 0);
  EXPECT_EQ(ModeOf(kept), 0640u);
  struct stat st {};
  ::stat(kept.c_str(), &st);
  EXPECT_EQ(st.st_uid, root ? 4321u : ::geteuid());
  EXPECT_EQ(st.st_gid, root ? 4321u : ::getegid());
}

// The desktop program saves while other threads run: the process-wide umask must never
// change, not even for a moment, or their new files would get the wrong permissions.
TEST(SafeFile, TheUmaskNeverChanges) {
  ScratchDir dir;
  const mode_t mask = ::umask(022);
  std::atomic<bool> done{false};
  std::atomic<int> changes{0};
  std::thread watcher([&] {
    while (!done) {
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0 && line.find("0022") == std::string::npos) ++changes;
    }
  });
  for (int i = 0; i < 300; ++i) Save(dir.File("x.kvr"), "x");
  done = true;
  watcher.join();
  ::umask(mask);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace kalvora
