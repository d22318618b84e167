/*
 * Keeps MapInfo tables behind stable ids. Register turns a path into a canonical key and an id,
 * which is its list place plus 1. GetHandle opens the library table behind an id only when no
 * handle is held for it. FOpenHandles lists the handles held open, and before each new open
 * CloseLeastRecentlyUsed frees one once the limit is reached. The one manager lives in a
 * function-local static next to the library's start and stop, so its tables close before the
 * library shuts down.
 */
#include "mapsets/io/TableManager.h"

#include "mapsets/io/MFALError.h"
#include "platform/tables/Mfal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quorvan {
namespace {

// Paths name files as typed (file names are case-sensitive here); spellings of one file meet
// in its canonical path.
QString TableKey(const QString& fileName) {
  // A path to an existing file resolves at once. Otherwise the cleaned absolute path is used, or
  // its own canonical form, so "gone/../b.tab" still meets "b.tab" when only the folder "gone" is
  // missing.
  const QFileInfo info(fileName);
  if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty()) return canonical;
  const QString cleaned = QDir::cleanPath(info.absoluteFilePath());
  const QString canonical = QFileInfo(cleaned).canonicalFilePath();
  return canonical.isEmpty() ? cleaned : canonical;
}

struct MfalUnit {
  MfalUnit() {
    if (!mfal::Initialize(mfal::kLibraryVersion))
      throw ECannotInitMFAL(LocalizeText("Could not initialize MapInfo File Access Library") + " (" +
                            QString::fromStdString(mfal::GetLastErrorText()) + ")");
  }
  // The member's own destructor then calls CloseAll again, but every entry is reset by then, so no
  // library call follows Shutdown.
  ~MfalUnit() {
    manager.CloseAll();  // tables first, while the library still runs
    mfal::Shutdown();
  }
  TTableManager manager;
};

}  // namespace

TTableManager& TableManager() {
  // A start-up failure throws out of the static's initialization, so the next call tries again.
  static MfalUnit unit;
  return unit.manager;
}

TTableManager::~TTableManager() { CloseAll(); }

int TTableManager::Register(const QString& fileName, int mode) {
  const QString key = TableKey(fileName);
  // Only live entries match, so a closed table's slot stays unused and its file gets a new id; a
  // found entry keeps the mode it was first registered with.
  const auto found = std::find_if(FTables.begin(), FTables.end(), [&](const Entry& e) { return e.Hist && e.Name == key; });
  int id = static_cast<int>(found - FTables.begin()) + 1;
  if (found == FTables.end()) {
    auto hist = std::make_unique<TTabHist>();
    hist->OpenMode = mode;
    hist->LastUse = TTabHist::Clock::now();
    FTables.push_back({key, std::move(hist)});
    id = static_cast<int>(FTables.size());
  }
  int handle = -1;
  if (GetHandle(id, handle)) return id;
  // The slot stays, empty, so the ids after it keep their places and the failed id is never handed
  // out again.
  FTables[id - 1].Name.clear();
  FTables[id - 1].Hist.reset();
  return -1;
}

bool TTableManager::GetHandle(int id, int& handle) {
  handle = -1;
  // Cleared first so that OpenFailure speaks of this call only.
  FOpenFailure.clear();
  if (id < 1 || id > static_cast<int>(FTables.size())) return false;
  TTabHist* entry = FTables[id - 1].Hist.get();
  if (entry == nullptr) return false;
  // Touching also gives an entry zeroed by an earlier eviction a nonzero LastUse again, making it
  // eligible for later eviction.
  TouchTable(*entry);
  if (IsHandleOpen(entry->Handle)) {
    handle = entry->Handle;
    return true;
  }
  // Room is made before opening: with 35 open, one closes and the new handle makes 35 again.
  CloseLeastRecentlyUsed();
  const int opened = mfal::OpenTable(QFile::encodeName(FTables[id - 1].Name).toStdString(), entry->OpenMode);
  if (opened <= 0) {
    FOpenFailure = QString::fromStdString(mfal::GetLastErrorText());
    return false;
  }
  entry->Handle = opened;
  AddHandle(opened);
  handle = opened;
  return true;
}

void TTableManager::CloseLeastRecentlyUsed() {
  if (OpenHandleCount() < kMostOpenHandles) return;
  // Only entries whose handle is open can make room; on equal times the later entry goes.
  TTabHist* oldest = nullptr;
  for (const Entry& e : FTables)
    if (e.Hist && e.Hist->LastUse != TTabHist::Clock::time_point{} && IsHandleOpen(e.Hist->Handle) &&
        (oldest == nullptr || e.Hist->LastUse <= oldest->LastUse))
      oldest = e.Hist.get();
  if (oldest == nullptr) return;
  mfal::CloseTable(oldest->Handle);
  RemoveHandle(oldest->Handle);  // the library lets go of a handle even when closing reports trouble
  oldest->Handle = -1;
  oldest->LastUse = {};
}

void TTableManager::CloseTable(int id) {
  if (id < 1 || id > static_cast<int>(FTables.size())) return;
  Entry& e = FTables[id - 1];
  if (e.Hist && IsHandleOpen(e.Hist->Handle)) {
    mfal::CloseTable(e.Hist->Handle);
    RemoveHandle(e.Hist->Handle);
  }
  e.Hist.reset();
  e.Name.clear();
}

void TTableManager::CloseAll() {
  // Closing an already emptied entry does nothing, so a second CloseAll makes no library calls.
  for (int id = static_cast<int>(FTables.size()); id >= 1; --id) CloseTable(id);
}

int TTableManager::IndexOfHandle(int handle) const {
  const auto found = std::find(FOpenHandles.begin(), FOpenHandles.end(), handle);
  return found == FOpenHandles.end() ? -1 : static_cast<int>(found - FOpenHandles.begin());
}

bool TTableManager::IsHandleOpen(int handle) const { return IndexOfHandle(handle) >= 0; }

void TTableManager::AddHandle(int handle) {
  if (!IsHandleOpen(handle)) FOpenHandles.push_back(handle);
}

void TTableManager::RemoveHandle(int handle) {
  const int index = IndexOfHandle(handle);
  if (index >= 0) FOpenHandles.erase(FOpenHandles.begin() + index);
}

void TTableManager::TouchTable(TTabHist& entry) { entry.LastUse = TTabHist::Clock::now(); }

}  // namespace quorvan
