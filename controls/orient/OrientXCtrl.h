#pragma once
// The Orient control: the properties of one aspect run, handed to the Orient operation when its
// run method is called. Reading Mode after a run reports the mode the run used.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/orient/Orient.h"

namespace quorvan {

class COrientXCtrl final : public ControlBase<COrientXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::orient::kModule;
  static const automation::DispatchTable<COrientXCtrl>& Table();

  std::string GetSurfaceMap() const { return surfaceMap_; }
  void SetSurfaceMap(const std::string& value) { Change(surfaceMap_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // refused outside OCTANTS and PRECISELY
  float GetScale() const { return scale_; }
  void SetScale(float value);  // refused unless above 0 and finite

  automation::SCODE Orient();

 protected:
  void OnResetState() override;

 private:
  std::string surfaceMap_;
  std::int32_t mode_ = OrientOCTANTS;
  float scale_ = 1.0f;
};

}  // namespace quorvan
