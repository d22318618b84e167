// The lock of a read-modify-save, between two processes.
#include "platform/files/FileLock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "platform/files/SavedFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::write_failure::FileBytes;
using test::write_failure::WriteBytes;

// A second process that holds the lock of File until told to go on: it writes "held" to
// Ready once it has it, and on Go saves Saved (when not empty) over File, then lets go.
class Holder {
 public:
  Holder(const fs::path& file, std::string saved) {
    if (::pipe(ready_) != 0 || ::pipe(go_) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) return;
    TFileLock lock(file.string(), 1s);
    const char answer = lock.Locked() ? 'h' : 'n';
    (void)!::write(ready_[1], &answer, 1);
    char go = 0;
    (void)!::read(go_[0], &go, 1);
    if (!saved.empty()) {
      TSavedFile save(file.string());
      save.Write(saved);
      save.Commit();
    }
    ::_exit(0);
  }
  bool Holds() {
    char answer = 0;
    return pid_ > 0 && ::read(ready_[0], &answer, 1) == 1 && answer == 'h';
  }
  void Go() {
    if (pid_ <= 0) return;
    (void)!::write(go_[1], "g", 1);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~Holder() { Go(); }

 private:
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST(FileLock, AnotherProcessWaitsABoundedTimeThenFails) {
  test::TempFolder dir;
  WriteBytes(dir / "set.ogs", "old");
  Holder holder(dir / "set.ogs", "");
  ASSERT_TRUE(holder.Holds());
  TFileLock lock((dir / "set.ogs").string(), 200ms);
  EXPECT_FALSE(lock.Locked());
  EXPECT_EQ(lock.Failure(), "another program is saving it");
  EXPECT_EQ(FileBytes(dir / "set.ogs"), "old");
}

// The waiting process gets the lock once the other has saved, on the file that save put in
// place, and so reads what the other wrote: neither change is lost.
TEST(FileLock, AWaitingProcessReadsWhatTheOtherSaved) {
  test::TempFolder dir;
  WriteBytes(dir / "set.ogs", "old");
  Holder holder(dir / "set.ogs", "saved by the other");
  ASSERT_TRUE(holder.Holds());
  auto waiting = std::async(std::launch::async, [&] {
    return test::InChild([&] {
      TFileLock lock((dir / "set.ogs").string(), 10s);
      return lock.Locked() ? FileBytes(dir / "set.ogs") : lock.Failure();
    });
  });
  // Most likely the child waits on the old file by now; whenever it comes, it must read the new.
  ::usleep(100000);
  holder.Go();
  EXPECT_EQ(waiting.get(), "saved by the other");
}

// What a network file system's lock manager is given: an fcntl write lock over the whole file,
// which a record-lock query of another open sees (flock's lock would not show there, and NFS
// grants it only on a file opened for writing).
TEST(FileLock, IsAnFcntlWriteLockOverTheWholeFile) {
  test::TempFolder dir;
  WriteBytes(dir / "set.ogs", "old");
  TFileLock lock((dir / "set.ogs").string(), 0ms);
  ASSERT_TRUE(lock.Locked());
  const int fd = ::open((dir / "set.ogs").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
  ::close(fd);
  EXPECT_EQ(probe.l_type, F_WRLCK);
  EXPECT_EQ(probe.l_start, 0);
  EXPECT_EQ(probe.l_len, 0);
}

// A FIFO put where the set was cannot stop the program, nor can a folder: nothing is locked
// there, and whatever reads or writes it refuses it with its own message.
TEST(FileLock, AFifoOrAFolderIsPassedOverAtOnce) {
  test::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "set.ogs").c_str(), 0600), 0);
  for (const fs::path& path : {dir / "set.ogs", dir.Path()}) {
    TFileLock lock(path.string(), 0ms);
    EXPECT_TRUE(lock.Locked()) << path << ": " << lock.Failure();
    EXPECT_FALSE(lock.Busy());
  }
}

TEST(FileLock, AFileThatIsNotThereHasNothingToLock) {
  test::TempFolder dir;
  TFileLock lock((dir / "new.ogs").string(), 0ms);
  EXPECT_TRUE(lock.Locked());
}

// A new file is made empty and locked at once: a second maker finds it there and a writer
// finds it held. It goes with the lock unless a save has put another file in its place. A
// link in its place, even one to nowhere, is a file that is there and is not followed.
TEST(FileLock, ANewFileIsMadeLockedAndGoesWithTheLockUnlessSavedOver) {
  test::TempFolder dir;
  const std::string set = (dir / "set.ogs").string();
  {
    const TFileLock made(set, TFileLock::TNewFile{});
    ASSERT_TRUE(made.Locked()) << made.Failure();
    EXPECT_EQ(fs::file_size(set), 0u);
    const TFileLock second(set, TFileLock::TNewFile{});
    EXPECT_FALSE(second.Locked());
    EXPECT_TRUE(second.Exists());
    const TFileLock writer(set, 0ms);
    EXPECT_TRUE(writer.Busy());
  }
  EXPECT_FALSE(fs::exists(set));
  {
    const TFileLock made(set, TFileLock::TNewFile{});
    ASSERT_TRUE(made.Locked()) << made.Failure();
    TSavedFile save(set);
    save.Write("the set");
    save.Commit();
  }
  EXPECT_EQ(FileBytes(dir / "set.ogs"), "the set");
  fs::remove(set);
  fs::create_symlink(dir / "nowhere", set);
  const TFileLock linked(set, TFileLock::TNewFile{});
  EXPECT_TRUE(linked.Exists());
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(FileStamp, ChangesWhenTheFileIsReplacedOrWritten) {
  test::TempFolder dir;
  const std::string file = (dir / "set.ogs").string();
  EXPECT_FALSE(FileStampOf(file).Exists());
  WriteBytes(file, "one");
  const TFileStamp first = FileStampOf(file);
  EXPECT_TRUE(first.Exists());
  EXPECT_EQ(FileStampOf(file), first);
  TSavedFile save(file);
  save.Write("two");
  ASSERT_TRUE(save.Commit());
  EXPECT_NE(FileStampOf(file), first);
}

}  // namespace
}  // namespace quorvan
