// The KLYNDRAINX module: the Drain control (no property page).
#include "controls/drain/DrainXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CDrainXCtrl>();
  return module;
}
