#pragma once
// A private temporary folder for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace quorvan::test {

class TempFolder {
 public:
  TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
  explicit TempFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "qv-tmp-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // In memory (/dev/shm) where the system has it: for tests that write thousands of files and
  // mean what happens between processes, not on a disk.
  static std::filesystem::path InMemoryParent() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A class registry of the test's own for the life of the object (QUORVAN_CLASS_REGISTRY).
class ScopedClassRegistry {
 public:
  ScopedClassRegistry() {
    if (const char* old = getenv("QUORVAN_CLASS_REGISTRY")) {
      had_ = true;
      old_ = old;
    }
    setenv("QUORVAN_CLASS_REGISTRY", folder_.Path().c_str(), 1);
  }
  ~ScopedClassRegistry() {
    if (had_)
      setenv("QUORVAN_CLASS_REGISTRY", old_.c_str(), 1);
    else
      unsetenv("QUORVAN_CLASS_REGISTRY");
  }
  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::string EnvEntry() const { return "QUORVAN_CLASS_REGISTRY=" + folder_.Path().string(); }

 private:
  TempFolder folder_;
  bool had_ = false;
  std::string old_;
};

}  // namespace quorvan::test
