/*
 * Keeps the Cover control's state for automation and hands it to the Cover operation. AddMap
 * appends paths, and the run method replays them in order into a fresh operation together with
 * ForMap and Ignoring. OnResetState clears both the list and Ignoring.
 */
#include "controls/cover/CoverXCtrl.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::cover;

const DispatchTable<CCoverXCtrl>& CCoverXCtrl::Table() {
  using C = CCoverXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Cover, {Property<C>(ids::Ignoring, "Ignoring", &C::GetIgnoring, &C::SetIgnoring),
                               Method<C>(ids::AddMap, "AddMap", &C::AddMap)}));
  return table;
}

SCODE CCoverXCtrl::AddMap(const std::string& map) {
  // An empty path stores nothing and leaves the control unmodified.
  if (map.empty()) return controls::scode_DataEntryFailure;
  maps_.push_back(map);
  MarkModified();
  return 0;
}

SCODE CCoverXCtrl::Cover() {
  return RunOperation<quorvan::Cover>(
      [this](quorvan::Cover& op) {
        // Setup stops at the first map that cannot be opened, so the maps after it are never
        // opened.
        for (const std::string& map : maps_)
          if (!op.AddMap(map)) return false;
        // An empty ForMap opens nothing; the execute step then names what is missing.
        return (GetForMap().empty() || op.SetForMap(GetForMap())) && op.SetIgnoring(ignoring_);
      },
      [](quorvan::Cover& op) { return op.ExecuteCover(); });
}

void CCoverXCtrl::OnResetState() {
  ignoring_ = 0.0f;
  maps_.clear();
}

}  // namespace quorvan
