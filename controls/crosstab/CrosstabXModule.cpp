// The KLYNCROSSTABX module: the Crosstab control.
#include "controls/crosstab/CrosstabXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CCrosstabXCtrl>();
  return module;
}
