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

#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

std::string Reason(int error) { return std::system_category().message(error); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they lead to, which need not exist yet.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return path;  // a loop: opening it fails, and so does staging beside it
}

// `name` cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutName(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

}  // namespace

StagedFile::StagedFile(std::string destination) : destination_(std::move(destination)) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  target_ = FollowLinks(destination_);
  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      failure_ = Reason(EISDIR);
      return;
    }
    if (!S_ISREG(status.st_mode)) {
      failure_ = "not a regular file";
      return;
    }
    // What the user made read-only stays as it is, even for a user who could override it.
    if ((status.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      failure_ = Reason(EACCES);
      return;
    }
    mode_ = status.st_mode & 07777;
  }
  path_ = Sibling("~");
}

StagedFile::~StagedFile() {
  if (Made() && !committed_) ::unlink(path_.c_str());
}

std::string StagedFile::Sibling(const char* tag) {
  const std::string folder = FolderOf(target_);
  const std::size_t slash = target_.rfind('/');
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = std::string(".") + tag + FormatInt(::getpid()) + "-" + FormatInt(attempt);
    const std::size_t room = static_cast<std::size_t>(limit) > suffix.size() ? limit - suffix.size() : 0;
    const std::string sibling =
        (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + CutName(name, room) + suffix;
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return sibling;
    }
    if (errno != EEXIST) {
      failure_ = Reason(errno);
      return {};
    }
  }
  failure_ = Reason(EEXIST);
  return {};
}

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
    if (f->mode_ != 0) ::chmod(f->path_.c_str(), f->mode_);
    // One rename replaces one file at once; a set keeps what it replaces until all are in place.
    if (several && ::access(f->target_.c_str(), F_OK) == 0) {
      f->backup_ = f->Sibling("~old");
      if (f->backup_.empty() || std::rename(f->target_.c_str(), f->backup_.c_str()) != 0) {
        if (f->failure_.empty()) f->failure_ = Reason(errno);
        if (!f->backup_.empty()) ::unlink(f->backup_.c_str());
        f->backup_.clear();
        ok = false;
        break;
      }
    }
    if (std::rename(f->path_.c_str(), f->target_.c_str()) != 0) {
      f->failure_ = Reason(errno);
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
