#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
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

// The new file made by a lock of this process, for a signal handler: only what is safe to
// read there (no allocation, no locks).
struct TMadeFile {
  char path[4096];
  dev_t device;
  ino_t inode;
};
TMadeFile madeFile;
std::atomic<bool> madeFileSet{false};

// Removes Path when it is still the file Device/Inode: a rename over it has made it another's.
// Async-signal-safe.
void RemoveIfStill(const char* path, unsigned long long device, unsigned long long inode) {
  struct stat named {};
  if (::lstat(path, &named) == 0 && named.st_dev == device && named.st_ino == inode) ::unlink(path);
}

void OnInterrupt(int signal) {
  if (madeFileSet.load()) RemoveIfStill(madeFile.path, madeFile.device, madeFile.inode);
  // The handler was reset on entry (SA_RESETHAND): the signal now ends the process as it would have.
  ::raise(signal);
}

// The interrupts the handler takes are held back for the life of the object, so that the file
// it must remove is never made without its record.
class THoldInterrupts {
 public:
  THoldInterrupts() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &previous_);
  }
  ~THoldInterrupts() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  THoldInterrupts(const THoldInterrupts&) = delete;
  THoldInterrupts& operator=(const THoldInterrupts&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

void RemoveNewFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

TFileLock::TFileLock(const std::string& path, TNewFile) : path_(path) {
  const THoldInterrupts held;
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
  if (path.size() < sizeof madeFile.path && !madeFileSet.load()) {
    std::memcpy(madeFile.path, path.c_str(), path.size() + 1);
    madeFile.device = made.st_dev;
    madeFile.inode = made.st_ino;
    madeFileSet.store(true);
  }
  if (const int error = LockWholeFile(fd_); error != 0) {
    // Another program has opened and locked it in the moment since it was made (a writer of
    // that set): this one gives way, and takes back only the empty file it made.
    busy_ = error == EAGAIN || error == EACCES;
    failure_ = busy_ ? "another program is saving it" : std::system_category().message(error);
    RemoveMadeFile();
    ::close(fd_);
    fd_ = -1;
  }
}

void TFileLock::RemoveMadeFile() {
  if (!made_) return;
  RemoveIfStill(path_.c_str(), device_, inode_);
  if (madeFileSet.load() && madeFile.inode == inode_ && madeFile.device == device_) madeFileSet.store(false);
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

TFileLock::~TFileLock() {
  RemoveMadeFile();            // under the lock: nobody waiting for it writes meanwhile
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
