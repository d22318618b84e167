// The KLYNCORRELATEX module: the Correlate control.
#include "controls/correlate/CorrelateXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CCorrelateXCtrl>();
  return module;
}
