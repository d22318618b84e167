// Results staged in a private folder beside their destination: what may be replaced, links
// written through, the name limit, permissions kept, and sets committed together or not at all.

#include "controls/common/StagedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class StagedFileTest : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return folder_ / name; }
  std::size_t Entries(const fs::path& folder) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }
  // Whether Path is staged in the save's own slot of a folder of this process's own inside
  // Folder: both of mode 0700.
  static bool StagedIn(const std::string& path, const fs::path& folder) {
    const fs::path slot = fs::path(path).parent_path(), own = slot.parent_path();
    auto isPrivate = [](const fs::path& made) {
      struct stat status {};
      return ::lstat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & 07777) == 0700;
    };
    return fs::equivalent(own.parent_path(), folder) && isPrivate(own) && isPrivate(slot);
  }
  test::TempFolder folder_;
};

TEST_F(StagedFileTest, RefusesWhatCannotBeReplaced) {
  Write(Path("readonly.v"), "old");
  ASSERT_EQ(::chmod(Path("readonly.v").c_str(), 0444), 0);
  fs::create_directory(Path("folder.v"));
  const struct {
    std::string destination;
    std::string failure;
  } cases[] = {
      {Path("readonly.v").string(), "Permission denied"},
      {Path("folder.v").string(), "Is a directory"},
      {"/dev/null", "not a regular file"},
      {Path("no/such/folder/out.v").string(), "No such file or directory"},
      {"", "no file name"},
  };
  for (const auto& c : cases) {
    const StagedFile staged(c.destination);
    EXPECT_FALSE(staged.Made()) << c.destination;
    EXPECT_EQ(staged.Failure(), c.failure) << c.destination;
  }
  EXPECT_EQ(FileText(Path("readonly.v")), "old");
  EXPECT_EQ(Entries(folder_.Path()), 2u);
}

TEST_F(StagedFileTest, ReplacesAWritableFileKeepingItsPermissions) {
  Write(Path("out.v"), "old");
  ASSERT_EQ(::chmod(Path("out.v").c_str(), 0640), 0);
  {
    StagedFile staged(Path("out.v").string());
    ASSERT_TRUE(staged.Made()) << staged.Failure();
    EXPECT_TRUE(StagedIn(staged.Path(), folder_.Path())) << staged.Path();
    Write(staged.Path(), "new");
    EXPECT_EQ(FileText(Path("out.v")), "old");
    ASSERT_TRUE(staged.Commit());
  }
  EXPECT_EQ(FileText(Path("out.v")), "new");
  struct stat status {};
  ASSERT_EQ(::stat(Path("out.v").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(folder_.Path()), 1u);

  {
    StagedFile dropped(Path("out.v").string());  // not committed: removed, nothing replaced
    Write(dropped.Path(), "lost");
  }
  EXPECT_EQ(FileText(Path("out.v")), "new");
  EXPECT_EQ(Entries(folder_.Path()), 1u);
}

TEST_F(StagedFileTest, WritesThroughSymbolicLinks) {
  fs::create_directory(Path("maps"));
  fs::create_directory(Path("links"));
  Write(Path("maps/target.v"), "old");
  fs::create_symlink("../maps/target.v", Path("links/link.v"));
  fs::create_symlink(Path("maps/new.v"), Path("links/dangling.v"));
  for (const char* link : {"links/link.v", "links/dangling.v"}) {
    StagedFile staged(Path(link).string());
    ASSERT_TRUE(staged.Made()) << link << ": " << staged.Failure();
    EXPECT_TRUE(StagedIn(staged.Path(), Path("maps"))) << staged.Path();
    Write(staged.Path(), std::string("through ") + link);
    ASSERT_TRUE(staged.Commit()) << link;
    EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
    EXPECT_EQ(FileText(Path(link)), std::string("through ") + link);
  }
  EXPECT_EQ(FileText(Path("maps/target.v")), "through links/link.v");
  EXPECT_EQ(FileText(Path("maps/new.v")), "through links/dangling.v");
  EXPECT_EQ(Entries(Path("maps")), 2u);
  EXPECT_EQ(Entries(Path("links")), 2u);
}

TEST_F(StagedFileTest, StagedNameStaysWithinTheNameLimit) {
  const long limit = ::pathconf(folder_.Path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 10);
  // The longest name the folder takes, with a two-byte character where the cut may fall.
  std::string name(static_cast<std::size_t>(limit) - 4, 'n');
  name.replace(name.size() - 20, 2, "\xC3\xA9");
  name += ".v..";
  name.resize(static_cast<std::size_t>(limit));
  Write(Path(name), "old");
  StagedFile staged(Path(name).string());
  ASSERT_TRUE(staged.Made()) << staged.Failure();
  EXPECT_LE(fs::path(staged.Path()).filename().string().size(), static_cast<std::size_t>(limit));
  Write(staged.Path(), "new");
  ASSERT_TRUE(staged.Commit());
  EXPECT_EQ(FileText(Path(name)), "new");
}

TEST_F(StagedFileTest, ASetIsCommittedWholeOrNotAtAll) {
  Write(Path("a.v"), "old a");
  Write(Path("b.v"), "old b");
  {
    StagedFile a(Path("a.v").string()), b(Path("b.v").string()), c(Path("c.v").string());
    for (StagedFile* f : {&a, &b, &c}) Write(f->Path(), "new");
    // The last one cannot be renamed into place: its staged file is gone.
    fs::remove(c.Path());
    StagedFile* set[] = {&a, &b, &c};
    EXPECT_FALSE(StagedFile::CommitAll(set));
    EXPECT_EQ(FileText(Path("a.v")), "old a");
    EXPECT_EQ(FileText(Path("b.v")), "old b");
    EXPECT_FALSE(fs::exists(Path("c.v")));
    EXPECT_EQ(c.Failure(), "No such file or directory");
  }
  {
    StagedFile d(Path("a.v").string()), e(Path("e.v").string());
    Write(d.Path(), "new a");
    Write(e.Path(), "new e");
    StagedFile* whole[] = {&d, &e};
    EXPECT_TRUE(StagedFile::CommitAll(whole));
  }
  EXPECT_EQ(FileText(Path("a.v")), "new a");
  EXPECT_EQ(FileText(Path("e.v")), "new e");
  EXPECT_EQ(FileText(Path("b.v")), "old b");
  EXPECT_EQ(Entries(folder_.Path()), 3u);  // nothing staged or kept aside is left
}

}  // namespace
}  // namespace quorvan
