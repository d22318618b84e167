// The KLYNVCONVERTX module: the MapInfo grid converter.
#include "controls/outside/vconvert/VconvertXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CVconvertXCtrl>();
  return module;
}
