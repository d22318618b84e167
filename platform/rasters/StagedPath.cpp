#include "platform/rasters/StagedPath.h"

#include <sys/stat.h>

#include "platform/files/SavedFile.h"
#include "platform/rasters/RasterRecords.h"

namespace quorvan::rasters {
namespace {

bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

TStagedPath::TStagedPath(std::string destination, std::vector<std::string> siblingSuffixes)
    : destination_(std::move(destination)) {
  // The siblings first: a destination refused leaves nothing made.
  for (std::string& suffix : siblingSuffixes) {
    TSibling sibling{std::move(suffix), {}, 0};
    const std::string named = destination_ + sibling.suffix;
    std::string failure;
    sibling.target = FollowLinks(named, &failure);
    if (!sibling.target.empty()) failure = CheckReplaceable(sibling.target, &sibling.mode);
    if (!failure.empty()) throw ERasterError("Cannot write " + named + ": " + failure);
    siblings_.push_back(std::move(sibling));
  }
  staged_ = std::make_unique<TStagedSave>(destination_);
  if (!staged_->Made()) throw ERasterError("Cannot write " + destination_ + ": " + staged_->Failure());
}

TStagedPath::~TStagedPath() = default;

const std::string& TStagedPath::Path() const { return staged_->Path(); }

void TStagedPath::Commit() {
  // Only the sidecars GDAL wrote beside the staged file, in this process's own folder; a
  // destination sidecar the new file has not goes with the set, so none describes the new file.
  std::vector<TStagedReplacement> set;
  std::vector<std::string> names;
  for (const TSibling& sibling : siblings_) {
    const std::string staged = staged_->Path() + sibling.suffix;
    if (Exists(staged))
      set.push_back({staged, sibling.target, sibling.mode, staged_->Folder(), staged_->Replacement().folderFd});
    else if (Exists(sibling.target))
      set.push_back({{}, sibling.target, 0, staged_->Folder(), staged_->Replacement().folderFd});
    else
      continue;
    names.push_back(destination_ + sibling.suffix);
  }
  set.push_back(staged_->Replacement());
  names.push_back(destination_);
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, staged_->Folder(), &failed, &failure))
    throw ERasterError("Cannot write " + names[failed] + ": " + failure);
}

}  // namespace quorvan::rasters
