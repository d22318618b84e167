// The KLYNINTERSECTX module: the Intersect control.
#include "controls/intersect/IntersectXCtrl.h"

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  static const ModuleDefinition module = MakeControlModule<CIntersectXCtrl>();
  return module;
}
