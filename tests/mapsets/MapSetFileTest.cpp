// The map-set file: written byte for byte (also under a decimal-comma locale), read back with
// its windows, refused with a clear message when damaged, and cancelled halfway.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/Categories.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/mapsets/LayerViewChanges.h"
#include "tests/support/FreshSettings.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

using test::ReadAll;
using test::WriteAll;

TRangeItem& AddRange(TGridTheme& t, double min, double max, TColor color, double value, const QString& label) {
  TRangeItem& r = t.AddRange();
  r.SetMinValue(min);
  r.SetMaxValue(max);
  r.SetColor(color);
  r.SetValue(value);
  r.SetLabel(label);
  return r;
}

// Two layers of 3 x 2 cells: a numeric one whose values need every digit, with a null, and a
// categorical one with a theme but no window.
void BuildSmallSet(TGridSet& set) {
  set.SetGeometry(41.25, -96.5, 3, 2, 15.24);

  TGrid& yield = set.AddLayer(std::make_unique<TGrid>(set));
  yield.SetName("Yield");
  yield.SetUnits("bu/ac");
  yield.SetSourceFileName("field.csv");
  yield.SetSourceColumn(3);
  yield.SetHistory({"COMPUTE(Yield,*,1.5,Yield2)"});
  test::ChangeView(yield, [](TChartOptions& o) {
    o.SetDefaults();
    o.FWindowOpen = true;
  });
  const double values[3][2] = {{0.1, -2.5}, {1.0 / 3.0, 123456.789}, {NullCellValue, 1e-7}};
  {
    const TGrid::TEdit edit = yield.Edit();
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r <= 2; ++r) edit.Cells()[c][r] = values[c - 1][r - 1];
  }

  TGrid& soil = set.AddLayer(std::make_unique<TGrid>(set));
  soil.SetName("Soil");
  soil.SetNumeric(false);
  soil.SetLabels({"Clay", "Loam"});
  test::ChangeView(soil, [](TChartOptions& o) { o.SetDefaults(); });
  const double kinds[3][2] = {{0, 0}, {1, NullCellValue}, {1, 1}};
  {
    const TGrid::TEdit edit = soil.Edit();
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r <= 2; ++r) edit.Cells()[c][r] = kinds[c - 1][r - 1];
  }
  TGridTheme t;
  t.SetUseAllOthersColor(true);
  t.SetCalculationMode(TCalculationMode::UserDefinedRanges);
  AddRange(t, 0, 0, 0xC0C0C0, 0, "Clay");
  AddRange(t, 1, 1, 0xFF, 1, "Loam");
  soil.SetTheme(t);
}

// The chart window of Set's first layer.
TChartWindowState YieldWindow(const TGridSet& set) {
  TChartWindowState s;
  s.Layer = set.LayerIdAt(1);
  s.Title = "Yield";
  s.ZMin = 10.5;
  s.ZMax = 250;
  s.ZDefaultScale = false;
  s.ChartOptions.SetDefaults();
  s.ChartOptions.Xrot3d = 45.5;
  s.ChartOptions.FScaleFactor = 1.25;
  s.ChartOptions.RowMeshFilter = 2;
  s.ChartOptions.ColMeshFilter = 3;
  s.Placement = {10, 20, 640, 480, 0};
  s.Theme.SetInterpolateMethod(1);
  s.Theme.SetOtherColor(0x808080);
  s.Theme.SetCalculationMode(TCalculationMode::EqualRanges);
  s.Theme.SetRoundBy(0.1);
  AddRange(s.Theme, 0.1, 100.05, 0xFF, 0, "Low");
  AddRange(s.Theme, 100.05, 123456.789, 0xFF00, 0, "High");
  return s;
}

TGraphWindowState HistogramWindow(const TGridSet& set, int kind = 1) {
  TGraphWindowState s;
  s.Kind = kind;
  s.Layer = set.LayerIdAt(1);
  s.ViewValues = {1, 2, 3, 4};
  s.FooterText = "Field 7";
  s.GraphOptions.SetDefaults();
  s.Placement = {30, 40, 500, 300, 2};
  return s;
}

const QByteArray kFont = "Arial,7,-9,0,0,1,0,0,0,0\r\n";

// The small set with the Yield chart window behind a histogram window.
const QByteArray kGolden =
    "1.2 Version of Palvorin Grid Set File\r\n"
    "-96.5 41.25 3 2 15.24 2 \r\n"
    "\r\n"
    "\r\n"
    "field.csv\r\nYield\r\nbu/ac\r\n3 1 0 1\r\nCOMPUTE(Yield,*,1.5,Yield2)\r\n\r\n"
    "\r\nSoil\r\n\r\n0 0 2 0 categorical\r\nClay\r\nLoam\r\n\r\n"
    "0.1 0 \r\n"
    "0.3333333333333333 1 \r\n"
    "3.4e+38 1 \r\n"
    "-2.5 0 \r\n"
    "123456.789 3.4e+38 \r\n"
    "1e-07 1 \r\n"
    "\r\n"
    "3\r\n"
    // the chart window
    "Surface\r\n"
    "45.5 0 30 1.25 0 0 1 2 3\r\n"
    "1 1 1 1 1 1 1 0 0 Y\r\n"
    "1 1 0 1 1 1\r\n"
    "Yield\r\n"
    "1 1 6 2 1 \r\n"
    "6 2 16777215 16777215 \r\n"
    "10.5 250 70 1 0 0 0 16777215 16777215 \r\n" +
    kFont + kFont +
    "20 10 480 640 0 \r\n"
    "1 0 2 1 0 8421504 1 0.1 \r\n"
    "0.1 100.05 255 1 0 \r\nLow\r\n"
    "100.05 123456.789 65280 1 0 \r\nHigh\r\n"
    "\r\n"
    // the graph window
    "Graph\r\n"
    "1 8388608 8388608 2 2 2 0\r\n"
    "1 1 0 1 2 3 4\r\n"
    "<<<<>>>>\r\n"
    "1 1 6 2 16777215 \r\n"
    "Field 7\r\n"
    "1 1 6 2 16777215 \r\n"
    "1 0 16777215 16777215 \r\n"
    "16711680 2 3 1 0 \r\n" +
    kFont + kFont + kFont +
    "40 30 300 500 2 \r\n"
    "\r\n"
    // the Soil layer, which has a theme but no window
    "Surface\r\n"
    "30 0 30 1 0 0 1 1 1\r\n"
    "1 1 1 1 1 1 1 0 0 N\r\n"
    "1 1 0 1 1 1\r\n"
    "Soil\r\n"
    "1 1 6 2 1 \r\n"
    "6 2 16777215 16777215 \r\n"
    "-999 999 70 1 0 1 0 16777215 16777215 \r\n" +
    kFont + kFont +
    "0 0 405 822 1 \r\n"
    "2 0 2 0 1 0 6 0 \r\n"
    "0 0 12632256 1 0 \r\nClay\r\n"
    "1 1 255 1 1 \r\nLoam\r\n"
    "\r\n";

class MapSetFileTest : public ::testing::Test {
 protected:
  // The golden file holds the default options' window settings.
  void SetUp() override { test::FreshSettings(); }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // The small set saved with its two windows; the path of the file.
  QString SaveGolden() {
    TGridSet set;
    BuildSmallSet(set);
    windows.AddGraph(HistogramWindow(set));
    windows.AddChart(YieldWindow(set), "Layer : Yield");
    EXPECT_TRUE(SaveMapSet(set, Path("golden.ogs")));
    windows.windows.clear();
    return Path("golden.ogs");
  }

  void ExpectGoldenWritten() {
    TGridSet set;
    BuildSmallSet(set);
    set.MarkModified();
    windows.AddGraph(HistogramWindow(set));
    windows.AddChart(YieldWindow(set), "Layer : Yield");
    ASSERT_TRUE(SaveMapSet(set, Path("golden.ogs")));
    EXPECT_EQ(ReadAll(Path("golden.ogs")), kGolden);
    EXPECT_FALSE(set.Modified());
    // The chart window handed its settings to its layer and is no longer marked changed.
    EXPECT_EQ(set.GetLayer(1).Theme().GetRangeCount(), 2);
    EXPECT_EQ(set.GetLayer(1).ChartOptions().Xrot3d, 45.5);
    EXPECT_TRUE(set.GetLayer(1).ChartOptions().FWindowOpen);
    EXPECT_EQ(windows.saved, std::vector<void*>{windows.windows[1].Handle});
    EXPECT_EQ(host.progress.caption, "Saving Map Set...");
    EXPECT_EQ(host.progress.message, "golden.ogs");
    EXPECT_EQ(host.progress.closes, 1);
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  QTemporaryDir dir;
};

TEST_F(MapSetFileTest, WritesTheFileByteForByte) { ExpectGoldenWritten(); }

TEST_F(MapSetFileTest, WritesTheSameBytesUnderADecimalCommaLocale) {
  test::DecimalCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  ExpectGoldenWritten();
  test::FakeMapSetWindows reopened;
  TGridSet back;
  LoadMapSet(back, Path("golden.ogs"));
  EXPECT_EQ(back.CellSize(), 15.24);
  EXPECT_EQ(back.GetLayer(1).Cells()[1][1], 0.1);
  EXPECT_EQ(reopened.charts.at(0).state.Theme.RoundBy(), 0.1);
}

TEST_F(MapSetFileTest, ReadingRestoresTheSetAndReopensItsWindows) {
  const QString path = SaveGolden();
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, path);

  EXPECT_EQ(set.OriginLon(), -96.5);
  EXPECT_EQ(set.OriginLat(), 41.25);
  EXPECT_EQ(set.Columns(), 3);
  EXPECT_EQ(set.Rows(), 2);
  EXPECT_EQ(set.CellSize(), 15.24);
  EXPECT_DOUBLE_EQ(set.LonScale(), std::cos(41.25 * M_PI / 180));
  EXPECT_DOUBLE_EQ(set.CellHeightDeg(), 15.24 / 111120);
  EXPECT_DOUBLE_EQ(set.CellWidthDeg(), set.CellHeightDeg() / set.LonScale());
  EXPECT_FALSE(set.Modified());
  EXPECT_EQ(set.FileName(), UntitledMapSetName) << "the reader names no set";

  TGridSet expected;
  BuildSmallSet(expected);
  ASSERT_EQ(set.LayerCount(), 2);
  for (int i = 1; i <= 2; ++i) {
    const TGrid& a = set.GetLayer(i);
    const TGrid& b = expected.GetLayer(i);
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Units(), b.Units());
    EXPECT_EQ(a.SourceFileName(), b.SourceFileName());
    EXPECT_EQ(a.SourceColumn(), b.SourceColumn());
    EXPECT_EQ(a.SourceFile(), -1);
    EXPECT_EQ(a.Numeric(), b.Numeric());
    EXPECT_EQ(a.Labels(), b.Labels());
    EXPECT_EQ(a.History(), b.History());
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r <= 2; ++r) EXPECT_EQ(a.Cells()[c][r], b.Cells()[c][r]) << i << " " << c << " " << r;
    EXPECT_EQ(a.Statistics().Count, b.Statistics().Count);
    EXPECT_EQ(a.Statistics().Sum, b.Statistics().Sum);
    EXPECT_EQ(a.Median(), b.Median());
  }
  // Soil's section opened no window but gave the layer its theme back.
  EXPECT_EQ(set.GetLayer(2).Theme().GetRangeCount(), 2);
  EXPECT_EQ(set.GetLayer(2).Theme().GetRangeColor(0), 0xC0C0C0);
  EXPECT_FALSE(set.GetLayer(2).Theme().GetChanged());
  EXPECT_FALSE(set.GetLayer(2).ChartOptions().FWindowOpen);
  EXPECT_TRUE(set.GetLayer(1).ChartOptions().FWindowOpen);
  EXPECT_EQ(set.GetLayer(1).ChartOptions().Xrot3d, 45.5);

  ASSERT_EQ(reopened.charts.size(), 1u);
  const auto& chart = reopened.charts[0];
  EXPECT_TRUE(chart.placed);
  EXPECT_EQ(chart.state.Placement, (TWindowPlacement{10, 20, 640, 480, 0}));
  EXPECT_EQ(chart.state.Title, "Yield");
  EXPECT_EQ(chart.state.Layer, set.LayerIdAt(1));
  EXPECT_EQ(chart.state.Overlay, TLayerId::None);
  EXPECT_EQ(chart.state.ZMin, 10.5);
  EXPECT_EQ(chart.state.ZMax, 250);
  EXPECT_FALSE(chart.state.ZDefaultScale);
  EXPECT_EQ(chart.state.ChartOptions.RowMeshFilter, 2);
  EXPECT_EQ(chart.state.ChartOptions.ColMeshFilter, 3);
  EXPECT_EQ(chart.state.Theme.GetRangeLabel(1), "High");
  EXPECT_EQ(chart.state.Theme.GetRangeMax(1), 123456.789);
  EXPECT_EQ(chart.state.Theme.OtherColor(), 0x808080);
  ASSERT_EQ(reopened.graphs.size(), 1u);
  EXPECT_TRUE(reopened.graphs[0].placed);
  EXPECT_EQ(reopened.graphs[0].state.Placement, (TWindowPlacement{30, 40, 500, 300, 2}));
  EXPECT_EQ(reopened.graphs[0].state.ViewValues, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(reopened.graphs[0].state.FooterText, "Field 7");
  EXPECT_EQ(reopened.graphs[0].state.HeaderText, "<<<<>>>>");
  EXPECT_EQ(reopened.graphs[0].state.Layer, set.LayerIdAt(1));
  EXPECT_EQ(host.progress.caption, "Creating Maps/Graphs...");
  EXPECT_EQ(host.progress.starts, 3);  // the save, then the two phases of the read

  // Saved again with the windows it reopened, the set gives the same file.
  ASSERT_TRUE(SaveMapSet(set, Path("again.ogs")));
  EXPECT_EQ(ReadAll(Path("again.ogs")), kGolden);
}

TEST_F(MapSetFileTest, NullCellsReadAsTheNullValue) {
  QByteArray text = kGolden;
  text.replace("3.4e+38 1 \r\n", "3.39e+38 1 \r\n");
  text.replace("123456.789 3.4e+38 \r\n", "123456.789 3.4e38 \r\n");
  WriteAll(Path("nulls.ogs"), text);
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, Path("nulls.ogs"));
  EXPECT_EQ(set.GetLayer(1).Cells()[3][1], NullCellValue);
  EXPECT_EQ(set.GetLayer(2).Cells()[2][2], NullCellValue);
  EXPECT_EQ(set.GetLayer(1).Statistics().Count, 5);
}

// Each case damages the golden file; reading it must fail with a message naming the line and
// the fault, and leave the set as it was.
TEST_F(MapSetFileTest, DamagedFilesAreRefusedAndLeaveTheSetAsItWas) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"-96.5 41.25", "-96.5 95", "line 2: the origin's latitude 95 is not between -90 and 90"},
      {"3 2 15.24 2 ", "0 2 15.24 2 ", "line 2: a map set of 0 columns and 2 rows has no cells"},
      {"3 2 15.24 2 ", "3 2 -1 2 ", "line 2: the cell size -1 is not above 0"},
      {"3 2 15.24 2 ", "3 2000000000 15.24 2 ", "line 2: a map set of 3 columns and 2000000000 rows has more than 32767 on a side"},
      {"3 2 15.24 2 ", "3 2 15.24 128 ", "line 2: 128 layers: a map set holds 0 to 127 layers"},
      {"-96.5 41", "-96.5x 41", "line 2: the origin's longitude is not a number (\"-96.5x\")"},
      {"3 1 0 1\r\n", "3 2 0 1\r\n", "line 8: the layer kind 2 is neither"},
      {"0 0 2 0 categorical\r\n", "0 0 -2 0 categorical\r\n",
       "line 14: a layer's number of labels or history lines is negative"},
      {"0.3333333333333333 1 ", "0.3333333333333333 one ", "line 19: a cell value is not a number (\"one\")"},
      {"1 0 2 1 0 8421504 1 0.1 ", "7 0 2 1 0 8421504 1 0.1 ",
       "line 37: the layer 7 is not a layer of the map set, which has 2"},
      {"1 0 2 1 0 8421504 1 0.1 ", "1 0 2 1 0 8421504 9 0.1 ", "line 37: the calculation mode 9 is not one"},
      {"1 1 0 1 2 3 4\r\n", "1 5 0 1 2 3 4\r\n", "line 45: the graph's layer 5 is not a layer"},
      {"\r\n3\r\nSurface", "\r\nthree\r\nSurface", "line 25: the number of window sections is not a whole number"},
  };
  for (const Case& c : cases) {
    QByteArray text = kGolden;
    ASSERT_TRUE(text.contains(c.from)) << c.from;
    text.replace(text.indexOf(c.from), qsizetype(std::strlen(c.from)), c.to);
    WriteAll(Path("damaged.ogs"), text);

    TGridSet set;
    set.SetGeometry(0, 0, 5, 4, set.CellSize());
    set.AddLayer(std::make_unique<TGrid>(set)).SetName("Existing");
    set.MarkModified();
    try {
      LoadMapSet(set, Path("damaged.ogs"));
      ADD_FAILURE() << "no error for " << c.to;
    } catch (const EMapSetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"damaged.ogs\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(set.LayerCount(), 1);
    EXPECT_EQ(set.GetLayer(1).Name(), "Existing");
    EXPECT_EQ(set.Columns(), 5);
    EXPECT_TRUE(set.Modified());
    EXPECT_TRUE(windows.charts.empty());
    EXPECT_TRUE(windows.closes.empty());
    EXPECT_EQ(host.progress.closes, host.progress.starts);
  }
}

TEST_F(MapSetFileTest, TruncatedFilesAreRefused) {
  struct Case {
    const char* cutBefore;  // the file ends just before this text
    const char* message;
  };
  const Case cases[] = {
      // A new set's file before its first save: nothing of a set, not an old version.
      {"1.2 Version", "is empty: the program making it has not saved it yet, or stopped before it did"},
      {"Soil\r\n\r\n0 0 2 0", "the file ends where a layer's name was expected"},
      {"0.3333333333333333 1 ", "the file is too short for 3 x 2 cells of 2 layers"},
      {"1e-07 1 \r\n", "the file ends where a cell value was expected"},
      {"\r\n3\r\nSurface", "the file ends where the number of window sections was expected"},
      {"Low\r\n", "the file ends where a range's label was expected"},
      {"40 30 300 500 2", "the file ends where the window's top was expected"},
  };
  for (const Case& c : cases) {
    const QByteArray text = kGolden.left(kGolden.indexOf(c.cutBefore));
    WriteAll(Path("cut.ogs"), text);
    TGridSet set;
    try {
      LoadMapSet(set, Path("cut.ogs"));
      ADD_FAILURE() << "no error when cut before " << c.cutBefore;
    } catch (const EMapSetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(set.LayerCount(), 0);
    EXPECT_TRUE(windows.charts.empty());
  }
}

// The last number of a file without a final line break is read whole, not from what the
// buffer held before its last refill.
TEST_F(MapSetFileTest, AFileWithoutAFinalLineBreakReads) {
  const QByteArray text = kGolden.left(kGolden.indexOf("\r\n3\r\nSurface")) + "\r\n0";
  WriteAll(Path("open.ogs"), text);
  TGridSet set;
  LoadMapSet(set, Path("open.ogs"));
  EXPECT_EQ(set.LayerCount(), 2);
  EXPECT_TRUE(windows.charts.empty());
}

// The origin is written with the digits that give back its double: a cell of a fine grid far
// from the origin moves by the origin's rounding times nothing, but a rounded origin moves all.
// Files written with 8 decimals still read.
TEST_F(MapSetFileTest, TheOriginReadsBackExactlyAndOlderRoundedOriginsStillRead) {
  const double origins[][2] = {{-119.60000000000001, 37.95833333333333}, {5.8e-9, -0.1234567890123}, {-96.5, 41.25}};
  for (const auto& o : origins) {
    TGridSet set;
    BuildSmallSet(set);
    set.SetGeometry(o[1], o[0], 3, 2, 15.24);
    ASSERT_TRUE(SaveMapSet(set, Path("origin.ogs")));
    TGridSet back;
    LoadMapSet(back, Path("origin.ogs"));
    EXPECT_EQ(back.OriginLon(), o[0]);
    EXPECT_EQ(back.OriginLat(), o[1]);
  }
  QByteArray older = kGolden;
  older.replace("-96.5 41.25 3 2", "-96.50000001 41.24999999 3 2");
  WriteAll(Path("older.ogs"), older);
  TGridSet set;
  LoadMapSet(set, Path("older.ogs"));
  EXPECT_EQ(set.OriginLon(), -96.50000001);
  EXPECT_EQ(set.OriginLat(), 41.24999999);
  EXPECT_EQ(set.LayerCount(), 2);
}

TEST_F(MapSetFileTest, AMissingFileIsReported) {
  TGridSet set;
  try {
    LoadMapSet(set, Path("none.ogs"));
    FAIL() << "no error";
  } catch (const EMapSetFileError& e) {
    EXPECT_NE(std::string(e.what()).find("none.ogs\" cannot be opened"), std::string::npos) << e.what();
  }
  EXPECT_EQ(host.progress.closes, 1);
}

TEST_F(MapSetFileTest, AnOlderVersionIsRefusedAndTheSetClosed) {
  for (const char* first : {"1.08 Version of Palvorin Grid Set File", "Version of Palvorin Grid Set File", ""}) {
    QByteArray text = kGolden;
    text.replace("1.2 Version of Palvorin Grid Set File", first);
    WriteAll(Path("old.ogs"), text);
    host::FakeHost fresh;
    test::FakeMapSetWindows reopened;
    TGridSet set;
    LoadMapSet(set, Path("old.ogs"));
    EXPECT_EQ(fresh.prompts.LastMessage(), "Map Set File is wrong version") << first;
    EXPECT_EQ(reopened.closes, std::vector<bool>{true});
    EXPECT_EQ(set.LayerCount(), 0);
    EXPECT_TRUE(fresh.progress.Cancelled());
    EXPECT_GE(fresh.progress.closes, 1);
  }
}

// Version 1.15: no keyword lines, no title, legend, z-axis or font lines. The mesh filters and
// switches carry from the last section that had them, and are 0 before any.
TEST_F(MapSetFileTest, OldSectionsCarryTheirMissingFields) {
  const QByteArray text =
      "1.15 Version of Palvorin Grid Set File\r\n"
      "10.00000000 50.00000000 2 1 30 1 \r\n"
      "\r\n\r\n"
      "\r\nDepth\r\nm\r\n0 1 0 0\r\n\r\n"
      "1.5 \r\n2.5 \r\n"
      "\r\n2\r\n"
      // without the trailing parts of the view and mesh lines
      "20 0 40 1 0 0 2\r\n"
      "0 0 1 1 1 1 1 0 0 Y\r\n"
      "1 1 0 0\r\n"
      "5 6 300 400 0 \r\n"
      "1 0 0 1 0 0 1 1 \r\n"
      "\r\n"
      // with them: a filter of 0 counts as 1
      "20 0 40 1 0 0 2 0 3\r\n"
      "0 0 1 1 1 1 1 0 0 Y\r\n"
      "1 1 0 0 0 1\r\n"
      "7 8 300 400 2 \r\n"
      "1 0 0 1 0 0 1 1 \r\n"
      "\r\n";
  WriteAll(Path("v115.ogs"), text);
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, Path("v115.ogs"));
  ASSERT_EQ(set.LayerCount(), 1);
  EXPECT_EQ(set.GetLayer(1).Cells()[2][1], 2.5);
  ASSERT_EQ(reopened.charts.size(), 2u);
  const TChartWindowState& first = reopened.charts[0].state;
  const TChartWindowState& second = reopened.charts[1].state;
  EXPECT_EQ(first.Title, "");
  EXPECT_EQ(first.ZMin, 0);
  EXPECT_EQ(first.ZMax, 0);
  EXPECT_FALSE(first.ZDefaultScale);
  EXPECT_EQ(first.ChartOptions.RowMeshFilter, 0);
  EXPECT_EQ(first.ChartOptions.ColMeshFilter, 0);
  EXPECT_FALSE(first.ChartOptions.IsRowMeshed);
  EXPECT_FALSE(first.ChartOptions.Disp3d);
  EXPECT_EQ(first.ChartOptions.Xrot3d, 20);
  EXPECT_EQ(first.ChartOptions.TitleBorder, 6);  // not in the file: the stored default
  EXPECT_EQ(first.Placement, (TWindowPlacement{6, 5, 400, 300, 0}));
  EXPECT_EQ(second.ChartOptions.RowMeshFilter, 1);
  EXPECT_EQ(second.ChartOptions.ColMeshFilter, 3);
  EXPECT_FALSE(second.ChartOptions.IsRowMeshed);
  EXPECT_TRUE(second.ChartOptions.IsColMeshed);
  EXPECT_EQ(second.Placement.WindowState, 2);
}

// A quoted name may be followed by the coordinate system given for the boundary; an older
// program's unquoted name with a comma has none.
TEST_F(MapSetFileTest, TheBoundaryLineIsTakenWholeUnlessItHoldsAComma) {
  struct Case {
    const char* line;
    const char* boundary;
    const char* system = "";
  };
  const Case cases[] = {
      {"/data/North Field.tab", "/data/North Field.tab"},
      {"/data/north.tab, 2003", "/data/north.tab"},
      {"/data/North Field.tab,x", "/data/North"},
      {"\"/data/North, \"\"A\"\".tab\",x", "/data/North, \"A\".tab", "x"},
      {"\"/data/b.shp\" , \"LOCAL_CS[\"\"km\"\",UNIT[\"\"km\"\",1000]]\"", "/data/b.shp", "LOCAL_CS[\"km\",UNIT[\"km\",1000]]"},
  };
  for (const Case& c : cases) {
    QByteArray text = kGolden;
    text.replace("15.24 2 \r\n\r\n", QByteArray("15.24 2 \r\n") + c.line + "\r\n");
    WriteAll(Path("boundary.ogs"), text);
    test::FakeMapSetWindows reopened;
    TGridSet set;
    LoadMapSet(set, Path("boundary.ogs"));
    EXPECT_EQ(set.BoundaryFile(), QString::fromUtf8(c.boundary)) << c.line;
    EXPECT_EQ(set.BoundarySystem(), QString::fromUtf8(c.system)) << c.line;
  }
  // A name with a comma, and a system with commas, quotes and blanks, read back whole.
  for (const QString system : {"", "+proj=utm +zone=32 +datum=WGS84", "PROJCS[\"a, \"\"b\"\"\",UNIT[\"metre\",1]]"}) {
    TGridSet set;
    BuildSmallSet(set);
    set.SetBoundaryFile("/data/fields, 2003/\"b\".shp", system);
    ASSERT_TRUE(SaveMapSet(set, Path("comma.ogs")));
    TGridSet back;
    LoadMapSet(back, Path("comma.ogs"));
    EXPECT_EQ(back.BoundaryFile(), set.BoundaryFile());
    EXPECT_EQ(back.BoundarySystem(), system);
  }
}

TEST_F(MapSetFileTest, TextKeepsItsCharactersAndStaysOnItsLine) {
  TGridSet set;
  BuildSmallSet(set);
  set.GetLayer(1).SetName(QString::fromUtf8("Höhe über NN"));
  set.GetLayer(1).SetUnits(QString::fromUtf8("m²"));
  set.GetLayer(2).SetLabels({"Clay\nand silt", "Loam"});
  test::ChangeTheme(set.GetLayer(2), [](TGridTheme& t) { t.ClearRanges(); });
  ASSERT_TRUE(SaveMapSet(set, Path("text.ogs")));
  TGridSet back;
  LoadMapSet(back, Path("text.ogs"));
  EXPECT_EQ(back.GetLayer(1).Name(), QString::fromUtf8("Höhe über NN"));
  EXPECT_EQ(back.GetLayer(1).Units(), QString::fromUtf8("m²"));
  EXPECT_EQ(back.GetLayer(2).Labels(), (QStringList{"Clay and silt", "Loam"}));

  // A file of the earlier program holds Windows Latin 1.
  QByteArray text = kGolden;
  text.replace("bu/ac", "\xB5g/\xE9");
  WriteAll(Path("latin1.ogs"), text);
  TGridSet old;
  LoadMapSet(old, Path("latin1.ogs"));
  EXPECT_EQ(old.GetLayer(1).Units(), QString::fromUtf8("µg/é"));
}

TEST_F(MapSetFileTest, RangeLabelsReplaceTheLabelsOfACategoricalLayer) {
  QByteArray text = kGolden;
  text.replace("0 0 2 0 categorical\r\nClay\r\nLoam\r\n", "0 0 1 0 categorical\r\nC\r\n");  // more ranges than labels
  WriteAll(Path("labels.ogs"), text);
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, Path("labels.ogs"));
  EXPECT_EQ(set.GetLayer(2).Labels(), QStringList{"Clay"});
  EXPECT_EQ(set.GetLayer(2).Theme().GetRangeLabel(1), "Loam");
}

// A set of one row of four cells with one categorical layer whose theme has a range per label.
void BuildZones(TGridSet& set, const QStringList& labels, const std::vector<double>& values,
                const std::vector<double>& cells) {
  set.SetGeometry(41.25, -96.5, 4, 1, 10);
  TGrid& zones = set.AddLayer(std::make_unique<TGrid>(set));
  zones.SetName("Zones");
  zones.SetNumeric(false);
  zones.SetLabels(labels, values);
  test::ChangeView(zones, [](TChartOptions& o) { o.SetDefaults(); });
  {
    const TGrid::TEdit edit = zones.Edit();
    for (int c = 1; c <= 4; ++c) edit.Cells()[c][1] = cells[std::size_t(c - 1)];
  }
  test::ChangeTheme(zones, [&](TGridTheme& theme) {
    for (int i = 0; i < labels.size(); ++i) {
      const double v = values.empty() ? i : values[std::size_t(i)];
      AddRange(theme, v, v, TColor(0x10 * (i + 1)), v, labels[i]);
    }
  });
}

std::vector<double> RowOf(const TGrid& layer) {
  std::vector<double> row;
  for (int c = 1; c <= 4; ++c) row.push_back(layer.Cells()[c][1]);
  return row;
}

TEST_F(MapSetFileTest, CategoriesNamedByValueTravelAfterTheCounts) {
  TGridSet saved;
  BuildZones(saved, {"1", "2", "Five"}, {1, 2, 5}, {5, 1, NullCellValue, 2});
  ASSERT_TRUE(SaveMapSet(saved, Path("zones.ogs")));
  // Kind 1, so that earlier builds show the cells as the numbers they hold.
  EXPECT_TRUE(ReadAll(Path("zones.ogs")).contains("\r\nZones\r\n\r\n0 1 3 0 categorical by-value 1 2 5\r\n1\r\n2\r\nFive\r\n"));

  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, Path("zones.ogs"));
  const TGrid& zones = set.GetLayer(1);
  EXPECT_FALSE(zones.Numeric());
  EXPECT_EQ(zones.Labels(), (QStringList{"1", "2", "Five"}));
  EXPECT_EQ(zones.LabelValues(), (std::vector<double>{1, 2, 5}));
  EXPECT_EQ(RowOf(zones), (std::vector<double>{5, 1, NullCellValue, 2}));
  EXPECT_EQ(zones.Theme().GetRangeLabel(2), "Five");

  // Values that do not ascend, or fewer than the labels, are a damaged file.
  for (const char* marks : {"categorical by-value 1 5 2", "categorical by-value 1 2", "categorical by-value 1 x 5"}) {
    QByteArray text = ReadAll(Path("zones.ogs"));
    text.replace("categorical by-value 1 2 5", marks);
    WriteAll(Path("damaged.ogs"), text);
    TGridSet damaged;
    EXPECT_THROW(LoadMapSet(damaged, Path("damaged.ogs")), EMapSetFileError) << marks;
  }
}

// Earlier builds wrote a categorical result with each cell holding the position of its label,
// the labels being its values, and a legend's range i naming label i.
TEST_F(MapSetFileTest, AnEarlierBuildsPositionCodedLayersOpenWithTheSameClasses) {
  struct Case {
    const char* what;
    QStringList labels;       // as the earlier build wrote them
    QStringList legend;       // its theme's range labels, in range order
    std::vector<double> cells;  // positions
    QStringList names;        // the names after reading, ascending by value
    std::vector<double> values, read;
  } const cases[] = {
      {"a sliced result", {"1", "2", "3", "4"}, {"1", "Two", "3", "4"}, {0, 3, 1, NullCellValue},
       {"1", "Two", "3", "4"}, {1, 2, 3, 4}, {1, 4, 2, NullCellValue}},
      {"numbers not in order", {"20", "10"}, {"Twenty", "10"}, {0, 1, 1, 0},
       {"10", "Twenty"}, {10, 20}, {20, 10, 10, 20}},
      {"names stay indexed", {"Clay", "Loam"}, {"Clay", "Silt"}, {1, 0, 1, 1},
       {"Clay", "Silt"}, {}, {1, 0, 1, 1}},
      {"a position that names nothing was of no class", {"1", "5"}, {"1", "5"}, {0, 1, 7, 1},
       {"1", "5"}, {1, 5}, {1, 5, NullCellValue, 5}},
  };
  for (const Case& c : cases) {
    TGridSet old;
    BuildZones(old, c.labels, {}, c.cells);
    test::ChangeTheme(old.GetLayer(1), [&](TGridTheme& theme) {
      for (int i = 0; i < c.legend.size(); ++i) theme.SetRangeLabel(i, c.legend[i]);
    });
    ASSERT_TRUE(SaveMapSet(old, Path("old.ogs")));
    QByteArray text = ReadAll(Path("old.ogs"));
    ASSERT_EQ(text.count(" categorical"), 1);
    text.replace(" categorical", "");  // as an earlier build wrote it
    WriteAll(Path("old.ogs"), text);

    test::FakeMapSetWindows reopened;
    TGridSet set;
    LoadMapSet(set, Path("old.ogs"));
    const TGrid& zones = set.GetLayer(1);
    EXPECT_FALSE(zones.Numeric()) << c.what;
    EXPECT_EQ(zones.Labels(), c.names) << c.what;
    EXPECT_EQ(zones.LabelValues(), c.values) << c.what;
    EXPECT_EQ(RowOf(zones), c.read) << c.what;
    // The legend's ranges stand on the values of the classes they named.
    const TGridTheme& theme = zones.Theme();
    for (int i = 0; i < theme.GetRangeCount(); ++i)
      EXPECT_EQ(CategoryName(CategoriesOf(zones), theme.GetRangeItem(i).Value()), theme.GetRangeLabel(i))
          << c.what << " range " << i;
  }
}

// A chart window given its own title is still the window of its layer: the layer gets no
// second section, so the window comes back once.
TEST_F(MapSetFileTest, AChartWithItsOwnTitleComesBackOnce) {
  TGridSet set;
  BuildSmallSet(set);
  TChartWindowState chart = YieldWindow(set);
  chart.Title = QStringLiteral("North field");
  set.GetLayer(1).SetTheme(chart.Theme);
  set.GetLayer(1).SetWindowOpen(true);
  windows.AddChart(chart, "Layer : Yield");
  ASSERT_TRUE(SaveMapSet(set, Path("titled.ogs")));
  windows.windows.clear();
  test::FakeMapSetWindows reopened;
  TGridSet back;
  LoadMapSet(back, Path("titled.ogs"));
  ASSERT_EQ(reopened.charts.size(), 1);
  EXPECT_EQ(reopened.charts.front().state.Title, "North field");
  EXPECT_EQ(reopened.charts.front().state.Layer, back.LayerIdAt(1));
}

TEST_F(MapSetFileTest, AVariogramIsKeptButOpensNoWindow) {
  TGridSet set;
  BuildSmallSet(set);
  windows.AddGraph(HistogramWindow(set, int(TGraphKind::Variogram)));
  ASSERT_TRUE(SaveMapSet(set, Path("variogram.ogs")));
  EXPECT_TRUE(ReadAll(Path("variogram.ogs")).contains("Graph\r\n1 8388608 8388608 2 2 2 0\r\n2 1 0 1 2 3 4\r\n"));
  windows.windows.clear();
  test::FakeMapSetWindows reopened;
  TGridSet back;
  LoadMapSet(back, Path("variogram.ogs"));
  EXPECT_TRUE(reopened.graphs.empty());
  EXPECT_TRUE(reopened.charts.empty());
}

// A set of the largest grid without layers has nothing to read between its header and its
// sections: no pass over a billion empty cells, no progress step per row.
TEST_F(MapSetFileTest, AHugeSetWithoutLayersReadsAtOnce) {
  WriteAll(Path("empty.ogs"),
           "1.2 Version of Palvorin Grid Set File\r\n"
           "-93.00000000 45.00000000 32767 32767 10 0 \r\n"
           "\r\n"
           "\r\n"
           "\r\n"
           "0\r\n");
  host::FakeHost fresh;
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, Path("empty.ogs"));
  EXPECT_EQ(set.Columns(), 32767);
  EXPECT_EQ(set.Rows(), 32767);
  EXPECT_EQ(set.LayerCount(), 0);
  EXPECT_LE(fresh.progress.positions.size(), 1);
  EXPECT_TRUE(reopened.closes.empty());
}

TEST_F(MapSetFileTest, CancellingTheCellsClosesTheSetUnread) {
  const QString path = SaveGolden();
  host::FakeHost fresh;
  fresh.progress.cancelAfterSteps = 1;  // Cancel pressed while the first row is read
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, path);
  EXPECT_EQ(reopened.closes, std::vector<bool>{true});
  EXPECT_EQ(set.LayerCount(), 0);
  EXPECT_TRUE(reopened.charts.empty());
  EXPECT_EQ(fresh.progress.positions, QList<int>{0});
  EXPECT_EQ(fresh.progress.closes, 1);
}

TEST_F(MapSetFileTest, CancellingTheWindowsClosesTheSet) {
  const QString path = SaveGolden();
  host::FakeHost fresh;
  fresh.progress.cancelAfterSteps = 2;  // the two rows pass; the second section is cancelled
  test::FakeMapSetWindows reopened;
  TGridSet set;
  LoadMapSet(set, path);
  EXPECT_EQ(reopened.charts.size(), 1u);
  EXPECT_TRUE(reopened.graphs.empty());
  EXPECT_EQ(reopened.closes, std::vector<bool>{true});
  EXPECT_EQ(fresh.progress.positions, (QList<int>{0, 33}));
}

TEST_F(MapSetFileTest, CancellingASaveKeepsThePreviousFile) {
  TGridSet set;
  BuildSmallSet(set);
  WriteAll(Path("kept.ogs"), "previous");
  set.MarkModified();
  host.progress.cancelAfterSteps = 1;
  EXPECT_FALSE(SaveMapSet(set, Path("kept.ogs")));
  EXPECT_EQ(ReadAll(Path("kept.ogs")), "previous");
  EXPECT_TRUE(set.Modified());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.ogs"});
  EXPECT_EQ(host.progress.closes, 1);
}

TEST_F(MapSetFileTest, AFileThatCannotBeWrittenIsReported) {
  TGridSet set;
  BuildSmallSet(set);
  set.MarkModified();
  try {
    SaveMapSet(set, Path("no such folder/x.ogs"));
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("no such folder/x.ogs"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(set.Modified());
  EXPECT_EQ(host.progress.closes, 1);
}

// A set whose layers do not cover its grid (made before the geometry changed, as the wizard
// once left them), or whose grid the reader would refuse, is not saved: nothing is written
// past a layer's cells, and the file on disk stays as it was.
TEST_F(MapSetFileTest, ASetThatCouldNotBeReadBackIsNotSaved) {
  const struct {
    const char* name;
    std::function<void(TGridSet&)> change;
    const char* message;
  } cases[] = {
      {"more columns", [](TGridSet& s) { s.SetGeometry(s.OriginLat(), s.OriginLon(), 6, 2, s.CellSize()); },
       "holds 3 x 2 cells, not the 6 x 2 of its map set"},
      {"more rows", [](TGridSet& s) { s.SetGeometry(s.OriginLat(), s.OriginLon(), 3, 3, s.CellSize()); },
       "holds 3 x 2 cells, not the 3 x 3 of its map set"},
      {"no cell size",
       [](TGridSet& s) {
         TGridGeometry g = s.Geometry();
         g.CellSize = 0;
         s.RestoreGeometry(g);
       },
       "the cell size 0 is not above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGridSet set;
    BuildSmallSet(set);
    WriteAll(Path("kept.ogs"), "previous");
    c.change(set);
    set.MarkModified();
    try {
      SaveMapSet(set, Path("kept.ogs"));
      ADD_FAILURE() << "saved";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(Path("kept.ogs")), "previous");
    EXPECT_TRUE(set.Modified());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.ogs"});
  }
}

}  // namespace
}  // namespace quorvan
