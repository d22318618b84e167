// A set of files put in place together: the old files' names never free for another user to
// take, a commit that was finished never undone, and the commit's private folder used through
// its descriptor, whatever is put under its name meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/PrivateFolder.h"
#include "platform/files/SavedFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using test::write_failure::FileBytes;
using test::write_failure::WriteBytes;

const std::vector<std::string> kMembers = {"set.shp", "set.shx", "set.dbf"};

std::vector<std::string> Listed(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Stages Bytes under each member's name in a private folder of its own and commits the set, as
// an export of a shapefile does; empty, or why it failed.
std::string CommitSet(const fs::path& folder, const std::string& bytes) {
  std::vector<std::unique_ptr<TStagedSave>> staged;
  std::vector<TStagedReplacement> set;
  for (const std::string& name : kMembers) {
    staged.push_back(std::make_unique<TStagedSave>((folder / name).string()));
    if (!staged.back()->Made()) return staged.back()->Failure();
    WriteBytes(staged.back()->Path(), bytes + " " + name);
    set.push_back(staged.back()->Replacement());
  }
  std::size_t failed = 0;
  std::string failure;
  return ReplaceAllWithStaged(set, staged.front()->Folder(), &failed, &failure) ? std::string() : failure;
}

// The user a test's own saves run as when it acts with two users: neither root nor nobody.
constexpr uid_t kSaver = 4242;

bool BecomeSaver() {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kSaver, kSaver, kSaver) == 0 &&
         ::setresuid(kSaver, kSaver, kSaver) == 0;
}

// An ordinary user exports a set over their own, over and over, in a sticky folder all may
// write, while another user tries to create every member's name: no old member is ever lost
// and no file of the other user ever stands under a member's name.
TEST(Commit, AnotherUserNeverTakesAMembersName) {
  if (::geteuid() != 0) GTEST_SKIP() << "a saver and another user need two users (run as root)";
  test::TempFolder dir(test::TempFolder::InMemoryParent());
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const fs::path shared = dir / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::vector<fs::path> names;
  for (const std::string& name : kMembers) {
    names.push_back(shared / name);
    WriteBytes(names.back(), "v0 " + name);
    ASSERT_EQ(::chown(names.back().c_str(), kSaver, kSaver), 0);
  }
  auto plant = [&] {
    for (const fs::path& name : names) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        (void)!::write(fd, "planted", 7);
        ::close(fd);
      }
    }
  };
  const test::OtherUserAtWork first(plant), second(plant);
  const std::string answer = test::InChild([&]() -> std::string {
    if (!BecomeSaver()) return "cannot become the saver\n";
    std::string findings;
    int committed = 0;
    for (int run = 1; run <= 200 && findings.empty(); ++run) {
      const std::string failure = CommitSet(shared, "v" + std::to_string(run));
      if (failure.empty()) ++committed;
      for (const fs::path& name : names) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0)
          findings += "run " + std::to_string(run) + ": " + name.filename().string() + " lost (" + failure + ")\n";
        else if (status.st_uid != kSaver)
          findings += "run " + std::to_string(run) + ": another user's file under " + name.filename().string() + "\n";
      }
    }
    if (committed == 0) findings += "no set was committed\n";
    return findings;
  });
  EXPECT_EQ(answer, "");
}

struct TKillAt {
  std::size_t member;
};

void KillAfter(std::size_t member, void* context) {
  if (member == static_cast<TKillAt*>(context)->member) ::_exit(0);
}

// A commit killed after some of its renames, then the user's edits, then another save into the
// folder: a commit whose every new file was in place is finished (edits made since stay), one
// cut short is undone.
TEST(Commit, AFinishedCommitIsNeverUndone) {
  struct Case {
    const char* name;
    std::size_t killedAfter;
    int edited;  // -1: none
    bool grows;  // the edit changes the size, else only the bytes
    const char* expected;  // "old" or "new", the edited member "edited"
  };
  const Case cases[] = {
      {"killed after the last rename", 2, -1, false, "new"},
      {"killed after the last rename, a member grown since", 2, 1, true, "new"},
      {"killed after the last rename, a member rewritten at its size", 2, 2, false, "new"},
      {"killed after the first rename", 0, -1, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    for (const std::string& name : kMembers) WriteBytes(dir / name, "old " + name);
    const std::string answer = test::InChild([&] {
      TKillAt at{c.killedAfter};
      SetCommitStepHook(KillAfter, &at);
      return "not killed: " + CommitSet(dir.Path(), "new");
    });
    ASSERT_EQ(answer, "");
    std::string edit;
    if (c.edited >= 0) {
      const fs::path member = dir / kMembers[static_cast<std::size_t>(c.edited)];
      edit = FileBytes(member);
      edit = c.grows ? edit + " and more" : std::string(edit.size(), 'e');
      const int fd = ::open(member.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, edit.data(), edit.size(), 0), static_cast<ssize_t>(edit.size()));
      ::close(fd);
    }
    {
      TSavedFile other((dir / "other.txt").string());
      other.Write("other");
      ASSERT_TRUE(other.Commit()) << other.Failure();
    }
    for (std::size_t i = 0; i < kMembers.size(); ++i)
      EXPECT_EQ(FileBytes(dir / kMembers[i]),
                static_cast<int>(i) == c.edited ? edit : std::string(c.expected) + " " + kMembers[i])
          << kMembers[i];
    std::vector<std::string> left = kMembers;
    left.push_back("other.txt");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Listed(dir.Path()), left);
  }
}

struct TSwap {
  fs::path folder, aside, lure;
  bool done = false;
};

void SwapForLink(std::size_t, void* context) {
  auto* swap = static_cast<TSwap*>(context);
  if (swap->done) return;
  swap->done = true;
  fs::rename(swap->folder, swap->aside);
  fs::create_directory_symlink(swap->lure, swap->folder);
}

// The owner of the destination's folder swaps the commit's private folder for a link to another
// folder between two steps: nothing of the linked folder is moved, taken or removed, and the set
// is the old one or the new one, whole.
TEST(Commit, AStagingFolderSwappedForALinkIsNeverUsed) {
  test::TempFolder dir;
  const fs::path out = dir / "out", lure = dir / "lure";
  fs::create_directory(out);
  fs::create_directory(lure);
  for (const std::string& name : kMembers) {
    WriteBytes(out / name, "old " + name);
    WriteBytes(lure / name, "lure " + name);
  }
  WriteBytes(lure / "key", "secret");
  ASSERT_EQ(::chmod((lure / "key").c_str(), 0600), 0);
  const std::vector<std::string> lured = Listed(lure);

  TPrivateFolder staging(out.string(), TFolderUse::Staging);
  ASSERT_TRUE(staging.Made()) << staging.Failure();
  std::vector<TStagedReplacement> set;
  for (const std::string& name : kMembers) {
    const fs::path staged = fs::path(staging.Path()) / name;
    WriteBytes(staged, "new " + name);
    set.push_back({staged.string(), (out / name).string(), 0, staging.Path(), staging.Fd()});
  }
  TSwap swap{staging.Path(), dir / "aside", lure};
  SetCommitStepHook(SwapForLink, &swap);
  std::size_t failed = 0;
  std::string failure;
  const bool committed = ReplaceAllWithStaged(set, staging.Path(), &failed, &failure);
  SetCommitStepHook(nullptr, nullptr);
  ASSERT_TRUE(swap.done);

  EXPECT_EQ(Listed(lure), lured);
  for (const std::string& name : kMembers) EXPECT_EQ(FileBytes(lure / name), "lure " + name);
  EXPECT_EQ(FileBytes(lure / "key"), "secret");
  std::vector<std::string> contents;
  for (const std::string& name : kMembers) contents.push_back(FileBytes(out / name).substr(0, 4));
  const std::vector<std::string> whole(kMembers.size(), committed ? "new " : "old ");
  EXPECT_EQ(contents, whole) << failure;
}

}  // namespace
}  // namespace quorvan
