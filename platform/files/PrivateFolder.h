#pragma once
// Folders of this process's own inside folders that others may share (the system's temporary
// folder, the folder a file is saved into): made by mkdtemp, mode 0700 under a name nobody can
// guess, so no other user can put, replace or read anything in them. Everything a save stages
// and everything GDAL writes beside a staged file (".aux.xml", ".ovr.tmp") is made in such a
// folder, so a commit only ever moves files this process made.
//
// Contract: a folder is removed with all it holds when its object goes, unless it holds a commit
// that could not be finished (CommitRecord.h), which the next sweep finishes. A process that is
// killed cannot remove its folders, so each holds a record, ".quorvan-owner", whose text says
// this program wrote it and whose live lock (LiveLock.h) the process holds from before the
// record has its name until the folder is gone. The first folder a process makes inside a
// folder removes there the folders of this user that killed processes left: those whose record
// no process holds, after finishing or undoing the commit a killed process left part-way, and
// those killed before their record had its name (empty: a live maker whose empty folder goes
// makes another). A folder is judged while its record's exclusive lock is held and removed
// before that lock is given up, so a live process's folder is never taken. A folder of a
// matching name that is not this user's, is a link, or whose record this program did not write
// (a user's "quorvan-notes" holding a file "owner") is never touched. Later folders of the same
// process in the same folder do not look again, so a save does not list a large folder each
// time. Process ids judge nothing (they repeat across PID namespaces); a folder's name carries
// its maker's id and start time only so that a sweep never opens a record of its own process,
// which would give up that record's lock on a network file system.

#include <memory>
#include <string>
#include <string_view>

namespace quorvan {

// Names of the folder's own files begin ".quorvan-"; whatever else is in it is its user's.
enum class TFolderUse {
  Temporary,  // "quorvan-<process>-XXXXXX" in the system's temporary folder
  Staging,    // ".quorvan-<process>-XXXXXX" beside a destination
};

class TPrivateFolder {
 public:
  TPrivateFolder(const std::string& parent, TFolderUse use);
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  // False with Failure() (the system's reason) when no folder could be made.
  bool Made() const { return !path_.empty(); }
  const std::string& Failure() const { return failure_; }
  // The folder, without a trailing separator.
  const std::string& Path() const { return path_; }
  // The folder's descriptor, opened when it was made and never through a link: everything done
  // inside it goes through this, so a folder put under its name since is never used.
  int Fd() const { return fd_; }

 private:
  std::string path_, failure_;
  int fd_ = -1;
  int record_ = -1;  // the record's descriptor, which holds its live lock
};

// One save's own folder inside the staging folder of this process beside a destination: the
// staging folder is shared by the saves of the process into the same folder (a step's files are
// staged together), and each save stages its file in a slot of its own there, so saves of one
// name at once never meet. Records and backups of a commit are kept at the staging folder's top.
//
// Contract: the staging folder for a destination folder (told by its device and inode) is made
// at the first save there. It goes when no save uses it any more, unless staging folders are
// held (HoldStagingFolders): then it stays for the saves that follow and goes at the process's
// exit. A folder since removed, renamed or holding a commit that could not be finished is not
// used again. A slot is emptied and given back when its save goes. Safe for threads; a child
// process (fork) makes its own and never removes its parent's.
class TStagingSlot {
 public:
  TStagingSlot(int folder, const std::string& folderPath);
  ~TStagingSlot();
  TStagingSlot(const TStagingSlot&) = delete;
  TStagingSlot& operator=(const TStagingSlot&) = delete;

  // False with Failure() (the system's reason) when no slot could be made.
  bool Made() const { return !name_.empty(); }
  const std::string& Failure() const { return failure_; }
  // The staging folder (a TPrivateFolder): its path and descriptor.
  const std::string& FolderPath() const;
  int FolderFd() const;
  // The slot: its name in the staging folder and its path.
  const std::string& Name() const { return name_; }
  std::string Path() const { return FolderPath() + "/" + name_; }
  // Says the slot holds nothing now (its one file was put in place), so it need not be read.
  void LeftEmpty();

  struct TShared;

 private:
  std::shared_ptr<TShared> shared_;
  std::string name_, failure_;
  bool empty_ = false;
};

// Whether staging folders stay for the process's later saves (the program and its tools hold
// them) or go with their last save (the default). Letting go removes those no save uses now.
void HoldStagingFolders(bool hold = true);
// Marks that a commit in a staging folder could not be finished: the folders are looked at again
// before they are used.
void NoteUnfinishedCommit();

// Whether Name is one of a private folder's own files (its record, a commit's record and
// backups), not one its user put there.
bool IsPrivateFolderOwnName(std::string_view name);

// Removes the folders of Use in Parent that killed processes left, as above; how many.
int SweepAbandonedFolders(const std::string& parent, TFolderUse use);

}  // namespace quorvan
