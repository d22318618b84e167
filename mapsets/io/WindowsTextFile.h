#pragma once
// A small text file for a Windows program (a MapInfo table or workspace): Windows Latin 1,
// every line ended by CR LF.

#include <QString>
#include <QStringList>

namespace quorvan {

// Writes Lines to a temporary file beside FileName and renames it over FileName, so a failed
// write leaves the old file. EInOutError names the file and gives the reason.
void SaveWindowsTextFile(const QString& fileName, const QStringList& lines);

}  // namespace quorvan
