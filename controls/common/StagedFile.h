#pragma once
// A result file written beside its destination and renamed into place only when complete, so
// that a failed run leaves whatever the destination held before.
//
// Contract: the constructor makes a new, empty file in a private folder of this process beside
// the destination (platform/files/SavedFile.h: no other user can plant or replace anything
// there); Made() says whether it could, and Failure() why not. A destination that exists must be
// a regular file that may be written (a read-only file is refused, as opening it for writing
// would be, and so is another user's file in a shared sticky folder); a symbolic link is written
// through (unless the kernel's protected_symlinks rule would refuse it): the file is staged in
// its target's folder and replaces the target, the link stays. What a killed run left is removed
// by the next run that writes into the same folder. Commit() renames it over the destination,
// keeping the replaced file's permissions; CommitAll() commits a set of files together or none
// of them, even when the process is killed part-way. A staged file not committed is removed when
// the object goes. Nothing is reported: callers name the failure in their own terms.

#include <memory>
#include <span>
#include <string>

namespace quorvan {

class TStagedSave;

class StagedFile {
 public:
  explicit StagedFile(std::string destination);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool Made() const;
  const std::string& Path() const;  // where to write
  const std::string& Destination() const;
  // Why the file could not be staged or committed, in the system's words; empty otherwise.
  const std::string& Failure() const { return failure_; }
  bool Commit();

  // Renames every staged file over its destination, or leaves every destination as it was:
  // a failure part-way puts back what the destinations already replaced held.
  static bool CommitAll(std::span<StagedFile* const> files);

 private:
  std::unique_ptr<TStagedSave> staged_;
  std::string failure_;
  bool committed_ = false;
};

}  // namespace quorvan
