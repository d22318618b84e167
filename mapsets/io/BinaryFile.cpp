/*
 * Wraps a POSIX descriptor. Appends collect in writeBuffer_ and reach the file at fileEnd_ on
 * Flush. WriteAt and ReadAt flush first, so they act on every appended byte in order. Reads go
 * through a window cache_ starting at cacheStart_, which WriteAt and a new file empty. Size is
 * fileEnd_ plus the bytes still buffered.
 */
#include "mapsets/io/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mapsets/io/InOutError.h"
#include "platform/files/RegularFile.h"

namespace quorvan {
namespace {

// 256 KiB write buffer and 64 KiB read window.
constexpr std::size_t kWriteBufferSize = 1 << 18;
constexpr std::size_t kCacheSize = 1 << 16;

}  // namespace

BinaryFile::~BinaryFile() {
  if (fd_ >= 0) {
    try {
      // A destructor must not throw, so a failed flush is dropped here.
      Flush();
    } catch (...) {
    }
    ::close(fd_);
  }
}

void BinaryFile::Fail(const char* action, int error) const {
  // Error 0 stands for a negative offset or for pread finding the end of file.
  throw EInOutError(std::string("Cannot ") + action + " \"" + path_.toStdString() +
                    "\": " + (error ? std::strerror(error) : "Read beyond end of file"));
}

void BinaryFile::Create(const QString& path) {
  Close();
  path_ = path;
  // O_TRUNC empties an existing file; the mode is reduced by the process umask.
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail("create", errno);
  fileEnd_ = 0;
  // Forgets any window of a previous file.
  cacheSize_ = 0;
}

void BinaryFile::OpenRead(const QString& path) {
  Close();
  path_ = path;
  // Only a regular file: opening a FIFO would block.
  std::string why;
  fd_ = OpenRegularFile(QFile::encodeName(path).toStdString(), 0, &why);
  if (fd_ < 0) throw EInOutError("Cannot open \"" + path_.toStdString() + "\": " + why);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("open", errno);
  fileEnd_ = st.st_size;
  cacheSize_ = 0;
}

void BinaryFile::PWriteAll(std::int64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, offset);
    if (n < 0) {
      // Interrupted writes are retried, and partial writes continue from where they stopped.
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

void BinaryFile::Flush() {
  if (writeBuffer_.empty()) return;
  std::string pending;
  // The buffer is emptied before writing, so a failing write leaves it empty and fileEnd_ where it
  // was.
  pending.swap(writeBuffer_);
  PWriteAll(fileEnd_, pending.data(), pending.size());
  fileEnd_ += static_cast<std::int64_t>(pending.size());
}

void BinaryFile::Append(const void* data, std::size_t size) {
  // For example, 200 KiB buffered plus 100 KiB more is flushed first, and the 100 KiB is then
  // buffered.
  if (writeBuffer_.size() + size > kWriteBufferSize) Flush();
  // Appends as large as the buffer go straight to the file. Any buffered bytes were flushed just
  // before, so order is kept.
  if (size >= kWriteBufferSize) {
    PWriteAll(fileEnd_, static_cast<const char*>(data), size);
    fileEnd_ += static_cast<std::int64_t>(size);
    return;
  }
  if (writeBuffer_.capacity() < kWriteBufferSize) writeBuffer_.reserve(kWriteBufferSize);
  writeBuffer_.append(static_cast<const char*>(data), size);
}

void BinaryFile::WriteAt(std::int64_t offset, const void* data, std::size_t size) {
  Flush();
  // The written bytes may overlap the window.
  cacheSize_ = 0;
  PWriteAll(offset, static_cast<const char*>(data), size);
  if (offset + static_cast<std::int64_t>(size) > fileEnd_) fileEnd_ = offset + static_cast<std::int64_t>(size);
}

void BinaryFile::ReadAt(std::int64_t offset, void* data, std::size_t size) {
  // Makes buffered appends readable.
  Flush();
  auto* out = static_cast<char*>(data);
  if (offset < 0) Fail("read", 0);
  while (size > 0) {
    if (offset >= cacheStart_ && offset < cacheStart_ + static_cast<std::int64_t>(cacheSize_)) {
      const std::size_t at = static_cast<std::size_t>(offset - cacheStart_);
      // For example, with the window at 0 holding 65536 bytes, 100 bytes at 65500 take 36 bytes
      // here, and the window is then refilled at 65536.
      const std::size_t n = std::min(size, cacheSize_ - at);
      std::memcpy(out, cache_.data() + at, n);
      out += n;
      size -= n;
      offset += static_cast<std::int64_t>(n);
      continue;
    }
    // Reads of at least the window's size go directly into Data.
    if (size >= kCacheSize) {  // large reads bypass the cache
      const ssize_t n = ::pread(fd_, out, size, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("read", errno);
      if (n == 0) Fail("read", 0);
      out += n;
      size -= static_cast<std::size_t>(n);
      offset += n;
      continue;
    }
    // A window filled near the end of file holds fewer bytes; the loop copies what it holds and
    // reads on.
    cache_.resize(kCacheSize);
    ssize_t n;
    do {
      n = ::pread(fd_, cache_.data(), kCacheSize, offset);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail("read", errno);
    if (n == 0) Fail("read", 0);
    cacheStart_ = offset;
    cacheSize_ = static_cast<std::size_t>(n);
  }
}

std::int64_t BinaryFile::Size() { return fileEnd_ + static_cast<std::int64_t>(writeBuffer_.size()); }

void BinaryFile::Close() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
  const int result = ::close(fd_);
  fd_ = -1;
  cacheSize_ = 0;
  // An interrupted close is not reported.
  if (result != 0 && errno != EINTR) Fail("close", errno);
}

}  // namespace quorvan
