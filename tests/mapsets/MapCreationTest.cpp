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
#include <geodesic.h>
#include <ogr_api.h>

#include "mapsets/model/Distances.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/gridding/GridCells.h"
#include "mapsets/gridding/InverseDistance.h"
#include "mapsets/gridding/Kriging.h"
#include "mapsets/gridding/MapCreation.h"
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
  TFileInfo& file = set.EditFile(f);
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
// Independent references: distances by PROJ's geodesic routines, nearest points by sorting
// them all, inverse distance by its sums and kriging by a dense solve of the system in
// semivariances, [Γ 1; 1ᵀ 0] [λ; m] = [γ; 1], with γ(0) = 0 on the diagonal.

double Geodesic(double lon1, double lat1, double lon2, double lat2) {
  static const geod_geodesic wgs84 = [] {
    geod_geodesic g;
    geod_init(&g, 6378137, 1 / 298.257223563);
    return g;
  }();
  double s = 0;
  geod_inverse(&wgs84, lat1, lon1, lat2, lon2, &s, nullptr, nullptr);
  return s;
}

struct Sample {
  double lon, lat, value;
  int column, row;  // the cell that holds it (also beyond the grid)
};

// The file's points as samples of its first layer, without those the column leaves out.
std::vector<Sample> Samples(const TGridSet& set, const std::vector<TestPoint>& points, bool skipZeros) {
  std::vector<Sample> samples;
  for (const TestPoint& p : points) {
    if (skipZeros && p.values[0] == 0) continue;
    samples.push_back({Lon(set, p.x), Lat(set, p.y), p.values[0], int(std::floor(p.x)) + 1, int(std::floor(p.y)) + 1});
  }
  return samples;
}

// The samples cell (C, R) takes under the column's rules, nearest first, with their distances.
std::vector<std::pair<double, Sample>> Nearest(const TGridSet& set, const std::vector<Sample>& samples,
                                               const TColumnInfo& k, int c, int r) {
  std::vector<std::pair<double, Sample>> near;
  for (const Sample& s : samples) {
    const double d = Geodesic(set.CellCentreLon(c), set.CellCentreLat(r), s.lon, s.lat);
    if (k.FUseMaxDistance && !(d < k.FMaxDistance)) continue;
    if (!k.FUseMaxDistance && k.FUseCellRadius &&
        (std::abs(s.column - c) > k.FCellRadius || std::abs(s.row - r) > k.FCellRadius))
      continue;
    near.push_back({d, s});
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (k.FUseNumPoints && near.size() > std::size_t(k.FNumPoints)) near.resize(std::size_t(k.FNumPoints));
  return near;
}

double ReferenceIdw(const TGridSet& set, const std::vector<TestPoint>& points, const TColumnInfo& k, int c, int r) {
  const auto near = Nearest(set, Samples(set, points, k.FSkipZeros), k, c, r);
  if (near.empty()) {
    double v = 0;
    return ParseDouble(k.FDefValue.toStdString(), v) ? v : NullCellValue;
  }
  double num = 0, den = 0;
  for (const auto& [d, s] : near) {
    const double w = 1 / std::pow(std::max(d, 1e-7), k.FPower);
    num += w * s.value;
    den += w;
  }
  return num / den;
}

// Solves A x = b by Gaussian elimination with partial pivoting.
std::vector<double> DenseSolve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t i = col + 1; i < n; ++i)
      if (std::fabs(a[i][col]) > std::fabs(a[pivot][col])) pivot = i;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (std::size_t i = col + 1; i < n; ++i) {
      const double f = a[i][col] / a[col][col];
      for (std::size_t j = col; j < n; ++j) a[i][j] -= f * a[col][j];
      b[i] -= f * b[col];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    double sum = b[i];
    for (std::size_t j = i + 1; j < n; ++j) sum -= a[i][j] * x[j];
    x[i] = sum / a[i][i];
  }
  return x;
}

// The ordinary-kriging estimate and variance at cell (C, R).
std::pair<double, double> ReferenceKriging(const TGridSet& set, const std::vector<TestPoint>& points,
                                           const TColumnInfo& k, int c, int r) {
  const auto near = Nearest(set, Samples(set, points, false), k, c, r);
  const std::size_t n = near.size();
  const auto gamma = [&k](double h) { return h > 0 ? Variogram(k.FModelType, h, k.FRange, k.FNugget, k.FSill) : 0; };
  std::vector<std::vector<double>> a(n + 1, std::vector<double>(n + 1, 1.0));
  std::vector<double> b(n + 1, 1.0);
  a[n][n] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Sample& p = near[i].second;
    for (std::size_t j = 0; j < n; ++j) {
      const Sample& q = near[j].second;
      a[i][j] = i == j ? 0 : gamma(std::max(Geodesic(p.lon, p.lat, q.lon, q.lat), 0.001));
    }
    b[i] = gamma(near[i].first);
  }
  const std::vector<double> x = DenseSolve(a, b);
  double estimate = 0, variance = x[n];
  for (std::size_t i = 0; i < n; ++i) {
    estimate += x[i] * near[i].second.value;
    variance += x[i] * b[i];
  }
  return {estimate, variance};
}

// ---------------------------------------------------------------------------------------------
// Inverse distance

// A 5 x 5 map with points at the centres of cells (2, 2), (4, 2), (2, 4), (4, 4) and (5, 5);
// the one at (2, 4) is 0.
std::vector<TestPoint> IdwPoints() {
  return {{1.5, 1.5, {10}}, {3.5, 1.5, {20}}, {1.5, 3.5, {0}}, {3.5, 3.5, {40}}, {4.5, 4.5, {50}}};
}

struct IdwCase {
  const char* name;
  std::function<void(TColumnInfo&)> options;
  int c, r;
};

TEST(InverseDistance, GridsTheTableOfOptions) {
  const auto none = [](TColumnInfo&) {};
  const IdwCase cases[] = {
      {"at a data point", none, 2, 2},
      {"a point in the last column and row", [](TColumnInfo& k) { k.FNumPoints = 1; }, 5, 5},
      {"six nearest", none, 3, 2},
      {"two nearest", [](TColumnInfo& k) { k.FNumPoints = 2; }, 3, 2},
      {"three nearest", [](TColumnInfo& k) { k.FNumPoints = 3; }, 3, 3},
      {"zeros kept, every point",
       [](TColumnInfo& k) {
         k.FSkipZeros = false;
         k.FUseNumPoints = false;
       },
       3, 2},
      {"power 1", [](TColumnInfo& k) { k.FPower = 1; }, 3, 2},
      {"power 3.5", [](TColumnInfo& k) { k.FPower = 3.5; }, 1, 4},
      {"search radius 15 m",
       [](TColumnInfo& k) {
         k.FUseMaxDistance = true;
         k.FMaxDistance = 15;
       },
       3, 2},
      {"square of one cell", [](TColumnInfo& k) {
         k.FUseCellRadius = true;
         k.FCellRadius = 1;
       },
       3, 2},
      {"square of no cell finds nothing: the default number",
       [](TColumnInfo& k) {
         k.FUseCellRadius = true;
         k.FCellRadius = 0;
         k.FDefValue = "7.5";
       },
       3, 2},
      {"a default that is no number is null",
       [](TColumnInfo& k) {
         k.FUseCellRadius = true;
         k.FCellRadius = 0;
         k.FDefValue = "<Null>";
       },
       3, 2},
      {"three nearest from a corner", [](TColumnInfo& k) { k.FNumPoints = 3; }, 1, 1},
      // From (1, 5) only C, a zero, lies within 15 m.
      {"a skipped zero leaves the default",
       [](TColumnInfo& k) {
         k.FUseMaxDistance = true;
         k.FMaxDistance = 15;
         k.FDefValue = "<Null>";
       },
       1, 5},
      {"a zero kept is a value",
       [](TColumnInfo& k) {
         k.FUseMaxDistance = true;
         k.FMaxDistance = 15;
         k.FDefValue = "<Null>";
         k.FSkipZeros = false;
       },
       1, 5},
  };
  for (const IdwCase& test : cases) {
    SCOPED_TRACE(test.name);
    TGridSet set;
    SetGeometry(set, 5, 5);
    TFileInfo& file = AddMemoryFile(set, IdwPoints());
    test.options(file.GetColumn(1));
    set.GridInverseDistance(set.GetLayer(1));
    const double v = set.GetLayer(1).Cells()[test.c][test.r];
    const double expected = ReferenceIdw(set, IdwPoints(), file.GetColumn(1), test.c, test.r);
    if (expected == NullCellValue)
      EXPECT_EQ(v, NullCellValue);
    else
      EXPECT_NEAR(v, expected, 1e-8 * std::max(1.0, std::fabs(expected)));
  }
  // Literal anchors of the reference: a data point decides its cell; a zero kept counts.
  TGridSet set;
  SetGeometry(set, 5, 5);
  TColumnInfo k;
  EXPECT_NEAR(ReferenceIdw(set, IdwPoints(), k, 2, 2), 10, 1e-9);
  k.FSkipZeros = false;
  k.FUseMaxDistance = true;
  k.FMaxDistance = 15;
  EXPECT_EQ(ReferenceIdw(set, IdwPoints(), k, 1, 5), 0);
}

// Four points 0.9 cell away, two in the far corners of the first ring of cells and one nearer
// than those in the second ring: the five nearest are the four and the one of the second ring,
// whatever rings of cells they lie in.
TEST(InverseDistance, TakesTheNearestPointsWhateverTheirRing) {
  TGridSet set;
  SetGeometry(set, 7, 7);
  const std::vector<TestPoint> points = {{2.6, 3.5, {1}},     {4.4, 3.5, {1}},     {3.5, 2.6, {1}}, {3.5, 4.4, {1}},
                                         {2.1, 2.1, {100}}, {4.9, 4.9, {100}}, {3.5, 5.1, {1000}}};
  TFileInfo& file = AddMemoryFile(set, points);
  file.GetColumn(1).FNumPoints = 5;
  set.GridInverseDistance(set.GetLayer(1));
  const double v = set.GetLayer(1).Cells()[4][4];
  EXPECT_NEAR(v, ReferenceIdw(set, points, file.GetColumn(1), 4, 4), 1e-8 * v);
  // About (4 / 0.81 + 1000 / 2.56) / (4 / 0.81 + 1 / 2.56) in cell units: the corners are out.
  EXPECT_NEAR(v, 74.2, 0.5);
}

// Points beyond the grid (outside a boundary, say) still inform the cells near them.
TEST(InverseDistance, PointsBeyondTheGridCount) {
  TGridSet set;
  SetGeometry(set, 3, 3);
  const std::vector<TestPoint> points = {{1.5, 1.5, {10}}, {-0.5, 1.5, {30}}, {1.5, 4.5, {50}}};
  TFileInfo& file = AddMemoryFile(set, points);
  set.GridInverseDistance(set.GetLayer(1));
  EXPECT_NEAR(set.GetLayer(1).Cells()[1][1], ReferenceIdw(set, points, file.GetColumn(1), 1, 1), 1e-7);
  EXPECT_GT(set.GetLayer(1).Cells()[1][1], 10);
}

// A large grid runs on several threads: every cell as the reference has it.
TEST(InverseDistance, ManyCellsOnSeveralThreadsAsOne) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 120, 100);
  std::vector<TestPoint> points;
  for (int i = 0; i < 300; ++i)
    points.push_back({std::fmod(i * 37.31, 120), std::fmod(i * 11.77, 100), {std::sin(i * 0.7) * 50 + 60}});
  TFileInfo& file = AddMemoryFile(set, points);
  file.GetColumn(1).FNumPoints = 7;
  set.GridInverseDistance(set.GetLayer(1));
  for (int c = 1; c <= 120; c += 13)
    for (int r = 1; r <= 100; r += 11)
      EXPECT_NEAR(set.GetLayer(1).Cells()[c][r], ReferenceIdw(set, points, file.GetColumn(1), c, r), 1e-7)
          << c << "," << r;
  EXPECT_EQ(ZeroValuedPoints(set, set.GetLayer(1)), 0);
}

TEST(InverseDistance, LayersOfOneFileKeepTheirValues) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 5, 5);
  std::vector<TestPoint> points = IdwPoints();
  for (TestPoint& p : points) p.values.push_back(p.values[0] * 2 + 1);
  AddMemoryFile(set, points);
  EXPECT_EQ(ZeroValuedPoints(set, set.GetLayer(1)), 1);
  EXPECT_EQ(ZeroValuedPoints(set, set.GetLayer(2)), 0);
  ASSERT_TRUE(set.CreateMaps());
  EXPECT_NEAR(set.GetLayer(1).Cells()[2][2], 10, 1e-9);
  EXPECT_NEAR(set.GetLayer(2).Cells()[2][2], 21, 1e-9);
  EXPECT_NEAR(set.GetLayer(2).Cells()[4][4], 81, 1e-9);
  EXPECT_EQ(set.GetLayer(2).Statistics().Count, 25);
  EXPECT_NEAR(set.GetLayer(2).Statistics().Maximum, 101, 1e-9);
  EXPECT_TRUE(set.FPoints.empty()) << "the points are released";
  EXPECT_TRUE(set.Modified());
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
  // Kriging's γ jumps from 0 to the nugget at the origin.
  const TVariogramModel model{0, 1, 9, 100};
  EXPECT_EQ(model.Gamma(0), 0);
  EXPECT_NEAR(model.Gamma(1e-9), 1, 1e-9);
  EXPECT_EQ(model.Covariance(0), 10);
  try {
    Variogram(3, 10, 100, 1, 9);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), " mode error");
  }
}

// 36 points of a smooth surface with noise on a 20 x 20 map of 10 m cells, kriged with a
// spherical model against the dense reference: from all points in one system and from the
// 8 nearest of each cell, estimate and standard deviation, with a small and a large nugget.
TEST(Kriging, AgreesWithADenseSolveOfTheSystem) {
  std::vector<TestPoint> points;
  std::uint64_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(seed >> 11) / double(1ULL << 53);
  };
  for (int i = 0; i < 36; ++i) {
    const double x = 20 * next(), y = 20 * next();
    points.push_back({x, y, {std::sin(x / 4) * 10 + y + 3 * next()}});
  }
  struct Case {
    const char* name;
    double nugget, sill;
    bool local, returnError;
  } const cases[] = {
      {"one system, estimate", 2, 10, false, false}, {"one system, deviation", 2, 10, false, true},
      {"8 nearest, estimate", 2, 10, true, false},   {"8 nearest, deviation", 2, 10, true, true},
      {"large nugget, estimate", 20, 0.5, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    host::FakeHost host;
    TGridSet set;
    SetGeometry(set, 20, 20);
    TFileInfo& file = AddMemoryFile(set, points);
    TColumnInfo& k = file.GetColumn(1);
    k.FGridType = 1;
    k.FModelType = 0;
    k.FNugget = test.nugget;
    k.FSill = test.sill;
    k.FRange = 80;
    k.FUseNumPoints = test.local;
    k.FNumPoints = 8;
    k.FReturnError = test.returnError;
    set.GridKriging(set.GetLayer(1));
    for (int c = 1; c <= 20; c += 3)
      for (int r = 2; r <= 20; r += 3) {
        const auto [estimate, variance] = ReferenceKriging(set, points, k, c, r);
        const double expected = test.returnError ? std::sqrt(variance) : estimate;
        EXPECT_NEAR(set.GetLayer(1).Cells()[c][r], expected, 1e-8) << c << "," << r;
      }
    EXPECT_TRUE(host.prompts.messages.empty());
  }
}

// Real samples: 39 of the Meuse soil samples (every fourth; metres east and north of 178000,
// 329000 in the Dutch grid; log zinc and log cadmium), placed at the equator by the ellipsoid's
// scale there, so that distances on the surface and in the plane agree to 1e-7. The expected
// values are gstat's krige() and idw() on the planar coordinates at the cell centres: global
// and 8-nearest ordinary kriging (estimate and standard deviation) with the spherical model
// fitted to log zinc, log cadmium (estimates below 0, which stay), an exponential model (gstat's
// range 300 is the practical range 900 here) and inverse distance of the 6 nearest.
TEST(Kriging, AgreesWithGstatOnMeuseSamples) {
  struct Sample {
    double x, y, logZinc, logCadmium;
  } const samples[] = {
      {3072, 4611, 6.92951677076365, 2.45958884180371},
      {3307, 4330, 5.59471137960184, 1.02961941718116},
      {3060, 4231, 5.84932477994686, 0.8754687373539},
      {2874, 4339, 6.99942246750796, 2.41591377830105},
      {2763, 4104, 6.40687998606931, 1.94591014905531},
      {2642, 3708, 6.51174532964473, 1.70474809223843},
      {3147, 3823, 5.29831736654804, 0.336472236621213},
      {2916, 3753, 5.48063892334199, 0.587786664902119},
      {2829, 3450, 5.52146091786225, 0.741937344729377},
      {2632, 3445, 6.34388043412633, 1.75785791755237},
      {2494, 3330, 5.6970934865054, 0.8754687373539},
      {2355, 3299, 6.61472560020376, 1.43508452528932},
      {2270, 2707, 5.64190707093811, 0.53062825106217},
      {2103, 3297, 7.34471905414967, 2.83321334405622},
      {1792, 3035, 6.06842558824411, 0.955511445027436},
      {1526, 2936, 6.81014245011514, 2.24070968927596},
      {1334, 2366, 6.68586094706836, 2.00148000021012},
      {1852, 1801, 6.65672652417839, 1.22377543162212},
      {1007, 1727, 6.52941883826223, 1.3609765531356},
      {1058, 1510, 6.289715570909, 0.993251773010283},
      {1076, 2005, 7.05703698169789, 2.37954613413017},
      {1474, 2304, 5.48479693349065, 0.587786664902119},
      {875, 1516, 6.04025471127741, 0.955511445027436},
      {701, 1557, 6.3578422665081, 0.993251773010283},
      {1462, 1766, 5.42053499927229, -0.22314355131421},
      {1618, 1458, 5.29330482472449, -0.22314355131421},
      {2162, 2387, 4.91265488573605, -1.6094379124341},
      {2114, 1803, 5.25749537202778, -1.6094379124341},
      {1731, 2245, 4.85203026391962, -1.6094379124341},
      {1644, 2730, 5.31320597904179, -1.6094379124341},
      {1797, 2919, 4.93447393313069, -1.6094379124341},
      {2107, 3101, 5.5683445037611, -1.6094379124341},
      {2862, 4116, 6.0282785202307, -0.916290731874155},
      {2923, 3874, 5.39362754635236, -1.6094379124341},
      {1991, 2069, 4.85981240436167, -0.22314355131421},
      {1236, 1046, 5.24174701505964, 0.0953101798043249},
      {1337, 870, 6.15485809401642, 0.916290731874155},
      {1135, 890, 5.55295958492162, 0.405465108108164},
      {875, 1311, 5.8348107370626, 0.741937344729377},
  };
  struct Expected {
    int c, r;
    double kriged, deviation, kriged8, deviation8, cadmium, exponential, idw6;
  } const expected[] = {
      {8, 8, 5.8096321437, 0.7615714511, 5.8861857108, 0.8170438539, 0.6517987126, 5.8765048428, 5.7529174698},
      {28, 8, 6.0158588400, 0.8338324278, 5.3866108372, 0.9050365286, 0.7540519492, 5.9539043074, 5.5871886294},
      {18, 13, 5.6845306621, 0.6598449127, 5.5246227722, 0.6779885481, 0.3541208460, 5.7181580812, 5.5234129587},
      {8, 18, 6.5267950399, 0.5645092243, 6.5271216159, 0.5726378472, 1.2351441253, 6.3281535655, 6.3465241284},
      {23, 18, 5.5501030069, 0.5758007560, 5.2618441559, 0.5899492702, -0.5717942938, 5.5631953333, 5.3305824444},
      {18, 23, 4.8860319042, 0.3546889133, 4.8949161071, 0.3552329121, -1.2597591660, 5.0076677320, 4.8622034094},
      {23, 23, 5.2472224194, 0.5602061038, 4.9479756332, 0.5678734155, -0.6336921922, 5.2657267587, 5.0566401745},
      {18, 28, 5.0815627208, 0.4644422168, 5.1891753954, 0.4670867830, -1.4813660140, 5.3399869636, 5.4041719220},
      {23, 28, 5.5538107590, 0.4124157247, 5.5626128010, 0.4132026804, 0.0075678112, 5.6270944174, 5.6329949416},
      {28, 28, 5.9365838899, 0.7868744387, 5.7290355573, 0.8331045920, 0.9452929088, 5.8438102535, 5.7681656102},
      {18, 33, 6.5568126313, 0.6122136300, 6.6357101336, 0.6255004193, 1.4996786790, 6.2563088569, 6.0479396027},
      {28, 38, 6.0077287397, 0.4474649213, 6.0511682010, 0.4490763452, 0.7767177602, 6.0217649240, 6.0459117684},
      {18, 43, 6.0158588400, 0.8338324278, 6.6831729296, 0.9199081445, 0.7540519492, 6.0406308203, 6.6624980864},
  };
  constexpr double kEquatorRadius = 6378137, kFlattening = 1 / 298.257223563;
  constexpr double kE2 = kFlattening * (2 - kFlattening);
  const double eastDegree = kEquatorRadius * std::numbers::pi / 180;
  const double northDegree = kEquatorRadius * (1 - kE2) * std::numbers::pi / 180;
  const TLonLatGrid grid{.CellWidth = 100 / eastDegree, .CellHeight = 100 / northDegree, .Columns = 34, .Rows = 46};
  TGriddingPoints zinc, cadmium;
  for (const Sample& s : samples) {
    zinc.Add(s.x / eastDegree, s.y / northDegree, s.logZinc);
    cadmium.Add(s.x / eastDegree, s.y / northDegree, s.logCadmium);
  }
  const auto column = [](int model, double nugget, double sill, double range, int nearest, bool error) {
    TColumnInfo k;
    k.FName = QStringLiteral("V");
    k.FModelType = std::uint8_t(model);
    k.FNugget = nugget;
    k.FSill = sill;
    k.FRange = range;
    k.FUseNumPoints = nearest > 0;
    k.FNumPoints = nearest;
    k.FReturnError = error;
    return k;
  };
  const auto grid1 = [&](const TGriddingPoints& points, const TColumnInfo& k, bool idw) {
    TMatrixDouble cells(grid.Columns + 1, grid.Rows + 1);
    TKrigingReport report;
    const auto go = [](int) { return true; };
    int unreached = 0;
    EXPECT_TRUE(idw ? GridByInverseDistance(grid, points, k, cells, go, unreached)
                    : GridByKriging(grid, points, k, cells, go, report));
    return cells;
  };
  struct Run {
    const char* name;
    const TGriddingPoints& points;
    TColumnInfo column;
    bool idw;
    double Expected::*value;
    double tolerance;
  } const runs[] = {
      {"log zinc", zinc, column(0, 0.0507, 0.5906, 897, 0, false), false, &Expected::kriged, 1e-4},
      {"its deviation", zinc, column(0, 0.0507, 0.5906, 897, 0, true), false, &Expected::deviation, 1e-4},
      {"8 nearest", zinc, column(0, 0.0507, 0.5906, 897, 8, false), false, &Expected::kriged8, 1e-4},
      {"8 nearest, deviation", zinc, column(0, 0.0507, 0.5906, 897, 8, true), false, &Expected::deviation8, 1e-4},
      {"log cadmium", cadmium, column(0, 0.1, 0.55, 800, 0, false), false, &Expected::cadmium, 1e-4},
      {"exponential", zinc, column(2, 0.1, 0.5, 900, 0, false), false, &Expected::exponential, 1e-4},
      {"inverse distance, 6 nearest", zinc, column(0, 0, 1, 1, 6, false), true, &Expected::idw6, 1e-6},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    const TMatrixDouble cells = grid1(run.points, run.column, run.idw);
    for (const Expected& e : expected) EXPECT_NEAR(cells[e.c][e.r], e.*run.value, run.tolerance) << e.c << "," << e.r;
  }
}

// Each worker counts the cells no point reached on its own: the sum over any number of workers
// is the number of cells left at the default.
TEST(Gridding, TheCellsNoPointReachedAreCountedWhateverTheWorkers) {
  const TLonLatGrid grid{.West = 5, .South = 50, .CellWidth = 0.0001, .CellHeight = 0.0001, .Columns = 150, .Rows = 120};
  TGriddingPoints points;
  for (int i = 0; i < 40; ++i) points.Add(5 + 0.0001 * (7 + (i * 37) % 60), 50 + 0.0001 * (5 + (i * 53) % 50), 10 + i);
  TColumnInfo column;
  column.FUseNumPoints = false;
  column.FUseMaxDistance = true;
  column.FMaxDistance = 40;
  column.FDefValue = QStringLiteral("<Null>");
  for (bool idw : {true, false}) {
    SCOPED_TRACE(idw ? "inverse distance" : "kriging");
    column.FGridType = idw ? 0 : 1;
    column.FSill = 1, column.FRange = 100;
    std::vector<int> counts;
    for (int workers : {1, 3, 8}) {
      TMatrixDouble cells(grid.Columns + 1, grid.Rows + 1);
      int unreached = -1;
      TKrigingReport report;
      const auto go = [](int) { return true; };
      ASSERT_TRUE(idw ? GridByInverseDistance(grid, points, column, cells, go, unreached, workers)
                      : GridByKriging(grid, points, column, cells, go, report, workers));
      if (!idw) unreached = report.unreachedCells;
      int nulls = 0;
      for (int c = 1; c <= grid.Columns; ++c)
        for (int r = 1; r <= grid.Rows; ++r) nulls += IsNullCellValue(cells[c][r]);
      EXPECT_EQ(unreached, nulls) << workers << " workers";
      counts.push_back(unreached);
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[0], grid.Columns);  // more than one column's worth: several workers met some
  }
}

// The nugget changes the map: the same data with a mostly-nugget model lie nearer their mean
// between the points, and a data point keeps its value (and no deviation) either way.
TEST(Kriging, TheNuggetShapesTheMap) {
  const std::vector<TestPoint> points = {{2.5, 2.5, {10}}, {7.5, 2.5, {30}}, {2.5, 7.5, {20}}, {7.5, 7.5, {60}}};
  const auto krige = [&](double nugget, double sill, bool returnError, int c, int r) {
    TGridSet set;
    SetGeometry(set, 10, 10);
    TColumnInfo& k = AddMemoryFile(set, points).GetColumn(1);
    k.FNugget = nugget;
    k.FSill = sill;
    k.FRange = 200;
    k.FUseNumPoints = false;
    k.FReturnError = returnError;
    set.GridKriging(set.GetLayer(1));
    return set.GetLayer(1).Cells()[c][r];
  };
  EXPECT_NEAR(krige(5, 0.01, false, 3, 3), 10, 1e-9);
  EXPECT_NEAR(krige(0.05, 0.59, false, 3, 3), 10, 1e-9);
  EXPECT_NEAR(krige(5, 0.01, true, 3, 3), 0, 1e-6);
  const double mean = 30;
  const double nuggetMostly = krige(5, 0.01, false, 4, 3), structured = krige(0.05, 0.59, false, 4, 3);
  EXPECT_GT(std::fabs(nuggetMostly - structured), 1);
  EXPECT_LT(std::fabs(nuggetMostly - mean), std::fabs(structured - mean));
}

// One point: the estimate is its value everywhere, and the deviation √(2 γ(h)) at a distance h
// from it (0 at the point itself).
TEST(Kriging, OnePointHasTheTextbookDeviation) {
  TGridSet set;
  SetGeometry(set, 3, 3);
  TColumnInfo& k = AddMemoryFile(set, {{1.5, 1.5, {7}}}).GetColumn(1);
  k.FNugget = 0;
  k.FReturnError = true;
  set.GridKriging(set.GetLayer(1));
  EXPECT_NEAR(set.GetLayer(1).Cells()[2][2], 0, 1e-6);
  const double h = Geodesic(set.CellCentreLon(3), set.CellCentreLat(3), set.CellCentreLon(2), set.CellCentreLat(2));
  EXPECT_NEAR(set.GetLayer(1).Cells()[3][3], std::sqrt(2 * Variogram(0, h, k.FRange, 0, k.FSill)), 1e-9);
  k.FReturnError = false;
  set.GridKriging(set.GetLayer(1));
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_NEAR(set.GetLayer(1).Cells()[c][r], 7, 1e-9);
}

// Estimates below 0 stay, unless the column floors them; a floor leaves the deviation alone.
TEST(Kriging, NegativeEstimatesStayUnlessFloored) {
  const std::vector<TestPoint> points = {{0.5, 0.5, {-5}}, {2.5, 2.5, {-15}}, {0.5, 2.5, {3}}};
  for (bool floor : {false, true}) {
    TGridSet set;
    SetGeometry(set, 3, 3);
    TColumnInfo& k = AddMemoryFile(set, points).GetColumn(1);
    k.FUseNumPoints = false;
    k.FFloorAtZero = floor;
    set.GridKriging(set.GetLayer(1));
    const double at = ReferenceKriging(set, points, k, 2, 2).first;
    ASSERT_LT(at, 0);
    EXPECT_NEAR(set.GetLayer(1).Cells()[2][2], floor ? 0 : at, 1e-9);
    EXPECT_NEAR(set.GetLayer(1).Cells()[1][3], 3, 1e-9);
  }
}

// Two samples at one place (taken 1 mm apart): with a nugget they make a sound system; with a
// curve that flat at the origin, one system of all points is refused and the cells of local
// systems that take both are left null and counted in a warning. A system that is only nearly
// singular is warned about.
TEST(Kriging, PointsAtOnePlace) {
  const std::vector<TestPoint> twins = {{1.5, 1.5, {10}}, {1.5, 1.5, {12}}, {2.5, 2.5, {20}}};
  {
    host::FakeHost host;
    TGridSet set;
    SetGeometry(set, 3, 3);
    TColumnInfo& k = AddMemoryFile(set, twins).GetColumn(1);
    k.FUseNumPoints = false;
    k.FNugget = 1;
    set.GridKriging(set.GetLayer(1));
    EXPECT_NEAR(set.GetLayer(1).Cells()[2][2], ReferenceKriging(set, twins, k, 2, 2).first, 1e-6);
    EXPECT_TRUE(host.prompts.messages.empty());
  }
  {
    TGridSet set;
    SetGeometry(set, 3, 3);
    TColumnInfo& k = AddMemoryFile(set, twins).GetColumn(1);
    k.FUseNumPoints = false;
    k.FNugget = 0;
    k.FModelType = 1;
    k.FRange = 1e6;
    EXPECT_THROW(set.GridKriging(set.GetLayer(1)), std::runtime_error);
  }
  {
    host::FakeHost host;
    TGridSet set;
    SetGeometry(set, 3, 3);
    TColumnInfo& k = AddMemoryFile(set, twins).GetColumn(1);
    k.FNumPoints = 2;
    k.FNugget = 0;
    k.FModelType = 1;
    k.FRange = 1e6;
    set.GridKriging(set.GetLayer(1));
    EXPECT_EQ(set.GetLayer(1).Cells()[2][2], NullCellValue);
    EXPECT_NEAR(set.GetLayer(1).Cells()[3][3], 20, 1e-6) << "its two nearest are apart";
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_EQ(host.prompts.messages[0].caption, "Kriging");
    EXPECT_TRUE(host.prompts.messages[0].text.contains("cells of V1 have no estimate"))
        << host.prompts.messages[0].text.toStdString();
  }
  {
    host::FakeHost host;
    TGridSet set;
    SetGeometry(set, 3, 3);
    TColumnInfo& k = AddMemoryFile(set, {{1.5, 1.5, {10}}, {1.53, 1.5, {11}}, {2.5, 2.5, {20}}}).GetColumn(1);
    k.FUseNumPoints = false;
    k.FModelType = 1;  // Gaussian: flat at the origin
    k.FNugget = 0;
    k.FRange = 1e6;
    set.GridKriging(set.GetLayer(1));
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Warning);
    EXPECT_TRUE(host.prompts.messages[0].text.startsWith("The kriging system of V1 is nearly singular"))
        << host.prompts.messages[0].text.toStdString();
  }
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
  EXPECT_EQ(message([](TColumnInfo& k) { k.FNugget = -1; }, 2),
            "The nugget and sill of column V1 must be 0 or above.");
  EXPECT_EQ(message(
                [](TColumnInfo& k) {
                  k.FNugget = 0;
                  k.FSill = 0;
                },
                2),
            "The variogram of column V1 is flat: its nugget and sill are both 0.");
  EXPECT_EQ(message(none, 0), "Kriging needs points: column V1 of the data file \"memory1.shp\" holds no number.");
  EXPECT_EQ(message([](TColumnInfo& k) { k.FUseNumPoints = false; }, MaxKrigingPoints + 1),
            "Kriging all 2001 points of column V1 in one system is refused (at most 2000): tick \"Number of "
            "Points\" to krige each cell from its nearest points.");
  EXPECT_EQ(message(none, MaxKrigingPoints + 1), "accepted") << "each cell from its nearest points";
}

// ---------------------------------------------------------------------------------------------
// The field boundary

TEST(FieldBoundary, CellsWhoseGrownBoxMissesTheBoundaryAreNullInEveryLayer) {
  host::FakeHost host;
  TGridSet set;
  SetGeometry(set, 6, 6);
  AddMemoryFile(set, {{2.5, 2.5, {3, 4}}});
  set.SetBoundaryFile("field.shp");
  const auto at = [&set](double x, double y) { return TVertex{Lon(set, x), Lat(set, y)}; };
  set.SetBoundaryRegions({{{at(2, 2), at(2, 4), at(4, 4), at(4, 2), at(2, 2)}}});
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
  noRegions.SetBoundaryFile("empty.shp");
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
  set.EditFile(1).FSelected.set(1).set(2);
  set.EditFile(2).FSelected.set(1);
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
  set.EditFile(1).GetColumn(1).FUnits = "bu/ac";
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
  set.EditFile(1).FSelected.set(1);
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
  set.EditFile(1).FSelected.set(1);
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

  set.EditFile(1).FSelected.set(1);
  EXPECT_EQ(refusal([&] { set.LoadPoints(); }),
            "The map set has no cells: the data hold no objects or the cell size is not above 0.");

  SetGeometry(set, 4, 4);
  EXPECT_EQ(refusal([&] { set.LoadPoints(); }),
            "The data file \"" + empty.toStdString() + "\" holds no object with a position: it cannot be gridded.");

  // Only a computed grid can be too large (a set geometry is checked): a boundary a degree of
  // longitude wide in 1 m cells.
  set.SetFixedGeometry(false);
  set.SetBoundaryFile(QStringLiteral("boundary.tab"));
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
  set.EditFile(1).FSelected.set(1).set(2);
  set.EditFile(1).GetColumn(1).FDefValue = "<Null>";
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
  again.EditFile(1).FSelected.set(1).set(2);
  again.EditFile(1).GetColumn(1).FSkipZeros = false;
  again.EditFile(1).GetColumn(2).FDefValue = "none";
  ASSERT_TRUE(again.LoadPoints());
  ASSERT_TRUE(again.CreateMaps());
  EXPECT_EQ(again.GetLayer(1).Cells()[6][6], 0);
  EXPECT_EQ(again.GetLayer(1).Cells()[5][1], 0) << "the numeric default \"0\"";
  EXPECT_EQ(again.GetLayer(2).Cells()[5][1], 4);
  EXPECT_EQ(again.GetLayer(2).Labels(), (QStringList{"A", "B", "C", "D", "none"}));
}

// ---------------------------------------------------------------------------------------------
// What a gridding leaves without a value
//
// Every way of filling a layer keeps one rule: a cell that a point or region reached holds a
// value, or is counted and warned about; a layer left with no cell that holds a value is
// refused, naming the layer and the cause. The values are written by hand from the layout: a
// 6 x 3 grid of 10 m cells, A (10) on the centre of cell (2, 2) and B (50) on the centre of
// cell (6, 2), so that cell (3, 2) lies 1 and 3 cells from them along the row and (4, 2) 2 and 2.
// Inverse distance there is (10 + 50 / 3^p) / (1 + 1 / 3^p): 14 for p = 2, 10 + 40 / (3^20 + 1)
// for p = 20, and A's 10 for any power so large that 3^p is beyond a double; a tie is the mean
// (for ordinary powers: at a huge one, the last bits of the two distances decide).

enum class FillMethod { InverseDistance, Kriging, Polygons };

struct Square {
  double x0, y0, x1, y1, value;  // cells from the origin
};

struct FillCase {
  const char* name;
  FillMethod method;
  std::function<void(TColumnInfo&)> options;
  std::vector<std::tuple<int, int, double>> cells;  // column, row, value (NullCellValue: null)
  int unreached = 0, nullReached = 0;
  const char* warning = nullptr;  // the one warning after "<count> cells of <layer> have no estimate, "
  const char* refusal = nullptr;  // the cause, after "The layer <layer> has no cell with a value: "
  std::vector<TestPoint> points = {{1.5, 1.5, {10}}, {5.5, 1.5, {50}}};
  std::vector<Square> regions = {};
  bool boundaryAway = false;  // a field boundary that no cell touches
};

TEST_F(MapCreationFiles, EveryMethodFillsWhatAPointReachedOrSaysWhyNot) {
  const double N = NullCellValue;
  const auto power = [](double p) { return [p](TColumnInfo& k) { k.FPower = p; }; };
  const auto within = [](double metres) {
    return [metres](TColumnInfo& k) {
      k.FUseNumPoints = false;
      k.FUseMaxDistance = true;
      k.FMaxDistance = metres;
      k.FDefValue = "<Null>";
    };
  };
  const auto none = [](TColumnInfo&) {};
  const std::vector<TestPoint> ab = {{1.5, 1.5, {10}}, {5.5, 1.5, {50}}};
  const std::vector<TestPoint> threeAtOnePlace = {{1.5, 1.5, {10}}, {1.5, 1.5, {12}}, {1.5, 1.5, {14}}};
  const std::vector<TestPoint> twinsAndC = {{1.5, 1.5, {10}}, {1.5, 1.5, {12}}, {4.5, 1.5, {20}}};
  const auto flatNearTwo = [](TColumnInfo& k) {
    k.FNumPoints = 2;
    k.FNugget = 0;
    k.FModelType = 1;  // Gaussian: flat at the origin
    k.FRange = 1e6;
  };
  const char* singular =
      "the points nearest them make a singular kriging system. Points at one place need a nugget.";
  const FillCase cases[] = {
      {"power 0: the mean, at a point too", FillMethod::InverseDistance, power(0), {{2, 2, 30}, {3, 2, 30}, {6, 3, 30}}},
      {"power 2", FillMethod::InverseDistance, power(2), {{2, 2, 10}, {3, 2, 14}, {4, 2, 30}}},
      {"power 20", FillMethod::InverseDistance, power(20), {{2, 2, 10}, {3, 2, 10 + 40 / 3486784402.0}, {4, 2, 30}}},
      {"power 2125", FillMethod::InverseDistance, power(2125),
       {{2, 2, 10}, {3, 2, 10}, {1, 1, 10}, {6, 3, 50}, {5, 3, 50}}},
      {"power 1e6", FillMethod::InverseDistance, power(1e6), {{2, 2, 10}, {3, 2, 10}, {1, 3, 10}, {6, 1, 50}}},
      {"power 2125 within 35 m",
       FillMethod::InverseDistance,
       [&](TColumnInfo& k) {
         within(35)(k);
         k.FPower = 2125;
       },
       {{3, 2, 10}, {1, 1, 10}, {6, 3, 50}}},
      {"some cells no point reached take a null default", FillMethod::InverseDistance, within(15),
       {{2, 2, 10}, {1, 3, 10}, {4, 2, N}, {4, 1, N}, {6, 1, 50}}, 3},
      {"no cell reached, a default of 0", FillMethod::InverseDistance,
       [&](TColumnInfo& k) {
         within(15)(k);
         k.FDefValue = "0";
       },
       {{1, 1, 0}, {6, 3, 0}}, 18, 0, nullptr, nullptr, {{-5, 1.5, {10}}, {12, 1.5, {50}}}},
      {"no cell reached, a null default", FillMethod::InverseDistance, within(15), {}, 18, 0, nullptr,
       "no point lies within the search radius of any cell, and the default of a cell no point reaches (<Null>) is "
       "null.",
       {{-5, 1.5, {10}}, {12, 1.5, {50}}}},
      {"every point a zero that is skipped", FillMethod::InverseDistance,
       [](TColumnInfo& k) { k.FDefValue = "<Null>"; }, {}, 18, 0, nullptr,
       "column V1 has no point to grid: Skip Zeros leaves out its 2 points of value 0, and the default of a cell no "
       "point reaches (<Null>) is null.",
       {{1.5, 1.5, {0}}, {5.5, 1.5, {0}}}},
      {"no cell within the field boundary", FillMethod::InverseDistance, none, {}, 0, 0, nullptr,
       "no cell of the grid lies within the field boundary.", ab, {}, true},
      {"kriging: points on cell centres and a tie", FillMethod::Kriging, none, {{2, 2, 10}, {6, 2, 50}, {4, 2, 30}}},
      {"kriging: some cells of singular systems", FillMethod::Kriging, flatNearTwo, {{3, 2, N}, {1, 3, N}, {5, 2, 20}},
       0, 9, singular, nullptr, twinsAndC},
      {"kriging: every cell of a singular system", FillMethod::Kriging, flatNearTwo, {}, 0, 18, nullptr,
       "none of its 18 cells has an estimate: the points nearest them make a singular kriging system. Points at one "
       "place need a nugget.",
       threeAtOnePlace},
      {"kriging: no cell reached, a null default", FillMethod::Kriging, within(15), {}, 18, 0, nullptr,
       "no point lies within the search radius of any cell, and the default of a cell no point reaches (<Null>) is "
       "null.",
       {{-5, 1.5, {10}}, {12, 1.5, {50}}}},
      {"polygons: cells in no region take a null default", FillMethod::Polygons,
       [](TColumnInfo& k) { k.FDefValue = "<Null>"; }, {{1, 1, 10}, {3, 3, 10}, {4, 2, N}}, 9, 0, nullptr, nullptr, {},
       {{0, 0, 3, 3, 10}}},
      {"polygons: no region holds a cell, a null default", FillMethod::Polygons,
       [](TColumnInfo& k) { k.FDefValue = "<Null>"; }, {}, 18, 0, nullptr,
       "no region with a value holds the centre of any cell, and the default of a cell in no region with a value "
       "(<Null>) is null.",
       {}, {{10, 0, 12, 3, 10}}},
  };
  int file = 0;
  for (const FillCase& test : cases) {
    SCOPED_TRACE(test.name);
    host.prompts.messages.clear();
    TGridSet made;
    SetGeometry(made, 6, 3);
    if (test.method == FillMethod::Polygons) {
      SetGeometry(set, 6, 3);  // Ring places the squares on the fixture's set: the same grid
      std::vector<Polygon> polygons;
      for (const Square& q : test.regions)
        polygons.push_back({"POLYGON (" + Ring(q.x0, q.y0, q.x1, q.y1) + ")", q.value, "A"});
      const QString regions = WritePolygons(QStringLiteral("Regions%1.shp").arg(++file), polygons);
      ASSERT_EQ(made.AddFile(regions, TMapFile::kShapefile), 1);
      made.EditFile(1).FSelected.set(1);
      ASSERT_TRUE(made.LoadPoints());
    } else {
      AddMemoryFile(made, test.points).GetColumn(1).FGridType = test.method == FillMethod::Kriging ? 1 : 0;
    }
    test.options(made.EditFile(1).GetColumn(1));
    if (test.boundaryAway) {
      made.SetBoundaryFile("field.shp");
      made.SetBoundaryRegions({{{TVertex{Lon(made, 20), Lat(made, 20)}, TVertex{Lon(made, 21), Lat(made, 20)},
                                 TVertex{Lon(made, 21), Lat(made, 21)}, TVertex{Lon(made, 20), Lat(made, 20)}}}});
    }
    const QString layer = made.GetLayer(1).Name();
    if (test.refusal) {
      try {
        made.CreateMaps();
        ADD_FAILURE() << "a layer without a value is made";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "The layer " + layer + " has no cell with a value: " + test.refusal);
      }
      continue;
    }
    ASSERT_TRUE(made.CreateMaps());
    const TMatrixDouble& cells = made.GetLayer(1).Cells();
    for (const auto& [c, r, value] : test.cells) {
      if (value == N)
        EXPECT_EQ(cells[c][r], N) << c << "," << r;
      else
        // Kriging solves a system: a little looser than the sums of inverse distance.
        EXPECT_NEAR(cells[c][r], value, (test.method == FillMethod::Kriging ? 1e-6 : 1e-9) * std::fabs(value))
            << c << "," << r;
    }
    ASSERT_EQ(made.LayerFills().size(), 1u);
    EXPECT_EQ(made.LayerFills()[0].cells, 18);
    EXPECT_EQ(made.LayerFills()[0].unreached, test.unreached);
    EXPECT_EQ(made.LayerFills()[0].nullReached, test.nullReached);
    if (test.warning) {
      ASSERT_EQ(host.prompts.messages.size(), 1) << host.prompts.LastMessage().toStdString();
      EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Warning);
      EXPECT_EQ(host.prompts.messages[0].text,
                QStringLiteral("%1 cells of %2 have no estimate, though points reached them: %3")
                    .arg(QString::number(test.nullReached), layer, test.warning));
    } else {
      EXPECT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
    }
  }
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
  set.EditFile(1).FSelected.set(1);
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
