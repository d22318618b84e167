/*
 * Binds the Regress control to automation and, on a run, passes its dependent map, independent
 * maps, ForMap and ToFile through the Regress operation's setters before executing it.
 */
#include "controls/regress/RegressXCtrl.h"

#include "controls/regress/Regress.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::regress;

const DispatchTable<CRegressXCtrl>& CRegressXCtrl::Table() {
  using C = CRegressXCtrl;
  // Built once on first call and shared by all instances; the shell supplies the common members,
  // with Regress as the run method.
  static const DispatchTable<C> table(ShellMembers(
      &C::Regress, {Property<C>(ids::DependentMap, "DependentMap", &C::GetDependentMap, &C::SetDependentMap),
                    Property<C>(ids::ToFile, "ToFile", &C::GetToFile, &C::SetToFile),
                    Method<C>(ids::AddIndependentMap, "AddIndependentMap", &C::AddIndependentMap)}));
  return table;
}

SCODE CRegressXCtrl::AddIndependentMap(const std::string& map, const std::string& name) {
  if (map.empty()) return controls::scode_DataEntryFailure;
  independents_.emplace_back(map, name);
  MarkModified();
  return 0;
}

SCODE CRegressXCtrl::Regress() {
  return RunOperation<quorvan::Regress>(
      [this](quorvan::Regress& op) {
        // The && chain stops at the first setter that returns false.
        return op.SetDependentMap(dependentMap_) && op.SetIndependentMaps(independents_) &&
               op.SetForMap(GetForMap()) && op.SetToFile(toFile_);
      },
      [](quorvan::Regress& op) { return op.ExecuteRegress(); });
}

void CRegressXCtrl::OnResetState() {
  dependentMap_.clear();
  toFile_.clear();
  independents_.clear();
}

}  // namespace quorvan
