#pragma once
// The record of a set of files put in place together (a shapefile, a GeoTIFF with its
// ".aux.xml"), kept in a private folder of the committing process (PrivateFolder.h) while the
// renames run, so that a process killed part-way leaves a set that the next sweep of that folder
// puts back whole: what the targets held before, every backup gone.
//
// Contract: the record names every member's target, its staged file, the backup that keeps its
// old file (a second link to it in a private folder on the target's file system, so the
// target's name is never free) and the identity (device, inode, size) of the new file that
// takes its place. It is written whole before the first rename (by a rename of its own); as
// each new file is put in place, the change time it has there is added to it, and it is marked
// done after the last. A commit whose every new file was put in place (its change time there
// recorded; a removed member's old file gone from its name) is finished, never undone: only its
// backups go, so edits made since stay. Undoing goes newest
// first and judges each target by what is there now: the commit's own new file (identity, size
// and change time as recorded) is replaced by the backup (or removed when the target was new),
// a target still holding its old file only loses the second link, a missing target gets its
// backup back, and a target some other save of this user has replaced meanwhile is left as it
// is. A backup is never removed while another user's file stands under its target. Undoing
// twice does nothing more, so a sweep killed part-way is finished by the next one.

#include <string>
#include <vector>

namespace quorvan {

struct TCommitMember {
  std::string target;  // absolute
  std::string backup;  // absolute; empty when the target was not there
  unsigned long long device = 0, inode = 0;  // the new file's; 0 for a member that is only removed
  std::string staged;                        // absolute; empty for a member that is only removed
  unsigned long long size = 0;               // the new file's
  // The new file's change time once in place (a rename changes it); -1 while not known.
  long long changedSec = -1, changedNsec = 0;
};

// The record of a commit under way, written through the private folder's descriptor.
class TCommitLog {
 public:
  TCommitLog() = default;
  ~TCommitLog();
  TCommitLog(const TCommitLog&) = delete;
  TCommitLog& operator=(const TCommitLog&) = delete;
  // Writes the record of Members into the folder open as FolderFd; false with *failure.
  bool Write(int folderFd, const std::vector<TCommitMember>& members, std::string* failure);
  // Adds the change time member Index's new file has in place.
  void Placed(std::size_t index, long long sec, long long nsec);
  bool MarkCommitted(std::string* failure);
  void Remove();

 private:
  int folder_ = -1, fd_ = -1;
};

// Whether the member's new file has been put in place as far as the folders show: its staged
// file is gone (a removed member: its old file is no longer under the target).
bool MemberPlaced(const TCommitMember& member);

// The backup of the member Index of a commit, in the private folder Folder.
std::string BackupPath(const std::string& folder, std::size_t index);
// Its name in that folder.
std::string BackupName(std::size_t index);

// Writes the record of Members into Folder; false with *failure.
bool WriteCommitRecord(const std::string& folder, const std::vector<TCommitMember>& members, std::string* failure);
// Marks the commit in Folder done: its backups are only waiting to be removed.
bool MarkCommitted(const std::string& folder, std::string* failure);
// Removes the record in Folder once nothing of its commit is left to do.
void RemoveCommitRecord(const std::string& folder);

// Puts back what Members' targets held before their commit, newest first. Empty when done,
// else, a line for each, the targets that could not be put back and why.
std::string UndoCommit(const std::vector<TCommitMember>& members);
// The members of the commit recorded in Folder, and in *Done whether it is marked done; false
// when Folder holds no record this program wrote (or none this user may read).
bool ReadCommitRecord(const std::string& folder, std::vector<TCommitMember>& members, bool* done);
// Whether Folder holds a commit record, finished or not.
bool HoldsCommitRecord(const std::string& folder);
// Whether Folder holds a commit record or backups of a commit recorded in another folder: it
// must stay until that commit is finished.
bool HoldsUnfinishedCommit(const std::string& folder);
// Finishes what a killed process's commit left in Folder: undone when its record is not marked
// done, its backups removed when it is. True when nothing of it is left to do.
bool FinishAbandonedCommit(const std::string& folder);

}  // namespace quorvan
