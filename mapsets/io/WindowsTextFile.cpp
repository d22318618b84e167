/*
 * Encodes each line to code page 1252 with CR LF after it, the last line included, and saves the
 * bytes through TSavedFile; Commit is not attempted once Write fails.
 */
#include "mapsets/io/WindowsTextFile.h"

#include <QDir>
#include <QFile>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/WindowsLatin1.h"
#include "platform/files/SavedFile.h"

namespace quorvan {

void SaveWindowsTextFile(const QString& fileName, const QStringList& lines) {
  std::string bytes;
  for (const QString& line : lines) bytes += ToWindowsLatin1(line) + "\r\n";
  TSavedFile file(QFile::encodeName(fileName).toStdString());
  if (!file.Write(bytes) || !file.Commit())
    throw EInOutError("Cannot write \"" + QDir::toNativeSeparators(fileName).toStdString() + "\": " + file.Failure());
}

}  // namespace quorvan
