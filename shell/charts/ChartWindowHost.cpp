#include "shell/charts/ChartWindowHost.h"

#include <algorithm>

namespace quorvan {
namespace {

std::vector<TSurfaceChartForm*>& Live() {
  static std::vector<TSurfaceChartForm*> live;
  return live;
}

class StandInHost final : public IChartWindowHost {
 public:
  QAction* ChartAction(TChartCommand) override { return nullptr; }
  void UpdateActions() override {}
  void SetStatusText(const QString&) override {}
  IDataInspection* DataInspection() override { return nullptr; }
  std::vector<TSurfaceChartForm*> ChartWindows() const override {
    return {Live().rbegin(), Live().rend()};
  }
  TSaveChangesAnswer& SaveChangesAnswer() override { return FSaveChangesAnswer; }

 private:
  TSaveChangesAnswer FSaveChangesAnswer = TSaveChangesAnswer::Ask;
};

IChartWindowHost& StandIn() {
  static StandInHost standIn;
  return standIn;
}

IChartWindowHost*& Installed() {
  static IChartWindowHost* installed = &StandIn();
  return installed;
}

}  // namespace

IChartWindowHost& ChartWindowHost() { return *Installed(); }

IChartWindowHost* InstallChartWindowHost(IChartWindowHost* host) {
  IChartWindowHost* previous = Installed();
  Installed() = host ? host : &StandIn();
  return previous;
}

namespace detail {
void AddLiveChartWindow(TSurfaceChartForm* window) { Live().push_back(window); }
// std::erase removes every copy of the pointer, so a window added twice is removed entirely.
void RemoveLiveChartWindow(TSurfaceChartForm* window) { std::erase(Live(), window); }
}  // namespace detail

}  // namespace quorvan
