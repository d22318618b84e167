// Saves that put a file in place whole or not at all, with the permissions a user expects.
#include "platform/files/SavedFile.h"

#include "platform/files/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// A save that is killed leaves its private folder beside the destination, with what it staged
// and what GDAL would have written beside that; the next save into that folder removes it once
// no live process holds it. A save still running keeps its own, whatever its process id means
// here.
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
        WriteBytes(dir / name / "set.ogs.aux.xml", "sidecar");
    ::_exit(0);
    return std::string();
  });
  ASSERT_EQ(Names(dir.Path()).size(), 3u) << "the killed save's folder and the running one's";

  ASSERT_EQ(Save(file, "new"), 0);
  EXPECT_EQ(FileBytes(file), "new");
  EXPECT_EQ(Names(dir.Path()), running);

  ::close(release[1]);
  ::waitpid(alive, nullptr, 0);
  ::close(ready[0]);
}

// The kernel's protected_regular rule, kept by the save itself: in a sticky world-writable
// folder another user's file is not replaced, so that a file planted under the output's name
// cannot lend the output its mode (0666: the other user rewrites it; 04777: set-uid). A mode is
// kept only from the user's own file, and never its set-uid bit; another user's file only takes
// permissions away (a private file stays private).
TEST(SavedFile, AnotherUsersFileInASharedFolderIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need the right to give files away (run as root)";
  constexpr uid_t kOther = test::kNobody;
  struct Case {
    const char* name;
    unsigned folderMode;
    uid_t folderOwner, fileOwner;
    unsigned fileMode;
    unsigned after;  // the output's mode; 0: refused
  };
  const Case cases[] = {
      {"another user's 0666 file in a sticky shared folder", 01777, 0, kOther, 0666, 0},
      {"another user's set-uid 04777 file there", 01777, 0, kOther, 04777, 0},
      {"the folder owner's file there", 01777, kOther, kOther, 0666, 0644},
      {"another user's file in a shared folder without the sticky bit", 0777, 0, kOther, 04777, 0644},
      {"another user's private file in a folder of theirs", 0755, kOther, kOther, 0600, 0600},
      {"the user's own set-uid file", 01777, 0, 0, 04755, 0755},
      {"the user's own group-writable file", 0755, 0, 0, 0664, 0664},
      {"another user's file in a sticky folder its group may write", 01770, 0, kOther, 0666, 0},
      {"the folder owner's file in a sticky folder its group may write", 01770, kOther, kOther, 0666, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    const fs::path shared = dir / "shared", file = shared / "report.txt";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    WriteBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    const std::string answer = test::InChild([&] {
      ::umask(022);
      TSavedFile saved(file.string());
      saved.Write("new");
      return saved.Commit() ? std::string() : saved.Failure();
    });
    struct stat status {};
    ASSERT_EQ(::lstat(file.c_str(), &status), 0);
    if (c.after) {
      EXPECT_EQ(answer, "");
      EXPECT_EQ(FileBytes(file), "new");
      EXPECT_EQ(status.st_mode & 07777, c.after);
      EXPECT_EQ(status.st_uid, 0u);
    } else {
      EXPECT_EQ(answer, file.string() + " is a file owned by another user in a shared folder; not replaced");
      EXPECT_EQ(FileBytes(file), "old");
      EXPECT_EQ(status.st_mode & 07777, c.fileMode);
      EXPECT_EQ(status.st_uid, kOther);
      EXPECT_EQ(Names(shared), std::vector<std::string>{"report.txt"});
    }
  }
}

// Other users toggle a link under the output's name while the saves run (a link moved in and
// out of place): whatever the checks see in turn, no saved file takes the mode of what the link
// leads to.
TEST(SavedFile, ALinkToggledDuringSavesNeverLendsItsTargetsMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's link needs a second user (run as root)";
  test::TempFolder dir(test::TempFolder::InMemoryParent());
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const fs::path shared = dir / "shared", lure = dir / "lure", out = shared / "out.txt", aside = shared / ".link";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteBytes(lure, "lure");
  ASSERT_EQ(::chmod(lure.c_str(), 04777), 0);
  const std::string answer = [&] {
    auto toggle = [&] {
      ::symlink(lure.c_str(), aside.c_str());
      std::rename(aside.c_str(), out.c_str());
      std::rename(out.c_str(), aside.c_str());
    };
    // Several, so that the link comes and goes often between two checks.
    const test::OtherUserAtWork first(toggle), second(toggle), third(toggle);
    return test::InChild([&] {
      ::umask(022);
      int saved = 0, lent = 0;
      for (int i = 0; i < 20000; ++i) {
        struct stat status {};
        // The test's own output is taken away, so that the link can come back.
        if (::lstat(out.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(out.c_str());
        TSavedFile save(out.string());
        save.Write("new");
        if (!save.Commit()) continue;
        ++saved;
        if (::lstat(out.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 07777) != 0644) ++lent;
      }
      if (saved == 0) return std::string("no save succeeded\n");
      return lent == 0 ? std::string() : std::to_string(lent) + " of " + std::to_string(saved) + " saves took the link's mode\n";
    });
  }();
  EXPECT_EQ(answer, "");
  EXPECT_EQ(FileBytes(lure), "lure");
  EXPECT_EQ(ModeOf(lure), 04777u);
}

// Three processes save one file over and over: no save removes another's staged file, and
// nothing is left beside the file afterwards.
TEST(SavedFile, ThreeProcessesSavingOneNameNeverFail) {
  constexpr int kProcesses = 3, kSaves = 20000;
  test::TempFolder dir(test::TempFolder::InMemoryParent());
  const fs::path file = dir / "report.txt";
  std::vector<std::pair<pid_t, int>> savers;
  std::fflush(nullptr);
  for (int p = 0; p < kProcesses; ++p) {
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(answer[0]);
      int failed = 0;
      std::string first;
      for (int i = 0; i < kSaves; ++i) {
        TSavedFile saved(file.string());
        saved.Write("saved by " + std::to_string(p));
        if (!saved.Commit() && failed++ == 0) first = saved.Failure();
      }
      const std::string text = failed ? std::to_string(failed) + " failed, first: " + first : std::string();
      (void)!::write(answer[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(answer[1]);
    savers.emplace_back(pid, answer[0]);
  }
  for (const auto& [pid, answer] : savers) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(answer, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(answer);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text, "") << "process " << pid;
  }
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(FileBytes(file).rfind("saved by ", 0), 0u);
}

// A second link to the user's own file, which another user may have planted under the output's
// name in a shared folder, lends the new file nothing: it takes the user's umask.
TEST(SavedFile, AModeIsKeptOnlyFromAFileWithOneLink) {
  const struct {
    const char* name;
    bool secondLink;
    unsigned after;
  } cases[] = {
      {"the user's own 0666 file", false, 0666},
      {"the user's own 0666 file with a second link", true, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    const fs::path own = dir / "own.txt", report = dir / "report.txt";
    WriteBytes(own, "old");
    ASSERT_EQ(::chmod(own.c_str(), 0666), 0);
    if (c.secondLink)
      fs::create_hard_link(own, report);
    else
      fs::rename(own, report);
    const std::string answer = test::InChild([&] {
      ::umask(022);
      return Save(report, "new") == 0 ? std::string() : std::string("not saved\n");
    });
    EXPECT_EQ(answer, "");
    EXPECT_EQ(FileBytes(report), "new");
    EXPECT_EQ(ModeOf(report), c.after);
  }
}

// Names beginning as the program's own files beside a destination are never written: a sweep
// would take them for what a killed save left, and a set's commit would leave them out.
TEST(SavedFile, TheProgramsOwnNamesAreNeverWritten) {
  for (const char* name : {".quorvan-x.txt", ".quorvan-commit", ".quorvan-owner", "link to .quorvan-y.txt"}) {
    SCOPED_TRACE(name);
    test::TempFolder dir;
    fs::path destination = dir / name;
    if (std::string(name).starts_with("link")) {
      fs::create_symlink(dir / ".quorvan-y.txt", destination);
      destination = dir / "report.txt";
      fs::rename(dir / name, destination);
    }
    TSavedFile saved(destination.string());
    saved.Write("new");
    EXPECT_FALSE(saved.Commit());
    EXPECT_NE(saved.Failure().find("names beginning \".quorvan-\" are kept for the program's own files"), std::string::npos)
        << saved.Failure();
    TStagedSave staged(destination.string());
    EXPECT_FALSE(staged.Made());
    EXPECT_EQ(Names(dir.Path()), fs::is_symlink(destination) ? std::vector<std::string>{"report.txt"} : std::vector<std::string>{});
  }
}

std::vector<std::string> StagingFoldersIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : Names(folder))
    if (name.starts_with(".quorvan-")) found.push_back(name);
  return found;
}

// Held (as the program holds them), a process's saves into one folder share one staging folder,
// made at the first and gone at the process's exit; saves of one name at once each stage their
// own file; a destination folder renamed since is saved into all the same.
TEST(SavedFile, HeldStagingFoldersServeLaterSavesAndGoAtExit) {
  test::TempFolder dir;
  const fs::path first = dir / "first", second = dir / "second";
  fs::create_directory(first);
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(answer[0]);
    HoldStagingFolders();
    std::string findings;
    for (const char* name : {"a.txt", "b.txt", "a.txt"})
      if (Save(first / name, name) != 0) findings += std::string(name) + " not saved\n";
    if (StagingFoldersIn(first).size() != 1) findings += "not one staging folder after three saves\n";
    {
      TStagedSave one((first / "a.txt").string()), two((first / "a.txt").string());
      if (!one.Made() || !two.Made() || one.Path() == two.Path() || one.Folder() != two.Folder())
        findings += "saves of one name at once do not each stage their own file in one folder\n";
    }
    fs::rename(first, second);
    if (Save(second / "c.txt", "c.txt") != 0 || FileBytes(second / "c.txt") != "c.txt")
      findings += "no save into the renamed folder\n";
    (void)!::write(answer[1], findings.data(), findings.size());
    ::close(answer[1]);
    std::exit(0);
  }
  ::close(answer[1]);
  std::string findings;
  char buffer[256];
  for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) findings.append(buffer, static_cast<std::size_t>(n));
  ::close(answer[0]);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(findings, "");
  EXPECT_EQ(FileBytes(second / "a.txt"), "a.txt");
  EXPECT_EQ(FileBytes(second / "b.txt"), "b.txt");
  // The folder made before the rename has nothing in it for the next sweep to judge.
  for (const std::string& left : StagingFoldersIn(second)) EXPECT_TRUE(fs::is_empty(second / left)) << left;
  EXPECT_LE(StagingFoldersIn(second).size(), 1u);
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
