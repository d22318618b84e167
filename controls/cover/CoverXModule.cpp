// The KLYNCOVERX module: the Cover control.
#include "controls/cover/CoverXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CCoverXCtrl>();
  return module;
}
