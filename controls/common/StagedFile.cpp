#include "controls/common/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/text/NumberText.h"

namespace quorvan {

StagedFile::StagedFile(std::string destination) : destination_(std::move(destination)) {
  if (destination_.empty()) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = destination_ + ".~" + FormatInt(::getpid()) + "-" + FormatInt(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      path_ = std::move(name);
      return;
    }
    if (errno != EEXIST) return;
  }
}

StagedFile::~StagedFile() {
  if (Made() && !committed_) ::unlink(path_.c_str());
}

bool StagedFile::Commit() {
  if (!Made() || committed_) return committed_;
  committed_ = std::rename(path_.c_str(), destination_.c_str()) == 0;
  return committed_;
}

std::unique_ptr<StagedFile> StageForWriting(std::string_view destination) {
  const std::string path(destination);
  struct stat status {};
  if (path.empty() ||
      (::stat(path.c_str(), &status) == 0 && (S_ISDIR(status.st_mode) || ::access(path.c_str(), W_OK) != 0)))
    return nullptr;
  auto staged = std::make_unique<StagedFile>(path);
  if (!staged->Made()) return nullptr;
  return staged;
}

}  // namespace quorvan
