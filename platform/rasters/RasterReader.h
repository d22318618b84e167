#pragma once
// Any raster GDAL reads (GeoTIFF, Erdas Imagine, netCDF, ESRI and Surfer grids, ...) brought
// onto a longitude/latitude grid: what the raster is and where it lies, and its first band
// transformed from its coordinate system and resampled by GDAL's warper.
//
// A raster without a coordinate system is taken as WGS 84 longitude/latitude when its corners
// are such degrees (ESRI and Surfer grids seldom carry one); otherwise it is refused, as is a
// raster without a georeference. Failures throw ERasterError naming the file and the reason.
// A raster whose set (its sidecars) is caught part-way through a commit is settled first, or
// refused (platform/files/PendingCommit.h).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rasters/RasterRecords.h"

namespace quorvan::rasters {

struct TRasterDescription {
  std::string Driver;   // GDAL's long name of the format: "GeoTIFF", "Arc/Info ASCII Grid"
  int Columns = 0;
  int Rows = 0;
  int Bands = 0;
  std::string CrsName;  // "WGS 84 / UTM zone 33N"; "WGS 84 (assumed)" for a raster without one
  bool Geographic = false;
  // The raster's own corners and cell size, in its own units (degrees or metres).
  double LowerLeftX = 0, LowerLeftY = 0, UpperRightX = 0, UpperRightY = 0;
  double CellWidth = 0, CellHeight = 0;
  // The area the raster covers in WGS 84 degrees (the envelope of its outline).
  double West = 0, South = 0, East = 0, North = 0;
  // The ground length of a cell from north to south at the raster's centre, in metres (at
  // MetersPerDegree of latitude).
  double CellHeightMetres = 0;
  std::optional<double> NoData;
  std::string Units;  // the band's unit type, as the file gives it ("m", "US survey foot"); empty when none
  // A raster whose values are classes: it has a raster attribute table with names, or a
  // colour table. Its categories name the values. A table of value ranges over cells that are
  // not whole numbers (a Float32 band, a scaled one) names values no class can each stand for:
  // its Categories are listed, but the raster is not Categorical, and its names are not kept.
  bool Categorical = false;
  std::vector<TRasterCategory> Categories;
};

TRasterDescription DescribeRaster(const std::string& path);

enum class TResampling { Nearest, Bilinear, Cubic, Average };

struct TWarpRequest {
  TResampling Resampling = TResampling::Bilinear;  // a categorical raster is read by Nearest
  bool AsNumbers = false;  // a categorical raster read by Resampling all the same
  // The raster's value for no data, in place of its own (none: its own, if it has one).
  std::optional<double> SourceNull;
  float Null = 3.4e38f;  // what cells without data become
  std::function<bool(double)> Progress;  // share done, 0 to 1; false cancels
};

// Band 1 of Path onto Grid: Cells (Grid.CellCount(), north row first) get the value at each
// cell's centre by the request's resampling; cells the raster does not cover, or covers only
// with no data or with cells its band's mask hides (an alpha band of any type, a mask of the
// raster or of the band, as gdalwarp heeds them), get Request.Null. Returns the raster's description. Resampling runs on every
// core. Only the part under the grid is read, from the raster's coarsest overview whose cells
// are no larger than the grid's (else the raster itself); a part of more than 250 million
// cells at that level, counting for a VRT the cells of the files it names under that part, is
// refused with its size, not read. GDAL's block cache and the warper's buffers are each held
// to 16 bytes a cell of the grid (at least 64 MB) meanwhile. A VRT that names a local file
// that is not a regular file (a FIFO, a device), or standard input, is refused unopened.
TRasterDescription WarpRaster(const std::string& path, const TLonLatGrid& grid, const TWarpRequest& request,
                              std::span<float> cells);

}  // namespace quorvan::rasters
