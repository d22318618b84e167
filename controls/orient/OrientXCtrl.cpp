/*
 * Exposes Orient's surface map, mode and scale and runs the Orient operation from them. Setters
 * refuse bad values before Change, and OnResetState restores the defaults.
 */
#include "controls/orient/OrientXCtrl.h"

#include <cmath>

namespace quorvan {

using namespace automation;
namespace ids = controls::orient;

const DispatchTable<COrientXCtrl>& COrientXCtrl::Table() {
  using C = COrientXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Orient, {Property<C>(ids::SurfaceMap, "SurfaceMap", &C::GetSurfaceMap, &C::SetSurfaceMap),
                                Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
                                Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale)}));
  return table;
}

void COrientXCtrl::SetMode(std::int32_t value) {
  // Checked before Change, so a refused mode leaves the stored one.
  if (value != OrientOCTANTS && value != OrientPRECISELY) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void COrientXCtrl::SetScale(float value) {
  // !(value > 0) also refuses NaN, and isfinite refuses infinity.
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

SCODE COrientXCtrl::Orient() {
  return RunOperation<quorvan::Orient>(
      [this](quorvan::Orient& op) {
        // Stops at the first setter that fails.
        return op.SetSurfaceMap(surfaceMap_) && op.SetForMap(GetForMap()) && op.SetMode(mode_) &&
               op.SetScale(scale_);
      },
      [](quorvan::Orient& op) { return op.ExecuteOrient(); });
}

void COrientXCtrl::OnResetState() {
  surfaceMap_.clear();
  // Must match the header's initializers.
  mode_ = OrientOCTANTS;
  scale_ = 1.0f;
}

}  // namespace quorvan
