#pragma once
// Whether the process that made a file is still running, told by a lock rather than by a process
// id: ids repeat across PID namespaces (containers, sandboxes) and are reused, and /proc may be
// hidden. The maker holds flock(2)'s shared lock on the file for as long as the file is its, and
// the kernel gives the lock up when the process ends, however it ends. Whoever removes what a
// gone maker left holds the exclusive lock while it does, so a file is never judged abandoned
// and then taken by a new maker before it goes.

#include <string>

namespace quorvan {

// Takes the maker's lock on the file open as Fd; false when it cannot. With Wait, waits for a
// sweep that holds the exclusive lock for a moment (only while it reads the file). The lock is
// shared, so that a descriptor opened for reading holds it on any file system.
bool TakeLiveLock(int fd, bool wait = false);

// Path opened for reading and writing (a network file system grants the exclusive lock only so)
// with the exclusive lock held, when no process holds the maker's lock: the maker is gone, and
// nobody can take the file while the descriptor stays open. -1 while the lock is held, and for a
// file that cannot be judged: none, a link, not a regular file of this user, one that will not
// open.
int HoldAbandoned(const std::string& path);
// The same for the file Name in the folder open as Folder.
int HoldAbandonedAt(int folder, const std::string& name);

}  // namespace quorvan
