/*
 * Exposes the Interpolate control's properties through a dispatch table and runs the Interpolate
 * operation from them. Setters store values through Change. The setters for Within and Using first
 * refuse any value whose cell count is below 1. Interpolate copies every property into a fresh
 * operation and executes it, and OnResetState puts each property back to its default.
 */
#include "controls/interpolate/InterpolateXCtrl.h"

#include "controls/common/NumericHelpers.h"
#include "controls/interpolate/Interpolate.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::interpolate;

const DispatchTable<CInterpolateXCtrl>& CInterpolateXCtrl::Table() {
  using C = CInterpolateXCtrl;
  // Built once, on first call, and shared by every instance.
  static const DispatchTable<C> table(ShellMembers(
      &C::Interpolate,
      {Property<C>(ids::DataMap, "DataMap", &C::GetDataMap, &C::SetDataMap),
       Property<C>(ids::Continuously, "Continuously", &C::GetContinuously, &C::SetContinuously),
       Property<C>(ids::Within, "Within", &C::GetWithin, &C::SetWithin),
       Property<C>(ids::Using, "Using", &C::GetUsing, &C::SetUsing),
       Property<C>(ids::Substituting, "Substituting", &C::GetSubstituting, &C::SetSubstituting),
       Property<C>(ids::Maximum, "Maximum", &C::GetMaximum, &C::SetMaximum),
       Property<C>(ids::Ignoring, "Ignoring", &C::GetIgnoring, &C::SetIgnoring),
       Property<C>(ids::AroundMap, "AroundMap", &C::GetAroundMap, &C::SetAroundMap),
       Property<C>(ids::ReportFile, "ReportFile", &C::GetReportFile, &C::SetReportFile)}));
  return table;
}

void CInterpolateXCtrl::SetWithin(float value) {
  // The check comes before Change, so a refused value leaves the stored one untouched.
  if (CellCount(value) < 1) ThrowError(kInvalidPropertyValue);
  Change(within_, value);
}

void CInterpolateXCtrl::SetUsing(float value) {
  if (CellCount(value) < 1) ThrowError(kInvalidPropertyValue);
  Change(using_, value);
}

SCODE CInterpolateXCtrl::Interpolate() {
  return RunOperation<quorvan::Interpolate>(
      [this](quorvan::Interpolate& op) {
        // The && chain stops at the first setter that fails and leaves the later ones uncalled;
        // Within and Using reach the operation as cell counts, not as the stored floats.
        return op.SetDataMap(dataMap_) && op.SetAroundMap(aroundMap_) && op.SetForMap(GetForMap()) &&
               op.SetReportFile(reportFile_) && op.SetWithin(CellCount(within_)) && op.SetUsing(CellCount(using_)) &&
               op.SetContinuously(continuously_) && op.SetMaximum(maximum_) && op.SetSubstituting(substituting_) &&
               op.SetIgnoring(ignoring_);
      },
      [](quorvan::Interpolate& op) { return op.ExecuteInterpolate(); });
}

void CInterpolateXCtrl::OnResetState() {
  dataMap_.clear();
  continuously_ = false;
  // These defaults match the member initializers in the header; change both together.
  within_ = 3;
  using_ = 4;
  substituting_ = false;
  maximum_ = true;
  ignoring_ = 0.0f;
  aroundMap_.clear();
  reportFile_.clear();
}

}  // namespace quorvan
