// Results stored as layers and shown in chart windows, and chart windows opened for layers.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "mapsets/io/MapSetDocument.h"
#include "mapsets/model/Categories.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/support/FreshSettings.h"

namespace quorvan {
namespace {

// 8 columns by 4 rows makes 32 cells, the count the statistics expectations below work from.
constexpr int kColumns = 8;
constexpr int kRows = 4;

// A grid value of the set's size whose cells take Values in turn, column after column.
TVariable GridValue(const std::vector<double>& values, bool numeric = true) {
  TVariable v;
  // One larger each way because cells are indexed from 1. The values repeat by k % size, column
  // after column: {4, 8, null} fills column 1 with 4, 8, null, 4.
  TMatrixDouble cells(kColumns + 1, kRows + 1);
  std::size_t k = 0;
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) cells[c][r] = values[k++ % values.size()];
  v.SetCells(std::move(cells));
  v.FNumeric = numeric;
  v.FUnits = "m";
  return v;
}

// Gives 0 to n - 1, so n up to 32 yields exactly n distinct cell values. Sequence(40) still yields
// only 32.
std::vector<double> Sequence(int n) {
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(i);
  return values;
}

class LayerWindowsTest : public ::testing::Test {
 protected:
  LayerWindowsTest() {
    // Each test starts from fresh settings. The document's file name "North.ogs" is later expected
    // as the progress message.
    test::FreshSettings();
    document.Create("/maps/North.ogs");
    set.SetGeometry(0, 0, kColumns, kRows, set.CellSize());
  }
  // Resets main options, which WithAWorkSpaceResultsGoToIt changes, so that change does not carry
  // into later tests.
  ~LayerWindowsTest() override { SetMainOptions(nullptr); }

  TGrid& AddLayer(const QString& name) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    // Modified is cleared after each add so a test can see whether the store under test sets it.
    set.SetModified(false);
    return layer;
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  TMapSetDocument document;
  // A reference into document, declared after it so the document is built before the reference
  // binds.
  TGridSet& set = document.Set();
};

TEST_F(LayerWindowsTest, ACategoricalResultIsLabelledWithItsValuesUpToThirty) {
  struct Case {
    int distinct;
    bool numeric;
  };
  // Cases on each side of the threshold: 3 and 30 distinct values stay categorical, while 31 and
  // 32 become numeric. A fresh set per case keeps the result at layer 1.
  for (const Case c : {Case{3, false}, Case{30, false}, Case{31, true}, Case{32, true}}) {
    TGridSet fresh;
    fresh.SetGeometry(0, 0, kColumns, kRows, fresh.CellSize());
    TVariable value = GridValue(Sequence(c.distinct), false);
    StoreVariableAsLayer(fresh, value, "Zones", {"CLUMP(Soil,Zones)"}, "2D");
    const TGrid& layer = fresh.GetLayer(1);
    EXPECT_EQ(layer.Numeric(), c.numeric) << c.distinct;
    // Past thirty classes the result is numeric, without labels made from its values.
    EXPECT_EQ(layer.Labels().size(), c.numeric ? 0 : c.distinct) << c.distinct;
    // Sequence labels are the values in order, so label 2 is "2".
    if (!c.numeric) EXPECT_EQ(layer.Labels()[2], "2");
  }
}

// A categorical cell keeps the number it holds, and its label is found by that number: a result
// of the values 1, 2 and 5 keeps them, named "1", "2" and "5".
TEST_F(LayerWindowsTest, ACategoricalResultKeepsItsValuesAndIsNamedByThem) {
  const std::vector<double> values{5, 1, NullCellValue, 2, 1};
  TVariable value = GridValue(values, false);
  StoreVariableAsLayer(set, value, "Zones", {}, "None");
  const TGrid& layer = set.GetLayer(1);
  ASSERT_FALSE(layer.Numeric());
  // The labels are the distinct non-null values sorted ascending, whatever order the cells hold
  // them in (5, 1, null, 2, 1).
  ASSERT_EQ(layer.Labels(), (QStringList{"1", "2", "5"}));
  EXPECT_EQ(layer.LabelValues(), (std::vector<double>{1, 2, 5}));
  std::size_t k = 0;
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r, ++k) {
      const double original = values[k % values.size()];
      EXPECT_EQ(layer.Cells()[c][r], original) << c << ", " << r;
      EXPECT_EQ(CategoryName(CategoriesOf(layer), layer.Cells()[c][r]),
                IsNullCellValue(original) ? QString() : QString::number(original));
    }
  // The maximum is 5 because cells keep their own values, not label indices, which would give 2.
  EXPECT_EQ(layer.Statistics().Maximum, 5);

  // Names the result carries stay its own: here names of the codes 0, 1, 2.
  TVariable named = GridValue({2, 1}, false);
  named.FLabels = {"Flat", "North", "East"};
  StoreVariableAsLayer(set, named, "Octants", {}, "None");
  const TGrid& octants = set.GetLayer(2);
  EXPECT_EQ(octants.Labels(), (QStringList{"Flat", "North", "East"}));
  // With carried labels there are no label values: cell values index the labels, so [1][1] holding
  // 2 names "East".
  EXPECT_TRUE(octants.LabelValues().empty());
  EXPECT_EQ(CategoryName(CategoriesOf(octants), octants.Cells()[1][1]), "East");
}

// A result stored over a layer rewrites its cells, units, kind and labels: its views hear of it
// once, and its statistics are those of the result.
TEST_F(LayerWindowsTest, AResultStoredOverALayerIsToldOnce) {
  const TLayerId target = AddLayer("Zones").Id();
  // The spy starts after AddLayer, so only the signals of the store itself are counted.
  QSignalSpy told(&set.Events(), &TMapSetEvents::LayerDataChanged);
  TVariable value = GridValue({4, 8, NullCellValue}, false);
  StoreVariableAsLayer(set, value, "Zones", {}, "None", target);
  ASSERT_EQ(told.count(), 1);
  EXPECT_EQ(told.at(0).at(0).value<TLayerId>(), target);
  const TGrid& layer = *set.FindLayer(target);
  EXPECT_EQ(layer.Units(), "m");
  EXPECT_EQ(layer.Labels(), (QStringList{"4", "8"}));
  // 32 cells taking 4, 8, null in turn: 11 fours and 11 eights.
  EXPECT_EQ(layer.Statistics().Count, 22);
  // (11 · 4 + 11 · 8) / 22 = 6.
  EXPECT_DOUBLE_EQ(layer.Statistics().Mean, 6);
}

TEST_F(LayerWindowsTest, ANewResultLayerOpensItsWindow) {
  TVariable value = GridValue({0, 1, 2}, false);
  value.FSubtitle = "by zone";
  value.FAltLabels = {"north", "middle", "south"};
  StoreVariableAsLayer(set, value, "Zones", {"CLUMP(Soil,Zones)", "second line"}, "3D");

  ASSERT_EQ(set.LayerCount(), 1);
  const TGrid& layer = set.GetLayer(1);
  EXPECT_EQ(layer.Name(), "Zones");
  EXPECT_EQ(layer.Units(), "m");
  EXPECT_EQ(layer.History(), (QStringList{"CLUMP(Soil,Zones)", "second line"}));
  EXPECT_EQ(layer.Labels(), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(layer.AltLabels(), (QStringList{"north", "middle", "south"}));
  EXPECT_EQ(layer.Subtitle(), "by zone");
  EXPECT_TRUE(layer.SourceFileName().isEmpty());
  EXPECT_EQ(layer.Cells()[2][1], 1);
  EXPECT_EQ(layer.Statistics().Count, kColumns * kRows);
  EXPECT_TRUE(set.Modified());

  // The new layer's chart opens activated and not placed. For a categorical result with "3D" it
  // shows in 3D with every mesh off, and the main window's 3D action is checked once.
  ASSERT_EQ(windows.charts.size(), 1u);
  const auto& opened = windows.charts[0];
  EXPECT_TRUE(opened.activate);
  EXPECT_FALSE(opened.placed);
  EXPECT_EQ(opened.state.Layer, set.LayerIdAt(1));
  EXPECT_EQ(opened.state.Title, "Zones");
  EXPECT_FALSE(opened.state.WorkSpace);
  EXPECT_TRUE(opened.state.ChartOptions.Disp3d);
  EXPECT_FALSE(opened.state.ChartOptions.IsMeshed);
  EXPECT_FALSE(opened.state.ChartOptions.IsRowMeshed);
  EXPECT_FALSE(opened.state.ChartOptions.IsColMeshed);
  EXPECT_EQ(windows.chart3dChecks, std::vector<bool>{true});
  EXPECT_TRUE(windows.results.empty());
}

TEST_F(LayerWindowsTest, TheDisplayModeDecidesTheView) {
  TVariable flat = GridValue({1.5, 2.5});
  StoreVariableAsLayer(set, flat, "Flat", {"SLOPE(Elev,Flat)"}, "2D");
  ASSERT_EQ(windows.charts.size(), 1u);
  // Shown flat for "2D", and a numeric result keeps its mesh.
  EXPECT_FALSE(windows.charts[0].state.ChartOptions.Disp3d);
  EXPECT_TRUE(windows.charts[0].state.ChartOptions.IsMeshed);  // numeric: the mesh stays
  EXPECT_EQ(windows.chart3dChecks, std::vector<bool>{false});

  set.SetModified(false);
  TVariable hidden = GridValue({1.5, 2.5});
  // "None" stores and marks the set modified but opens no window, so the chart count stays 1.
  StoreVariableAsLayer(set, hidden, "Hidden", {"SLOPE(Elev,Hidden)"}, "None");
  EXPECT_EQ(set.LayerCount(), 2);
  EXPECT_EQ(windows.charts.size(), 1u);
  EXPECT_TRUE(set.Modified());
}

TEST_F(LayerWindowsTest, LabelsThatTheValueCarriesAreKept) {
  // 32 distinct values would make the result numeric, but the labels it carries keep it
  // categorical.
  TVariable value = GridValue(Sequence(40), false);
  value.FLabels = {"low", "high"};
  StoreVariableAsLayer(set, value, "Classes", {}, "None");
  EXPECT_FALSE(set.GetLayer(1).Numeric());
  EXPECT_EQ(set.GetLayer(1).Labels(), (QStringList{"low", "high"}));
}

TEST_F(LayerWindowsTest, NullCellsBecomeTheNullValueInTheResultToo) {
  // Column 1 takes NaN, 3.39e38, -1e300 and 4 down its rows. The first three are expected null in
  // the layer, so only the 4s count: 32 / 4 = 8.
  TVariable value = GridValue({std::numeric_limits<double>::quiet_NaN(), 3.39e38, -1e300, 4});
  StoreVariableAsLayer(set, value, "Gaps", {}, "None");
  const TGrid& layer = set.GetLayer(1);
  EXPECT_EQ(value.GetCell(1, 1), NullCellValue);
  EXPECT_EQ(value.GetCell(1, 2), NullCellValue);
  EXPECT_EQ(layer.Cells()[1][1], NullCellValue);
  EXPECT_EQ(layer.Cells()[1][2], NullCellValue);
  EXPECT_EQ(layer.Cells()[1][3], NullCellValue);  // below the single-precision range
  EXPECT_EQ(layer.Statistics().Count, kColumns * kRows / 4);
}

// A layer that takes the result's cells ends as one that copies them: nulls made exact, the
// float text kept, the statistics of the stored cells.
TEST_F(LayerWindowsTest, ATakenResultIsStoredAsACopiedOne) {
  const std::vector<double> values{std::numeric_limits<double>::quiet_NaN(), 83.69000244140625, -2.5, 3.39e38};
  TVariable copied = GridValue(values);
  copied.MarkFloatCells();
  TVariable taken = GridValue(values);
  taken.MarkFloatCells();
  StoreVariableAsLayer(set, copied, "Copied", {}, "None");
  // The moved value is left empty while the copied one keeps its cells. Both layers must end with
  // identical cells, the float marking and equal statistics.
  StoreVariableAsLayer(set, std::move(taken), "Taken", {}, "None");
  const TGrid& a = set.GetLayer(1);
  const TGrid& b = set.GetLayer(2);
  EXPECT_TRUE(std::ranges::equal(a.Cells().Cells(), b.Cells().Cells()));
  EXPECT_EQ(b.Cells()[1][1], NullCellValue);
  EXPECT_TRUE(b.FloatCells());
  EXPECT_EQ(b.Statistics().Count, a.Statistics().Count);
  EXPECT_EQ(b.Statistics().Mean, a.Statistics().Mean);
  EXPECT_TRUE(taken.Cells().IsEmpty());
  EXPECT_EQ(copied.GetCell(1, 1), NullCellValue);  // the copied value keeps its cells
}

// The window captioned with the layer shows the result again, resized for profiles and
// radiations; the front-most of two such windows is the one used.
TEST_F(LayerWindowsTest, AnOpenWindowOfTheLayerShowsTheResultAgain) {
  struct Case {
    const char* equation;
    int width;
    int height;
  };
  // Width and height depend on the equation: PROFILE gives 700 x 400, lowercase "radiate" 500 x 0,
  // and others 0 x 0.
  const Case cases[] = {{"PROFILE(Elev,Line,Slope)", 700, 400},
                        {"radiate(Elev,Tower,Slope)", 500, 0},
                        {"SLOPE(Elev,Slope)", 0, 0}};
  AddLayer("Elev");
  AddLayer("Slope");
  TChartWindowState shown;
  shown.Layer = set.LayerIdAt(2);
  // Two windows carry the caption "Layer : Slope", and the result is expected in the first of them
  // added.
  void* front = windows.AddChart(shown, "Layer : Slope").Handle;
  windows.AddChart(shown, "Layer : Elev");
  windows.AddChart(shown, "Layer : Slope");
  for (const Case& c : cases) {
    windows.results.clear();
    set.SetModified(false);
    TVariable value = GridValue({0, 1}, false);
    // Stored over layer 2, so the count stays 2 and the open window shows the result instead of a
    // new chart opening.
    StoreVariableAsLayer(set, value, "Slope", {c.equation}, "2D", set.LayerIdAt(2));
    EXPECT_EQ(set.LayerCount(), 2);
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].handle, front);
    const TResultView& view = windows.results[0].view;
    EXPECT_EQ(view.Layer, set.LayerIdAt(2));
    EXPECT_EQ(view.Title, "Slope");
    EXPECT_FALSE(view.Disp3d);
    EXPECT_TRUE(view.MeshOff);
    EXPECT_EQ(view.Width, c.width) << c.equation;
    EXPECT_EQ(view.Height, c.height) << c.equation;
    EXPECT_TRUE(set.Modified());
  }
  // A window already showing the layer means no chart is opened and no 3D check is recorded, even
  // with "2D".
  EXPECT_TRUE(windows.charts.empty());
  EXPECT_TRUE(windows.chart3dChecks.empty());  // the main window's action is left alone
}

TEST_F(LayerWindowsTest, WithAWorkSpaceResultsGoToIt) {
  // With UseWorkspace set, the first result opens a workspace chart and the second goes into that
  // window as a result view.
  MainOptions().Analysis().UseWorkspace = true;
  TVariable first = GridValue({1, 2});
  StoreVariableAsLayer(set, first, "A", {}, "3D");
  ASSERT_EQ(windows.charts.size(), 1u);
  EXPECT_TRUE(windows.charts[0].state.WorkSpace);

  TVariable second = GridValue({1, 2});
  StoreVariableAsLayer(set, second, "B", {}, "3D");
  EXPECT_EQ(windows.charts.size(), 1u);
  ASSERT_EQ(windows.results.size(), 1u);
  EXPECT_EQ(windows.results[0].handle, windows.windows.front().Handle);
  EXPECT_EQ(windows.results[0].view.Layer, set.LayerIdAt(2));
}

TEST_F(LayerWindowsTest, ResultsThatCannotBeStoredChangeNothing) {
  AddLayer("Elev");
  TVariable wrongSize;
  // 8 x 5 instead of 9 x 5 is one column short of the set's size.
  wrongSize.SetCells(TMatrixDouble(kColumns, kRows + 1));
  EXPECT_THROW(StoreVariableAsLayer(set, wrongSize, "X", {}, "2D"), std::invalid_argument);
  TVariable scalar;
  scalar.FValue = 2.0;
  EXPECT_THROW(StoreVariableAsLayer(set, scalar, "X", {}, "2D"), std::invalid_argument);
  TVariable value = GridValue({1});
  EXPECT_THROW(StoreVariableAsLayer(set, value, "X", {}, "2D", TLayerId{999}), std::out_of_range);
  // Fills the set to MaxLayerCount, so one more store hits the length limit.
  for (int i = 2; i <= MaxLayerCount; ++i) AddLayer(QStringLiteral("L%1").arg(i));
  try {
    StoreVariableAsLayer(set, value, "X", {}, "2D");
    FAIL() << "a 128th layer was stored";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "A map set holds at most 127 layers: no layer can be added to it.");
  }
  // Every failed store leaves the count, layer 1, the modified flag and the windows as they were.
  EXPECT_EQ(set.LayerCount(), MaxLayerCount);
  EXPECT_EQ(set.GetLayer(1).Name(), "Elev");
  EXPECT_FALSE(set.Modified());
  EXPECT_TRUE(windows.charts.empty());
}

TEST_F(LayerWindowsTest, ALayerWindowTakesTheLayersThemeWhenItHasOne) {
  TGrid& shaded = AddLayer("Shaded");
  TGridTheme theme;
  // A theme with one range labelled "all", so the window can be checked for taking it.
  theme.AddRange().SetLabel("all");
  shaded.SetTheme(theme);
  TChartOptions view = shaded.ChartOptions();
  view.Xrot3d = 12;
  view.IsMeshed = true;
  shaded.SetChartOptions(view);
  shaded.SetNumeric(false);
  TGrid& plain = AddLayer("Plain");
  plain.SetNumeric(false);
  AddLayer("Numbers");

  // One window per layer. Shaded takes its theme and chart options, Plain is categorical without a
  // theme and has its meshes off, and Numbers is numeric and keeps its mesh.
  OpenAllLayerWindows(set);
  ASSERT_EQ(windows.charts.size(), 3u);
  const TChartWindowState& a = windows.charts[0].state;
  EXPECT_EQ(a.Layer, set.LayerIdAt(1));
  EXPECT_EQ(a.Title, AutomaticText);
  EXPECT_EQ(a.Theme.GetRangeLabel(0), "all");
  EXPECT_EQ(a.ChartOptions.Xrot3d, 12);
  EXPECT_TRUE(a.ChartOptions.IsMeshed);
  const TChartWindowState& b = windows.charts[1].state;
  EXPECT_EQ(b.Layer, set.LayerIdAt(2));
  EXPECT_EQ(b.Theme.GetRangeCount(), 0);
  EXPECT_FALSE(b.ChartOptions.IsMeshed);
  EXPECT_FALSE(b.ChartOptions.IsColMeshed);
  EXPECT_TRUE(windows.charts[2].state.ChartOptions.IsMeshed);
  EXPECT_FALSE(windows.charts[2].activate);
  EXPECT_EQ(host.progress.caption, "Creating Layers...");
  EXPECT_EQ(host.progress.message, "North.ogs");
  // Positions are 100 · i / 3 in integer steps for i = 0, 1, 2: 0, 33 and 66, with one close at
  // the end.
  EXPECT_EQ(host.progress.positions, (QList<int>{0, 33, 66}));
  EXPECT_EQ(host.progress.closes, 1);

  // An unknown layer id throws instead of opening a window.
  EXPECT_THROW(OpenLayerWindow(set, TLayerId{999}), std::out_of_range);
}

}  // namespace
}  // namespace quorvan
