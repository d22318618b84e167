#pragma once
// The Regress control: the dependent map, the independent maps added with AddIndependentMap
// (each with the name the report gives it), the result map (ForMap) and the report file
// (ToFile), handed to the Regress operation by its run method. The list is kept until the
// control is reset. No property page.

#include <string>
#include <utility>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CRegressXCtrl final : public ControlBase<CRegressXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::regress::kModule;
  static const automation::DispatchTable<CRegressXCtrl>& Table();

  std::string GetDependentMap() const { return dependentMap_; }
  void SetDependentMap(const std::string& value) { Change(dependentMap_, value); }
  std::string GetToFile() const { return toFile_; }
  void SetToFile(const std::string& value) { Change(toFile_, value); }

  automation::SCODE Regress();
  automation::SCODE AddIndependentMap(const std::string& map, const std::string& name);

 protected:
  void OnResetState() override;

 private:
  std::string dependentMap_;
  std::string toFile_;
  std::vector<std::pair<std::string, std::string>> independents_;
};

}  // namespace quorvan
