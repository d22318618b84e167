#pragma once
// The Compare control: two maps and the output file, handed to the Compare operation by its
// run method. No result map, no property page.

#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CCompareXCtrl final : public ControlBase<CCompareXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::compare::kModule;
  static const automation::DispatchTable<CCompareXCtrl>& Table();

  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { Change(outputFile_, value); }
  std::string GetMap1() const { return map1_; }
  void SetMap1(const std::string& value) { Change(map1_, value); }
  std::string GetMap2() const { return map2_; }
  void SetMap2(const std::string& value) { Change(map2_, value); }

  automation::SCODE Compare();

 protected:
  void OnResetState() override;

 private:
  std::string outputFile_;
  std::string map1_;
  std::string map2_;
};

}  // namespace quorvan
