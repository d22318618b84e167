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

  // A number, as the hosts hand numbers over; kept as given. The run takes it to the nearest
  // whole number and refuses one outside 1 to 255 with a record that says so.
  float GetNumberOfClusters() const { return numberOfClusters_; }
  void SetNumberOfClusters(float value) { Change(numberOfClusters_, value); }

  automation::SCODE Cluster();
  automation::SCODE AddMap(const std::string& map);

 protected:
  void OnResetState() override;

 private:
  float numberOfClusters_ = 2;
  std::vector<std::string> maps_;
};

}  // namespace quorvan
