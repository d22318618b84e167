#pragma once
// Recording fakes of MapInfo and Surfer for the send-to tests.

#include <QList>
#include <stdexcept>

#include "platform/host/OutsidePrograms.h"

namespace quorvan::host {

class FakeMapInfo final : public IMapInfoProgram {
 public:
  std::optional<QStringList> tables;  // set: MapInfo runs with these tables open
  bool canStart = false;              // OpenWorkspace succeeds
  QStringList statements;
  QStringList openedWorkspaces;

  std::optional<QStringList> RunningTables() override { return tables; }
  void Do(const QString& statement) override { statements << statement; }
  bool OpenWorkspace(const QString& fileName) override {
    if (canStart) openedWorkspaces << fileName;
    return canStart;
  }
};

class FakeSurfer final : public ISurferProgram {
 public:
  struct Map {
    TSurferMap kind;
    QString gridFile;
    QString name;
  };
  bool runs = true;
  QString failOn;  // AddMap throws for this overlay name
  QList<Map> maps;
  int shows = 0;

  bool Start() override { return runs; }
  void AddMap(TSurferMap kind, const QString& gridFile, const QString& name) override {
    if (name == failOn) throw std::runtime_error("the plot could not be made");
    maps.append({kind, gridFile, name});
  }
  void Show() override { ++shows; }
};

}  // namespace quorvan::host
