#include "platform/files/CommitRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/files/FileCalls.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

using namespace file_calls;

const std::string kHeader = "quorvan commit record\n";
constexpr const char* kRecord = "/.quorvan-commit";
constexpr const char* kPending = "/.quorvan-commit.new";
constexpr const char* kCommitted = "/.quorvan-committed";
constexpr const char* kBackupPrefix = ".quorvan-old-";
// Far more than a set's names take: a record past it is none of ours.
constexpr std::size_t kMaxRecord = 1 << 20;

bool ParseNumber(const std::string& text, unsigned long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The members Path's record names; false when it cannot be read or is not a record of ours.
bool ReadRecord(const std::string& path, std::vector<TCommitMember>& members) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::string bytes;
  char buffer[8192];
  for (ssize_t n; bytes.size() <= kMaxRecord && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (bytes.size() > kMaxRecord || bytes.compare(0, kHeader.size(), kHeader) != 0) return false;
  std::vector<std::string> fields;
  for (std::size_t at = kHeader.size(); at < bytes.size();) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return false;
    fields.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  if (fields.size() % 3 != 0) return false;
  members.clear();
  for (std::size_t i = 0; i < fields.size(); i += 3) {
    TCommitMember member{fields[i], fields[i + 1]};
    const std::size_t space = fields[i + 2].find(' ');
    if (member.target.empty() || member.target.front() != '/' ||
        (!member.backup.empty() && member.backup.front() != '/') || space == std::string::npos ||
        !ParseNumber(fields[i + 2].substr(0, space), member.device) ||
        !ParseNumber(fields[i + 2].substr(space + 1), member.inode))
      return false;
    members.push_back(std::move(member));
  }
  return true;
}

}  // namespace

std::string BackupPath(const std::string& folder, std::size_t index) {
  return folder + "/" + kBackupPrefix + FormatInt(static_cast<long long>(index));
}

bool WriteCommitRecord(const std::string& folder, const std::vector<TCommitMember>& members, std::string* failure) {
  std::string bytes = kHeader;
  for (const TCommitMember& m : members) {
    bytes += m.target + '\0' + m.backup + '\0';
    bytes += FormatInt(static_cast<long long>(m.device)) + ' ' + FormatInt(static_cast<long long>(m.inode)) + '\0';
  }
  // Whole or not at all: a record cut by a kill would name half a set.
  const std::string pending = folder + kPending;
  const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && WriteWhole(fd, bytes);
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(pending.c_str(), (folder + kRecord).c_str()) == 0) return true;
  if (ok) error = errno;
  ::unlink(pending.c_str());
  if (failure) *failure = Reason(error);
  return false;
}

bool MarkCommitted(const std::string& folder, std::string* failure) {
  if (std::rename((folder + kRecord).c_str(), (folder + kCommitted).c_str()) == 0) return true;
  if (failure) *failure = Reason(errno);
  return false;
}

void RemoveCommitRecord(const std::string& folder) {
  ::unlink((folder + kRecord).c_str());
  ::unlink((folder + kCommitted).c_str());
}

std::string UndoCommit(const std::vector<TCommitMember>& members) {
  std::string failures;
  auto failed = [&](const TCommitMember& m) { failures += m.target + ": " + Reason(errno) + "\n"; };
  // Newest first: a target named twice gets back what it held before the set.
  for (auto m = members.rbegin(); m != members.rend(); ++m) {
    struct stat now {};
    const bool present = ::lstat(m->target.c_str(), &now) == 0;
    const bool ours = present && m->inode != 0 && now.st_dev == m->device && now.st_ino == m->inode;
    const bool backed = !m->backup.empty() && Exists(m->backup);
    if (backed && (!present || ours)) {
      if (std::rename(m->backup.c_str(), m->target.c_str()) != 0) failed(*m);
    } else if (backed) {
      // Another save has put a newer file there since: the old one is no longer wanted.
      if (::unlink(m->backup.c_str()) != 0 && errno != ENOENT) failed(*m);
    } else if (ours) {
      if (::unlink(m->target.c_str()) != 0 && errno != ENOENT) failed(*m);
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

bool FinishAbandonedCommit(const std::string& folder) {
  std::vector<TCommitMember> members;
  if (Exists(folder + kCommitted)) {
    if (!ReadRecord(folder + kCommitted, members)) return false;
    bool removed = true;
    for (const TCommitMember& m : members)
      if (!m.backup.empty() && ::unlink(m.backup.c_str()) != 0 && errno != ENOENT) removed = false;
    if (removed) ::unlink((folder + kCommitted).c_str());
    return removed;
  }
  if (Exists(folder + kRecord)) {
    if (!ReadRecord(folder + kRecord, members) || !UndoCommit(members).empty()) return false;
    ::unlink((folder + kRecord).c_str());
  }
  // A record killed while it was written: nothing was moved yet.
  ::unlink((folder + kPending).c_str());
  return true;
}

}  // namespace quorvan
