#include "controls/common/StagedTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "controls/common/StagedFile.h"

namespace quorvan {

StagedTextFile::StagedTextFile() = default;

StagedTextFile::~StagedTextFile() { Close(); }

bool StagedTextFile::Open(std::string_view destination) {
  Close();
  staged_.reset();
  failed_ = false;
  failure_.clear();
  buffer_.clear();
  destination_ = std::string(destination);
  staged_ = std::make_unique<StagedFile>(destination_);
  if (!staged_->Made()) {
    failure_ = staged_->Failure();
    staged_.reset();
    return false;
  }
  fd_ = ::open(staged_->Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) {
    failure_ = std::strerror(errno);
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
      failure_ = written < 0 ? std::strerror(errno) : "nothing was written";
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
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    failure_ = std::strerror(errno);
  }
  fd_ = -1;
}

bool StagedTextFile::Commit() {
  if (!staged_) return false;
  Drain();
  Close();
  if (!failed_ && staged_->Commit()) return true;
  if (failure_.empty()) failure_ = staged_->Failure();
  return false;
}

}  // namespace quorvan
