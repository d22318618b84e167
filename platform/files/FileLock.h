#pragma once
// An advisory lock on a file for the time of a read-modify-save, so that two programs that
// each read a file, change it and save it never lose one another's change: the second waits
// until the first has saved, then reads what the first wrote.
//
// Contract: the lock is an fcntl(2) write lock over the whole file (an open-file-description
// lock where the kernel has them, else a POSIX record lock), taken on the file opened for
// writing, held while the object lives. Unlike flock(2), such a lock reaches the server of a
// network file system (NFS's lock manager), and it is the kernel's, so a process that dies
// lets go of it: liveness is never judged by process ids. Two locks of one process conflict
// too (open-file-description locks). A save replaces the file by a rename, so a lock taken on
// the file that has just been replaced is given up and taken again on the new one; the save
// itself moves its lock onto the new file (LockReplacement) before the rename. A file
// that does not exist, or is not a regular file (a FIFO, a folder, which its reader refuses),
// has nothing to lose: the lock counts as held, at once. A lock that another
// process keeps longer than the wait is not taken; Busy() and Failure() say so. Other
// programs that do not ask for the lock are not stopped.
//
// A file that does not exist yet has nothing to lock, so a lock of a new file (TNewFile) makes
// it: empty, with O_CREAT|O_EXCL (never through a link, and atomic on NFS v3 and later too), and
// locked from the start, so that of two programs making one file only one has it. That file is
// removed with the lock unless something has taken its place meanwhile (a save's rename), and
// on an interrupt once RemoveNewFilesOnInterrupt is in force: a run that fails or is stopped
// leaves no empty file behind for a set.

#include <chrono>
#include <functional>
#include <string>

namespace quorvan {

class TFileLock {
 public:
  // Waits up to Wait for another holder to let go.
  TFileLock(const std::string& path, std::chrono::milliseconds wait);
  // Waits while KeepWaiting() (called every few tens of milliseconds while another process
  // holds the lock) returns true; a window's progress note answers it with its Cancel.
  TFileLock(const std::string& path, const std::function<bool()>& keepWaiting);
  // Makes Path anew and holds its lock; not Locked() when Path is there already (Exists()).
  struct TNewFile {};
  TFileLock(const std::string& path, TNewFile);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Locked() const { return failure_.empty(); }
  // Another process held the lock for the whole wait.
  bool Busy() const { return busy_; }
  // "another program is saving it" after the wait, or the system's reason; empty when held.
  const std::string& Failure() const { return failure_; }
  // A lock of a new file found the file there already.
  bool Exists() const { return exists_; }

  // A save replaces the locked file by renaming a staged file over it; the lock follows, so
  // that it never leaves the path. Before the rename, LockReplacement locks Staged (a new file
  // of this process, which nobody else holds; false with *failure when it cannot be locked);
  // after it, ReplacementDone(true) keeps the lock on the new file only and lets go of the old
  // one, while ReplacementDone(false) (the rename failed) keeps the old one.
  bool LockReplacement(const std::string& staged, std::string* failure);
  void ReplacementDone(bool renamed);

 private:
  void Take(const std::string& path, const std::function<bool()>& keepWaiting);
  void RemoveMadeFile();
  void RemoveMadeFileLocked();

  int fd_ = -1;
  int replacement_ = -1;  // the staged file a save is about to put in the locked one's place
  bool busy_ = false;
  bool exists_ = false;
  std::string failure_;
  bool made_ = false;  // this lock made the file at path_, which is removed unless replaced
  std::string path_;
  unsigned long long device_ = 0, inode_ = 0;
};

// From now on SIGINT, SIGTERM and SIGHUP first remove the file a lock of a new file has made
// while it still stands in its place, then end the process as they would have. For the tools,
// which a user stops by interrupting them. Call it first in main, before any other thread
// starts: the signals are held back in the threads started after it and taken by a thread of
// their own, which the making of the file excludes.
void RemoveNewFilesOnInterrupt();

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
