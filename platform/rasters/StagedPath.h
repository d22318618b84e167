#pragma once
// A file written under a new name beside its destination and renamed into place only when
// complete, so that a failed write leaves the destination as it was.
//
// Contract: the constructor makes the new, empty file (a hidden name in the destination's
// folder, the user's umask applied) or throws ERasterError. Commit renames it over the
// destination, keeping a replaced file's mode, and does the same for each sibling suffix
// (".aux.xml"): the staged file's sibling replaces the destination's, and a destination
// sibling the new file has not is removed, so that no stale sidecar describes the new file.
// Without a commit the staged file and its siblings go with the object.

#include <initializer_list>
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
  std::string destination_;
  std::vector<std::string> siblings_;
  std::string path_;
  bool committed_ = false;
};

}  // namespace quorvan::rasters
