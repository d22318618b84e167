#pragma once
// A COMPUTE step longer than one call of the engine, run as a chain of steps.
//
// The engine reads at most MaxStepArguments arguments in one call, but a formula of six
// weighted layers ("A*0.3+B*0.2+...") makes more. Its postfix list is cut at values it
// computes by itself: the longest run of items that leaves exactly one value and fits a call
// becomes a step of its own writing a temporary layer, whose name then stands for the run in
// what is left, until the rest fits. Each part is evaluated as a step of its own, so the
// cells are those of the same chain of steps written by hand.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quorvan {

// The engine reads at most this many arguments in one call (the output name, which the
// script window takes off, is not among them).
inline constexpr int MaxStepArguments = 20;

struct TComputeSplit {
  // COMPUTE equations in the script's form (output last), to run in order; each but the last
  // writes the temporary of the same index, the last the step's own output.
  QStringList Equations;
  QStringList Temporaries;
};

// The chain for a COMPUTE equation of the script's form ("COMPUTE(A,0.3,Times,B,...,Out)")
// whose items before the output are more than MaxStepArguments; nullopt when it fits one call,
// is no COMPUTE call, or cannot be cut (a list that does not leave one value, or no run of items
// that fits). Empty slots (the Compute dialog's line breaks) are dropped, so a list made long only
// by them becomes one call without them. IsLayer tells a layer
// named like an operation word, which is an operand; Taken tells a name a temporary must not
// have (a layer of the set); neither the step's items nor its output are ever taken.
std::optional<TComputeSplit> SplitComputeEquation(const QString& equation,
                                                  const std::function<bool(const QString&)>& isLayer,
                                                  const std::function<bool(const QString&)>& taken);

}  // namespace quorvan
