/*
 * Reserves unique temporary names by creating files in the private temporary folder, strips
 * extensions from file names, and deletes single files without following links.
 */
#include "mapsets/io/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "mapsets/io/PrivateTempFolder.h"

namespace quorvan {

QString GetUniqueTempFileName() {
  const QString folder = PrivateTempFolder();
  QTemporaryFile file(folder + QStringLiteral("/~PVXXXXXX.tmp"));
  // Kept on disk after close so that the name stays taken.
  file.setAutoRemove(false);
  if (!file.open())
    throw std::runtime_error(QStringLiteral("GetUniqueTempFileName: cannot create a temporary file in %1: %2")
                                 .arg(folder, file.errorString())
                                 .toStdString());
  const QString path = file.fileName();
  file.close();
  // Drops the four characters of ".tmp": "/tmp/q/~PVa1B2c3.tmp" gives "/tmp/q/~PVa1B2c3".
  return path.left(path.size() - 4);
}

QString FileNameWithoutExt(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name whose only dot comes first, such as ".cfg", gives an empty result.
  return dot < 0 ? name : name.left(dot);
}

bool ShellDeleteFile(const QString& fileName) {
  if (fileName.isEmpty()) return false;
  const std::filesystem::path path(QFile::encodeName(fileName).toStdString());
  std::error_code error;
  // The link itself, not what it points to, is the file named.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return false;
  // remove reports false when nothing was removed, so a file that vanished since the check also
  // gives false.
  return std::filesystem::remove(path, error) && !error;
}

}  // namespace quorvan
