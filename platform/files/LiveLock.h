#pragma once
// Whether the process that made a file is still running, told by a lock rather than by a process
// id: ids repeat across PID namespaces (containers, sandboxes) and are reused, and /proc may be
// hidden. The maker holds flock(2)'s exclusive lock on the file for as long as the file is its,
// and the kernel gives the lock up when the process ends, however it ends.

#include <string>

namespace quorvan {

// True when no process holds Path's lock: its maker is gone. False while the lock is held, and
// for a file that cannot be judged (none, a link, one that will not open).
bool MakerIsGone(const std::string& path);

// Takes the lock on the file open as Fd; false when another process holds it.
bool TakeLiveLock(int fd);

}  // namespace quorvan
