/*
 * Writes a grid to a GeoTIFF by copying an in-memory dataset over the caller's cells into a staged
 * file. When overviews or categories are needed, it then reopens that file to add them, and only
 * then commits it into place. Progress from each GDAL stage is mapped onto one 0-to-1 range. The
 * error capture is checked after every handle has closed, so failures reported on close also stop
 * the commit.
 */
#include "platform/rasters/GeoTiffWriter.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_rat.h>

#include "platform/rasters/GdalHandles.h"
#include "platform/rasters/StagedPath.h"
#include "platform/tables/GdalErrorCapture.h"
#include "platform/tables/GdalInit.h"

namespace quorvan::rasters {
namespace {

// Maps one GDAL stage's own 0-to-1 progress onto its slice of the whole export: start plus done
// times share.
struct CancelState {
  const std::function<bool(double)>* progress;
  double start, share;
};

// An empty callback never cancels; a false from it becomes FALSE, which makes GDAL stop the copy
// or overview build and report failure.
int CPL_STDCALL ReportWriteProgress(double done, const char*, void* data) {
  const auto* state = static_cast<CancelState*>(data);
  if (!*state->progress) return TRUE;
  return (*state->progress)(state->start + done * state->share) ? TRUE : FALSE;
}

// Value, name and colour columns (red, green, blue and alpha); the colour columns only when
// some category has a colour, a category without one transparent.
void AttachCategories(GDALRasterBandH band, const std::vector<TRasterCategory>& categories) {
  GDALRasterAttributeTableH table = GDALCreateRasterAttributeTable();
  bool colours = false;
  // The colour columns appear only if at least one category has a colour.
  for (const TRasterCategory& c : categories) colours = colours || c.HasColour;
  GDALRATCreateColumn(table, "Value", GFT_Real, GFU_MinMax);
  GDALRATCreateColumn(table, "Name", GFT_String, GFU_Name);
  if (colours) {
    GDALRATCreateColumn(table, "Red", GFT_Integer, GFU_Red);
    GDALRATCreateColumn(table, "Green", GFT_Integer, GFU_Green);
    GDALRATCreateColumn(table, "Blue", GFT_Integer, GFU_Blue);
    GDALRATCreateColumn(table, "Alpha", GFT_Integer, GFU_Alpha);
  }
  GDALRATSetRowCount(table, static_cast<int>(categories.size()));
  for (int row = 0; row < static_cast<int>(categories.size()); ++row) {
    const TRasterCategory& c = categories[std::size_t(row)];
    // Column indices 0 to 5 follow the creation order above.
    GDALRATSetValueAsDouble(table, row, 0, c.Value);
    GDALRATSetValueAsString(table, row, 1, c.Name.c_str());
    if (colours) {
      GDALRATSetValueAsInt(table, row, 2, c.Red);
      GDALRATSetValueAsInt(table, row, 3, c.Green);
      GDALRATSetValueAsInt(table, row, 4, c.Blue);
      // A category without a colour still fills the colour columns, but alpha 0 makes it
      // transparent.
      GDALRATSetValueAsInt(table, row, 5, c.HasColour ? 255 : 0);
    }
  }
  GDALSetDefaultRAT(band, table);
  GDALDestroyRasterAttributeTable(table);
}

}  // namespace

std::vector<int> OverviewLevels(int columns, int rows, int blockSize) {
  std::vector<int> levels;
  const long long larger = std::max(columns, rows);
  // Halves until the larger side fits in one block. For example, 1000 x 600 with blocks of 256:
  // level 2 leaves 500 cells and level 4 leaves 250, so the levels are 2 and 4. A grid already
  // within one block gets none, and the 2^20 bound ends the loop.
  for (int level = 2; larger > blockSize && level <= (1 << 20); level *= 2) {
    levels.push_back(level);
    if ((larger + level - 1) / level <= blockSize) break;
  }
  return levels;
}

void WriteGeoTiff(const std::string& path, const TLonLatGrid& grid, std::span<float> cells,
                  const TGeoTiffOptions& options) {
  // The MEM band reads CellCount() floats from the buffer, so a span of any other size is refused.
  if (grid.Columns <= 0 || grid.Rows <= 0 || cells.size() != grid.CellCount())
    throw ERasterError("Cannot write " + path + ": the grid has no cells");
  RegisterGdalDrivers();
  GdalErrorCapture capture;
  // The source is the caller's buffer itself; the no-data value, description and units set on its
  // band reach the file through the copy.
  const Dataset source = MemoryDataset(grid, cells.data());
  GDALRasterBandH sourceBand = GDALGetRasterBand(source.get(), 1);
  GDALSetRasterNoDataValue(sourceBand, options.NoData);
  if (!options.Description.empty()) GDALSetDescription(sourceBand, options.Description.c_str());
  if (!options.Units.empty()) GDALSetRasterUnitType(sourceBand, options.Units.c_str());

  // Everything is written under the staged name; Path changes only at Commit.
  TStagedPath staged(path, {".aux.xml"});
  // Nearest keeps overview cells equal to real category values, where averaging would produce
  // values between them.
  const char* resampling = options.Categorical ? "NEAREST" : "AVERAGE";
  CancelState cancel{&options.Progress, 0, 1};
  if (options.CloudOptimized) {
    const std::string overviewResampling = std::string("OVERVIEW_RESAMPLING=") + resampling;
    const char* create[] = {"COMPRESS=DEFLATE", "NUM_THREADS=ALL_CPUS", "BIGTIFF=IF_SAFER",
                            overviewResampling.c_str(), nullptr};
    // The COG driver builds its overviews during the copy, so the copy gets the whole progress
    // range.
    Dataset written(GDALCreateCopy(GDALGetDriverByName("COG"), staged.Path().c_str(), source.get(), FALSE,
                                   const_cast<char**>(create), ReportWriteProgress, &cancel));
    if (!written) Fail("Cannot write", path, capture.Text());
  } else {
    const char* create[] = {"TILED=YES",           "BLOCKXSIZE=256",   "BLOCKYSIZE=256", "COMPRESS=DEFLATE",
                            "NUM_THREADS=ALL_CPUS", "BIGTIFF=IF_SAFER", nullptr};
    // For a tiled GTiff, the copy reports 0 to 0.7, leaving 0.7 to 1 for the overviews built
    // afterwards.
    cancel.share = 0.7;
    Dataset written(GDALCreateCopy(GDALGetDriverByName("GTiff"), staged.Path().c_str(), source.get(), FALSE,
                                   const_cast<char**>(create), ReportWriteProgress, &cancel));
    // This handle closes at the end of the block, before the file is reopened below.
    if (!written) Fail("Cannot write", path, capture.Text());
  }
  // Overviews inside the file and the categories in its sidecar, on the file as written.
  const std::vector<int> levels = options.CloudOptimized ? std::vector<int>{} : OverviewLevels(grid.Columns, grid.Rows);
  const bool categories = options.Categorical && !options.Categories.empty();
  if (!levels.empty() || categories) {
    const char* const openOptions[] = {"NUM_THREADS=ALL_CPUS", nullptr};
    // The file is opened for update only when overviews go into it; categories alone are written
    // through a read-only open into the sidecar.
    Dataset written(GDALOpenEx(staged.Path().c_str(), GDAL_OF_RASTER | (levels.empty() ? 0 : GDAL_OF_UPDATE), nullptr,
                               openOptions, nullptr));
    if (!written) Fail("Cannot write", path, capture.Text());
    if (!levels.empty()) {
      // The existing cancel object is reassigned because its address is what GDAL receives as
      // progress data.
      cancel = {&options.Progress, 0.7, 0.3};
      std::vector<int> factors = levels;
      if (GDALBuildOverviews(written.get(), resampling, static_cast<int>(factors.size()), factors.data(), 0, nullptr,
                             ReportWriteProgress, &cancel) != CE_None)
        Fail("Cannot write the overviews of", path, capture.Text());
    }
    if (categories) AttachCategories(GDALGetRasterBand(written.get(), 1), options.Categories);
  }
  // This check runs after the reopened handle has closed, so an error raised while flushing or
  // closing also refuses the commit.
  if (capture.HasFailure()) Fail("Cannot write", path, capture.Text());
  // Only here does the staged file, with its sidecar, replace Path.
  staged.Commit();
}

}  // namespace quorvan::rasters
