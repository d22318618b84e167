// The KLYNORIENTX module: the Orient control (no property page).
#include "controls/orient/OrientXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<COrientXCtrl>();
  return module;
}
