#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/text/NumberText.h"

namespace quorvan {

namespace {

bool OnMadeUpFileSystem(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case BPF_FS_MAGIC:
      return true;
    default:
      return false;
  }
}

// A file that says it is empty yet gives bytes: one the system makes up on a file system not
// named above (a FUSE one, say). A whole page is asked for, as /proc/self/pagemap refuses
// counts of no whole words.
bool GivesMoreThanItSays(int fd, const struct stat& status) {
  if (status.st_size != 0) return false;
  char head[regular_file::kPage];
  return ::pread(fd, head, sizeof head, 0) > 0;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::uint64_t maxSize, std::string* failure, int* cause) {
  auto fail = [&](const std::string& why, int error) {
    if (failure) *failure = why;
    if (cause) *cause = error;
    return -1;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::system_category().message(errno), errno);
  struct stat status {};
  std::string why;
  int error = EINVAL;
  if (::fstat(fd, &status) != 0)
    why = std::system_category().message(error = errno);
  else if (S_ISDIR(status.st_mode)) {
    why = "it is a folder";
    error = EISDIR;
  } else if (!S_ISREG(status.st_mode))
    why = "it is not a regular file";
  else if (OnMadeUpFileSystem(fd) || GivesMoreThanItSays(fd, status))
    why = kMadeUpFile;
  else if (maxSize != 0 && static_cast<std::uint64_t>(status.st_size) > maxSize) {
    why = regular_file::LargerThan(maxSize);
    error = EFBIG;
  } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    why = std::system_category().message(error = errno);
  if (why.empty()) return fd;
  ::close(fd);
  return fail(why, error);
}

namespace regular_file {

std::uint64_t FirstCapacity(int fd, std::uint64_t ceiling) {
  // The size the file gives, and a byte more to see it end there; a file that says 0 may
  // still hold anything.
  struct stat status {};
  const std::uint64_t said = ::fstat(fd, &status) == 0 && status.st_size > 0 ? std::uint64_t(status.st_size) + 1 : 0;
  return std::min(ceiling, WholePages(std::max<std::uint64_t>(said, 1 << 16)));
}

long ReadSome(int fd, char* into, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd, into, count);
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
