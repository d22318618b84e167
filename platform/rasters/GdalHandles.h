#pragma once
// Owners of GDAL's handles inside the library, so that every way out releases them.

#include <gdal.h>
#include <ogr_srs_api.h>

#include <memory>
#include <string>

#include "platform/rasters/RasterRecords.h"

namespace quorvan::rasters {

struct DatasetCloser {
  void operator()(GDALDatasetH dataset) const {
    if (dataset) GDALClose(dataset);
  }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

struct SrsReleaser {
  void operator()(OGRSpatialReferenceH srs) const {
    if (srs) OSRRelease(srs);
  }
};
using Srs = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SrsReleaser>;

// Geographic WGS 84 with longitude first, as the grids are laid out.
Srs Wgs84();

// A MEM dataset over Cells (Grid.CellCount() floats, north row first; not copied, so they must
// outlive it), placed and described as Grid in WGS 84.
Dataset MemoryDataset(const TLonLatGrid& grid, float* cells);

// "<what> <file>: <reason>", the reason GDAL's own when it gave one.
[[noreturn]] void Fail(const std::string& what, const std::string& file, const std::string& gdalReason);

}  // namespace quorvan::rasters
