#pragma once
// Files saved whole or not at all: every writer of a file the user keeps (map sets, INI files,
// MapInfo tables and workspaces, pictures, VRML, exports, reports, the analysis controls'
// results) stages it beside its destination and puts it in place through these routines.
//
// Contract: a staged file is a new sibling of the destination (links followed to the file they
// lead to; O_EXCL, so nothing already there is followed or overwritten; its name within the
// folder's limit). TSavedFile writes it in large blocks with checked, unbuffered writes and
// renames it over the destination only when every byte reached it and its close succeeded: a
// failed write, flush or close leaves the destination as it was and the staged file is removed.
// A replaced file keeps its permissions; a new one takes 0666 less the user's umask. A synced
// save (the map set) also forces the file to the disk before the rename and the folder after
// it, so a crash leaves the old file or the new one, never a cut one. Failures are the system's
// reason in words ("the disk is full"), never thrown: callers name the file in their own terms.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

enum class TSaveSync { None, FileAndFolder };

// Why a write failed, for a message: "the disk is full", "the disk quota is used up", "the file
// would exceed the size limit", else the system's reason.
std::string SaveFailureText(int error);

// The folder part of Path ("." when it has none).
std::string FolderOf(const std::string& path);
// Path with its symbolic links followed to the file they lead to, which need not exist. A link
// the kernel's protected_symlinks rule would not follow (in a sticky, world-writable folder such
// as /tmp, owned neither by this user nor by the folder's owner) may have been planted to make
// this save write elsewhere: empty, with *failure naming the link.
std::string FollowLinks(std::string path, std::string* failure);
// Empty when Target may be replaced (it does not exist, or it is a regular file this user may
// write and that is not read-only); else why not. *Mode gets the permissions a replacement must
// keep (0 when there is no file to replace).
std::string CheckReplaceable(const std::string& target, unsigned* mode);
// A new, empty file beside Target named after it with Tag, the process id and a count; empty
// with *failure when none can be made. With Lock, the file is a staged file: this process holds
// its live lock through *Lock (closing it gives the lock up) from the moment it exists, and the
// staged files of Tag that saves of Target killed part-way left (no live process holds them)
// are removed first, with their sidecars (the staged name and a suffix, ".aux.xml").
std::string MakeSibling(const std::string& target, const char* tag, std::string* failure, int* lock = nullptr);
// Renames Staged over Target after giving it Mode (unless 0); with FileAndFolder the staged
// file is forced to the disk first and the folder after. False with *failure.
bool ReplaceWithStaged(const std::string& staged, const std::string& target, unsigned mode, TSaveSync sync,
                       std::string* failure);

// One file of a set: a staged file, the file it replaces (links already followed and checked
// replaceable) and the permissions to keep (0: the staged file's own).
struct TStagedReplacement {
  std::string staged, target;
  unsigned mode = 0;
};
// Renames every staged file of Set over its target in order, or leaves every target as it was:
// in a set of several, each target that exists is moved aside to a sibling first, and a failure
// part-way puts back what the targets held before (the staged files already renamed are lost;
// the others stay for their owner to remove). False with *failed (the member's index) and
// *failure.
bool ReplaceAllWithStaged(const std::vector<TStagedReplacement>& set, std::size_t* failed, std::string* failure);

class TSavedFile {
 public:
  explicit TSavedFile(const std::string& destination, TSaveSync sync = TSaveSync::None);
  ~TSavedFile();  // removes the staged file unless committed
  TSavedFile(const TSavedFile&) = delete;
  TSavedFile& operator=(const TSavedFile&) = delete;

  // False when the file could not be staged or a write already failed.
  bool Ok() const { return failure_.empty(); }
  // Appends Bytes; false once anything failed.
  bool Write(std::string_view bytes);
  bool Write(const void* data, std::size_t size) { return Write(std::string_view(static_cast<const char*>(data), size)); }
  // Writes what is buffered, closes and renames over the destination; false (the destination
  // as it was) when any step failed.
  bool Commit();
  // Gives the save up: the destination stays as it was.
  void Cancel();

  const std::string& Destination() const { return destination_; }
  // Why the save failed, in words; empty while all is well.
  const std::string& Failure() const { return failure_; }

 private:
  bool Drain();
  bool WriteAll(std::string_view bytes);
  void Fail(int error);

  std::string destination_;
  std::string target_;
  std::string path_;
  std::string failure_;
  std::string buffer_;
  TSaveSync sync_;
  unsigned mode_ = 0;
  int fd_ = -1;
  int lock_ = -1;  // the staged file's live lock, held until it is renamed or removed
  bool committed_ = false;
};

}  // namespace quorvan
