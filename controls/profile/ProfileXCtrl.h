#pragma once
// The Profile control: the properties of one profile run, handed to the Profile operation when
// its run method is called.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/profile/Profile.h"

namespace quorvan {

class CProfileXCtrl final : public ControlBase<CProfileXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::profile::kModule;
  static const automation::DispatchTable<CProfileXCtrl>& Table();

  std::string GetSurfaceMap() const { return surfaceMap_; }
  void SetSurfaceMap(const std::string& value) { Change(surfaceMap_, value); }
  std::int32_t GetDirection() const { return direction_; }
  void SetDirection(std::int32_t value);  // refused outside the eight directions
  float GetAt() const { return at_; }
  void SetAt(float value);  // a percentage: refused below 0 or not finite
  float GetScale() const { return scale_; }
  void SetScale(float value);  // refused unless above 0 and finite

  automation::SCODE Profile();

 protected:
  void OnResetState() override;

 private:
  std::string surfaceMap_;
  std::int32_t direction_ = ProfileNORTH;
  float at_ = static_cast<float>(quorvan::Profile::kDefaultAt);  // the dialog's "5.0%"
  float scale_ = 1.0f;
};

}  // namespace quorvan
