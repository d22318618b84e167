#pragma once
// Files saved whole or not at all: every writer of a file the user keeps (map sets, INI files,
// MapInfo tables and workspaces, pictures, VRML, exports, reports, the analysis controls'
// results) stages it beside its destination and puts it in place through these routines.
//
// Contract: a staged file is a new file in a private folder of this process beside the file it
// replaces (PrivateFolder.h; links followed to the file they lead to), named as that file, so no
// other user can plant, read or replace anything a save stages, whatever the name. TSavedFile
// writes it in large blocks with checked, unbuffered writes and renames it over the destination
// only when every byte reached it and its close succeeded: a failed write, flush or close leaves
// the destination as it was and the staged file is removed. A replaced file of this user keeps
// its permissions (never set-uid, set-gid or sticky); a new one takes 0666 less the user's umask,
// and one replacing another user's file no more than that and than the old file allowed. A synced save (the map set) also forces the file to the disk before
// the rename and the folder after it, so a crash leaves the old file or the new one, never a cut
// one. Failures are the system's reason in words ("the disk is full"), never thrown: callers name
// the file in their own terms.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class TFileLock;
class TStagingSlot;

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
// write and that is not read-only); else why not. The kernel's protected_regular rule, as
// FollowLinks keeps protected_symlinks: in a sticky, world-writable folder a file owned neither
// by this user nor by the folder's owner is not replaced, and the failure names it. *Mode gets
// the permissions a replacement keeps, read from the file the check opened (never through a
// link): those of a file of this user without its set-uid, set-gid and sticky bits; for another
// user's file, kNarrowingMode and its permissions, which only take away from the new file's own
// (a private file stays private, a world-writable one lends nothing); 0 when there is none.
// A kept mode comes only from a file of this user with one link: a second link another user
// planted to a file of this user's lends nothing (the new file takes the umask's mode). In a
// sticky folder that its group may write, files of others are refused too, as the kernel's
// protected_regular=2 does. A file named as the program's own (OwnNameFailure) is refused.
std::string CheckReplaceable(const std::string& target, unsigned* mode);
constexpr unsigned kNarrowingMode = 010000000;
// Empty unless Path's file name begins as the names of the program's own files beside a
// destination (".quorvan-"): such a name is never written, as a sweep would take it for one of
// its own; else why not.
std::string OwnNameFailure(const std::string& path);
// Renames Staged over Target after giving it Mode (unless 0); with FileAndFolder the staged
// file is forced to the disk first and the folder after. False with *failure.
bool ReplaceWithStaged(const std::string& staged, const std::string& target, unsigned mode, TSaveSync sync,
                       std::string* failure);

// One file of a set: a staged file, the file it replaces (links already followed and checked
// replaceable) and the permissions to keep (0: the staged file's own). A member without a staged
// file removes its target with the set: a file of the old set the new one has not.
struct TStagedReplacement {
  std::string staged, target;
  unsigned mode = 0;
  std::string folder;  // the private folder of the staged file, where the old target is kept meanwhile
  int folderFd = -1;   // that folder's descriptor (TPrivateFolder::Fd), used instead of its name
};
// Renames every staged file of Set over its target in order, or leaves every target as it was.
// In a set of several, the commit is recorded in the private folder RecordFolder first
// (CommitRecord.h) and each target that exists is kept by a second link in its member's folder
// before its new file is renamed over it, so its name is never free for another to take: a failure part-way puts back what the targets held before, and a
// process killed part-way leaves a set the next sweep of RecordFolder's folder puts back whole
// (PrivateFolder.h). False with *failed (the member's index) and *failure, which also names any
// target whose old file could not be put back: its commit stays recorded, and the next run that
// writes into the folder puts it back.
bool ReplaceAllWithStaged(const std::vector<TStagedReplacement>& set, const std::string& recordFolder,
                          std::size_t* failed, std::string* failure);
// For tests only: called with the member's index after each member of a set is put in place,
// so that a test can act between two steps or end the process there; none by default.
void SetCommitStepHook(void (*hook)(std::size_t member, void* context), void* context);

// A new, empty file in a private folder beside what Destination names (its links followed and
// checked as above), named as that file, to be written and then put in its place: in a slot of
// its own in the process's staging folder there (PrivateFolder.h). The slot is emptied when the
// object goes, and with it the staged file unless it was renamed away.
class TStagedSave {
 public:
  explicit TStagedSave(const std::string& destination);
  ~TStagedSave();
  TStagedSave(const TStagedSave&) = delete;
  TStagedSave& operator=(const TStagedSave&) = delete;

  // False with Failure() when the destination cannot be replaced or nothing could be staged.
  bool Made() const { return !path_.empty(); }
  const std::string& Failure() const { return failure_; }
  const std::string& Destination() const { return destination_; }
  const std::string& Target() const { return target_; }  // the file replaced
  const std::string& Path() const { return path_; }      // the staged file
  unsigned Mode() const { return mode_; }
  // The private folder the staged file is in (for a commit record).
  const std::string& Folder() const;
  TStagedReplacement Replacement() const;
  // Puts the staged file in place over the target, through the descriptors of the private
  // folder and of the target's folder (ReplaceWithStaged); false with *failure.
  bool PutInPlace(TSaveSync sync, std::string* failure) const;
  // The staged file open for writing (the caller closes it): the descriptor it was made with
  // the first time, else opened again through the private folder's descriptor; -1 with errno.
  int OpenForWriting();
  // Says that the staged file, the only one written beside it, was put in place.
  void SlotLeftEmpty();

 private:
  std::string destination_, target_, path_, failure_;
  unsigned mode_ = 0;
  std::unique_ptr<TStagingSlot> slot_;
  int targetFolder_ = -1;  // the target's folder, opened when the file was staged
  int made_ = -1;          // the staged file, open since it was made, until OpenForWriting takes it
};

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
  // as it was) when any step failed. A Lock held on the destination moves onto the new file:
  // taken on it before the rename, so that no other program's lock comes in between.
  bool Commit(TFileLock* lock = nullptr);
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
  std::string failure_;
  std::string buffer_;
  TSaveSync sync_;
  std::unique_ptr<TStagedSave> staged_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace quorvan
