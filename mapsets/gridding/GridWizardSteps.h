#pragma once
// What the map-set creation wizard does to its set beyond the map set's own steps, without
// widgets, so that the wizard and qv-grid do it alike: which data files it takes, the
// variogram model its Fit Model button fits, and the empty map set it configures.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "mapsets/model/FileInfo.h"

#include "mapsets/gridding/Kriging.h"

namespace quorvan {

class TColumnInfo;
class TGridSet;

// The most data files and checked columns one map creation takes.
inline constexpr int MaxSourceFiles = 20;
inline constexpr int MaxSelectedColumns = 100;

// The vector file kind the wizard reads a data file as, by its extension in any case: ".shp" a
// shapefile, ".tab" a MapInfo table, ".csv", ".txt" and ".tsv" delimited text (whose point
// columns and coordinate system the user gives); nothing for any other file.
std::optional<std::uint8_t> GriddingFileKind(const QString& fileName);
// The vector file kind of a field boundary: a MapInfo table for ".tab" in any case, any other
// name a shapefile.
std::uint8_t BoundaryFileKind(const QString& fileName);

// The columns (indexes into Names, a delimited text file's column names) first offered as a
// point's X and Y: those whose names say so (x/lon/long/longitude/easting/east, y/lat/latitude/
// northing/north, any case), else the first and the second; -1 when there are none.
int GuessXColumn(const QStringList& names);
int GuessYColumn(const QStringList& names);

// Whether a data file of Kind must be told its coordinate system before it is gridded, because
// nothing says what its positions are in. A system chosen in Settings ("CoordinateSystem"), a
// ".prj" file beside it or a MapInfo table's own says it; for delimited text, so do the columns
// of X and Y (the settings "XColumn" and "YColumn") named as longitude and latitude (lon or
// longitude, lat or latitude, any case). Otherwise the user must give the system, whatever the
// positions look like (kilometres from 0 to 6 look like degrees); "EPSG:4326" confirms degrees.
// The errors of reading the file pass to the caller.
bool SourceNeedsSystem(const QString& fileName, std::uint8_t kind, const TFormatSettings& settings);
// The positions of the file as it holds them, for a message that asks their system: "X from 0.6
// to 4.9, Y from 0.5 to 5.7"; empty when they cannot be read.
QString StoredPositionRange(const QString& fileName, std::uint8_t kind, const TFormatSettings& settings);
// The setting Name (any case) of Settings, trimmed; empty when there is none.
QString FormatSetting(const TFormatSettings& settings, const char* name);

// A grid of more cells is refused by qv-grid before gridding unless --max-cells allows it
// (4000 x 4000, the largest layers the program is planned for).
inline constexpr long long DefaultMaxGridCells = 16'000'000;

// A variogram model fitted to a layer's points, with the lags it was fitted to.
struct TFittedVariogram {
  TVariogramModel model;  // as fitted: shown to 4 significant digits, gridded with unrounded
  int lagCount = 0;
  double lagWidth = 0;     // metres; the lags reach lagCount · lagWidth
  int lagsWithPairs = 0;
  int points = 0;          // the points whose pairs make the lags
};

// The variogram model of type ModelType (0 spherical, 1 Gaussian, 2 exponential) fitted by
// weighted least squares to the experimental variogram of the points of Layer (from 1), as the
// variogram window shows it: 25 lags up to half the diagonal of the set's bounds (so the lags
// follow the extent), over every pair of at most 4000 points taken evenly from the file. Errors
// of the fit are thrown.
TFittedVariogram FitLayerVariogram(const TGridSet& set, int layer, int modelType);

// "spherical model, nugget 0.5, partial sill 2.25, range 600 m": the sill is the partial sill,
// the range the practical range, in metres or, given Unit and the metres in one Unit, in that.
QString VariogramModelText(const TVariogramModel& model, const QString& unit = QStringLiteral("m"),
                           double metresPerUnit = 1);
// "Fitted variogram: " the model, then the lags it was fitted to.
QString FittedVariogramText(const TFittedVariogram& fit);
// Which points make a cell under a column's settings: "the 6 nearest points", "every point
// within 40 m", "every point".
QString CellPointsText(const TColumnInfo& column);

// The wizard's empty map set: no layers and no points (those loaded on the way were made for
// another grid); the caller has set the geometry (SetGeometry), unless a boundary file gave it.
void ClearForEmptyGridSet(TGridSet& set);
// What the user is told about it: its name (Name; UntitledMapSetName when empty), grid and cell
// size.
QString EmptyGridSetMessage(const TGridSet& set, const QString& name);

}  // namespace quorvan
