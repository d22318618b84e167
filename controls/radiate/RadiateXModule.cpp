// The KLYNRADIATEX module: the Radiate control (no property page).
#include "controls/radiate/RadiateXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CRadiateXCtrl>();
  return module;
}
