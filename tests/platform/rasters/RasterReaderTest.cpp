// Rasters in longitude/latitude and in UTM warped onto a lon/lat grid of cells taller than
// wide in degrees (60 N), each cell checked against a direct evaluation of the source at the
// cell's centre; no-data, categories, what a raster's description says, and the rasters that
// cannot be placed.

#include "platform/rasters/RasterReader.h"

#include <gdal_rat.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "tests/platform/rasters/RasterTestSupport.h"
#include "tests/support/TempFolder.h"

namespace quorvan::rasters {
namespace {

constexpr float kWarpNull = 3.4e38f;

// The lon/lat source: 200 x 150 cells of 0.001 degree from (10.0 E, 59.9 N) north-west corner
// at 60.05 N; a cell holds Plane at its centre, except a block of no-data (-1).
constexpr double kWest = 10.0, kNorth = 60.05, kStep = 0.001;
double Plane(double lon, double lat) { return 3000 * (lon - kWest) + 2000 * (lat - 59.9); }
bool InHole(int column, int row) { return column >= 80 && column < 90 && row >= 60 && row < 70; }

// The UTM source (zone 33 N): 200 x 150 cells of 100 m; a cell holds Slope at its centre.
constexpr double kEasting = 460000, kNorthing = 6660000, kMetres = 100;
double Slope(double e, double n) { return 0.5 * (e - kEasting) / kMetres + 0.25 * (n - kNorthing) / kMetres; }

// Cells of 25 m at 60 N: 0.000225 degrees high, 0.00045 wide.
TLonLatGrid Target(double west, double south, int columns, int rows) {
  const double height = 25 / MetersPerDegree;
  return {west, south, height / std::cos(60 * M_PI / 180), height, columns, rows};
}
double CentreLon(const TLonLatGrid& g, int c) { return g.West + (c + 0.5) * g.CellWidth; }
double CentreLat(const TLonLatGrid& g, int r) { return g.North() - (r + 0.5) * g.CellHeight; }

class RasterReader : public ::testing::Test {
 protected:
  void SetUp() override {
    const double lonLat[6] = {kWest, kStep, 0, kNorth, 0, -kStep};
    test::WriteSource(Path("lonlat.tif"), 4326, lonLat, 200, 150, [](int c, int r) {
      return InHole(c, r) ? -1 : Plane(kWest + (c + 0.5) * kStep, kNorth - (r + 0.5) * kStep);
    }, -1.0);
    const double utm[6] = {kEasting, kMetres, 0, kNorthing + 150 * kMetres, 0, -kMetres};
    test::WriteSource(Path("utm.tif"), 32633, utm, 200, 150, [](int c, int r) {
      return Slope(kEasting + (c + 0.5) * kMetres, kNorthing + 150 * kMetres - (r + 0.5) * kMetres);
    });
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  std::vector<float> Warp(const std::string& file, const TLonLatGrid& grid, TResampling resampling,
                          std::optional<double> sourceNull = {}) {
    std::vector<float> cells(grid.CellCount());
    TWarpRequest request;
    request.Resampling = resampling;
    request.SourceNull = sourceNull;
    request.Null = kWarpNull;
    WarpRaster(Path(file), grid, request, cells);
    return cells;
  }

  quorvan::test::TempFolder folder;
};

TEST_F(RasterReader, ALonLatRasterAtEachCellCentre) {
  const TLonLatGrid grid = Target(10.06, 59.97, 60, 60);  // over the hole's south-west part
  for (TResampling resampling : {TResampling::Nearest, TResampling::Bilinear, TResampling::Cubic}) {
    SCOPED_TRACE(int(resampling));
    const std::vector<float> cells = Warp("lonlat.tif", grid, resampling);
    int checked = 0, nulls = 0;
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c) {
        const double lon = CentreLon(grid, c), lat = CentreLat(grid, r);
        const int column = int(std::floor((lon - kWest) / kStep)), row = int(std::floor((kNorth - lat) / kStep));
        const float got = cells[std::size_t(r) * grid.Columns + c];
        // The cells whose source neighbourhood meets the hole are left to the warper's rules.
        bool nearHole = false;
        for (int dc = -2; dc <= 2; ++dc)
          for (int dr = -2; dr <= 2; ++dr) nearHole = nearHole || InHole(column + dc, row + dr);
        if (InHole(column, row) && resampling == TResampling::Nearest) {
          EXPECT_EQ(got, kWarpNull);
          ++nulls;
        } else if (!nearHole) {
          // Nearest: the source cell the centre falls in; bilinear and cubic reproduce a plane.
          const double want = resampling == TResampling::Nearest
                                  ? Plane(kWest + (column + 0.5) * kStep, kNorth - (row + 0.5) * kStep)
                                  : Plane(lon, lat);
          ASSERT_NEAR(got, want, 2e-3) << c << ", " << r;
          ++checked;
        }
      }
    EXPECT_GT(checked, 3000);
    if (resampling == TResampling::Nearest) EXPECT_GT(nulls, 10);
  }
}

TEST_F(RasterReader, AverageOfAlignedBlocksAndCellsOutsideTheRaster) {
  // Cells of 4 x 4 source cells: their average is the plane at the block's centre. The grid
  // reaches past the raster's east edge, where cells are null.
  const TLonLatGrid grid{kWest + 0.1, 59.9, 4 * kStep, 4 * kStep, 30, 10};
  const std::vector<float> cells = Warp("lonlat.tif", grid, TResampling::Average);
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      const float got = cells[std::size_t(r) * grid.Columns + c];
      if (c >= 25)
        EXPECT_EQ(got, kWarpNull) << c;
      else
        ASSERT_NEAR(got, Plane(CentreLon(grid, c), CentreLat(grid, r)), 2e-3) << c << ", " << r;
    }
}

TEST_F(RasterReader, AUtmRasterAtEachCellCentre) {
  // The centre's easting and northing by PROJ, independent of the warper's transformer.
  OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr), utm = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(wgs84, 4326);
  OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
  OSRImportFromEPSG(utm, 32633);
  OGRCoordinateTransformationH toUtm = OCTNewCoordinateTransformation(wgs84, utm);
  const TLonLatGrid grid = Target(14.40, 60.10, 40, 40);
  const std::vector<float> cells = Warp("utm.tif", grid, TResampling::Bilinear);
  int checked = 0;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      double x = CentreLon(grid, c), y = CentreLat(grid, r);
      ASSERT_TRUE(OCTTransform(toUtm, 1, &x, &y, nullptr));
      const float got = cells[std::size_t(r) * grid.Columns + c];
      const bool inside = x > kEasting + kMetres && x < kEasting + 199 * kMetres && y > kNorthing + kMetres &&
                          y < kNorthing + 149 * kMetres;
      if (!inside) continue;
      // Within the warper's placement (an eighth of a source cell) times the plane's slope.
      ASSERT_NEAR(got, Slope(x, y), 0.5 / 8 + 1e-3) << c << ", " << r;
      ++checked;
    }
  EXPECT_GT(checked, 1000);
  OCTDestroyCoordinateTransformation(toUtm);
  OSRRelease(wgs84);
  OSRRelease(utm);
}

TEST_F(RasterReader, DescriptionsSayWhereTheRasterLies) {
  const TRasterDescription lonLat = DescribeRaster(Path("lonlat.tif"));
  EXPECT_EQ(lonLat.Driver, "GeoTIFF");
  EXPECT_EQ(lonLat.Columns, 200);
  EXPECT_EQ(lonLat.Rows, 150);
  EXPECT_TRUE(lonLat.Geographic);
  EXPECT_EQ(lonLat.CrsName, "WGS 84");
  EXPECT_NEAR(lonLat.West, 10.0, 1e-9);
  EXPECT_NEAR(lonLat.East, 10.2, 1e-9);
  EXPECT_NEAR(lonLat.South, 59.9, 1e-9);
  EXPECT_NEAR(lonLat.North, 60.05, 1e-9);
  EXPECT_NEAR(lonLat.CellHeightMetres, 111.12, 1e-6) << "north to south, not 55.6 m east to west";
  EXPECT_EQ(lonLat.NoData, -1);
  EXPECT_FALSE(lonLat.Categorical);

  const TRasterDescription utm = DescribeRaster(Path("utm.tif"));
  EXPECT_FALSE(utm.Geographic);
  EXPECT_NE(utm.CrsName.find("UTM zone 33N"), std::string::npos) << utm.CrsName;
  EXPECT_EQ(utm.LowerLeftX, kEasting);
  EXPECT_EQ(utm.UpperRightY, kNorthing + 150 * kMetres);
  EXPECT_NEAR(utm.CellHeightMetres, 100, 1.5);
  // The outline in degrees holds every corner of the raster (by PROJ), and little more.
  OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr), zone = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(wgs84, 4326);
  OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
  OSRImportFromEPSG(zone, 32633);
  OGRCoordinateTransformationH toLonLat = OCTNewCoordinateTransformation(zone, wgs84);
  for (double e : {kEasting, kEasting + 200 * kMetres})
    for (double n : {kNorthing, kNorthing + 150 * kMetres}) {
      double x = e, y = n;
      ASSERT_TRUE(OCTTransform(toLonLat, 1, &x, &y, nullptr));
      EXPECT_LE(utm.West, x + 1e-9);
      EXPECT_GE(utm.East, x - 1e-9);
      EXPECT_LE(utm.South, y + 1e-9);
      EXPECT_GE(utm.North, y - 1e-9);
      EXPECT_LT(std::min({x - utm.West, utm.East - x}), 0.01) << "the outline hugs the raster";
      EXPECT_LT(std::min({y - utm.South, utm.North - y}), 0.01);
    }
  OCTDestroyCoordinateTransformation(toLonLat);
  OSRRelease(wgs84);
  OSRRelease(zone);
}

TEST_F(RasterReader, CategoriesAreReadByTheNearestCellAndNamed) {
  const double transform[6] = {kWest, kStep, 0, kNorth, 0, -kStep};
  test::WriteSource(Path("classes.tif"), 4326, transform, 20, 20, [](int c, int) { return c < 10 ? 1 : 3; }, {},
                    GDT_Byte);
  {
    GDALDatasetH dataset = GDALOpen(Path("classes.tif").c_str(), GA_Update);
    GDALRasterAttributeTableH table = GDALCreateRasterAttributeTable();
    GDALRATCreateColumn(table, "Value", GFT_Integer, GFU_MinMax);
    GDALRATCreateColumn(table, "Class", GFT_String, GFU_Name);
    GDALRATSetRowCount(table, 2);
    GDALRATSetValueAsInt(table, 0, 0, 1);
    GDALRATSetValueAsString(table, 0, 1, "Forest");
    GDALRATSetValueAsInt(table, 1, 0, 3);
    GDALRATSetValueAsString(table, 1, 1, "Water");
    GDALSetDefaultRAT(GDALGetRasterBand(dataset, 1), table);
    GDALDestroyRasterAttributeTable(table);
    GDALClose(dataset);
  }
  const TRasterDescription d = DescribeRaster(Path("classes.tif"));
  ASSERT_TRUE(d.Categorical);
  ASSERT_EQ(d.Categories.size(), 2u);
  EXPECT_EQ(d.Categories[1].Value, 3);
  EXPECT_EQ(d.Categories[1].Name, "Water");
  // Bilinear asked for, nearest done: no value between the classes.
  const TLonLatGrid grid{kWest + 0.0013, kNorth - 0.015, 0.00037, 0.0003, 40, 40};
  for (const float cell : Warp("classes.tif", grid, TResampling::Bilinear))
    EXPECT_TRUE(cell == 1 || cell == 3 || cell == kWarpNull) << cell;
}

TEST_F(RasterReader, NullsOfTheRequestAndOfTheCells) {
  const double transform[6] = {kWest, kStep, 0, kNorth, 0, -kStep};
  test::WriteSource(Path("holes.tif"), 4326, transform, 4, 1,
                    [](int c, int) { return c == 0 ? -9999.0 : c == 1 ? std::nan("") : 5.0; });
  const TLonLatGrid grid{kWest, kNorth - kStep, kStep, kStep, 4, 1};
  EXPECT_EQ(Warp("holes.tif", grid, TResampling::Nearest, -9999.0), (std::vector<float>{kWarpNull, kWarpNull, 5, 5}));
  EXPECT_EQ(Warp("holes.tif", grid, TResampling::Nearest), (std::vector<float>{-9999, kWarpNull, 5, 5}));
}

// The cells a band's mask hides are no data, whatever kind of mask it is: an alpha band (as
// gdalwarp -dstalpha writes), a mask of the whole raster, a mask of the band alone.
TEST_F(RasterReader, CellsTheBandsMaskHidesAreNull) {
  const double transform[6] = {kWest, kStep, 0, kNorth, 0, -kStep};
  const std::vector<float> heights{100, 0, 110, 0, 125, 0};
  const std::vector<std::uint8_t> shown{255, 0, 255, 0, 255, 0};
  const auto write = [&](const std::string& name, const std::function<void(GDALDatasetH)>& mask,
                         std::optional<double> noData = {}) {
    test::WriteSource(Path(name), 4326, transform, 6, 1, [&](int c, int) { return heights[std::size_t(c)]; }, noData);
    GDALDatasetH dataset = GDALOpen(Path(name).c_str(), GA_Update);
    mask(dataset);
    GDALClose(dataset);
  };
  const auto fill = [&](GDALRasterBandH band) {
    ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, 0, 6, 1, const_cast<std::uint8_t*>(shown.data()), 6, 1, GDT_Byte, 0, 0),
              CE_None);
  };
  {
    // The band and its alpha band, of the band's type, as gdalwarp -dstalpha writes them.
    const char* options[] = {"ALPHA=YES", nullptr};
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), Path("alpha.tif").c_str(), 6, 1, 2, GDT_Float32, const_cast<char**>(options));
    GDALSetGeoTransform(dataset, const_cast<double*>(transform));
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    GDALSetSpatialRef(dataset, srs);
    OSRRelease(srs);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, 6, 1, const_cast<float*>(heights.data()), 6,
                           1, GDT_Float32, 0, 0),
              CE_None);
    fill(GDALGetRasterBand(dataset, 2));
    GDALClose(dataset);
  }
  write("dataset.tif", [&](GDALDatasetH dataset) {
    ASSERT_EQ(GDALCreateDatasetMaskBand(dataset, GMF_PER_DATASET), CE_None);
    fill(GDALGetMaskBand(GDALGetRasterBand(dataset, 1)));
  });
  write("band.tif", [&](GDALDatasetH dataset) {
    ASSERT_EQ(GDALCreateMaskBand(GDALGetRasterBand(dataset, 1), 0), CE_None);
    fill(GDALGetMaskBand(GDALGetRasterBand(dataset, 1)));
  });
  // A mask of the whole raster beside a no-data value (-1, which no cell holds).
  write("both.tif", [&](GDALDatasetH dataset) {
    ASSERT_EQ(GDALCreateDatasetMaskBand(dataset, GMF_PER_DATASET), CE_None);
    fill(GDALGetMaskBand(GDALGetRasterBand(dataset, 1)));
  }, -1.0);
  const TLonLatGrid grid{kWest, kNorth - kStep, kStep, kStep, 6, 1};
  for (const char* name : {"alpha.tif", "dataset.tif", "band.tif", "both.tif"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Warp(name, grid, TResampling::Nearest),
              (std::vector<float>{100, kWarpNull, 110, kWarpNull, 125, kWarpNull}));
  }
  // Bilinear: no height of 0 leaks into the cells beside the hidden ones.
  for (const float cell : Warp("alpha.tif", {kWest, kNorth - kStep, kStep / 3, kStep, 18, 1}, TResampling::Bilinear))
    EXPECT_TRUE(cell >= 100 || cell == kWarpNull) << cell;
}

TEST_F(RasterReader, RastersThatCannotBePlacedAreRefused) {
  const double projected[6] = {500000, 10, 0, 6000000, 0, -10};
  const double degrees[6] = {10, 0.1, 0, 50, 0, -0.1};
  test::WriteSource(Path("plain.tif"), 0, nullptr, 4, 4, [](int, int) { return 1; });
  test::WriteSource(Path("nocrs.tif"), 0, projected, 4, 4, [](int, int) { return 1; });
  test::WriteSource(Path("degrees.tif"), 0, degrees, 4, 4, [](int, int) { return 1; });
  {
    std::FILE* text = std::fopen(Path("words.tif").c_str(), "w");
    std::fputs("no raster here\n", text);
    std::fclose(text);
  }
  // Opening a FIFO would block; a device would be read for ever.
  ASSERT_EQ(::mkfifo(Path("pipe.tif").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", Path("zero.tif").c_str()), 0);
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {{"plain.tif", "it is not georeferenced"},
               {"nocrs.tif", "it has no coordinate system, and its coordinates are not longitudes and latitudes"},
               {"words.tif", "Cannot read"},
               {"missing.tif", "Cannot read"},
               {"pipe.tif", "it is not a regular file"},
               {"zero.tif", "it is not a regular file"}};
  for (const auto& c : cases) {
    try {
      DescribeRaster(Path(c.file));
      ADD_FAILURE() << c.file << " was described";
    } catch (const ERasterError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
  // Corners that are degrees: taken as WGS 84.
  const TRasterDescription assumed = DescribeRaster(Path("degrees.tif"));
  EXPECT_EQ(assumed.CrsName, "WGS 84 (assumed)");
  const TLonLatGrid grid{10.05, 49.65, 0.1, 0.1, 3, 3};
  EXPECT_EQ(Warp("degrees.tif", grid, TResampling::Nearest), std::vector<float>(9, 1));
}

// A sparse GeoTIFF in WGS 84 of Columns x Rows cells of Step degrees from (West, North), in
// tiles of Block, holding nothing but what the test writes into it afterwards.
GDALDatasetH CreateSparse(const std::string& path, int columns, int rows, double west, double north, double step,
                          int block, GDALDataType type) {
  GDALAllRegister();
  const std::string size = std::to_string(block);
  const std::string blockX = "BLOCKXSIZE=" + size, blockY = "BLOCKYSIZE=" + size;
  const char* options[] = {"TILED=YES", blockX.c_str(), blockY.c_str(), "SPARSE_OK=TRUE", "COMPRESS=DEFLATE", nullptr};
  GDALDatasetH dataset =
      GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, rows, 1, type, const_cast<char**>(options));
  double transform[6] = {west, step, 0, north, 0, -step};
  GDALSetGeoTransform(dataset, transform);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4326);
  GDALSetSpatialRef(dataset, srs);
  OSRRelease(srs);
  return dataset;
}

// A file of a few kilobytes declaring a million cells a side: only the part under the map set
// is read, and a part too large to read is refused with its size, before anything is read.
TEST_F(RasterReader, AHugeSparseRasterIsReadUnderTheMapSetOnlyOrRefused) {
  GDALDatasetH sparse = CreateSparse(Path("huge.tif"), 1000000, 1000000, 10, 11, 1e-6, 8192, GDT_Byte);
  ASSERT_NE(sparse, nullptr);
  // A patch of 7s 500 cells in from the north-west corner, 100 cells a side.
  std::vector<std::uint8_t> patch(100 * 100, 7);
  ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(sparse, 1), GF_Write, 500, 500, 100, 100, patch.data(), 100, 100, GDT_Byte, 0, 0),
            CE_None);
  GDALClose(sparse);

  // Over the whole raster: 10^12 cells under 100 x 100 cells of the map set.
  const TLonLatGrid whole{10, 10, 0.01, 0.01, 100, 100};
  std::vector<float> cells(whole.CellCount());
  try {
    WarpRaster(Path("huge.tif"), whole, TWarpRequest{}, cells);
    ADD_FAILURE() << "a million cells a side were read";
  } catch (const ERasterError& e) {
    EXPECT_NE(std::string(e.what()).find("huge.tif: the part of it under the map set is 1000000 x 1000000 cells, "
                                         "more than the 250000000 cells an import reads"),
              std::string::npos)
        << e.what();
  }
  // Near the corner: 40 x 40 cells of 10^-5 degrees (10 source cells a side) from 400 source
  // cells in, the patch in the middle.
  const TLonLatGrid corner{10 + 4e-4, 11 - 8e-4, 1e-5, 1e-5, 40, 40};
  TWarpRequest nearest;
  nearest.Resampling = TResampling::Nearest;
  nearest.Null = kWarpNull;
  std::vector<float> small(corner.CellCount());
  WarpRaster(Path("huge.tif"), corner, nearest, small);
  for (int r = 0; r < corner.Rows; ++r)
    for (int c = 0; c < corner.Columns; ++c) {
      // Cell centres 400.5 + 10 c source columns from the west edge, rows alike from the north.
      const double column = 400 + 10 * (c + 0.5), row = 400 + 10 * (r + 0.5);
      const float want = column >= 500 && column < 600 && row >= 500 && row < 600 ? 7 : 0;
      ASSERT_EQ(small[std::size_t(r) * corner.Columns + c], want) << c << ", " << r;
    }
}

// A VRT of 100 x 100 cells over the sparse raster: what the import would decode is the files'
// windows the VRT reads, not the VRT's own cells. A VRT of a corner window reads as its source.
TEST_F(RasterReader, AVrtIsBoundedByTheWindowsOfTheFilesItNames) {
  GDALDatasetH sparse = CreateSparse(Path("huge.tif"), 1000000, 1000000, 10, 11, 1e-6, 8192, GDT_Byte);
  ASSERT_NE(sparse, nullptr);
  std::vector<std::uint8_t> patch(100 * 100, 7);
  ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(sparse, 1), GF_Write, 500, 500, 100, 100, patch.data(), 100, 100, GDT_Byte,
                         0, 0),
            CE_None);
  GDALClose(sparse);
  const auto translate = [&](const char* name, std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), {"-of", "VRT"});
    arguments.push_back(nullptr);
    GDALTranslateOptions* options = GDALTranslateOptionsNew(const_cast<char**>(arguments.data()), nullptr);
    GDALDatasetH from = GDALOpen(Path("huge.tif").c_str(), GA_ReadOnly);
    GDALClose(GDALTranslate(Path(name).c_str(), from, options, nullptr));
    GDALClose(from);
    GDALTranslateOptionsFree(options);
  };
  translate("small.vrt", {"-outsize", "100", "100"});
  translate("corner.vrt", {"-srcwin", "400", "400", "300", "300"});

  const TLonLatGrid whole{10, 10, 0.01, 0.01, 100, 100};
  std::vector<float> cells(whole.CellCount());
  try {
    WarpRaster(Path("small.vrt"), whole, TWarpRequest{}, cells);
    ADD_FAILURE() << "a million cells a side were read through a VRT of a hundred";
  } catch (const ERasterError& e) {
    EXPECT_NE(std::string(e.what()).find("small.vrt: the part of it under the map set is 100 x 100 cells made from "),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("cells of the files it names (huge.tif: 1000000 x 1000000), more than the "
                                         "250000000 cells an import reads"),
              std::string::npos)
        << e.what();
  }
  // 30 x 30 cells of 10 source cells over the corner window, the patch in its middle.
  const TLonLatGrid corner{10 + 4e-4, 11 - 7e-4, 1e-5, 1e-5, 30, 30};
  TWarpRequest nearest;
  nearest.Resampling = TResampling::Nearest;
  nearest.Null = kWarpNull;
  std::vector<float> read(corner.CellCount());
  WarpRaster(Path("corner.vrt"), corner, nearest, read);
  for (int r = 0; r < corner.Rows; ++r)
    for (int c = 0; c < corner.Columns; ++c) {
      const double column = 400 + 10 * (c + 0.5), row = 400 + 10 * (r + 0.5);
      const float want = column >= 500 && column < 600 && row >= 500 && row < 600 ? 7 : 0;
      ASSERT_EQ(read[std::size_t(r) * corner.Columns + c], want) << c << ", " << r;
    }
}

// GDAL opens the files a VRT names with the VRT: a FIFO among them would block it for good,
// at any depth of VRTs within VRTs, and standard input would wait for the terminal.
TEST_F(RasterReader, AVrtNamingWhatWouldBlockOrNeverEndIsRefusedUnopened) {
  ASSERT_EQ(::mkfifo(Path("pipe.tif").c_str(), 0600), 0);
  const auto vrt = [&](const std::string& name, const std::string& source, bool relative) {
    std::FILE* file = std::fopen(Path(name).c_str(), "w");
    std::fprintf(file,
                 "<VRTDataset rasterXSize=\"10\" rasterYSize=\"10\"><SRS>EPSG:4326</SRS>"
                 "<GeoTransform>10, 0.1, 0, 11, 0, -0.1</GeoTransform><VRTRasterBand dataType=\"Byte\" band=\"1\">"
                 "<SimpleSource><SourceFilename relativeToVRT=\"%d\">%s</SourceFilename><SourceBand>1</SourceBand>"
                 "<SourceProperties RasterXSize=\"10\" RasterYSize=\"10\" DataType=\"Byte\" BlockXSize=\"10\" "
                 "BlockYSize=\"1\"/></SimpleSource></VRTRasterBand></VRTDataset>\n",
                 relative ? 1 : 0, source.c_str());
    std::fclose(file);
  };
  vrt("fifo.vrt", "pipe.tif", true);
  vrt("nested.vrt", "fifo.vrt", true);
  vrt("zipped.vrt", "/vsizip/" + Path("pipe.tif") + "/inner.tif", false);
  vrt("netcdf.vrt", "NETCDF:\"" + Path("pipe.tif") + "\":height", false);
  vrt("zero.vrt", "/dev/zero", false);
  vrt("stdin.vrt", "/vsistdin/", false);
  const struct {
    const char* file;
    std::string reason;
  } cases[] = {{"fifo.vrt", "it names " + Path("pipe.tif") + ", which is not a regular file"},
               {"nested.vrt", "it names " + Path("pipe.tif") + ", which is not a regular file"},
               {"zipped.vrt", "it names " + Path("pipe.tif") + ", which is not a regular file"},
               {"netcdf.vrt", "it names " + Path("pipe.tif") + ", which is not a regular file"},
               {"zero.vrt", "it names /dev/zero, which is not a regular file"},
               {"stdin.vrt", "it names /vsistdin/, which is not read"}};
  for (const auto& c : cases) {
    try {
      DescribeRaster(Path(c.file));
      ADD_FAILURE() << c.file << " was described";
    } catch (const ERasterError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(c.file) + ": " + c.reason), std::string::npos) << e.what();
    }
  }
}

// A source just under what an import reads (64 million cells of 4 bytes, none of them
// stored) for a map set of a hundred cells: GDAL's block cache stays within the 64 MB a small
// set is given, where its own default (a twentieth of the machine's memory) took it all in.
TEST_F(RasterReader, ALargeSourceForATinySetKeepsGdalsCacheToTheSetsBudget) {
  GDALDatasetH sparse = CreateSparse(Path("large.tif"), 8000, 8000, 10, 11, 1.25e-4, 512, GDT_Float32);
  ASSERT_NE(sparse, nullptr);
  GDALClose(sparse);
  const TLonLatGrid grid{10.05, 10.05, 0.09, 0.09, 10, 10};
  std::vector<float> cells(grid.CellCount());
  GIntBig most = 0;
  TWarpRequest request;
  request.Resampling = TResampling::Average;
  request.Progress = [&most](double) {
    most = std::max(most, GDALGetCacheUsed64());
    return true;
  };
  WarpRaster(Path("large.tif"), grid, request, cells);
  most = std::max(most, GDALGetCacheUsed64());
  EXPECT_LE(most, GIntBig(64 + 2) << 20) << "a block or two past the limit while GDAL frees";
  EXPECT_EQ(cells, std::vector<float>(grid.CellCount(), 0));
}

// With an overview as fine as the map set's cells, the overview is read, not the raster: here
// its cells hold values the raster (empty, all 0) does not.
TEST_F(RasterReader, AnOverviewAsFineAsTheMapSetIsReadInsteadOfTheRaster) {
  GDALDatasetH sparse = CreateSparse(Path("levels.tif"), 200000, 200000, 10, 11, 5e-6, 4096, GDT_Float32);
  ASSERT_NE(sparse, nullptr);
  int factor = 1000;
  ASSERT_EQ(GDALBuildOverviews(sparse, "NONE", 1, &factor, 0, nullptr, nullptr, nullptr), CE_None);
  GDALRasterBandH overview = GDALGetOverview(GDALGetRasterBand(sparse, 1), 0);
  ASSERT_EQ(GDALGetRasterBandXSize(overview), 200);
  std::vector<float> values(200 * 200);
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 200; ++c) values[std::size_t(r) * 200 + c] = float(c * 1000 + r);
  ASSERT_EQ(GDALRasterIO(overview, GF_Write, 0, 0, 200, 200, values.data(), 200, 200, GDT_Float32, 0, 0), CE_None);
  GDALClose(sparse);

  // Cells of 0.01 degree, a quarter cell in from the corner: each centre is the centre of
  // overview cell (2 c + 1, 2 r + 1), 0.005 degree a side.
  const TLonLatGrid grid{10.0025, 10.9975 - 0.99, 0.01, 0.01, 99, 99};
  TWarpRequest nearest;
  nearest.Resampling = TResampling::Nearest;
  std::vector<float> cells(grid.CellCount());
  WarpRaster(Path("levels.tif"), grid, nearest, cells);
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c)
      ASSERT_EQ(cells[std::size_t(r) * grid.Columns + c], float((2 * c + 1) * 1000 + 2 * r + 1)) << c << ", " << r;
}

}  // namespace
}  // namespace quorvan::rasters
