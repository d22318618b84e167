#include "controls/size/SizeXCtrl.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::size;

const DispatchTable<CSizeXCtrl>& CSizeXCtrl::Table() {
  using C = CSizeXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Size, {Property<C>(ids::OldMap, "OldMap", &C::GetOldMap, &C::SetOldMap)}));
  return table;
}

SCODE CSizeXCtrl::Size() {
  return RunOperation<quorvan::Size>(
      [this](quorvan::Size& op) {
        // An empty path opens nothing; the execute step then names what is missing.
        return (oldMap_.empty() || op.SetOldMap(oldMap_)) && (GetForMap().empty() || op.SetForMap(GetForMap()));
      },
      [](quorvan::Size& op) { return op.ExecuteSize(); });
}

}  // namespace quorvan
