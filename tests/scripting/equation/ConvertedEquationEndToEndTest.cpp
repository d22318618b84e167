// An equation typed in the editor, converted to postfix and run by qv-eval through the Compute
// control on the sample map set; every cell checked against the same formula evaluated here.
#include <QDir>
#include <algorithm>
#include <cmath>
#include <functional>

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

// The Compute dialog's steps that start from their first line. The maximum of metres and
// bushels per acre is taken of their numbers alone: without units.
TEST_F(EndToEnd, ComputeStepsWithoutAFirstMapRun) {
  {
    TGridSet bare;
    Load(bare);
    for (int i = 1; i <= bare.LayerCount(); ++i) bare.GetLayer(i).SetUnits(QString());
    ASSERT_TRUE(SaveMapSet(bare, QString::fromStdString(SetPath())));
  }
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

// On the sample, a yield in bu/ac combines with an application in L/ha, converted with its
// factor said, and never with the elevation in metres, though UDUNITS-2 reduces bu/ac to a
// length: not in COMPUTE, COVER, ANALYZE or an equation, either way round. The factor by hand:
// 1 L/ha is 0.001 m^3 over 10^4 m^2, 1 bu/ac 2150.42 in^3 (0.03523907016688 m^3) over
// 43560 ft^2 (4046.8564224 m^2).
TEST_F(EndToEnd, TheSampleYieldCombinesWithAYieldAndNeverWithAnElevation) {
  const double factor = (0.001 / 1e4) / (0.03523907016688 / 4046.8564224);  // 0.011484004553
  const auto applied = [](int c, int row) { return 1000.0 + 25 * c + 10 * row; };
  {
    TGridSet sample;
    Load(sample);
    TGrid& layer = sample.AddLayer(std::make_unique<TGrid>(sample));
    layer.SetName("Applied");
    layer.SetUnits("L/ha");
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= sample.Columns(); ++c)
      for (int row = 1; row <= sample.Rows(); ++row) edit.Cells()[c][row] = applied(c, row);
    ASSERT_TRUE(SaveMapSet(sample, QString::fromStdString(SetPath())));
  }
  const QStringList layers{"Elevation", "Soil Type", "Organic Matter", "Yield", "Applied"};
  const auto editor = [&](const QString& infix, const QString& output) {
    const TRPNResult converted = TRPNConverter(layers).Convert(infix);
    EXPECT_EQ(converted.Code, RPNDone) << RPNErrorMessage(converted).toStdString();
    return "COMPUTE(" + (converted.Postfix + ',' + output).toStdString() + ")";
  };

  const std::string yield = "Yield in bu/ac (a volume per area)", elevation = "Elevation in m (a length)";
  const std::pair<std::string, std::string> refused[] = {
      {"COMPUTE(Elevation,Yield,PLUS,No)", yield + " cannot be added to " + elevation},
      {"COMPUTE(Yield,Elevation,PLUS,No)", elevation + " cannot be added to " + yield},
      {"COVER(Elevation,Yield,No)", yield + " cannot be laid over " + elevation},
      {"COVER(Yield,Elevation,No)", elevation + " cannot be laid over " + yield},
      {"ANALYZE(Elevation,,~Yield,,,MEAN,No)", yield + " cannot be analysed with " + elevation},
      {"ANALYZE(Yield,,~Elevation,,,MEAN,No)", elevation + " cannot be analysed with " + yield},
      {editor("Max(Yield, Elevation)", "No"), elevation + " cannot be compared with " + yield},
      {editor("Min(Elevation, Yield)", "No"), yield + " cannot be compared with " + elevation},
      {editor("Yield - Elevation * 2", "No"), " cannot be subtracted from " + yield},
  };
  for (const auto& [step, message] : refused) {
    const auto r = Eval(step);
    EXPECT_NE(r.exitCode, 0) << step;
    EXPECT_NE(r.err.find(message), std::string::npos) << step << "\n" << r.err;
    EXPECT_NE(r.err.find("they measure different quantities"), std::string::npos) << step << "\n" << r.err;
  }

  const std::string said = "Applied was converted from L/ha into bu/ac by the factor 0.011484.";
  const struct {
    std::string step;
    const char* result;
    std::function<double(double, double)> cell;  // of the yield and the application
  } converted[] = {
      {"COMPUTE(Yield,Applied,PLUS,Sum)", "Sum", [&](double y, double a) { return y + factor * a; }},
      {"COVER(Yield,Applied,Covered)", "Covered", [&](double, double a) { return factor * a; }},
      {"ANALYZE(Yield,,~Applied,,,MEAN,Mean)", "Mean", [&](double y, double a) { return (y + factor * a) / 2; }},
      {editor("Max(Yield, Applied)", "Most"), "Most", [&](double y, double a) { return std::max(y, factor * a); }},
  };
  for (const auto& k : converted) {
    const auto r = Eval(k.step);
    ASSERT_EQ(r.exitCode, 0) << k.step << "\n" << r.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << k.step << "\n" << r.err;
  }
  TGridSet set;
  Load(set);
  const auto& y = LayerNamed(set, "Yield").Cells();
  for (const auto& k : converted) {
    SCOPED_TRACE(k.step);
    const TGrid& layer = LayerNamed(set, k.result);
    EXPECT_EQ(layer.Units(), "bu/ac");
    int checked = 0;
    for (int c = 1; c <= set.Columns(); ++c)
      for (int row = 1; row <= set.Rows(); ++row) {
        if (IsNullCellValue(y[c][row])) continue;
        const double expected = k.cell(y[c][row], applied(c, row));
        ASSERT_NEAR(layer.Cells()[c][row], expected, 1e-5 * expected) << c << "," << row;
        ++checked;
      }
    EXPECT_GT(checked, 1000);
  }
  EXPECT_THROW(LayerNamed(set, "No"), std::runtime_error);
}

}  // namespace
}  // namespace quorvan
