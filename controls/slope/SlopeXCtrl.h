#pragma once
// The Slope control: the properties of one slope run, handed to the Slope operation when its
// run method is called. Mode and Scale keep what they were given, so reading Mode after a run
// reports the mode the run used.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/slope/Slope.h"

namespace quorvan {

class CSlopeXCtrl final : public ControlBase<CSlopeXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::slope::kModule;
  static const automation::DispatchTable<CSlopeXCtrl>& Table();

  std::string GetSurfaceMap() const { return surfaceMap_; }
  void SetSurfaceMap(const std::string& value) { Change(surfaceMap_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // refused outside the four methods
  float GetScale() const { return scale_; }
  void SetScale(float value);  // refused unless above 0 and finite

  automation::SCODE Slope();

 protected:
  void OnResetState() override;

 private:
  std::string surfaceMap_;
  std::int32_t mode_ = SlopeAVERAGE;  // the engine's default too
  float scale_ = 1.0f;                // distances in cells until a host says otherwise
};

}  // namespace quorvan
