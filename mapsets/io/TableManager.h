#pragma once
// The registry of MapInfo tables in use. Each table file gets a virtual id for good (its place
// in the list plus 1; ids are never reused); the library handle behind an id is opened when
// needed and may be closed to make room: at most 35 handles are open at once, and the one used
// longest ago goes first. Used from one thread.

#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace quorvan {

class TTabHist {
 public:
  using Clock = std::chrono::steady_clock;

  int OpenMode = 1;             // 1 read, 2 read and write
  Clock::time_point LastUse{};  // zero once its handle was closed to make room
  int Handle = -1;              // -1 when not open
};

class TTableManager {
 public:
  static constexpr int kMostOpenHandles = 35;

  TTableManager() = default;
  virtual ~TTableManager();
  TTableManager(const TTableManager&) = delete;
  TTableManager& operator=(const TTableManager&) = delete;

  // The virtual id of FileName, registering it with Mode when new; -1 when it cannot be opened.
  // One file (however its path is spelt) has one id while registered.
  int Register(const QString& fileName, int mode);
  // False for an unknown or closed id, or when the library cannot open the file.
  bool GetHandle(int id, int& handle);
  void CloseLeastRecentlyUsed();
  void CloseTable(int id);
  void CloseAll();

  int IndexOfHandle(int handle) const;
  bool IsHandleOpen(int handle) const;
  void AddHandle(int handle);
  void RemoveHandle(int handle);
  void TouchTable(TTabHist& entry);

  int LastIdSelected() const { return FLastIdSelected; }
  void SetLastIdSelected(int id) { FLastIdSelected = id; }
  int OpenHandleCount() const { return static_cast<int>(FOpenHandles.size()); }
  // Why the library could not open the file in the last GetHandle; empty when it was not asked.
  const QString& OpenFailure() const { return FOpenFailure; }

 private:
  struct Entry {
    QString Name;  // empty once closed
    std::unique_ptr<TTabHist> Hist;
  };

  int FLastIdSelected = -10;
  std::vector<Entry> FTables;
  std::vector<int> FOpenHandles;
  QString FOpenFailure;
};

// The one manager, made on first use together with the table library; raises ECannotInitMFAL
// when the library cannot start.
TTableManager& TableManager();

}  // namespace quorvan
