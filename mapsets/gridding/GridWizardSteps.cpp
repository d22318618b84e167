#include "mapsets/gridding/GridWizardSteps.h"

#include <QFileInfo>
#include <algorithm>
#include <initializer_list>

#include "mapsets/gridding/MapCreation.h"
#include "mapsets/gridding/VariogramFit.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/Distances.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/ProgramOptions.h"

namespace quorvan {

std::optional<std::uint8_t> GriddingFileKind(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("shp")) return TMapFile::kShapefile;
  if (suffix == QLatin1String("tab")) return TMapFile::kMapInfoTable;
  if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv"))
    return TMapFile::kDelimitedText;
  return std::nullopt;
}

namespace {

int GuessPointColumn(const QStringList& names, std::initializer_list<const char*> candidates, int fallback) {
  for (const char* candidate : candidates)
    for (int i = 0; i < names.size(); ++i)
      if (names[i].trimmed().compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) return i;
  return std::min(fallback, int(names.size()) - 1);
}

}  // namespace

int GuessXColumn(const QStringList& names) {
  return GuessPointColumn(names, {"x", "lon", "long", "longitude", "easting", "east"}, 0);
}

int GuessYColumn(const QStringList& names) {
  return GuessPointColumn(names, {"y", "lat", "latitude", "northing", "north"}, 1);
}

TVariogramModel FitLayerVariogram(const TGridSet& set, int layer, int modelType) {
  TGriddingPoints points = LayerPoints(set, set.GetLayer(layer), false);
  // Every pair of at most this many points (evenly taken from the file): a second's work.
  constexpr int kFitPoints = 4000;
  if (points.Count() > kFitPoints) {
    TGriddingPoints some;
    for (int k = 0; k < kFitPoints; ++k) {
      const std::size_t i = std::size_t(double(k) * points.Count() / kFitPoints);
      some.positions.push_back(points.positions[i]);
      some.values.push_back(points.values[i]);
    }
    points = std::move(some);
  }
  const double half = GeodesicDistance(set.MinLon(), set.MinLat(), set.MaxLon(), set.MaxLat()) / 2;
  return FitVariogram(ExperimentalVariogram(points, half, 25), std::max(0, modelType));
}

void ClearForEmptyGridSet(TGridSet& set) {
  while (set.LayerCount() > 0) set.DeleteLayer(set.LayerCount());
  set.FPoints.clear();
}

QString EmptyGridSetMessage(const TGridSet& set) {
  return QStringLiteral("Map Set \"%1\" has been configured to a %2 X %3 grid with a cell size "
                        "of %4.\nUse the 'Add New Layers' or 'Import' option to add layers")
      .arg(set.FFileName)
      .arg(set.Columns())
      .arg(set.Rows())
      .arg(DistanceText(set.CellSize(), 4));
}

}  // namespace quorvan
