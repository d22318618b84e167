/*
 * Helpers behind the gridding wizard's steps. They decide a source file's kind from its extension,
 * guess the coordinate columns, read format settings, and ask whether a coordinate system must be
 * given. They also fit a variogram to a layer's points and word settings and results for display.
 * They share no state: SourceNeedsSystem reads the settings through FormatSetting, and
 * FittedVariogramText builds on VariogramModelText.
 */
#include "mapsets/gridding/GridWizardSteps.h"

#include <QFileInfo>
#include <algorithm>
#include <initializer_list>

#include "mapsets/gridding/MapCreation.h"
#include "mapsets/gridding/VariogramFit.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/SourceFile.h"
#include "mapsets/model/Distances.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/FileInfo.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/text/NumberText.h"

namespace quorvan {

std::optional<std::uint8_t> GriddingFileKind(const QString& fileName) {
  // The suffix is compared lower-cased. Any other extension gives no kind.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("shp")) return TMapFile::kShapefile;
  if (suffix == QLatin1String("tab")) return TMapFile::kMapInfoTable;
  if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv"))
    return TMapFile::kDelimitedText;
  return std::nullopt;
}

std::uint8_t BoundaryFileKind(const QString& fileName) {
  // Any name not ending in .tab, in any letter case, is read as a shapefile.
  return fileName.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive) ? TMapFile::kMapInfoTable : TMapFile::kShapefile;
}

namespace {

int GuessPointColumn(const QStringList& names, std::initializer_list<const char*> candidates, int fallback) {
  // Candidates are tried in order across all names, so an earlier candidate wins wherever it sits.
  // With no match, the fallback is cut to the last index: names {"Yield"} give 0 for Y, and an
  // empty list gives -1.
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

QString FormatSetting(const TFormatSettings& settings, const char* name) {
  // Keys match in any letter case. The first match wins, and its value is trimmed.
  for (const auto& [key, value] : settings)
    if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value.toString().trimmed();
  return {};
}

bool SourceNeedsSystem(const QString& fileName, std::uint8_t kind, const TFormatSettings& settings) {
  if (!FormatSetting(settings, "CoordinateSystem").isEmpty()) return false;
  if (kind == TMapFile::kDelimitedText) {
    // Read no further than the names: the form asks this as the columns change.
    if (QFileInfo(TVectorFileSet(fileName).Sibling(".prj")).isFile()) return false;
    const auto named = [](const QString& column, std::initializer_list<const char*> names) {
      for (const char* name : names)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    return !(named(FormatSetting(settings, "XColumn"), {"lon", "longitude"}) && named(FormatSetting(settings, "YColumn"), {"lat", "latitude"}));
  }
  TSourceFile file(fileName, kind, settings);
  file.ReadStructure();
  return !file.SaysCoordinateSystem();
}

QString StoredPositionRange(const QString& fileName, std::uint8_t kind, const TFormatSettings& settings) {
  try {
    TSourceFile file(fileName, kind, settings);
    file.ReadStructure();
    return file.StoredRangeText();
  } catch (const std::exception&) {
    return {};
  }
}

TFittedVariogram FitLayerVariogram(const TGridSet& set, int layer, int modelType) {
  TGriddingPoints points = LayerPoints(set, set.GetLayer(layer), false);
  // Every pair of at most this many points (evenly taken from the file): a second's work.
  constexpr int kFitPoints = 4000;
  if (points.Count() > kFitPoints) {
    TGriddingPoints some;
    for (int k = 0; k < kFitPoints; ++k) {
      // The index floor(k*n/4000) spreads the picks over the file: n = 10000 gives 0, 2, 5, 7, and
      // so on up to 9997.
      const std::size_t i = std::size_t(double(k) * points.Count() / kFitPoints);
      some.positions.push_back(points.positions[i]);
      some.values.push_back(points.values[i]);
    }
    points = std::move(some);
  }
  TFittedVariogram fit;
  fit.lagCount = 25;
  // Lags cover half the diagonal of the set's extent in 25 equal widths: a 2000 m diagonal gives
  // 25 lags of 40 m, up to 1000 m.
  const double half = GeodesicDistance(set.MinLon(), set.MinLat(), set.MaxLon(), set.MaxLat()) / 2;
  fit.lagWidth = half / fit.lagCount;
  fit.points = points.Count();
  const std::vector<TVariogramLag> lags = ExperimentalVariogram(points, half, fit.lagCount);
  // Counts the lags that hold at least one pair, a figure FittedVariogramText shows.
  for (const TVariogramLag& lag : lags) fit.lagsWithPairs += lag.pairs > 0;
  // A negative model type falls back to 0.
  fit.model = FitVariogram(lags, std::max(0, modelType));
  return fit;
}

namespace {

QString Number(double v) { return QString::fromStdString(FormatGeneral(v, 4)); }

}  // namespace

QString VariogramModelText(const TVariogramModel& model, const QString& unit, double metresPerUnit) {
  static const char* const names[] = {"spherical", "Gaussian", "exponential"};
  return QStringLiteral("%1 model, nugget %2, partial sill %3, range %4 %5")
      .arg(QLatin1String(names[std::clamp(model.type, 0, 2)]), Number(model.nugget), Number(model.sill),
           Number(model.range / metresPerUnit), unit);
}

QString FittedVariogramText(const TFittedVariogram& fit) {
  return QStringLiteral("Fitted variogram: %1; to %2 lags of %3 m up to %4 m (%5 holding pairs of %6 points)")
      .arg(VariogramModelText(fit.model), QString::number(fit.lagCount), Number(fit.lagWidth),
           Number(fit.lagWidth * fit.lagCount), QString::number(fit.lagsWithPairs), QString::number(fit.points));
}

QString CellPointsText(const TColumnInfo& column) {
  const QString nearest = QStringLiteral("the %1 nearest points").arg(column.FNumPoints);
  const QString within = QStringLiteral(" within %1 m").arg(Number(column.FMaxDistance));
  // The number of points takes precedence, then the distance, then the cell radius. For example,
  // 16 points with a 50 m limit read "the 16 nearest points within 50 m".
  if (column.FUseNumPoints) return column.FUseMaxDistance ? nearest + within : nearest;
  if (column.FUseMaxDistance) return QStringLiteral("every point") + within;
  if (column.FUseCellRadius) return QStringLiteral("every point within %1 cells").arg(column.FCellRadius);
  return QStringLiteral("every point");
}

void ClearForEmptyGridSet(TGridSet& set) {
  while (set.LayerCount() > 0) set.DeleteLayer(set.LayerCount());
  set.FPoints.clear();
}

QString EmptyGridSetMessage(const TGridSet& set, const QString& name) {
  return QStringLiteral("Map Set \"%1\" has been configured to a %2 X %3 grid with a cell size "
                        "of %4.\nUse the 'Add New Layers' or 'Import' option to add layers")
      .arg(name.isEmpty() ? UntitledMapSetName : name)
      .arg(set.Columns())
      .arg(set.Rows())
      .arg(DistanceText(set.CellSize(), 4));
}

}  // namespace quorvan
