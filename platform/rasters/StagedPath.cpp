#include "platform/rasters/StagedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/rasters/LonLatGrid.h"

namespace quorvan::rasters {
namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

TStagedPath::TStagedPath(std::string destination, std::vector<std::string> siblingSuffixes)
    : destination_(std::move(destination)), siblings_(std::move(siblingSuffixes)) {
  const std::filesystem::path target(destination_);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    const std::string candidate = (folder / (".~qv" + std::string(suffix) + "-" + target.filename().string())).string();
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      path_ = candidate;
      return;
    }
    if (errno != EEXIST) throw ERasterError("Cannot write " + destination_ + ": " + std::strerror(errno));
  }
  throw ERasterError("Cannot write " + destination_ + ": no new file name could be made beside it");
}

TStagedPath::~TStagedPath() {
  if (committed_ || path_.empty()) return;
  std::remove(path_.c_str());
  for (const std::string& suffix : siblings_) std::remove((path_ + suffix).c_str());
}

void TStagedPath::Commit() {
  auto move = [&](const std::string& from, const std::string& to) {
    struct stat old {};
    if (::stat(to.c_str(), &old) == 0) ::chmod(from.c_str(), old.st_mode & 07777);
    if (std::rename(from.c_str(), to.c_str()) != 0)
      throw ERasterError("Cannot write " + to + ": " + std::strerror(errno));
  };
  move(path_, destination_);
  committed_ = true;
  for (const std::string& suffix : siblings_) {
    if (Exists(path_ + suffix))
      move(path_ + suffix, destination_ + suffix);
    else
      std::remove((destination_ + suffix).c_str());
  }
}

}  // namespace quorvan::rasters
