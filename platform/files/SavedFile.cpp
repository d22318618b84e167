#include "platform/files/SavedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/files/LiveLock.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr std::size_t kBlock = 1 << 18;

std::string Reason(int error) { return std::system_category().message(error); }

// `name` cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutName(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

bool SyncPath(const std::string& path, int flags, std::string* failure) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    if (failure) *failure = SaveFailureText(errno);
    return false;
  }
  // A folder on a file system that cannot sync folders (EINVAL) has nothing more to lose.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok && failure) *failure = SaveFailureText(errno);
  ::close(fd);
  return ok;
}

// The kernel's protected_symlinks rule, which our own following bypasses: in a sticky,
// world-writable folder only the links of this user or of the folder's owner are followed.
bool MayFollow(const std::string& link, uid_t owner) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return owner == ::geteuid() || owner == folder.st_uid;
}

// The length of the staged name "<name>.<tag><digits>-<digits>" at the start of Entry, or 0
// when Entry is no staged sibling of Name (whose name may have been cut to fit the folder).
std::size_t StagedNameLength(const std::string& entry, const std::string& name, const std::string& tag,
                             std::size_t limit) {
  const std::string marker = "." + tag;
  for (std::size_t at = entry.find(marker); at != std::string::npos; at = entry.find(marker, at + 1)) {
    if (at == 0 || at > name.size() || name.compare(0, at, entry, 0, at) != 0) continue;
    std::size_t end = at + marker.size();
    auto digits = [&] {
      const std::size_t from = end;
      while (end < entry.size() && entry[end] >= '0' && entry[end] <= '9') ++end;
      return end > from;
    };
    if (!digits() || end >= entry.size() || entry[end++] != '-' || !digits()) continue;
    if (at < name.size() && end + 3 < limit) continue;  // a shorter name's sibling, not a cut one
    if (end == entry.size() || entry[end] == '.') return end;
  }
  return 0;
}

bool OwnRegularFile(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Staged files of Tag beside Target whose maker is gone, then the sidecars they leave alone.
void SweepAbandonedSiblings(const std::string& target, const std::string& tag, std::size_t limit) {
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> staged, sidecars;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entryName = entry->d_name;
    const std::size_t length = StagedNameLength(entryName, name, tag, limit);
    if (length == 0) continue;
    (length == entryName.size() ? staged : sidecars).push_back(entryName);
  }
  ::closedir(dir);
  const std::string prefix = folder + "/";
  for (const std::string& entry : staged)
    if (OwnRegularFile(prefix + entry) && MakerIsGone(prefix + entry)) ::unlink((prefix + entry).c_str());
  // A live save renames its sidecars before its file, so a sidecar without its file is left over.
  for (const std::string& entry : sidecars) {
    struct stat status {};
    const std::string base = prefix + entry.substr(0, StagedNameLength(entry, name, tag, limit));
    if (::lstat(base.c_str(), &status) != 0 && errno == ENOENT && OwnRegularFile(prefix + entry))
      ::unlink((prefix + entry).c_str());
  }
}

}  // namespace

std::string SaveFailureText(int error) {
  switch (error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file would exceed the size limit";
    default: return Reason(error);
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FollowLinks(std::string path, std::string* failure) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (!MayFollow(path, status.st_uid)) {
      if (failure) *failure = path + " is a link owned by another user in a shared folder; not written";
      return {};
    }
    std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return path;  // a loop: opening it fails, and so does staging beside it
}

std::string CheckReplaceable(const std::string& target, unsigned* mode) {
  *mode = 0;
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return {};
  if (S_ISDIR(status.st_mode)) return Reason(EISDIR);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  // What the user made read-only stays as it is, even for a user who could override it.
  if ((status.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return Reason(EACCES);
  *mode = status.st_mode & 07777;
  return {};
}

std::string MakeSibling(const std::string& target, const char* tag, std::string* failure, int* lock) {
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  if (lock) SweepAbandonedSiblings(target, tag, static_cast<std::size_t>(limit));
  int error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = std::string(".") + tag + FormatInt(::getpid()) + "-" + FormatInt(attempt);
    const std::size_t room = static_cast<std::size_t>(limit) > suffix.size() ? limit - suffix.size() : 0;
    const std::string sibling =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + CutName(name, room) + suffix;
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (!lock) {
        ::close(fd);
        return sibling;
      }
      // Another process's sweep may have taken the new file's lock before this one and removed
      // it: the name must still be this file once the lock is held.
      struct stat made {}, named {};
      if (TakeLiveLock(fd) && ::fstat(fd, &made) == 0 && ::lstat(sibling.c_str(), &named) == 0 &&
          made.st_dev == named.st_dev && made.st_ino == named.st_ino) {
        *lock = fd;
        return sibling;
      }
      ::close(fd);
      continue;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  if (failure) *failure = SaveFailureText(error);
  return {};
}

bool ReplaceWithStaged(const std::string& staged, const std::string& target, unsigned mode, TSaveSync sync,
                       std::string* failure) {
  if (mode != 0 && ::chmod(staged.c_str(), mode) != 0) {
    if (failure) *failure = Reason(errno);
    return false;
  }
  if (sync == TSaveSync::FileAndFolder && !SyncPath(staged, O_RDONLY, failure)) return false;
  if (std::rename(staged.c_str(), target.c_str()) != 0) {
    if (failure) *failure = Reason(errno);
    return false;
  }
  // The rename is done: a folder that will not sync still holds the new file.
  if (sync == TSaveSync::FileAndFolder) SyncPath(FolderOf(target), O_RDONLY | O_DIRECTORY, nullptr);
  return true;
}

bool ReplaceAllWithStaged(const std::vector<TStagedReplacement>& set, std::size_t* failed, std::string* failure) {
  struct Done {
    const TStagedReplacement* member;
    std::string backup;  // what the target held, moved aside; empty when there was no target
  };
  std::vector<Done> done;
  auto undo = [&](std::size_t index, const std::string& why) {
    // Newest first: a target named twice gets back what it held before the set.
    for (auto d = done.rbegin(); d != done.rend(); ++d) {
      if (!d->backup.empty())
        std::rename(d->backup.c_str(), d->member->target.c_str());
      else
        ::unlink(d->member->target.c_str());
    }
    if (failed) *failed = index;
    if (failure) *failure = why;
    return false;
  };
  const bool several = set.size() > 1;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const TStagedReplacement& member = set[i];
    std::string why, backup;
    struct stat status {};
    if (several && ::lstat(member.target.c_str(), &status) == 0) {
      backup = MakeSibling(member.target, "~old", &why);
      if (backup.empty()) return undo(i, why);
      if (std::rename(member.target.c_str(), backup.c_str()) != 0) {
        why = SaveFailureText(errno);
        ::unlink(backup.c_str());
        return undo(i, why);
      }
    }
    if (!ReplaceWithStaged(member.staged, member.target, member.mode, TSaveSync::None, &why)) {
      if (!backup.empty()) std::rename(backup.c_str(), member.target.c_str());
      return undo(i, why);
    }
    done.push_back({&member, std::move(backup)});
  }
  for (const Done& d : done)
    if (!d.backup.empty()) ::unlink(d.backup.c_str());
  return true;
}

TSavedFile::TSavedFile(const std::string& destination, TSaveSync sync) : destination_(destination), sync_(sync) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  target_ = FollowLinks(destination_, &failure_);
  if (target_.empty()) return;
  failure_ = CheckReplaceable(target_, &mode_);
  if (!failure_.empty()) return;
  path_ = MakeSibling(target_, "~", &failure_, &lock_);
  if (path_.empty()) return;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
}

TSavedFile::~TSavedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty() && !committed_) ::unlink(path_.c_str());
  if (lock_ >= 0) ::close(lock_);
}

void TSavedFile::Fail(int error) {
  if (failure_.empty()) failure_ = SaveFailureText(error);
}

bool TSavedFile::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return false;
    }
    if (n == 0) {
      Fail(EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool TSavedFile::Drain() {
  if (!WriteAll(buffer_)) return false;
  buffer_.clear();
  return true;
}

bool TSavedFile::Write(std::string_view bytes) {
  if (!Ok() || fd_ < 0) return false;
  if (buffer_.size() + bytes.size() < kBlock) {
    buffer_.append(bytes);
    return true;
  }
  // A big piece goes to the file as it is, not through a copy in the buffer.
  if (!Drain()) return false;
  if (bytes.size() < kBlock) {
    buffer_.append(bytes);
    return true;
  }
  return WriteAll(bytes);
}

bool TSavedFile::Commit() {
  if (committed_) return true;
  if (!Ok() || fd_ < 0 || !Drain()) return false;
  const int fd = fd_;
  fd_ = -1;
  // Close reports what a network file system held back; its failure loses the file.
  if (::close(fd) != 0) {
    Fail(errno);
    return false;
  }
  if (!ReplaceWithStaged(path_, target_, mode_, sync_, &failure_)) return false;
  committed_ = true;
  return true;
}

void TSavedFile::Cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty() && !committed_) ::unlink(path_.c_str());
  path_.clear();
  if (failure_.empty()) failure_ = "cancelled";
}

}  // namespace quorvan
