// SPDX-License-Identifier: GPL-3.0-or-later
// One writer per working file: the lock beside it (taken, judged stale, taken over, let go),
// the document opened read-only while another program holds it, a file changed on disk
// never replaced unasked, and the command line refusing a held file without --force.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/Command.h"
#include "document/BidDocument.h"
#include "document/RecoveryStore.h"
#include "document/WorkingFileLock.h"
#include "tests/core/DocumentTestSupport.h"

namespace kalvora {
namespace {

using namespace document;
using testing::ReadAll;
using testing::ScratchDir;
using testing::ScriptedHost;
using testing::WriteFile;

std::string Tender() {
  return "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n #end[GAEBInfo]\r\n"
         " #begin[Vergabe]\r\n  [DP]83[end]\r\n  #begin[LV]\r\n   #begin[LVInfo]\r\n    [Name]LV[end]\r\n"
         "   #end[LVInfo]\r\n   #begin[Position]\r\n    [OZ]0010[end]\r\n    [Menge]1[end]\r\n    [EP]2[end]\r\n"
         "   #end[Position]\r\n  #end[LV]\r\n #end[Vergabe]\r\n#end[GAEB]\r\n";
}

// A working file made from the tender, as the command line's import saves it.
std::string MakeWorkingFile(const ScratchDir& dir, const std::string& name) {
  WriteFile(dir.File(name + ".d83"), Tender());
  std::string out, err;
  // Saved, with findings about what the small tender lacks.
  EXPECT_LT(cli::RunCore({"import", dir.File(name + ".d83"), "-o", dir.File(name + ".kvr")}, out, err),
            cli::kExitFailed)
      << err;
  return dir.File(name + ".kvr");
}

std::string LockText(const std::string& host, long pid, unsigned long start) {
  return "kalvora-lock 1\nuser=anna\nhost=" + host + "\npid=" + std::to_string(pid) +
         "\nstart=" + std::to_string(start) + "\nsince=2027-01-01T08:00:00Z\n";
}

// The number of a process that has ended.
long GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A lock of process 1 of this host, which is always there.
void HoldByAnother(const std::string& workingFile) {
  WriteFile(LockPathOf(workingFile), LockText(CurrentLockOwner().host, 1, 0));
}

struct Desktop {
  explicit Desktop(BidDocument::LockPolicy policy = BidDocument::LockPolicy::kWhileOpen) { doc.SetLockPolicy(policy); }
  GaebTree tree;
  ScriptedHost host;
  BidDocument doc{tree, host};
};

TEST(WorkingFileLock, TakenReadAndLetGo) {
  ScratchDir dir;
  const std::string file = dir.File("los.kvr");
  EXPECT_EQ(LockPathOf(file), dir.File(".los.kvr.lock"));
  {
    WorkingFileLock lock;
    ASSERT_EQ(lock.Acquire(file), LockStatus::kAcquired);
    LockOwner owner;
    ASSERT_TRUE(ReadLock(file, owner));
    EXPECT_EQ(owner.pid, static_cast<long>(::getpid()));
    EXPECT_EQ(owner.host, CurrentLockOwner().host);
    EXPECT_FALSE(owner.user.empty());
    EXPECT_EQ(owner.since.size(), 20u);  // 2027-01-01T08:00:00Z
    EXPECT_NE(owner.start, 0u);
    // A second hold of the same process is the same lock; no temporary is left beside it.
    WorkingFileLock again;
    EXPECT_EQ(again.Acquire(file), LockStatus::kAcquired);
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File(".los.kvr.lock")));

  // Letting go leaves a lock alone that somebody else has put there meanwhile.
  WorkingFileLock lock;
  ASSERT_EQ(lock.Acquire(file), LockStatus::kAcquired);
  HoldByAnother(file);
  lock.Release();
  EXPECT_TRUE(std::filesystem::exists(dir.File(".los.kvr.lock")));
}

TEST(WorkingFileLock, StaleLocksOfThisHostAreTakenOverOthersHold) {
  ScratchDir dir;
  const std::string file = dir.File("los.kvr");
  const std::string here = CurrentLockOwner().host;
  struct Case {
    const char* what;
    std::string text;
    LockStatus expected;
    long holderPid;
  };
  const std::vector<Case> cases = {
      {"process gone", LockText(here, GonePid(), 0), LockStatus::kAcquired, 0},
      {"number taken by a later process", LockText(here, ::getpid(), 1), LockStatus::kAcquired, 0},
      {"process still there", LockText(here, 1, 0), LockStatus::kHeld, 1},
      {"another host cannot be judged", LockText("anderer-rechner", 4242, 0), LockStatus::kHeld, 4242},
      {"a lock that cannot be read", "garbage", LockStatus::kHeld, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(LockPathOf(file), c.text);
    WorkingFileLock lock;
    LockOwner holder;
    ASSERT_EQ(lock.Acquire(file, &holder), c.expected);
    if (c.expected == LockStatus::kAcquired) {
      LockOwner owner;
      ASSERT_TRUE(ReadLock(file, owner));
      EXPECT_EQ(owner.pid, static_cast<long>(::getpid()));
    } else {
      EXPECT_EQ(ReadAll(LockPathOf(file)), c.text);
      EXPECT_EQ(holder.pid, c.holderPid);
    }
    lock.Release();
  }
}

TEST(WorkingFileLock, ASecondProgramOpensReadOnlyAndSavesOnlyACopy) {
  ScratchDir dir;
  const std::string file = MakeWorkingFile(dir, "los");
  const std::string before = ReadAll(file);
  HoldByAnother(file);

  Desktop second;
  ASSERT_TRUE(second.doc.OpenDocument(file));
  EXPECT_TRUE(second.doc.ReadOnly());
  ASSERT_EQ(second.host.heldOffers.size(), 1u);
  EXPECT_EQ(second.host.heldOffers[0].second.pid, 1);
  EXPECT_EQ(second.doc.LockHolder().user, "anna");

  // Saving over the held file offers a copy; declined, nothing is written.
  EXPECT_FALSE(second.doc.SaveDocument(file));
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_EQ(second.host.heldOffers.size(), 2u);

  second.host.wantsCopy = true;
  second.host.workingFileAnswer = dir.File("meine.kvr");
  EXPECT_TRUE(second.doc.SaveDocument(file));
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_TRUE(std::filesystem::exists(dir.File("meine.kvr")));
  EXPECT_EQ(second.doc.DocumentPath(), dir.File("meine.kvr"));
  EXPECT_FALSE(second.doc.ReadOnly());
  LockOwner owner;
  ASSERT_TRUE(ReadLock(dir.File("meine.kvr"), owner));
  EXPECT_EQ(owner.pid, static_cast<long>(::getpid()));
  ASSERT_TRUE(ReadLock(file, owner));
  EXPECT_EQ(owner.pid, 1);

  // Once the other program has let go, the file is the document's again.
  Desktop third;
  ASSERT_TRUE(third.doc.OpenDocument(file));
  ASSERT_TRUE(third.doc.ReadOnly());
  std::filesystem::remove(LockPathOf(file));
  EXPECT_TRUE(third.doc.SaveDocument(file));
  EXPECT_FALSE(third.doc.ReadOnly());
  ASSERT_TRUE(ReadLock(file, owner));
  EXPECT_EQ(owner.pid, static_cast<long>(::getpid()));
  // New lets go of it.
  third.doc.NewDocument();
  EXPECT_FALSE(std::filesystem::exists(LockPathOf(file)));
}

TEST(WorkingFileLock, AFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo) {
  ScratchDir dir;
  const std::string file = MakeWorkingFile(dir, "los");
  struct Case {
    ChangedFileAnswer answer;
    bool saved;
    bool fileIsOurs;
  };
  for (const Case& c : {Case{ChangedFileAnswer::kCancel, false, false}, Case{ChangedFileAnswer::kOverwrite, true, true},
                        Case{ChangedFileAnswer::kSaveElsewhere, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    Desktop d;
    ASSERT_TRUE(d.doc.OpenDocument(file));
    // Our own save does not count as a change.
    ASSERT_TRUE(d.doc.SaveDocument(file));
    EXPECT_TRUE(d.host.changedAsked.empty());
    // Another program (an editor, a copy from a stick) puts its own file there.
    const std::string theirs = ReadAll(file) + "\r\n";
    std::filesystem::remove(file);
    WriteFile(file, theirs);
    d.host.changedAnswer = c.answer;
    d.host.workingFileAnswer = dir.File("anders.kvr");
    std::filesystem::remove(dir.File("anders.kvr"));
    EXPECT_EQ(d.doc.SaveDocument(file), c.saved);
    EXPECT_EQ(d.host.changedAsked.size(), 1u);
    EXPECT_EQ(ReadAll(file) != theirs, c.fileIsOurs);
    EXPECT_EQ(std::filesystem::exists(dir.File("anders.kvr")), c.answer == ChangedFileAnswer::kSaveElsewhere);
  }

  // A working file that appears under the import's name before the first save was made by
  // somebody else.
  Desktop imported;
  WriteFile(dir.File("neu.d83"), Tender());
  ASSERT_TRUE(imported.doc.ImportFile(dir.File("neu.d83"), TenderFormat::kGaeb2000));
  WriteFile(dir.File("neu.kvr"), "ein anderes Angebot");
  EXPECT_FALSE(imported.doc.SaveDocument(dir.File("neu.kvr")));
  EXPECT_EQ(imported.host.changedAsked.size(), 1u);
  EXPECT_EQ(ReadAll(dir.File("neu.kvr")), "ein anderes Angebot");
}

TEST(WorkingFileLock, CommandLineWritesAHeldFileOnlyWithForce) {
  ScratchDir dir;
  const std::string file = MakeWorkingFile(dir, "los");
  // The command line's own writes leave no lock behind.
  EXPECT_FALSE(std::filesystem::exists(LockPathOf(file)));
  HoldByAnother(file);
  WriteFile(dir.File("neu.d83"), Tender());
  const std::vector<std::vector<std::string>> commands = {
      {"recalc", file}, {"import", dir.File("neu.d83"), "-o", file}, {"write", dir.File("neu.d83"), file}};
  for (const std::vector<std::string>& command : commands) {
    const std::string before = ReadAll(file);
    std::string out, err;
    auto run = [&](const std::vector<std::string>& args) { return cli::RunCore(args, out, err); };
    EXPECT_EQ(run(command), cli::kExitFailed);
    EXPECT_NE(err.find("is held by Kalvora of user anna"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(file), before);
    std::vector<std::string> forced = command;
    forced.push_back("--force");
    EXPECT_LT(run(forced), cli::kExitFailed) << err;
    // The desktop program's lock is still its own.
    LockOwner owner;
    ASSERT_TRUE(ReadLock(file, owner));
    EXPECT_EQ(owner.pid, 1);
  }
}

TEST(RecoveryStore, CopiesOfProgramsThatAreGoneAreOfferedAndRestoredAsUnsavedWork) {
  ScratchDir dir;
  const std::string file = MakeWorkingFile(dir, "los");
  RecoveryStore store(dir.File("state/kalvora/recovery"));
  Desktop first;
  ASSERT_TRUE(first.doc.OpenDocument(file));
  ASSERT_TRUE(store.Write(first.doc.RecoveryText(), file, first.doc.WorkingFileIdentity()));
  // The copy of a program that is still there is not offered.
  EXPECT_TRUE(store.Orphans().empty());

  // The same copy left by a process that is gone.
  const std::string stem = dir.File("state/kalvora/recovery/") + CurrentLockOwner().host + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(CurrentLockOwner().start);
  std::string info = ReadAll(stem + ".info");
  const std::string ours = "\npid=" + std::to_string(::getpid()) + "\n";
  info.replace(info.find(ours), ours.size(), "\npid=" + std::to_string(GonePid()) + "\n");
  WriteFile(dir.File("state/kalvora/recovery/alt.info"), info);
  WriteFile(dir.File("state/kalvora/recovery/alt.kvr"), ReadAll(stem + ".kvr"));
  store.RemoveOwn();
  const std::vector<RecoveryEntry> orphans = store.Orphans();
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].originalPath, file);
  EXPECT_EQ(orphans[0].identity, FileIdentity::Of(file));

  // Restored, it is the working file's unsaved work; a change of the file on disk since the
  // work began is still noticed.
  Desktop second;
  WriteFile(file, ReadAll(file) + "\r\n");
  ASSERT_TRUE(second.doc.RestoreRecoveryCopy(orphans[0].copyPath, orphans[0].originalPath, orphans[0].identity));
  EXPECT_TRUE(second.doc.Restored());
  EXPECT_TRUE(second.doc.HasUnsavedWork());
  EXPECT_EQ(second.doc.DocumentPath(), file);
  EXPECT_FALSE(second.doc.SaveDocument(file));
  EXPECT_EQ(second.host.changedAsked.size(), 1u);
  second.host.changedAnswer = ChangedFileAnswer::kOverwrite;
  EXPECT_TRUE(second.doc.SaveDocument(file));
  EXPECT_FALSE(second.doc.Restored());

  // Adopted, it goes with the program's own copy.
  store.Adopt(orphans[0]);
  store.RemoveOwn();
  EXPECT_FALSE(std::filesystem::exists(orphans[0].copyPath));
  EXPECT_FALSE(std::filesystem::exists(orphans[0].infoPath));
}

}  // namespace
}  // namespace kalvora
