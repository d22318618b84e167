#include "mapsets/io/StagedFileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "mapsets/io/InOutError.h"
#include "platform/files/PrivateFolder.h"
#include "platform/files/SavedFile.h"

namespace quorvan {
namespace {

std::string Quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path).toStdString() + "\""; }

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The name up to its last "."; the whole name when it has none.
QString BaseOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? fileName.left(dot) : fileName;
}

// The names of what is not a folder in the folder Fd (or, without one, Folder); in a private
// folder, only those of its user.
QStringList FilesIn(const QString& folder, bool own = false, int fd = -1) {
  QStringList names;
  DIR* dir = nullptr;
  if (fd >= 0) {
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir && listed >= 0) ::close(listed);
  } else {
    dir = ::opendir(Native(folder).c_str());
  }
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat status {};
    if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode) &&
        !(own && IsPrivateFolderOwnName(entry->d_name)))
      names << QFile::decodeName(entry->d_name);
  }
  ::closedir(dir);
  names.sort();
  return names;
}

// The private folder as its descriptor names it, for the writers, which take paths: whoever
// renames the folder or puts a link under its name afterwards cannot send their files elsewhere.
std::string ThroughDescriptor(const TPrivateFolder& folder) {
  const std::string self = "/proc/self/fd/" + std::to_string(folder.Fd());
  struct stat named {}, held {};
  if (::stat(self.c_str(), &named) == 0 && ::fstat(folder.Fd(), &held) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino)
    return self;
  return folder.Path();
}

}  // namespace

TStagedFileSet::TStagedFileSet(const QString& destination, QStringList replacedExtensions)
    : replaced_(std::move(replacedExtensions)) {
  const QFileInfo info(destination);
  folder_ = info.absolutePath();
  baseName_ = BaseOf(info.fileName());
  // Nothing is written under the program's own names, which the commit would not take as the set's.
  if (const std::string why = OwnNameFailure(Native(destination)); !why.empty())
    throw EInOutError("Cannot write " + Quoted(destination) + ": " + why.substr(why.rfind(": ") + 2));
  if (!QDir().mkpath(folder_)) throw EInOutError("Cannot create the folder " + Quoted(folder_) + ".");
  staging_ = std::make_unique<TPrivateFolder>(Native(folder_), TFolderUse::Staging);
  if (!staging_->Made()) throw EInOutError("Cannot write in the folder " + Quoted(folder_) + ": " + staging_->Failure());
  path_ = QDir(QFile::decodeName(ThroughDescriptor(*staging_).c_str())).filePath(info.fileName());
}

TStagedFileSet::~TStagedFileSet() = default;

void TStagedFileSet::Commit() {
  // Only what this process wrote into its own folder.
  const QString stagedFolder = QFile::decodeName(staging_->Path().c_str());
  const QStringList names = FilesIn(stagedFolder, true, staging_->Fd());
  QStringList extensions = replaced_;
  // Every member is checked before any is moved: a set is put in place whole or not at all.
  std::vector<TStagedReplacement> set;
  QStringList members;
  for (const QString& name : names) {
    const QString to = QDir(folder_).filePath(name);
    std::string failure;
    TStagedReplacement member{Native(QDir(stagedFolder).filePath(name)), FollowLinks(Native(to), &failure), 0,
                              staging_->Path(), staging_->Fd()};
    if (!member.target.empty()) failure = CheckReplaceable(member.target, &member.mode);
    if (!failure.empty()) throw EInOutError("Cannot write " + Quoted(to) + ": " + failure);
    set.push_back(std::move(member));
    members << to;
    if (BaseOf(name) == baseName_) extensions << name.mid(baseName_.size());
  }
  // The rest of the old set goes with it: an upper-case ".DBF" beside the new ".dbf", an index
  // of the old table.
  for (const QString& entry : FilesIn(folder_)) {
    if (names.contains(entry) || BaseOf(entry) != baseName_ ||
        !extensions.contains(entry.mid(baseName_.size()), Qt::CaseInsensitive))
      continue;
    set.push_back({{}, Native(QDir(folder_).filePath(entry)), 0, staging_->Path(), staging_->Fd()});
    members << QDir(folder_).filePath(entry);
  }
  std::size_t failed = 0;
  std::string failure;
  if (!ReplaceAllWithStaged(set, staging_->Path(), &failed, &failure))
    throw EInOutError("Cannot write " + Quoted(members[qsizetype(failed)]) + ": " + failure);
}

}  // namespace quorvan
