#pragma once
// The Correlate control: the maps added with AddMap, an optional dependent map and the report
// file, handed to the Correlate operation by its run method. The list is kept until the
// control is reset. No result map, no property page.

#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CCorrelateXCtrl final : public ControlBase<CCorrelateXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::correlate::kModule;
  static const automation::DispatchTable<CCorrelateXCtrl>& Table();

  std::string GetToFile() const { return toFile_; }
  void SetToFile(const std::string& value) { Change(toFile_, value); }
  std::string GetDependentMap() const { return dependentMap_; }
  void SetDependentMap(const std::string& value) { Change(dependentMap_, value); }

  automation::SCODE Correlate();
  automation::SCODE AddMap(const std::string& map);

 protected:
  void OnResetState() override;

 private:
  std::string toFile_;
  std::string dependentMap_;
  std::vector<std::string> maps_;
};

}  // namespace quorvan
