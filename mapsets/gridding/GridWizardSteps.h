#pragma once
// What the map-set creation wizard does to its set beyond the map set's own steps, without
// widgets, so that the wizard and qv-grid do it alike: which data files it takes, the
// variogram model its Fit Model button fits, and the empty map set it configures.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "mapsets/gridding/Kriging.h"

namespace quorvan {

class TGridSet;

// The most data files and checked columns one map creation takes.
inline constexpr int MaxSourceFiles = 20;
inline constexpr int MaxSelectedColumns = 100;

// The vector file kind the wizard reads a data file as, by its extension in any case: ".shp" a
// shapefile, ".tab" a MapInfo table, ".csv", ".txt" and ".tsv" delimited text (whose point
// columns and coordinate system the user gives); nothing for any other file.
std::optional<std::uint8_t> GriddingFileKind(const QString& fileName);

// The columns (indexes into Names, a delimited text file's column names) first offered as a
// point's X and Y: those whose names say so (x/lon/long/longitude/easting/east, y/lat/latitude/
// northing/north, any case), else the first and the second; -1 when there are none.
int GuessXColumn(const QStringList& names);
int GuessYColumn(const QStringList& names);

// The variogram model of type ModelType (0 spherical, 1 Gaussian, 2 exponential) fitted by
// weighted least squares to the experimental variogram of the points of Layer (from 1), as the
// variogram window shows it: 25 lags up to half the diagonal of the set's bounds, over every
// pair of at most 4000 points taken evenly from the file. Errors of the fit are thrown.
TVariogramModel FitLayerVariogram(const TGridSet& set, int layer, int modelType);

// The wizard's empty map set: no layers and no points (those loaded on the way were made for
// another grid); the caller has set the geometry (SetGeometry), unless a boundary file gave it.
void ClearForEmptyGridSet(TGridSet& set);
// What the user is told about it: its name, grid and cell size.
QString EmptyGridSetMessage(const TGridSet& set);

}  // namespace quorvan
