// The KLYNSLOPEX module: the Slope control (no property page).
#include "controls/slope/SlopeXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CSlopeXCtrl>();
  return module;
}
