// The raster library as the program links it: each call goes to the GDAL part, loaded on the
// first call. Without the part a call fails with ERasterError, the reason in the text.
#include "platform/geo/GeoPart.h"
#include "platform/rasters/GeoTiffWriter.h"
#include "platform/rasters/RasterReader.h"

namespace quorvan::rasters {
namespace {

const geo::TGeoPart& Part() {
  try {
    return geo::GeoPart();
  } catch (const geo::EGeoPartMissing& missing) {
    throw ERasterError(missing.what());
  }
}

}  // namespace

void WriteGeoTiff(const std::string& path, const TLonLatGrid& grid, std::span<float> cells,
                  const TGeoTiffOptions& options) {
  Part().WriteGeoTiff(path, grid, cells, options);
}

std::vector<int> OverviewLevels(int columns, int rows, int blockSize) {
  return Part().OverviewLevels(columns, rows, blockSize);
}

TRasterDescription DescribeRaster(const std::string& path) { return Part().DescribeRaster(path); }

TRasterDescription WarpRaster(const std::string& path, const TLonLatGrid& grid, const TWarpRequest& request,
                              std::span<float> cells) {
  return Part().WarpRaster(path, grid, request, cells);
}

}  // namespace quorvan::rasters
