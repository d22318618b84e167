// The tools as a user chains them (qv-grid, qv-eval, qv-export), checked against what does not
// come from the program: values worked out by hand, and GDAL reading the files the tools wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <gdal.h>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

// What GDAL reads of a raster's first band.
struct GdalRaster {
  int columns = 0, rows = 0;
  double transform[6] = {};
  bool hasNoData = false;
  double noData = 0;
  std::vector<double> cells;  // rows from the north, as GDAL reads them
};

GdalRaster ReadWithGdal(const std::string& path) {
  GDALAllRegister();
  GdalRaster r;
  GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
  if (!ds) return r;
  r.columns = GDALGetRasterXSize(ds);
  r.rows = GDALGetRasterYSize(ds);
  GDALGetGeoTransform(ds, r.transform);
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  int has = 0;
  r.noData = GDALGetRasterNoDataValue(band, &has);
  r.hasNoData = has != 0;
  r.cells.resize(std::size_t(r.columns) * std::size_t(r.rows));
  if (GDALRasterIO(band, GF_Read, 0, 0, r.columns, r.rows, r.cells.data(), r.columns, r.rows, GDT_Float64, 0, 0) !=
      CE_None)
    r.cells.clear();
  GDALClose(ds);
  return r;
}

class ToolOracles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  test::ProcessResult Run(const char* tool, std::vector<std::string> args) const {
    args.insert(args.begin(), tool);
    return test::RunProcess(args, {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes",
                                   "XDG_CONFIG_HOME=" + Path("config")});
  }

  test::TempFolder folder;
};

struct Point {
  double lon, lat;
};

// Five points some 60 m apart, in longitude and latitude.
const std::vector<Point> kPoints = {
    {-96.5000, 40.1000}, {-96.4993, 40.1000}, {-96.5000, 40.1005}, {-96.4993, 40.1005}, {-96.49965, 40.10025}};

// A field of one value: inverse distance gives that value wherever it reaches, whatever its
// weights, so every cell of the grid, then three times it after COMPUTE, is known by hand; GDAL
// places the exported grid over the points, in cells of the size asked for.
TEST_F(ToolOracles, AConstantFieldGriddedComputedAndExportedGivesItsValueEverywhere) {
  {
    std::ofstream csv(Path("points.csv"));
    csv << "lon,lat,v\n";
    for (const Point& p : kPoints) csv << p.lon << ',' << p.lat << ",7\n";
  }
  const auto grid = Run(QV_GRID, {"--points=" + Path("points.csv"), "--column=v", "--name=V", "--cell-size=10m",
                                  "--default=null", "--out=" + Path("field.ogs")});
  ASSERT_EQ(grid.exitCode, 0) << grid.err;
  const auto eval = Run(QV_EVAL, {Path("field.ogs"), "COMPUTE(V,,3,Times,W)"});
  ASSERT_EQ(eval.exitCode, 0) << eval.err;
  const auto exported =
      Run(QV_EXPORT, {Path("field.ogs"), "--layer=W", "--format=GeoTIFF", Path("w.tif")});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;

  const GdalRaster tif = ReadWithGdal(Path("w.tif"));
  ASSERT_FALSE(tif.cells.empty());
  std::size_t valued = 0;
  for (double cell : tif.cells) {
    if (tif.hasNoData && cell == tif.noData) continue;
    ++valued;
    EXPECT_EQ(cell, 21.0);
  }
  EXPECT_EQ(valued, tif.cells.size()) << "six nearest points reach every cell";

  // North-up, every point inside the grid, cells of 10 m on the ground (a degree of latitude
  // is 111.1 to 111.3 km on any of the spheres and ellipsoids in use).
  const double* t = tif.transform;
  EXPECT_EQ(t[2], 0.0);
  EXPECT_EQ(t[4], 0.0);
  ASSERT_LT(t[5], 0.0);
  const double west = t[0], north = t[3], east = west + t[1] * tif.columns, south = north + t[5] * tif.rows;
  for (const Point& p : kPoints) {
    EXPECT_GT(p.lon, west);
    EXPECT_LT(p.lon, east);
    EXPECT_GT(p.lat, south);
    EXPECT_LT(p.lat, north);
  }
  EXPECT_NEAR(-t[5] * 111200, 10.0, 0.02);
  EXPECT_NEAR(t[1] * 111200 * std::cos(40.1 * M_PI / 180), 10.0, 0.02);
}

// Two writers of one layer, the program's own ESRI text grid and GDAL's GeoTIFF, give GDAL the
// same cells at the same place.
TEST_F(ToolOracles, TheTextGridAndTheGeoTiffOfALayerHoldTheSameCellsAtTheSamePlace) {
  const std::string sample = QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs";
  for (const char* format : {"GeoTIFF", "ESRI"}) {
    const std::string file = Path(std::string("elevation.") + (format == std::string("ESRI") ? "asc" : "tif"));
    const auto run = Run(QV_EXPORT, {sample, "--layer=Elevation", std::string("--format=") + format, file});
    ASSERT_EQ(run.exitCode, 0) << format << ": " << run.err;
  }
  const GdalRaster tif = ReadWithGdal(Path("elevation.tif"));
  const GdalRaster asc = ReadWithGdal(Path("elevation.asc"));
  ASSERT_EQ(tif.columns, 40);
  ASSERT_EQ(tif.rows, 30);
  ASSERT_EQ(asc.columns, tif.columns);
  ASSERT_EQ(asc.rows, tif.rows);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(asc.transform[i], tif.transform[i], 1e-9) << "geotransform " << i;
  ASSERT_EQ(asc.cells.size(), tif.cells.size());
  ASSERT_TRUE(asc.hasNoData && tif.hasNoData);
  std::size_t nulls = 0;
  for (std::size_t i = 0; i < tif.cells.size(); ++i) {
    const bool null = tif.cells[i] == tif.noData;
    nulls += null;
    EXPECT_EQ(asc.cells[i] == asc.noData, null) << "cell " << i;
    if (!null) EXPECT_NEAR(asc.cells[i], tif.cells[i], 1e-4 * std::max(1.0, std::fabs(tif.cells[i]))) << "cell " << i;
  }
  EXPECT_LT(nulls, tif.cells.size());
}

}  // namespace
}  // namespace quorvan
