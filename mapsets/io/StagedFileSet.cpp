#include "mapsets/io/StagedFileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mapsets/io/InOutError.h"
#include "platform/files/SavedFile.h"

namespace quorvan {
namespace {

std::string Quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path).toStdString() + "\""; }

// The name up to its last "."; the whole name when it has none.
QString BaseOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? fileName.left(dot) : fileName;
}

}  // namespace

TStagedFileSet::TStagedFileSet(const QString& destination, QStringList replacedExtensions)
    : replaced_(std::move(replacedExtensions)) {
  const QFileInfo info(destination);
  folder_ = info.absolutePath();
  baseName_ = BaseOf(info.fileName());
  if (!QDir().mkpath(folder_)) throw EInOutError("Cannot create the folder " + Quoted(folder_) + ".");
  staging_ = std::make_unique<QTemporaryDir>(folder_ + QStringLiteral("/~PV-XXXXXX"));
  if (!staging_->isValid())
    throw EInOutError("Cannot write in the folder " + Quoted(folder_) + ": " +
                      staging_->errorString().toStdString());
  path_ = staging_->filePath(info.fileName());
}

void TStagedFileSet::Commit() {
  const QDir staged(staging_->path());
  const QStringList names = staged.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  QStringList extensions = replaced_;
  for (const QString& name : names) {
    const QString from = staged.filePath(name);
    const QString to = QDir(folder_).filePath(name);
    // rename(2) replaces the old file in one step: there is never a moment without either. A
    // replaced file keeps its permissions; a new one has the umask's.
    const std::string target = FollowLinks(QFile::encodeName(to).toStdString());
    unsigned mode = 0;
    std::string failure = CheckReplaceable(target, &mode);
    if (!failure.empty() ||
        !ReplaceWithStaged(QFile::encodeName(from).toStdString(), target, mode, TSaveSync::None, &failure))
      throw EInOutError("Cannot write " + Quoted(to) + ": " + failure);
    if (BaseOf(name) == baseName_) extensions << name.mid(baseName_.size());
  }
  // The rest of the old set: an upper-case ".DBF" beside the new ".dbf", an index of the old table.
  const QDir folder(folder_);
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (names.contains(entry) || BaseOf(entry) != baseName_) continue;
    if (extensions.contains(entry.mid(baseName_.size()), Qt::CaseInsensitive)) QFile::remove(folder.filePath(entry));
  }
}

}  // namespace quorvan
