#include "mapsets/io/StagedFileSet.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/PrivateTempFolder.h"
#include "platform/files/SavedFile.h"

namespace quorvan {
namespace {

const QString kStagingPattern = QStringLiteral("~PV-*");
// A name no writer of a set uses: every member is named after the destination.
const QString kOwnerRecord = QStringLiteral(".~PV-owner");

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
  SweepAbandonedFolders(folder_, kStagingPattern, kOwnerRecord);
  staging_ = std::make_unique<QTemporaryDir>(folder_ + QStringLiteral("/~PV-XXXXXX"));
  std::string failure;
  if (!staging_->isValid()) failure = staging_->errorString().toStdString();
  else ownerLock_ = HoldFolderOwnerRecord(staging_->path(), kOwnerRecord, &failure);
  if (ownerLock_ < 0) throw EInOutError("Cannot write in the folder " + Quoted(folder_) + ": " + failure);
  path_ = staging_->filePath(info.fileName());
}

TStagedFileSet::~TStagedFileSet() {
  staging_.reset();
  if (ownerLock_ >= 0) ::close(ownerLock_);
}

void TStagedFileSet::Commit() {
  const QDir staged(staging_->path());
  QStringList names = staged.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  names.removeOne(kOwnerRecord);
  QStringList extensions = replaced_;
  // Every member is checked before any is moved: a set is put in place whole or not at all.
  std::vector<TStagedReplacement> set;
  for (const QString& name : names) {
    const QString to = QDir(folder_).filePath(name);
    std::string failure;
    TStagedReplacement member{QFile::encodeName(staged.filePath(name)).toStdString(),
                              FollowLinks(QFile::encodeName(to).toStdString(), &failure), 0};
    if (!member.target.empty()) failure = CheckReplaceable(member.target, &member.mode);
    if (!failure.empty()) throw EInOutError("Cannot write " + Quoted(to) + ": " + failure);
    set.push_back(std::move(member));
    if (BaseOf(name) == baseName_) extensions << name.mid(baseName_.size());
  }
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, &failed, &failure))
    throw EInOutError("Cannot write " + Quoted(QDir(folder_).filePath(names[qsizetype(failed)])) + ": " + failure);
  // The rest of the old set: an upper-case ".DBF" beside the new ".dbf", an index of the old table.
  const QDir folder(folder_);
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (names.contains(entry) || BaseOf(entry) != baseName_) continue;
    if (extensions.contains(entry.mid(baseName_.size()), Qt::CaseInsensitive)) QFile::remove(folder.filePath(entry));
  }
}

}  // namespace quorvan
