// The KLYNSIZEX module: the Size control.
#include "controls/size/SizeXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CSizeXCtrl>();
  return module;
}
