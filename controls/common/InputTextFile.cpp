#include "controls/common/InputTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan {

InputTextFile OpenInputText(const std::string& path, automation::SCODE& error) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = automation::FileErrorCode(errno);
    return nullptr;
  }
  struct stat info {};
  int cause = 0;
  if (::fstat(fd, &info) != 0)
    cause = errno;
  else if (!S_ISREG(info.st_mode))
    cause = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    cause = errno;
  InputTextFile file(cause ? nullptr : ::fdopen(fd, "r"));
  if (!file) {
    if (!cause) cause = errno;
    ::close(fd);
    error = automation::FileErrorCode(cause);
    return file;
  }
  // A UTF-8 byte-order mark, as some editors write one, is no part of the text.
  unsigned char start[3] = {};
  const std::size_t got = std::fread(start, 1, sizeof start, file.get());
  // A file that says it is empty yet gives bytes is one the system makes up as it is read
  // (/proc, /sys), and may never end: it is read no more than a device.
  if (info.st_size == 0 && got > 0) {
    error = automation::FileErrorCode(EINVAL);
    return nullptr;
  }
  if (!(got == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF)) std::fseek(file.get(), 0, SEEK_SET);
  return file;
}

}  // namespace quorvan
