#pragma once
// The Slice control: the map to slice, the number of levels, the range and what cells outside
// it receive, handed to the Slice operation when its run method is called. A LowValue or
// HighValue left at the null value (3.4e38, the default) stands for the map's smallest or
// largest value. `Mode` read after a run is the mode that run used.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/slice/Slice.h"

namespace quorvan {

class CSliceXCtrl final : public ControlBase<CSliceXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::slice::kModule;
  static const automation::DispatchTable<CSliceXCtrl>& Table();

  std::string GetSliceMap() const { return sliceMap_; }
  void SetSliceMap(const std::string& value) { Change(sliceMap_, value); }
  float GetLevels() const { return levels_; }
  void SetLevels(float value);  // rounded; fewer than 1 level raises 0x800A017C
  float GetLowValue() const { return low_; }
  void SetLowValue(float value) { Change(low_, value); }
  float GetHighValue() const { return high_; }
  void SetHighValue(float value) { Change(high_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // a SliceMode; others raise 0x800A017C

  automation::SCODE Slice();

 protected:
  void OnResetState() override;

 private:
  static constexpr float kNotGiven = static_cast<float>(NullCellValue);

  std::string sliceMap_;
  float levels_ = 4.0f;
  float low_ = kNotGiven;
  float high_ = kNotGiven;
  std::int32_t mode_ = SliceZEROFILL;
};

}  // namespace quorvan
