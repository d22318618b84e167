/*
 * Flock(2) locks on open files: TakeLiveLock takes a shared lock, while HoldAbandonedAt returns a
 * descriptor holding an exclusive lock, which succeeds only while no other open file holds any
 * lock on it.
 */
#include "platform/files/LiveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan {

namespace {

bool Lock(int fd, int operation) {
  int result;
  // Retried on EINTR, so a signal during a waiting lock is not a failure.
  do result = ::flock(fd, operation);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool TakeLiveLock(int fd, bool wait) { return Lock(fd, wait ? LOCK_SH : LOCK_SH | LOCK_NB); }

int HoldAbandoned(const std::string& path) { return HoldAbandonedAt(AT_FDCWD, path); }

int HoldAbandonedAt(int folder, const std::string& name) {
  // O_NONBLOCK: a FIFO planted under the name must not stall the sweep.
  const int fd = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status {};
  // Not a regular file, another user's, or locked elsewhere: closed and -1, as when it cannot be
  // opened.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
      Lock(fd, LOCK_EX | LOCK_NB))
    return fd;
  ::close(fd);
  return -1;
}

}  // namespace quorvan
