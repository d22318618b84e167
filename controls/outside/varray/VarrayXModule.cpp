// The KLYNVARRAYX module: the grid-file control.
#include "controls/outside/varray/VarrayXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CVarrayXCtrl>();
  return module;
}
