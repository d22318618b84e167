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
  std::string GetMap1Classes() const { return map1Classes_; }
  void SetMap1Classes(const std::string& value) { Change(map1Classes_, value); }
  std::string GetMap2Classes() const { return map2Classes_; }
  void SetMap2Classes(const std::string& value) { Change(map2Classes_, value); }

  automation::SCODE Compare();

 protected:
  void OnResetState() override;

 private:
  std::string outputFile_;
  std::string map1_;
  std::string map2_;
  std::string map1Classes_;
  std::string map2Classes_;
};

}  // namespace quorvan
