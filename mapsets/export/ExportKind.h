#pragma once
// The export commands of the main window, as the export-layers dialog tells them apart: the
// two send-to commands and the exports of the Export menu.

namespace quorvan {

enum class TExportKind : int {
  SendToMapInfo = 1,
  SendToSurfer = 2,
  Raster = 3,        // a grid file of one layer
  Points = 4,        // a point per cell: MapInfo table, shapefile or MIF/MID
  Regions = 5,       // a square per cell, in the same files
  Contours = 6,      // the contours of one layer
  Data = 7,          // the cells' values: dBase or CSV
  Picture = 8,       // a map window's picture
  Prescription = 9,  // an Ag Leader target raster of one layer
  SendToGeoTiff = 10,  // GeoTIFFs of the layers in a chosen folder
};

// Whether the command works on one layer (or window) only.
constexpr bool TakesOneLayer(TExportKind kind) {
  return kind == TExportKind::Raster || kind == TExportKind::Contours || kind == TExportKind::Picture ||
         kind == TExportKind::Prescription;
}

}  // namespace quorvan
