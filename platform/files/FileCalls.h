#pragma once
// Small system calls the file routines of this folder share; not for use outside it.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace quorvan::file_calls {

inline std::string Reason(int error) { return std::system_category().message(error); }

// Whether anything has the name Path (a link is not followed).
inline bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Writes all of Bytes; false with errno when a write failed or wrote nothing.
inline bool WriteWhole(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace quorvan::file_calls
