#include "platform/files/LiveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan {

bool TakeLiveLock(int fd) {
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

bool MakerIsGone(const std::string& path) {
  // O_NONBLOCK: a FIFO planted under the name must not stall the sweep.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool gone = TakeLiveLock(fd);
  ::close(fd);
  return gone;
}

}  // namespace quorvan
