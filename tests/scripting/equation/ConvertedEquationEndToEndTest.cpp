// An equation typed in the editor, converted to postfix and run by qv-eval through the Compute
// control on the sample map set; every cell checked against the same formula evaluated here.
#include <QDir>
#include <algorithm>
#include <cmath>

#include "controls/common/ControlIds.h"
#include "mapsets/model/NullCell.h"
#include "platform/automation/ClassRegistry.h"
#include "scripting/commands/ParseToRPN.h"
#include "tests/engine/dispatch/EndToEndFixture.h"

namespace quorvan {
namespace {

TEST_F(EndToEnd, ConvertedEquationRunsThroughCompute) {
  // Twenty items, as many as the engine takes in one call.
  const QString infix = "-Elevation + Yield ^ 2 - Sqrt(Max(Elevation yield)) / -4 - Not Elevation";
  const TRPNResult converted =
      TRPNConverter({"Elevation", "Soil Type", "Organic Matter", "Yield"}).Convert(infix);
  ASSERT_EQ(converted.Code, RPNDone) << RPNErrorMessage(converted).toStdString();
  const std::string equation = "COMPUTE(" + converted.Postfix.toStdString() + ",Out)";
  // The formula mixes metres, squared yields and a truth value: its layers are taken without
  // units, so the numbers combine as they are (with units such a sum is refused).
  {
    TGridSet bare;
    Load(bare);
    for (int i = 1; i <= bare.LayerCount(); ++i) bare.GetLayer(i).SetUnits(QString());
    ASSERT_TRUE(SaveMapSet(bare, QString::fromStdString(SetPath())));
  }
  const auto r = Eval(equation);
  ASSERT_EQ(r.exitCode, 0) << equation << "\n" << r.err;

  TGridSet set;
  Load(set);
  const auto& e = LayerNamed(set, "Elevation").Cells();
  const auto& y = LayerNamed(set, "Yield").Cells();
  const auto& out = LayerNamed(set, "Out").Cells();
  int checked = 0;
  for (int c = 1; c <= set.Columns(); ++c)
    for (int row = 1; row <= set.Rows(); ++row) {
      if (IsNullCellValue(e[c][row]) || IsNullCellValue(y[c][row])) {
        EXPECT_TRUE(IsNullCellValue(out[c][row])) << c << "," << row;
        continue;
      }
      const double ev = e[c][row], yv = y[c][row];
      const double expected = -ev + std::pow(yv, 2.0) - std::sqrt(std::max(ev, yv)) / -4 - (ev != 0 ? 0.0 : 1.0);
      ASSERT_NEAR(out[c][row], expected, 1e-5 * std::max(1.0, std::abs(expected))) << c << "," << row;
      ++checked;
    }
  EXPECT_GT(checked, 1000);
}

// The Compute dialog's steps that start from their first line.
TEST_F(EndToEnd, ComputeStepsWithoutAFirstMapRun) {
  for (const char* equation : {"COMPUTE(,Yield,Sqrt,Root)", "COMPUTE(,Elevation,Maximum,,Yield,Maximum,Top)"}) {
    const auto r = Eval(equation);
    ASSERT_EQ(r.exitCode, 0) << equation << "\n" << r.err;
  }
  TGridSet set;
  Load(set);
  const auto& e = LayerNamed(set, "Elevation").Cells();
  const auto& y = LayerNamed(set, "Yield").Cells();
  const auto& root = LayerNamed(set, "Root").Cells();
  const auto& top = LayerNamed(set, "Top").Cells();
  for (int c = 1; c <= set.Columns(); ++c)
    for (int row = 1; row <= set.Rows(); ++row) {
      if (IsNullCellValue(e[c][row]) || IsNullCellValue(y[c][row])) continue;
      ASSERT_NEAR(root[c][row], std::sqrt(y[c][row]), 1e-4) << c << "," << row;
      ASSERT_FLOAT_EQ(top[c][row], std::max(e[c][row], y[c][row])) << c << "," << row;
    }
}

}  // namespace
}  // namespace quorvan
