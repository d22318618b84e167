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

// Makes Folder's record and takes its lock for the rest of the process's life (the descriptor
// is never closed). It is locked under another name first, so a sweep never finds it unlocked.
// Empty, or the system's reason.
std::string HoldOwnerRecord(const QString& folder) {
  const std::string pending = Native(folder + QStringLiteral("/owner.new"));
  const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  if (!TakeLiveLock(fd) || std::rename(pending.c_str(), Native(folder + QLatin1Char('/') + kOwnerFile).c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::close(fd);
    return reason;
  }
  return {};
}

}  // namespace

int SweepPrivateTempFolders(const QString& folder) {
  int removed = 0;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("quorvan-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
    const QString path = dir.filePath(name);
    struct stat status {};
    if (::lstat(Native(path).c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
      continue;
    if (MakerIsGone(Native(path + QLatin1Char('/') + kOwnerFile)) && QDir(path).removeRecursively()) ++removed;
  }
  return removed;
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
    if (const std::string failure = HoldOwnerRecord(made->path()); !failure.empty())
      throw refuse(QString::fromStdString(failure));
    folder = std::move(made);
  }
  return folder->path();
}

}  // namespace quorvan
