// Saves that put a file in place whole or not at all, with the permissions a user expects.
#include "platform/files/SavedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
