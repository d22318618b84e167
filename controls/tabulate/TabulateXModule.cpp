// The KLYNTABULATEX module: the Tabulate control.
#include "controls/tabulate/TabulateXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CTabulateXCtrl>();
  return module;
}
