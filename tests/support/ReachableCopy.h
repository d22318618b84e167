#pragma once
// Files a test hands to another user (a program of the build it runs as that user, the data it
// reads), copied to a folder every user can reach. The build itself may lie under a folder only
// its owner may enter (a checkout in root's home, or under `mktemp -d`), where another user's
// exec or dlopen fails.

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quorvan::test {

// Whether every folder above Path (and Path itself) lets any user pass through it.
inline bool ReachableByAll(const std::filesystem::path& path) {
  for (std::filesystem::path at = std::filesystem::absolute(path);; at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    if (at == at.parent_path()) return true;
  }
}

// The system's temporary folder when every user can reach it, else /tmp when they can reach
// that; empty when neither.
inline std::filesystem::path ReachableTempParent() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (!error && ReachableByAll(temp)) return temp;
  if (ReachableByAll("/tmp")) return "/tmp";
  return {};
}

// A folder (mode 0755, made by mkdtemp in ReachableTempParent) of copies every user may read and
// run, removed with them when the object goes.
class ReachableCopy {
 public:
  ReachableCopy() {
    const std::filesystem::path parent = ReachableTempParent();
    if (parent.empty()) return;
    std::string pattern = (parent / "qv-reach-XXXXXX").string();
    if (::mkdtemp(pattern.data()) && ::chmod(pattern.c_str(), 0755) == 0) path_ = pattern;
  }
  ~ReachableCopy() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;

  // Empty when no folder could be made: nowhere is every user let in.
  const std::filesystem::path& Path() const { return path_; }

  // Source copied to Relative inside the folder (its folders made, 0755), readable by all and,
  // when Source may be run, runnable by all; the copy's full name, empty when it failed.
  std::string Add(const std::filesystem::path& source, const std::filesystem::path& relative) {
    if (path_.empty()) return {};
    const std::filesystem::path copy = (path_ / relative).lexically_normal();
    std::error_code error;
    for (std::filesystem::path folder = copy.parent_path(); folder != path_ && !folder.empty();
         folder = folder.parent_path()) {
      std::filesystem::create_directories(folder, error);
      ::chmod(folder.c_str(), 0755);
    }
    if (!std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, error)) return {};
    struct stat info {};
    const bool runnable = ::stat(source.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
    if (::chmod(copy.c_str(), runnable ? 0755 : 0644) != 0) return {};
    return copy.string();
  }

 private:
  std::filesystem::path path_;
};

// Environment entries for a program run as another user that point the sanitizers' options at
// copies in Copy of the files they name (the leak checker's suppressions, read as the program
// ends); none when no option names a file.
inline std::vector<std::string> SanitizerOptionsFor(ReachableCopy& copy) {
  std::vector<std::string> env;
  const std::string key = "suppressions=";
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* value = ::getenv(name);
    std::string options = value ? value : "";
    const std::size_t at = options.find(key);
    if (at == std::string::npos) continue;
    const std::size_t start = at + key.size(), end = std::min(options.find(':', start), options.size());
    const std::string copied = copy.Add(options.substr(start, end - start), std::string("sanitizers/") + name);
    if (copied.empty()) continue;
    options.replace(start, end - start, copied);
    env.push_back(std::string(name) + "=" + options);
  }
  return env;
}

}  // namespace quorvan::test
