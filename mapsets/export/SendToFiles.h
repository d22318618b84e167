#pragma once
// The files that send-to writes for MapInfo and Surfer besides the grids themselves: the names
// it gives them and the MapInfo workspace that opens the grids with their legends.

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvan {

class TGrid;
class TGridTheme;

// Every character outside A-Z, a-z and 0-9 becomes "_", a leading digit gets "_" in front, and
// the result is cut to 30 characters: "2005 Yield/ha" gives "_2005_Yield_ha".
QString MakeSafeName(const QString& name);

// A Surfer grid keeps the layer's name ("A B.grd"); only "/", which would lead into another
// folder, becomes "_".
QString SurferGridName(const QString& layerName);

// The legend of a layer's MapInfo raster: for every range of Theme in order, a double quote,
// the range's upper bound (numeric layer) or category value (categorical), three blanks, the
// range's label and a double quote; the entries joined by ",".
QString MapInfoLegend(const TGrid& layer, const TGridTheme& theme);

// One raster sent to MapInfo: its table and its legend.
struct TSendEntry {
  QString Table;
  QString Legend;
};

// The workspace FileName that opens every entry's table in a map window of its own with its
// legend. EInOutError, with "TSendToMapInfo.WriteWorkspace: " before the reason, when it
// cannot be written; the old file then stays.
void WriteMapInfoWorkspace(const QString& fileName, const std::vector<TSendEntry>& entries);

}  // namespace quorvan
