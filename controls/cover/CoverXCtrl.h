#pragma once
// The Cover control: the maps that AddMap lists, bottom first, and the value that leaves a
// map transparent, handed to the Cover operation when its run method is called.

#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/cover/Cover.h"

namespace quorvan {

class CCoverXCtrl final : public ControlBase<CCoverXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::cover::kModule;
  static const automation::DispatchTable<CCoverXCtrl>& Table();

  float GetIgnoring() const { return ignoring_; }
  void SetIgnoring(float value) { Change(ignoring_, value); }

  // Keeps the map's path for the next run; an empty path is refused (scode_DataEntryFailure).
  automation::SCODE AddMap(const std::string& map);
  automation::SCODE Cover();

  const std::vector<std::string>& Maps() const { return maps_; }

 protected:
  void OnResetState() override;

 private:
  float ignoring_ = 0.0f;
  std::vector<std::string> maps_;
};

}  // namespace quorvan
