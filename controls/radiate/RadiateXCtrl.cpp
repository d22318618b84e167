/*
 * Exposes the Radiate operation's settings as automation properties and checks some of them as
 * they are set. On the run method it copies them into a new Radiate operation and executes it.
 * To_, Mode, Scale and At throw kInvalidPropertyValue before anything changes; the other
 * properties take any value and leave the checking to the operation. OnResetState puts every
 * property back to the defaults of its member initialisers.
 */
#include "controls/radiate/RadiateXCtrl.h"

#include <cmath>

#include "controls/common/NumericHelpers.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::radiate;

const DispatchTable<CRadiateXCtrl>& CRadiateXCtrl::Table() {
  using C = CRadiateXCtrl;
  // A function-local static, so the table is built once, on the first call, and shared by every
  // instance.
  static const DispatchTable<C> table(
      ShellMembers(&C::Radiate, {Property<C>(ids::To_, "To_", &C::GetTo, &C::SetTo),
                                 Property<C>(ids::ThruMap, "ThruMap", &C::GetThruMap, &C::SetThruMap),
                                 Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
                                 Property<C>(ids::ViewersMap, "ViewersMap", &C::GetViewersMap, &C::SetViewersMap),
                                 Property<C>(ids::OntoMap, "OntoMap", &C::GetOntoMap, &C::SetOntoMap),
                                 Property<C>(ids::OverMap, "OverMap", &C::GetOverMap, &C::SetOverMap),
                                 Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale),
                                 Property<C>(ids::At, "At", &C::GetAt, &C::SetAt),
                                 Property<C>(ids::Ignoring, "Ignoring", &C::GetIgnoring, &C::SetIgnoring)}));
  return table;
}

void CRadiateXCtrl::SetTo(float value) {
  if (CellCount(value) < 1) ThrowError(kInvalidPropertyValue);
  Change(to_, value);
}

void CRadiateXCtrl::SetMode(std::int32_t value) {
  if (value < RadiateSIMPLY || value > RadiateDEGREES) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CRadiateXCtrl::SetScale(float value) {
  // Written as !(value > 0) so that NaN, for which every comparison is false, is refused along
  // with 0 and negatives.
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

void CRadiateXCtrl::SetAt(float value) {
  if (!std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(at_, value);
}

SCODE CRadiateXCtrl::Radiate() {
  return RunOperation<quorvan::Radiate>(
      [this](quorvan::Radiate& op) {
        // The setters run in the order the operation needs: Ignoring and To_ before the
        // ViewersMap, the other maps after it. Because && short-circuits, no later setter runs
        // once one has returned false.
        return op.SetIgnoring(ignoring_) && op.SetTo(CellCount(to_)) && op.SetViewersMap(viewersMap_) &&
               op.SetOverMap(overMap_) && op.SetThruMap(thruMap_) && op.SetOntoMap(ontoMap_) &&
               op.SetForMap(GetForMap()) && op.SetAt(at_) && op.SetMode(mode_) && op.SetScale(scale_);
      },
      [](quorvan::Radiate& op) { return op.ExecuteRadiate(); });
}

void CRadiateXCtrl::OnResetState() {
  to_ = 5;
  thruMap_.clear();
  mode_ = RadiateSIMPLY;
  viewersMap_.clear();
  ontoMap_.clear();
  overMap_.clear();
  scale_ = 1.0f;
  at_ = 0.0f;
  ignoring_ = 0.0f;
}

}  // namespace quorvan
