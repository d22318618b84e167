/*
 * Exposes the Drain control's properties through a dispatch table and checks mode, weighting and
 * Scale as they are set. Its run method hands them all, with the result map, to a Drain operation
 * and executes it.
 */
#include "controls/drain/DrainXCtrl.h"

#include <cmath>

namespace quorvan {

using namespace automation;
namespace ids = controls::drain;

const DispatchTable<CDrainXCtrl>& CDrainXCtrl::Table() {
  using C = CDrainXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Drain, {Property<C>(ids::SourceMap, "SourceMap", &C::GetSourceMap, &C::SetSourceMap),
                               Property<C>(ids::OverMap, "OverMap", &C::GetOverMap, &C::SetOverMap),
                               Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
                               Property<C>(ids::Weight, "Weight", &C::GetWeight, &C::SetWeight),
                               Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale)}));
  return table;
}

void CDrainXCtrl::SetMode(std::int32_t value) {
  // A refused value throws before Change, so the property keeps its last accepted value.
  if (value < StreamSTEEPEST || value > DrainROUTED) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CDrainXCtrl::SetWeight(std::int32_t value) {
  if (value != DrainSIMPLY && value != DrainWEIGHTED) ThrowError(kInvalidPropertyValue);
  Change(weight_, value);
}

void CDrainXCtrl::SetScale(float value) {
  // The same test as Drain::SetScale, so a refused Scale never reaches the operation. NaN fails
  // the > comparison and is refused.
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

SCODE CDrainXCtrl::Drain() {
  return RunOperation<quorvan::Drain>(
      [this](quorvan::Drain& op) {
        // The && chain stops at the first setter that returns false, so no later setter runs after
        // a refusal.
        return op.SetSourceMap(sourceMap_) && op.SetOverMap(overMap_) && op.SetForMap(GetForMap()) &&
               op.SetMode(mode_) && op.SetWeight(weight_) && op.SetScale(scale_);
      },
      [](quorvan::Drain& op) { return op.ExecuteDrain(); });
}

void CDrainXCtrl::OnResetState() {
  sourceMap_.clear();
  overMap_.clear();
  // Reset restores the same defaults the fields are declared with.
  mode_ = StreamSTEEPEST;
  weight_ = DrainSIMPLY;
  scale_ = 1.0f;
}

}  // namespace quorvan
