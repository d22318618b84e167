#include "mapsets/io/WindowsTextFile.h"

#include <QDir>
#include <QSaveFile>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/WindowsLatin1.h"

namespace quorvan {

void SaveWindowsTextFile(const QString& fileName, const QStringList& lines) {
  std::string bytes;
  for (const QString& line : lines) bytes += ToWindowsLatin1(line) + "\r\n";
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
      !file.commit())
    throw EInOutError("Cannot write \"" + QDir::toNativeSeparators(fileName).toStdString() +
                      "\": " + file.errorString().toStdString());
}

}  // namespace quorvan
