/*
 * Locates shipped data files by probing a list of candidate folders in order and returning the
 * first hit. The user's own files are placed beside the settings store file.
 */
#include "mapsets/options/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/settings/Registry.h"

namespace quorvan {
namespace {

QString ExecutableFolder() {
  // applicationDirPath needs an application object.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Tests and tools without an application object.
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace

QString DataFilePath(const QString& name) {
  QStringList folders;
  // The environment folder is tried first, so it takes precedence over every other candidate.
  const QString fromEnvironment = qEnvironmentVariable("QUORVAN_DATA_DIR");
  if (!fromEnvironment.isEmpty()) folders << fromEnvironment;
  const QString executable = ExecutableFolder();
  // Without an executable folder, the three candidates relative to it are skipped.
  if (!executable.isEmpty())
    folders << executable + QStringLiteral("/../data") << executable + QStringLiteral("/data")
            << executable + QStringLiteral("/" QUORVAN_INSTALLED_DATA_DIR);
  // The source tree's data folder, fixed at build time, is tried last.
  folders << QStringLiteral(QUORVAN_SOURCE_DATA_DIR);
  for (const QString& folder : folders) {
    const QFileInfo file(QDir(folder), name);
    // isFile rejects a directory of that name; cleanPath folds the "..", turning
    // /opt/q/bin/../data/x into /opt/q/data/x.
    if (file.isFile()) return QDir::cleanPath(file.absoluteFilePath());
  }
  return QString();
}

QString UserFilePath(const QString& name) {
  // The file need not exist; only the settings store's folder is used.
  return QFileInfo(Registry::StorageFileName()).absoluteDir().filePath(name);
}

}  // namespace quorvan
