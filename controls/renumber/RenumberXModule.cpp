// The KLYNRENUMBERX module: the Renumber control.
#include "controls/renumber/RenumberXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CRenumberXCtrl>();
  return module;
}
