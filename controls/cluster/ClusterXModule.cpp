// The KLYNCLUSTERX module: the Cluster control.
#include "controls/cluster/ClusterXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CClusterXCtrl>();
  return module;
}
