/*
 * Stages files through the platform's staged save and commits one or several of them together.
 * Commit is CommitAll over a single file, and files already committed are skipped.
 */
#include "controls/common/StagedFile.h"

#include <utility>
#include <vector>

#include "platform/files/SavedFile.h"

namespace quorvan {

StagedFile::StagedFile(std::string destination) : staged_(std::make_unique<TStagedSave>(destination)) {
  if (!staged_->Made()) failure_ = staged_->Failure();
}

StagedFile::~StagedFile() = default;

bool StagedFile::Made() const { return staged_->Made(); }

const std::string& StagedFile::Path() const { return staged_->Path(); }

const std::string& StagedFile::Destination() const { return staged_->Destination(); }

bool StagedFile::Commit() {
  StagedFile* self = this;
  return CommitAll(std::span<StagedFile* const>(&self, 1));
}

bool StagedFile::CommitAll(std::span<StagedFile* const> files) {
  std::vector<TStagedReplacement> set;
  std::vector<StagedFile*> members;
  for (StagedFile* f : files) {
    // Any file that could not be staged fails the whole set before anything is renamed.
    if (!f->Made()) return false;
    if (f->committed_) continue;
    set.push_back(f->staged_->Replacement());
    members.push_back(f);
  }
  if (members.empty()) return true;
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, members.front()->staged_->Folder(), &failed, &failure)) {
    // Failed indexes members, which parallels set. A staging failure already recorded is kept.
    if (members[failed]->failure_.empty()) members[failed]->failure_ = failure;
    return false;
  }
  for (StagedFile* f : members) f->committed_ = true;
  return true;
}

}  // namespace quorvan
