#include "controls/common/StagedFile.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/files/SavedFile.h"

namespace quorvan {

StagedFile::StagedFile(std::string destination) : destination_(std::move(destination)) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  target_ = FollowLinks(destination_, &failure_);
  if (!target_.empty()) failure_ = CheckReplaceable(target_, &mode_);
  if (failure_.empty()) path_ = MakeSibling(target_, "~", &failure_, &lock_);
}

StagedFile::~StagedFile() {
  if (Made() && !committed_) ::unlink(path_.c_str());
  if (lock_ >= 0) ::close(lock_);
}

bool StagedFile::Commit() {
  StagedFile* self = this;
  return CommitAll(std::span<StagedFile* const>(&self, 1));
}

bool StagedFile::CommitAll(std::span<StagedFile* const> files) {
  std::vector<TStagedReplacement> set;
  std::vector<StagedFile*> members;
  for (StagedFile* f : files) {
    if (!f->Made()) return false;
    if (f->committed_) continue;
    set.push_back({f->path_, f->target_, f->mode_});
    members.push_back(f);
  }
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, &failed, &failure)) {
    if (members[failed]->failure_.empty()) members[failed]->failure_ = failure;
    return false;
  }
  for (StagedFile* f : members) f->committed_ = true;
  return true;
}

}  // namespace quorvan
