/*
 * Opens a file for reading only after its own descriptor shows it is a regular file within a size
 * cap, and supplies the helpers ReadRegularFile uses to size its buffer in whole pages and read
 * past interrupts. Failures come back as words for a message.
 */
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/text/NumberText.h"

namespace quorvan {

int OpenRegularFile(const std::string& path, std::uint64_t maxSize, std::string* failure) {
  auto fail = [&](const std::string& why) {
    if (failure) *failure = why;
    return -1;
  };
  // O_NONBLOCK makes opening a FIFO with no writer return at once instead of hanging.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::system_category().message(errno));
  struct stat status {};
  std::string why;
  if (::fstat(fd, &status) != 0)
    why = std::system_category().message(errno);
  else if (S_ISDIR(status.st_mode))
    why = "it is a folder";
  else if (!S_ISREG(status.st_mode))
    why = "it is not a regular file";
  else if (maxSize != 0 && static_cast<std::uint64_t>(status.st_size) > maxSize)
    why = regular_file::LargerThan(maxSize);
  else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    why = std::system_category().message(errno);
  // Only a regular file within the cap keeps its descriptor, blocking again; every other case
  // closes it.
  if (why.empty()) return fd;
  ::close(fd);
  return fail(why);
}

namespace regular_file {

std::uint64_t FirstCapacity(int fd, std::uint64_t ceiling) {
  // The size the file gives, and a byte more to see it end there; a file that says 0 may
  // still hold anything.
  struct stat status {};
  // A stated 100 bytes gives 101, raised to 65536; with MaxSize 1000 the ceiling is 4096, so 4096.
  const std::uint64_t said = ::fstat(fd, &status) == 0 && status.st_size > 0 ? std::uint64_t(status.st_size) + 1 : 0;
  return std::min(ceiling, WholePages(std::max<std::uint64_t>(said, 1 << 16)));
}

long ReadSome(int fd, char* into, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd, into, count);
    // Other failures return -1 with errno left for LastError.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

std::string LargerThan(std::uint64_t maxSize) {
  return "it is larger than " + FormatInt(static_cast<long long>(maxSize)) + " bytes";
}

std::string LastError() { return std::system_category().message(errno); }

void Close(int fd) { ::close(fd); }

}  // namespace regular_file
}  // namespace quorvan
