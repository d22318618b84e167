// The cell-data window as chart windows fill it: its rows and the texts of numeric,
// categorical and null cells.
#include "shell/main/DrillDownForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTableWidget>

#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/main/MainForm.h"
#include "tests/shell/ShellTestSupport.h"

namespace quorvan {
namespace {

// Each case owns a main window whose data form is filled through a surface chart bound to a set of
// three layers: Elevation, Soil and Zone.
class DrillDownFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override {
    // Deletes the stored settings, so state kept by another case does not reach this one.
    Registry().DeleteKey(QString());
    test::FillSet(set, {QStringLiteral("Elevation"), QStringLiteral("Soil"), QStringLiteral("Zone")});
    // Soil: categories 0, 1, 2 named by words; Zone: categories whose labels are numbers.
    TGrid& soil = set.GetLayer(2);
    soil.SetNumeric(false);
    soil.SetLabels({QStringLiteral("Clay"), QStringLiteral("Loam"), QStringLiteral("Sand")});
    TGrid& zone = set.GetLayer(3);
    zone.SetNumeric(false);
    zone.SetLabels({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    {
      // Both edits are scoped so that they end before the chart is given the set.
      const TGrid::TEdit soilEdit = soil.Edit(), zoneEdit = zone.Edit();
      for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r) soilEdit.Cells()[c][r] = zoneEdit.Cells()[c][r] = c - 1;
      // Soil's cell [3][2] is null.
      soilEdit.Cells()[3][2] = NullCellValue;
    }
    // Elevation's cell [2][2] is null.
    set.GetLayer(1).Edit().Cells()[2][2] = NullCellValue;
    chart.SetGridSet(&set);
  }

  // Reads one column of the form's rows: 0 gives captions, 1 gives values, and any other number
  // gives units.
  QStringList Column(int c) const {
    QStringList texts;
    for (const auto& row : form.Rows()) texts << (c == 0 ? row.Caption : c == 1 ? row.Value : row.Units);
    return texts;
  }

  host::FakeHost host;
  TMainForm main{TWindowFactories{}};
  // Declared after main, because it refers to the main window's own data form.
  TDrillDownForm& form = *main.DrillDown();
  TSurfaceChartForm chart;
  TGridSet set;
};

TEST_F(DrillDownFormTest, ListsPositionAndEveryLayersValue) {
  // Longitude -96.123456789 shows with six decimals as -96.123457, and latitude is listed first.
  chart.ShowCellData(3, 1, -96.123456789, 41.5);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), "Data at [3,1]");
  EXPECT_EQ(Column(0), (QStringList{"Latitude", "Longitude", "Elevation", "Soil", "Zone"}));
  // A categorical value shows with its label when the label is a word, alone when a number.
  EXPECT_EQ(Column(1), (QStringList{"41.500000", "-96.123457", "14", "2 - Sand", "2"}));
  EXPECT_EQ(Column(2), (QStringList{"", "", "m", "", ""}));
}

TEST_F(DrillDownFormTest, NullCellsShowDashesWithoutUnits) {
  chart.ShowCellData(2, 2, -96.2, 41.6);
  // Skipping latitude and longitude, Elevation at [2][2] is null, and column 2 holds category 1 in
  // the other layers.
  EXPECT_EQ(Column(1).mid(2), (QStringList{"- - -", "1 - Loam", "1"}));
  EXPECT_EQ(Column(2)[2], "");
  chart.ShowCellData(3, 2, -96.2, 41.6);
  EXPECT_EQ(Column(1)[3], "- - -");
}

TEST_F(DrillDownFormTest, LeavingTheDataEmptiesValuesAndKeepsCaptions) {
  chart.ShowCellData(1, 1, -96.2, 41.6);
  // A column of -1 stands for a point off the data.
  chart.ShowCellData(-1, 0, 0, 0);
  EXPECT_EQ(form.windowTitle(), "Data at []");
  EXPECT_EQ(Column(0), (QStringList{"Latitude", "Longitude", "Elevation", "Soil", "Zone"}));
  EXPECT_EQ(Column(1), (QStringList{"", "", "", "", ""}));
  EXPECT_EQ(Column(2), (QStringList{"", "", "", "", ""}));
}

TEST_F(DrillDownFormTest, ANewLayerRebuildsTheListOnTheNextFill) {
  chart.ShowCellData(1, 1, -96.2, 41.6);
  EXPECT_EQ(form.DrillDownListView->rowCount(), 5);
  // The layer is added after the first fill, so the list only grows when the form is filled again.
  TGrid& added = set.AddLayer(std::make_unique<TGrid>(set));
  added.SetName(QStringLiteral("Yield"));
  added.Edit().Cells()[1][1] = 12345.678;
  chart.ShowCellData(1, 1, -96.2, 41.6);
  EXPECT_EQ(form.DrillDownListView->rowCount(), 6);
  EXPECT_EQ(form.Rows().back().Caption, "Yield");
  // 12345.678 is rounded to no decimals, giving 12346.
  EXPECT_EQ(form.Rows().back().Value, QLocale().toString(12346.0, 'f', 0));  // thousands separated
}

TEST_F(DrillDownFormTest, HidingClearsTheListAndUnchecksTheCommand) {
  chart.ShowCellData(1, 1, -96.2, 41.6);
  EXPECT_TRUE(main.Action(TMainAction::DataInspection)->isChecked());
  form.hide();
  EXPECT_FALSE(main.Action(TMainAction::DataInspection)->isChecked());
  EXPECT_EQ(form.DrillDownListView->rowCount(), 0);
}

// A categorical value that no label stands for shows as the number alone.
TEST_F(DrillDownFormTest, CategoryWithoutALabelShowsItsValue) {
  // Keeps the old label values but names only the first, so value 2 loses its label while 0 keeps
  // "Clay".
  set.GetLayer(2).SetLabels({QStringLiteral("Clay")}, set.GetLayer(2).LabelValues());
  chart.ShowCellData(3, 1, -96.2, 41.6);
  EXPECT_EQ(form.Rows()[3].Value, "2");
  chart.ShowCellData(1, 1, -96.2, 41.6);
  EXPECT_EQ(form.Rows()[3].Value, "0 - Clay");
}

}  // namespace
}  // namespace quorvan
