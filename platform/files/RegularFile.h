#pragma once
// Opening a file named from outside (the command line, a dialog, a script) for reading only
// when it is a regular file: a FIFO would block the reader forever and a device such as
// /dev/zero would feed it until memory runs out.
//
// Contract: the file is opened without blocking, checked on the descriptor that will be read
// (no race with a rename), and handed back blocking again. Failures are words for a message.

#include <cstdint>
#include <string>

namespace quorvan {

// The descriptor (close-on-exec) of Path opened read-only, or -1 with *failure: "it is a
// folder", "it is not a regular file", "it is larger than N bytes" (when MaxSize is not 0) or
// the system's reason.
int OpenRegularFile(const std::string& path, std::uint64_t maxSize, std::string* failure);

}  // namespace quorvan
