// The KLYNSLICEX module: the Slice control.
#include "controls/slice/SliceXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CSliceXCtrl>();
  return module;
}
