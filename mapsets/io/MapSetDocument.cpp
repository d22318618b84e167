#include "mapsets/io/MapSetDocument.h"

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
  void CloseMapSet(bool) override { FGaveUp = true; }

 private:
  ScopedMapSetWindows FInstalled;
  IMapSetWindows& FWindows;
  bool FGaveUp = false;
};

std::string LocalPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

TMapSetDocument::TMapSetDocument() : FSet(std::make_unique<TGridSet>()) { FSet->FIsNew = true; }

TMapSetDocument::~TMapSetDocument() = default;

const QString& TMapSetDocument::FileName() const { return FSet->FFileName; }
bool TMapSetDocument::IsNew() const { return FSet->FIsNew; }
bool TMapSetDocument::Modified() const { return FSet->Modified(); }

bool TMapSetDocument::Read(const QString& fileName) {
  const QString oldName = FSet->FFileName;
  const bool wasNew = FSet->FIsNew;
  FSet->FFileName = fileName;
  FSet->FIsNew = false;
  TReadWindows windows;
  try {
    LoadMapSet(*FSet);
  } catch (...) {
    FSet->FFileName = oldName;
    FSet->FIsNew = wasNew;
    throw;
  }
  if (windows.GaveUp()) return false;
  FSet->History().Clear();  // reading is no change to undo
  FSet->SetModified(false);
  return true;
}

void TMapSetDocument::Lock(const QString& fileName, std::chrono::milliseconds wait) {
  FLock.reset();
  FLock.emplace(fileName, wait);
  FLockedName = fileName;
}

void TMapSetDocument::LockNew(const QString& fileName) {
  FLock.reset();
  FLock.emplace(fileName, TFileLock::TNewFile{});
  FLockedName = fileName;
}

void TMapSetDocument::Unlock() { FLock.reset(); }

bool TMapSetDocument::ChangedOnDisk() const {
  const std::string path = LocalPath(FSet->FFileName);
  const TFileStamp& read = FSet->FDiskStamp;
  return read.Exists() && read.path == path && FileStampOf(path) != read;
}

TMapSetDocument::TSaveEnd TMapSetDocument::Save() {
  const QString name = FSet->FFileName;
  for (;;) {
    if (FLock && FLockedName == name) return Write();
    // What the user agrees to replace: the file as it is before the question.
    const TFileStamp seen = FileStampOf(LocalPath(name));
    if (const std::optional<TChangedOnDisk> answer = AskAboutChangedMapSet(*FSet)) switch (*answer) {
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
        lock.emplace(name, [&] { return !(cancelled = !progress.Step(0)); });
      } catch (...) {
        if (!cancelled) throw;
      }
    }
    if (cancelled) return TSaveEnd::Cancelled;
    // Another program saved while the question was open or while this waited: ask again.
    if (FileStampOf(LocalPath(name)) != seen) continue;
    return Write();  // the lock goes as this returns
  }
}

TMapSetDocument::TSaveEnd TMapSetDocument::Write() {
  if (!SaveMapSet(*FSet)) return TSaveEnd::Cancelled;
  FSet->FIsNew = false;
  return TSaveEnd::Saved;
}

TMapSetDocument::TSaveEnd TMapSetDocument::SaveAs(const QString& fileName) {
  const QString oldName = FSet->FFileName;
  const bool wasNew = FSet->FIsNew;
  const TFileStamp oldStamp = FSet->FDiskStamp;
  FSet->FFileName = fileName;
  FSet->FIsNew = false;
  TSaveEnd end = TSaveEnd::Cancelled;
  try {
    end = Save();
  } catch (...) {
    FSet->FFileName = oldName;
    FSet->FIsNew = wasNew;
    FSet->FDiskStamp = oldStamp;
    throw;
  }
  if (end != TSaveEnd::Saved) {
    FSet->FFileName = oldName;
    FSet->FIsNew = wasNew;
    FSet->FDiskStamp = oldStamp;
  }
  return end;
}

}  // namespace quorvan
