// Map-set lists: layers and source files numbered from 1, the 127 limit, and layer Assign;
// layer ids, the geometry setters and the change signals.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/NullCell.h"

#include "tests/mapsets/LayerViewChanges.h"

namespace quorvan {
namespace {

TGrid& AddNamedLayer(TGridSet& set, const QString& name) {
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetName(name);
  return layer;
}

TEST(GridSet, NewLayerIsSizedFromTheSetAndNotYetInIt) {
  TGridSet set;
  set.SetGeometry(0, 0, 4, 3, set.CellSize());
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
  set.SetModified(false);

  EXPECT_EQ(b.LayerIndex(), 2);
  set.DeleteLayer(1);
  EXPECT_TRUE(set.Modified());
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
  set.SetModified(false);
  layer.SetName("y");
  EXPECT_TRUE(set.Modified());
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
// Every signal of a set, in order, as "added 1", "renamed 2 from A", ...
class EventLog {
 public:
  explicit EventLog(const TGridSet& set) {
    TMapSetEvents& e = set.Events();
    QObject::connect(&e, &TMapSetEvents::LayerAdded, &context_, [this](TLayerId id) { Add("added", id); });
    QObject::connect(&e, &TMapSetEvents::LayerRemoved, &context_, [this](TLayerId id) { Add("removed", id); });
    QObject::connect(&e, &TMapSetEvents::LayerRenamed, &context_,
                     [this](TLayerId id, const QString& old) { Add("renamed", id, " from " + old.toStdString()); });
    QObject::connect(&e, &TMapSetEvents::LayerDataChanged, &context_, [this](TLayerId id) { Add("data", id); });
    QObject::connect(&e, &TMapSetEvents::GeometryChanged, &context_, [this] { entries.push_back("geometry"); });
  }
  std::vector<std::string> entries;

 private:
  void Add(const char* what, TLayerId id, const std::string& more = {}) {
    entries.push_back(what + (" " + std::to_string(int(id))) + more);
  }
  QObject context_;
};

// A holder of an id finds its layer wherever deletions moved it, and finds nothing once the
// layer itself went; an id is never given again, not even after the newest layer went.
TEST(GridSet, LayerIdsOutliveRenumberingAndAreNeverReused) {
  TGridSet set;
  set.SetGeometry(0, 0, 1, 1, 10);
  for (const char* name : {"A", "B", "C"}) AddNamedLayer(set, name);
  const TLayerId a = set.LayerIdAt(1), b = set.LayerIdAt(2), c = set.LayerIdAt(3);
  EXPECT_NE(a, TLayerId::None);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);

  set.DeleteLayer(1);
  EXPECT_EQ(set.FindLayer(a), nullptr);
  EXPECT_EQ(set.IndexOf(a), 0);
  EXPECT_EQ(set.IndexOf(c), 2);
  ASSERT_NE(set.FindLayer(c), nullptr);
  EXPECT_EQ(set.FindLayer(c)->Name(), "C");
  EXPECT_EQ(set.FindLayer(c)->Id(), c);

  set.DeleteLayer(2);  // C, the newest
  const TLayerId d = AddNamedLayer(set, "D").Id();
  EXPECT_NE(d, c);
  EXPECT_NE(d, a);
  EXPECT_EQ(set.IndexOf(d), 2);
  EXPECT_EQ(set.LayerIdAt(0), TLayerId::None);
  EXPECT_EQ(set.LayerIdAt(3), TLayerId::None);
  EXPECT_EQ(set.FindLayer(TLayerId::None), nullptr);
  TGrid outside(set);
  EXPECT_EQ(outside.Id(), TLayerId::None);
}

TEST(GridSet, ChangesAreSignalledAfterTheyAreMade) {
  TGridSet set;
  set.SetGeometry(0, 0, 2, 1, 10);
  EventLog log(set);
  TGrid& a = AddNamedLayer(set, "A");
  TGrid& b = AddNamedLayer(set, "B");
  const int ia = int(a.Id()), ib = int(b.Id());
  // The receiver of LayerRemoved sees the set without the layer.
  int countSeen = -1;
  QObject context;
  QObject::connect(&set.Events(), &TMapSetEvents::LayerRemoved, &context, [&] { countSeen = set.LayerCount(); });

  b.SetName("B");   // unchanged: nothing to tell
  b.SetName("Bee");
  a.SetCells(TMatrixDouble(3, 2));
  b.Assign(a);  // takes A's name too
  a.Edit().Cells()[1][1] = 5;
  set.DeleteLayer(1);
  EXPECT_EQ(countSeen, 1);
  TGrid loose(set);
  loose.SetName("Loose");  // not in the set: no one follows it
  loose.SetCells(TMatrixDouble(3, 2));

  const auto n = [](const char* what, int id) { return what + (" " + std::to_string(id)); };
  EXPECT_EQ(log.entries, (std::vector<std::string>{n("added", ia), n("renamed", ia) + " from ", n("added", ib),
                                                   n("renamed", ib) + " from ", n("renamed", ib) + " from B",
                                                   n("data", ia), n("data", ib), n("renamed", ib) + " from Bee",
                                                   n("data", ia), n("removed", ia)}));
}

// A title bar's mark and the undo state follow the flag: they hear of it only when it turns.
TEST(GridSet, ModifiedIsToldWhenItTurns) {
  TGridSet set;
  std::vector<bool> told;
  QObject context;
  QObject::connect(&set.Events(), &TMapSetEvents::ModifiedChanged, &context, [&](bool m) { told.push_back(m); });
  set.SetGeometry(0, 0, 2, 1, 10);
  AddNamedLayer(set, "A");
  set.MarkModified();
  set.DeleteLayer(1);
  set.SetModified(false);
  set.SetModified(false);
  EXPECT_FALSE(set.Modified());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(GridSet, GeometryChangesOnlyThroughItsCheckedSetters) {
  const struct {
    const char* name;
    double lat, lon;
    int columns, rows;
    double cell;
  } refused[] = {
      {"latitude 90", 90, 0, 3, 2, 10},     {"longitude beyond 360", 10, 361, 3, 2, 10},
      {"no columns", 10, 0, 0, 2, 10},      {"too many rows", 10, 0, 3, MaxGridDimension + 1, 10},
      {"cell size 0", 10, 0, 3, 2, 0},      {"cell size not a number", 10, 0, 3, 2, std::nan("")},
  };
  TGridSet set;
  set.SetGeometry(60, -96, 3, 2, 111120);
  EventLog log(set);
  const TGridGeometry before = set.Geometry();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(set.SetGeometry(c.lat, c.lon, c.columns, c.rows, c.cell), std::invalid_argument);
    EXPECT_TRUE(set.Geometry() == before);
  }
  EXPECT_THROW(set.SetCellSize(-1), std::invalid_argument);
  EXPECT_THROW(set.SetCellSize(INFINITY), std::invalid_argument);
  EXPECT_TRUE(log.entries.empty());

  // Cells of 111120 m are one degree high; at latitude 60 a degree of longitude is half as long.
  EXPECT_DOUBLE_EQ(set.CellHeightDeg(), 1);
  EXPECT_NEAR(set.CellWidthDeg(), 2, 1e-12);
  EXPECT_NEAR(set.LonScale(), 0.5, 1e-12);
  set.SetGeometry(60, -96, 3, 2, 111120);  // the same: nothing to tell
  set.SetCellSize(55560);  // for a grid still to compute: the grid stays
  EXPECT_EQ(set.CellSize(), 55560);
  EXPECT_DOUBLE_EQ(set.CellHeightDeg(), 1);
  EXPECT_EQ(set.Columns(), 3);

  TGridSet other;
  other.SetGeometry(41, -90, 7, 5, 10);
  other.SetBounds(41.1, -89.9, 41.2, -89.8);
  set.TakeGeometry(other);
  EXPECT_TRUE(set.Geometry() == other.Geometry());
  EXPECT_TRUE(set.FixedGeometry());
  set.RestoreGeometry(before);
  EXPECT_TRUE(set.Geometry() == before);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"geometry", "geometry", "geometry"}));
}

// The set's cells travel as one lattice (to the gridding methods, the rasters, the exports):
// the corner and counts it was given, cell sizes in degrees from the cell edge whatever the
// lattice carried, and centres that the set's own accessors agree with.
TEST(GridSet, GivesOutItsCellsAsOneLattice) {
  TGridSet set;
  // Cells of 111120 m are one degree high; at latitude 60 a degree of longitude is half as long.
  set.SetGeometry({.West = -96, .South = 60, .CellWidth = 7, .CellHeight = 7, .Columns = 3, .Rows = 2}, 111120);
  const TLonLatGrid& cells = set.CellGrid();
  EXPECT_EQ(cells.West, -96);
  EXPECT_EQ(cells.South, 60);
  EXPECT_EQ(cells.Columns, 3);
  EXPECT_EQ(cells.Rows, 2);
  EXPECT_DOUBLE_EQ(cells.CellHeight, 1);
  EXPECT_NEAR(cells.CellWidth, 2, 1e-12);
  EXPECT_NEAR(cells.East(), -90, 1e-12);
  EXPECT_DOUBLE_EQ(cells.North(), 62);
  const struct {
    int column, row;
    double lon, lat;
  } centres[] = {{1, 1, -95, 60.5}, {3, 2, -91, 61.5}};
  for (const auto& c : centres) {
    SCOPED_TRACE(testing::Message() << "cell " << c.column << ", " << c.row);
    EXPECT_NEAR(cells.CentreLon(c.column), c.lon, 1e-12);
    EXPECT_DOUBLE_EQ(cells.CentreLat(c.row), c.lat);
    EXPECT_EQ(set.CellCentreLon(c.column), cells.CentreLon(c.column));
    EXPECT_EQ(set.CellCentreLat(c.row), cells.CentreLat(c.row));
  }
  EXPECT_EQ(set.OriginLon(), -96);
  EXPECT_EQ(set.OriginLat(), 60);
  EXPECT_EQ(set.CellWidthDeg(), cells.CellWidth);
  EXPECT_EQ(set.CellHeightDeg(), cells.CellHeight);
  EXPECT_TRUE(cells == SquareCells(-96, 60, 3, 2, 111120));

  // Loose numbers give the same set: latitude first, as the map-set file's callers give them.
  TGridSet loose;
  loose.SetGeometry(60, -96, 3, 2, 111120);
  EXPECT_TRUE(loose.Geometry() == set.Geometry());
}

TEST(Grid, AssignCopiesWhatItMustAndNoMore) {
  TGridSet sourceSet, targetSet;
  sourceSet.SetGeometry(0, 0, 2, 2, sourceSet.CellSize());
  targetSet.SetGeometry(0, 0, 2, 2, targetSet.CellSize());
  TGrid& source = AddNamedLayer(sourceSet, "yield");
  source.SetNumeric(false);
  source.SetLabels({"low", "high"});
  source.SetUnits("bu/ac");
  source.SetSourceFile(2);
  source.SetSourceColumn(3);
  source.SetSourceFileName("/data/Field.TAB");
  source.SetHistory({"yield = a + b"});
  {
    const TGrid::TEdit edit = source.Edit();
    edit.Cells()[1][1] = edit.Cells()[2][1] = 1;
    edit.Cells()[1][2] = 0;
    edit.Cells()[2][2] = NullCellValue;
  }
  test::ChangeTheme(source, [](TGridTheme& t) { t.AddRange(); });
  source.SetSubtitle("source subtitle");
  source.SetAltLabels({"source alt"});
  test::ChangeView(source, [](TChartOptions& o) { o.Xrot3d = 34; });

  TGrid& target = AddNamedLayer(targetSet, "old");
  target.SetSubtitle("own subtitle");
  target.SetAltLabels({"own alt"});
  test::ChangeTheme(target, [](TGridTheme& t) {
    t.AddRange();
    t.AddRange();
  });
  test::ChangeView(target, [](TChartOptions& o) { o.Xrot3d = 12; });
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
  EXPECT_EQ(target.Median(), 1);
  EXPECT_EQ(target.Cells()[2][2], NullCellValue);
  EXPECT_EQ(target.ValueCount(), 3) << "the cache follows the copied cells";

  EXPECT_EQ(target.Theme().GetRangeCount(), 2);
  EXPECT_EQ(target.ChartOptions().Xrot3d, 12);
  EXPECT_EQ(target.Subtitle(), "own subtitle");
  EXPECT_EQ(target.AltLabels(), (QStringList{"own alt"}));
  EXPECT_EQ(&target.GridSet(), &targetSet);

  source.Edit().Cells()[1][1] = 99;  // the copy is deep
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
