#pragma once
// The kinds of vector file set the map set reads points and boundaries from and exports its
// cells to. The numbers are stored: a map set's source files keep their kind (TFileInfo).
// TMapFile reads and writes them, one format class per kind (mapsets/io/vector/).

#include <cstdint>

namespace quorvan {

enum TVectorFileKind : std::uint8_t {
  kMapInfoTable = 1,        // ".tab" with its ".dat" (or ".dbf"), ".id", ".map" and ".ind"
  kShapefile = 2,           // ".shp", ".shx", ".dbf" and ".prj"
  kDBase = 3,               // ".DBF"
  kCommaSeparated = 4,      // ".CSV"
  kAgLeaderTarget = 5,      // ".TGT", a target raster of application rates
  kMapInfoInterchange = 6,  // ".MIF" and ".MID"
};

}  // namespace quorvan
