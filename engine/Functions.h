#pragma once
// The named functions of equations: the function table, the math functions applied cell by
// cell, the statistics that reduce a value to a scalar, and the hook through which the map
// operations run.

#include <QString>
#include <QStringList>
#include <span>

#include "engine/EvaluationContext.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// The 68 names; a name's position is its function code.
const QStringList& FunctionNames();

inline constexpr int FirstStatisticCode = 27;  // Area
inline constexpr int FirstOperationCode = 37;  // Analyze
inline constexpr int ErrorFunctionCode = 67;   // a name that is not in the table

// Name's code, ignoring letter case; ErrorFunctionCode when absent.
int LookupFunctionCode(const QString& name);

// Codes 0-26 on Argument into Result, which already holds Argument (its cells may be shared).
// Faults on a non-null cell (a logarithm of zero, a root of a negative number...) throw
// std::runtime_error.
void ApplyMathFunction(int code, const TVariable& argument, TVariable& result);

// Codes 27-66 on Arguments (in call order, at least one) into Result, which already holds the
// first (Assign: cells shared). Statistics are computed here; map operations go to Context's
// dispatch.
void RunOperation(const TEvaluationContext& context, int code, std::span<TVariable> arguments, TVariable& result);

}  // namespace quorvan
