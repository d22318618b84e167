/*
 * Holds the Crosstab control's properties for automation and copies them into a fresh Crosstab
 * operation when its run method is called. Table maps each property and the run method to its
 * dispatch id. OnResetState returns every property to its default.
 */
#include "controls/crosstab/CrosstabXCtrl.h"

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::crosstab;

const DispatchTable<CCrosstabXCtrl>& CCrosstabXCtrl::Table() {
  using C = CCrosstabXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Crosstab, {Property<C>(ids::Map1, "Map1", &C::GetMap1, &C::SetMap1),
                     Property<C>(ids::Map2, "Map2", &C::GetMap2, &C::SetMap2),
                     Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
                     Property<C>(ids::ToFile, "ToFile", &C::GetToFile, &C::SetToFile),
                     Property<C>(ids::Map1Label, "Map1Label", &C::GetMap1Label, &C::SetMap1Label),
                     Property<C>(ids::Map2Label, "Map2Label", &C::GetMap2Label, &C::SetMap2Label),
                     Property<C>(ids::Map1Classes, "Map1Classes", &C::GetMap1Classes, &C::SetMap1Classes),
                     Property<C>(ids::Map2Classes, "Map2Classes", &C::GetMap2Classes, &C::SetMap2Classes)}));
  return table;
}

void CCrosstabXCtrl::SetMode(std::int32_t value) {
  // Out-of-range values are refused before Change, so the stored mode keeps its last valid value.
  if (value != CrosstabSIMPLY && value != CrosstabCOMPLETELY) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

SCODE CCrosstabXCtrl::Crosstab() {
  return RunOperation<quorvan::Crosstab>(
      [this](quorvan::Crosstab& op) {
        // Setup stops at the first failing setter. An empty Map1 gives code 20 and an empty ToFile
        // gives code 21; an empty Map2 is accepted and yields a frequency table.
        return op.SetMap1(map1_) && op.SetMap2(map2_) && op.SetMode(mode_) &&
               op.SetLabels(map1Label_, map2Label_) && op.SetClassNames(map1Classes_, map2Classes_) &&
               op.SetToFile(toFile_);
      },
      [](quorvan::Crosstab& op) { return op.ExecuteCrosstab(); });
}

void CCrosstabXCtrl::OnResetState() {
  map1_.clear();
  map2_.clear();
  mode_ = CrosstabSIMPLY;
  toFile_.clear();
  // Cleared labels reach SetLabels as empty and become "Map 1" and "Map 2".
  map1Label_.clear();
  map2Label_.clear();
  map1Classes_.clear();
  map2Classes_.clear();
}

}  // namespace quorvan
