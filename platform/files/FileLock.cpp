#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace quorvan {

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      if (errno != ENOENT) failure_ = std::system_category().message(errno);
      return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      // Held on the file the path names now, not on one a save has just replaced.
      struct stat held {}, named {};
      if (::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return;
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      failure_ = std::system_category().message(errno);
      ::close(fd_);
      fd_ = -1;
      return;
    } else if (std::chrono::steady_clock::now() >= deadline) {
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
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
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
