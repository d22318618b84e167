// The KLYNSPANX module: the Span control (no property page).
#include "controls/span/SpanXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CSpanXCtrl>();
  return module;
}
