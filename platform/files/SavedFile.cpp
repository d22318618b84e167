#include "platform/files/SavedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/files/CommitRecord.h"
#include "platform/files/FileCalls.h"
#include "platform/files/FileLock.h"
#include "platform/files/PrivateFolder.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace file_calls;

constexpr std::size_t kBlock = 1 << 18;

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

// The kernel's protected_symlinks and protected_regular rules, which our own following and
// replacing bypass: in a sticky, world-writable folder only the links and files of this user or
// of the folder's owner are followed or replaced.
bool TrustedInFolder(const std::string& path, uid_t owner) {
  struct stat folder {};
  if (::stat(FolderOf(path).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return owner == ::geteuid() || owner == folder.st_uid;
}

// Whether this user may write the file open (O_PATH) as Fd at Path; asked of the descriptor
// where the kernel can, so that it is the file the check opened.
bool MayWrite(int fd, const std::string& path) {
  if (::faccessat(fd, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Gives Staged (a file of this process's own) the mode a replacement keeps (CheckReplaceable).
bool GiveMode(const std::string& staged, unsigned mode) {
  if (mode == 0) return true;
  if (mode & kNarrowingMode) {
    // Another user's file lends no permission: what the new file has by the umask, less what
    // the old one did not allow.
    struct stat made {};
    if (::stat(staged.c_str(), &made) != 0) return false;
    mode = made.st_mode & mode & 0777;
  }
  return ::chmod(staged.c_str(), mode) == 0;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string folder(static_cast<std::size_t>(PATH_MAX), '\0');
  if (!::getcwd(folder.data(), folder.size())) return path;
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return folder + "/" + path;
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
    if (!TrustedInFolder(path, status.st_uid)) {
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
  // The file itself, never what a link put there since the links were followed leads to: its
  // owner and mode are read from this descriptor.
  const int fd = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? std::string() : Reason(errno);
  struct stat status {};
  std::string why;
  if (::fstat(fd, &status) != 0)
    why = Reason(errno);
  else if (S_ISLNK(status.st_mode))
    why = target + " became a link while it was checked; not written";
  else if (S_ISDIR(status.st_mode))
    why = Reason(EISDIR);
  else if (!S_ISREG(status.st_mode))
    why = "not a regular file";
  else if (!TrustedInFolder(target, status.st_uid))
    why = target + " is a file owned by another user in a shared folder; not replaced";
  // What the user made read-only stays as it is, even for a user who could override it.
  else if ((status.st_mode & 0222) == 0 || !MayWrite(fd, target))
    why = Reason(EACCES);
  else
    *mode = (status.st_mode & 0777) | (status.st_uid == ::geteuid() ? 0 : kNarrowingMode);
  ::close(fd);
  return why;
}

bool ReplaceWithStaged(const std::string& staged, const std::string& target, unsigned mode, TSaveSync sync,
                       std::string* failure) {
  if (!GiveMode(staged, mode)) {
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

bool ReplaceAllWithStaged(const std::vector<TStagedReplacement>& set, const std::string& recordFolder,
                          std::size_t* failed, std::string* failure) {
  auto fail = [&](std::size_t index, const std::string& why) {
    if (failed) *failed = index;
    if (failure) *failure = why;
    return false;
  };
  // One file needs no record: its rename puts it in place whole.
  if (set.size() == 1 && !set.front().staged.empty()) {
    std::string why;
    const TStagedReplacement& only = set.front();
    return ReplaceWithStaged(only.staged, only.target, only.mode, TSaveSync::None, &why) || fail(0, why);
  }
  std::vector<TCommitMember> members;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const TStagedReplacement& member = set[i];
    TCommitMember recorded{AbsolutePath(member.target), {}};
    struct stat status {};
    if (!member.staged.empty()) {
      if (!GiveMode(member.staged, member.mode) || ::lstat(member.staged.c_str(), &status) != 0)
        return fail(i, Reason(errno));
      recorded.device = status.st_dev;
      recorded.inode = status.st_ino;
    }
    if (::lstat(member.target.c_str(), &status) == 0)
      recorded.backup = AbsolutePath(BackupPath(member.folder.empty() ? recordFolder : member.folder, i));
    members.push_back(std::move(recorded));
  }
  std::string why;
  if (!WriteCommitRecord(recordFolder, members, &why)) return fail(0, why);
  auto undo = [&](std::size_t index, const std::string& reason) {
    const std::string lost = UndoCommit(members);
    if (lost.empty()) {
      RemoveCommitRecord(recordFolder);
      return fail(index, reason);
    }
    // The record stays: the next run that writes into the folder puts these back.
    std::string named;
    for (std::size_t at = 0, end; (end = lost.find('\n', at)) != std::string::npos; at = end + 1)
      named += (named.empty() ? "" : "; ") + lost.substr(at, end - at);
    return fail(index, reason + "; the old files were kept aside and could not all be put back yet (" + named + ")");
  };
  for (std::size_t i = 0; i < set.size(); ++i) {
    const TCommitMember& member = members[i];
    // A target gone since it was seen has nothing to keep.
    if (!member.backup.empty() && std::rename(member.target.c_str(), member.backup.c_str()) != 0 && errno != ENOENT)
      return undo(i, SaveFailureText(errno));
    if (!set[i].staged.empty() && std::rename(set[i].staged.c_str(), member.target.c_str()) != 0)
      return undo(i, Reason(errno));
  }
  if (!MarkCommitted(recordFolder, &why)) return undo(0, why);
  bool removed = true;
  for (const TCommitMember& member : members)
    if (!member.backup.empty() && ::unlink(member.backup.c_str()) != 0 && errno != ENOENT) removed = false;
  // Backups that would not go stay recorded, for the next sweep to remove.
  if (removed) RemoveCommitRecord(recordFolder);
  return true;
}

TStagedSave::TStagedSave(const std::string& destination) : destination_(destination) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  target_ = FollowLinks(destination_, &failure_);
  if (target_.empty()) return;
  failure_ = CheckReplaceable(target_, &mode_);
  if (!failure_.empty()) return;
  folder_ = std::make_unique<TPrivateFolder>(FolderOf(target_), TFolderUse::Staging);
  if (!folder_->Made()) {
    failure_ = folder_->Failure();
    return;
  }
  const std::size_t slash = target_.rfind('/');
  const std::string path = folder_->Path() + "/" + (slash == std::string::npos ? target_ : target_.substr(slash + 1));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    failure_ = SaveFailureText(errno);
    return;
  }
  ::close(fd);
  path_ = path;
}

TStagedSave::~TStagedSave() = default;

const std::string& TStagedSave::Folder() const {
  static const std::string none;
  return folder_ ? folder_->Path() : none;
}

TSavedFile::TSavedFile(const std::string& destination, TSaveSync sync) : destination_(destination), sync_(sync) {
  staged_ = std::make_unique<TStagedSave>(destination_);
  if (!staged_->Made()) {
    failure_ = staged_->Failure();
    return;
  }
  fd_ = ::open(staged_->Path().c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
}

TSavedFile::~TSavedFile() {
  if (fd_ >= 0) ::close(fd_);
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

bool TSavedFile::Commit(TFileLock* lock) {
  if (committed_) return true;
  if (!Ok() || fd_ < 0 || !Drain()) return false;
  const int fd = fd_;
  fd_ = -1;
  // Close reports what a network file system held back; its failure loses the file.
  if (::close(fd) != 0) {
    Fail(errno);
    return false;
  }
  if (lock && !lock->LockReplacement(staged_->Path(), &failure_)) return false;
  const bool renamed = ReplaceWithStaged(staged_->Path(), staged_->Target(), staged_->Mode(), sync_, &failure_);
  if (lock) lock->ReplacementDone(renamed);
  if (!renamed) return false;
  committed_ = true;
  return true;
}

void TSavedFile::Cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_) staged_.reset();
  if (failure_.empty()) failure_ = "cancelled";
}

}  // namespace quorvan
