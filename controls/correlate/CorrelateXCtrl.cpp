#include "controls/correlate/CorrelateXCtrl.h"

#include "controls/correlate/Correlate.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::correlate;

const DispatchTable<CCorrelateXCtrl>& CCorrelateXCtrl::Table() {
  using C = CCorrelateXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Correlate, {Property<C>(ids::ToFile, "ToFile", &C::GetToFile, &C::SetToFile),
                      Property<C>(ids::DependentMap, "DependentMap", &C::GetDependentMap, &C::SetDependentMap),
                      Method<C>(ids::AddMap, "AddMap", &C::AddMap)}));
  return table;
}

SCODE CCorrelateXCtrl::AddMap(const std::string& map) {
  if (map.empty()) return controls::scode_DataEntryFailure;
  maps_.push_back(map);
  MarkModified();
  return 0;
}

SCODE CCorrelateXCtrl::Correlate() {
  return RunOperation<quorvan::Correlate>(
      [this](quorvan::Correlate& op) {
        return op.SetMaps(maps_) && op.SetDependentMap(dependentMap_) && op.SetToFile(toFile_);
      },
      [](quorvan::Correlate& op) { return op.ExecuteCorrelate(); });
}

void CCorrelateXCtrl::OnResetState() {
  toFile_.clear();
  dependentMap_.clear();
  maps_.clear();
}

}  // namespace quorvan
