#pragma once
// Unique temporary names and the deletion of temporary files.

#include <QString>

namespace quorvan {

// Makes an empty file "~PV<unique>.tmp" in the private temporary folder and returns its full
// path without the ".tmp"; callers add their own extension (".v"). The ".tmp" file keeps the
// name reserved until the folder is removed at exit. Throws std::runtime_error, naming the
// routine and the reason, when no name can be made.
QString GetUniqueTempFileName();

// The file name part of Path without its extension: "/tmp/x/~PV1A.tmp" gives "~PV1A".
QString FileNameWithoutExt(const QString& path);

// Deletes exactly the file FileName, for good and silently. Wildcards are not expanded: a "*"
// or "?" is part of the name. False, with nothing done, when no such file exists or the name
// is a folder; false when the file could not be deleted.
bool ShellDeleteFile(const QString& fileName);

}  // namespace quorvan
