// Saves that put a file in place whole or not at all, with the permissions a user expects.
#include "platform/files/SavedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using test::write_failure::FileBytes;
using test::write_failure::WriteBytes;

// More than one block, with a tail shorter than the last block: a failure in the final flush
// must fail the save as one in the first write does.
std::string Content() {
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += "row " + std::to_string(i) + " of the saved file\r\n";
  return bytes;
}

std::int32_t Save(const fs::path& file, const std::string& bytes, TSaveSync sync = TSaveSync::None) {
  TSavedFile saved(file.string(), sync);
  for (std::size_t at = 0; at < bytes.size(); at += 7000) saved.Write(std::string_view(bytes).substr(at, 7000));
  return saved.Commit() ? 0 : 1;
}

TEST(SavedFile, AFailedWriteLeavesTheOldFile) {
  for (const TSaveSync sync : {TSaveSync::None, TSaveSync::FileAndFolder})
    test::ExpectResultsSurviveWriteFailure({"saved.txt"}, [sync](const fs::path& folder) {
      return Save(folder / "saved.txt", Content(), sync);
    });
}

TEST(SavedFile, WritesEveryByteAndSaysWhyItFailed) {
  test::TempFolder dir;
  ASSERT_EQ(Save(dir / "a.txt", Content()), 0);
  EXPECT_EQ(FileBytes(dir / "a.txt"), Content());
  // A file size limit: the system's reason in words, the old file whole, no staged file left.
  WriteBytes(dir / "b.txt", "old");
  const std::string answer = test::InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TSavedFile saved((dir / "b.txt").string());
    saved.Write(Content());
    return saved.Commit() ? std::string("committed") : saved.Failure();
  });
  EXPECT_EQ(answer, "the file would exceed the size limit");
  EXPECT_EQ(FileBytes(dir / "b.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

unsigned ModeOf(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// New files take the user's umask; a replaced file keeps its permissions; a read-only one is
// refused, even to the superuser, and left as it was.
TEST(SavedFile, PermissionsAreTheUsersOrTheReplacedFiles) {
  struct Case {
    const char* name;
    unsigned umask;
    unsigned existing;  // 0: no file yet
    unsigned mode;      // after the save; 0: refused
  };
  const Case cases[] = {
      {"new, umask 022", 022, 0, 0644},
      {"new, umask 077", 077, 0, 0600},
      {"new, umask 002", 002, 0, 0664},
      {"replaces 0644", 077, 0644, 0644},
      {"replaces 0640", 022, 0640, 0640},
      {"replaces 0600", 022, 0600, 0600},
      {"read-only 0444", 022, 0444, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    const fs::path file = dir / "file.txt";
    if (c.existing) {
      WriteBytes(file, "old");
      ::chmod(file.c_str(), c.existing);
    }
    const std::string answer = test::InChild([&] {
      ::umask(c.umask);
      TSavedFile saved(file.string());
      saved.Write("new");
      if (!saved.Commit()) return "refused: " + saved.Failure();
      return std::string();
    });
    EXPECT_EQ(answer.empty(), c.mode != 0) << answer;
    EXPECT_EQ(ModeOf(file), c.mode ? c.mode : c.existing);
    EXPECT_EQ(FileBytes(file), c.mode ? "new" : "old");
  }
}

TEST(SavedFile, ALinkStaysAndItsTargetIsReplaced) {
  test::TempFolder dir;
  fs::create_directory(dir / "real");
  WriteBytes(dir / "real" / "file.txt", "old");
  fs::create_symlink(dir / "real" / "file.txt", dir / "link.txt");
  ASSERT_EQ(Save(dir / "link.txt", "new"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(FileBytes(dir / "real" / "file.txt"), "new");
}

// The kernel's protected_symlinks rule, kept by the save itself: in a sticky world-writable
// folder (/tmp) a link is followed only when it is the user's own or the folder owner's.
TEST(SavedFile, LinksOfOtherUsersInASharedFolderAreNotWritten) {
  constexpr uid_t kOther = 4242;
  struct Case {
    const char* name;
    unsigned folderMode;
    uid_t folderOwner, linkOwner;  // kOther, or 0 for this user
    bool dangling;
    bool written;
  };
  const uid_t self = ::geteuid();
  const Case cases[] = {
      {"another user's link in a sticky shared folder", 01777, self, kOther, false, false},
      {"another user's dangling link there", 01777, self, kOther, true, false},
      {"the user's own link there", 01777, self, self, false, true},
      {"the folder owner's link", 01777, kOther, kOther, false, true},
      {"another user's link in a shared folder without the sticky bit", 0777, self, kOther, false, true},
      {"another user's link in a sticky folder others cannot write", 01755, self, kOther, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    const fs::path shared = dir / "shared", real = dir / "real.txt", link = shared / "report.txt";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), c.folderMode);
    if (!c.dangling) WriteBytes(real, "old");
    fs::create_symlink(real, link);
    if (::lchown(link.c_str(), c.linkOwner, c.linkOwner) != 0 || ::chown(shared.c_str(), c.folderOwner, -1) != 0)
      GTEST_SKIP() << "links of another user need the right to give files away (run as root)";
    TSavedFile saved(link.string());
    saved.Write("new");
    const bool committed = saved.Commit();
    EXPECT_EQ(committed, c.written) << saved.Failure();
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.written) {
      EXPECT_EQ(FileBytes(real), "new");
    } else {
      EXPECT_EQ(saved.Failure(), link.string() + " is a link owned by another user in a shared folder; not written");
      EXPECT_EQ(fs::exists(real), !c.dangling);
      if (!c.dangling) EXPECT_EQ(FileBytes(real), "old");
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), c.dangling ? 1 : 2);
    }
  }
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A save that is killed leaves its staged file beside the destination; the next save of that
// file removes it, with its sidecar, once no live process holds it. A save still running keeps
// its own, whatever its process id means here.
TEST(SavedFile, AKilledSaveLeavesNothingForGood) {
  test::TempFolder dir;
  const fs::path file = dir / "set.ogs";
  WriteBytes(file, "old");
  // Alive: a save in another process that waits inside its save until the test lets it go.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t alive = ::fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    TSavedFile saved(file.string());
    saved.Write("running");
    char byte = 'r';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const std::vector<std::string> running = Names(dir.Path());
  ASSERT_EQ(running.size(), 2u);
  // Killed: the process ends inside the save, before its commit or any clean-up.
  test::InChild([&] {
    TSavedFile saved(file.string());
    saved.Write(Content());
    for (const std::string& name : Names(dir.Path()))
      if (std::find(running.begin(), running.end(), name) == running.end())
        WriteBytes(dir / (name + ".aux.xml"), "sidecar");
    ::_exit(0);
    return std::string();
  });
  ASSERT_EQ(Names(dir.Path()).size(), 4u) << "the killed save's staged file and sidecar, the running one's";

  ASSERT_EQ(Save(file, "new"), 0);
  EXPECT_EQ(FileBytes(file), "new");
  EXPECT_EQ(Names(dir.Path()), running);

  ::close(release[1]);
  ::waitpid(alive, nullptr, 0);
  ::close(ready[0]);
}

TEST(SavedFile, ACancelledOrUnstageableSaveWritesNothing) {
  test::TempFolder dir;
  WriteBytes(dir / "kept.txt", "old");
  {
    TSavedFile saved((dir / "kept.txt").string());
    saved.Write("new");
    saved.Cancel();
    EXPECT_FALSE(saved.Commit());
  }
  EXPECT_EQ(FileBytes(dir / "kept.txt"), "old");
  for (const fs::path& where : {dir / "no folder" / "x.txt", dir.Path()}) {
    TSavedFile saved(where.string());
    EXPECT_FALSE(saved.Ok()) << where;
    EXPECT_FALSE(saved.Failure().empty());
    EXPECT_FALSE(saved.Commit());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quorvan
