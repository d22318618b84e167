#include "platform/host/OutsidePrograms.h"

namespace quorvan::host {
namespace {

class AbsentMapInfo final : public IMapInfoProgram {
 public:
  std::optional<QStringList> RunningTables() override { return std::nullopt; }
  void Do(const QString&) override {}
  bool OpenWorkspace(const QString&) override { return false; }
};

class AbsentSurfer final : public ISurferProgram {
 public:
  bool Start() override { return false; }
  void AddMap(TSurferMap, const QString&, const QString&) override {}
  void Show() override {}
};

}  // namespace

IMapInfoProgram& MapInfoProgram() {
  static AbsentMapInfo program;
  return program;
}

ISurferProgram& SurferProgram() {
  static AbsentSurfer program;
  return program;
}

}  // namespace quorvan::host
