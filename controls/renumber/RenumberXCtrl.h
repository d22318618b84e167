#pragma once
// The Renumber control: the map to renumber, the comparison tolerance and the table of
// assignments that AddAssignment and AddRangeAssignment build, in the order they come; all are
// handed to the Renumber operation when its run method is called.

#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/renumber/Renumber.h"

namespace quorvan {

class CRenumberXCtrl final : public ControlBase<CRenumberXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::renumber::kModule;
  static const automation::DispatchTable<CRenumberXCtrl>& Table();

  std::string GetRenumberMap() const { return renumberMap_; }
  void SetRenumberMap(const std::string& value) { Change(renumberMap_, value); }
  // 0 (the default) matches equal cells only; a negative value raises 0x800A017C.
  float GetComparisonTolerance() const { return tolerance_; }
  void SetComparisonTolerance(float value);

  automation::SCODE AddAssignment(float newValue, float oldValue);
  automation::SCODE AddRangeAssignment(float newValue, float low, float high);
  automation::SCODE Renumber();

  const std::vector<RenumberAssignment>& Assignments() const { return assignments_; }

 protected:
  void OnResetState() override;

 private:
  std::string renumberMap_;
  float tolerance_ = 0.0f;
  std::vector<RenumberAssignment> assignments_;
};

}  // namespace quorvan
