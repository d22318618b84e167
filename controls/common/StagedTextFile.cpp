#include "controls/common/StagedTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "controls/common/StagedFile.h"

namespace quorvan {

StagedTextFile::StagedTextFile() = default;

StagedTextFile::~StagedTextFile() { Close(); }

bool StagedTextFile::Open(std::string_view destination) {
  Close();
  staged_.reset();
  failed_ = false;
  buffer_.clear();
  destination_ = std::string(destination);
  staged_ = StageForWriting(destination);
  if (!staged_) return false;
  fd_ = ::open(staged_->Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) {
    staged_.reset();
    return false;
  }
  buffer_.reserve(kBlock + 4096);
  return true;
}

void StagedTextFile::Drain() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0 && !failed_ && fd_ >= 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (fd_ < 0) failed_ = true;
  buffer_.clear();
}

void StagedTextFile::Close() {
  if (fd_ < 0) return;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
}

bool StagedTextFile::Commit() {
  if (!staged_) return false;
  Drain();
  Close();
  return !failed_ && staged_->Commit();
}

}  // namespace quorvan
