// Map creation: geometry, loading points from data files, the field boundary, inverse distance,
// kriging and polygon sampling, with progress, cancel and the refusals of empty input.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdal.h>
#include <ogr_api.h>

#include "mapsets/model/Distances.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/gridding/Kriging.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/RegistryStrings.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr double kCell = 10;  // metres

// A fixed geometry of Columns x Rows cells of 10 m with its origin at 41 N, 96 W.
void SetGeometry(TGridSet& set, int columns, int rows) {
  set.SetFixedGeometry(true);
  set.SetGeometry(41, -96, columns, rows, kCell);
}

// Positions given in cells east and north of the origin: the centre of cell (c, r) is at
// (c - 0.5, r - 0.5).
double Lon(const TGridSet& set, double cells) { return set.OriginLon() + cells * set.CellWidthDeg(); }
double Lat(const TGridSet& set, double cells) { return set.OriginLat() + cells * set.CellHeightDeg(); }

struct TestPoint {
  double x, y;  // cells from the origin
  std::vector<double> values;
};

// A source file held in memory, as LoadPoints leaves one: point geometry, one numeric column
// and one layer per value of the points.
TFileInfo& AddMemoryFile(TGridSet& set, const std::vector<TestPoint>& points) {
  const int f = set.AddFile(QStringLiteral("memory%1.shp").arg(set.FileCount() + 1), TMapFile::kShapefile);
  TFileInfo& file = set.GetFile(f);
  file.FGeometry = 0;
  file.FFirstLayer = set.LayerCount() + 1;
  file.FFirstPoint = int(set.FPoints.size());
  for (const TestPoint& p : points) {
    TXYZRecord& record = set.FPoints.emplace_back();
    record.X = Lon(set, p.x);
    record.Y = Lat(set, p.y);
    for (std::size_t i = 0; i < p.values.size(); ++i) record.SetValue(int(i) + 1, p.values[i]);
  }
  file.FLastPoint = int(set.FPoints.size()) - 1;
  for (std::size_t i = 0; i < points.at(0).values.size(); ++i) {
    TColumnInfo& column = file.AddColumn();
    column.FName = QStringLiteral("V%1").arg(i + 1);
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(column.FName);
    layer.SetSourceFile(f);
    layer.SetSourceColumn(file.ColumnCount());
  }
  return file;
}

double Sqrt(double v) { return std::sqrt(v); }

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(MapGeometry, ReachesOneCellBeyondTheBounds) {
  TGridSet set;
  set.SetBounds(41, -96, 41.001, -95.999);
  set.SetCellSize(kCell);
  set.ComputeGeometry();
  EXPECT_DOUBLE_EQ(set.CellHeightDeg(), 10 / MetersPerDegree);
  EXPECT_DOUBLE_EQ(set.OriginLat(), 41 - 10 / MetersPerDegree);
  EXPECT_DOUBLE_EQ(set.LonScale(), std::cos(set.OriginLat() * std::numbers::pi / 180));
  EXPECT_DOUBLE_EQ(set.CellWidthDeg(), set.CellHeightDeg() / set.LonScale());
  EXPECT_DOUBLE_EQ(set.OriginLon(), -96 - set.CellWidthDeg());
  // 0.001 degree is 83.86 m of longitude here and 111.12 m of latitude, plus a cell each side.
  EXPECT_EQ(set.Columns(), 11);
  EXPECT_EQ(set.Rows(), 14);

  set.SetFixedGeometry(true);
  set.SetCellSize(1);
  set.ComputeGeometry();
  EXPECT_EQ(set.Columns(), 11) << "a fixed geometry stays";

  TGridSet empty;  // the bounds box of a set without data
  empty.ComputeGeometry();
  EXPECT_EQ(empty.Columns(), 0);
  EXPECT_EQ(empty.Rows(), 0);
}

// ---------------------------------------------------------------------------------------------
// Inverse distance

// A 5 x 5 map with points at the centres of cells (2, 2), (4, 2), (2, 4), (4, 4) and (5, 5);
// the one at (2, 4) is 0. Distances are then whole numbers of cells or roots of them, and
// inverse-distance values ratios of their powers.
std::vector<TestPoint> IdwPoints() {
  return {{1.5, 1.5, {10}}, {3.5, 1.5, {20}}, {1.5, 3.5, {0}}, {3.5, 3.5, {40}}, {4.5, 4.5, {50}}};
}

struct IdwCase {
  const char* name;
  std::function<void(TColumnInfo&)> options;
  int c, r;
  double expected;
};

TEST(InverseDistance, GridsTheTableOfOptions) {
  const auto none = [](TColumnInfo&) {};
  const IdwCase cases[] = {
      {"at a data point", none, 2, 2, 10},
      {"a point in the last column and row", [](TColumnInfo& k) { k.FNumPoints = 1; }, 5, 5, 50},
      // From (3, 2): A and B 1 cell away, C and D root 5, E root 13.
      {"every usable point", none, 3, 2, (10 + 20 + 40 / 5. + 50 / 13.) / (2 + 1 / 5. + 1 / 13.)},
      {"two nearest, from the first ring", [](TColumnInfo& k) { k.FNumPoints = 2; }, 3, 2, 15},
      {"three: the nearest of the second ring", [](TColumnInfo& k) { k.FNumPoints = 3; }, 3, 2,
       (30 + 40 / 5.) / (2 + 1 / 5.)},
      {"zeros kept, no limit on the count",
       [](TColumnInfo& k) {
         k.FSkipZeros = false;
         k.FUseNumPoints = false;
       },
       3, 2, (30 + 0 / 5. + 40 / 5. + 50 / 13.) / (2 + 2 / 5. + 1 / 13.)},
      {"power 1", [](TColumnInfo& k) { k.FPower = 1; }, 3, 2,
       (30 + 40 / Sqrt(5) + 50 / Sqrt(13)) / (2 + 1 / Sqrt(5) + 1 / Sqrt(13))},
      {"search radius 15 m",
       [](TColumnInfo& k) {
         k.FUseMaxDistance = true;
         k.FMaxDistance = 15;
       },
       3, 2, 15},
      {"ring radius 1",
       [](TColumnInfo& k) {
         k.FUseCellRadius = true;
         k.FCellRadius = 1;
       },
       3, 2, 15},
      {"ring radius 0 finds nothing: the default number",
       [](TColumnInfo& k) {
         k.FUseCellRadius = true;
         k.FCellRadius = 0;
         k.FDefValue = "7.5";
       },
       3, 2, 7.5},
      {"a default that is no number is null",
       [](TColumnInfo& k) {
         k.FUseCellRadius = true;
         k.FCellRadius = 0;
         k.FDefValue = "<Null>";
       },
       3, 2, NullCellValue},
      // From (1, 1): A in ring 1, nothing in ring 2, B and D in ring 3 (C skipped).
      {"empty rings passed over", [](TColumnInfo& k) { k.FNumPoints = 3; }, 1, 1,
       (10 / 2. + 20 / 10. + 40 / 18.) / (1 / 2. + 1 / 10. + 1 / 18.)},
      // From (1, 5) only C, a zero, lies within 15 m.
      {"a skipped zero leaves the default",
       [](TColumnInfo& k) {
         k.FUseMaxDistance = true;
         k.FMaxDistance = 15;
         k.FDefValue = "<Null>";
       },
       1, 5, NullCellValue},
      {"a zero kept is a value",
       [](TColumnInfo& k) {
         k.FUseMaxDistance = true;
         k.FMaxDistance = 15;
         k.FDefValue = "<Null>";
         k.FSkipZeros = false;
       },
       1, 5, 0},
  };
  for (const IdwCase& test : cases) {
    SCOPED_TRACE(test.name);
    TGridSet set;
    SetGeometry(set, 5, 5);
    TFileInfo& file = AddMemoryFile(set, IdwPoints());
    test.options(file.GetColumn(1));
    set.GridInverseDistance(set.GetLayer(1));
    const double v = set.GetLayer(1).Cells()[test.c][test.r];
    if (test.expected == NullCellValue)
      EXPECT_EQ(v, NullCellValue);
    else
      EXPECT_NEAR(v, test.expected, 1e-9 * std::max(1.0, std::fabs(test.expected)));
  }
}

// Six candidates in the first ring: four 0.9 cell away, two in its far corners. With five
// points per cell the fifth is a corner one, though the second ring holds a nearer point.
TEST(InverseDistance, StopsAtTheRingThatFillsTheCount) {
  TGridSet set;
  SetGeometry(set, 7, 7);
  std::vector<TestPoint> points = {{2.6, 3.5, {1}}, {4.4, 3.5, {1}}, {3.5, 2.6, {1}}, {3.5, 4.4, {1}},
                                   {2.1, 2.1, {100}}, {4.9, 4.9, {100}}, {3.5, 5.1, {1000}}};
  TFileInfo& file = AddMemoryFile(set, points);
  file.GetColumn(1).FNumPoints = 5;
  set.GridInverseDistance(set.GetLayer(1));
  const double near = 0.81, corner = 2 * 1.4 * 1.4;
  EXPECT_NEAR(set.GetLayer(1).Cells()[4][4], (4 / near + 100 / corner) / (4 / near + 1 / corner), 1e-9);
}

TEST(InverseDistance, LayersOfOneFileShareTheBucketsAndKeepTheirValues) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 5, 5);
  std::vector<TestPoint> points = IdwPoints();
  for (TestPoint& p : points) p.values.push_back(p.values[0] * 2 + 1);
  AddMemoryFile(set, points);
  ASSERT_TRUE(set.CreateMaps());
  EXPECT_NEAR(set.GetLayer(1).Cells()[2][2], 10, 1e-9);
  EXPECT_NEAR(set.GetLayer(2).Cells()[2][2], 21, 1e-9);
  EXPECT_NEAR(set.GetLayer(2).Cells()[4][4], 81, 1e-9);
  EXPECT_EQ(set.GetLayer(2).Statistics().Count, 25);
  EXPECT_NEAR(set.GetLayer(2).Statistics().Maximum, 101, 1e-9);
  EXPECT_TRUE(set.FPoints.empty()) << "the points are released";
  EXPECT_TRUE(set.FModified);
}

TEST(InverseDistance, ReportsProgressPerColumnAndStopsWhenCancelled) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 5, 5);
  AddMemoryFile(set, IdwPoints());
  set.GetLayer(1).SetName("Yield");
  ASSERT_TRUE(set.CreateMaps());
  EXPECT_EQ(host.progress.caption, "Creating Map...");
  EXPECT_EQ(host.progress.message, "Yield");
  EXPECT_EQ(host.progress.positions, (QList<int>{0, 20, 40, 60, 80}));
  EXPECT_EQ(host.progress.starts, 1);
  EXPECT_EQ(host.progress.closes, 1);

  TGridSet cancelled;
  SetGeometry(cancelled, 5, 5);
  AddMemoryFile(cancelled, IdwPoints());
  host.progress.cancelAfterSteps = 2;
  EXPECT_FALSE(cancelled.CreateMaps());
  EXPECT_EQ(host.progress.positions, (QList<int>{0, 20}));
  EXPECT_EQ(host.progress.closes, 2);
  EXPECT_NEAR(cancelled.GetLayer(1).Cells()[2][2], 10, 1e-9);
  EXPECT_EQ(cancelled.GetLayer(1).Cells()[3][2], 0) << "columns after the cancel are not filled";
}

// A flag left set by an earlier cancelled job does not stop a new run.
TEST(InverseDistance, AStaleCancelFlagDoesNotStopANewRun) {
  host::FakeHost host;
  host.progress.SetCancelled(true);
  TGridSet set;
  SetGeometry(set, 3, 3);
  AddMemoryFile(set, {{1.5, 1.5, {4}}});
  EXPECT_TRUE(set.CreateMaps());
}

// ---------------------------------------------------------------------------------------------
// Kriging

TEST(Kriging, VariogramModels) {
  // Nugget 1, sill 9, range 100 m.
  struct Case {
    int model;
    double h, expected;
  } const cases[] = {
      {0, 0, 1}, {0, 50, 1 + 9 * (0.75 - 0.0625)}, {0, 100, 10}, {0, 150, 10},
      {1, 0, 1}, {1, 50, 1 + 9 * (1 - std::exp(-0.75))}, {1, 100, 1 + 9 * (1 - std::exp(-3.0))},
      {2, 0, 1}, {2, 50, 1 + 9 * (1 - std::exp(-1.5))}, {2, 100, 1 + 9 * (1 - std::exp(-3.0))},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Variogram(c.model, c.h, 100, 1, 9), c.expected, 1e-12) << c.model << " at " << c.h;
  try {
    Variogram(3, 10, 100, 1, 9);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), " mode error");
  }
}

// Two points 20 m apart on one meridian, 10 and 30; the cell between them weighs both alike.
// Its kriging variance is then 2 γ(10) - (γ(0) + γ(20)) / 2, and at a data point the estimate
// is the point's value with the variance γ(0), the nugget.
TEST(Kriging, KnownConfigurationForEachModel) {
  for (int model : {0, 1, 2}) {
    SCOPED_TRACE(model);
    const auto gamma = [model](double h) { return Variogram(model, h, 100, 1, 9); };
    for (bool returnError : {false, true}) {
      TGridSet set;
      SetGeometry(set, 5, 5);
      TFileInfo& file = AddMemoryFile(set, {{2.5, 1.5, {10}}, {2.5, 3.5, {30}}});
      TColumnInfo& column = file.GetColumn(1);
      column.FGridType = 1;
      column.FModelType = std::uint8_t(model);
      column.FRange = 100;
      column.FNugget = 1;
      column.FSill = 9;
      column.FReturnError = returnError;
      set.GridKriging(set.GetLayer(1));
      const TMatrixDouble& cells = set.GetLayer(1).Cells();
      if (returnError) {
        EXPECT_NEAR(cells[3][3], std::sqrt(2 * gamma(10) - (gamma(0) + gamma(20)) / 2), 1e-9);
        EXPECT_NEAR(cells[3][2], 1, 1e-9);
      } else {
        EXPECT_NEAR(cells[3][3], 20, 1e-9);
        EXPECT_NEAR(cells[3][2], 10, 1e-9);
        EXPECT_NEAR(cells[3][4], 30, 1e-9);
      }
    }
  }
}

TEST(Kriging, ExactAtDataPointsOfAnIrregularSet) {
  TGridSet set;
  SetGeometry(set, 6, 6);
  TFileInfo& file = AddMemoryFile(set, {{1.5, 1.5, {10}}, {4.5, 1.5, {30}}, {2.5, 5.5, {50}}, {5.5, 4.5, {5}}});
  file.GetColumn(1).FModelType = 2;
  set.GetLayer(1).Cells()[1][6] = NullCellValue;  // outside a boundary
  set.GridKriging(set.GetLayer(1));
  const TMatrixDouble& cells = set.GetLayer(1).Cells();
  EXPECT_NEAR(cells[2][2], 10, 1e-9);
  EXPECT_NEAR(cells[5][2], 30, 1e-9);
  EXPECT_NEAR(cells[3][6], 50, 1e-9);
  EXPECT_NEAR(cells[6][5], 5, 1e-9);
  EXPECT_EQ(cells[1][6], NullCellValue) << "null cells are not estimated";
}

// One point without a nugget: the system [[0, 1], [1, 0]] has no usable diagonal and needs a
// row exchange. Negative estimates become 0.
TEST(Kriging, OnePointWithoutNuggetAndNegativeEstimates) {
  TGridSet set;
  SetGeometry(set, 3, 3);
  TFileInfo& file = AddMemoryFile(set, {{1.5, 1.5, {7}}});
  file.GetColumn(1).FNugget = 0;
  set.GridKriging(set.GetLayer(1));
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_NEAR(set.GetLayer(1).Cells()[c][r], 7, 1e-9);

  TGridSet negative;
  SetGeometry(negative, 3, 3);
  AddMemoryFile(negative, {{0.5, 0.5, {-5}}, {2.5, 2.5, {-15}}});
  negative.GridKriging(negative.GetLayer(1));
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(negative.GetLayer(1).Cells()[c][r], 0);
}

// Two samples at one place with a variogram that hardly rises there: a system whose solution
// is mostly rounding. The user is told; the run goes on.
TEST(Kriging, WarnsOfANearlySingularSystem) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 3, 3);
  TFileInfo& file = AddMemoryFile(set, {{1.5, 1.5, {10}}, {1.5, 1.5, {11}}, {2.5, 2.5, {20}}});
  TColumnInfo& column = file.GetColumn(1);
  column.FModelType = 1;  // Gaussian: flat at the origin
  column.FNugget = 0;
  column.FRange = 100000;
  set.GridKriging(set.GetLayer(1));
  ASSERT_EQ(host.prompts.messages.size(), 1);
  EXPECT_EQ(host.prompts.messages[0].caption, "Kriging");
  EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Warning);
  EXPECT_TRUE(host.prompts.messages[0].text.startsWith("The kriging system of V1 is nearly singular (condition number "))
      << host.prompts.messages[0].text.toStdString();

  // A well-posed system says nothing.
  TGridSet well;
  SetGeometry(well, 3, 3);
  AddMemoryFile(well, {{0.5, 0.5, {10}}, {2.5, 2.5, {20}}});
  well.GridKriging(well.GetLayer(1));
  EXPECT_EQ(host.prompts.messages.size(), 1);
}

TEST(Kriging, RefusesWhatItCannotKrige) {
  const auto message = [](const std::function<void(TColumnInfo&)>& options, int points) -> std::string {
    TGridSet set;
    SetGeometry(set, 3, 3);
    std::vector<TestPoint> list;
    for (int i = 0; i < points; ++i) list.push_back({0.5 + (i % 50) * 0.01, 0.5 + (i / 50) * 0.01, {1}});
    if (points == 0) list.push_back({0, 0, {1}});
    TFileInfo& file = AddMemoryFile(set, list);
    if (points == 0) {
      set.FPoints.clear();
      file.FLastPoint = file.FFirstPoint - 1;
    }
    options(file.GetColumn(1));
    try {
      set.GridKriging(set.GetLayer(1));
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "accepted";
  };
  const auto none = [](TColumnInfo&) {};
  EXPECT_EQ(message([](TColumnInfo& k) { k.FModelType = 3; }, 2), " mode error");
  EXPECT_EQ(message([](TColumnInfo& k) { k.FRange = 0; }, 2), "The variogram range of column V1 must be above 0.");
  EXPECT_EQ(message(none, 0), "Kriging needs points: the data file \"memory1.shp\" has none.");
  EXPECT_EQ(message(none, MaxKrigingPoints + 1),
            "Kriging takes at most 2000 points and the data file \"memory1.shp\" holds 2001: use inverse "
            "distance for column V1.");
}

// ---------------------------------------------------------------------------------------------
// The field boundary

TEST(FieldBoundary, CellsWhoseGrownBoxMissesTheBoundaryAreNullInEveryLayer) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 6, 6);
  AddMemoryFile(set, {{2.5, 2.5, {3, 4}}});
  set.FBoundaryFile = "field.shp";
  const auto at = [&set](double x, double y) { return TVertex{Lon(set, x), Lat(set, y)}; };
  set.FBoundary = {{{at(2, 2), at(2, 4), at(4, 4), at(4, 2), at(2, 2)}}};
  ASSERT_TRUE(set.CreateMaps());
  for (int layer = 1; layer <= 2; ++layer)
    for (int c = 1; c <= 6; ++c)
      for (int r = 1; r <= 6; ++r) {
        // A box reaches 0.61 cell beyond its cell: cells 2 to 5 touch the square [2, 4].
        const bool inside = c >= 2 && c <= 5 && r >= 2 && r <= 5;
        EXPECT_EQ(set.GetLayer(layer).Cells()[c][r] == NullCellValue, !inside) << layer << ": " << c << "," << r;
      }
  EXPECT_NEAR(set.GetLayer(2).Cells()[5][5], 4, 1e-9);
  EXPECT_EQ(host.progress.starts, 3) << "boundary, then one map per layer";

  TGridSet noRegions;
  SetGeometry(noRegions, 3, 3);
  AddMemoryFile(noRegions, {{1.5, 1.5, {1}}});
  noRegions.FBoundaryFile = "empty.shp";
  try {
    noRegions.CreateMaps();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The field boundary file \"empty.shp\" holds no regions.");
  }
}

// ---------------------------------------------------------------------------------------------
// Loading data files and polygon sampling

class MapCreationFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  struct FilePoint {
    double lon, lat;
    QVariant yield;
    QString soil;
  };

  // Name ends ".shp", as the writer names the files.
  QString WritePoints(const QString& name, const std::vector<FilePoint>& points) {
    const QString path = dir.filePath(name);
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.AddField("Soil", "Char", 8, 0);
    file.CreateFiles("test");
    for (const FilePoint& p : points) {
      file.WriteFieldValue(0, p.yield);
      file.WriteFieldValue(1, p.soil);
      file.WritePoint(p.lat, p.lon, 1, 1, 0);
    }
    file.CloseFiles();
    return path;
  }

  // A polygon shapefile by OGR with a numeric VAL and a text SOIL; "" for no geometry.
  struct Polygon {
    std::string wkt;
    double val;
    const char* soil;
  };
  QString WritePolygons(const QString& name, const std::vector<Polygon>& polygons) {
    const QString path = dir.filePath(name);
    GDALAllRegister();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("ESRI Shapefile"), QFile::encodeName(path).constData(), 0, 0,
                                 0, GDT_Unknown, nullptr);
    EXPECT_NE(ds, nullptr);
    const char* options[] = {"SHPT=POLYGON", nullptr};
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "soils", nullptr, wkbUnknown, const_cast<char**>(options));
    OGRFieldDefnH val = OGR_Fld_Create("VAL", OFTReal);
    OGR_L_CreateField(layer, val, TRUE);
    OGR_Fld_Destroy(val);
    OGRFieldDefnH soil = OGR_Fld_Create("SOIL", OFTString);
    OGR_Fld_SetWidth(soil, 8);
    OGR_L_CreateField(layer, soil, TRUE);
    OGR_Fld_Destroy(soil);
    for (const Polygon& p : polygons) {
      OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      OGR_F_SetFieldDouble(f, 0, p.val);
      OGR_F_SetFieldString(f, 1, p.soil);
      if (!p.wkt.empty()) {
        OGRGeometryH g = nullptr;
        char* text = const_cast<char*>(p.wkt.c_str());
        EXPECT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &g), OGRERR_NONE) << p.wkt;
        OGR_F_SetGeometryDirectly(f, g);
      }
      EXPECT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
      OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return path;
  }

  // WKT of a ring of the square [x0, x1] x [y0, y1] in cells, clockwise as shapefiles keep
  // outer rings (a hole is given the other way round).
  std::string Ring(double x0, double y0, double x1, double y1, bool hole = false) const {
    const auto xy = [this](double x, double y) {
      return FormatShortest(Lon(set, x)) + " " + FormatShortest(Lat(set, y));
    };
    if (hole) return "(" + xy(x0, y0) + "," + xy(x1, y0) + "," + xy(x1, y1) + "," + xy(x0, y1) + "," + xy(x0, y0) + ")";
    return "(" + xy(x0, y0) + "," + xy(x0, y1) + "," + xy(x1, y1) + "," + xy(x1, y0) + "," + xy(x0, y0) + ")";
  }

  QTemporaryDir dir;
  host::FakeHost host;
  TGridSet set;
};

TEST_F(MapCreationFiles, LoadPointsMakesLayersAndPointsAndTheGeometryOfAllFiles) {
  const QString first = WritePoints("Field (2019).shp", {{-96, 41, 100.5, "loam"}, {-95.999, 41.001, 80, "clay"},
                                                         {-95.9995, 41.0005, 120, "loam"}});
  const QString second = WritePoints("East.shp", {{-95.998, 41.0002, 90, "sand"}});
  ASSERT_EQ(set.AddFile(first, TMapFile::kShapefile), 1);
  ASSERT_EQ(set.AddFile(second, TMapFile::kShapefile), 2);
  set.GetFile(1).FSelected.set(1).set(2);
  set.GetFile(2).FSelected.set(1);
  set.SetCellSize(kCell);

  ASSERT_TRUE(set.LoadPoints());
  ASSERT_EQ(set.LayerCount(), 3);
  EXPECT_EQ(set.GetLayer(1).Name(), "Field _2019_.YIELD") << "characters of the equation text replaced";
  EXPECT_EQ(set.GetLayer(2).Name(), "Field _2019_.SOIL");
  EXPECT_EQ(set.GetLayer(3).Name(), "East.YIELD");
  EXPECT_TRUE(set.GetLayer(1).Numeric());
  EXPECT_FALSE(set.GetLayer(2).Numeric());
  EXPECT_EQ(set.GetLayer(3).SourceFile(), 2);
  EXPECT_EQ(set.GetLayer(3).SourceFileName(), second);
  EXPECT_EQ(set.GetLayer(2).SourceColumn(), 2);
  EXPECT_EQ(set.GetLayer(2).Labels(), (QStringList{"loam", "clay"}));
  EXPECT_EQ(set.GetLayer(1).Statistics().Maximum, 120);
  EXPECT_EQ(set.GetLayer(1).Statistics().Minimum, 0) << "the extremes start at 0";

  const TFileInfo& one = set.GetFile(1);
  const TFileInfo& two = set.GetFile(2);
  EXPECT_EQ(one.FFirstLayer, 1);
  EXPECT_EQ(two.FFirstLayer, 3);
  EXPECT_EQ(one.FFirstPoint, 0);
  EXPECT_EQ(one.FLastPoint, 2);
  EXPECT_EQ(one.FPointCount, 3);
  EXPECT_EQ(two.FFirstPoint, 3);
  EXPECT_EQ(two.FLastPoint, 3);
  ASSERT_EQ(set.FPoints.size(), 4u);
  EXPECT_EQ(set.FPoints[1].X, -95.999);
  EXPECT_EQ(set.FPoints[1].Y, 41.001);
  EXPECT_EQ(set.FPoints[1].GetValue(1), 80);
  EXPECT_EQ(set.FPoints[1].GetValue(2), 1);  // "clay"
  EXPECT_EQ(set.FPoints[3].GetValue(1), 90);

  // The bounds take in both files: 41 to 41.001 N, 96 to 95.998 W.
  EXPECT_EQ(set.MaxLon(), -95.998);
  EXPECT_DOUBLE_EQ(set.OriginLat(), 41 - set.CellHeightDeg());
  EXPECT_EQ(set.Rows(), 14);
  EXPECT_EQ(set.Columns(), 20);  // 167.7 m of longitude and two cells
  EXPECT_EQ(set.GetLayer(1).Cells().Length(), 21);

  EXPECT_EQ(host.progress.caption, "Loading Files ...");
  EXPECT_EQ(host.progress.message, "File : " + second);
  EXPECT_EQ(host.progress.positions, QList<int>{100});
  EXPECT_EQ(host.progress.starts, 2) << "one start per file";
  EXPECT_EQ(host.progress.closes, 1);

  // Gridding: units come from the columns and are remembered; the points are let go.
  set.GetFile(1).GetColumn(1).FUnits = "bu/ac";
  ASSERT_TRUE(set.CreateMaps());
  EXPECT_EQ(set.GetLayer(1).Units(), "bu/ac");
  EXPECT_EQ(ReadRegistryString(ColumnUnitsKey("YIELD"), "Units", ""), "bu/ac");
  EXPECT_NEAR(set.GetLayer(3).Cells()[10][5], 90, 1e-9) << "the one point of the second file everywhere";
  EXPECT_TRUE(set.FPoints.empty());
}

// A blank (or unreadable) number gives its point no value for that column: the point is left
// out of the column's layer instead of pulling the surface towards 0.
TEST_F(MapCreationFiles, ABlankNumberLeavesItsPointOutOfTheLayer) {
  const QString path = WritePoints("Blank.shp", {{-96, 41, 100, "loam"}, {-95.9995, 41.0005, QVariant(), "clay"},
                                                  {-95.999, 41.001, 120, "loam"}});
  ASSERT_EQ(set.AddFile(path, TMapFile::kShapefile), 1);
  set.GetFile(1).FSelected.set(1);
  set.SetCellSize(kCell);
  ASSERT_TRUE(set.LoadPoints());
  ASSERT_EQ(set.FPoints.size(), 3u);
  EXPECT_EQ(set.FPoints[1].GetValue(1), NullCellValue);
  ASSERT_TRUE(set.CreateMaps());
  const TGrid& layer = set.GetLayer(1);
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) {
      const double v = layer.Cells()[c][r];
      EXPECT_TRUE(v >= 100 && v <= 120) << "cell " << c << ", " << r << ": " << v;
    }
}

TEST_F(MapCreationFiles, LoadingStopsWhenCancelled) {
  std::vector<FilePoint> points;
  for (int i = 0; i < 1200; ++i) points.push_back({-96 + i * 1e-6, 41, double(i), "x"});
  ASSERT_EQ(set.AddFile(WritePoints("Many.shp", points), TMapFile::kShapefile), 1);
  set.GetFile(1).FSelected.set(1);
  set.SetCellSize(kCell);
  host.progress.cancelAfterSteps = 1;
  EXPECT_FALSE(set.LoadPoints());
  EXPECT_EQ(host.progress.positions, QList<int>{41});  // 500 of 1200 objects
  EXPECT_EQ(set.GetFile(1).FPointCount, 500);
  EXPECT_EQ(host.progress.closes, 1);
}

TEST_F(MapCreationFiles, EmptyInputIsRefused) {
  const auto refusal = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "accepted";
  };
  const QString empty = WritePoints("Empty.shp", {});
  ASSERT_EQ(set.AddFile(empty, TMapFile::kShapefile), 1);
  set.SetCellSize(kCell);
  TGrid& kept = set.AddLayer(std::make_unique<TGrid>(set));
  kept.SetName("Kept");

  EXPECT_EQ(refusal([&] { set.LoadPoints(); }), "No column of the data files is selected: there is nothing to grid.");
  EXPECT_EQ(set.LayerCount(), 1) << "nothing changed";

  set.GetFile(1).FSelected.set(1);
  EXPECT_EQ(refusal([&] { set.LoadPoints(); }),
            "The map set has no cells: the data hold no objects or the cell size is not above 0.");

  SetGeometry(set, 4, 4);
  EXPECT_EQ(refusal([&] { set.LoadPoints(); }),
            "The data file \"" + empty.toStdString() + "\" holds no object with a position: it cannot be gridded.");

  // Only a computed grid can be too large (a set geometry is checked): a boundary a degree of
  // longitude wide in 1 m cells.
  set.SetFixedGeometry(false);
  set.FBoundaryFile = QStringLiteral("boundary.tab");
  set.SetBounds(41, -96, 41.0001, -95);
  set.SetCellSize(1);
  set.ComputeGeometry();
  ASSERT_GT(set.Columns(), MaxGridDimension);
  EXPECT_EQ(refusal([&] { set.LoadPoints(); }),
            QStringLiteral("A map of %1 x %2 cells is too large (at most 32767 on each side): choose a larger cell "
                           "size.")
                .arg(set.Columns())
                .arg(set.Rows())
                .toStdString());

  TGridSet none;
  EXPECT_EQ(refusal([&] { none.CreateMaps(); }), "There are no layers to create: no data have been loaded.");
}

// Holes, overlaps (the later region wins), a region of two parts, an object without geometry
// between them, a zero that numeric layers skip, and a categorical layer of the same regions.
TEST_F(MapCreationFiles, PolygonSamplingKeepsEachValueWithItsRegion) {
  SetGeometry(set, 6, 6);
  const QString path = WritePolygons(
      "Soils.shp", {{"POLYGON (" + Ring(0, 0, 4, 4) + "," + Ring(1, 1, 3, 3, true) + ")", 10, "A"},
                    {"POLYGON (" + Ring(2, 2, 5, 5) + ")", 20, "B"},
                    {"", 99, "N"},
                    {"MULTIPOLYGON ((" + Ring(5, 0, 6, 1) + "),(" + Ring(0, 5, 1, 6) + "))", 30, "C"},
                    {"POLYGON (" + Ring(5, 5, 6, 6) + ")", 0, "D"}});
  ASSERT_EQ(set.AddFile(path, TMapFile::kShapefile), 1);
  ASSERT_EQ(set.GetFile(1).FGeometry, 1);
  ASSERT_FALSE(set.GetFile(1).FUseCentroids);
  set.GetFile(1).FSelected.set(1).set(2);
  set.GetFile(1).GetColumn(1).FDefValue = "<Null>";
  ASSERT_TRUE(set.LoadPoints());
  ASSERT_EQ(set.GetFile(1).FPointCount, 4) << "the object without geometry gives no point";
  ASSERT_TRUE(set.CreateMaps());

  const double N = NullCellValue;
  struct Case {
    int c, r;
    double val, soil;
  } const cases[] = {
      {1, 1, 10, 0}, {4, 1, 10, 0}, {2, 2, N, N},  // in the hole
      {3, 3, 20, 1}, {4, 4, 20, 1}, {6, 1, 30, 2}, {1, 6, 30, 2},
      {6, 6, N, 3},  // a 0 skipped by the numeric layer only
      {5, 1, N, N},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.GetLayer(1).Cells()[c.c][c.r], c.val) << c.c << "," << c.r;
    EXPECT_EQ(set.GetLayer(2).Cells()[c.c][c.r], c.soil) << c.c << "," << c.r;
  }
  EXPECT_EQ(set.GetLayer(2).Labels(), (QStringList{"A", "B", "C", "D"}));
  EXPECT_EQ(host.progress.positions.size(), 6) << "one step per row";

  // Without skipping zeros the last region's 0 is a value; a categorical default is a label.
  TGridSet again;
  SetGeometry(again, 6, 6);
  ASSERT_EQ(again.AddFile(path, TMapFile::kShapefile), 1);
  again.GetFile(1).FSelected.set(1).set(2);
  again.GetFile(1).GetColumn(1).FSkipZeros = false;
  again.GetFile(1).GetColumn(2).FDefValue = "none";
  ASSERT_TRUE(again.LoadPoints());
  ASSERT_TRUE(again.CreateMaps());
  EXPECT_EQ(again.GetLayer(1).Cells()[6][6], 0);
  EXPECT_EQ(again.GetLayer(1).Cells()[5][1], 0) << "the numeric default \"0\"";
  EXPECT_EQ(again.GetLayer(2).Cells()[5][1], 4);
  EXPECT_EQ(again.GetLayer(2).Labels(), (QStringList{"A", "B", "C", "D", "none"}));
}

// A point object among regions gives a point but no region: the regions after it still belong
// to their own values.
TEST_F(MapCreationFiles, APointAmongRegionsDoesNotShiftTheRegions) {
  SetGeometry(set, 6, 6);
  const QString path = dir.filePath("Mixed.tab");
  {
    TMapFile file(path, TMapFile::kMapInfoTable);
    file.AddField("VAL", "Float", 0, 0);
    file.CreateFiles("test");
    const auto square = [this](double x0, double y0, double x1, double y1) {
      return TMapFile::TCorners{QPointF(Lon(set, x0), Lat(set, y0)), QPointF(Lon(set, x0), Lat(set, y1)),
                                QPointF(Lon(set, x1), Lat(set, y1)), QPointF(Lon(set, x1), Lat(set, y0))};
    };
    file.WriteFieldValue(0, 1.0);
    file.WriteRegion(square(0, 0, 2, 2));
    file.WriteFieldValue(0, 2.0);
    file.WritePoint(Lat(set, 3.5), Lon(set, 3.5), 1, 1, 0);
    file.WriteFieldValue(0, 3.0);
    file.WriteRegion(square(3, 3, 5, 5));
    file.CloseFiles();
  }
  ASSERT_EQ(set.AddFile(path, TMapFile::kMapInfoTable), 1);
  ASSERT_EQ(set.GetFile(1).FGeometry, 1);
  set.GetFile(1).FSelected.set(1);
  ASSERT_TRUE(set.LoadPoints());
  ASSERT_EQ(set.GetFile(1).FPointCount, 3);
  ASSERT_TRUE(set.CreateMaps());
  const TMatrixDouble& cells = set.GetLayer(1).Cells();
  EXPECT_EQ(cells[1][1], 1);
  EXPECT_EQ(cells[4][4], 3);
  EXPECT_EQ(cells[5][5], 3);
  EXPECT_EQ(cells[6][6], 0);
  for (int c = 1; c <= 6; ++c)
    for (int r = 1; r <= 6; ++r) EXPECT_NE(cells[c][r], 2) << c << "," << r;
}

}  // namespace
}  // namespace quorvan
