// qv-grid [options] --out=<map set.ogs>
// Makes a new map set as the map-set creation wizard does, through the same steps of the map
// set (boundary, cell size and geometry, data files and their columns, points, map creation)
// and the same helpers of the wizard (GridWizardSteps.h), then saves it: what the wizard's three
// pages set comes from options. --x, --y and --crs apply to the --points file before them, --crs
// also to the --boundary file before it (to every file when given before the first); the
// gridding options apply to the --column before them (to every column when given before the
// first). Without --points the set is the
// wizard's empty map set, over a boundary file or a grid given by --origin, --rows, --columns.
// The output is never replaced unless --overwrite is given, and then under the map set's lock
// (--wait); a new set's file is made, empty and locked, before the gridding, so that of two
// runs making one set the second is refused, and it is taken away again when the run fails or
// is interrupted. The set has a chart window per layer, as the wizard opens them. Exit status:
// 0 saved, 1 the gridding failed, 2 bad arguments, unreadable input or an output that exists.
#include <QFile>
#include <QRegularExpression>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/gridding/InverseDistance.h"
#include "mapsets/gridding/MapCreation.h"
#include "mapsets/gridding/Neighbourhood.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/SourceFile.h"
#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/Distances.h"
#include "mapsets/model/FileInfo.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "platform/files/FileLock.h"
#include "platform/files/PendingCommit.h"
#include "platform/files/RegularFile.h"
#include "mapsets/options/Unicalc.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/ToolConsole.h"
#include "tools/common/ToolMapSet.h"

namespace quorvan {
namespace {

using tools::ExitBadInput;
using tools::ExitDone;
using tools::ExitFailed;

const QString kProgram = QStringLiteral("qv-grid");

// A refusal of the arguments or the input: its message, then exit 2.
struct EBadInput {
  QString message;
};

const tools::TToolDescription& Description() {
  static const tools::TToolDescription tool{
      kProgram,
      QStringLiteral("--out=<map set.ogs>"),
      QStringLiteral(
          "Makes a new map set from point files as the map-set creation wizard does, and saves it.\n"
          "Point files: shapefiles (.shp), MapInfo tables (.tab) and delimited text (.csv, .txt, .tsv) whose\n"
          "position columns --x and --y name. Every file, the --boundary file too, must say what coordinate system\n"
          "its positions are in: a .prj beside it, a MapInfo table's own, --crs (EPSG:32614, WKT or PROJ text), or\n"
          "for delimited text position columns named lon/longitude and lat/latitude;\n"
          "--crs=EPSG:4326 confirms longitude and latitude in degrees. Empty fields and NA, NaN and null are missing\n"
          "values: the point is left out of that column's layer; a row whose X or Y is missing has no position and\n"
          "is left out of every layer. Both are counted.\n"
          "--x, --y and --crs apply to the --points file before them, --crs also to the --boundary file before it\n"
          "(to every file when given before the first);\n"
          "--method and its parameters apply to the --column before them (to every column when given before the first).\n"
          "Lengths take a unit: 5m, 16.4ft, 0.0001deg (metres when none is given).\n"
          "Without --points the map set is empty: over --boundary, or the grid of --origin, --rows and --columns.\n"
          "For each layer the output says which points made a cell and how many cells no point reached (or, for\n"
          "polygon sampling, no region held): those take --default. Cells a point reached that still have no\n"
          "estimate are counted and warned about; a layer left with no cell that holds a value fails the run."),
      {
          {QStringLiteral("out"), QStringLiteral("FILE"), {}, QStringLiteral("the map set to write")},
          {QStringLiteral("overwrite"), {}, {}, QStringLiteral("replace the map set when it exists")},
          {QStringLiteral("wait"), QStringLiteral("SECONDS"), QStringLiteral("10"),
           QStringLiteral("how long to wait for another program that is changing the map set to replace")},
          {QStringLiteral("points"), QStringLiteral("FILE"), {}, QStringLiteral("a file of points (or regions) to grid; may be repeated")},
          {QStringLiteral("x"), QStringLiteral("COLUMN"), QStringLiteral("a column named x, lon, longitude, easting..., else the first"),
           QStringLiteral("delimited text: the column of the east coordinate")},
          {QStringLiteral("y"), QStringLiteral("COLUMN"), QStringLiteral("a column named y, lat, latitude, northing..., else the second"),
           QStringLiteral("delimited text: the column of the north coordinate")},
          {QStringLiteral("crs"), QStringLiteral("SYSTEM"), QStringLiteral("the .prj beside the file, or a MapInfo table's own"),
           QStringLiteral("the coordinate system of the positions of the --points or --boundary file before it "
                          "(EPSG:4326: longitude and latitude)")},
          {QStringLiteral("boundary"), QStringLiteral("FILE"), {},
           QStringLiteral("the field boundary (shapefile or MapInfo table): the grid covers it, cells outside are null; "
                          "--crs after it gives its coordinate system")},
          {QStringLiteral("extent"), QStringLiteral("W,S,E,N"), QStringLiteral("the extent of the points"),
           QStringLiteral("the area to grid, in degrees of longitude and latitude")},
          {QStringLiteral("cell-size"), QStringLiteral("LENGTH"), QStringLiteral("15.24m"), QStringLiteral("the edge of a cell")},
          {QStringLiteral("column"), QStringLiteral("NAME"), {},
           QStringLiteral("a column of the point files to grid into a layer; may be repeated, once per column")},
          {QStringLiteral("name"), QStringLiteral("LAYER"), QStringLiteral("FILE.COLUMN, as the wizard names it"),
           QStringLiteral("the name of the column's layer")},
          {QStringLiteral("method"), QStringLiteral("idw|kriging|polygon"), QStringLiteral("idw"),
           QStringLiteral("inverse distance, kriging, or polygon sampling (a file of regions, each cell its region's value)")},
          {QStringLiteral("power"), QStringLiteral("X"), QStringLiteral("2"), QStringLiteral("idw: the power of the distance")},
          {QStringLiteral("nearest"), QStringLiteral("N|all"), QStringLiteral("6"),
           QStringLiteral("the nearest N points make a cell (1 to 99); all: every point makes every cell, as gstat's "
                          "default (kriging then solves one system of at most 2000 points)")},
          {QStringLiteral("radius"), QStringLiteral("LENGTH"), {},
           QStringLiteral("the points within this distance make a cell (instead of --nearest); a cell none reaches "
                          "takes --default")},
          {QStringLiteral("keep-zeros"), {}, {}, QStringLiteral("idw: use points whose value is 0 (they are skipped by default)")},
          {QStringLiteral("default"), QStringLiteral("0|null"), QStringLiteral("0"),
           QStringLiteral("the value of a cell no point reaches (within --radius), or with --method=polygon no "
                          "region holds; null leaves it out of the map's statistics")},
          {QStringLiteral("units"), QStringLiteral("UNITS"), {}, QStringLiteral("the units of the column's values (bu/ac, %)")},
          {QStringLiteral("model"), QStringLiteral("spherical|gaussian|exponential"), QStringLiteral("spherical"),
           QStringLiteral("kriging: the variogram model")},
          {QStringLiteral("fitted"), {}, {},
           QStringLiteral("kriging: the model fitted to the points' variogram (the wizard's Fit Model), printed with "
                          "the lags it was fitted to and kept in the layer's history")},
          {QStringLiteral("nugget"), QStringLiteral("X"), QStringLiteral("54.7"), QStringLiteral("kriging: the variogram's nugget")},
          {QStringLiteral("sill"), QStringLiteral("X"), QStringLiteral("66.3"),
           QStringLiteral("kriging: the partial sill, the sill above the nugget (gstat's psill): the variogram levels "
                          "off at nugget + sill")},
          {QStringLiteral("range"), QStringLiteral("LENGTH"), QStringLiteral("600m"),
           QStringLiteral("kriging: the practical range, where the spherical model reaches its sill and the "
                          "exponential and Gaussian 95 % of it (gstat's range times 3 and times 1.732)")},
          {QStringLiteral("return-error"), {}, {}, QStringLiteral("kriging: the standard deviation of the estimate instead of the estimate")},
          {QStringLiteral("floor-at-zero"), {}, {}, QStringLiteral("kriging: estimates below 0 become 0")},
          {QStringLiteral("max-cells"), QStringLiteral("N"), QString::number(DefaultMaxGridCells),
           QStringLiteral("a grid of more cells is refused before gridding")},
          {QStringLiteral("origin"), QStringLiteral("LON,LAT"), {},
           QStringLiteral("empty map set: the south-west corner of the grid, degrees")},
          {QStringLiteral("rows"), QStringLiteral("N"), {}, QStringLiteral("empty map set: rows of cells")},
          {QStringLiteral("columns"), QStringLiteral("N"), {}, QStringLiteral("empty map set: columns of cells")},
      },
      0,
      0,
      {QStringLiteral("qv-grid --points=yield.shp --column=Yield --method=idw --cell-size=5m --out=Field.ogs"),
       QStringLiteral("qv-grid --points=samples.csv --x=Easting --y=Northing --crs=EPSG:32614 --boundary=field.shp "
                      "--cell-size=10m --column=OM --method=kriging --model=exponential --fitted --out=Field.ogs"),
       QStringLiteral("qv-grid --origin=-96.21,41.48 --rows=30 --columns=40 --cell-size=10m --out=Empty.ogs")},
  };
  return tool;
}

// A length with its unit: what the units kit reads as one, or degrees (of latitude) as the
// map set measures cells; a bare number is metres.
double Length(const QString& option, const QString& text) {
  const QString t = text.trimmed();
  double number = 0;
  if (ParseDouble(t.toStdString(), number) && number > 0 && std::isfinite(number)) return number;
  for (const char* degrees : {"deg", "degrees", "degree", "\u00b0"}) {
    const QString unit = QString::fromUtf8(degrees);
    if (t.endsWith(unit, Qt::CaseInsensitive) &&
        ParseDouble(t.chopped(unit.size()).trimmed().toStdString(), number) && number > 0 && std::isfinite(number))
      return number * MetersPerDegree;
  }
  // The units kit reads "5 m"; "5m" is split as typed in the field's tools.
  const QRegularExpressionMatch split = QRegularExpression(QStringLiteral("^([-+0-9.eE]+)\\s*([^0-9].*)$")).match(t);
  for (const QString& length : {t, split.hasMatch() ? split.captured(1) + QLatin1Char(' ') + split.captured(2) : t})
    if (const std::optional<double> metres = LengthInMetres(length); metres && *metres > 0 && std::isfinite(*metres))
      return *metres;
  throw EBadInput{QStringLiteral("--%1=%2 is not a length above 0 (such as 5m, 16.4ft or 0.0001deg)").arg(option, text)};
}

double Number(const QString& option, const QString& text) {
  double v = 0;
  if (!ParseDouble(text.trimmed().toStdString(), v) || !std::isfinite(v))
    throw EBadInput{QStringLiteral("--%1=%2 is not a number").arg(option, text)};
  return v;
}

std::vector<double> Numbers(const QString& option, const QString& text, int count, const QString& form) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != count) throw EBadInput{QStringLiteral("--%1=%2 is not %3").arg(option, text, form)};
  std::vector<double> values;
  for (const QString& part : parts) values.push_back(Number(option, part));
  return values;
}

int WholeNumber(const QString& option, const QString& text, int low, int high) {
  int v = 0;
  if (!ParseInt(text.trimmed().toStdString(), v) || v < low || v > high)
    throw EBadInput{QStringLiteral("--%1=%2 is not a whole number from %3 to %4").arg(option, text).arg(low).arg(high)};
  return v;
}

long long WholeCount(const QString& option, const QString& text) {
  double v = 0;
  if (!ParseDouble(text.trimmed().toStdString(), v) || !(v >= 1) || v != std::floor(v) || v > 9e18)
    throw EBadInput{QStringLiteral("--%1=%2 is not a whole number above 0").arg(option, text)};
  return (long long)v;
}

// One option of a file or a column, as given.
using TScopedOptions = std::map<QString, QString>;

struct TPointsFile {
  QString fileName;
  TScopedOptions options;
};

struct TColumnRequest {
  QString name;
  TScopedOptions options;
};

const QStringList kFileOptions{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("crs")};
const QStringList kColumnOptions{QStringLiteral("name"), QStringLiteral("method"),  QStringLiteral("power"),        QStringLiteral("nearest"),
                                 QStringLiteral("radius"),  QStringLiteral("keep-zeros"),   QStringLiteral("default"),
                                 QStringLiteral("units"),   QStringLiteral("model"),        QStringLiteral("fitted"),
                                 QStringLiteral("nugget"),  QStringLiteral("sill"),         QStringLiteral("range"),
                                 QStringLiteral("return-error"), QStringLiteral("floor-at-zero")};

// The value of Name for an item: its own, else the one given before the first item, else none.
std::optional<QString> Scoped(const TScopedOptions& own, const TScopedOptions& common, const QString& name) {
  if (const auto it = own.find(name); it != own.end()) return it->second;
  if (const auto it = common.find(name); it != common.end()) return it->second;
  return std::nullopt;
}

// The format settings of a delimited text file: its point columns.
TFormatSettings TextSettings(const TPointsFile& points, const TScopedOptions& common) {
  TSourceFile file(points.fileName, TMapFile::kDelimitedText);
  file.ReadStructure();
  const QStringList names = file.FieldNames();
  const auto column = [&](const QString& option, int guess) {
    if (const std::optional<QString> given = Scoped(points.options, common, option)) {
      for (const QString& name : names)
        if (name.trimmed().compare(given->trimmed(), Qt::CaseInsensitive) == 0) return name;
      throw EBadInput{QStringLiteral("%1 has no column \"%2\" (--%3); its columns: %4")
                          .arg(points.fileName, *given, option, names.join(QStringLiteral(", ")))};
    }
    if (guess < 0) throw EBadInput{QStringLiteral("%1 has no columns").arg(points.fileName)};
    return names.at(guess);
  };
  const QString x = column(QStringLiteral("x"), GuessXColumn(names));
  const QString y = column(QStringLiteral("y"), GuessYColumn(names));
  if (x == y) throw EBadInput{QStringLiteral("%1: --x and --y name the same column \"%2\"").arg(points.fileName, x)};
  return {{QStringLiteral("XColumn"), x}, {QStringLiteral("YColumn"), y}};
}

// The format settings of a --points or --boundary file of Kind: delimited text's point columns,
// and the coordinate system --crs gives, which a file that does not say its own must have.
TFormatSettings FileSettings(const TPointsFile& points, std::uint8_t kind, const TScopedOptions& common) {
  TFormatSettings settings = kind == TMapFile::kDelimitedText ? TextSettings(points, common) : TFormatSettings{};
  if (const std::optional<QString> crs = Scoped(points.options, common, QStringLiteral("crs")); crs && !crs->trimmed().isEmpty()) {
    QString refusal;
    if (TSourceFile::NameOfCoordinateSystem(*crs, &refusal).isEmpty())
      throw EBadInput{QStringLiteral("--crs=%1: This coordinate system cannot be read%2.")
                          .arg(*crs, refusal.isEmpty() ? QString() : ": " + refusal)};
    settings.emplace_back(QStringLiteral("CoordinateSystem"), crs->trimmed());
  } else if (SourceNeedsSystem(points.fileName, kind, settings)) {
    const QString positions = kind == TMapFile::kDelimitedText
                                  ? QStringLiteral(" (%1, %2)").arg(settings[0].second.toString(), settings[1].second.toString())
                                  : QString();
    const QString why = kind == TMapFile::kMapInfoTable ? QStringLiteral("the table has no earth coordinates")
                        : kind == TMapFile::kShapefile  ? QStringLiteral("no .prj file beside it")
                                                        : QStringLiteral("neither a .prj file nor the columns' names");
    throw EBadInput{QStringLiteral("%1 does not say what coordinate system its positions%2 are in (%3; %4): give it "
                                   "with --crs, such as --crs=EPSG:32632; --crs=EPSG:4326 confirms longitude and "
                                   "latitude in degrees")
                        .arg(points.fileName, positions, StoredPositionRange(points.fileName, kind, settings), why)};
  }
  return settings;
}

// The column's gridding parameters, from the wizard's defaults (TColumnInfo) and the options.
void ApplyColumnOptions(TGridSet& set, int layer, TColumnInfo& column, const TColumnRequest& request,
                        const TScopedOptions& common) {
  const auto given = [&](const char* name) { return Scoped(request.options, common, QLatin1String(name)); };
  const QString method = given("method").value_or(QStringLiteral("idw")).toLower();
  if (method == QLatin1String("kriging")) column.FGridType = 1;
  if (const auto power = given("power")) column.FPower = Number(QStringLiteral("power"), *power);
  const auto nearest = given("nearest");
  const auto radius = given("radius");
  if (nearest && radius)
    throw EBadInput{QStringLiteral("column %1: --nearest and --radius exclude one another").arg(request.name)};
  if (nearest && nearest->trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
    column.FUseNumPoints = false;
    column.FUseMaxDistance = false;
  } else if (nearest) {
    column.FUseNumPoints = true;
    column.FUseMaxDistance = false;
    column.FNumPoints = WholeNumber(QStringLiteral("nearest"), *nearest, 1, 99);
  }
  if (radius) {
    column.FUseMaxDistance = true;
    column.FUseNumPoints = false;
    column.FMaxDistance = Length(QStringLiteral("radius"), *radius);
  }
  if (given("keep-zeros")) column.FSkipZeros = false;
  if (const auto value = given("default")) {
    const QString v = value->trimmed().toLower();
    if (v != QLatin1String("0") && v != QLatin1String("null"))
      throw EBadInput{QStringLiteral("--default=%1 is neither 0 nor null").arg(*value)};
    column.FDefValue = v == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("<Null>");
  }
  if (const auto units = given("units")) {
    if (!units->isEmpty() && !IsValidUnitsExpression(*units))
      throw EBadInput{QStringLiteral("--units=%1 are no units the units kit reads").arg(*units)};
    column.FUnits = *units;
  }
  if (const auto model = given("model")) {
    const QStringList models{QStringLiteral("spherical"), QStringLiteral("gaussian"), QStringLiteral("exponential")};
    const int type = int(models.indexOf(model->toLower()));
    if (type < 0) throw EBadInput{QStringLiteral("--model=%1 is not one of %2").arg(*model, models.join(QStringLiteral(", ")))};
    column.FModelType = std::uint8_t(type);
  }
  if (const auto nugget = given("nugget")) column.FNugget = Number(QStringLiteral("nugget"), *nugget);
  if (const auto sill = given("sill")) column.FSill = Number(QStringLiteral("sill"), *sill);
  if (const auto range = given("range")) column.FRange = Length(QStringLiteral("range"), *range);
  if (given("fitted")) {
    if (given("nugget") || given("sill") || given("range"))
      throw EBadInput{QStringLiteral("column %1: --fitted and --nugget, --sill, --range exclude one another").arg(request.name)};
    const TFittedVariogram fit = FitLayerVariogram(set, layer, column.FModelType);
    column.FNugget = fit.model.nugget;
    column.FSill = fit.model.sill;
    column.FRange = fit.model.range;
    column.FFittedVariogram = FittedVariogramText(fit);
    std::printf("%s: %s\n", qUtf8Printable(set.GetLayer(layer).Name()), qUtf8Printable(column.FFittedVariogram));
  }
  if (const auto name = given("name"); name && request.options.count(QStringLiteral("name"))) {
    if (const QString problem = TypedLayerNameProblem(*name); !problem.isEmpty())
      throw EBadInput{QStringLiteral("--name=%1: %2").arg(*name, problem)};
  }
  if (given("return-error")) column.FReturnError = true;
  if (given("floor-at-zero")) column.FFloorAtZero = true;
}

// Kriging refuses one system of more than MaxKrigingPoints points with the wizard's advice:
// here, before gridding, with the option's. A power inverse distance refuses is refused here too,
// as bad input.
void CheckGriddingColumns(const TGridSet& set) {
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    const TColumnInfo& column = set.GetFile(layer.SourceFile()).GetColumn(layer.SourceColumn());
    if (column.FGridType != 1) {
      const TFileInfo& file = set.GetFile(layer.SourceFile());
      if (file.FGeometry != 1 || file.FUseCentroids) CheckInverseDistancePower(column);
      continue;
    }
    const TGriddingPoints points = LayerPoints(set, layer, false);
    if (points.Count() > MaxKrigingPoints && TNeighbourhood(set.CellGrid(), points, column).TakesEveryPoint())
      throw EBadInput{QStringLiteral("Kriging all %1 points of column %2 in one system is refused (at most %3): give "
                                     "--nearest=N, such as --nearest=16, to krige each cell from its N nearest points")
                          .arg(points.Count())
                          .arg(column.FName)
                          .arg(MaxKrigingPoints)};
  }
}

// The options of the command line, each where it belongs.
struct TRequest {
  TScopedOptions common;  // given before the first file or column
  std::vector<TPointsFile> files;
  std::optional<TPointsFile> boundary;
  int boundaries = 0;  // how often --boundary was given
  std::vector<TColumnRequest> columns;
};

TRequest ReadRequest(const tools::TCommandLine& line) {
  TRequest request;
  TScopedOptions* file = nullptr;  // of the --points or --boundary given last
  for (const auto& [name, value] : line.Given()) {
    if (name == QLatin1String("points")) {
      file = &request.files.emplace_back(TPointsFile{value, {}}).options;
    } else if (name == QLatin1String("boundary")) {
      ++request.boundaries;
      file = &request.boundary.emplace(TPointsFile{value, {}}).options;
    } else if (name == QLatin1String("column")) {
      request.columns.push_back({value.trimmed(), {}});
    } else if (kFileOptions.contains(name)) {
      (file ? *file : request.common)[name] = value;
    } else if (kColumnOptions.contains(name)) {
      (request.columns.empty() ? request.common : request.columns.back().options)[name] = value;
    }
  }
  return request;
}

void CheckMethods(const TRequest& request) {
  if (request.common.count(QStringLiteral("name")))
    throw EBadInput{QStringLiteral("--name names the layer of the --column before it")};
  // A column makes one layer: a second --column of it would silently lose its method.
  for (std::size_t i = 0; i < request.columns.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (request.columns[i].name.compare(request.columns[k].name, Qt::CaseInsensitive) == 0)
        throw EBadInput{QStringLiteral("--column=%1 is given twice: a column makes one layer; grid it another way "
                                       "in a second run, into another map set")
                            .arg(request.columns[i].name)};
  for (const TColumnRequest& column : request.columns) {
    const QString method = Scoped(column.options, request.common, QStringLiteral("method")).value_or(QStringLiteral("idw")).toLower();
    if (method != QLatin1String("idw") && method != QLatin1String("kriging") && method != QLatin1String("polygon"))
      throw EBadInput{QStringLiteral("--method=%1 is not idw, kriging or polygon").arg(method)};
  }
}

QString MethodOf(const TColumnRequest& column, const TRequest& request) {
  return Scoped(column.options, request.common, QStringLiteral("method")).value_or(QStringLiteral("idw")).toLower();
}

// The kind of a --points or --boundary file as given, Kind as its name says: it must be a file
// of data (not a pipe or a file of /proc, whatever its name) of a kind read, which takes --x
// and --y only as delimited text.
std::uint8_t CheckedKind(const TPointsFile& file, std::optional<std::uint8_t> kind) {
  // A set an export left part-way is settled before its files are looked at: one of them may be
  // set aside for the moment.
  std::string why = SettlePendingCommit(QFile::encodeName(file.fileName).toStdString());
  if (!why.empty()) throw EBadInput{QStringLiteral("%1 cannot be read: %2").arg(file.fileName, QString::fromStdString(why))};
  int cause = 0;
  const int fd = OpenRegularFile(QFile::encodeName(file.fileName).toStdString(), 0, &why, &cause);
  if (fd < 0) {
    if (cause == ENOENT || cause == ENOTDIR) throw EBadInput{QStringLiteral("%1 not found").arg(file.fileName)};
    throw EBadInput{QStringLiteral("%1 cannot be read: %2").arg(file.fileName, QString::fromStdString(why))};
  }
  ::close(fd);
  if (!kind)
    throw EBadInput{QStringLiteral("%1 is no shapefile (.shp), MapInfo table (.tab) or delimited text (.csv, .txt, .tsv)")
                        .arg(file.fileName)};
  if (*kind != TMapFile::kDelimitedText)
    for (const char* option : {"x", "y"})
      if (Scoped(file.options, {}, QLatin1String(option)))
        throw EBadInput{QStringLiteral("--%1 is for delimited text; %2 says where its points are").arg(QLatin1String(option), file.fileName)};
  return *kind;
}

// Reads positions with Read, refusing those beyond the system they are read in with the way
// this tool gives another.
template <typename Read>
void ReadInSystem(const Read& read) {
  try {
    read();
  } catch (const ECoordinatesOutOfRange& e) {
    throw EBadInput{e.Facts() + QStringLiteral(" Give the coordinate system they are in with --crs, such as "
                                               "--crs=EPSG:32632 for metres in UTM zone 32N.")};
  }
}

// The boundary page: the boundary or the extent, and the cell size.
void SetUpGrid(TGridSet& set, const tools::TCommandLine& line, const TRequest& request) {
  set.SetCellSize(Length(QStringLiteral("cell-size"), line.Value(QStringLiteral("cell-size"))));
  if (request.boundary && line.Has(QStringLiteral("extent")))
    throw EBadInput{QStringLiteral("--boundary and --extent exclude one another")};
  if (request.boundaries > 1) throw EBadInput{QStringLiteral("--boundary is given twice: a map set has one field boundary")};
  if (request.boundary) {
    const TPointsFile& boundary = *request.boundary;
    const std::uint8_t kind = CheckedKind(boundary, BoundaryFileKind(boundary.fileName));
    const QString system = FormatSetting(FileSettings(boundary, kind, request.common), "CoordinateSystem");
    ReadInSystem([&] { set.LoadBoundary(boundary.fileName, false, system); });
  }
  set.ComputeGeometry();
  if (line.Has(QStringLiteral("extent"))) {
    const std::vector<double> e = Numbers(QStringLiteral("extent"), line.Value(QStringLiteral("extent")), 4,
                                          QStringLiteral("four numbers W,S,E,N"));
    if (!(e[0] < e[2] && e[1] < e[3] && e[0] >= -180 && e[2] <= 360 && e[1] >= -90 && e[3] <= 90))
      throw EBadInput{QStringLiteral("--extent=%1 is no area of longitudes and latitudes W,S,E,N").arg(line.Value(QStringLiteral("extent")))};
    set.SetBounds(e[1], e[0], e[3], e[2]);
    set.ComputeGeometry();
    // The points outside it are left out, as for layers added to an open set.
    set.SetFixedGeometry(true);
  }
  if ((!set.BoundaryFile().isEmpty() || set.FixedGeometry()) && (set.Columns() < 3 || set.Rows() < 3))
    throw EBadInput{QStringLiteral("Enter a smaller cell size (the grid is %1 x %2 cells; --cell-size)").arg(set.Columns()).arg(set.Rows())};
}

// The data-file page: the files and their checked columns; then the points are loaded.
void AddFiles(TGridSet& set, const TRequest& request) {
  if (int(request.files.size()) > MaxSourceFiles)
    throw EBadInput{QStringLiteral("Maximum of %1 files allowed.").arg(MaxSourceFiles)};
  for (const TPointsFile& points : request.files) {
    const std::uint8_t kind = CheckedKind(points, GriddingFileKind(points.fileName));
    const TFormatSettings settings = FileSettings(points, kind, request.common);
    ReadInSystem([&] { set.AddFile(points.fileName, kind, settings); });
  }
  if (request.columns.empty()) {
    QStringList names;
    for (int f = 1; f <= set.FileCount(); ++f)
      for (int c = 1; c <= set.GetFile(f).ColumnCount(); ++c) names << set.GetFile(f).GetColumn(c).FName;
    throw EBadInput{QStringLiteral("give the columns to grid with --column=NAME; the files have %1").arg(names.join(QStringLiteral(", ")))};
  }
  if (int(request.columns.size()) > MaxSelectedColumns)
    throw EBadInput{QStringLiteral("Maximum of %1 columns allowed. Uncheck some columns.").arg(MaxSelectedColumns)};
  // Polygon sampling is a file's choice (Use Centroids off): its columns are sampled alike.
  std::map<int, QString> fileMethod;
  for (const TColumnRequest& request1 : request.columns) {
    int file = 0, number = 0;
    for (int f = 1; f <= set.FileCount() && !file; ++f)
      for (int c = 1; c <= set.GetFile(f).ColumnCount(); ++c)
        if (set.GetFile(f).GetColumn(c).FName.compare(request1.name, Qt::CaseInsensitive) == 0) {
          file = f, number = c;
          break;
        }
    if (!file) throw EBadInput{QStringLiteral("no --points file has the column \"%1\"").arg(request1.name)};
    if (number > 255) throw EBadInput{QStringLiteral("the column \"%1\" is beyond the 255th of its file").arg(request1.name)};
    TFileInfo& info = set.EditFile(file);
    const bool polygon = MethodOf(request1, request) == QLatin1String("polygon");
    if (polygon && info.FGeometry != 1)
      throw EBadInput{QStringLiteral("--method=polygon samples regions; %1 holds points").arg(info.FFileName)};
    const QString kindOfUse = polygon ? QStringLiteral("polygon") : QStringLiteral("points");
    if (const auto it = fileMethod.find(file); it != fileMethod.end() && it->second != kindOfUse)
      throw EBadInput{QStringLiteral("the columns of %1 are gridded all by polygon sampling or none").arg(info.FFileName)};
    fileMethod[file] = kindOfUse;
    info.FUseCentroids = !polygon;
    if (!polygon && info.GetColumn(number).FFieldType != 'N')
      throw EBadInput{QStringLiteral("the column \"%1\" holds text: only --method=polygon grids it").arg(request1.name)};
    info.FSelected.set(std::size_t(number));
  }
}

// Which points made each layer's cells, and the cells none reached.
void ReportLayers(const TGridSet& set) {
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    const TFileInfo& file = set.GetFile(layer.SourceFile());
    const TColumnInfo& column = file.GetColumn(layer.SourceColumn());
    const TLayerFill fill =
        std::size_t(i) <= set.LayerFills().size() ? set.LayerFills()[std::size_t(i - 1)] : TLayerFill();
    // The cells reached that are null anyway, told in a warning as well.
    const QString noEstimate =
        fill.nullReached > 0 ? QStringLiteral("; %1 cells have no estimate").arg(fill.nullReached) : QString();
    if (file.FGeometry == 1 && !file.FUseCentroids) {
      std::printf("%s: polygon sampling, each cell the value of the region holding its centre; %d cells in no region "
                  "with a value took %s%s\n",
                  qUtf8Printable(layer.Name()), fill.unreached, qUtf8Printable(column.FDefValue),
                  qUtf8Printable(noEstimate));
      continue;
    }
    const QString method = column.FGridType == 1
                                ? QStringLiteral("kriging (%1)").arg(VariogramModelText(ColumnVariogram(column)))
                                : QStringLiteral("inverse distance (power %1)").arg(QString::fromStdString(FormatGeneral(column.FPower, 6)));
    std::printf("%s: %s, each cell from %s; %d cells no point reached took %s%s\n", qUtf8Printable(layer.Name()),
                qUtf8Printable(method), qUtf8Printable(CellPointsText(column)), fill.unreached,
                qUtf8Printable(column.FDefValue), qUtf8Printable(noEstimate));
  }
}

int Run(const tools::TCommandLine& line) {
  const QString out = line.Value(QStringLiteral("out"));
  if (out.isEmpty()) {
    tools::Message(kProgram, QStringLiteral("give the map set to write with --out=FILE.ogs"));
    return ExitBadInput;
  }
  QString error;
  const std::optional<int> wait = line.WaitSeconds(error);
  if (!wait) {
    tools::Message(kProgram, error);
    return ExitBadInput;
  }
  tools::TConsolePrompts prompts(kProgram, [](const QString&, host::Buttons) { return host::Answer::No; });
  // Jobs of more than a second tell how far they are.
  tools::TConsoleProgress progress(kProgram, 1000);
  host::ScopedServices services(host::Services{&prompts, &progress, nullptr, nullptr});
  // A set replaced is locked from the check to the save, as every writer of a set locks it. A
  // new set's file is made at once, empty and locked, before the gridding: of two runs making
  // one set only one goes on, and the other is refused as for a set that exists. Any way this
  // run ends short of the save (an interrupt included) takes the empty file away again.
  tools::TToolMapSet document(kProgram);
  if (!(line.Has(QStringLiteral("overwrite")) ? document.Lock(out, *wait) : document.LockNew(out))) return ExitBadInput;

  const TRequest request = ReadRequest(line);
  TGridSet& set = document.Set();
  document.Document().Create(out);
  try {
    CheckMethods(request);
    if (request.files.empty()) {
      // The empty map set: over a boundary file, or the grid parameters.
      const bool grid = line.Has(QStringLiteral("origin")) || line.Has(QStringLiteral("rows")) || line.Has(QStringLiteral("columns"));
      if (!request.columns.empty()) throw EBadInput{QStringLiteral("--column needs a --points file")};
      if (grid && line.Has(QStringLiteral("boundary")))
        throw EBadInput{QStringLiteral("an empty map set takes --boundary or --origin, --rows and --columns, not both")};
      if (grid) {
        const std::vector<double> origin =
            Numbers(QStringLiteral("origin"), line.Value(QStringLiteral("origin")), 2, QStringLiteral("two numbers LON,LAT"));
        const int rows = WholeNumber(QStringLiteral("rows"), line.Value(QStringLiteral("rows")), 1, MaxGridDimension);
        const int columns = WholeNumber(QStringLiteral("columns"), line.Value(QStringLiteral("columns")), 1, MaxGridDimension);
        const double cellSize = Length(QStringLiteral("cell-size"), line.Value(QStringLiteral("cell-size")));
        const TLonLatGrid cells{.West = origin[0], .South = origin[1], .Columns = columns, .Rows = rows};
        if (const QString problem = GridGeometryProblem(cells, cellSize); !problem.isEmpty())
          throw EBadInput{QStringLiteral("These grid parameters make no map set: %1.").arg(problem)};
        set.SetGeometry(cells, cellSize);
      } else if (line.Has(QStringLiteral("boundary"))) {
        SetUpGrid(set, line, request);
      } else {
        throw EBadInput{QStringLiteral("give --points files to grid, or for an empty map set --boundary or --origin, --rows and --columns")};
      }
      ClearForEmptyGridSet(set);
    } else {
      for (const char* option : {"origin", "rows", "columns"})
        if (line.Has(QLatin1String(option)))
          throw EBadInput{QStringLiteral("--%1 is for an empty map set, without --points").arg(QLatin1String(option))};
      SetUpGrid(set, line, request);
      AddFiles(set, request);
      if (!set.LoadPoints()) return ExitFailed;
      const long long cells = (long long)set.Columns() * set.Rows();
      const long long maxCells = WholeCount(QStringLiteral("max-cells"), line.Value(QStringLiteral("max-cells")));
      if (cells > maxCells)
        throw EBadInput{QStringLiteral("The grid is %1 x %2 cells (%3), more than %4: give a larger --cell-size, or "
                                       "--max-cells=%3 to grid it")
                            .arg(set.Columns())
                            .arg(set.Rows())
                            .arg(cells)
                            .arg(maxCells)};
      for (int f = 1; f <= set.FileCount(); ++f) {
        const TFileInfo& file = set.GetFile(f);
        if (const int lost = file.FRecordCount - file.FPointCount; lost > 0)
          std::printf("%s: %d of %d rows have no position (X or Y empty, NA, NaN or no number, or no shape) and are left "
                      "out\n",
                      qUtf8Printable(file.FFileName), lost, file.FRecordCount);
      }
      for (int i = 1; i <= set.LayerCount(); ++i)
        if (const int missing = MissingValuePoints(set, set.GetLayer(i)))
          std::printf("%s: %d of %d points have no value (empty, NA, NaN or null) and are left out\n",
                      qUtf8Printable(set.GetLayer(i).Name()), missing,
                      set.GetFile(set.GetLayer(i).SourceFile()).FPointCount);
      // The parameter page: each layer's column.
      for (int i = 1; i <= set.LayerCount(); ++i) {
        const TGrid& layer = set.GetLayer(i);
        TColumnInfo& column = set.EditFile(layer.SourceFile()).GetColumn(layer.SourceColumn());
        for (const TColumnRequest& asked : request.columns)
          if (asked.name.compare(column.FName, Qt::CaseInsensitive) == 0) ApplyColumnOptions(set, i, column, asked, request.common);
      }
      CheckGriddingColumns(set);
    }
  } catch (const EBadInput& e) {
    tools::Message(kProgram, e.message);
    return ExitBadInput;
  } catch (const std::exception& e) {
    tools::Message(kProgram, QString::fromUtf8(e.what()));
    return ExitBadInput;
  }

  if (!request.files.empty()) {
    try {
      if (!set.CreateMaps()) return ExitFailed;
    } catch (const std::exception& e) {
      tools::Message(kProgram, QString::fromUtf8(e.what()));
      return ExitFailed;
    }
    set.SetFixedGeometry(false);
    ReportLayers(set);
    // A layer named on the command line, as the layer panel renames it.
    for (int i = 1; i <= set.LayerCount(); ++i) {
      TGrid& layer = set.GetLayer(i);
      const QString column = set.GetFile(layer.SourceFile()).GetColumn(layer.SourceColumn()).FName;
      for (const TColumnRequest& asked : request.columns)
        if (asked.name.compare(column, Qt::CaseInsensitive) == 0)
          if (const auto it = asked.options.find(QStringLiteral("name")); it != asked.options.end()) layer.SetName(it->second);
    }
    OpenAllLayerWindows(set);  // as the wizard opens them
  }
  if (!document.Save()) return ExitBadInput;
  tools::Message(kProgram, QStringLiteral("%1 saved: %2 layer(s), %3 x %4 cells of %5 m")
                               .arg(out)
                               .arg(set.LayerCount())
                               .arg(set.Columns())
                               .arg(set.Rows())
                               .arg(QString::fromStdString(FormatGeneral(set.CellSize(), 6))));
  return ExitDone;
}

}  // namespace
}  // namespace quorvan

int main(int argc, char** argv) {
  quorvan::RemoveNewFilesOnInterrupt();  // before any thread starts
  return quorvan::tools::RunTool(argc, argv, quorvan::Description(), quorvan::Run);
}
