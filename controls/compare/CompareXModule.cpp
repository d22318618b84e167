// The KLYNCOMPAREX module: the Compare control.
#include "controls/compare/CompareXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CCompareXCtrl>();
  return module;
}
