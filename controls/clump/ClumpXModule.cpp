// The KLYNCLUMPX module: the Clump control.
#include "controls/clump/ClumpXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CClumpXCtrl>();
  return module;
}
