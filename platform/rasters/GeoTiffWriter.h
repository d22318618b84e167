#pragma once
// A grid written as a GeoTIFF through GDAL: one Float32 band, the null value as no-data,
// geographic WGS 84 (EPSG:4326), DEFLATE compression in 256 x 256 tiles, and overviews (by
// averaging, or by the nearest cell for categories) down to the first level that fits in
// one tile. As a Cloud-Optimized GeoTIFF on request (GDAL's COG layout: overviews first,
// 512 x 512 tiles). Categories become a raster attribute table (value, name and colour),
// which GDAL keeps in the ".aux.xml" sidecar.
//
// Contract: the file is written under a new name beside Path and renamed into place when
// complete, its sidecar with it; every side file of the raster Path held (its overviews, mask,
// sidecar) that the new file has not is removed in the same commit, and another user's side
// file in a shared folder refuses the export (platform/rasters/StagedPath.h). A failure throws
// ERasterError with GDAL's reason and leaves Path as it was.
// Compression runs on every core.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/rasters/RasterRecords.h"

namespace quorvan::rasters {

struct TGeoTiffOptions {
  bool CloudOptimized = false;
  float NoData = 3.4e38f;
  std::string Description;  // the band's description: the layer's name
  std::string Units;
  // For a categorical grid: its categories (the attribute table), and nearest overviews.
  bool Categorical = false;
  std::vector<TRasterCategory> Categories;
  // Called with the share done (0 to 1); false cancels, and then ERasterError says so.
  std::function<bool(double)> Progress;
};

// Cells: Grid.CellCount() values, north row first (the library reads them, never writes;
// the span is not const only because GDAL's memory driver takes a plain pointer).
void WriteGeoTiff(const std::string& path, const TLonLatGrid& grid, std::span<float> cells,
                  const TGeoTiffOptions& options);

// The overview factors: 2, 4, 8, ... down to the first level whose larger side is at most
// BlockSize cells; none for a grid that fits in one block.
std::vector<int> OverviewLevels(int columns, int rows, int blockSize = 256);

}  // namespace quorvan::rasters
