#pragma once
// The process's own folder for temporary files: made on first use inside the system's
// temporary folder with mode 0700, so no other user can read, replace or predict what is put
// there, and removed with everything in it when the process exits. Fixed names ("temp1.v",
// "outtemp.v") and unique names alike live inside it.
//
// A process that is killed cannot remove its folder. Each folder therefore holds a record
// ("owner") whose live lock its process holds for its whole life, and the first use in every
// process removes the folders of this user whose lock no process holds. Process ids are not
// used: they repeat across PID namespaces (containers, sandboxes), where the folder of a
// process that is still running would look abandoned.

#include <QString>
#include <string>

namespace quorvan {

// The folder's path, without a trailing separator. Throws std::runtime_error when the folder
// cannot be made; a later call tries again.
QString PrivateTempFolder();

// Removes the private folders in Folder (the system's temporary folder) that belong to this
// user and whose process is no longer running. Folders without a record, of another user, or
// that are links, are left alone. Returns how many it removed.
int SweepPrivateTempFolders(const QString& folder);

// The same rule for any folder a process makes for itself: Folder's record (a file named
// Record) is made and its live lock taken; the descriptor holds it (closing it gives it up), -1
// with *Failure when it cannot.
int HoldFolderOwnerRecord(const QString& folder, const QString& record, std::string* failure);
// Removes the folders in Folder named like Pattern ("~PV-*") that belong to this user and whose
// record no live process holds; returns how many.
int SweepAbandonedFolders(const QString& folder, const QString& pattern, const QString& record);

}  // namespace quorvan
