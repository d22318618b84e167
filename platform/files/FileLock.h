#pragma once
// An advisory lock on a file for the time of a read-modify-save, so that two programs that
// each read a file, change it and save it never lose one another's change: the second waits
// until the first has saved, then reads what the first wrote.
//
// Contract: the lock is flock(2)'s exclusive lock on the file itself, held while the object
// lives. A save replaces the file by a rename, so a lock taken on the file that has just been
// replaced is given up and taken again on the new one. A file that does not exist has nothing
// to lose: the lock counts as held. A lock that another process keeps longer than Wait is not
// taken; Failure() says so. Other programs that do not ask for the lock are not stopped.

#include <chrono>
#include <string>

namespace quorvan {

class TFileLock {
 public:
  TFileLock(const std::string& path, std::chrono::milliseconds wait);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Locked() const { return failure_.empty(); }
  // "another program is saving it" after the wait, or the system's reason; empty when held.
  const std::string& Failure() const { return failure_; }

 private:
  int fd_ = -1;
  std::string failure_;
};

// A file's identity and last change as a save may compare them: whether the file on disk is
// still the one that was read.
struct TFileStamp {
  std::string path;  // as it was asked for
  unsigned long long device = 0, inode = 0;
  long long size = -1, seconds = 0, nanoseconds = 0;
  bool operator==(const TFileStamp&) const = default;
  bool Exists() const { return size >= 0; }
};
// The stamp of Path now; its size is -1 when there is no such file.
TFileStamp FileStampOf(const std::string& path);

}  // namespace quorvan
