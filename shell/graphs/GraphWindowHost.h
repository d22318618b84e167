#pragma once
// The main window as a graph window sees it: the commands of the graph's pop-up menu and of a
// double click on it, and the enabling of the main window's commands after the graph's tool
// or view changed. The main window installs its own; until it does, a stand-in offers no
// command.

class QAction;

namespace quorvan {

enum class TGraphCommand { Properties, ResetView, SavePictureAs, CloseGraph };

class IGraphWindowHost {
 public:
  virtual ~IGraphWindowHost() = default;
  // The main window's action for Command; null when it has none.
  virtual QAction* GraphAction(TGraphCommand command) = 0;
  // The main window recomputes its commands' states.
  virtual void UpdateActions() = 0;
};

IGraphWindowHost& GraphWindowHost();
// Installs Host (null: the stand-in); returns what was installed before.
IGraphWindowHost* InstallGraphWindowHost(IGraphWindowHost* host);

}  // namespace quorvan
