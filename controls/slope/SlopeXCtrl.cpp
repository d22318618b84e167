#include "controls/slope/SlopeXCtrl.h"

#include <cmath>

namespace quorvan {

using namespace automation;
namespace ids = controls::slope;

const DispatchTable<CSlopeXCtrl>& CSlopeXCtrl::Table() {
  using C = CSlopeXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Slope, {Property<C>(ids::SurfaceMap, "SurfaceMap", &C::GetSurfaceMap, &C::SetSurfaceMap),
                               Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
                               Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale)}));
  return table;
}

void CSlopeXCtrl::SetMode(std::int32_t value) {
  if (value < SlopeFITTED || value > SlopeAVERAGE) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CSlopeXCtrl::SetScale(float value) {
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

SCODE CSlopeXCtrl::Slope() {
  return RunOperation<quorvan::Slope>(
      [this](quorvan::Slope& op) {
        return op.SetSurfaceMap(surfaceMap_) && op.SetForMap(GetForMap()) && op.SetMode(mode_) &&
               op.SetScale(scale_);
      },
      [](quorvan::Slope& op) { return op.ExecuteSlope(); });
}

void CSlopeXCtrl::OnResetState() {
  surfaceMap_.clear();
  mode_ = SlopeAVERAGE;
  scale_ = 1.0f;
}

}  // namespace quorvan
