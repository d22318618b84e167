/*
 * Exposes AddMap and the Relate run method; each run copies the collected maps, with ForMap, into
 * a new Relate operation.
 */
#include "controls/relate/RelateXCtrl.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::relate;

const DispatchTable<CRelateXCtrl>& CRelateXCtrl::Table() {
  using C = CRelateXCtrl;
  static const DispatchTable<C> table(ShellMembers(&C::Relate, {Method<C>(ids::AddMap, "AddMap", &C::AddMap)}));
  return table;
}

SCODE CRelateXCtrl::AddMap(const std::string& map, float weight, float comparisonValue) {
  // An empty path is refused; duplicates are kept, and weight and comparison value are widened
  // from float to double.
  if (map.empty()) return controls::scode_DataEntryFailure;
  maps_.push_back(RelateMap{map, weight, comparisonValue});
  MarkModified();
  return 0;
}

SCODE CRelateXCtrl::Relate() {
  return RunOperation<quorvan::Relate>(
      [this](quorvan::Relate& op) { return op.SetMaps(maps_) && op.SetForMap(GetForMap()); },
      [](quorvan::Relate& op) { return op.ExecuteRelate(); });
}

void CRelateXCtrl::OnResetState() { maps_.clear(); }

}  // namespace quorvan
