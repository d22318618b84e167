// The sample map set the program ships (written by tools/qv-make-sample) reads back whole,
// with a window for each of its layers.
#include <gtest/gtest.h>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/FakeMapSetWindows.h"

namespace quorvan {
namespace {

TEST(SampleMapSet, ReadsWithItsLayersAndWindows) {
  // The fake host and windows must exist during the load, which opens one chart window per layer;
  // FakeMapSetWindows records these windows.
  host::FakeHost host;
  test::FakeMapSetWindows windows;
  TGridSet set;
  // QUORVAN_SOURCE_DIR is joined to the path by string literal concatenation.
  LoadMapSet(set, QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs"));

  EXPECT_EQ(set.Columns(), 40);
  EXPECT_EQ(set.Rows(), 30);
  EXPECT_EQ(set.CellSize(), 10);
  ASSERT_EQ(set.LayerCount(), 4);
  const QStringList names{"Elevation", "Soil Type", "Organic Matter", "Yield"};
  const QStringList units{"m", "", "%", "bu/ac"};
  // Layers are numbered from 1.
  for (int i = 1; i <= 4; ++i) {
    const TGrid& layer = set.GetLayer(i);
    EXPECT_EQ(layer.Name(), names[i - 1]);
    EXPECT_EQ(layer.Units(), units[i - 1]);
    EXPECT_GT(layer.Statistics().Count, 1000);  // the field, less the corner and the pond
    EXPECT_LT(layer.Statistics().Count, 40 * 30);
    // Cells are indexed [column][row]; the last cell, column 40 and row 30, is null in every
    // layer.
    EXPECT_EQ(layer.Cells()[40][30], NullCellValue);
    EXPECT_GT(layer.Theme().GetRangeCount(), 2);
  }
  const TGrid& soil = set.GetLayer(2);
  EXPECT_FALSE(soil.Numeric());
  EXPECT_EQ(soil.Labels(), (QStringList{"Silty Clay Loam", "Silt Loam", "Loamy Sand"}));
  // The soil values are label indices 0 to 2.
  EXPECT_EQ(soil.DistinctValues(), (std::vector<double>{0, 1, 2}));

  ASSERT_EQ(windows.charts.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The chart windows come in layer order, each linked to its layer's id.
    EXPECT_EQ(windows.charts[std::size_t(i)].state.Layer, set.LayerIdAt(i + 1));
    EXPECT_EQ(windows.charts[std::size_t(i)].state.Title, names[i]);
    EXPECT_EQ(windows.charts[std::size_t(i)].state.Placement.Width, 480);
  }
  // Loading alone leaves the set unmodified.
  EXPECT_FALSE(set.Modified());
}

}  // namespace
}  // namespace quorvan
