#pragma once
// The map operations of equations (function codes 37-66: ANALYZE to TABULATE) run in the
// analysis controls: for each call the engine writes the grids it names to .v files in a
// private folder of its own, creates the operation's control by class id through the class
// registry, sets its members, runs it, reads the result back and removes the folder.
//
// What a caller finds in the result of Evaluate after an operation:
// - A grid: the operation's result map, with its kind (DataType of "DisplaySettings.ini"),
//   and where the operation gives them a chart subtitle (FSubtitle) and legend names
//   (FAltLabels). Store it as a layer.
// - A text: the operation did not run or failed; the text says why (a layer that is not in
//   the map set, the records of the control's error stack newest first, a file that could not
//   be written). Show it; store nothing.
// - FReportFile not empty: the operation wrote that report file (COMPARE, CORRELATE,
//   CROSSTAB, DESCRIBE; CONFIGURE with REPORTONLY or BOTH; REGRESS given a file); the caller
//   opens it. The report operations and EXPORT leave the result as they received it (their
//   first argument), as does CONFIGURE with REPORTONLY: only CONFIGURE with MAPONLY
//   or BOTH and REGRESS make a new map besides their report.
// - FMessage not empty: the remarks of an import that still produced its map, or the warnings
//   of an operation that ran (cells stored as null after an illegal call). Show them.
// An existing report or export file is replaced only when the operation succeeds.
//
// Failures of the program itself (no memory, a broken temporary folder) throw.

#include <span>

#include "engine/EvaluationContext.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// Runs operation Code (37-66) on Arguments into Result, which starts as the first (Assign: its
// cells shared, not copied; an operation's output replaces them, CellsToOverwrite), against
// Context's set. The engine's dispatch unless the context names another.
void RunMapOperation(const TEvaluationContext& context, int code, std::span<TVariable> arguments, TVariable& result);

}  // namespace quorvan
