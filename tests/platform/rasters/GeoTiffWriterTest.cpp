// GeoTIFFs the library writes, read back by GDAL: placement, WGS 84, Float32 cells with the
// null as no-data, DEFLATE tiles and overviews (or the cloud-optimised layout), categories in
// the attribute table; a failed or cancelled write leaves the old file, its mode kept.

#include "platform/rasters/GeoTiffWriter.h"

#include <cpl_conv.h>
#include <gdal_rat.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/rasters/RasterTestSupport.h"
#include "tests/support/ReachableCopy.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan::rasters {
namespace {

constexpr float kNull = 3.4e38f;

// Columns x Rows cells of 0.0003 by 0.00015 degrees at 60 N; cell (c, r) from the north-west
// holds c + r / 4, the cell (1, 2) null.
struct Fixture {
  TLonLatGrid grid;
  std::vector<float> cells;
  Fixture(int columns, int rows) {
    grid = {24.5, 60.0, 0.0003, 0.00015, columns, rows};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) cells.push_back(c == 1 && r == 2 ? kNull : c + r / 4.0f);
  }
};

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OverviewLevels, HalveUntilOneBlockHoldsTheGrid) {
  const struct {
    int columns, rows;
    std::vector<int> levels;
  } cases[] = {{256, 100, {}}, {257, 10, {2}}, {600, 300, {2, 4}}, {4000, 4000, {2, 4, 8, 16}}, {10, 5000, {2, 4, 8, 16, 32}}};
  for (const auto& c : cases) EXPECT_EQ(OverviewLevels(c.columns, c.rows), c.levels) << c.columns << " x " << c.rows;
}

TEST(GeoTiffWriter, WritesWhatGdalPlacesAndReads) {
  const struct {
    const char* name;
    int columns, rows;
    bool cloudOptimized;
    int block, overviews;
  } cases[] = {{"small", 7, 5, false, 256, 0},
               {"with overviews", 600, 300, false, 256, 2},
               {"cloud-optimised", 600, 300, true, 512, 1}};
  quorvan::test::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.columns, c.rows);
    TGeoTiffOptions options;
    options.CloudOptimized = c.cloudOptimized;
    options.NoData = kNull;
    options.Description = "Yield 2024";
    options.Units = "bu/ac";
    const std::string path = (folder / "out.tif").string();
    WriteGeoTiff(path, f.grid, f.cells, options);

    test::OpenedRaster read(path);
    ASSERT_NE(read.handle, nullptr);
    EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(read.handle)), "GTiff");
    ASSERT_EQ(GDALGetRasterXSize(read.handle), c.columns);
    ASSERT_EQ(GDALGetRasterYSize(read.handle), c.rows);
    double t[6];
    ASSERT_EQ(GDALGetGeoTransform(read.handle, t), CE_None);
    EXPECT_EQ(t[0], 24.5);
    EXPECT_EQ(t[1], 0.0003);
    EXPECT_EQ(t[3], f.grid.North());
    EXPECT_EQ(t[5], -0.00015);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(t[4], 0);
    EXPECT_STREQ(OSRGetAuthorityCode(GDALGetSpatialRef(read.handle), nullptr), "4326");
    EXPECT_STREQ(GDALGetMetadataItem(read.handle, "COMPRESSION", "IMAGE_STRUCTURE"), "DEFLATE");
    const char* layout = GDALGetMetadataItem(read.handle, "LAYOUT", "IMAGE_STRUCTURE");
    EXPECT_EQ(layout && std::string(layout) == "COG", c.cloudOptimized);
    GDALRasterBandH band = read.Band();
    EXPECT_EQ(GDALGetRasterDataType(band), GDT_Float32);
    int blockX = 0, blockY = 0;
    GDALGetBlockSize(band, &blockX, &blockY);
    EXPECT_EQ(blockX, c.block);
    EXPECT_EQ(blockY, c.block);
    EXPECT_EQ(GDALGetOverviewCount(band), c.overviews);
    int hasNoData = 0;
    EXPECT_EQ(float(GDALGetRasterNoDataValue(band, &hasNoData)), kNull);
    EXPECT_TRUE(hasNoData);
    EXPECT_STREQ(GDALGetDescription(band), "Yield 2024");
    EXPECT_STREQ(GDALGetRasterUnitType(band), "bu/ac");
    std::vector<float> back(f.cells.size());
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, c.columns, c.rows, back.data(), c.columns, c.rows, GDT_Float32, 0, 0),
              CE_None);
    EXPECT_EQ(back, f.cells);
    // The first overview averages what it covers; the null stays out of its average.
    if (c.overviews > 0 && !c.cloudOptimized) {
      GDALRasterBandH overview = GDALGetOverview(band, 0);
      float first = 0;
      ASSERT_EQ(GDALRasterIO(overview, GF_Read, 0, 1, 1, 1, &first, 1, 1, GDT_Float32, 0, 0), CE_None);
      EXPECT_FLOAT_EQ(first, (0.5f + 0.75f + 1.75f) / 3) << "cells (0, 2), (0, 3), (1, 3); (1, 2) is null";
    }
  }
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"out.tif"}) << "nothing staged is left";
}

TEST(GeoTiffWriter, CategoriesGoToTheAttributeTableAndAStaleOneGoes) {
  quorvan::test::TempFolder folder;
  Fixture f(4, 3);
  for (float& cell : f.cells)
    if (cell != kNull) cell = float(int(cell) % 2 * 2);  // classes 0 and 2
  TGeoTiffOptions options;
  options.Categorical = true;
  options.Categories = {{0, "Sand", true, 255, 200, 0}, {1, "Loam"}, {2, "Clay", true, 10, 20, 30}};
  const std::string path = (folder / "soil.tif").string();
  WriteGeoTiff(path, f.grid, f.cells, options);
  {
    test::OpenedRaster read(path);
    GDALRasterAttributeTableH table = GDALGetDefaultRAT(read.Band());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(GDALRATGetRowCount(table), 3);
    const int value = GDALRATGetColOfUsage(table, GFU_MinMax), name = GDALRATGetColOfUsage(table, GFU_Name);
    const int red = GDALRATGetColOfUsage(table, GFU_Red), blue = GDALRATGetColOfUsage(table, GFU_Blue);
    ASSERT_TRUE(value >= 0 && name >= 0 && red >= 0 && blue >= 0);
    EXPECT_EQ(GDALRATGetValueAsDouble(table, 2, value), 2);
    EXPECT_STREQ(GDALRATGetValueAsString(table, 2, name), "Clay");
    EXPECT_EQ(GDALRATGetValueAsInt(table, 2, blue), 30);
    EXPECT_STREQ(GDALRATGetValueAsString(table, 0, name), "Sand");
    EXPECT_EQ(GDALRATGetValueAsInt(table, 0, red), 255);
  }
  EXPECT_TRUE(std::filesystem::exists(path + ".aux.xml"));
  // The same file again without categories: no table describes it any more.
  WriteGeoTiff(path, f.grid, f.cells, TGeoTiffOptions{});
  EXPECT_FALSE(std::filesystem::exists(path + ".aux.xml"));
  test::OpenedRaster read(path);
  EXPECT_EQ(GDALGetDefaultRAT(read.Band()), nullptr);
}

TEST(GeoTiffWriter, AFailedWriteLeavesTheOldFileAndItsMode) {
  quorvan::test::TempFolder folder;
  const std::string path = (folder / "keep.tif").string();
  std::ofstream(path) << "the old file";
  ::chmod(path.c_str(), 0640);
  Fixture f(300, 200);
  const struct {
    const char* name;
    std::string path;
    std::function<bool(double)> progress;
    std::size_t cells;
  } cases[] = {{"cancelled", path, [](double done) { return done < 0.5; }, f.cells.size()},
               {"no such folder", (folder / "none" / "keep.tif").string(), {}, f.cells.size()},
               {"too few cells", path, {}, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGeoTiffOptions options;
    options.Progress = c.progress;
    std::vector<float> cells(f.cells.begin(), f.cells.begin() + std::ptrdiff_t(c.cells));
    EXPECT_THROW(WriteGeoTiff(c.path, f.grid, cells, options), ERasterError);
    std::ifstream old(path);
    std::string text;
    std::getline(old, text);
    EXPECT_EQ(text, "the old file");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"keep.tif"});
  }
  WriteGeoTiff(path, f.grid, f.cells, TGeoTiffOptions{});
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "a replaced file keeps its mode";
}

// The writer checks its destination as every save of the program does: a read-only file and
// another user's link in a shared folder are refused and left alone; the user's own link stays
// a link, and the file it leads to becomes the GeoTIFF, its categories' sidecar beside the link
// where GDAL looks for it.
TEST(GeoTiffWriter, DestinationsAreCheckedAsEverySaveChecksThem) {
  namespace fs = std::filesystem;
  quorvan::test::TempFolder folder;
  Fixture f(4, 3);
  TGeoTiffOptions categories;
  categories.Categorical = true;
  categories.Categories = {{0, "Sand"}, {1, "Loam"}};
  auto Text = [](const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  const fs::path readOnly = folder / "kept.tif";
  std::ofstream(readOnly) << "kept";
  ::chmod(readOnly.c_str(), 0444);
  EXPECT_THROW(WriteGeoTiff(readOnly.string(), f.grid, f.cells, {}), ERasterError);
  EXPECT_EQ(Text(readOnly), "kept");
  struct stat info {};
  ASSERT_EQ(::stat(readOnly.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);

  fs::create_directory(folder / "real");
  std::ofstream(folder / "real" / "soil.tif") << "old";
  fs::create_symlink(folder / "real" / "soil.tif", folder / "soil.tif");
  WriteGeoTiff((folder / "soil.tif").string(), f.grid, f.cells, categories);
  EXPECT_TRUE(fs::is_symlink(folder / "soil.tif"));
  {
    test::OpenedRaster read((folder / "real" / "soil.tif").string());
    ASSERT_NE(read.handle, nullptr);
    EXPECT_EQ(GDALGetRasterXSize(read.handle), 4);
  }
  test::OpenedRaster read((folder / "soil.tif").string());
  ASSERT_NE(read.handle, nullptr);
  EXPECT_NE(GDALGetDefaultRAT(read.Band()), nullptr);

  const fs::path shared = folder / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  fs::create_symlink(folder / "victim.tif", shared / "planted.tif");
  if (::lchown((shared / "planted.tif").c_str(), 4242, 4242) != 0)
    GTEST_SKIP() << "a link of another user needs the right to give files away (run as root)";
  try {
    WriteGeoTiff((shared / "planted.tif").string(), f.grid, f.cells, {});
    ADD_FAILURE() << "another user's link was written through";
  } catch (const ERasterError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write " + (shared / "planted.tif").string() + ": " +
                                         (shared / "planted.tif").string() +
                                         " is a link owned by another user in a shared folder; not written");
  }
  EXPECT_FALSE(fs::exists(folder / "victim.tif"));
  EXPECT_EQ(Entries(shared), std::vector<std::string>{"planted.tif"});
}

// An export onto a raster that has side files: the overviews GDAL built beside it (".ovr", in
// either case, or an Erdas ".aux" of reduced resolution sets), its mask, its PAM sidecar. Each
// of the user's own goes with the old raster, so that a reader at a reduced size, the mask and
// the scale all tell the new cells; another user's in a shared folder refuses the export naming
// it, and the old raster and that file stay as they were.
TEST(GeoTiffWriter, EverySideFileOfTheReplacedRasterGoesWithIt) {
  namespace fs = std::filesystem;
  constexpr int kSide = 16;
  constexpr uid_t kPlanter = 4242;
  enum class TSide { Overviews, ErdasOverviews, Mask, Scale };
  const struct {
    const char* name;  // as the side file stands beside out.tif
    TSide side;
    bool planted;
  } cases[] = {{"out.tif.ovr", TSide::Overviews, false},     {"out.tif.OVR", TSide::Overviews, false},
               {"out.aux", TSide::ErdasOverviews, false},     {"out.tif.msk", TSide::Mask, false},
               {"out.tif.aux.xml", TSide::Scale, false},      {"out.tif.ovr", TSide::Overviews, true},
               {"out.tif.msk", TSide::Mask, true},            {"out.tif.aux.xml", TSide::Scale, true}};
  TLonLatGrid grid{24.5, 60.0, 0.0003, 0.00015, kSide, kSide};
  std::vector<float> cells;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) cells.push_back(float((c + r) % 3 + 1));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.planted ? ", another user's" : ", the user's own"));
    quorvan::test::TempFolder folder;
    ::chmod(folder.Path().c_str(), 01777);
    const fs::path path = folder / "out.tif";
    const double transform[] = {24.5, 0.0003, 0, 60.0, 0, -0.00015};
    test::WriteSource(path.string(), 4326, transform, kSide, kSide, [](int, int) { return 9999.0; });
    {
      GDALDatasetH old = GDALOpen(path.c_str(), GA_ReadOnly);
      ASSERT_NE(old, nullptr);
      int levels[] = {2, 4};
      if (c.side == TSide::ErdasOverviews) CPLSetThreadLocalConfigOption("USE_RRD", "YES");
      if (c.side == TSide::Overviews || c.side == TSide::ErdasOverviews)
        EXPECT_EQ(GDALBuildOverviews(old, "NEAREST", 2, levels, 0, nullptr, nullptr, nullptr), CE_None);
      CPLSetThreadLocalConfigOption("USE_RRD", nullptr);
      if (c.side == TSide::Mask) {
        ASSERT_EQ(GDALCreateDatasetMaskBand(old, GMF_PER_DATASET), CE_None);
        std::vector<GByte> hidden(kSide * kSide, 0);
        EXPECT_EQ(GDALRasterIO(GDALGetMaskBand(GDALGetRasterBand(old, 1)), GF_Write, 0, 0, kSide, kSide,
                               hidden.data(), kSide, kSide, GDT_Byte, 0, 0),
                  CE_None);
      }
      GDALClose(old);
    }
    if (c.side == TSide::Scale)
      std::ofstream(folder / c.name) << "<PAMDataset><PAMRasterBand band=\"1\"><Offset>1000</Offset>"
                                        "<Scale>-1</Scale></PAMRasterBand></PAMDataset>\n";
    if (c.side == TSide::Overviews && std::string(c.name) != "out.tif.ovr") fs::rename(folder / "out.tif.ovr", folder / c.name);
    std::vector<std::string> both{c.name, "out.tif"};
    std::sort(both.begin(), both.end());
    ASSERT_EQ(Entries(folder.Path()), both);

    if (c.planted) {
      if (::chown((folder / c.name).c_str(), kPlanter, kPlanter) != 0)
        GTEST_SKIP() << "a file of another user needs the right to give files away (run as root)";
      const auto before = fs::file_size(folder / c.name);
      try {
        WriteGeoTiff(path.string(), grid, cells, {});
        ADD_FAILURE() << "written beside another user's side file";
      } catch (const ERasterError& e) {
        EXPECT_NE(std::string(e.what()).find((folder / c.name).string()), std::string::npos) << e.what();
      }
      EXPECT_EQ(Entries(folder.Path()), both);
      EXPECT_EQ(fs::file_size(folder / c.name), before);
      test::OpenedRaster old(path.string());
      double value = 0;
      ASSERT_EQ(GDALRasterIO(old.Band(), GF_Read, 0, 0, 1, 1, &value, 1, 1, GDT_Float64, 0, 0), CE_None);
      EXPECT_EQ(value, 9999.0) << "the old raster stays";
      continue;
    }
    WriteGeoTiff(path.string(), grid, cells, {});
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"out.tif"}) << "no stale side file remains";
    test::OpenedRaster read(path.string());
    ASSERT_NE(read.handle, nullptr);
    // A quarter of the size, as a reader of the whole at a small scale asks for it.
    std::vector<float> quarter(kSide / 4 * kSide / 4);
    ASSERT_EQ(GDALRasterIO(read.Band(), GF_Read, 0, 0, kSide, kSide, quarter.data(), kSide / 4, kSide / 4,
                           GDT_Float32, 0, 0),
              CE_None);
    for (const float value : quarter) EXPECT_TRUE(value >= 1 && value <= 3) << value;
    EXPECT_EQ(GDALGetOverviewCount(read.Band()), 0);
    EXPECT_EQ(GDALGetMaskFlags(read.Band()) & GMF_PER_DATASET, 0);
    int has = 0;
    EXPECT_EQ(GDALGetRasterScale(read.Band(), &has), 1.0);
    EXPECT_EQ(GDALGetRasterOffset(read.Band(), &has), 0.0);
  }
}

// Another user plants files under every name a staged GeoTIFF could take beside its destination
// from its process id: a sidecar that would make every cell read 1000 minus its value, and, where
// the cloud-optimised layout keeps its overviews while it writes, a link to a secret. An export,
// by the superuser or by an ordinary user, takes none of them, follows none and tells none of
// their bytes; the planted files stay as they were.
TEST(GeoTiffWriter, FilesPlantedUnderStagedNamesAreNeverTaken) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need the right to give files away (run as root)";
  constexpr uid_t kPlanter = 4242, kNobody = 65534;
  for (const bool ordinary : {false, true}) {
    SCOPED_TRACE(ordinary ? "an ordinary user's export" : "the superuser's export");
    quorvan::test::TempFolder folder;
    ::chmod(folder.Path().c_str(), 0755);
    const fs::path shared = folder / "shared", secret = folder / "secret";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    std::ofstream(secret) << "TOPSECRET bytes nobody may read";
    ::chmod(secret.c_str(), 0600);
    std::vector<std::string> argv{QV_PLANTED_EXPORT_CHILD, shared.string(), secret.string(), std::to_string(kPlanter)};
    if (ordinary) argv.push_back("ordinary");
    // The leak checker reads its suppressions as the child ends, as nobody: a copy nobody reaches.
    quorvan::test::ReachableCopy reachable;
    const quorvan::test::ProcessResult run = quorvan::test::RunProcess(argv, quorvan::test::SanitizerOptionsFor(reachable));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << "every export succeeds";
    EXPECT_EQ((run.out + run.err).find("TOPSECRET"), std::string::npos);

    const uid_t exporter = ordinary ? kNobody : 0;
    for (const char* name : {"soil.tif", "cog.tif"}) {
      SCOPED_TRACE(name);
      struct stat info {};
      for (const std::string& file : {std::string(name), std::string(name) + ".aux.xml"})
        if (::lstat((shared / file).c_str(), &info) == 0) EXPECT_EQ(info.st_uid, exporter) << file;
      test::OpenedRaster read((shared / name).string());
      EXPECT_NE(read.handle, nullptr);
      int has = 0;
      if (read.handle) EXPECT_EQ(GDALGetRasterOffset(read.Band(), &has), 0.0);
      if (read.handle) EXPECT_EQ(GDALGetRasterScale(read.Band(), &has), 1.0);
    }
    EXPECT_TRUE(fs::exists(shared / "soil.tif.aux.xml")) << "the categories' own sidecar";
    std::ifstream in(secret);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "TOPSECRET bytes nobody may read");
    int planted = 0;
    for (const auto& entry : fs::directory_iterator(shared)) {
      struct stat info {};
      if (::lstat(entry.path().c_str(), &info) == 0 && info.st_uid == kPlanter) ++planted;
    }
    EXPECT_EQ(planted, 400) << "the planted files stay, none moved or removed";
    EXPECT_EQ(Entries(shared).size(), 403u) << "nothing staged is left";
  }
}

}  // namespace
}  // namespace quorvan::rasters
