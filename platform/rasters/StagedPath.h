#pragma once
// A file GDAL writes under a new name beside its destination, put in place through the
// program's one save routine (platform/files/SavedFile.h) when complete, so that a failed write
// leaves the destination as it was.
//
// Contract: the constructor checks the destination as every save does (a symbolic link is
// written through unless the kernel's protected_symlinks rule would refuse it; a folder, a
// device or a read-only file is refused) and makes the new, empty file beside what the link
// leads to, with the user's umask; it throws ERasterError naming the destination otherwise.
// Commit puts the file and its sibling suffixes (".aux.xml") in place as one set, keeping the
// replaced files' modes: the staged file's sibling replaces the destination's, and a
// destination sibling the new file has not is removed, so that no stale sidecar describes the
// new file. Without a commit the staged file and its siblings go with the object.

#include <string>
#include <vector>

namespace quorvan::rasters {

class TStagedPath {
 public:
  TStagedPath(std::string destination, std::vector<std::string> siblingSuffixes = {});
  ~TStagedPath();
  TStagedPath(const TStagedPath&) = delete;
  TStagedPath& operator=(const TStagedPath&) = delete;

  const std::string& Path() const { return path_; }
  void Commit();

 private:
  struct TSibling {
    std::string suffix, target;
    unsigned mode = 0;
  };
  std::string destination_;
  std::string target_;  // the file replaced: the destination, or what its links lead to
  unsigned mode_ = 0;
  std::vector<TSibling> siblings_;
  std::string path_;
  int lock_ = -1;  // the staged file's live lock
  bool committed_ = false;
};

}  // namespace quorvan::rasters
