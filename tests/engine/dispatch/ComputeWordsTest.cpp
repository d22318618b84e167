// Every word of the Compute operator table, from an equation through the engine to the real
// control: the word reaches the operation it names (values by hand, from the C library).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "controls/common/ComputeOperators.h"
#include "engine/GridMath.h"
#include "tests/engine/dispatch/RealControlsFixture.h"

namespace quorvan {
namespace {

using ComputeWords = RealControlsTest;

TEST_F(ComputeWords, EveryWordRunsItsOperation) {
  const struct {
    const char* word;
    const char* operands;
    double expected;
  } cases[] = {
      {"PLUS", "2,3", 5},
      {"MINUS", "2,3", -1},
      {"TIMES", "2,3", 6},
      {"DIVIDEDBY", "3,2", 1.5},
      {"RAISEDTO", "2,3", 8},
      {"SQR", "3", 9},
      {"SQRT", "16", 4},
      {"MAXIMUM", "2,3", 3},
      {"MINIMUM", "2,3", 2},
      {"EXP", "1", std::exp(1.0)},
      {"LN", "2", std::log(2.0)},
      {"LOG10", "1000", 3},
      {"ALOG10", "2", 100},
      {"TAN", "0.5", std::tan(0.5)},
      {"SIN", "0.5", std::sin(0.5)},
      {"COS", "0.5", std::cos(0.5)},
      {"ARCTAN", "2", std::atan(2.0)},
      {"ARCSIN", "0.5", std::numbers::pi / 6},
      {"ARCCOS", "0.5", std::numbers::pi / 3},
      {"ATAN2", "1,1", std::numbers::pi / 4},
      {"AND", "1,0", 0},
      {"OR", "1,0", 1},
  };
  ASSERT_EQ(std::size(cases), kComputeOperators.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_TRUE(FindComputeOperator(c.word));
    EvalResult r = Eval(QStringLiteral("COMPUTE(%1,'%2')").arg(c.operands, c.word));
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.value.IsGrid()) << std::get<QString>(r.value.FValue).toStdString();
    EXPECT_NEAR(r.value.GetCell(1, 1), c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)));
    EXPECT_NEAR(r.value.GetCell(3, 2), c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)));
  }
}

}  // namespace
}  // namespace quorvan
