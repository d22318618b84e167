#include "platform/rasters/RasterReader.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_rat.h>
#include <gdal_vrt.h>
#include <gdalwarper.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/PendingCommit.h"
#include "platform/files/RegularFile.h"
#include "platform/rasters/GdalHandles.h"
#include "platform/rasters/VirtualRasters.h"
#include "platform/tables/GdalErrorCapture.h"
#include "platform/tables/GdalInit.h"
#include "platform/tables/GdalRegularFiles.h"

namespace quorvan::rasters {
namespace {

// The warper places a cell by GDAL's approximating transformer within this share of a source
// cell, as gdalwarp does by default.
constexpr double kApproximation = 0.125;

struct CplFree {
  void operator()(char* text) const { CPLFree(text); }
};
using CplText = std::unique_ptr<char, CplFree>;

std::string Wgs84Wkt() {
  char* text = nullptr;
  OSRExportToWkt(Wgs84().get(), &text);
  const CplText owned(text);
  return text ? text : "";
}

// GDAL opens by name: a FIFO would block it and a device feed it for ever, and it opens the
// files a VRT names with the VRT. A folder (some formats are one) and a name that is no file
// (GDAL's own forms, "NETCDF:...") go on to GDAL.
void RefuseSpecialFile(const std::string& path) {
  // Never a set caught part-way through its commit: an old sidecar would describe new cells.
  if (const std::string why = SettlePendingCommit(path); !why.empty()) Fail("Cannot read", path, why);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
    std::string why;
    const int fd = OpenRegularFile(path, 0, &why);
    if (fd < 0) Fail("Cannot read", path, why);
    ::close(fd);
  }
  RefuseUnreadableSources(path);
}

// The raster of Path: the dataset, or its first subdataset (netCDF and HDF files with many
// variables).
Dataset OpenRaster(const std::string& path, GdalErrorCapture& capture) {
  RefuseSpecialFile(path);
  Dataset dataset(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!dataset) Fail("Cannot read", path, capture.Text().empty() ? "GDAL reads no raster in it" : capture.Text());
  if (GDALGetRasterCount(dataset.get()) == 0) {
    const char* first = CSLFetchNameValue(GDALGetMetadata(dataset.get(), "SUBDATASETS"), "SUBDATASET_1_NAME");
    if (first) dataset.reset(GDALOpenEx(first, GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset || GDALGetRasterCount(dataset.get()) == 0) Fail("Cannot read", path, "it holds no raster band");
  }
  return dataset;
}

// A categories' column: the first of the usage, else the first of the type (-1: none).
int ColumnOf(GDALRasterAttributeTableH table, GDALRATFieldUsage usage, std::optional<GDALRATFieldType> type = {}) {
  const int byUsage = GDALRATGetColOfUsage(table, usage);
  if (byUsage >= 0 || !type) return byUsage;
  for (int c = 0; c < GDALRATGetColumnCount(table); ++c)
    if (GDALRATGetTypeOfCol(table, c) == *type) return c;
  return -1;
}

// The column of the usage, else the numeric column of the name (any case) without one; -1.
int ColumnNamed(GDALRasterAttributeTableH table, GDALRATFieldUsage usage, const char* name) {
  if (const int byUsage = GDALRATGetColOfUsage(table, usage); byUsage >= 0) return byUsage;
  for (int c = 0; c < GDALRATGetColumnCount(table); ++c)
    if (EQUAL(GDALRATGetNameOfCol(table, c), name) && GDALRATGetTypeOfCol(table, c) != GFT_String &&
        GDALRATGetUsageOfCol(table, c) == GFU_Generic)
      return c;
  return -1;
}

std::vector<TRasterCategory> CategoriesOf(GDALRasterBandH band) {
  std::vector<TRasterCategory> categories;
  if (GDALRasterAttributeTableH table = GDALGetDefaultRAT(band)) {
    const int name = ColumnOf(table, GFU_Name, GFT_String);
    // The bounds of a row as GDAL finds a value's row: its Min column, else its MinMax; its Max
    // column, else its MinMax. One MinMax column alone names single values; a Min or a Max
    // column alone leaves a row's range open on the other side. Min and Max columns without a
    // usage count by their names.
    const int minMax = ColumnOf(table, GFU_MinMax);
    int low = GDALRATGetColOfUsage(table, GFU_Min), high = GDALRATGetColOfUsage(table, GFU_Max);
    if (low < 0 && high < 0 && minMax < 0) {
      low = ColumnNamed(table, GFU_Min, "Min");
      high = low >= 0 ? ColumnNamed(table, GFU_Max, "Max") : -1;
      if (high < 0) low = -1;
    }
    if (low < 0) low = minMax;
    if (high < 0) high = minMax;
    const bool ranges = low != high;
    int value = ranges ? -1 : low;
    for (int c = 0; value < 0 && !ranges && c < GDALRATGetColumnCount(table); ++c)
      if (EQUAL(GDALRATGetNameOfCol(table, c), "Value")) value = c;
    const int red = ColumnOf(table, GFU_Red), green = ColumnOf(table, GFU_Green), blue = ColumnOf(table, GFU_Blue);
    const int alpha = ColumnOf(table, GFU_Alpha);
    double row0 = 0, binSize = 1;
    const bool binned = value < 0 && !ranges && GDALRATGetLinearBinning(table, &row0, &binSize);
    if (name >= 0) {
      for (int row = 0; row < GDALRATGetRowCount(table); ++row) {
        TRasterCategory c;
        if (ranges) {
          c.Value = low >= 0 ? GDALRATGetValueAsDouble(table, row, low) : -HUGE_VAL;
          c.RangeMax = high >= 0 ? GDALRATGetValueAsDouble(table, row, high) : HUGE_VAL;
        } else {
          c.Value = value >= 0 ? GDALRATGetValueAsDouble(table, row, value) : binned ? row0 + row * binSize : row;
        }
        c.Name = GDALRATGetValueAsString(table, row, name);
        // A transparent row has no colour to show.
        if (red >= 0 && green >= 0 && blue >= 0 && (alpha < 0 || GDALRATGetValueAsInt(table, row, alpha) > 0)) {
          c.HasColour = true;
          c.Red = std::uint8_t(std::clamp(GDALRATGetValueAsInt(table, row, red), 0, 255));
          c.Green = std::uint8_t(std::clamp(GDALRATGetValueAsInt(table, row, green), 0, 255));
          c.Blue = std::uint8_t(std::clamp(GDALRATGetValueAsInt(table, row, blue), 0, 255));
        }
        categories.push_back(std::move(c));
      }
      return categories;
    }
  }
  // A colour table (a palette), with the category names when the band has them.
  char** names = GDALGetRasterCategoryNames(band);
  GDALColorTableH colours = GDALGetRasterColorTable(band);
  const int count = std::max(colours ? GDALGetColorEntryCount(colours) : 0, CSLCount(names));
  for (int i = 0; i < count; ++i) {
    TRasterCategory c;
    c.Value = i;
    if (i < CSLCount(names)) c.Name = names[i];
    if (colours && i < GDALGetColorEntryCount(colours)) {
      const GDALColorEntry* e = GDALGetColorEntry(colours, i);
      c.HasColour = true;
      c.Red = std::uint8_t(std::clamp<int>(e->c1, 0, 255));
      c.Green = std::uint8_t(std::clamp<int>(e->c2, 0, 255));
      c.Blue = std::uint8_t(std::clamp<int>(e->c3, 0, 255));
    }
    categories.push_back(std::move(c));
  }
  return categories;
}

// A band whose cells, as the raster means them, are whole numbers: of a whole-number type,
// neither scaled nor offset.
bool HoldsWholeNumbers(GDALRasterBandH band) {
  const GDALDataType type = GDALGetRasterDataType(band);
  int hasScale = 0, hasOffset = 0;
  const double scale = GDALGetRasterScale(band, &hasScale), offset = GDALGetRasterOffset(band, &hasOffset);
  return !GDALDataTypeIsFloating(type) && !GDALDataTypeIsComplex(type) && (!hasScale || scale == 1) &&
         (!hasOffset || offset == 0);
}

bool AreDegrees(double west, double south, double east, double north) {
  return west >= -180 - 1e-9 && east <= 360 + 1e-9 && south >= -90 - 1e-9 && north <= 90 + 1e-9 && west <= east &&
         south <= north;
}

// What Describe learns, with the source coordinate system the transformers need when the
// raster has none of its own.
struct Described {
  TRasterDescription description;
  std::string assumedSrs;  // WKT, empty when the raster has its own
};

Described Describe(GDALDatasetH dataset, const std::string& path, GdalErrorCapture& capture) {
  Described out;
  TRasterDescription& d = out.description;
  d.Driver = GDALGetDriverLongName(GDALGetDatasetDriver(dataset));
  d.Columns = GDALGetRasterXSize(dataset);
  d.Rows = GDALGetRasterYSize(dataset);
  d.Bands = GDALGetRasterCount(dataset);
  double gt[6];
  if (GDALGetGeoTransform(dataset, gt) != CE_None || (gt[1] == 1 && gt[5] == 1 && gt[0] == 0 && gt[3] == 0))
    Fail("Cannot place", path, "it is not georeferenced (it has no corner coordinates)");
  d.CellWidth = std::hypot(gt[1], gt[4]);
  d.CellHeight = std::hypot(gt[2], gt[5]);
  const double xs[] = {gt[0], gt[0] + d.Columns * gt[1], gt[0] + d.Rows * gt[2], gt[0] + d.Columns * gt[1] + d.Rows * gt[2]};
  const double ys[] = {gt[3], gt[3] + d.Columns * gt[4], gt[3] + d.Rows * gt[5], gt[3] + d.Columns * gt[4] + d.Rows * gt[5]};
  d.LowerLeftX = *std::min_element(std::begin(xs), std::end(xs));
  d.UpperRightX = *std::max_element(std::begin(xs), std::end(xs));
  d.LowerLeftY = *std::min_element(std::begin(ys), std::end(ys));
  d.UpperRightY = *std::max_element(std::begin(ys), std::end(ys));

  OGRSpatialReferenceH srs = GDALGetSpatialRef(dataset);
  if (srs) {
    d.Geographic = OSRIsGeographic(srs);
    const char* name = OSRGetName(srs);
    d.CrsName = name ? name : "unnamed";
  } else if (AreDegrees(d.LowerLeftX, d.LowerLeftY, d.UpperRightX, d.UpperRightY)) {
    d.Geographic = true;
    d.CrsName = "WGS 84 (assumed)";
    out.assumedSrs = Wgs84Wkt();
  } else {
    Fail("Cannot place", path, "it has no coordinate system, and its coordinates are not longitudes and latitudes");
  }

  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  int hasNoData = 0;
  const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
  if (hasNoData) d.NoData = noData;
  if (const char* units = GDALGetRasterUnitType(band)) d.Units = units;
  d.Categories = CategoriesOf(band);
  // Ranges name every value they hold only when a cell holds whole numbers: a range of heights
  // (100 to 102 m) holds values no name can each be given.
  const bool ranges = std::any_of(d.Categories.begin(), d.Categories.end(),
                                  [](const TRasterCategory& c) { return c.RangeMax.has_value(); });
  d.Categorical = !d.Categories.empty() && (!ranges || HoldsWholeNumbers(band));

  // Where the raster lies in WGS 84, as the warper would make a grid for it.
  const std::string wgs84 = Wgs84Wkt();
  const std::string dst = "DST_SRS=" + wgs84;
  const std::string src = "SRC_SRS=" + out.assumedSrs;
  std::vector<const char*> options{dst.c_str()};
  if (!out.assumedSrs.empty()) options.push_back(src.c_str());
  options.push_back(nullptr);
  void* transformer = GDALCreateGenImgProjTransformer2(dataset, nullptr, const_cast<char**>(options.data()));
  if (!transformer) Fail("Cannot place", path, capture.Text());
  double outTransform[6];
  int pixels = 0, lines = 0;
  double extent[4] = {0, 0, 0, 0};
  const CPLErr suggested =
      GDALSuggestedWarpOutput2(dataset, GDALGenImgProjTransform, transformer, outTransform, &pixels, &lines, extent, 0);
  // The ground height of the central cell: its centre and the centre of the cell below it.
  double x[2] = {d.Columns / 2.0 + 0.5, d.Columns / 2.0 + 0.5};
  double y[2] = {d.Rows / 2.0 + 0.5, d.Rows / 2.0 + 1.5};
  double z[2] = {0, 0};
  int ok[2] = {0, 0};
  const int transformed = GDALGenImgProjTransform(transformer, FALSE, 2, x, y, z, ok);
  // The suggested extent is rounded to whole output cells, which can cut up to half a cell off
  // an edge: the outline is the edges' own points, 32 to a side, where all of them transform.
  constexpr int kSteps = 32;
  std::vector<double> ex, ey, ez(4 * (kSteps + 1), 0);
  for (int i = 0; i <= kSteps; ++i) {
    const double across = double(i) / kSteps * d.Columns, down = double(i) / kSteps * d.Rows;
    for (auto [px, py] : {std::pair{across, 0.0}, {across, double(d.Rows)}, {0.0, down}, {double(d.Columns), down}}) {
      ex.push_back(px);
      ey.push_back(py);
    }
  }
  std::vector<int> edgeOk(ex.size(), 0);
  const bool edges = GDALGenImgProjTransform(transformer, FALSE, int(ex.size()), ex.data(), ey.data(), ez.data(),
                                             edgeOk.data()) &&
                     std::all_of(edgeOk.begin(), edgeOk.end(), [](int v) { return v != 0; });
  GDALDestroyGenImgProjTransformer(transformer);
  if (suggested != CE_None) Fail("Cannot place", path, capture.Text());
  d.West = extent[0];
  d.South = extent[1];
  d.East = extent[2];
  d.North = extent[3];
  if (edges) {
    const auto [west, east] = std::minmax_element(ex.begin(), ex.end());
    const auto [south, north] = std::minmax_element(ey.begin(), ey.end());
    // Not across the antimeridian, where the suggestion knows better.
    if (*east - *west <= 180) {
      d.West = *west;
      d.East = *east;
      d.South = *south;
      d.North = *north;
    }
  }
  if (transformed && ok[0] && ok[1]) {
    const double lat = (y[0] + y[1]) / 2 * std::numbers::pi / 180;
    d.CellHeightMetres = std::hypot((y[1] - y[0]) * MetersPerDegree, (x[1] - x[0]) * MetersPerDegree * std::cos(lat));
  }
  return out;
}

// What one import may have GDAL decode: the window over the map set, at the level read, in
// whole blocks, and for a VRT the windows of the files it names. A sparse file of a few hundred
// kilobytes can declare a million cells a side; read whole, it takes minutes and gigabytes, and
// gives the map set nothing it could hold.
constexpr double kMostSourceCells = 250e6;

// The part of the source under the grid, at the source's full resolution, and how many source
// cells one grid cell spans where they are finest; both from a lattice of the grid's points
// taken to the source's pixels. No part when the raster does not reach the grid.
struct SourcePart {
  TPixelWindow window;
  double perCell = HUGE_VAL;
  bool reached = false;
};

SourcePart PartUnder(GDALDatasetH source, const TLonLatGrid& grid, void* gridToSource) {
  constexpr int kSteps = 32;
  std::vector<double> x, y, z;
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      x.push_back(double(grid.Columns) * i / kSteps);
      y.push_back(double(grid.Rows) * j / kSteps);
    }
  z.assign(x.size(), 0);
  std::vector<int> ok(x.size(), 0);
  GDALGenImgProjTransform(gridToSource, TRUE, int(x.size()), x.data(), y.data(), z.data(), ok.data());
  SourcePart part;
  TPixelWindow& w = part.window;
  w = {double(GDALGetRasterXSize(source)), double(GDALGetRasterYSize(source)), 0, 0};
  const auto at = [](int i, int j) { return std::size_t(j) * (kSteps + 1) + std::size_t(i); };
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      const std::size_t k = at(i, j);
      if (!ok[k] || !std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
      w.left = std::min(w.left, x[k]), w.right = std::max(w.right, x[k]);
      w.top = std::min(w.top, y[k]), w.bottom = std::max(w.bottom, y[k]);
      for (auto [next, step] : {std::pair{i < kSteps ? at(i + 1, j) : k, double(grid.Columns) / kSteps},
                                std::pair{j < kSteps ? at(i, j + 1) : k, double(grid.Rows) / kSteps}})
        if (next != k && ok[next] && std::isfinite(x[next]) && std::isfinite(y[next]))
          part.perCell = std::min(part.perCell, std::hypot(x[next] - x[k], y[next] - y[k]) / step);
    }
  w.left = std::max(w.left, 0.0), w.right = std::min(w.right, double(GDALGetRasterXSize(source)));
  w.top = std::max(w.top, 0.0), w.bottom = std::min(w.bottom, double(GDALGetRasterYSize(source)));
  part.reached = w.left < w.right && w.top < w.bottom;
  return part;
}

// While an import reads, GDAL's block cache and the warper's buffers are each held to
// kBudgetPerCell bytes for each cell of the map set, and at least kLeastBudget, so that its
// memory follows the map set's size, not the source's. (GDAL's own cache takes a twentieth of
// the machine's memory, which one large source filled for a map set of a hundred cells.)
constexpr double kBudgetPerCell = 16;
constexpr double kLeastBudget = 64 << 20;

double MemoryBudget(const TLonLatGrid& grid) { return std::max(kLeastBudget, kBudgetPerCell * double(grid.CellCount())); }

// GDAL's cache limit lowered to Bytes for the scope, and put back after.
class ScopedCacheLimit {
 public:
  explicit ScopedCacheLimit(double bytes) : kept_(GDALGetCacheMax64()) {
    if (bytes < double(kept_)) GDALSetCacheMax64(static_cast<GIntBig>(bytes));
  }
  ~ScopedCacheLimit() { GDALSetCacheMax64(kept_); }
  ScopedCacheLimit(const ScopedCacheLimit&) = delete;
  ScopedCacheLimit& operator=(const ScopedCacheLimit&) = delete;

 private:
  GIntBig kept_;
};

// The alpha band of a raster, as gdalwarp finds it: its last band, when that is one (of any
// type: GDAL takes only a Byte or UInt16 alpha band for band 1's mask); 0 when there is none.
int AlphaBandOf(GDALDatasetH dataset) {
  const int count = GDALGetRasterCount(dataset);
  return count > 1 && GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, count)) == GCI_AlphaBand ? count : 0;
}

// The warper heeds an alpha band, and a mask of the whole raster only when the band has no
// no-data value. Any other mask of band 1 (of the raster or of the band alone), that is not
// made from its no-data value, becomes the alpha band of a raster made of band 1 and that mask;
// null when there is no such mask, or an alpha band the warper takes itself.
Dataset MaskedAsAlpha(GDALDatasetH dataset) {
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  const int flags = GDALGetMaskFlags(band);
  if ((flags & (GMF_ALL_VALID | GMF_NODATA)) != 0 || AlphaBandOf(dataset) != 0) return nullptr;
  const int columns = GDALGetRasterXSize(dataset), rows = GDALGetRasterYSize(dataset);
  Dataset wrapped(static_cast<GDALDatasetH>(VRTCreate(columns, rows)));
  double transform[6];
  if (GDALGetGeoTransform(dataset, transform) == CE_None) GDALSetGeoTransform(wrapped.get(), transform);
  if (OGRSpatialReferenceH srs = GDALGetSpatialRef(dataset)) GDALSetSpatialRef(wrapped.get(), srs);
  VRTAddBand(static_cast<VRTDatasetH>(wrapped.get()), GDALGetRasterDataType(band), nullptr);
  VRTAddBand(static_cast<VRTDatasetH>(wrapped.get()), GDT_Byte, nullptr);
  const std::pair<GDALRasterBandH, int> sources[] = {{band, 1}, {GDALGetMaskBand(band), 2}};
  for (const auto& [from, to] : sources)
    VRTAddSimpleSource(static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(wrapped.get(), to)), from, 0, 0, columns,
                       rows, 0, 0, columns, rows, nullptr, VRT_NODATA_UNSET);
  GDALSetRasterColorInterpretation(GDALGetRasterBand(wrapped.get(), 2), GCI_AlphaBand);
  return wrapped;
}

struct ProgressState {
  const std::function<bool(double)>* progress;
};

int CPL_STDCALL ReportWarpProgress(double done, const char*, void* data) {
  const auto* state = static_cast<ProgressState*>(data);
  return !*state->progress || (*state->progress)(done) ? TRUE : FALSE;
}

GDALResampleAlg AlgorithmOf(TResampling r) {
  switch (r) {
    case TResampling::Nearest: return GRA_NearestNeighbour;
    case TResampling::Bilinear: return GRA_Bilinear;
    case TResampling::Cubic: return GRA_Cubic;
    case TResampling::Average: return GRA_Average;
  }
  return GRA_Bilinear;
}

// A file GDAL was refused while it read Path (a side file, a file a VRT names) is why the read
// fails, whatever failed after it; a read that went on without it fails all the same.
template <class Read>
TRasterDescription Watching(const std::string& path, const Read& read) {
  const TGdalRefusals refusals;
  const auto refuse = [&] {
    if (const std::string refused = refusals.First(); !refused.empty())
      Fail("Cannot read", path, "GDAL would also read " + refused);
  };
  try {
    TRasterDescription description = read();
    refuse();
    return description;
  } catch (const ERasterError&) {
    refuse();
    throw;
  }
}

TRasterDescription Describing(const std::string& path) {
  RegisterGdalDrivers();
  GdalErrorCapture capture;
  const Dataset dataset = OpenRaster(path, capture);
  return Describe(dataset.get(), path, capture).description;
}

TRasterDescription Warping(const std::string& path, const TLonLatGrid& grid, const TWarpRequest& request,
                           std::span<float> cells) {
  if (grid.Columns <= 0 || grid.Rows <= 0 || cells.size() != grid.CellCount())
    throw ERasterError("Cannot read " + path + ": the map set has no cells");
  RegisterGdalDrivers();
  GdalErrorCapture capture;
  const Dataset source = OpenRaster(path, capture);
  const Described described = Describe(source.get(), path, capture);
  const TRasterDescription& d = described.description;
  const Dataset target = MemoryDataset(grid, cells.data());

  const std::string src = "SRC_SRS=" + described.assumedSrs;
  const char* options[] = {described.assumedSrs.empty() ? nullptr : src.c_str(), nullptr};
  void* exact = GDALCreateGenImgProjTransformer2(source.get(), target.get(), const_cast<char**>(options));
  if (!exact) Fail("Cannot place", path, capture.Text());
  const SourcePart part = PartUnder(source.get(), grid, exact);
  const TReadLevel level = part.reached ? ReadLevelOf(GDALGetRasterBand(source.get(), 1), part.window, part.perCell)
                                        : TReadLevel{};
  std::string largest;
  const double named = part.reached ? SourceCellsRead(source.get(), part.window, part.perCell, largest) : 0;
  const double own = double(level.columns) * double(level.rows);
  if (own + named > kMostSourceCells) {
    GDALDestroyGenImgProjTransformer(exact);
    const std::string size = std::to_string(level.columns) + " x " + std::to_string(level.rows) + " cells";
    const std::string limit = std::to_string(static_cast<long long>(kMostSourceCells));
    Fail("Cannot read", path,
         named == 0 ? "the part of it under the map set is " + size + ", more than the " + limit +
                          " cells an import reads; give it overviews (gdaladdo) or cut it to the map set first"
                    : "the part of it under the map set is " + size + " made from " +
                          std::to_string(static_cast<long long>(named)) + " cells of the files it names (" + largest +
                          "), more than the " + limit +
                          " cells an import reads; give those files overviews (gdaladdo) or cut them to the map "
                          "set first");
  }
  // The overview, opened as a raster of its own: the warper reads the level it is given.
  Dataset overview;
  if (level.overview >= 0) {
    const std::string option = "OVERVIEW_LEVEL=" + std::to_string(level.overview);
    const char* open[] = {option.c_str(), nullptr};
    overview.reset(GDALOpenEx(GDALGetDescription(source.get()), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, open, nullptr));
    GDALDestroyGenImgProjTransformer(exact);
    if (!overview) Fail("Cannot read", path, capture.Text());
    exact = GDALCreateGenImgProjTransformer2(overview.get(), target.get(), const_cast<char**>(options));
    if (!exact) Fail("Cannot place", path, capture.Text());
  }
  GDALDatasetH read = overview ? overview.get() : source.get();
  void* transformer = GDALCreateApproxTransformer(GDALGenImgProjTransform, exact, kApproximation);
  GDALApproxTransformerOwnsSubtransformer(transformer, TRUE);

  const double budget = MemoryBudget(grid);
  GDALWarpOptions* warp = GDALCreateWarpOptions();
  // The band's mask, when it has one the warper would not heed, as the alpha band of a raster
  // of the band and its mask.
  const Dataset masked = MaskedAsAlpha(read);
  warp->hSrcDS = masked ? masked.get() : read;
  warp->nSrcAlphaBand = masked ? 2 : AlphaBandOf(read);
  warp->hDstDS = target.get();
  warp->nBandCount = 1;
  warp->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int)));
  warp->panSrcBands[0] = 1;
  warp->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int)));
  warp->panDstBands[0] = 1;
  warp->eResampleAlg = AlgorithmOf(d.Categorical && !request.AsNumbers ? TResampling::Nearest : request.Resampling);
  const std::optional<double> sourceNull = request.SourceNull ? request.SourceNull : d.NoData;
  if (sourceNull) {
    warp->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
    warp->padfSrcNoDataReal[0] = *sourceNull;
  }
  warp->padfDstNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
  warp->padfDstNoDataReal[0] = request.Null;
  warp->papszWarpOptions = CSLSetNameValue(warp->papszWarpOptions, "INIT_DEST", "NO_DATA");
  warp->papszWarpOptions = CSLSetNameValue(warp->papszWarpOptions, "NUM_THREADS", "ALL_CPUS");
  warp->dfWarpMemoryLimit = budget;
  warp->pfnTransformer = GDALApproxTransform;
  warp->pTransformerArg = transformer;
  ProgressState progress{&request.Progress};
  warp->pfnProgress = ReportWarpProgress;
  warp->pProgressArg = &progress;

  const ScopedCacheLimit cacheLimit(budget);
  GDALWarpOperationH operation = GDALCreateWarpOperation(warp);
  const CPLErr warped = operation ? GDALChunkAndWarpImage(operation, 0, 0, grid.Columns, grid.Rows) : CE_Failure;
  if (operation) GDALDestroyWarpOperation(operation);
  warp->hSrcDS = nullptr;
  warp->hDstDS = nullptr;
  GDALDestroyWarpOptions(warp);
  GDALDestroyApproxTransformer(transformer);
  if (warped != CE_None) Fail("Cannot read", path, capture.Text());
  GDALFlushCache(target.get());

  // Scaled values (netCDF, HDF) as the raster means them; whatever a float cannot hold is null.
  GDALRasterBandH band = GDALGetRasterBand(source.get(), 1);
  int hasScale = 0, hasOffset = 0;
  const double scale = GDALGetRasterScale(band, &hasScale), offset = GDALGetRasterOffset(band, &hasOffset);
  const bool scaled = (hasScale && scale != 1) || (hasOffset && offset != 0);
  const float null = request.Null;
  for (float& cell : cells) {
    if (cell == null) continue;
    const double value = scaled ? cell * (hasScale ? scale : 1.0) + (hasOffset ? offset : 0.0) : cell;
    cell = std::isfinite(value) && std::fabs(value) <= 3.4e38 ? static_cast<float>(value) : null;
  }
  return d;
}

}  // namespace

TRasterDescription DescribeRaster(const std::string& path) {
  return Watching(path, [&] { return Describing(path); });
}

TRasterDescription WarpRaster(const std::string& path, const TLonLatGrid& grid, const TWarpRequest& request,
                              std::span<float> cells) {
  return Watching(path, [&] { return Warping(path, grid, request, cells); });
}

}  // namespace quorvan::rasters
