#include "platform/files/SavedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/CommitRecord.h"
#include "platform/files/FileCalls.h"
#include "platform/files/FileLock.h"
#include "platform/files/PrivateFolder.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace file_calls;

constexpr std::size_t kBlock = 1 << 18;

// The kernel's protected_symlinks and protected_regular rules, which our own following and
// replacing bypass: in a sticky, world-writable folder only the links and files of this user or
// of the folder's owner are followed or replaced; for files (Group), in a sticky folder its
// group may write too (protected_regular=2).
bool TrustedInFolder(const std::string& path, uid_t owner, bool group = false) {
  struct stat folder {};
  if (::stat(FolderOf(path).c_str(), &folder) != 0) return false;
  const unsigned shared = S_IWOTH | (group ? S_IWGRP : 0);
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & shared)) return true;
  return owner == ::geteuid() || owner == folder.st_uid;
}

// Descriptors of folders a commit works in, closed with the object.
class TFolders {
 public:
  ~TFolders() {
    for (const int fd : opened_) ::close(fd);
  }
  // Path's folder, opened once; a private folder (NoLinks) never through a link.
  int Open(const std::string& path, bool noLinks) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noLinks ? O_NOFOLLOW : 0));
    if (fd >= 0) opened_.push_back(fd);
    return fd;
  }

 private:
  std::vector<int> opened_;
};

// Path's part after Folder's "/", or its file name when it is not inside Folder.
std::string InsideName(const std::string& path, const std::string& folder) {
  if (!folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
      path[folder.size()] == '/')
    return path.substr(folder.size() + 1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileName(const std::string& path) { return InsideName(path, {}); }

void (*g_commitStepHook)(std::size_t, void*) = nullptr;
void* g_commitStepContext = nullptr;

// Whether this user may write the file open (O_PATH) as Fd at Path; asked of the descriptor
// where the kernel can, so that it is the file the check opened.
bool MayWrite(int fd, const std::string& path) {
  if (::faccessat(fd, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Gives Staged, a file of this process's own in the folder open as Folder, the mode a
// replacement keeps (CheckReplaceable).
bool GiveMode(int folder, const std::string& staged, unsigned mode) {
  if (mode == 0) return true;
  if (mode & kNarrowingMode) {
    // Another user's file lends no permission: what the new file has by the umask, less what
    // the old one did not allow.
    struct stat made {};
    if (::fstatat(folder, staged.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0) return false;
    mode = made.st_mode & mode & 0777;
  }
  return ::fchmodat(folder, staged.c_str(), mode, 0) == 0;
}

// Renames Staged in the folder open as From over Target in the folder open as To, after giving
// it Mode; with FileAndFolder the staged file is forced to the disk first and To after.
bool PutInPlaceAt(int from, const std::string& staged, int to, const std::string& target, unsigned mode,
                  TSaveSync sync, std::string* failure) {
  if (!GiveMode(from, staged, mode)) {
    if (failure) *failure = Reason(errno);
    return false;
  }
  if (sync == TSaveSync::FileAndFolder) {
    const int fd = ::openat(from, staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A file system that cannot sync (EINVAL) has nothing more to lose.
    const bool synced = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    if (!synced && failure) *failure = SaveFailureText(errno);
    if (fd >= 0) ::close(fd);
    if (!synced) return false;
  }
  if (::renameat(from, staged.c_str(), to, target.c_str()) != 0) {
    if (failure) *failure = Reason(errno);
    return false;
  }
  // The rename is done: a folder that will not sync (EINVAL) still holds the new file.
  if (sync == TSaveSync::FileAndFolder) ::fsync(to);
  return true;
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

std::string OwnNameFailure(const std::string& path) {
  if (!IsPrivateFolderOwnName(FileName(path))) return {};
  return path + ": names beginning \".quorvan-\" are kept for the program's own files; not written";
}

std::string CheckReplaceable(const std::string& target, unsigned* mode) {
  *mode = 0;
  if (std::string why = OwnNameFailure(target); !why.empty()) return why;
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
  else if (!TrustedInFolder(target, status.st_uid, true))
    why = target + " is a file owned by another user in a shared folder; not replaced";
  // What the user made read-only stays as it is, even for a user who could override it.
  else if ((status.st_mode & 0222) == 0 || !MayWrite(fd, target))
    why = Reason(EACCES);
  else if (status.st_uid != ::geteuid())
    *mode = (status.st_mode & 0777) | kNarrowingMode;
  // A second link may be another user's, planted to lend this user's mode to the new file.
  else if (status.st_nlink == 1)
    *mode = status.st_mode & 0777;
  ::close(fd);
  return why;
}

bool ReplaceWithStaged(const std::string& staged, const std::string& target, unsigned mode, TSaveSync sync,
                       std::string* failure) {
  TFolders folders;
  const int from = folders.Open(FolderOf(staged), true), to = folders.Open(FolderOf(target), false);
  if (from < 0 || to < 0) {
    if (failure) *failure = Reason(errno);
    return false;
  }
  return PutInPlaceAt(from, FileName(staged), to, FileName(target), mode, sync, failure);
}

void SetCommitStepHook(void (*hook)(std::size_t, void*), void* context) {
  g_commitStepHook = hook;
  g_commitStepContext = context;
}

bool ReplaceAllWithStaged(const std::vector<TStagedReplacement>& set, const std::string& recordFolder,
                          std::size_t* failed, std::string* failure) {
  auto fail = [&](std::size_t index, const std::string& why) {
    if (failed) *failed = index;
    if (failure) *failure = why;
    return false;
  };
  TFolders folders;
  // Each member's private folder through the descriptor it was made with, where there is one.
  auto privateFolder = [&](const TStagedReplacement& member) {
    return member.folderFd >= 0 ? member.folderFd : folders.Open(member.folder.empty() ? recordFolder : member.folder, true);
  };
  // One file needs no record: its rename puts it in place whole.
  if (set.size() == 1 && !set.front().staged.empty()) {
    std::string why;
    const TStagedReplacement& only = set.front();
    const int from = privateFolder(only), to = from < 0 ? -1 : folders.Open(FolderOf(only.target), false);
    if (from < 0 || to < 0) return fail(0, Reason(errno));
    return PutInPlaceAt(from, InsideName(only.staged, only.folder), to, FileName(only.target), only.mode,
                        TSaveSync::None, &why) ||
           fail(0, why);
  }
  // A staging folder is shared by the process's saves, its record and backups by one commit at a time.
  static std::mutex committing;
  const std::lock_guard<std::mutex> hold(committing);
  struct TPlace {
    int from = -1, to = -1;  // the private folder, the target's folder
    std::string staged, target, backup;  // names in them
  };
  std::vector<TCommitMember> members;
  std::vector<TPlace> places;
  int recordFd = -1;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const TStagedReplacement& member = set[i];
    const std::string folder = member.folder.empty() ? recordFolder : member.folder;
    TPlace place{privateFolder(member), folders.Open(FolderOf(member.target), false),
                 member.staged.empty() ? std::string() : InsideName(member.staged, folder), FileName(member.target), {}};
    if (place.from < 0 || place.to < 0) return fail(i, Reason(errno));
    if (folder == recordFolder) recordFd = place.from;
    TCommitMember recorded;
    recorded.target = AbsolutePath(member.target);
    struct stat status {};
    if (!member.staged.empty()) {
      if (!GiveMode(place.from, place.staged, member.mode) ||
          ::fstatat(place.from, place.staged.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(i, Reason(errno));
      recorded.device = status.st_dev;
      recorded.inode = status.st_ino;
      recorded.size = static_cast<unsigned long long>(status.st_size);
      recorded.staged = AbsolutePath(member.staged);
    }
    if (::fstatat(place.to, place.target.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      recorded.backup = AbsolutePath(BackupPath(folder, i));
      place.backup = BackupName(i);
    }
    members.push_back(std::move(recorded));
    places.push_back(std::move(place));
  }
  if (recordFd < 0) recordFd = folders.Open(recordFolder, true);
  std::string why;
  TCommitLog log;
  if (recordFd < 0 || !log.Write(recordFd, members, &why)) return fail(0, why.empty() ? Reason(errno) : why);
  auto undo = [&](std::size_t index, const std::string& reason) {
    const std::string lost = UndoCommit(members);
    if (lost.empty()) {
      log.Remove();
      return fail(index, reason);
    }
    // The record stays: the next run that writes into the folder puts these back.
    NoteUnfinishedCommit();
    std::string named;
    for (std::size_t at = 0, end; (end = lost.find('\n', at)) != std::string::npos; at = end + 1)
      named += (named.empty() ? "" : "; ") + lost.substr(at, end - at);
    return fail(index, reason + "; the old files were kept aside and could not all be put back yet (" + named + ")");
  };
  for (std::size_t i = 0; i < set.size(); ++i) {
    const TPlace& place = places[i];
    // The old file keeps its name until the new one takes it: the backup is a second link. A
    // target gone since it was seen has nothing to keep.
    if (!place.backup.empty() && ::linkat(place.to, place.target.c_str(), place.from, place.backup.c_str(), 0) != 0 &&
        errno != ENOENT)
      return undo(i, SaveFailureText(errno));
    if (place.staged.empty()) {
      if (::unlinkat(place.to, place.target.c_str(), 0) != 0 && errno != ENOENT) return undo(i, Reason(errno));
    } else {
      if (::renameat(place.from, place.staged.c_str(), place.to, place.target.c_str()) != 0)
        return undo(i, Reason(errno));
      // The rename gave the file a new change time: the record holds it, so an edit made since
      // is told from the commit's own file.
      struct stat placed {};
      if (::fstatat(place.to, place.target.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
          placed.st_dev == members[i].device && placed.st_ino == members[i].inode) {
        members[i].changedSec = placed.st_ctim.tv_sec;
        members[i].changedNsec = placed.st_ctim.tv_nsec;
        log.Placed(i, placed.st_ctim.tv_sec, placed.st_ctim.tv_nsec);
      }
    }
    if (g_commitStepHook) g_commitStepHook(i, g_commitStepContext);
  }
  if (!log.MarkCommitted(&why)) return undo(0, why);
  bool removed = true;
  for (const TPlace& place : places)
    if (!place.backup.empty() && ::unlinkat(place.from, place.backup.c_str(), 0) != 0 && errno != ENOENT)
      removed = false;
  // Backups that would not go stay recorded, for the next sweep to remove.
  if (removed)
    log.Remove();
  else
    NoteUnfinishedCommit();
  return true;
}

TStagedSave::TStagedSave(const std::string& destination) : destination_(destination) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  if (failure_ = OwnNameFailure(destination_); !failure_.empty()) return;
  target_ = FollowLinks(destination_, &failure_);
  if (target_.empty()) return;
  failure_ = CheckReplaceable(target_, &mode_);
  if (!failure_.empty()) return;
  targetFolder_ = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (targetFolder_ < 0) {
    failure_ = SaveFailureText(errno);
    return;
  }
  slot_ = std::make_unique<TStagingSlot>(targetFolder_, FolderOf(target_));
  if (!slot_->Made()) {
    failure_ = slot_->Failure();
    return;
  }
  const std::string name = slot_->Name() + "/" + FileName(target_);
  made_ = ::openat(slot_->FolderFd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (made_ < 0) {
    failure_ = SaveFailureText(errno);
    return;
  }
  path_ = slot_->FolderPath() + "/" + name;
}

TStagedSave::~TStagedSave() {
  if (made_ >= 0) ::close(made_);
  if (targetFolder_ >= 0) ::close(targetFolder_);
}

const std::string& TStagedSave::Folder() const {
  static const std::string none;
  return slot_ ? slot_->FolderPath() : none;
}

TStagedReplacement TStagedSave::Replacement() const {
  return {path_, target_, mode_, Folder(), slot_ ? slot_->FolderFd() : -1};
}

void TStagedSave::SlotLeftEmpty() {
  if (slot_) slot_->LeftEmpty();
}

int TStagedSave::OpenForWriting() {
  if (!Made()) return -1;
  if (made_ >= 0) return std::exchange(made_, -1);
  return ::openat(slot_->FolderFd(), InsideName(path_, Folder()).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
}

bool TStagedSave::PutInPlace(TSaveSync sync, std::string* failure) const {
  if (!Made()) {
    if (failure) *failure = failure_;
    return false;
  }
  return PutInPlaceAt(slot_->FolderFd(), InsideName(path_, Folder()), targetFolder_, FileName(target_), mode_, sync,
                      failure);
}

TSavedFile::TSavedFile(const std::string& destination, TSaveSync sync) : destination_(destination), sync_(sync) {
  staged_ = std::make_unique<TStagedSave>(destination_);
  if (!staged_->Made()) {
    failure_ = staged_->Failure();
    return;
  }
  fd_ = staged_->OpenForWriting();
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
  const bool renamed = staged_->PutInPlace(sync_, &failure_);
  if (lock) lock->ReplacementDone(renamed);
  if (!renamed) return false;
  // Nothing but the file was ever written into its slot.
  staged_->SlotLeftEmpty();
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
