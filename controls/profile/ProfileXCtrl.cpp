#include "controls/profile/ProfileXCtrl.h"

#include <cmath>

namespace quorvan {

using namespace automation;
namespace ids = controls::profile;

const DispatchTable<CProfileXCtrl>& CProfileXCtrl::Table() {
  using C = CProfileXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Profile, {Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale),
                    Property<C>(ids::SurfaceMap, "SurfaceMap", &C::GetSurfaceMap, &C::SetSurfaceMap),
                    Property<C>(ids::Direction, "Direction", &C::GetDirection, &C::SetDirection),
                    Property<C>(ids::At, "At", &C::GetAt, &C::SetAt)}));
  return table;
}

void CProfileXCtrl::SetDirection(std::int32_t value) {
  if (value < ProfileNORTH || value > ProfileSOUTHWEST) ThrowError(kInvalidPropertyValue);
  Change(direction_, value);
}

void CProfileXCtrl::SetAt(float value) {
  if (!(value >= 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(at_, value);
}

void CProfileXCtrl::SetScale(float value) {
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

SCODE CProfileXCtrl::Profile() {
  return RunOperation<quorvan::Profile>(
      [this](quorvan::Profile& op) {
        return op.SetSurfaceMap(surfaceMap_) && op.SetForMap(GetForMap()) && op.SetDirection(direction_) &&
               op.SetAt(at_) && op.SetScale(scale_);
      },
      [](quorvan::Profile& op) { return op.ExecuteProfile(); });
}

void CProfileXCtrl::OnResetState() {
  surfaceMap_.clear();
  direction_ = ProfileNORTH;
  at_ = static_cast<float>(quorvan::Profile::kDefaultAt);
  scale_ = 1.0f;
}

}  // namespace quorvan
