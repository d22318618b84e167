// The COMPUTE step of the Compute dialog: its equation and sentence from a first map, lines and
// an output, and the equation read back into the same step.
#include <gtest/gtest.h>

#include "scripting/commands/ComputeStep.h"

namespace quorvan {
namespace {

struct Golden {
  const char* firstMap;
  QStringList lines;
  const char* output;
  const char* equation;
  const char* sentence;
};

void PrintTo(const Golden& g, std::ostream* os) { *os << g.equation; }

class ComputeGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(ComputeGolden, BuildsAndReadsBack) {
  const Golden& g = GetParam();
  const TComputeStep step{g.firstMap, g.lines, g.output};
  EXPECT_EQ(ComputeEquation(step).toStdString(), g.equation);
  EXPECT_EQ(ComputeSentence(step).toStdString(), g.sentence);
  const TComputeStep decoded = DecodeComputeEquation(QString::fromUtf8(g.equation));
  EXPECT_EQ(decoded.FirstMap, step.FirstMap);
  EXPECT_EQ(decoded.Lines, step.Lines);
  EXPECT_EQ(decoded.Output, step.Output);
  EXPECT_EQ(ComputeEquation(decoded).toStdString(), g.equation);
}

const Golden kGolden[] = {
    {"Soil", {"Plus Elevation", "Times 2"}, "Result", "COMPUTE(Soil,Elevation,Plus,,2,Times,Result)",
     "COMPUTE Soil Plus Elevation Times 2 FOR Result"},
    {"A", {"Plus B"}, "NewMap", "COMPUTE(A,B,Plus,NewMap)", "COMPUTE A Plus B FOR NewMap"},
    {"", {"Maximum B"}, "Out", "COMPUTE(,B,Maximum,Out)", "COMPUTE  Maximum B FOR Out"},
    {"", {"Minimum B", "Minimum C"}, "Out", "COMPUTE(,B,Minimum,,C,Minimum,Out)", "COMPUTE  Minimum B Minimum C FOR Out"},
    {"A", {"Atan2 S 1"}, "Out", "COMPUTE(A,S,1,Atan2,Out)", "COMPUTE A Atan2 S 1 FOR Out"},
    {"A", {"Minus B", "Atan2 S Elev", "Or 0"}, "Out", "COMPUTE(A,B,Minus,,S,Elev,Atan2,,0,Or,Out)",
     "COMPUTE A Minus B Atan2 S Elev Or 0 FOR Out"},
    {"A", {"Plus B", "Sqrt"}, "Out", "COMPUTE(A,B,Plus,,Sqrt,Out)", "COMPUTE A Plus B Sqrt FOR Out"},
    {"", {"Ln 4", "Dividedby -2.5"}, "Out", "COMPUTE(,4,Ln,,-2.5,Dividedby,Out)", "COMPUTE  Ln 4 Dividedby -2.5 FOR Out"},
    {"A", {}, "Out", "COMPUTE(A,Out)", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, ComputeGolden, ::testing::ValuesIn(kGolden));

TEST(ComputeStep, GetValSplitsOperationAndOperands) {
  struct Case {
    const char* line;
    const char *operation, *operand1, *operand2;
  };
  for (const Case& c : {Case{"Plus Elevation", "Plus", "Elevation", ""}, Case{"Atan2 S 1", "Atan2", "S", "1"},
                        Case{"Times  2", "Times", "2", ""}, Case{"Sqrt", "Sqrt", "", ""},
                        Case{"Atan2 S  1 ", "Atan2", "S", "1"}}) {
    QString operation, operand1, operand2;
    GetVal(c.line, operation, operand1, operand2);
    EXPECT_EQ(operation, c.operation) << c.line;
    EXPECT_EQ(operand1, c.operand1) << c.line;
    EXPECT_EQ(operand2, c.operand2) << c.line;
  }
}

TEST(ComputeStep, KnowsItsOperationWordsInAnyCase) {
  EXPECT_EQ(ComputeOperationWords().size(), 22);
  for (const char* word : {"plus", "ATAN2", "Max", "min", "Maximum", "dividedby"}) EXPECT_TRUE(IsOperation(word)) << word;
  for (const char* word : {"", "Elevation", "2", "MAXIMUMS"}) EXPECT_FALSE(IsOperation(word)) << word;
  EXPECT_TRUE(IsUnaryComputeOperation("sqrt"));
  EXPECT_FALSE(IsUnaryComputeOperation("Atan2"));
}

TEST(ComputeStep, AStepHoldsTwentyItemsBeforeItsOutput) {
  QString twenty = "COMPUTE(A";
  for (int i = 0; i < 19; ++i) twenty += ",1";
  EXPECT_TRUE(StepLengthProblem(twenty + ",Out)").isEmpty());
  EXPECT_TRUE(StepLengthProblem(twenty + ",1,Out)").startsWith("This step would hand 21 items"))
      << "a list that leaves many values cannot run as a chain";
  QString weighted = "COMPUTE(A,0.3,Times";
  for (int i = 0; i < 5; ++i) weighted += ",B,0.1,Times,Plus";
  EXPECT_TRUE(StepLengthProblem(weighted + ",Out)").isEmpty()) << "the runner cuts it into a chain";
}

}  // namespace
}  // namespace quorvan
