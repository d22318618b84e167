#pragma once
// The Describe control: the map to describe and the report file, handed to the Describe
// operation by its run method. No result map, no property page.

#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CDescribeXCtrl final : public ControlBase<CDescribeXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::describe::kModule;
  static const automation::DispatchTable<CDescribeXCtrl>& Table();

  std::string GetReportFile() const { return reportFile_; }
  void SetReportFile(const std::string& value) { Change(reportFile_, value); }
  std::string GetDescribeMap() const { return describeMap_; }
  void SetDescribeMap(const std::string& value) { Change(describeMap_, value); }
  std::string GetMapClasses() const { return mapClasses_; }
  void SetMapClasses(const std::string& value) { Change(mapClasses_, value); }

  automation::SCODE Describe();

 protected:
  void OnResetState() override;

 private:
  std::string reportFile_;
  std::string describeMap_;
  std::string mapClasses_;
};

}  // namespace quorvan
