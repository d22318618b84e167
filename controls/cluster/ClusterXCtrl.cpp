/*
 * Exposes NumberOfClusters and AddMap to automation hosts; a run hands the collected maps, the
 * count and ForMap to a new Cluster operation and executes it.
 */
#include "controls/cluster/ClusterXCtrl.h"

#include "controls/cluster/Cluster.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::cluster;

const DispatchTable<CClusterXCtrl>& CClusterXCtrl::Table() {
  using C = CClusterXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Cluster,
      {Property<C>(ids::NumberOfClusters, "NumberOfClusters", &C::GetNumberOfClusters, &C::SetNumberOfClusters),
       Method<C>(ids::AddMap, "AddMap", &C::AddMap)}));
  return table;
}

SCODE CClusterXCtrl::AddMap(const std::string& map) {
  // An empty path is refused and leaves the list unchanged; duplicates are appended.
  if (map.empty()) return controls::scode_DataEntryFailure;
  maps_.push_back(map);
  MarkModified();
  return 0;
}

SCODE CClusterXCtrl::Cluster() {
  return RunOperation<quorvan::Cluster>(
      [this](quorvan::Cluster& op) {
        // The count is passed as the float it is, and SetNumberOfClusters rounds it.
        return op.SetMaps(maps_) && op.SetNumberOfClusters(numberOfClusters_) && op.SetForMap(GetForMap());
      },
      [](quorvan::Cluster& op) { return op.ExecuteCluster(); });
}

// Both members return to their declared defaults.
void CClusterXCtrl::OnResetState() {
  numberOfClusters_ = 2;
  maps_.clear();
}

}  // namespace quorvan
