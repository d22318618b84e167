// Map creation from point and region files: geometry, loading the points, the field boundary
// and the three ways of filling a layer.
#include "mapsets/gridding/MapCreation.h"
#include "mapsets/gridding/InverseDistance.h"
#include "mapsets/gridding/Kriging.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "mapsets/model/Distances.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/SourceFile.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/gridding/PointInRegion.h"
#include "mapsets/options/RegistryStrings.h"
#include "mapsets/io/TextHelpers.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

[[noreturn]] void Refuse(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Object Row of the file as a point: false when it has no readable position.
bool ReadPointObject(TSourceFile& file, int row, QStringList* values, double& lat, double& lon) {
  bool isPoint = false;
  return file.ReadRow(row, values, lat, lon, isPoint);
}

// The parts of object Row as rings; false (and Region empty) when it has none.
bool ReadObjectRegion(TSourceFile& file, int row, TRegion& region) {
  region.clear();
  const int parts = file.GetPartCount(row);
  if (parts <= 0) return false;
  region.resize(std::size_t(parts));
  for (int p = 0; p < parts; ++p) {
    TRing& ring = region[std::size_t(p)];
    ring.resize(std::size_t(file.GetPartLength(p)));
    for (std::size_t k = 0; k < ring.size(); ++k) file.GetVertex(p, int(k), ring[k].X, ring[k].Y);
  }
  return true;
}

double NumberOr(const QString& text, double fallback) {
  double v = 0;
  return ParseDouble(text.toStdString(), v) ? v : fallback;
}

bool IsNullText(const QString& text) { return text.compare(QLatin1String("<Null>"), Qt::CaseInsensitive) == 0; }

QString Quoted(const QString& fileName) { return QLatin1Char('"') + fileName + QLatin1Char('"'); }

// The cells of Layer that hold a value.
int CellsWithValue(const TGridSet& set, const TGrid& layer) {
  int count = 0;
  for (int c = 1; c <= set.Columns(); ++c) {
    const std::span<const double> column = layer.Cells()[c];
    for (int r = 1; r <= set.Rows(); ++r) count += !IsNullCellValue(column[std::size_t(r)]);
  }
  return count;
}

// Why a filler left cells without a value, in the words of its method.
struct TFillCauses {
  QString caption;        // of the warning: the method
  QString reached;        // "points reached", "regions held"
  QString unreachedCell;  // "a cell no point reaches", "a cell in no region with a value"
  QString unreached;      // why no point or region reached any cell
  QString undefined;      // why cells reached have no estimate
  int singular = 0;       // kriging: the cells whose points made a singular system, left null
};

// Why the NullReached cells reached have no estimate.
QString NoEstimateText(const TFillCauses& causes, int nullReached) {
  const QString singular =
      QStringLiteral("the points nearest them make a singular kriging system. Points at one place need a nugget.");
  if (causes.singular == 0) return causes.undefined;
  if (causes.singular >= nullReached) return singular;
  return QStringLiteral("for %1 of them %2 For the other %3 %4")
      .arg(QString::number(causes.singular), singular, QString::number(nullReached - causes.singular),
           causes.undefined);
}

// The one rule of the fillers (GridSet.h), once Layer is filled: Fill.cells were to be filled,
// Fill.unreached of them took Default, and those that hold no value now are counted here. A
// layer with no cell that holds a value is refused, naming the layer and the cause; cells
// reached and yet null are told. The fill is kept in Fills (the set's LayerFills).
void TellFill(TGridSet& set, std::vector<TLayerFill>& fills, const TGrid& layer, TLayerFill fill, double defaultValue,
              const QString& defaultText, const TFillCauses& causes) {
  const int nulls = fill.cells - CellsWithValue(set, layer);
  fill.nullReached = nulls - (IsNullCellValue(defaultValue) ? fill.unreached : 0);
  const int index = set.IndexOf(layer.Id());
  if (index >= 1 && std::size_t(index) <= fills.size()) fills[std::size_t(index - 1)] = fill;

  const QString name = layer.Name();
  const QString noEstimate = NoEstimateText(causes, fill.nullReached);
  if (nulls == fill.cells) {
    const QString defaultNull = QStringLiteral("the default of %1 (%2) is null").arg(causes.unreachedCell, defaultText);
    QString why;
    if (fill.cells == 0)
      why = QStringLiteral("no cell of the grid lies within the field boundary.");
    else if (fill.nullReached == 0)
      why = QStringLiteral("%1, and %2.").arg(causes.unreached, defaultNull);
    else if (fill.unreached == 0)
      why = QStringLiteral("none of its %1 cells has an estimate: %2").arg(QString::number(fill.cells), noEstimate);
    else
      why = QStringLiteral("%1 of its %2 cells took the default, and %3; the other %4 have no estimate: %5")
                .arg(QString::number(fill.unreached), QString::number(fill.cells), defaultNull,
                     QString::number(fill.nullReached), noEstimate);
    Refuse(QStringLiteral("The layer %1 has no cell with a value: %2").arg(name, why));
  }
  if (fill.nullReached > 0)
    host::Prompts().Message(QStringLiteral("%1 cells of %2 have no estimate, though %3 them: %4")
                                .arg(QString::number(fill.nullReached), name, causes.reached, noEstimate),
                            causes.caption, host::MessageIcon::Warning, host::Buttons::Ok);
}

// Why no point reached any cell of Layer under Column's neighbourhood, Points the points it had.
QString NoPointReachedText(const TGridSet& set, const TGrid& layer, const TColumnInfo& column, int points) {
  if (points == 0) {
    const int zeros = column.FSkipZeros ? ZeroValuedPoints(set, layer) : 0;
    return zeros > 0 ? QStringLiteral("column %1 has no point to grid: Skip Zeros leaves out its %2 points of value 0")
                           .arg(column.FName, QString::number(zeros))
                     : QStringLiteral("column %1 has no point with a value").arg(column.FName);
  }
  if (column.FUseMaxDistance) return QStringLiteral("no point lies within the search radius of any cell");
  return QStringLiteral("no point lies within %1 cells of any cell").arg(std::max(0, column.FCellRadius));
}

QString BeyondCellValuesText(const QString& what) {
  return QStringLiteral("%1 undefined or beyond the values a cell holds (%2).").arg(what, QLatin1String(CellRangeText));
}

int CellCount(double cells) {
  const double n = std::nearbyint(cells) + 1;  // nearest, halves to the even one
  return n < double(INT_MAX) ? int(n) : INT_MAX;
}

}  // namespace

void ReadMapFileRegions(TSourceFile& file, TRegionList& regions) {
  TRegionList read;
  TRegion region;
  for (int row = 1; row <= file.ObjectCount(); ++row)
    if (ReadObjectRegion(file, row, region)) read.push_back(std::move(region));
  regions = std::move(read);
}

void ReadPointRegions(TSourceFile& file, TRegionList& regions) {
  TRegionList read;
  for (int row = 1; row <= file.ObjectCount(); ++row) {
    double lat = 0, lon = 0;
    if (!ReadPointObject(file, row, nullptr, lat, lon)) continue;
    ReadObjectRegion(file, row, read.emplace_back());
  }
  regions = std::move(read);
}

void TGridSet::ComputeGeometry() {
  if (FFixedGeometry) return;
  TGridGeometry g = FGeometry;
  if (!(g.MinLat <= g.MaxLat && g.MinLon <= g.MaxLon) || !(g.CellSize > 0) || !std::isfinite(g.CellSize)) {
    g.Cells.Columns = g.Cells.Rows = 0;
    ApplyGeometry(g);
    return;
  }
  TLonLatGrid& cells = g.Cells;
  cells.South = g.MinLat - g.CellSize / MetersPerDegree;
  g = WithCellSizesInDegrees(g);
  cells.West = g.MinLon - cells.CellWidth;
  cells.Columns = CellCount(
      DistanceInMeters(cells.West, g.MinLat, g.MaxLon + cells.CellWidth, g.MinLat, g.LonScale) / g.CellSize);
  cells.Rows = CellCount(
      DistanceInMeters(g.MinLon, cells.South, g.MinLon, g.MaxLat + cells.CellHeight, g.LonScale) / g.CellSize);
  ApplyGeometry(g);
}

bool TGridSet::LoadPoints() {
  const auto selected = [](const TFileInfo& file, int column) {
    return column < int(file.FSelected.size()) && file.FSelected.test(std::size_t(column));
  };
  bool anySelected = false;
  for (int f = 1; f <= FileCount(); ++f)
    for (int i = 1; i <= GetFile(f).ColumnCount(); ++i) anySelected = anySelected || selected(GetFile(f), i);
  if (!anySelected) Refuse(QStringLiteral("No column of the data files is selected: there is nothing to grid."));

  DeleteAllLayers();
  std::vector<TXYZRecord>().swap(FPoints);
  for (auto& file : FFiles) file->FTempTable.clear();

  if (FBoundaryFile.isEmpty() && !FFixedGeometry) {
    ClearBounds();
    for (auto& info : FFiles) {
      TSourceFile file(info->FFileName, info->FFileKind, info->FFormatSettings);
      file.ReadStructure();
      if (file.ObjectCount() == 0) continue;  // an empty file has no extent to take in
      double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
      file.GetExtents(minLat, minLon, maxLat, maxLon);
      SetBounds(std::min(MinLat(), minLat), std::min(MinLon(), minLon), std::max(MaxLat(), maxLat),
                std::max(MaxLon(), maxLon));
    }
    ComputeGeometry();
  }
  if (Columns() < 1 || Rows() < 1)
    Refuse(QStringLiteral("The map set has no cells: the data hold no objects or the cell size is not above 0."));
  if (Columns() > MaxGridDimension || Rows() > MaxGridDimension)
    Refuse(QStringLiteral("A map of %1 x %2 cells is too large (at most %3 on each side): choose a larger cell size.")
               .arg(Columns())
               .arg(Rows())
               .arg(MaxGridDimension));

  // Started again for each file; closed once at the end.
  const auto fileMessage = [this](int f) { return QStringLiteral("File : ") + GetFile(f).FFileName; };
  host::ProgressJob job(QStringLiteral("Loading Files ..."), fileMessage(1));
  for (int f = 1; f <= FileCount(); ++f) {
    TFileInfo& info = EditFile(f);
    if (f > 1) job.Start(QStringLiteral("Loading Files ..."), fileMessage(f));
    info.FFirstLayer = LayerCount() + 1;
    info.FPointCount = 0;
    TSourceFile file(info.FFileName, info.FFileKind, info.FFormatSettings);
    file.ReadStructure();
    if (!FBoundaryFile.isEmpty() || FFixedGeometry) {
      double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
      file.GetExtents(minLat, minLon, maxLat, maxLon);  // refuses coordinates it cannot place
    }

    struct TLayerColumn {
      TGrid* layer;
      int valueIndex;
      int column;  // from 0 in the row's texts
      QHash<QString, int> labels;
      QStringList labelList;  // the layer's labels once the file is read
    };
    std::vector<TLayerColumn> layers;
    const QString baseName = QFileInfo(info.FFileName).completeBaseName();
    for (int i = 1; i <= info.ColumnCount(); ++i) {
      if (!selected(info, i)) continue;
      if (job.Cancelled()) return false;
      const TColumnInfo& column = info.GetColumn(i);
      TGrid& layer = AddLayer(std::make_unique<TGrid>(*this));
      layer.SetName(NameFromData(baseName + QLatin1Char('.') + column.FName));
      layer.SetSourceFileName(info.FFileName);
      layer.SetSourceFile(f);
      layer.SetSourceColumn(i);
      layer.SetNumeric(column.FFieldType != 'C');
      layers.push_back({&layer, layer.PointValueIndex(), i - 1, {}, {}});
    }
    info.FFirstPoint = static_cast<int>(FPoints.size());

    const int count = file.ObjectCount();
    QStringList texts;
    for (int row = 1; row <= count; ++row) {
      if (job.Cancelled()) return false;
      double lat = 0, lon = 0;
      if (ReadPointObject(file, row, &texts, lat, lon)) {
        ++info.FPointCount;
        TXYZRecord& point = FPoints.emplace_back();
        point.X = lon;
        point.Y = lat;
        for (TLayerColumn& entry : layers) {
          const QString text = entry.column < texts.size() ? texts[entry.column] : QString();
          double v;
          if (entry.layer->Numeric()) {
            // A blank field or a text that is no number gives this layer no value here: as 0
            // it would pull the surface towards 0.
            v = NumberOr(text, NullCellValue);
          } else {
            auto found = entry.labels.constFind(text);
            if (found == entry.labels.constEnd()) {
              found = entry.labels.insert(text, int(entry.labelList.size()));
              entry.labelList.append(text);
            }
            v = *found;
          }
          point.SetValue(entry.valueIndex, v);
        }
      }
      if ((row % 500 == 0 || row == count) && !job.Step(int(std::int64_t(row) * 100 / count))) return false;
    }
    for (TLayerColumn& entry : layers) entry.layer->SetLabels(std::move(entry.labelList));
    info.FLastPoint = static_cast<int>(FPoints.size()) - 1;
    if (!layers.empty() && info.FPointCount == 0)
      Refuse(QStringLiteral("The data file %1 holds no object with a position: it cannot be gridded.")
                 .arg(Quoted(info.FFileName)));
  }
  return !job.Cancelled();
}

struct TGridSet::TPolygonsRead {
  QString file;
  TRegionList regions;
};

bool TGridSet::CreateMaps() {
  // The layers are being made: filling them is part of their adding, no step of its own.
  const TUndoPause making(*FHistory);
  if (LayerCount() == 0) Refuse(QStringLiteral("There are no layers to create: no data have been loaded."));
  if (Columns() < 1 || Rows() < 1) Refuse(QStringLiteral("The map set has no cells to fill."));
  if (!FBoundaryFile.isEmpty() && FBoundary.empty())
    Refuse(QStringLiteral("The field boundary file %1 holds no regions.").arg(Quoted(FBoundaryFile)));

  host::IProgress& progress = host::Progress();
  // A flag left set by an earlier cancelled job must not stop this one before it starts.
  progress.SetCancelled(false);
  TPolygonsRead polygons;

  ApplyFieldBoundary();
  if (progress.Cancelled()) return false;

  MarkModified();
  FLayerFills.assign(std::size_t(LayerCount()), TLayerFill());
  for (int i = 1; i <= LayerCount(); ++i) {
    if (progress.Cancelled()) return false;
    TGrid& layer = GetLayer(i);
    const TFileInfo& file = GetFile(layer.SourceFile());
    const TColumnInfo& column = file.GetColumn(layer.SourceColumn());
    layer.SetUnits(column.FUnits);
    if (!column.FUnits.isEmpty())
      WriteRegistryString(ColumnUnitsKey(column.FName), QStringLiteral("Units"), column.FUnits);
    if (file.FGeometry != 1 || file.FUseCentroids) {
      if (column.FGridType == 1) {
        GridKriging(layer);
        // The model a fit gave is kept with the layer, as its equation is with a result.
        if (!column.FFittedVariogram.isEmpty()) layer.SetHistory(layer.History() + QStringList{column.FFittedVariogram});
      } else
        GridInverseDistance(layer);
    } else {
      GridFromPolygons(layer, polygons);
    }
    if (progress.Cancelled()) return false;
  }

  std::vector<TXYZRecord>().swap(FPoints);
  return true;
}

void TGridSet::ApplyFieldBoundary() {
  if (FBoundaryFile.isEmpty()) return;
  host::ProgressJob job(QStringLiteral("Checking Field Boundary..."), QString());

  // A cell's box reaches 0.61 of a cell beyond it on each side; it is tested at its corners,
  // edge midpoints and the cell's south-west corner, and for boundary vertices inside it.
  std::vector<double> west(std::size_t(Columns()) + 1), middle(west.size()), east(west.size());
  for (int i = 1; i <= Columns(); ++i) {
    west[std::size_t(i)] = OriginLon() + CellWidthDeg() * (i - 1.61);
    middle[std::size_t(i)] = OriginLon() + CellWidthDeg() * (i - 1);
    east[std::size_t(i)] = OriginLon() + CellWidthDeg() * (i + 0.61);
  }
  std::vector<TVertex> vertices;
  for (const TRegion& region : FBoundary)
    for (const TRing& ring : region) vertices.insert(vertices.end(), ring.begin(), ring.end());
  std::sort(vertices.begin(), vertices.end(), [](const TVertex& a, const TVertex& b) { return a.Y < b.Y; });

  // Every layer's cells change here: each layer tells its views once, at the end.
  std::deque<TGrid::TEdit> edits;
  for (auto& layer : FLayers) edits.emplace_back(*layer);
  const std::size_t regionCount = FBoundary.size();
  std::vector<std::vector<double>> crossings(3 * regionCount);
  std::vector<double> bandLons;
  for (int j = 1; j <= Rows(); ++j) {
    if (!job.Step((j - 1) * 100 / Rows())) return;
    const double south = OriginLat() + CellHeightDeg() * (j - 1.61);
    const double centre = OriginLat() + CellHeightDeg() * (j - 1);
    const double north = OriginLat() + CellHeightDeg() * (j + 0.61);
    const double lats[3] = {south, centre, north};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t g = 0; g < regionCount; ++g) RegionCrossings(FBoundary[g], lats[k], crossings[k * regionCount + g]);
    bandLons.clear();
    auto v = std::lower_bound(vertices.begin(), vertices.end(), south,
                              [](const TVertex& a, double y) { return a.Y < y; });
    for (; v != vertices.end() && v->Y <= north; ++v) bandLons.push_back(v->X);
    std::sort(bandLons.begin(), bandLons.end());

    for (int i = 1; i <= Columns(); ++i) {
      const double lons[3] = {west[std::size_t(i)], middle[std::size_t(i)], east[std::size_t(i)]};
      bool inside = false;
      for (const std::vector<double>& line : crossings) {
        for (double lon : lons) inside = inside || InsideByCrossings(line, lon);
        if (inside) break;
      }
      if (!inside) {
        const auto lon = std::lower_bound(bandLons.begin(), bandLons.end(), lons[0]);
        inside = lon != bandLons.end() && *lon <= lons[2];
      }
      const double value = inside ? 0 : NullCellValue;
      for (const TGrid::TEdit& edit : edits) edit.Cells()[i][j] = value;
    }
  }
}

TGriddingPoints LayerPoints(const TGridSet& set, const TGrid& layer, bool skipZeros) {
  const TFileInfo& file = set.GetFile(layer.SourceFile());
  const int valueIndex = layer.PointValueIndex();
  TGriddingPoints points;
  for (int k = std::max(file.FFirstPoint, 0); k <= file.FLastPoint && k < int(set.FPoints.size()); ++k) {
    const TXYZRecord& p = set.FPoints[std::size_t(k)];
    if (valueIndex > p.Count()) continue;
    const double v = p.GetValue(valueIndex);
    if (IsNullCellValue(v) || (skipZeros && v == 0)) continue;  // no value for this column, or dropped
    points.Add(p.X, p.Y, v);
  }
  return points;
}

namespace {

// How many loaded points of Layer's file have a value for it that Counted takes.
template <class TCounted>
int CountLayerPoints(const TGridSet& set, const TGrid& layer, TCounted counted) {
  if (layer.SourceFile() < 1 || layer.SourceFile() > set.FileCount()) return 0;
  const TFileInfo& file = set.GetFile(layer.SourceFile());
  const int valueIndex = layer.PointValueIndex();
  int count = 0;
  for (int k = std::max(file.FFirstPoint, 0); k <= file.FLastPoint && k < int(set.FPoints.size()); ++k) {
    const TXYZRecord& p = set.FPoints[std::size_t(k)];
    count += valueIndex <= p.Count() && counted(p.GetValue(valueIndex));
  }
  return count;
}

}  // namespace

int ZeroValuedPoints(const TGridSet& set, const TGrid& layer) {
  return CountLayerPoints(set, layer, [](double v) { return v == 0; });
}

int MissingValuePoints(const TGridSet& set, const TGrid& layer) {
  return CountLayerPoints(set, layer, [](double v) { return IsNullCellValue(v); });
}

void TGridSet::GridInverseDistance(TGrid& layer) {
  const TColumnInfo& column = GetFile(layer.SourceFile()).GetColumn(layer.SourceColumn());
  const TGriddingPoints points = LayerPoints(*this, layer, column.FSkipZeros);
  TLayerFill fill{CellsWithValue(*this, layer)};
  {
    // Closed before any message, which must not open under it.
    host::ProgressJob job(QStringLiteral("Creating Map..."), layer.Name());
    const TLonLatGrid grid = CellGrid();
    const TGrid::TEdit edit = layer.Edit();
    if (!GridByInverseDistance(grid, points, column, edit.Cells(), [&job](int percent) { return job.Step(percent); },
                               fill.unreached, GriddingWorkers(grid)))
      return;
  }
  TellFill(*this, FLayerFills, layer, fill, DefaultCellValue(column), column.FDefValue,
           {QStringLiteral("Inverse Distance"), QStringLiteral("points reached"),
            QStringLiteral("a cell no point reaches"), NoPointReachedText(*this, layer, column, points.Count()),
            BeyondCellValuesText(QStringLiteral("their weighted means are"))});
}

void TGridSet::GridKriging(TGrid& layer) {
  const TFileInfo& file = GetFile(layer.SourceFile());
  const TColumnInfo& column = file.GetColumn(layer.SourceColumn());
  const TGriddingPoints points = LayerPoints(*this, layer, false);
  if (points.Count() == 0)
    Refuse(QStringLiteral("Kriging needs points: column %1 of the data file %2 holds no number.")
               .arg(column.FName, Quoted(file.FFileName)));

  TKrigingReport report;
  TLayerFill fill{CellsWithValue(*this, layer)};
  {
    // Closed before any message, which must not open under it.
    host::ProgressJob job(QStringLiteral("Creating Map..."), layer.Name());
    const TLonLatGrid grid = CellGrid();
    const TGrid::TEdit edit = layer.Edit();
    if (!GridByKriging(grid, points, column, edit.Cells(), [&job](int percent) { return job.Step(percent); },
                       report, GriddingWorkers(grid)))
      return;
  }
  fill.unreached = report.unreachedCells;
  if (!(report.condition < TKrigingReport::kNearlySingular))
    host::Prompts().Message(
        QStringLiteral("The kriging system of %1 is nearly singular (condition number at least %2): its "
                       "estimates may be unreliable. Points very close together, or a variogram without "
                       "nugget, can cause this.")
            .arg(layer.Name(), QString::fromStdString(FormatShortest(report.condition))),
        QStringLiteral("Kriging"), host::MessageIcon::Warning, host::Buttons::Ok);
  TellFill(*this, FLayerFills, layer, fill, DefaultCellValue(column), column.FDefValue,
           {QStringLiteral("Kriging"), QStringLiteral("points reached"), QStringLiteral("a cell no point reaches"),
            NoPointReachedText(*this, layer, column, points.Count()),
            BeyondCellValuesText(column.FReturnError ? QStringLiteral("their kriging variances are")
                                                     : QStringLiteral("their estimates are")),
            report.singularCells});
}

void TGridSet::GridFromPolygons(TGrid& layer) {
  TPolygonsRead read;
  GridFromPolygons(layer, read);
}

void TGridSet::GridFromPolygons(TGrid& layer, TPolygonsRead& read) {
  // Closed before any message, which must not open under it.
  std::optional<host::ProgressJob> job(std::in_place, QStringLiteral("Creating Map..."), layer.Name());
  const TFileInfo& file = GetFile(layer.SourceFile());
  const TColumnInfo& column = file.GetColumn(layer.SourceColumn());
  if (read.file != file.FFileName) {
    read.file.clear();
    TSourceFile source(file.FFileName, file.FFileKind, file.FFormatSettings);
    source.ReadStructure();
    ReadPointRegions(source, read.regions);
    read.file = file.FFileName;
  }
  const int n = file.FLastPoint - file.FFirstPoint + 1;
  if (int(read.regions.size()) != std::max(n, 0))
    Refuse(QStringLiteral("The data file %1 has changed since its points were loaded: load them again.")
               .arg(Quoted(file.FFileName)));

  double defaultValue = NullCellValue;
  if (!IsNullText(column.FDefValue)) {
    if (layer.Numeric()) {
      defaultValue = NumberOr(column.FDefValue, NullCellValue);
    } else {
      qsizetype index = layer.Labels().indexOf(column.FDefValue);
      if (index < 0) {
        index = layer.Labels().size();
        layer.SetLabels(layer.Labels() + QStringList{column.FDefValue}, layer.LabelValues());
      }
      defaultValue = double(index);
    }
  }

  // The regions that give a value, with their latitude spans; later ones win.
  struct TSource {
    const TRegion* region;
    double value, minY, maxY;
  };
  std::vector<TSource> sources;
  const int valueIndex = layer.PointValueIndex();
  for (int k = 0; k < n; ++k) {
    const double v = FPoints[std::size_t(file.FFirstPoint + k)].GetValue(valueIndex);
    if (column.FSkipZeros && layer.Numeric() && v == 0) continue;
    if (IsNullCellValue(v)) continue;  // a region without a number for this column
    const TRegion& region = read.regions[std::size_t(k)];
    TSource source{&region, v, HUGE_VAL, -HUGE_VAL};
    for (const TRing& ring : region)
      for (const TVertex& vertex : ring) {
        source.minY = std::min(source.minY, vertex.Y);
        source.maxY = std::max(source.maxY, vertex.Y);
      }
    if (source.minY <= source.maxY) sources.push_back(source);
  }

  // Row by row: each region paints the cells whose centres it holds, found from its crossings
  // with the row's latitude.
  std::vector<double> centres(static_cast<std::size_t>(Columns()));
  for (int c = 1; c <= Columns(); ++c) centres[std::size_t(c - 1)] = CellCentreLon(c);
  std::vector<double> row(std::size_t(Columns()) + 1);
  std::vector<char> held(row.size());  // a region gave the cell its value
  std::vector<double> crossings;
  int unheld = 0;
  TLayerFill fill{CellsWithValue(*this, layer)};
  {
    const TGrid::TEdit edit = layer.Edit();
    TMatrixDouble& cells = edit.Cells();
    for (int r = 1; r <= Rows(); ++r) {
      if (!job->Step((r - 1) * 100 / Rows())) return;
      const double y = CellCentreLat(r);
      std::fill(row.begin(), row.end(), defaultValue);
      std::fill(held.begin(), held.end(), 0);
      for (const TSource& source : sources) {
        if (y < source.minY || y > source.maxY) continue;
        RegionCrossings(*source.region, y, crossings);
        // Inside where an odd number of crossings lie west: (x0, x1], (x2, x3], ...
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
          const auto first = std::upper_bound(centres.begin(), centres.end(), crossings[k]);
          const auto last = std::upper_bound(first, centres.end(), crossings[k + 1]);
          for (auto it = first; it != last; ++it) {
            const std::size_t c = std::size_t(it - centres.begin()) + 1;
            row[c] = source.value;
            held[c] = 1;
          }
        }
      }
      for (int c = 1; c <= Columns(); ++c) {
        if (IsNullCellValue(cells[c][r])) continue;  // outside the field boundary
        cells[c][r] = row[std::size_t(c)];
        unheld += !held[std::size_t(c)];
      }
    }
  }
  job.reset();
  // Cells outside every region (with a value) took the default, as cells no point reaches do.
  fill.unreached = unheld;
  TellFill(*this, FLayerFills, layer, fill, defaultValue, column.FDefValue,
           {QStringLiteral("Polygon Sampling"), QStringLiteral("regions held"),
            QStringLiteral("a cell in no region with a value"),
            QStringLiteral("no region with a value holds the centre of any cell"),
            BeyondCellValuesText(QStringLiteral("their regions' values are"))});
}

}  // namespace quorvan
