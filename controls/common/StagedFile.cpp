#include "controls/common/StagedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/SavedFile.h"

namespace quorvan {

StagedFile::StagedFile(std::string destination) : destination_(std::move(destination)) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  target_ = FollowLinks(destination_);
  failure_ = CheckReplaceable(target_, &mode_);
  if (failure_.empty()) path_ = Sibling("~");
}

StagedFile::~StagedFile() {
  if (Made() && !committed_) ::unlink(path_.c_str());
}

std::string StagedFile::Sibling(const char* tag) { return MakeSibling(target_, tag, &failure_); }

bool StagedFile::Commit() {
  StagedFile* self = this;
  return CommitAll(std::span<StagedFile* const>(&self, 1));
}

void StagedFile::Restore() {
  if (!backup_.empty())
    std::rename(backup_.c_str(), target_.c_str());  // replaces the new file with the old one
  else
    ::unlink(target_.c_str());
  backup_.clear();
}

bool StagedFile::CommitAll(std::span<StagedFile* const> files) {
  for (StagedFile* f : files)
    if (!f->Made()) return false;
  const bool several = files.size() > 1;
  std::vector<StagedFile*> done;
  bool ok = true;
  for (StagedFile* f : files) {
    if (f->committed_) continue;
    // One rename replaces one file at once; a set keeps what it replaces until all are in place.
    if (several && ::access(f->target_.c_str(), F_OK) == 0) {
      f->backup_ = f->Sibling("~old");
      if (f->backup_.empty() || std::rename(f->target_.c_str(), f->backup_.c_str()) != 0) {
        if (f->failure_.empty()) f->failure_ = SaveFailureText(errno);
        if (!f->backup_.empty()) ::unlink(f->backup_.c_str());
        f->backup_.clear();
        ok = false;
        break;
      }
    }
    if (!ReplaceWithStaged(f->path_, f->target_, f->mode_, TSaveSync::None, &f->failure_)) {
      if (!f->backup_.empty()) std::rename(f->backup_.c_str(), f->target_.c_str());
      f->backup_.clear();
      ok = false;
      break;
    }
    done.push_back(f);
  }
  if (!ok) {
    // The staged files already renamed are lost with the set; what they replaced comes back.
    for (auto f = done.rbegin(); f != done.rend(); ++f) (*f)->Restore();
    return false;
  }
  for (StagedFile* f : done) {
    if (!f->backup_.empty()) ::unlink(f->backup_.c_str());
    f->backup_.clear();
    f->committed_ = true;
  }
  return true;
}

}  // namespace quorvan
