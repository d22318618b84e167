#pragma once
// A file GDAL writes under a new name beside its destination, put in place through the
// program's one save routine (platform/files/SavedFile.h) when complete, so that a failed write
// leaves the destination as it was.
//
// Contract: the constructor checks the destination and its siblings as every save does (a
// symbolic link is written through unless the kernel's protected_symlinks rule would refuse it;
// another user's file in a shared sticky folder, a folder, a device or a read-only file is
// refused) and makes the new, empty file in a private folder beside what the link leads to, with
// the user's umask, so that whatever GDAL writes beside it is this process's own; it throws
// ERasterError naming the destination otherwise. The side files of the dataset the destination
// holds are checked so too: those GDAL lists for it (opened read-only, shown only the names
// this export may replace) and, whether or not it opens, ".ovr", ".aux.xml", ".msk" and ".aux"
// after its name in any case of letters; another user's file under one of those refuses the
// export naming it, before anything is read. Commit puts the file and its sibling suffixes
// (".aux.xml") in place as one set, keeping the replaced files' modes: the staged file's
// sibling replaces the destination's, and every side file of the old dataset the new one has
// not is removed with the set, so that no stale sidecar or overview describes the new file.
// Without a commit the staged file and its siblings go with the object.

#include <memory>
#include <string>
#include <vector>

namespace quorvan {
class TStagedSave;
}

namespace quorvan::rasters {

class TStagedPath {
 public:
  TStagedPath(std::string destination, std::vector<std::string> siblingSuffixes = {});
  ~TStagedPath();
  TStagedPath(const TStagedPath&) = delete;
  TStagedPath& operator=(const TStagedPath&) = delete;

  const std::string& Path() const;
  void Commit();

 private:
  // The side files of the dataset at the destination now, by the names GDAL finds them under.
  std::vector<std::string> OldSideFiles() const;

  struct TSibling {
    std::string suffix;  // empty for a side file of the old dataset only, removed with the set
    std::string named, target;
    unsigned mode = 0;
  };
  std::string destination_;
  std::vector<TSibling> siblings_;
  std::unique_ptr<TStagedSave> staged_;
};

}  // namespace quorvan::rasters
