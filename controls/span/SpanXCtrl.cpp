/*
 * Holds the properties of one distance run and exposes them, with the Span run method, through a
 * dispatch table. Span builds the operation, hands it the properties, then executes it.
 */
#include "controls/span/SpanXCtrl.h"

#include <cmath>

#include "controls/common/NumericHelpers.h"
#include "controls/span/Span.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::span;

const DispatchTable<CSpanXCtrl>& CSpanXCtrl::Table() {
  using C = CSpanXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Span, {Property<C>(ids::SpanMap, "SpanMap", &C::GetSpanMap, &C::SetSpanMap),
                              Property<C>(ids::Within, "Within", &C::GetWithin, &C::SetWithin),
                              Property<C>(ids::Precisely, "Precisely", &C::GetPrecisely, &C::SetPrecisely),
                              Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale)}));
  return table;
}

void CSpanXCtrl::SetWithin(float value) {
  // Within is kept as a float and converted with CellCount here and again when the run starts.
  if (CellCount(value) < 1) ThrowError(kInvalidPropertyValue);
  Change(within_, value);
}

void CSpanXCtrl::SetScale(float value) {
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

SCODE CSpanXCtrl::Span() {
  return RunOperation<quorvan::Span>(
      [this](quorvan::Span& op) {
        // The && chain stops at the first setter that fails, so the later setters are skipped and
        // ExecuteSpan runs only when every one succeeds.
        return op.SetSpanMap(spanMap_) && op.SetForMap(GetForMap()) && op.SetWithin(CellCount(within_)) &&
               op.SetPrecisely(precisely_) && op.SetScale(scale_);
      },
      [](quorvan::Span& op) { return op.ExecuteSpan(); });
}

// Restores the same defaults as the member initializers.
void CSpanXCtrl::OnResetState() {
  spanMap_.clear();
  within_ = 3;
  precisely_ = false;
  scale_ = 1.0f;
}

}  // namespace quorvan
