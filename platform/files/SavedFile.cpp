#include "platform/files/SavedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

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

std::string MakeSibling(const std::string& target, const char* tag, std::string* failure) {
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = std::string(".") + tag + FormatInt(::getpid()) + "-" + FormatInt(attempt);
    const std::size_t room = static_cast<std::size_t>(limit) > suffix.size() ? limit - suffix.size() : 0;
    const std::string sibling =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + CutName(name, room) + suffix;
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return sibling;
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

TSavedFile::TSavedFile(const std::string& destination, TSaveSync sync) : destination_(destination), sync_(sync) {
  if (destination_.empty()) {
    failure_ = "no file name";
    return;
  }
  target_ = FollowLinks(destination_);
  failure_ = CheckReplaceable(target_, &mode_);
  if (!failure_.empty()) return;
  path_ = MakeSibling(target_, "~", &failure_);
  if (path_.empty()) return;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
}

TSavedFile::~TSavedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty() && !committed_) ::unlink(path_.c_str());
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
