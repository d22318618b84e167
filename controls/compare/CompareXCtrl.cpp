/*
 * Exposes the Compare operation as a control. The dispatch table binds five string properties and
 * the Compare run method, which hands the stored strings to a new quorvan::Compare and executes
 * it. OnResetState clears every property.
 */
#include "controls/compare/CompareXCtrl.h"

#include "controls/compare/Compare.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::compare;

const DispatchTable<CCompareXCtrl>& CCompareXCtrl::Table() {
  using C = CCompareXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Compare, {Property<C>(ids::OutputFile, "OutputFile", &C::GetOutputFile, &C::SetOutputFile),
                    Property<C>(ids::Map1, "Map1", &C::GetMap1, &C::SetMap1),
                    Property<C>(ids::Map2, "Map2", &C::GetMap2, &C::SetMap2),
                    Property<C>(ids::Map1Classes, "Map1Classes", &C::GetMap1Classes, &C::SetMap1Classes),
                    Property<C>(ids::Map2Classes, "Map2Classes", &C::GetMap2Classes, &C::SetMap2Classes)}));
  return table;
}

SCODE CCompareXCtrl::Compare() {
  return RunOperation<quorvan::Compare>(
      [this](quorvan::Compare& op) {
        // The && chain stops at the first setter that fails, so only that setter's error is
        // recorded.
        return op.SetMap1(map1_) && op.SetMap2(map2_) && op.SetClassNames(map1Classes_, map2Classes_) &&
               op.SetOutputFile(outputFile_);
      },
      [](quorvan::Compare& op) { return op.ExecuteCompare(); });
}

void CCompareXCtrl::OnResetState() {
  outputFile_.clear();
  map1_.clear();
  map2_.clear();
  map1Classes_.clear();
  map2Classes_.clear();
}

}  // namespace quorvan
