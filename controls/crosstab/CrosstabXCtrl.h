#pragma once
// The Crosstab control: two maps with their labels and class names, the mode and the report
// file, handed to
// the Crosstab operation by its run method. No result map, no property page.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/crosstab/Crosstab.h"

namespace quorvan {

class CCrosstabXCtrl final : public ControlBase<CCrosstabXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::crosstab::kModule;
  static const automation::DispatchTable<CCrosstabXCtrl>& Table();

  std::string GetMap1() const { return map1_; }
  void SetMap1(const std::string& value) { Change(map1_, value); }
  std::string GetMap2() const { return map2_; }
  void SetMap2(const std::string& value) { Change(map2_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // a CrosstabMode; others raise 0x800A017C
  std::string GetToFile() const { return toFile_; }
  void SetToFile(const std::string& value) { Change(toFile_, value); }
  std::string GetMap1Label() const { return map1Label_; }
  void SetMap1Label(const std::string& value) { Change(map1Label_, value); }
  std::string GetMap2Label() const { return map2Label_; }
  void SetMap2Label(const std::string& value) { Change(map2Label_, value); }
  std::string GetMap1Classes() const { return map1Classes_; }
  void SetMap1Classes(const std::string& value) { Change(map1Classes_, value); }
  std::string GetMap2Classes() const { return map2Classes_; }
  void SetMap2Classes(const std::string& value) { Change(map2Classes_, value); }

  automation::SCODE Crosstab();

 protected:
  void OnResetState() override;

 private:
  std::string map1_;
  std::string map2_;
  std::int32_t mode_ = CrosstabSIMPLY;
  std::string toFile_;
  std::string map1Label_;
  std::string map2Label_;
  std::string map1Classes_;
  std::string map2Classes_;
};

}  // namespace quorvan
