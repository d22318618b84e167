#pragma once
// The Radiate control: the properties of one visibility run, handed to the Radiate operation
// when its run method is called. Reading Mode after a run reports the mode the run used.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/radiate/Radiate.h"

namespace quorvan {

class CRadiateXCtrl final : public ControlBase<CRadiateXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::radiate::kModule;
  static const automation::DispatchTable<CRadiateXCtrl>& Table();

  float GetTo() const { return to_; }
  void SetTo(float value);  // cells, rounded: refused below 1
  std::string GetThruMap() const { return thruMap_; }
  void SetThruMap(const std::string& value) { Change(thruMap_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // refused outside the four modes
  std::string GetViewersMap() const { return viewersMap_; }
  void SetViewersMap(const std::string& value) { Change(viewersMap_, value); }
  std::string GetOntoMap() const { return ontoMap_; }
  void SetOntoMap(const std::string& value) { Change(ontoMap_, value); }
  std::string GetOverMap() const { return overMap_; }
  void SetOverMap(const std::string& value) { Change(overMap_, value); }
  float GetScale() const { return scale_; }
  void SetScale(float value);  // refused unless above 0 and finite
  float GetAt() const { return at_; }
  void SetAt(float value);  // the eye's height: refused when not finite
  float GetIgnoring() const { return ignoring_; }
  void SetIgnoring(float value) { Change(ignoring_, value); }

  automation::SCODE Radiate();

 protected:
  void OnResetState() override;

 private:
  float to_ = 5;
  std::string thruMap_;
  std::int32_t mode_ = RadiateSIMPLY;
  std::string viewersMap_;
  std::string ontoMap_;
  std::string overMap_;
  float scale_ = 1.0f;
  float at_ = 0.0f;
  float ignoring_ = 0.0f;
};

}  // namespace quorvan
