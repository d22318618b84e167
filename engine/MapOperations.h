#pragma once
// The argument handling of each map operation: what its positional arguments are, which
// members of its control they reach, and what becomes of the result. One handler per
// operation, called by the dispatch frame with the run it prepared.

#include <initializer_list>

#include "engine/OperationRun.h"
#include "mapsets/model/Grid.h"

namespace quorvan {

using TOperationHandler = void (*)(TOperationRun&);

// ANALYZE to CROSSTAB
void RunAnalyze(TOperationRun& op);
void RunCluster(TOperationRun& op);
void RunClump(TOperationRun& op);
void RunComposite(TOperationRun& op);
void RunCompare(TOperationRun& op);
void RunCompute(TOperationRun& op);
void RunConfigure(TOperationRun& op);
void RunCorrelate(TOperationRun& op);
void RunCover(TOperationRun& op);
void RunCrosstab(TOperationRun& op);
// DESCRIBE to REGRESS
void RunDescribe(TOperationRun& op);
void RunDrain(TOperationRun& op);
void RunExport(TOperationRun& op);
void RunImport(TOperationRun& op);
void RunInterpolate(TOperationRun& op);
void RunIntersect(TOperationRun& op);
void RunOrient(TOperationRun& op);
void RunProfile(TOperationRun& op);
void RunRadiate(TOperationRun& op);
void RunRegress(TOperationRun& op);
// RELATE to TABULATE
void RunRelate(TOperationRun& op);
void RunRenumber(TOperationRun& op);
void RunScan(TOperationRun& op);
void RunSize(TOperationRun& op);
void RunSlice(TOperationRun& op);
void RunSlope(TOperationRun& op);
void RunSpan(TOperationRun& op);
void RunSpread(TOperationRun& op);
void RunStream(TOperationRun& op);
void RunTabulate(TOperationRun& op);

// Layer as an equation names it: its cells (borrowed, TVariable::BorrowCells: the layer must
// stay unchanged while the value reads them), its kind, units, name and labels.
void LoadLayer(const TGrid& layer, TVariable& value);

// The names of a categorical map's classes as the report operations take them (one class a
// line: its value, a tab, its name); empty for a numeric map or one without labels.
QString ClassNamesText(const TVariable& map);

// Puts no ignore value (the null value) into Member when the step leaves position Position
// out and one of Maps names 0 as a category (NamesZero, Categories.h): a named category is
// never ignored by default. Otherwise leaves what the argument table put there.
void IgnoreNoNamedCategory(TOperationRun& op, int position, TMember member, std::initializer_list<const TVariable*> maps);
// Whether the step leaves the ignore value at Position out and one of Maps names 0.
bool KeepsNamedZero(const TOperationRun& op, int position, std::initializer_list<const TVariable*> maps);

}  // namespace quorvan
