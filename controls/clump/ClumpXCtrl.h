#pragma once
// The Clump control: the map to clump, the number of the first clump and how cells connect,
// handed to the Clump operation when its run method is called. `Mode` read after a run is the
// connection that run used.

#include <cstdint>
#include <string>

#include "controls/clump/Clump.h"
#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CClumpXCtrl final : public ControlBase<CClumpXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::clump::kModule;
  static const automation::DispatchTable<CClumpXCtrl>& Table();

  std::string GetOldMap() const { return oldMap_; }
  void SetOldMap(const std::string& value) { Change(oldMap_, value); }
  float GetAt() const { return at_; }
  void SetAt(float value) { Change(at_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // a ClumpMode; others raise 0x800A017C

  automation::SCODE Clump();

 protected:
  void OnResetState() override;

 private:
  std::string oldMap_;
  float at_ = 1.0f;
  std::int32_t mode_ = ClumpDIAGONALLY;
};

}  // namespace quorvan
