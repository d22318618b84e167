#pragma once
// The Relate control: the maps added with AddMap, each with its weight and comparison value,
// and the result map (ForMap), handed to the Relate operation by its run method. The list is
// kept until the control is reset. No property page.

#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/relate/Relate.h"

namespace quorvan {

class CRelateXCtrl final : public ControlBase<CRelateXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::relate::kModule;
  static const automation::DispatchTable<CRelateXCtrl>& Table();

  automation::SCODE Relate();
  automation::SCODE AddMap(const std::string& map, float weight, float comparisonValue);

 protected:
  void OnResetState() override;

 private:
  std::vector<RelateMap> maps_;
};

}  // namespace quorvan
