#pragma once
// The equation engine's front: one equation line evaluated against the map set of a context.
// Each call keeps its own state: calls with different contexts do not meet.

#include <QString>

#include "engine/EvaluationContext.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// Evaluates Equation into Result against Context. OK is false when the equation is invalid ("Invalid
// Equation" shown) or, with ConvertUnits, when its units do not convert into Units
// ("Incompatible units" shown). Arithmetic faults throw std::runtime_error to the caller,
// which reports them. A map operation that cannot run or fails leaves its reason as Result's
// text; what else an operation leaves in Result (a report file, a warning) is told in
// OperationDispatch.h.
void Evaluate(const TEvaluationContext& context, const QString& equation, const QString& units, bool& ok, TVariable& result, bool convertUnits);

// The file a step writes or reads for the name typed in it: a relative name is taken in Set's
// folder (however the set's own path was given), never in the folder the program started
// from; a set never saved has no folder, and the name stays as typed.
QString StepFilePath(const TGridSet& set, const QString& typed);

}  // namespace quorvan
