#pragma once
// A result file written beside its destination and renamed into place only when complete, so
// that a failed run leaves whatever the destination held before.
//
// Contract: the constructor makes a new, empty sibling file (O_EXCL, so nothing already there
// is followed or overwritten); Made() says whether it could. Commit() renames it over the
// destination; a staged file not committed is removed when the object goes. Nothing is
// reported: callers name the failure in their own terms.

#include <memory>
#include <string>
#include <string_view>

namespace quorvan {

class StagedFile {
 public:
  explicit StagedFile(std::string destination);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }  // where to write
  const std::string& Destination() const { return destination_; }
  bool Commit();

 private:
  std::string destination_;
  std::string path_;
  bool committed_ = false;
};

// A staged file for a destination that opening for writing would accept, or none: an empty
// name, a folder, an existing file that may not be written, or a folder where no file can be
// made are refused before any work is done.
std::unique_ptr<StagedFile> StageForWriting(std::string_view destination);

}  // namespace quorvan
