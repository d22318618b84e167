#pragma once
// Opening a file named from outside (the command line, a dialog, a script) for reading only
// when it is a regular file: a FIFO would block the reader forever and a device such as
// /dev/zero would feed it until memory runs out.
//
// Contract: the file is opened without blocking, checked on the descriptor that will be read
// (no race with a rename), and handed back blocking again. Failures are words for a message.

#include <algorithm>
#include <cstdint>
#include <string>

namespace quorvan {

// The descriptor (close-on-exec) of Path opened read-only, or -1 with *failure: "it is a
// folder", "it is not a regular file", "it is larger than N bytes" (when MaxSize is not 0) or
// the system's reason.
int OpenRegularFile(const std::string& path, std::uint64_t maxSize, std::string* failure);

namespace regular_file {
// What ReadRegularFile needs besides the buffer; not for other callers. Reads ask for whole
// pages: /proc/self/pagemap refuses any count that is not whole words.
inline constexpr std::uint64_t kPage = 4096;
inline std::uint64_t WholePages(std::uint64_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
std::uint64_t FirstCapacity(int fd, std::uint64_t ceiling);
long ReadSome(int fd, char* into, std::size_t count);  // read(2) past EINTR; -1 with errno
std::string LargerThan(std::uint64_t maxSize);
std::string LastError();
void Close(int fd);
}  // namespace regular_file

// The whole of Path, a regular file of at most MaxSize bytes (above 0), into Text (a
// std::string or a QByteArray). At most MaxSize + 1 bytes, rounded up to a whole page, are
// read, whatever the file's size says: files of /proc and /sys say 0, and some never end.
// False, with Text empty and *failure as OpenRegularFile's or the system's reason.
template <class Buffer>
bool ReadRegularFile(const std::string& path, std::uint64_t maxSize, Buffer& text, std::string* failure) {
  text.clear();
  const int fd = OpenRegularFile(path, maxSize, failure);
  if (fd < 0) return false;
  const std::uint64_t ceiling = regular_file::WholePages(maxSize + 1);
  std::uint64_t size = 0, capacity = regular_file::FirstCapacity(fd, ceiling);
  std::string why;
  for (;;) {
    if (size == capacity) {
      if (capacity == ceiling) break;
      capacity = std::min(ceiling, 2 * capacity);
    }
    text.resize(static_cast<decltype(text.size())>(capacity));
    const long got = regular_file::ReadSome(fd, text.data() + size, static_cast<std::size_t>(capacity - size));
    if (got == 0) break;
    if (got < 0) {
      why = regular_file::LastError();
      break;
    }
    size += static_cast<std::uint64_t>(got);
  }
  regular_file::Close(fd);
  if (why.empty() && size > maxSize) why = regular_file::LargerThan(maxSize);
  if (!why.empty()) {
    text.clear();
    if (failure) *failure = why;
    return false;
  }
  text.resize(static_cast<decltype(text.size())>(size));
  return true;
}

}  // namespace quorvan
