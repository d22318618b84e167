// The KLYNINTERPOLATEX module: the Interpolate control (no property page).
#include "controls/interpolate/InterpolateXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CInterpolateXCtrl>();
  return module;
}
