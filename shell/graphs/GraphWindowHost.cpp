#include "shell/graphs/GraphWindowHost.h"

namespace quorvan {
namespace {

class StandInHost final : public IGraphWindowHost {
 public:
  QAction* GraphAction(TGraphCommand) override { return nullptr; }
  void UpdateActions() override {}
};

IGraphWindowHost& StandIn() {
  static StandInHost standIn;
  return standIn;
}

IGraphWindowHost*& Installed() {
  static IGraphWindowHost* installed = &StandIn();
  return installed;
}

}  // namespace

IGraphWindowHost& GraphWindowHost() { return *Installed(); }

IGraphWindowHost* InstallGraphWindowHost(IGraphWindowHost* host) {
  IGraphWindowHost* previous = Installed();
  Installed() = host ? host : &StandIn();
  return previous;
}

}  // namespace quorvan
