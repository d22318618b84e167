#include "platform/files/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/files/CommitRecord.h"
#include "platform/files/FileCalls.h"
#include "platform/files/LiveLock.h"
#include "platform/files/SavedFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace file_calls;

// Every name of the folder's own begins so (CommitRecord.cpp's too).
constexpr std::string_view kOwnPrefix = ".quorvan-";
const std::string kRecordName = ".quorvan-owner";
// The record's whole text: how a sweep knows a folder is one this program made.
const std::string kRecordText = "quorvan private folder\n";
constexpr std::size_t kRandomLength = 6;  // mkdtemp's "XXXXXX"

const char* Prefix(TFolderUse use) { return use == TFolderUse::Staging ? ".quorvan-" : "quorvan-"; }

// This process's mark in the names of its folders: its id and, where /proc tells it, its start
// time, so that a process given the same id (a container's first process, run after run) does
// not take a killed one's folders for its own.
std::string ProcessMark() {
  std::string mark = FormatInt(::getpid());
  const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mark;
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return mark;
  const std::string stat(text, static_cast<std::size_t>(n));
  // The fields after the command's name, which may hold anything, ends at the last ')': the
  // start time is the 20th of them.
  std::size_t at = stat.rfind(')');
  for (int field = 0; at != std::string::npos && field < 20; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) return mark;
  const std::size_t end = stat.find(' ', at + 1);
  const std::string start = stat.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  if (start.empty() || start.find_first_not_of("0123456789") != std::string::npos) return mark;
  return mark + "-" + start;
}

// The maker's mark in Name ("<prefix><mark>-XXXXXX"), when Name is a folder name of Prefix;
// empty otherwise.
std::string MakerMarkIn(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix) || name.size() < prefix.size() + 2 + kRandomLength) return {};
  const std::size_t dash = name.size() - kRandomLength - 1;
  if (name[dash] != '-' || name[prefix.size()] < '0' || name[prefix.size()] > '9') return {};
  const std::string mark = name.substr(prefix.size(), dash - prefix.size());
  if (mark.find_first_not_of("0123456789-") != std::string::npos) return {};
  for (std::size_t i = dash + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
  }
  return mark;
}

// The record, made in the folder open as Folder already locked and written where the file
// system allows an unnamed file: a sweep never finds it without its lock or without its text. -1
// with errno.
int MakeRecord(int folder) {
  int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT) return -1;  // swept while still empty
  if (fd >= 0) {
    if (TakeLiveLock(fd) && WriteWhole(fd, kRecordText)) {
      const std::string self = "/proc/self/fd/" + FormatInt(fd);
      if (::linkat(AT_FDCWD, self.c_str(), folder, kRecordName.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          ::linkat(fd, "", folder, kRecordName.c_str(), AT_EMPTY_PATH) == 0)
        return fd;
    }
    ::close(fd);
    struct stat status {};
    if (::fstat(folder, &status) != 0 || status.st_nlink == 0) {
      errno = ENOENT;
      return -1;
    }
  }
  // No unnamed files here (or no /proc): the record has its name before its lock and text, and
  // a sweep leaves a record without its text alone.
  fd = ::openat(folder, kRecordName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (TakeLiveLock(fd, true) && WriteWhole(fd, kRecordText)) return fd;
  const int error = errno;
  ::unlinkat(folder, kRecordName.c_str(), 0);
  ::close(fd);
  errno = error;
  return -1;
}

// Removes what the folder open as Fd holds but Kept, depth first and never through a link.
void EmptyFolder(int fd, const std::string& kept) {
  const int listed = ::dup(fd);
  DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!dir) {
    if (listed >= 0) ::close(listed);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != kept) names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    if (::unlinkat(fd, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
    const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    EmptyFolder(inner, {});
    ::close(inner);
    ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
}

// Whether the folder open as Fd holds nothing but "." and "..", read at its start.
bool IsEmptyFolder(int fd) {
  alignas(8) char entries[512];
  const long n = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
  if (n <= 0) return false;
  for (long at = 0; at < n;) {
    const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") return false;
    at += entry->d_reclen;
  }
  // Any third entry, of a name of at most 255 bytes, would have fitted beside "." and "..".
  return true;
}

// Removes the folder open as Fd, named Folder, its record last: a removal cut short leaves a
// folder the next sweep knows. Only what is in the folder opened is removed; rmdir takes no link.
void RemoveFolderAt(int fd, const std::string& folder) {
  EmptyFolder(fd, kRecordName);
  ::unlinkat(fd, kRecordName.c_str(), 0);
  struct stat opened {}, named {};
  if (::fstat(fd, &opened) == 0 && ::lstat(folder.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino)
    ::rmdir(folder.c_str());
}

bool RecordIsOurs(int fd) {
  char text[64];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  return n > 0 && std::string(text, static_cast<std::size_t>(n)) == kRecordText;
}

// Removes Folder when a killed process left it; true when it is gone. The folder is opened once,
// never through a link, and judged and emptied through that descriptor.
bool RemoveAbandoned(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
    ::close(fd);
    return false;
  }
  const int record = HoldAbandonedAt(fd, kRecordName);
  bool removed = false;
  if (record < 0) {
    // Killed before its record had its name, so nothing else is in it: rmdir takes only an
    // empty folder (never a link), and a live maker whose folder it takes makes another.
    removed = ::fstatat(fd, kRecordName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && ::rmdir(folder.c_str()) == 0;
  } else {
    // Judged and removed under the record's lock, which no new maker can take meanwhile.
    const bool removable = RecordIsOurs(record) && FinishAbandonedCommit(folder) && !HoldsUnfinishedCommit(folder);
    if (removable) RemoveFolderAt(fd, folder);
    ::close(record);
    removed = removable && !Exists(folder);
  }
  ::close(fd);
  return removed;
}

// Sweeps Parent the first time this process makes a folder of Use there.
void SweepOnce(const std::string& parent, TFolderUse use) {
  static std::mutex mutex;
  static std::set<std::tuple<dev_t, ino_t, std::string, TFolderUse>> swept;
  struct stat status {};
  if (::stat(parent.c_str(), &status) != 0) return;
  const std::lock_guard<std::mutex> hold(mutex);
  if (swept.emplace(status.st_dev, status.st_ino, parent, use).second) SweepAbandonedFolders(parent, use);
}

// Whether Folder, open as Fd, is still the folder of that name and may take more saves.
bool StillUsable(const TPrivateFolder& folder, bool lookForCommits) {
  struct stat opened {}, named {};
  if (::fstat(folder.Fd(), &opened) != 0 || opened.st_nlink == 0 || ::lstat(folder.Path().c_str(), &named) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
    return false;
  return !lookForCommits || !HoldsUnfinishedCommit(folder.Path());
}

std::atomic<bool> g_unfinishedCommit{false};

}  // namespace

struct TStagingSlot::TShared {
  explicit TShared(const std::string& parent) : folder(parent, TFolderUse::Staging) {}
  TPrivateFolder folder;
  std::mutex mutex;
  std::vector<std::string> free;  // slots emptied by saves that went
  unsigned next = 0;
};

namespace {

// Set in a child process by fork: the registry it inherited is its parent's.
std::atomic<bool> g_forked{false};

struct TStagingRegistry {
  TStagingRegistry() { ::pthread_atfork(nullptr, nullptr, [] { g_forked = true; }); }
  std::mutex mutex;
  bool hold = false;
  std::map<std::pair<dev_t, ino_t>, std::weak_ptr<TStagingSlot::TShared>> folders;
  std::vector<std::shared_ptr<TStagingSlot::TShared>> held;

  // A child process (fork) starts afresh: the parent's folders are the parent's to remove.
  void ForThisProcess() {
    if (!g_forked.exchange(false)) return;
    new std::vector<std::shared_ptr<TStagingSlot::TShared>>(std::move(held));  // never released here
    held.clear();
    folders.clear();
  }
  ~TStagingRegistry() {
    const std::lock_guard<std::mutex> lock(mutex);
    ForThisProcess();
    held.clear();
  }
};

TStagingRegistry& Registry() {
  static TStagingRegistry registry;
  return registry;
}

}  // namespace

TStagingSlot::TStagingSlot(int folder, const std::string& folderPath) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) {
    failure_ = SaveFailureText(errno);
    return;
  }
  {
    TStagingRegistry& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.ForThisProcess();
    auto& known = registry.folders[{status.st_dev, status.st_ino}];
    shared_ = known.lock();
    const bool lookForCommits = g_unfinishedCommit.exchange(false);
    if (shared_ && !StillUsable(shared_->folder, lookForCommits)) {
      std::erase(registry.held, shared_);
      shared_.reset();
    }
    if (!shared_) {
      shared_ = std::make_shared<TShared>(folderPath);
      if (!shared_->folder.Made()) {
        failure_ = shared_->folder.Failure();
        shared_.reset();
        return;
      }
      known = shared_;
      if (registry.hold) registry.held.push_back(shared_);
    }
  }
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->free.empty()) {
    name_ = std::move(shared_->free.back());
    shared_->free.pop_back();
    return;
  }
  // Slots are named by number: never as the folder's own files, nor as anything a user stages.
  std::string name = FormatInt(static_cast<long long>(shared_->next++));
  if (::mkdirat(shared_->folder.Fd(), name.c_str(), 0700) != 0) {
    failure_ = SaveFailureText(errno);
    return;
  }
  name_ = std::move(name);
}

void TStagingSlot::LeftEmpty() { empty_ = true; }

TStagingSlot::~TStagingSlot() {
  if (!Made()) return;
  if (empty_) {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->free.push_back(std::move(name_));
    return;
  }
  const int slot = ::openat(shared_->folder.Fd(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (slot < 0) return;
  // Mostly the save's file was put in place and the slot is empty: one read of it tells.
  if (!IsEmptyFolder(slot)) EmptyFolder(slot, {});
  ::close(slot);
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->free.push_back(std::move(name_));
}

const std::string& TStagingSlot::FolderPath() const {
  static const std::string none;
  return shared_ ? shared_->folder.Path() : none;
}

int TStagingSlot::FolderFd() const { return shared_ ? shared_->folder.Fd() : -1; }

void HoldStagingFolders(bool hold) {
  TStagingRegistry& registry = Registry();
  std::vector<std::shared_ptr<TStagingSlot::TShared>> released;
  {
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.ForThisProcess();
    registry.hold = hold;
    if (!hold) released.swap(registry.held);
  }
}

void NoteUnfinishedCommit() { g_unfinishedCommit = true; }

TPrivateFolder::TPrivateFolder(const std::string& parent, TFolderUse use) {
  SweepOnce(parent, use);
  const std::string mark = ProcessMark();
  int error = EEXIST;
  // Another attempt only when a sweep took the new folder while it was still empty.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string name = parent + "/" + Prefix(use) + mark + "-XXXXXX";
    if (!::mkdtemp(name.data())) {
      error = errno;
      break;
    }
    fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    record_ = fd_ < 0 ? -1 : MakeRecord(fd_);
    if (record_ < 0) {
      error = errno;
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      ::rmdir(name.c_str());
      if (error == ENOENT) continue;
      break;
    }
    path_ = std::move(name);
    return;
  }
  failure_ = SaveFailureText(error);
}

TPrivateFolder::~TPrivateFolder() {
  if (!Made()) return;
  // A commit that could not be finished stays for the next sweep, which puts its set back.
  if (!HoldsUnfinishedCommit(path_)) RemoveFolderAt(fd_, path_);
  ::close(record_);
  ::close(fd_);
}

bool IsPrivateFolderOwnName(std::string_view name) { return name.starts_with(kOwnPrefix); }

int SweepAbandonedFolders(const std::string& parent, TFolderUse use) {
  const std::string prefix = Prefix(use), own = ProcessMark();
  std::vector<std::string> folders;
  if (DIR* dir = ::opendir(parent.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string maker = MakerMarkIn(entry->d_name, prefix);
      if (!maker.empty() && maker != own) folders.push_back(parent + "/" + entry->d_name);
    }
    ::closedir(dir);
  }
  // Commits first: undoing one may take back backups kept in another folder of its process.
  std::stable_partition(folders.begin(), folders.end(), HoldsCommitRecord);
  return static_cast<int>(std::count_if(folders.begin(), folders.end(), RemoveAbandoned));
}

}  // namespace quorvan
