#include "platform/files/LiveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan {

namespace {

bool Lock(int fd, int operation) {
  int result;
  do result = ::flock(fd, operation | LOCK_NB);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool TakeLiveLock(int fd) { return Lock(fd, LOCK_SH); }

bool MakerIsGone(const std::string& path) {
  // Open for writing, as a network file system's exclusive lock needs (man 2 flock); O_NONBLOCK:
  // a FIFO planted under the name must not stall the sweep.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool gone = Lock(fd, LOCK_EX);
  ::close(fd);
  return gone;
}

}  // namespace quorvan
