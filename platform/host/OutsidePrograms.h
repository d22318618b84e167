#pragma once
// The two desktop programs that send-to hands layers to, as far as the program drives them
// through their automation. Neither exists on this system: the real implementations
// (MapInfoProgram(), SurferProgram()) answer that they are not there, and callers tell the
// user so after writing the files; tests drive recording fakes.

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvan::host {

class IMapInfoProgram {
 public:
  virtual ~IMapInfoProgram() = default;
  // Attaches to a running MapInfo and lists its open tables (file names, lower-cased);
  // nothing when none runs.
  virtual std::optional<QStringList> RunningTables() = 0;
  // Runs one MapBasic statement in the running MapInfo it attached to.
  virtual void Do(const QString& statement) = 0;
  // Opens the workspace in a MapInfo started for it; false when MapInfo cannot be started.
  virtual bool OpenWorkspace(const QString& fileName) = 0;
};

// The kinds of map Surfer plots a grid as, numbered as Surfer's automation takes them.
enum class TSurferMap : int { ContourMap = 0, Wireframe = 1, VectorMap = 2, ReliefMap = 3 };

class ISurferProgram {
 public:
  virtual ~ISurferProgram() = default;
  // Starts Surfer (or attaches to it); false when it cannot run here.
  virtual bool Start() = 0;
  // A new plot document with one map of GridFile, of Kind (a contour map is filled), its
  // overlay named Name. Throws when Surfer fails.
  virtual void AddMap(TSurferMap kind, const QString& gridFile, const QString& name) = 0;
  // Brings Surfer's window up.
  virtual void Show() = 0;
};

// The programs as this system has them: not at all.
IMapInfoProgram& MapInfoProgram();
ISurferProgram& SurferProgram();

}  // namespace quorvan::host
