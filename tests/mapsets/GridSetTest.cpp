// Map-set lists: layers and source files numbered from 1, the 127 limit, and layer Assign.
#include <gtest/gtest.h>

#include <stdexcept>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

TGrid& AddNamedLayer(TGridSet& set, const QString& name) {
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetName(name);
  return layer;
}

TEST(GridSet, NewLayerIsSizedFromTheSetAndNotYetInIt) {
  TGridSet set;
  set.FColumns = 4;
  set.FRows = 3;
  TGrid layer(set);
  EXPECT_EQ(layer.Cells().Length(), 5);
  EXPECT_EQ(layer.Cells().ColumnLength(), 4);
  EXPECT_TRUE(layer.Numeric());
  EXPECT_EQ(layer.LayerIndex(), 0);
  EXPECT_EQ(set.LayerCount(), 0);
}

TEST(GridSet, NewLayerTakesTheStoredChartDefaults) {
  TChartOptions stored;
  stored.Disp3d = !stored.Disp3d;
  stored.RowMeshFilter = 7;
  stored.SaveToRegistry();
  TGridSet set;
  TGrid layer(set);
  EXPECT_EQ(layer.ChartOptions().Disp3d, stored.Disp3d);
  EXPECT_EQ(layer.ChartOptions().RowMeshFilter, 7);
}

TEST(GridSet, DeleteLayerRenumbersAndMarksModified) {
  TGridSet set;
  TGrid& a = AddNamedLayer(set, "a");
  TGrid& b = AddNamedLayer(set, "b");
  AddNamedLayer(set, "c");
  set.FModified = false;

  EXPECT_EQ(b.LayerIndex(), 2);
  set.DeleteLayer(1);
  EXPECT_TRUE(set.FModified);
  ASSERT_EQ(set.LayerCount(), 2);
  EXPECT_EQ(&set.GetLayer(1), &b);
  EXPECT_EQ(b.LayerIndex(), 1);
  EXPECT_EQ(set.GetLayer(2).Name(), "c");
  (void)a;  // freed by DeleteLayer

  EXPECT_THROW(set.GetLayer(0), std::out_of_range);
  EXPECT_THROW(set.GetLayer(3), std::out_of_range);
  EXPECT_THROW(set.DeleteLayer(3), std::out_of_range);
  EXPECT_EQ(set.LayerCount(), 2);
}

TEST(GridSet, SetNameMarksTheSetModified) {
  TGridSet set;
  TGrid& layer = AddNamedLayer(set, "x");
  set.FModified = false;
  layer.SetName("y");
  EXPECT_TRUE(set.FModified);
}

TEST(GridSet, The128thLayerIsRefused) {
  TGridSet set;
  for (int i = 1; i <= MaxLayerCount; ++i) AddNamedLayer(set, QString::number(i));
  ASSERT_EQ(set.LayerCount(), 127);
  try {
    set.AddLayer(std::make_unique<TGrid>(set));
    FAIL() << "the 128th layer was added";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "A map set holds at most 127 layers: no layer can be added to it.");
  }
  EXPECT_EQ(set.LayerCount(), 127);
  EXPECT_EQ(set.GetLayer(127).Name(), "127");
}

TEST(GridSet, AddedLayerBelongsToTheSet) {
  TGridSet a, b;
  TGrid& layer = b.AddLayer(std::make_unique<TGrid>(a));
  EXPECT_EQ(&layer.GridSet(), &b);
  EXPECT_EQ(layer.LayerIndex(), 1);
}

// Every field Assign copies gets a value in the source; every field it leaves alone gets one
// in the target.
TEST(Grid, AssignCopiesWhatItMustAndNoMore) {
  TGridSet sourceSet, targetSet;
  sourceSet.FColumns = targetSet.FColumns = 2;
  sourceSet.FRows = targetSet.FRows = 2;
  TGrid& source = AddNamedLayer(sourceSet, "yield");
  source.SetNumeric(false);
  source.Labels() = QStringList{"low", "high"};
  source.SetUnits("bu/ac");
  source.SetSourceFile(2);
  source.SetSourceColumn(3);
  source.SetSourceFileName("/data/Field.TAB");
  source.History() = QStringList{"yield = a + b"};
  source.Cells()[1][1] = 1;
  source.Cells()[2][1] = 1;
  source.Cells()[1][2] = 0;
  source.Cells()[2][2] = NullCellValue;
  source.CalculateStatistics();
  source.SetMedian(0.75);  // distinguishable from a recomputed median
  source.Theme().AddRange();
  source.SetSubtitle("source subtitle");
  source.AltLabels() = QStringList{"source alt"};
  source.ChartOptions().Xrot3d = 34;

  TGrid& target = AddNamedLayer(targetSet, "old");
  target.SetSubtitle("own subtitle");
  target.AltLabels() = QStringList{"own alt"};
  target.Theme().AddRange();
  target.Theme().AddRange();
  target.ChartOptions().Xrot3d = 12;
  ASSERT_EQ(target.ValueCount(), 4);  // builds the target's cache over its own zero cells

  target.Assign(source);

  EXPECT_FALSE(target.Numeric());
  EXPECT_EQ(target.Labels(), (QStringList{"low", "high"}));
  EXPECT_EQ(target.Name(), "yield");
  EXPECT_EQ(target.Units(), "bu/ac");
  EXPECT_EQ(target.SourceFile(), 2);
  EXPECT_EQ(target.SourceColumn(), 3);
  EXPECT_EQ(target.SourceFileName(), "/data/Field.TAB");
  EXPECT_EQ(target.History(), (QStringList{"yield = a + b"}));
  EXPECT_EQ(target.Statistics().Count, 3);
  EXPECT_DOUBLE_EQ(target.Statistics().Mean, 2.0 / 3);
  EXPECT_DOUBLE_EQ(target.Statistics().Variance, source.Statistics().Variance);
  EXPECT_EQ(target.Median(), 0.75);
  EXPECT_EQ(target.Cells()[2][2], NullCellValue);
  EXPECT_EQ(target.ValueCount(), 3) << "the cache follows the copied cells";

  EXPECT_EQ(target.Theme().GetRangeCount(), 2);
  EXPECT_EQ(target.ChartOptions().Xrot3d, 12);
  EXPECT_EQ(target.Subtitle(), "own subtitle");
  EXPECT_EQ(target.AltLabels(), (QStringList{"own alt"}));
  EXPECT_EQ(&target.GridSet(), &targetSet);

  source.Cells()[1][1] = 99;  // the copy is deep
  EXPECT_EQ(target.Cells()[1][1], 1);
}

TEST(FileInfo, ResetBringsBackTheDefaults) {
  TFileInfo file;
  file.FFileName = "a.shp";
  file.FSelected.set(3);
  file.FGeometry = 0;
  file.FUseCentroids = false;
  TColumnInfo& column = file.AddColumn();
  column.FPower = 3;
  column.FDefValue = "<Null>";
  column.Reset();
  EXPECT_EQ(column.FPower, 2.0);
  EXPECT_EQ(column.FDefValue, "0");

  file.Reset();
  EXPECT_TRUE(file.FFileName.isEmpty());
  EXPECT_TRUE(file.FSelected.none());
  EXPECT_EQ(file.ColumnCount(), 0);
  EXPECT_EQ(file.FGeometry, 1);
  EXPECT_TRUE(file.FUseCentroids);
  EXPECT_THROW(file.GetColumn(1), std::out_of_range);
}

}  // namespace
}  // namespace quorvan
