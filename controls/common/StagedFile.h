#pragma once
// A result file written beside its destination and renamed into place only when complete, so
// that a failed run leaves whatever the destination held before.
//
// Contract: the constructor makes a new, empty sibling file (O_EXCL, so nothing already there
// is followed or overwritten); Made() says whether it could, and Failure() why not. A
// destination that exists must be a regular file that may be written (a read-only file is
// refused, as opening it for writing would be); a symbolic link is written through (unless the
// kernel's protected_symlinks rule would refuse it): the file is staged in its target's folder
// and replaces the target, the link stays. A staged file left by a killed run is removed by
// the next run that writes the same file. The staged name
// stays within the folder's name limit however long the destination's name. Commit() renames
// it over the destination, keeping the replaced file's permissions; CommitAll() commits a set
// of files together or none of them. A staged file not committed is removed when the object
// goes. Nothing is reported: callers name the failure in their own terms.

#include <span>
#include <string>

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
  // Why the file could not be staged or committed, in the system's words; empty otherwise.
  const std::string& Failure() const { return failure_; }
  bool Commit();

  // Renames every staged file over its destination, or leaves every destination as it was:
  // a failure part-way puts back what the destinations already replaced held.
  static bool CommitAll(std::span<StagedFile* const> files);

 private:
  std::string destination_;
  std::string target_;  // the file replaced: the destination, or what its links lead to
  std::string path_;
  std::string failure_;
  unsigned mode_ = 0;   // the permissions of the file replaced; 0 when there is none
  int lock_ = -1;       // the staged file's live lock
  bool committed_ = false;
};

}  // namespace quorvan
