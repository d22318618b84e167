#pragma once
// The process's own folder for temporary files: made on first use inside the system's
// temporary folder with mode 0700, so no other user can read, replace or predict what is put
// there, and removed with everything in it when the process exits. Fixed names ("temp1.v",
// "outtemp.v") and unique names alike live inside it.

#include <QString>

namespace quorvan {

// The folder's path, without a trailing separator. Throws std::runtime_error when the folder
// cannot be made; a later call tries again.
QString PrivateTempFolder();

}  // namespace quorvan
