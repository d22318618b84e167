#include "scripting/commands/ComputeStep.h"

#include "scripting/core/CommandModel.h"

namespace quorvan {

const QStringList& ComputeOperationWords() {
  static const QStringList words{"Plus",   "Minus",  "Times",  "Dividedby", "Raisedto", "And",    "Or",      "Sqr",
                                 "Sqrt",   "Exp",    "Ln",     "Log10",     "Alog10",   "Tan",    "Sin",     "Cos",
                                 "Arctan", "Arcsin", "Arccos", "Maximum",   "Minimum",  "Atan2"};
  return words;
}

bool IsOperation(const QString& word) {
  return ComputeOperationWords().contains(word, Qt::CaseInsensitive) ||
         word.compare(QLatin1String("Max"), Qt::CaseInsensitive) == 0 ||
         word.compare(QLatin1String("Min"), Qt::CaseInsensitive) == 0;
}

bool IsUnaryComputeOperation(const QString& operation) {
  static const QStringList unary{"Sqr", "Sqrt", "Exp", "Ln", "Log10", "Alog10",
                                 "Tan", "Sin", "Cos", "Arctan", "Arcsin", "Arccos"};
  return unary.contains(operation, Qt::CaseInsensitive);
}

void GetVal(const QString& line, QString& operation, QString& operand1, QString& operand2) {
  operation.clear();
  operand1.clear();
  operand2.clear();
  QString rest = line;
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  if (blank >= 1) {
    operation = line.left(blank);
    rest = line.mid(blank + 1);
  } else if (blank < 0) {
    operation = line;
    return;
  }
  const qsizetype next = rest.indexOf(QLatin1Char(' '));
  if (next >= 1) {
    operand1 = rest.left(next).trimmed();
    operand2 = rest.mid(next + 1).trimmed();
  } else {
    operand1 = rest.trimmed();
  }
}

QString ComputeEquation(const TComputeStep& step) {
  QStringList items{step.FirstMap};
  for (qsizetype i = 0; i < step.Lines.size(); ++i) {
    if (i > 0) items << QString();  // the empty slot between lines
    QString operation, operand1, operand2;
    GetVal(step.Lines[i], operation, operand1, operand2);
    if (!operand1.isEmpty()) items << operand1;
    if (!operand2.isEmpty()) items << operand2;
    items << operation;
  }
  items << step.Output;
  return QStringLiteral("COMPUTE(") + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString ComputeSentence(const TComputeStep& step) {
  if (step.Lines.isEmpty()) return {};
  QString sentence = QStringLiteral("COMPUTE ") + step.FirstMap;
  for (const QString& line : step.Lines) sentence += QLatin1Char(' ') + line;
  return sentence + QStringLiteral(" FOR ") + step.Output;
}

TComputeStep DecodeComputeEquation(const QString& equation) {
  TComputeStep step;
  const qsizetype open = equation.indexOf(QLatin1Char('('));
  if (open < 0) return step;
  qsizetype close = equation.lastIndexOf(QLatin1Char(')'));
  if (close < open) close = equation.size();
  const QStringList items = equation.mid(open + 1, close - open - 1).split(QLatin1Char(','));
  step.FirstMap = items.first();
  if (items.size() < 2) return step;
  step.Output = items.last();
  // Between the first map and the output: lines separated by empty slots, each its operands
  // followed by its operation word.
  QStringList operands;
  for (qsizetype i = 1; i + 1 < items.size(); ++i) {
    const QString& item = items[i];
    if (item.isEmpty()) continue;
    if (IsOperation(item)) {
      step.Lines << (operands.isEmpty() ? item : item + QLatin1Char(' ') + operands.join(QLatin1Char(' ')));
      operands.clear();
    } else {
      operands << item;
    }
  }
  return step;
}

QString StepLengthProblem(const QString& equation) {
  const qsizetype arguments = equation.count(QLatin1Char(','));  // all but the output
  if (arguments <= MaxStepArguments || SplitComputeEquation(equation, nullptr, nullptr)) return {};
  return QStringLiteral("This step would hand %1 items to the Compute operation, and a step holds at most %2; "
                        "it cannot be run as a chain of shorter steps, since its items do not compute one value. "
                        "Split it into several steps: each step's result is a layer the next step can use.")
      .arg(arguments)
      .arg(MaxStepArguments);
}

QString FirstValueProblem(const TComputeStep& step) {
  if (!step.FirstMap.isEmpty() || step.Lines.isEmpty()) return {};
  QString operation, operand1, operand2;
  GetVal(step.Lines.first(), operation, operand1, operand2);
  const bool startsValue = IsUnaryComputeOperation(operation) ? !operand1.isEmpty()
                           : operation.startsWith(QLatin1String("Max"), Qt::CaseInsensitive) ||
                                 operation.startsWith(QLatin1String("Min"), Qt::CaseInsensitive);
  if (startsValue) return {};
  return QStringLiteral("Please select the map to start from; %1 needs a value to apply to.").arg(operation);
}

namespace {

TComputeStep StepOf(const TCommandModel& model) {
  const TSlotState& first = model.State(ComputeFirstMapSlot);
  return {first.index >= 0 ? model.LayerNames().value(first.index) : QString(), model.State(ComputeLinesSlot).rows,
          model.State(ComputeOutputSlot).text};
}

}  // namespace

const TCommandPlan& ComputePlan() {
  static const TCommandPlan plan = [] {
    TCommandPlan s;
    s.caption = QStringLiteral("Compute");
    s.commandWord = QStringLiteral("COMPUTE");
    s.equationWord = QStringLiteral("COMPUTE");
    s.helpContext = 207;
    s.slotList = {MapSlot(QStringLiteral("cboGrids"), QStringLiteral("Compute"), QStringLiteral("COMPUTE ")),
                  ListSlot(QStringLiteral("lstSentence")), OutputSlot()};
    // No check that a first map is chosen: Maximum and Minimum lines have none.
    s.requireFirst = false;
    s.emptySentenceCloses = true;
    s.emptySentenceDeletes = true;
    s.regularDecode = false;
    s.sentence = [](TCommandModel& m) { return ComputeSentence(StepOf(m)); };
    s.equation = [](TCommandModel& m) { return ComputeEquation(StepOf(m)); };
    s.okCheck = [](TCommandModel& m) {
      const TComputeStep step = StepOf(m);
      if (const QString problem = FirstValueProblem(step); !problem.isEmpty()) return TOutcome{problem, ComputeFirstMapSlot};
      return TOutcome{StepLengthProblem(ComputeEquation(step)), ComputeLinesSlot};
    };
    s.decode = [](TCommandModel& m, const QStringList& args) {
      const TComputeStep step = DecodeComputeEquation(QStringLiteral("COMPUTE(") + args.join(QLatin1Char(',')) + QLatin1Char(')'));
      m.ChooseMap(ComputeFirstMapSlot, step.FirstMap);
      m.State(ComputeLinesSlot).rows = step.Lines;
      if (!step.Output.isEmpty()) m.SetFromText(ComputeOutputSlot, step.Output);
    };
    return s;
  }();
  return plan;
}

}  // namespace quorvan
