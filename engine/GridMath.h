#pragma once
// The equation engine's front: one equation line evaluated against the current map set.
// Module state: one evaluation at a time, on the user-interface thread; not re-entrant.

#include <QString>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// Makes Set (not owned) the map set whose layers names resolve against. Every caller sets it
// before Evaluate; nullptr clears it.
void SetCurrentGridSet(TGridSet* set);
TGridSet* CurrentGridSet();

// Evaluates Equation into Result. OK is false when the equation is invalid ("Invalid
// Equation" shown) or, with ConvertUnits, when its units do not convert into Units
// ("Incompatible units" shown). Arithmetic and operation failures throw std::runtime_error
// (or the operation's own exception) to the caller, which reports them.
void Evaluate(const QString& equation, const QString& units, bool& ok, TVariable& result, bool convertUnits);

}  // namespace quorvan
