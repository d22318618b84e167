#pragma once
// The process's own folder for temporary files: made on first use inside the system's
// temporary folder (platform/files/PrivateFolder.h: mode 0700, a name nobody can guess), so no
// other user can read, replace or predict what is put there, and removed with everything in it
// when the process exits. Fixed names ("temp1.v", "outtemp.v") and unique names alike live
// inside it. The first use in every process removes the folders of this user that killed
// processes left there, judged by the lock on their record, never by a process id.

#include <QString>

namespace quorvan {

// The folder's path, without a trailing separator. Throws std::runtime_error when the folder
// cannot be made; a later call tries again.
QString PrivateTempFolder();

// Removes the private folders in Folder (the system's temporary folder) that processes of this
// user left when they were killed; returns how many.
int SweepPrivateTempFolders(const QString& folder);

}  // namespace quorvan
