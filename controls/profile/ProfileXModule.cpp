// The KLYNPROFILEX module: the Profile control (no property page).
#include "controls/profile/ProfileXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CProfileXCtrl>();
  return module;
}
