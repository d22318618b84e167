#pragma once
// The Cluster control: the maps added with AddMap, the number of clusters and the result map
// (ForMap), handed to the Cluster operation by its run method. The list is kept until the
// control is reset. No property page.

#include <cstdint>
#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CClusterXCtrl final : public ControlBase<CClusterXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::cluster::kModule;
  static const automation::DispatchTable<CClusterXCtrl>& Table();

  // Kept as given; the run refuses a number outside 1 to 255 with a record that says so.
  std::int32_t GetNumberOfClusters() const { return numberOfClusters_; }
  void SetNumberOfClusters(std::int32_t value) { Change(numberOfClusters_, value); }

  automation::SCODE Cluster();
  automation::SCODE AddMap(const std::string& map);

 protected:
  void OnResetState() override;

 private:
  std::int32_t numberOfClusters_ = 2;
  std::vector<std::string> maps_;
};

}  // namespace quorvan
