#include "mapsets/io/PrivateTempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/files/LiveLock.h"

namespace quorvan {
namespace {

const QString kOwnerFile = QStringLiteral("owner");

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

int HoldFolderOwnerRecord(const QString& folder, const QString& record, std::string* failure) {
  // Locked under another name first, so a sweep never finds the record unlocked.
  const std::string pending = Native(folder + QLatin1Char('/') + record + QStringLiteral(".new"));
  const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 && TakeLiveLock(fd) &&
      std::rename(pending.c_str(), Native(folder + QLatin1Char('/') + record).c_str()) == 0)
    return fd;
  if (failure) *failure = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return -1;
}

int SweepAbandonedFolders(const QString& folder, const QString& pattern, const QString& record) {
  int removed = 0;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
    const QString path = dir.filePath(name);
    struct stat status {};
    if (::lstat(Native(path).c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
      continue;
    if (MakerIsGone(Native(path + QLatin1Char('/') + record)) && QDir(path).removeRecursively()) ++removed;
  }
  return removed;
}

int SweepPrivateTempFolders(const QString& folder) {
  return SweepAbandonedFolders(folder, QStringLiteral("quorvan-*"), kOwnerFile);
}

QString PrivateTempFolder() {
  // Destroyed with the other statics at exit, which removes the folder and its contents.
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder) {
    static const bool swept = [] {
      SweepPrivateTempFolders(QDir::tempPath());
      return true;
    }();
    (void)swept;
    auto refuse = [](const QString& reason) {
      return std::runtime_error(QStringLiteral("Cannot create a private temporary folder in %1: %2")
                                    .arg(QDir::toNativeSeparators(QDir::tempPath()), reason)
                                    .toStdString());
    };
    auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvan-XXXXXX"));
    if (!made->isValid()) throw refuse(made->errorString());
    // Held for the rest of the process's life: the descriptor is never closed.
    if (std::string failure; HoldFolderOwnerRecord(made->path(), kOwnerFile, &failure) < 0)
      throw refuse(QString::fromStdString(failure));
    folder = std::move(made);
  }
  return folder->path();
}

}  // namespace quorvan
