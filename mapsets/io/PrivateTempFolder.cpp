#include "mapsets/io/PrivateTempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/files/RegularFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

const QString kOwnerFile = QStringLiteral("owner");

// The start time of a process (clock ticks since boot, field 22 of its stat line); none when
// it is not running.
std::optional<long long> StartTimeOf(long long pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray line = stat.readAll();
  // The command name in parentheses may hold blanks: the fields are counted after it.
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return std::nullopt;
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  long long start = 0;
  if (fields.size() <= 19 || !ParseInt64(fields[19].toStdString(), start)) return std::nullopt;
  return start;
}

// "pid start": who made a folder.
QByteArray OwnerText() {
  return QByteArray::number(qint64(::getpid())) + ' ' + QByteArray::number(StartTimeOf(::getpid()).value_or(-1)) + '\n';
}

bool OwnerIsGone(const QString& folder) {
  const int fd = OpenRegularFile(QFile::encodeName(folder + QLatin1Char('/') + kOwnerFile).toStdString(), 64, nullptr);
  if (fd < 0) return false;  // no record: not ours to judge
  QFile file;
  file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
  long long pid = 0, start = 0;
  if (fields.size() != 2 || !ParseInt64(fields[0].toStdString(), pid) || !ParseInt64(fields[1].toStdString(), start) ||
      pid <= 0)
    return false;
  const std::optional<long long> running = StartTimeOf(pid);
  return !running || *running != start;
}

}  // namespace

int SweepPrivateTempFolders(const QString& folder) {
  int removed = 0;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("quorvan-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
    const QString path = dir.filePath(name);
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
      continue;
    if (OwnerIsGone(path) && QDir(path).removeRecursively()) ++removed;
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
    auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvan-XXXXXX"));
    if (!made->isValid())
      throw std::runtime_error(QStringLiteral("Cannot create a private temporary folder in %1: %2")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()), made->errorString())
                                   .toStdString());
    QFile owner(made->filePath(kOwnerFile));
    if (owner.open(QIODevice::WriteOnly)) owner.write(OwnerText());
    folder = std::move(made);
  }
  return folder->path();
}

}  // namespace quorvan
