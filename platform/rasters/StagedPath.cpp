#include "platform/rasters/StagedPath.h"

#include <unistd.h>

#include <cstdio>

#include "platform/files/SavedFile.h"
#include "platform/rasters/RasterRecords.h"

namespace quorvan::rasters {
namespace {

// Target followed and checked as a save's destination; throws naming Destination.
std::string Checked(const std::string& destination, unsigned* mode) {
  std::string failure;
  const std::string target = FollowLinks(destination, &failure);
  if (!target.empty()) failure = CheckReplaceable(target, mode);
  if (!failure.empty()) throw ERasterError("Cannot write " + destination + ": " + failure);
  return target;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

TStagedPath::TStagedPath(std::string destination, std::vector<std::string> siblingSuffixes)
    : destination_(std::move(destination)) {
  target_ = Checked(destination_, &mode_);
  for (std::string& suffix : siblingSuffixes) {
    TSibling sibling{std::move(suffix), {}, 0};
    sibling.target = Checked(destination_ + sibling.suffix, &sibling.mode);
    siblings_.push_back(std::move(sibling));
  }
  std::string failure;
  path_ = MakeSibling(target_, "~", &failure, &lock_);
  if (path_.empty()) throw ERasterError("Cannot write " + destination_ + ": " + failure);
}

TStagedPath::~TStagedPath() {
  if (!committed_ && !path_.empty()) {
    std::remove(path_.c_str());
    for (const TSibling& sibling : siblings_) std::remove((path_ + sibling.suffix).c_str());
  }
  if (lock_ >= 0) ::close(lock_);
}

void TStagedPath::Commit() {
  // Sidecars before the file: a sweep takes a staged sidecar without its file for a left-over.
  std::vector<TStagedReplacement> set;
  std::vector<std::string> names;
  std::vector<const TSibling*> stale;
  for (const TSibling& sibling : siblings_) {
    if (!Exists(path_ + sibling.suffix)) {
      stale.push_back(&sibling);
      continue;
    }
    set.push_back({path_ + sibling.suffix, sibling.target, sibling.mode});
    names.push_back(destination_ + sibling.suffix);
  }
  set.push_back({path_, target_, mode_});
  names.push_back(destination_);
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, &failed, &failure))
    throw ERasterError("Cannot write " + names[failed] + ": " + failure);
  committed_ = true;
  for (const TSibling* sibling : stale) std::remove(sibling->target.c_str());
}

}  // namespace quorvan::rasters
