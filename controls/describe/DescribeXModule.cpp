// The KLYNDESCRIBEX module: the Describe control.
#include "controls/describe/DescribeXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CDescribeXCtrl>();
  return module;
}
