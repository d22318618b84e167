#pragma once
// The map set a tool works on: its document (MapSetDocument.h) with the windows the set has,
// none shown but all kept for the save (TKeptMapSetWindows), and no undo history. Every failure is said on the
// console under the tool's name; the tool then exits with ExitBadInput.

#include <QString>
#include <functional>

#include "mapsets/io/MapSetDocument.h"
#include "mapsets/model/MapSetWindows.h"

namespace quorvan::tools {

class TToolMapSet {
 public:
  explicit TToolMapSet(QString program);

  TMapSetDocument& Document() { return FDocument; }
  TGridSet& Set() { return FDocument.Set(); }

  // Takes the lock of FileName for a read-modify-save, waiting up to WaitSeconds (--wait).
  bool Lock(const QString& fileName, int waitSeconds);
  // Makes FileName for a new set and takes its lock (TMapSetDocument::LockNew): a file there
  // already is refused as an output that exists.
  bool LockNew(const QString& fileName);
  // Reads FileName (a wrong version, a cancel or an unreadable file is said).
  bool Open(const QString& fileName);
  // Saves the set to its file.
  bool Save();

 private:
  // Runs Lock; false when it threw, having said why.
  bool Took(const QString& fileName, int waitSeconds, const std::function<void()>& lock);

  QString FProgram;
  TKeptMapSetWindows FWindows;
  ScopedMapSetWindows FInstalled;
  TMapSetDocument FDocument;  // after the windows: they may show its set to its end
};

}  // namespace quorvan::tools
