#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace quorvan {
namespace {

// 0 when held, else errno: EAGAIN or EACCES when another holds it.
int LockWholeFile(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end, however long the file grows
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
  if (errno != EINVAL) return errno;
  whole.l_pid = 0;
#endif
  return ::fcntl(fd, F_SETLK, &whole) == 0 ? 0 : errno;
}

// The new file made by a lock of this process, which an interrupt removes.
struct TMadeFile {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};
std::mutex madeFileMutex;  // the record and the file's making, against the interrupt's removal
std::optional<TMadeFile> madeFile;

// Removes Path when it is still the file Device/Inode: a rename over it has made it another's.
void RemoveIfStill(const char* path, unsigned long long device, unsigned long long inode) {
  struct stat named {};
  if (::lstat(path, &named) == 0 && named.st_dev == device && named.st_ino == inode) ::unlink(path);
}

}  // namespace

void RemoveNewFilesOnInterrupt() {
  // Held back in this thread and so in every thread it starts after this: one thread of their
  // own takes them, never a thread in the middle of making the file.
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
  ::pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
  std::thread([interrupts] {
    int signal = 0;
    if (::sigwait(&interrupts, &signal) != 0) return;
    {
      const std::lock_guard<std::mutex> lock(madeFileMutex);
      if (madeFile) RemoveIfStill(madeFile->path.c_str(), madeFile->device, madeFile->inode);
    }
    // Then the signal ends the process as it would have.
    ::signal(signal, SIG_DFL);
    sigset_t taken;
    sigemptyset(&taken);
    sigaddset(&taken, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
    ::raise(signal);
  }).detach();
}

TFileLock::TFileLock(const std::string& path, TNewFile) : path_(path) {
  // The file is never there without its record, as an interrupt would find it.
  const std::lock_guard<std::mutex> lock(madeFileMutex);
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) {
    exists_ = errno == EEXIST;
    failure_ = exists_ ? "it exists" : std::system_category().message(errno);
    return;
  }
  struct stat made {};
  ::fstat(fd_, &made);
  made_ = true;
  device_ = made.st_dev;
  inode_ = made.st_ino;
  if (!madeFile) madeFile = TMadeFile{path, made.st_dev, made.st_ino};
  if (const int error = LockWholeFile(fd_); error != 0) {
    // Another program has opened and locked it in the moment since it was made (a writer of
    // that set): this one gives way, and takes back only the empty file it made.
    busy_ = error == EAGAIN || error == EACCES;
    failure_ = busy_ ? "another program is saving it" : std::system_category().message(error);
    RemoveMadeFileLocked();
    ::close(fd_);
    fd_ = -1;
  }
}

void TFileLock::RemoveMadeFile() {
  if (!made_) return;
  const std::lock_guard<std::mutex> lock(madeFileMutex);
  RemoveMadeFileLocked();
}

void TFileLock::RemoveMadeFileLocked() {
  if (!made_) return;
  RemoveIfStill(path_.c_str(), device_, inode_);
  if (madeFile && madeFile->inode == inode_ && madeFile->device == device_) madeFile.reset();
  made_ = false;
}

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  Take(path, [deadline] { return std::chrono::steady_clock::now() < deadline; });
}

TFileLock::TFileLock(const std::string& path, const std::function<bool()>& keepWaiting) { Take(path, keepWaiting); }

void TFileLock::Take(const std::string& path, const std::function<bool()>& keepWaiting) {
  for (;;) {
    // For writing: NFS grants a write lock only on a file opened for writing. Not blocking,
    // so that a FIFO put in the set's place cannot stop the program.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      // A folder in the file's place holds nothing to lose either; its reader refuses it.
      if (errno != ENOENT && errno != EISDIR) failure_ = std::system_category().message(errno);
      return;
    }
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && !S_ISREG(held.st_mode)) {
      ::close(fd_);  // nothing to lose: whoever reads or writes it refuses it
      fd_ = -1;
      return;
    }
    const int error = LockWholeFile(fd_);
    if (error == 0) {
      // Held on the file the path names now, not on one a save has just replaced.
      if (::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) return;
    } else if (error != EAGAIN && error != EACCES && error != EINTR) {
      failure_ = std::system_category().message(error);
      ::close(fd_);
      fd_ = -1;
      return;
    } else if (!keepWaiting()) {
      busy_ = true;
      failure_ = "another program is saving it";
      ::close(fd_);
      fd_ = -1;
      return;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::close(fd_);
    fd_ = -1;
  }
}

bool TFileLock::LockReplacement(const std::string& staged, std::string* failure) {
  if (!Locked()) return true;  // nothing held, nothing to follow
  if (replacement_ >= 0) ::close(replacement_);
  // For writing, as Take opens it; the staged file lies in a private folder of this process.
  replacement_ = ::open(staged.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  const int error = replacement_ < 0 ? errno : LockWholeFile(replacement_);
  if (error == 0) return true;
  if (replacement_ >= 0) ::close(replacement_);
  replacement_ = -1;
  if (failure) *failure = std::system_category().message(error);
  return false;
}

void TFileLock::ReplacementDone(bool renamed) {
  if (replacement_ < 0) return;
  if (!renamed) {
    ::close(replacement_);
    replacement_ = -1;
    return;
  }
  // The made file has been saved over: what stands at the path now is the save's to keep.
  RemoveMadeFile();
  // Where the kernel has only process-wide record locks, the save's own opening and closing of
  // the staged file (to sync it) let go of them: taken again, as the one holder of a new file.
  LockWholeFile(replacement_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = replacement_;
  replacement_ = -1;
}

TFileLock::~TFileLock() {
  RemoveMadeFile();            // under the lock: nobody waiting for it writes meanwhile
  if (replacement_ >= 0) ::close(replacement_);
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

TFileStamp FileStampOf(const std::string& path) {
  TFileStamp stamp;
  stamp.path = path;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return stamp;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.seconds = status.st_mtim.tv_sec;
  stamp.nanoseconds = status.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace quorvan
