#include "controls/common/InputTextFile.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/PendingCommit.h"
#include "platform/files/RegularFile.h"

namespace quorvan {

InputTextFile OpenInputText(const std::string& path, automation::SCODE& error) {
  // A file of a set caught part-way through its commit is refused as one in use.
  if (!SettlePendingCommit(path).empty()) {
    error = automation::FileErrorCode(EBUSY);
    return nullptr;
  }
  int cause = 0;
  const int fd = OpenRegularFile(path, 0, nullptr, &cause);
  if (fd < 0) {
    error = automation::FileErrorCode(cause);
    return nullptr;
  }
  InputTextFile file(::fdopen(fd, "r"));
  if (!file) {
    error = automation::FileErrorCode(errno);
    ::close(fd);
    return file;
  }
  // A UTF-8 byte-order mark, as some editors write one, is no part of the text.
  unsigned char start[3] = {};
  const std::size_t got = std::fread(start, 1, sizeof start, file.get());
  if (!(got == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF)) std::fseek(file.get(), 0, SEEK_SET);
  return file;
}

}  // namespace quorvan
