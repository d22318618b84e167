#pragma once
// The text of a COMPUTE step as the Compute dialog builds it: a first map, then lines that
// each apply one operation with its operand to the running value ("Plus Elevation",
// "Times 2", "Atan2 Slope Aspect"), then the output. The equation lists each line's operands
// and operation word in postfix order, the lines separated by an empty slot:
//   first map Soil, lines Plus Elevation and Times 2, output Result:
//   COMPUTE(Soil,Elevation,Plus,,2,Times,Result)
//   COMPUTE Soil Plus Elevation Times 2 FOR Result
// A line of a one-operand operation may have no operand ("Sqrt"): it then applies to the
// running value; with one ("Sqrt Yield") it is the first line of a step without a first map.
// "Maximum" and "Minimum" compare the running value with their operand; as the first line of
// a step without a first map, their operand is the running value.

#include <QString>
#include <QStringList>

#include "scripting/core/ComputeSplit.h"

namespace quorvan {

struct TCommandPlan;

// The operation words of the dialog's list, in its order (without its empty item).
const QStringList& ComputeOperationWords();
// Whether Word is an operation of the Compute step, ignoring case ("Max" and "Min" too).
bool IsOperation(const QString& word);
// Whether Operation takes one operand (Sqr ... Arccos), ignoring case.
bool IsUnaryComputeOperation(const QString& operation);

// Line split into its operation and operands: the text before the first blank is the
// operation, the rest its first operand and, after a further blank, its second; trimmed.
void GetVal(const QString& line, QString& operation, QString& operand1, QString& operand2);

struct TComputeStep {
  QString FirstMap;
  QStringList Lines;
  QString Output;
};

QString ComputeEquation(const TComputeStep& step);
// Empty while the step has no line.
QString ComputeSentence(const TComputeStep& step);
// The step of an equation that ComputeEquation wrote; decoding and building again give the
// same equation.
TComputeStep DecodeComputeEquation(const QString& equation);

// Empty when the step has a value to start from: a first map, or a first line that makes one
// (a one-value operation of its own operand, or a Maximum or Minimum, which alone keeps its
// operand); else the message that asks for the first map.
QString FirstValueProblem(const TComputeStep& step);

// Empty when a COMPUTE equation's arguments before its output fit one call, or the script
// runner can cut it into a chain of calls that do (ComputeSplit.h); else the message that
// refuses the step.
QString StepLengthProblem(const QString& equation);

// The Compute dialog in the command family: the first map (cboGrids), the lines (lstSentence)
// and the output (cboFor). The dialog adds the operation and operand controls that make a
// line; OK without lines writes nothing and removes the row of an edited step.
const TCommandPlan& ComputePlan();
enum TComputeSlot : int { ComputeFirstMapSlot = 0, ComputeLinesSlot = 1, ComputeOutputSlot = 2 };

}  // namespace quorvan
