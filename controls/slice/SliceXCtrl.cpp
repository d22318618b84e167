#include "controls/slice/SliceXCtrl.h"

#include <optional>

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::slice;

namespace {

std::optional<double> GivenValue(float value) {
  if (IsNullCell(value)) return std::nullopt;
  return value;
}

}  // namespace

const DispatchTable<CSliceXCtrl>& CSliceXCtrl::Table() {
  using C = CSliceXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Slice, {Property<C>(ids::SliceMap, "SliceMap", &C::GetSliceMap, &C::SetSliceMap),
                               Property<C>(ids::Levels, "Levels", &C::GetLevels, &C::SetLevels),
                               Property<C>(ids::LowValue, "LowValue", &C::GetLowValue, &C::SetLowValue),
                               Property<C>(ids::HighValue, "HighValue", &C::GetHighValue, &C::SetHighValue),
                               Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode)}));
  return table;
}

void CSliceXCtrl::SetLevels(float value) {
  if (!(RoundHalfAway(value) >= 1 && value < 2147483647.0f)) ThrowError(kInvalidPropertyValue);
  Change(levels_, value);
}

void CSliceXCtrl::SetMode(std::int32_t value) {
  if (value != SliceZEROFILL && value != SliceCOMPLETELY) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

SCODE CSliceXCtrl::Slice() {
  return RunOperation<quorvan::Slice>(
      [this](quorvan::Slice& op) {
        // An empty path opens nothing; the execute step then names what is missing.
        return (sliceMap_.empty() || op.SetSliceMap(sliceMap_)) &&
               (GetForMap().empty() || op.SetForMap(GetForMap())) &&
               op.SetLevels(static_cast<std::int32_t>(RoundHalfAway(levels_))) && op.SetLowValue(GivenValue(low_)) &&
               op.SetHighValue(GivenValue(high_)) && op.SetMode(mode_);
      },
      [](quorvan::Slice& op) { return op.ExecuteSlice(); });
}

void CSliceXCtrl::OnResetState() {
  sliceMap_.clear();
  levels_ = 4.0f;
  low_ = kNotGiven;
  high_ = kNotGiven;
  mode_ = SliceZEROFILL;
}

}  // namespace quorvan
