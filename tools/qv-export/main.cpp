// qv-export [options] <map set.ogs> <output file>
// Exports layers of a map set as the main window's Export menu does, through the functions its
// commands call: the raster formats through the raster export of the "Export Raster Options"
// dialog (the engine's EXPORT), points, regions and cell data through the map set's vector
// export, contours through the contour table of the MapInfo send, VRML through the layer's
// VRML writer. A layer without a theme of its own is exported under the theme a chart window
// would show it with (the default one), as the send-to commands do.
// The output is never replaced unless --overwrite is given. Exit status: 0 written, 1 the
// export failed, 2 bad arguments, an unreadable map set or an output that exists.
#include <QDir>
#include <QFileInfo>
#include <exception>

#include "engine/GridMath.h"
#include "mapsets/export/ExportFileFormats.h"
#include "mapsets/export/RasterExport.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/options/ProgramTitle.h"
#include "platform/host/Services.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/gridio/ExpRasterDlg.h"
#include "shell/gridio/SendTo.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/ToolMapSet.h"
#include "tools/common/ToolConsole.h"

namespace quorvan {
namespace {

using tools::ExitBadInput;
using tools::ExitDone;
using tools::ExitFailed;

const QString kProgram = QStringLiteral("qv-export");

const tools::TToolDescription& Description() {
  static const tools::TToolDescription tool{
      kProgram,
      QStringLiteral("<map set.ogs> <output file>"),
      QStringLiteral(
          "Exports layers of a map set as the Export menu does. Formats (--format, any case; else known by the\n"
          "output's extension):\n"
          "  GeoTIFF (.tif), COG, Surfer (.grd), ESRI (.asc), Point, Bare   one layer as a raster file\n"
          "  MapInfo (.tab), Shapefile (.shp), MIF (.mif)                   a point or a square (--as) per cell\n"
          "  CSV (.csv), dBase (.dbf)                                       the cells' values\n"
          "  Contours                                                       one layer's class boundaries, a MapInfo table\n"
          "  VRML (.wrl)                                                    one layer as a coloured elevation grid\n"
          "MapInfo grids (MIG) cannot be written. A file name without extension takes the format's; a relative\n"
          "one is taken in the working directory.\n"
          "The raster options are those of the Export Raster Options dialog, where the format leaves them open."),
      {
          {QStringLiteral("format"), QStringLiteral("NAME"), QStringLiteral("by the output's extension"),
           QStringLiteral("the file format (see above)")},
          {QStringLiteral("layer"), QStringLiteral("NAME[,NAME...]"), QStringLiteral("every layer"),
           QStringLiteral("the layers to export; one for a raster, contours or VRML")},
          {QStringLiteral("as"), QStringLiteral("points|regions"), QStringLiteral("points"),
           QStringLiteral("MapInfo, Shapefile and MIF: a point at each cell's centre or the cell's square")},
          {QStringLiteral("null"), QStringLiteral("VALUE"), QStringLiteral("the format's"),
           QStringLiteral("ESRI, Point, Bare: the value of empty cells: a number, KLYN_NULL or SURFER_NULL")},
          {QStringLiteral("values-per-line"), QStringLiteral("N"), QStringLiteral("the map set's columns"),
           QStringLiteral("Surfer, ESRI, Point, Bare: values on each line of the file")},
          {QStringLiteral("with-commas"), {}, {}, QStringLiteral("Point, Bare: commas between the values")},
          {QStringLiteral("lower-left"), {}, {},
           QStringLiteral("Point, Bare: the origin at the lower left corner (Surfer grids always have it)")},
          {QStringLiteral("overwrite"), {}, {}, QStringLiteral("replace output files that exist")},
      },
      2,
      2,
      {QStringLiteral("qv-export Field.ogs --layer=Relief --format=GeoTIFF relief.tif"),
       QStringLiteral("qv-export --layer=Yield,Elevation --as=regions Field.ogs cells.shp"),
       QStringLiteral("qv-export --format=ESRI --null=-1 --layer=Relief Field.ogs relief.asc")},
  };
  return tool;
}

QString WithExtension(const QString& fileName, const QString& extension) {
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + extension : fileName;
}

// The files the export writes or replaces.
QStringList OutputFiles(const TExportFileFormat& format, const QString& output) {
  switch (format.Target) {
    case TExportTarget::Raster: return {WithFormatExtension(output, *RasterFormat(format.Number))};
    case TExportTarget::Vrml: {
      QString base = output;
      if (base.endsWith(QLatin1String(".wrl"), Qt::CaseInsensitive)) base.chop(4);
      return {base + QStringLiteral(".wrl")};
    }
    case TExportTarget::Contours:
    case TExportTarget::Vector:
    case TExportTarget::Data: break;
  }
  const QStringList extensions = TMapFile::FileExtensions(static_cast<std::uint8_t>(format.Number));
  const QString file = WithExtension(output, format.Target == TExportTarget::Contours ? QStringLiteral(".tab") : extensions.front());
  const QString suffix = QFileInfo(file).suffix();
  const QString base = file.left(file.size() - suffix.size() - 1);
  QStringList files;
  for (const QString& extension : extensions) files << base + extension;
  return files;
}

// File as it is on disk: some writers spell extensions in capitals (".MIF"), and a file set
// replaces its files in any case of letters. Empty when there is none.
QString ExistingFile(const QString& file) {
  const QFileInfo info(file);
  if (info.exists()) return file;
  for (const QString& name : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return info.dir().filePath(name);
  return {};
}

// The layer of Set named Name in any case, or null.
TGrid* LayerNamed(TGridSet& set, const QString& name) {
  for (int i = 1; i <= set.LayerCount(); ++i)
    if (set.GetLayer(i).Name().compare(name, Qt::CaseInsensitive) == 0) return &set.GetLayer(i);
  return nullptr;
}

// The options the format leaves open, over its defaults; an error for one it holds fixed.
std::optional<TRasterExportOptions> RasterOptions(const tools::TCommandLine& line, const TExportFileFormat& format,
                                                  int columns, QString& error) {
  const TRasterExportChoices open = RasterExportChoices(format.Number);
  TRasterExportOptions options = RasterExportDefaults(format.Number, columns);
  const struct {
    const char* option;
    bool open;
  } given[] = {{"null", open.NullText}, {"values-per-line", open.ColumnsText}, {"with-commas", open.WithCommas},
               {"lower-left", open.Origin}};
  for (const auto& g : given)
    if (line.Has(QLatin1String(g.option)) && !g.open) {
      error = QStringLiteral("--%1 is not an option of the %2 format").arg(QLatin1String(g.option), QLatin1String(format.Name));
      return std::nullopt;
    }
  if (line.Has(QStringLiteral("null"))) options.NullText = line.Value(QStringLiteral("null")).trimmed();
  if (line.Has(QStringLiteral("values-per-line")))
    options.ColumnsText = line.Value(QStringLiteral("values-per-line")).trimmed();
  if (line.Has(QStringLiteral("with-commas"))) options.WithCommas = true;
  if (line.Has(QStringLiteral("lower-left"))) options.Origin = true;
  const QString problem = RasterExportOptionsProblem(format.Number, options);
  if (!problem.isEmpty()) {
    error = problem;
    return std::nullopt;
  }
  return options;
}

int Run(const tools::TCommandLine& line) {
  const QString setFile = line.Arguments().at(0);
  // Relative to the working directory, as every command-line tool takes a path: the engine's
  // export would take a relative name in the map set's folder. Full, the path is also what the
  // existence check looks at and what the messages name.
  const QString output = QFileInfo(line.Arguments().at(1)).absoluteFilePath();
  const TExportFileFormat* format =
      line.Has(QStringLiteral("format")) ? ExportFileFormatNamed(line.Value(QStringLiteral("format"))) : ExportFileFormatOfFile(output);
  if (!format) {
    QStringList names;
    for (const TExportFileFormat& f : ExportFileFormats()) names << QLatin1String(f.Name);
    tools::Message(kProgram, line.Has(QStringLiteral("format"))
                                 ? QStringLiteral("--format=%1 is not a format: %2")
                                       .arg(line.Value(QStringLiteral("format")), names.join(QStringLiteral(", ")))
                                 : QStringLiteral("the format of %1 is not known by its extension; give --format (%2)")
                                       .arg(output, names.join(QStringLiteral(", "))));
    return ExitBadInput;
  }
  if (format->Target == TExportTarget::Raster && format->Number == 3) {
    tools::Message(kProgram, MapInfoGridRefusal());
    return ExitBadInput;
  }
  const QString shape = line.Value(QStringLiteral("as")).toLower();
  if (shape != QLatin1String("points") && shape != QLatin1String("regions")) {
    tools::Message(kProgram, QStringLiteral("--as=%1 is neither points nor regions").arg(line.Value(QStringLiteral("as"))));
    return ExitBadInput;
  }
  if (line.Has(QStringLiteral("as")) && format->Target != TExportTarget::Vector) {
    tools::Message(kProgram, QStringLiteral("--as is an option of the MapInfo, Shapefile and MIF formats only"));
    return ExitBadInput;
  }
  if (format->Target != TExportTarget::Raster)
    for (const char* option : {"null", "values-per-line", "with-commas", "lower-left"})
      if (line.Has(QLatin1String(option))) {
        tools::Message(kProgram, QStringLiteral("--%1 is an option of the raster formats only").arg(QLatin1String(option)));
        return ExitBadInput;
      }

  const QStringList files = OutputFiles(*format, output);
  if (!line.Has(QStringLiteral("overwrite")))
    for (const QString& file : files)
      if (const QString existing = ExistingFile(file); !existing.isEmpty()) {
        tools::Message(kProgram, tools::ExistsWithoutOverwrite(existing));
        return ExitBadInput;
      }

  tools::TConsolePrompts prompts(kProgram, [](const QString&, host::Buttons) { return host::Answer::No; });
  host::ScopedServices services(host::Services{&prompts, nullptr, nullptr, nullptr});
  tools::TToolMapSet document(kProgram);  // read only: no lock
  if (!document.Open(setFile)) return ExitBadInput;
  TGridSet& set = document.Set();

  // The layers by their names in the set, in the set's order for the exports of many.
  QStringList layers;
  if (line.Has(QStringLiteral("layer"))) {
    for (const QString& name : line.Value(QStringLiteral("layer")).split(QLatin1Char(','))) {
      const TGrid* layer = LayerNamed(set, name.trimmed());
      if (!layer) {
        QStringList names;
        for (int i = 1; i <= set.LayerCount(); ++i) names << set.GetLayer(i).Name();
        tools::Message(kProgram, QStringLiteral("the map set %1 has no layer \"%2\"; its layers: %3")
                                     .arg(setFile, name.trimmed(), names.join(QStringLiteral(", "))));
        return ExitBadInput;
      }
      if (!layers.contains(layer->Name())) layers << layer->Name();
    }
  } else {
    for (int i = 1; i <= set.LayerCount(); ++i) layers << set.GetLayer(i).Name();
  }
  if (layers.isEmpty()) {
    tools::Message(kProgram, QStringLiteral("This map set has no layers to export."));
    return ExitBadInput;
  }
  const bool oneLayer = format->Target == TExportTarget::Raster || format->Target == TExportTarget::Contours ||
                        format->Target == TExportTarget::Vrml;
  if (oneLayer && layers.size() > 1) {
    tools::Message(kProgram, QStringLiteral("the %1 format takes one layer: give it with --layer=NAME").arg(QLatin1String(format->Name)));
    return ExitBadInput;
  }

  bool written = false;
  try {
    switch (format->Target) {
      case TExportTarget::Raster: {
        QString error;
        const std::optional<TRasterExportOptions> options = RasterOptions(line, *format, set.Columns(), error);
        if (!options) {
          tools::Message(kProgram, error);
          return ExitBadInput;
        }
        QString failure;
        written = ExportRasterFile(set, layers.front(), format->Number, *options, output, failure);
        if (!written && !failure.isEmpty()) tools::Message(kProgram, failure);
        break;
      }
      case TExportTarget::Vector:
      case TExportTarget::Data:
        written = set.ExportToMapFile(files.front(), static_cast<TVectorFileKind>(format->Number), layers, ProgramTitle,
                                      nullptr, shape == QLatin1String("regions"));
        break;
      case TExportTarget::Contours:
        ExportLayerContours(nullptr, set, layers, files.front(), DefaultThemeForLayer);
        written = true;
        break;
      case TExportTarget::Vrml: {
        TGrid& layer = *LayerNamed(set, layers.front());
        TGridTheme theme;
        if (layer.Theme().GetRangeCount() > 0)
          theme.Assign(layer.Theme());
        else
          DefaultThemeForLayer(layer, theme);
        QString base = files.front();
        base.chop(4);
        layer.SaveVrml(base, theme);
        written = true;
        break;
      }
    }
  } catch (const std::exception& e) {
    tools::Message(kProgram, QString::fromUtf8(e.what()));
    return ExitFailed;
  }
  if (!written) return ExitFailed;
  const QString onDisk = ExistingFile(files.front());
  tools::Message(kProgram, QStringLiteral("%1 written").arg(onDisk.isEmpty() ? files.front() : onDisk));
  return ExitDone;
}

}  // namespace
}  // namespace quorvan

int main(int argc, char** argv) { return quorvan::tools::RunTool(argc, argv, quorvan::Description(), quorvan::Run); }
