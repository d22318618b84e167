// The KLYNREGRESSX module: the Regress control.
#include "controls/regress/RegressXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CRegressXCtrl>();
  return module;
}
