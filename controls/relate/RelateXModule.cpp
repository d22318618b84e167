// The KLYNRELATEX module: the Relate control.
#include "controls/relate/RelateXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CRelateXCtrl>();
  return module;
}
