#pragma once
// The Drain control: the properties of one drainage run, handed to the Drain operation when its
// run method is called.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/drain/Drain.h"

namespace quorvan {

class CDrainXCtrl final : public ControlBase<CDrainXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::drain::kModule;
  static const automation::DispatchTable<CDrainXCtrl>& Table();

  std::string GetSourceMap() const { return sourceMap_; }
  void SetSourceMap(const std::string& value) { Change(sourceMap_, value); }
  std::string GetOverMap() const { return overMap_; }
  void SetOverMap(const std::string& value) { Change(overMap_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // refused outside STEEPEST, ABSOLUTELY, THINNED, ROUTED
  std::int32_t GetWeight() const { return weight_; }
  void SetWeight(std::int32_t value);  // refused outside SIMPLY and WEIGHTED
  float GetScale() const { return scale_; }
  void SetScale(float value);  // refused unless above 0 and finite

  automation::SCODE Drain();

 protected:
  void OnResetState() override;

 private:
  std::string sourceMap_;
  std::string overMap_;
  std::int32_t mode_ = StreamSTEEPEST;
  std::int32_t weight_ = DrainSIMPLY;
  float scale_ = 1.0f;
};

}  // namespace quorvan
