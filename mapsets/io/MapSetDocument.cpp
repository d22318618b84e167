/*
 * Ties a grid set to its file on disk: naming it, opening it, locking it, and saving it while
 * catching changes made by other programs. FDiskStamp records the file as it was last read or
 * written; ChangedOnDisk compares against it, and Save passes it to the changed-file question. A
 * held lock whose file identity matches lets Save write at once. Otherwise Save asks, waits for a
 * TMapSetLock under a progress display, and asks again if the file changed meanwhile. Open and
 * SaveAs put the previous naming back when they throw.
 */
#include "mapsets/io/MapSetDocument.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/UndoHistory.h"
#include "platform/host/Services.h"

namespace quorvan {
namespace {

// The installed windows during a read, but for the reader giving up on the file: noted here
// instead of closing the set under the reader's caller.
class TReadWindows final : public IMapSetWindows {
 public:
  // FInstalled is declared before FWindows and so is built first. FWindows then binds to the
  // windows FInstalled reports as previous, which receive every call except CloseMapSet.
  TReadWindows() : FInstalled(*this), FWindows(*FInstalled.Previous()) {}
  bool GaveUp() const { return FGaveUp; }

  std::vector<TMapSetWindow> ListWindows() const override { return FWindows.ListWindows(); }
  void OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool activate,
                       const std::optional<TWindowPlacement>& placement) override {
    FWindows.OpenChartWindow(set, state, activate, placement);
  }
  void OpenGraphWindow(TGridSet& set, const TGraphWindowState& state,
                       const std::optional<TWindowPlacement>& placement) override {
    FWindows.OpenGraphWindow(set, state, placement);
  }
  void ShowResult(void* handle, TGridSet& set, const TResultView& view) override { FWindows.ShowResult(handle, set, view); }
  void MarkSaved(void* handle) override { FWindows.MarkSaved(handle); }
  void SetChart3dChecked(bool checked) override { FWindows.SetChart3dChecked(checked); }
  // A give-up by the reader is only recorded here; Open checks it afterwards and returns False.
  void CloseMapSet(bool) override { FGaveUp = true; }

 private:
  ScopedMapSetWindows FInstalled;
  IMapSetWindows& FWindows;
  bool FGaveUp = false;
};

std::string LocalPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

TMapSetDocument::TMapSetDocument() : FSet(std::make_unique<TGridSet>()) { Name(UntitledMapSetName, true); }

TMapSetDocument::~TMapSetDocument() = default;

const QString& TMapSetDocument::FileName() const { return FSet->FFileName; }
bool TMapSetDocument::IsNew() const { return FSet->FIsNew; }
bool TMapSetDocument::Modified() const { return FSet->Modified(); }

void TMapSetDocument::Name(const QString& fileName, bool isNew) {
  FSet->FFileName = fileName;
  FSet->FIsNew = isNew;
}

TMapSetDocument::TFileIdentity TMapSetDocument::IdentityOf(const QString& fileName) {
  struct stat status {};
  // An existing file is known by device and inode, which stat takes through symbolic links, so two
  // paths to one file compare equal.
  if (::stat(QFile::encodeName(fileName).constData(), &status) == 0) return {status.st_dev, status.st_ino, {}};
  const QFileInfo info(fileName);
  // A file that does not exist yet is known by its directory's device and inode plus its own name,
  // so two spellings of the same missing file still match.
  if (::stat(QFile::encodeName(info.path()).constData(), &status) == 0)
    return {status.st_dev, status.st_ino, info.fileName()};
  return {0, 0, info.absoluteFilePath()};  // nowhere: the text is all there is
}

void TMapSetDocument::Create(const QString& name) {
  Name(name.isEmpty() ? UntitledMapSetName : name, true);
  FDiskStamp = {};
  FSet->ClearHistory();
}

bool TMapSetDocument::Open(const QString& fileName) {
  const QString oldName = FSet->FFileName;
  const bool wasNew = FSet->FIsNew;
  Name(fileName, false);  // the windows the file opens name it
  TReadWindows windows;
  std::optional<TFileStamp> read;
  try {
    read = LoadMapSet(*FSet, fileName);
  } catch (...) {
    Name(oldName, wasNew);
    throw;
  }
  // When the read gives nothing or the reader gives up, the stamp and undo history stay as they
  // were.
  if (!read || windows.GaveUp()) return false;
  FDiskStamp = *read;
  FSet->ClearHistory();  // reading is no change to undo
  FSet->SetModified(false);
  return true;
}

void TMapSetDocument::Lock(const QString& fileName, std::chrono::milliseconds wait) {
  // The old lock is released before the new one is taken. The file's identity is kept so that Save
  // can compare against it.
  FLock.reset();
  FLock.emplace(fileName, wait);
  FLockedFile = IdentityOf(fileName);
}

void TMapSetDocument::LockNew(const QString& fileName) {
  FLock.reset();
  FLock.emplace(fileName, TFileLock::TNewFile{});
  FLockedFile = IdentityOf(fileName);
}

void TMapSetDocument::Unlock() { FLock.reset(); }

bool TMapSetDocument::ChangedOnDisk() const {
  const std::string path = LocalPath(FSet->FFileName);
  // Only a stamp taken for this same path is compared, so a stamp of another path counts as no
  // change.
  return FDiskStamp.Exists() && FDiskStamp.path == path && FileStampOf(path) != FDiskStamp;
}

TMapSetDocument::TSaveEnd TMapSetDocument::Save() {
  const QString name = FSet->FFileName;
  for (;;) {
    // The held lock is used only when it was taken on the file now named, compared by identity
    // rather than by spelling.
    if (FLock && FLockedFile == IdentityOf(name)) {
      const TSaveEnd end = Write(*FLock);
      // The save put a new file in the old one's place and moved the lock onto it.
      if (end == TSaveEnd::Saved) FLockedFile = IdentityOf(name);
      return end;
    }
    // What the user agrees to replace: the file as it is before the question.
    const TFileStamp seen = FileStampOf(LocalPath(name));
    if (const std::optional<TChangedOnDisk> answer = AskAboutChangedMapSet(name, FDiskStamp)) switch (*answer) {
        case TChangedOnDisk::Overwrite: break;
        case TChangedOnDisk::Cancel: return TSaveEnd::Cancelled;
        case TChangedOnDisk::SaveAs: return TSaveEnd::SaveAs;
        case TChangedOnDisk::Reload: return TSaveEnd::Reload;
      }
    bool cancelled = false;
    std::optional<TMapSetLock> lock;
    {
      host::IProgress& progress = host::Progress();
      progress.Start(QStringLiteral("Waiting for Map Set..."),
                     QStringLiteral("Another program is saving %1").arg(QFileInfo(name).fileName()));
      host::ProgressCloser closer(progress);
      try {
        // Waiting goes on while Step returns true. Once Step returns false, cancelled is set and
        // the callback returns false.
        lock.emplace(name, [&] { return !(cancelled = !progress.Step(0)); });
      } catch (...) {
        // A failure that follows the user's cancel is swallowed and reported as Cancelled below;
        // any other failure is rethrown.
        if (!cancelled) throw;
      }
    }
    if (cancelled) return TSaveEnd::Cancelled;
    // Another program saved while the question was open or while this waited: ask again.
    if (FileStampOf(LocalPath(name)) != seen) continue;
    return Write(*lock);  // the lock goes as this returns
  }
}

TMapSetDocument::TSaveEnd TMapSetDocument::Write(TMapSetLock& lock) {
  const std::optional<TFileStamp> written = SaveMapSet(*FSet, FSet->FFileName, &lock.FileLock());
  // A cancelled write leaves the stamp and the new flag unchanged.
  if (!written) return TSaveEnd::Cancelled;
  FDiskStamp = *written;
  FSet->FIsNew = false;
  return TSaveEnd::Saved;
}

TMapSetDocument::TSaveEnd TMapSetDocument::SaveAs(const QString& fileName) {
  const QString oldName = FSet->FFileName;
  const bool wasNew = FSet->FIsNew;
  const TFileStamp oldStamp = FDiskStamp;
  const auto restore = [&] {
    Name(oldName, wasNew);
    FDiskStamp = oldStamp;
  };
  Name(fileName, false);
  // The old file's stamp does not describe the new name, so it is emptied for this save.
  FDiskStamp = {};
  TSaveEnd end = TSaveEnd::Cancelled;
  try {
    end = Save();
  } catch (...) {
    restore();
    throw;
  }
  // Cancelled, SaveAs and Reload also restore the old name, new flag and stamp, as a throw does.
  if (end != TSaveEnd::Saved) restore();
  return end;
}

}  // namespace quorvan
