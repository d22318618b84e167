// The KLYNEXPORTX module: the Export control.
#include "controls/export/ExportXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CExportXCtrl>();
  return module;
}
