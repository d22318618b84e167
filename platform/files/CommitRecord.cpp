#include "platform/files/CommitRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "platform/files/FileCalls.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace file_calls;

// The record's first line; the first form, without the staged files and change times, is still
// read, so a commit a killed earlier build left is put back.
const std::string kHeader = "quorvan commit record 2\n";
const std::string kFirstHeader = "quorvan commit record\n";
constexpr const char* kRecord = "/.quorvan-commit";
constexpr const char* kCommitRecordName = ".quorvan-commit";
constexpr const char* kPending = "/.quorvan-commit.new";
constexpr const char* kPendingName = ".quorvan-commit.new";
constexpr const char* kCommitted = "/.quorvan-committed";
constexpr const char* kCommittedName = ".quorvan-committed";
constexpr const char* kBackupPrefix = ".quorvan-old-";
// Far more than a set's names take: a record past it is none of ours.
constexpr std::size_t kMaxRecord = 1 << 20;

bool ParseNumber(std::string_view text, unsigned long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Text's numbers separated by single spaces; false unless there are Count of them.
bool ParseNumbers(std::string_view text, std::size_t count, unsigned long long* values) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t space = i + 1 < count ? text.find(' ') : text.size();
    if (space == std::string_view::npos || !ParseNumber(text.substr(0, space), values[i])) return false;
    text.remove_prefix(std::min(text.size(), space + 1));
  }
  return text.empty();
}

bool Absolute(const std::string& path, bool mayBeEmpty) {
  return path.empty() ? mayBeEmpty : path.front() == '/';
}

// The members Path's record names; false when it cannot be read or is not a record of ours.
bool ReadRecord(const std::string& path, std::vector<TCommitMember>& members) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::string bytes;
  char buffer[8192];
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
    for (ssize_t n; bytes.size() <= kMaxRecord && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  ::close(fd);
  const bool first = bytes.starts_with(kFirstHeader);
  if (bytes.size() > kMaxRecord || (!first && !bytes.starts_with(kHeader))) return false;
  const std::size_t perMember = first ? 3 : 4;
  std::vector<std::string> fields;
  std::size_t at = (first ? kFirstHeader : kHeader).size();
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return false;
    fields.push_back(bytes.substr(at, end - at));
    at = end + 1;
    // An empty target ends the members; the change times of those put in place follow.
    if (!first && fields.size() % perMember == 1 && fields.back().empty()) break;
  }
  const bool ended = !first && !fields.empty() && fields.back().empty() && fields.size() % perMember == 1;
  if (ended) fields.pop_back();
  else if (!first) return false;
  if (fields.size() % perMember != 0) return false;
  members.clear();
  for (std::size_t i = 0; i < fields.size(); i += perMember) {
    TCommitMember member;
    member.target = fields[i];
    member.backup = fields[i + 1];
    unsigned long long numbers[3] = {};
    if (!first) member.staged = fields[i + 2];
    if (!Absolute(member.target, false) || !Absolute(member.backup, true) || !Absolute(member.staged, true) ||
        !ParseNumbers(fields[i + perMember - 1], first ? 2 : 3, numbers))
      return false;
    member.device = numbers[0];
    member.inode = numbers[1];
    member.size = numbers[2];
    members.push_back(std::move(member));
  }
  // "<index> <seconds> <nanoseconds>\n" for each new file put in place; a line cut by a kill is
  // left out.
  for (std::size_t end; ended && (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
    unsigned long long placed[3] = {};
    if (ParseNumbers(std::string_view(bytes).substr(at, end - at), 3, placed) && placed[0] < members.size()) {
      members[placed[0]].changedSec = static_cast<long long>(placed[1]);
      members[placed[0]].changedNsec = static_cast<long long>(placed[2]);
    }
  }
  return true;
}

std::string RecordText(const std::vector<TCommitMember>& members) {
  std::string bytes = kHeader;
  for (const TCommitMember& m : members) {
    bytes += m.target + '\0' + m.backup + '\0' + m.staged + '\0';
    bytes += std::to_string(m.device) + ' ' + std::to_string(m.inode) + ' ' + std::to_string(m.size) + '\0';
  }
  return bytes + '\0';
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether Now is the member's new file as the commit put it there, not one edited since.
bool IsCommitsOwn(const TCommitMember& m, const struct stat& now) {
  if (m.inode == 0 || now.st_dev != m.device || now.st_ino != m.inode) return false;
  if (static_cast<unsigned long long>(now.st_size) != m.size) return false;
  // Killed between the rename and noting its change time: size and identity are all there is.
  if (m.changedSec < 0) return true;
  return now.st_ctim.tv_sec == m.changedSec && now.st_ctim.tv_nsec == m.changedNsec;
}

}  // namespace

std::string BackupName(std::size_t index) { return kBackupPrefix + FormatInt(static_cast<long long>(index)); }

std::string BackupPath(const std::string& folder, std::size_t index) { return folder + "/" + BackupName(index); }

TCommitLog::~TCommitLog() {
  if (fd_ >= 0) ::close(fd_);
  if (folder_ >= 0) ::close(folder_);
}

bool TCommitLog::Write(int folderFd, const std::vector<TCommitMember>& members, std::string* failure) {
  const std::string bytes = RecordText(members);
  folder_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  // Whole or not at all: a record cut by a kill would name half a set.
  const int fd = folder_ < 0 ? -1
                             : ::openat(folder_, kPendingName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                                        0600);
  bool ok = fd >= 0 && WriteWhole(fd, bytes);
  int error = errno;
  if (ok && ::renameat(folder_, kPendingName, folder_, kCommitRecordName) == 0) {
    fd_ = fd;
    return true;
  }
  if (ok) error = errno;
  if (fd >= 0) ::close(fd);
  if (folder_ >= 0) ::unlinkat(folder_, kPendingName, 0);
  if (failure) *failure = Reason(error);
  return false;
}

void TCommitLog::Placed(std::size_t index, long long sec, long long nsec) {
  if (fd_ < 0) return;
  const std::string line = FormatInt(static_cast<long long>(index)) + ' ' + FormatInt(sec) + ' ' + FormatInt(nsec) + '\n';
  WriteWhole(fd_, line);
}

bool TCommitLog::MarkCommitted(std::string* failure) {
  if (::renameat(folder_, kCommitRecordName, folder_, kCommittedName) == 0) return true;
  if (failure) *failure = Reason(errno);
  return false;
}

void TCommitLog::Remove() {
  if (folder_ < 0) return;
  ::unlinkat(folder_, kCommitRecordName, 0);
  ::unlinkat(folder_, kCommittedName, 0);
}

bool MemberPlaced(const TCommitMember& member) {
  if (!member.staged.empty()) return !Exists(member.staged);
  struct stat now {}, old {};
  if (member.backup.empty() || ::lstat(member.backup.c_str(), &old) != 0) return true;
  return ::lstat(member.target.c_str(), &now) != 0 || !SameFile(now, old);
}

bool WriteCommitRecord(const std::string& folder, const std::vector<TCommitMember>& members, std::string* failure) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (failure) *failure = Reason(errno);
    return false;
  }
  const std::string bytes = RecordText(members);
  const int record = ::openat(fd, kPendingName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = record >= 0 && WriteWhole(record, bytes);
  int error = errno;
  if (record >= 0 && ::close(record) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::renameat(fd, kPendingName, fd, kCommitRecordName) == 0) {
    ::close(fd);
    return true;
  }
  if (ok) error = errno;
  ::unlinkat(fd, kPendingName, 0);
  ::close(fd);
  if (failure) *failure = Reason(error);
  return false;
}

bool MarkCommitted(const std::string& folder, std::string* failure) {
  if (::renameat(AT_FDCWD, (folder + kRecord).c_str(), AT_FDCWD, (folder + kCommitted).c_str()) == 0) return true;
  if (failure) *failure = Reason(errno);
  return false;
}

void RemoveCommitRecord(const std::string& folder) {
  ::unlink((folder + kRecord).c_str());
  ::unlink((folder + kCommitted).c_str());
}

std::string UndoCommit(const std::vector<TCommitMember>& members) {
  std::string failures;
  auto failed = [&](const TCommitMember& m, const std::string& why) { failures += m.target + ": " + why + "\n"; };
  // Newest first: a target named twice gets back what it held before the set.
  for (auto m = members.rbegin(); m != members.rend(); ++m) {
    struct stat now {}, old {};
    const bool present = ::lstat(m->target.c_str(), &now) == 0;
    const bool backed = !m->backup.empty() && ::lstat(m->backup.c_str(), &old) == 0;
    const bool ours = present && IsCommitsOwn(*m, now);
    if (backed && present && SameFile(now, old)) {
      // The old file never left its name: the backup is only a second link to it.
      if (::unlink(m->backup.c_str()) != 0 && errno != ENOENT) failed(*m, Reason(errno));
    } else if (backed && (!present || ours)) {
      if (::renameat(AT_FDCWD, m->backup.c_str(), AT_FDCWD, m->target.c_str()) != 0) failed(*m, Reason(errno));
    } else if (backed && now.st_uid == ::geteuid()) {
      // Another save of this user's has put a newer file there since: the old one is no
      // longer wanted.
      if (::unlink(m->backup.c_str()) != 0 && errno != ENOENT) failed(*m, Reason(errno));
    } else if (backed) {
      // Another user's file under the name: the old file is kept, never given up for it.
      failed(*m, "a file of another user stands under its name");
    } else if (ours) {
      if (::unlink(m->target.c_str()) != 0 && errno != ENOENT) failed(*m, Reason(errno));
    }
  }
  return failures;
}

bool ReadCommitRecord(const std::string& folder, std::vector<TCommitMember>& members, bool* done) {
  *done = Exists(folder + kCommitted);
  return ReadRecord(folder + (*done ? kCommitted : kRecord), members);
}

bool HoldsCommitRecord(const std::string& folder) {
  return Exists(folder + kRecord) || Exists(folder + kCommitted);
}

bool HoldsUnfinishedCommit(const std::string& folder) {
  if (HoldsCommitRecord(folder)) return true;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool backups = false;
  while (const dirent* entry = ::readdir(dir))
    if (std::string_view(entry->d_name).starts_with(kBackupPrefix)) backups = true;
  ::closedir(dir);
  return backups;
}

namespace {

// Removes the backups of a finished commit and then its record.
bool RemoveBackups(const std::vector<TCommitMember>& members, const std::string& record) {
  bool removed = true;
  for (const TCommitMember& m : members)
    if (!m.backup.empty() && ::unlink(m.backup.c_str()) != 0 && errno != ENOENT) removed = false;
  if (removed) ::unlink(record.c_str());
  return removed;
}

}  // namespace

bool FinishAbandonedCommit(const std::string& folder) {
  std::vector<TCommitMember> members;
  if (Exists(folder + kCommitted)) {
    if (!ReadRecord(folder + kCommitted, members)) return false;
    return RemoveBackups(members, folder + kCommitted);
  }
  if (Exists(folder + kRecord)) {
    if (!ReadRecord(folder + kRecord, members)) return false;
    // Killed after its last rename: the set is whole and new, and what was made of it since
    // stays. A record of the first form does not name its staged files, so it is undone.
    const bool finished = !members.empty() && std::all_of(members.begin(), members.end(), [](const TCommitMember& m) {
      return m.staged.empty() ? m.inode == 0 && MemberPlaced(m) : m.changedSec >= 0;
    });
    if (finished) return RemoveBackups(members, folder + kRecord);
    if (!UndoCommit(members).empty()) return false;
    ::unlink((folder + kRecord).c_str());
  }
  // A record killed while it was written: nothing was moved yet.
  ::unlink((folder + kPending).c_str());
  return true;
}

}  // namespace quorvan
