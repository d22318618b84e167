#pragma once
// The kinds of vector file set the map set reads points and boundaries from and exports its
// cells to. The numbers are stored: a map set's source files keep their kind (TFileInfo).
// TMapFile reads and writes them, one format class per kind (mapsets/io/vector/).

#include <cstdint>

namespace quorvan {

enum TVectorFileKind : std::uint8_t {
  kMapInfoTable = 1,        // ".tab" with its ".dat" (or ".dbf"), ".id", ".map" and ".ind"
  kShapefile = 2,           // ".shp", ".shx", ".dbf" and ".prj"
  kDBase = 3,               // ".dbf"
  kCommaSeparated = 4,      // ".csv"
  kAgLeaderTarget = 5,      // ".TGT", a target raster of application rates
  kMapInfoInterchange = 6,  // ".MIF" and ".MID"
  kDelimitedText = 7,       // points in delimited text (".csv", ".txt", ...), read only
};

}  // namespace quorvan
