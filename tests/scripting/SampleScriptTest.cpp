// Scripts on the sample map set with the real engine and operations: the three steps SCAN,
// COMPUTE on its result and SLICE on that, and the sample script the program ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/GridMath.h"
#include "mapsets/io/MapSetDocument.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/ScriptRunner.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/scripting/FakeScriptHost.h"
#include "tests/support/QtFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

const QString kSampleMapSet = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs");
const QString kSampleScript = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.scr");

class SampleScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(document.Open(kSampleMapSet));
    windows.charts.clear();
    runner.SetGridSet(&set);
  }

  const TGrid& Layer(const QString& name) const {
    const TGrid* layer = set.FindLayer(LastLayerNamed(set, name));
    if (!layer) throw std::runtime_error("no layer " + name.toStdString());
    return *layer;
  }

  QStringList LayerNames() const {
    QStringList names;
    for (int i = 1; i <= set.LayerCount(); ++i) names << set.GetLayer(i).Name();
    return names;
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  test::FakeScriptHost scriptHost;
  TMapSetDocument document;
  TGridSet& set = document.Set();
  TScript script;
  TScriptRunner runner{script, scriptHost};
};

TEST_F(SampleScriptTest, TheSampleScriptIsAWellFormedTutorial) {
  const TScript sample = ReadScriptFile(kSampleScript);
  EXPECT_EQ(FormatScriptText(sample), test::ReadAll(kSampleScript)) << "written as the program writes scripts";
  ASSERT_EQ(sample.RowCount(), 5);
  EXPECT_TRUE(sample.IsTutorial());
  EXPECT_TRUE(sample.Row(2).CleanUp);
  for (const TScriptRow& row : sample.Rows()) EXPECT_TRUE(StepRowProblem(row).isEmpty()) << row.Equation.toStdString();
  // Every map it reads is a layer of the sample map set or made by an earlier step.
  QStringList known = LayerNames();
  for (const TScriptRow& row : sample.Rows()) {
    if (row.IsTutorialStep()) continue;
    QString equation = row.Equation, output, command, fileName;
    ParseEquation(equation, output, command, fileName);
    const QString firstMap = row.Equation.section('(', 1).section(',', 0, 0);
    EXPECT_TRUE(known.contains(firstMap)) << firstMap.toStdString();
    known << output;
  }
}

TEST_F(SampleScriptTest, ScanThenComputeOnItsResultThenSlice) {
  auto add = [&](const QString& command, const QString& equation, const QString& display) {
    TScriptRow row;
    row.Command = command;
    row.Sentence = command;
    row.Display = display;
    row.Equation = equation;
    script.PlaceNewStep(row);
  };
  add("SCAN", "SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)", "2D");
  add("COMPUTE", "COMPUTE(Elevation,Smooth,Minus,,100 cm/m,Times,Relief)", "2D");
  add("SLICE", "SLICE(Relief,5,,,ZEROFILL,ReliefClasses)", "3D");
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(LayerNames(), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Smooth", "Relief",
                                       "ReliefClasses"}));

  const TGrid& elevation = Layer("Elevation");
  const TGrid& smooth = Layer("Smooth");
  const TGrid& relief = Layer("Relief");
  const TGrid& classes = Layer("ReliefClasses");
  int cells = 0;
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) {
      const double e = elevation.Cells()[c][r];
      if (IsNullCellValue(e)) {
        EXPECT_TRUE(IsNullCellValue(relief.Cells()[c][r])) << c << "," << r;
        EXPECT_TRUE(IsNullCellValue(classes.Cells()[c][r])) << c << "," << r;
        continue;
      }
      ++cells;
      const double s = smooth.Cells()[c][r];
      ASSERT_FALSE(IsNullCellValue(s)) << c << "," << r;
      // A mean over the neighbourhood lies within the neighbourhood's values.
      double low = e, high = e;
      for (int dc = -2; dc <= 2; ++dc)
        for (int dr = -2; dr <= 2; ++dr) {
          if (c + dc < 1 || c + dc > set.Columns() || r + dr < 1 || r + dr > set.Rows()) continue;
          const double v = elevation.Cells()[c + dc][r + dr];
          if (IsNullCellValue(v)) continue;
          low = std::min(low, v);
          high = std::max(high, v);
        }
      EXPECT_GE(s, low - 1e-3);
      EXPECT_LE(s, high + 1e-3);
      EXPECT_NEAR(relief.Cells()[c][r], (e - s) * 100, 0.05) << c << "," << r;
    }
  // Five equal levels over the relief's own range; each cell holds its level, which names it.
  ASSERT_FALSE(classes.Numeric());
  EXPECT_EQ(classes.Labels(), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(classes.LabelValues(), (std::vector<double>{1, 2, 3, 4, 5}));
  const double low = relief.Statistics().Minimum, high = relief.Statistics().Maximum;
  ASSERT_LT(low, high);
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) {
      const double v = relief.Cells()[c][r];
      if (IsNullCellValue(v)) continue;
      const double k = classes.Cells()[c][r];
      ASSERT_EQ(k, std::round(k)) << c << "," << r;
      // Level k starts at its bound (float cells, as the operation reads them).
      const double x = float(v), lo = float(low), hi = float(high);
      int level = 1;
      while (level < 5 && x >= lo + (hi - lo) * level / 5) ++level;
      EXPECT_EQ(k, level) << c << "," << r << " relief " << v;
    }
  EXPECT_EQ(classes.Statistics().Count, cells);
  EXPECT_EQ(relief.History(), QStringList{"COMPUTE(Elevation,Smooth,Minus,,100 cm/m,Times,Relief)"});
  // Metres times 100 cm/m: the cells are centimetres, and so is the label.
  EXPECT_EQ(elevation.Units(), "m");
  EXPECT_EQ(relief.Units(), "cm");
  ASSERT_EQ(windows.charts.size(), 3u);
  EXPECT_TRUE(windows.charts[2].state.ChartOptions.Disp3d);
}

TEST_F(SampleScriptTest, TheSampleScriptRunsOnTheSampleMapSet) {
  script = ReadScriptFile(kSampleScript);
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(LayerNames(),
            (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Relief", "ReliefClasses"}))
      << "the smoothed elevation was temporary";
  EXPECT_EQ(Layer("Relief").Units(), "cm");
  EXPECT_TRUE(scriptHost.tutorial.text.startsWith("This sample smooths"));
  EXPECT_TRUE(scriptHost.tutorial.text.contains("SLICE Relief INTO 5"));
  EXPECT_EQ(scriptHost.tutorial.appended.back().second, 16711680);
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// A formula of six weighted layers (23 items, more than one call takes) gives the cells of the
// same formula written by hand as two steps, and leaves no temporary layer. Organic matter in %
// and yields in bu/ac are weighed in metres a unit, as a sum of lengths takes them: a yield is
// no length.
TEST_F(SampleScriptTest, ALongComputeGivesTheCellsOfTheHandSplitSteps) {
  auto add = [&](const QString& equation) {
    TScriptRow row;
    row.Command = "COMPUTE";
    row.Sentence = "COMPUTE";
    row.Display = "None";
    row.Equation = equation;
    script.PlaceNewStep(row);
  };
  const QString firstFive =
      "Elevation,0.3,Times,Organic Matter,0.2 m/%,Times,Plus,Yield,0.1 m*ac/bu,Times,Plus,Soil Type,0.1,Times,Plus,"
      "Elevation,0.05,Times,Plus";
  add("COMPUTE(" + firstFive + ",Yield,0.25 m*ac/bu,Times,Plus,Weighted)");
  add("COMPUTE(" + firstFive + ",Part)");
  add("COMPUTE(Part,Yield,0.25 m*ac/bu,Times,Plus,ByHand)");
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(LayerNames(), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Weighted", "Part",
                                       "ByHand"}));
  const TGrid& weighted = Layer("Weighted");
  const TGrid& byHand = Layer("ByHand");
  EXPECT_EQ(weighted.Units(), "m");
  int defined = 0;
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) {
      EXPECT_EQ(weighted.Cells()[c][r], byHand.Cells()[c][r]) << c << "," << r;
      defined += IsNullCellValue(weighted.Cells()[c][r]) ? 0 : 1;
    }
  EXPECT_GT(defined, 0);
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// A report named without a folder, as the dialog writes it with "To" unticked, is written
// beside the map set, not in the folder the program was started from, and the run opens it.
TEST_F(SampleScriptTest, AReportWithoutAFolderGoesBesideTheMapSet) {
  test::TempFolder folder, elsewhere;
  const std::filesystem::path copy = folder / "Field.ogs";
  std::filesystem::copy_file(kSampleMapSet.toStdString(), copy);
  ASSERT_TRUE(document.Open(QString::fromStdString(copy.string())));
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.Path());
  TScriptRow row;
  row.Command = "DESCRIBE";
  row.Sentence = "DESCRIBE Elevation TO NewTextFile.txt";
  row.Display = "None";
  row.Equation = "DESCRIBE(Elevation,NewTextFile.txt)";
  runner.ExecuteStep(script.PlaceNewStep(row));
  std::filesystem::current_path(started);

  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  const std::filesystem::path report = folder / "NewTextFile.txt";
  EXPECT_TRUE(std::filesystem::is_regular_file(report));
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "NewTextFile.txt"));
  EXPECT_EQ(scriptHost.opened, QStringList{QString::fromStdString(report.string())});
}

}  // namespace
}  // namespace quorvan
