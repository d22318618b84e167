/*
 * Exports chosen layers of a map set cell by cell into a vector or data file, and converts a
 * MIF/MID point file into a MapInfo table. Both write through a TMapFile aimed at a staged file
 * set under a progress job. Fields are added first, then CreateFiles runs, then each record's
 * field values are written before its point or region, and CloseFiles precedes Commit. Small
 * helpers read Latin-1 text lines and parse numbers, throwing on failure.
 */
#include "mapsets/export/MapSetExport.h"

#include <QFile>
#include <QFileInfo>

#include <span>
#include <stdexcept>
#include <vector>

#include "mapsets/model/DistinctValues.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/InOutError.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/io/StagedFileSet.h"
#include "mapsets/io/WindowsLatin1.h"
#include "platform/host/Services.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// What the data files name as their maker, whatever title the program shows.
const QString kProductName = QStringLiteral("Quorvan");

// Symbol size, shape and colour handed to WritePoint for every point written.
constexpr int kSymbolSize = 9;
constexpr int kSymbolShape = 34;
constexpr int kSymbolColor = 0;

// A chosen layer as the export loop reads it.
struct TExportLayer {
  const TGrid* layer;
  std::span<const double> cells;  // column after column
  // Cell (c, r) is cells[c * columnLength + r]: columns follow one another, each columnLength
  // long.
  std::size_t columnLength;
  bool numeric;
};

QString FileNameOnly(const QString& path) { return QFileInfo(path).fileName(); }

// One line of a text file without its line end; false at the end of the file.
bool ReadTextLine(QFile& file, QString& line) {
  // Returns false only at the end of the file, leaving Line as it was.
  if (file.atEnd()) return false;
  // Strips LF, CR or CRLF endings, so files of either convention read alike.
  QByteArray bytes = file.readLine();
  while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
  // Bytes are decoded as Windows Latin-1, not UTF-8.
  line = FromWindowsLatin1(bytes.toStdString());
  return true;
}

void OpenText(QFile& file) {
  // Throws EInOutError naming the file and Qt's error text.
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError("Cannot open \"" + file.fileName().toStdString() + "\": " + file.errorString().toStdString());
}

// Throws runtime_error quoting the text when parsing fails; FloatValue below does the same for
// doubles.
int IntegerValue(const QString& text) {
  int value = 0;
  if (!ParseInt(text.toStdString(), value))
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

double FloatValue(const QString& text) {
  double value = 0;
  if (!ParseDouble(text.toStdString(), value))
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid floating point value");
  return value;
}

}  // namespace

const QStringList& ExportRateUnits() {
  static const QStringList units = {"Generic Units",      "seeds/acre",   "pounds/acre", "gallons/acre", "quarts/acre",
                                    "pints/acre",         "fluid_ounces/acre", "tons/acre"};
  return units;
}

const QStringList& ExportLogIntervals() {
  static const QStringList intervals = {"0", "1 second", "2 seconds", "3 seconds"};
  return intervals;
}

// Returns false when the user cancels; the rows written so far are still closed and committed.
bool TGridSet::ExportToMapFile(const QString& fileName, std::uint8_t kind, const QStringList& layerNames,
                               const QString& /*title*/, const TExportRecord* settings, bool asRegions) const {
  const bool targetRaster = kind == TMapFile::kAgLeaderTarget;
  std::vector<TExportLayer> chosen;
  // Layers are taken in the map set's order, not that of LayerNames, matched ignoring case; names
  // matching no layer are ignored.
  for (int i = 1; i <= LayerCount(); ++i) {
    const TGrid& layer = GetLayer(i);
    if (!layerNames.contains(layer.Name(), Qt::CaseInsensitive)) continue;
    const TMatrixDouble& cells = layer.Cells();
    // Cells are read by 1-based column and row, so the matrix must reach index Columns and Rows.
    if (cells.Length() < Columns() + 1 || cells.ColumnLength() < Rows() + 1)
      throw std::runtime_error(QStringLiteral("ExportToMapFile: the layer \"%1\" does not cover the map set.")
                                   .arg(layer.Name())
                                   .toStdString());
    chosen.push_back({&layer, cells.Cells(), static_cast<std::size_t>(cells.ColumnLength()), layer.Numeric()});
  }
  if (chosen.empty()) throw std::runtime_error("ExportToMapFile: none of the layers to export is in the map set.");
  // A target raster holds rates only: a categorical layer would leave every cell without one.
  if (targetRaster && !chosen.front().numeric)
    throw std::runtime_error(QStringLiteral("A prescription file needs a numeric layer; \"%1\" holds categories.")
                                 .arg(chosen.front().layer->Name())
                                 .toStdString());

  TStagedFileSet staged(fileName, TMapFile::FileExtensions(kind));
  bool completed = true;
  {
    TMapFile file(staged.Path(), kind, TMapFile::kNativeTable);
    for (const TExportLayer& l : chosen) {
      if (l.numeric)
        file.AddField(l.layer->Name(), QStringLiteral("Float"), 0, 0);
      else
        file.AddField(l.layer->Name(), QStringLiteral("Char"), 40, 0);
    }
    if (targetRaster) {
      if (settings) {
        file.AddTGTSetupValue("LogInterval", settings->LogInterval);
        file.AddTGTSetupValue("FldName", settings->FldName);
        file.AddTGTSetupValue("ProdName", settings->ProdName);
        file.AddTGTSetupValue("Units", settings->Units);
        file.AddTGTSetupValue("MinRate", settings->MinRate);
        file.AddTGTSetupValue("MaxRate", settings->MaxRate);
        file.AddTGTSetupValue("DefRate", settings->DefRate);
        file.AddTGTSetupValue("Conversion", settings->Conversion);
      }
      // The grid's minimum latitude and longitude are given at the first cell's centre, half a
      // cell in from the origin.
      file.AddTGTSetupValue("GridMinLat", OriginLat() + CellHeightDeg() / 2);
      file.AddTGTSetupValue("GridMinLon", OriginLon() + CellWidthDeg() / 2);
      file.AddTGTSetupValue("GridSizeX", Columns());
      file.AddTGTSetupValue("GridSizeY", Rows());
      file.AddTGTSetupValue("CellsizeX", CellWidthDeg());
      file.AddTGTSetupValue("CellSizeY", CellHeightDeg());
    }

    host::ProgressJob progress(QStringLiteral("Exporting Map Set..."), FileNameOnly(fileName));
    // Lat, Lon, Col and Row follow the layer fields, so their indices run from layers to layers +
    // 3.
    file.AddField(QStringLiteral("Lat"), QStringLiteral("Float"), 0, 0);
    file.AddField(QStringLiteral("Lon"), QStringLiteral("Float"), 0, 0);
    file.AddField(QStringLiteral("Col"), QStringLiteral("Integer"), 0, 0);
    file.AddField(QStringLiteral("Row"), QStringLiteral("Integer"), 0, 0);
    file.CreateFiles(kProductName);

    const auto layers = static_cast<std::uint8_t>(chosen.size());
    // A missing number is left empty where the format has an empty value (the dBase of a
    // shapefile or a dBase file, CSV, MID); a MapInfo table has none for a number, and a
    // prescription needs a rate: there it stays 0.
    const bool emptyNull = kind == TMapFile::kShapefile || kind == TMapFile::kDBase ||
                           kind == TMapFile::kCommaSeparated || kind == TMapFile::kMapInfoInterchange;
    const QVariant numericNull = emptyNull ? QVariant() : QVariant(0);
    for (int r = 1; r <= Rows(); ++r) {
      // Step gets 0 to 99 % by row; a false return means the user cancelled.
      if (!progress.Step((r - 1) * 100 / Rows())) {
        completed = false;
        break;
      }
      for (int c = 1; c <= Columns(); ++c) {
        auto cell = [c, r](const TExportLayer& l) {
          return l.cells[static_cast<std::size_t>(c) * l.columnLength + static_cast<std::size_t>(r)];
        };
        // Cells null in every chosen layer are left out, except in a target raster, which writes
        // every cell of the grid.
        if (!targetRaster) {
          bool allNull = true;
          for (const TExportLayer& l : chosen) allNull = allNull && IsNullCellValue(cell(l));
          if (allNull) continue;
        }
        for (std::uint8_t i = 0; i < layers; ++i) {
          const TExportLayer& l = chosen[i];
          const double value = cell(l);
          if (l.numeric) {
            if (IsNullCellValue(value))
              file.WriteFieldValue(i, numericNull);
            else
              file.WriteFieldValue(i, value);
          } else {
            // A value that indexes no label has no text: it is written as a null cell is.
            file.WriteFieldValue(i, CellLabel(*l.layer, value));
          }
        }
        const double lat = CellCentreLat(r);
        const double lon = CellCentreLon(c);
        file.WriteFieldValue(layers, lat);
        file.WriteFieldValue(layers + 1, lon);
        file.WriteFieldValue(layers + 2, c);
        file.WriteFieldValue(layers + 3, r);
        if (asRegions) {
          // Cell c spans OriginLon + (c - 1) to OriginLon + c cell widths; e.g. c 1 runs from the
          // origin to one width east.
          const double west = OriginLon() + (c - 1) * CellWidthDeg(), east = OriginLon() + c * CellWidthDeg();
          const double south = OriginLat() + (r - 1) * CellHeightDeg(), north = OriginLat() + r * CellHeightDeg();
          // Points are (lon, lat), going round west-south, west-north, east-north, east-south.
          file.WriteRegion({QPointF(west, south), QPointF(west, north), QPointF(east, north), QPointF(east, south)});
        } else {
          // WritePoint takes latitude before longitude.
          file.WritePoint(lat, lon, kSymbolSize, kSymbolShape, kSymbolColor);
        }
      }
    }
    file.CloseFiles();
  }
  staged.Commit();
  return completed;
}

bool ConvertMifToTab(const QString& mifFile, const QString& tabFile) {
  QFile mif(mifFile);
  // The MID name replaces the MIF's extension, or is appended when the last dot lies in a folder
  // name: /d/a.b/f gives /d/a.b/f.mid.
  const qsizetype slash = mifFile.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = mifFile.lastIndexOf(QLatin1Char('.'));
  QFile mid((dot > slash ? mifFile.left(dot) : mifFile) + QStringLiteral(".mid"));
  OpenText(mif);
  OpenText(mid);

  TStagedFileSet staged(tabFile, TMapFile::FileExtensions(TMapFile::kMapInfoTable));
  bool completed = true;
  {
    TMapFile file(staged.Path(), TMapFile::kMapInfoTable, TMapFile::kNativeTable);
    host::ProgressJob progress(QStringLiteral("Creating MapInfo files..."), FileNameOnly(tabFile));

    QString line;
    // The fifth header line is read as the column line: the count is whatever follows its first
    // blank, e.g. Columns 3 gives 3; a line with no blank gives no fields.
    for (int i = 0; i < 5; ++i) ReadTextLine(mif, line);
    line = line.trimmed();
    int columns = 0;
    if (const qsizetype blank = line.indexOf(QLatin1Char(' ')); blank >= 0) columns = IntegerValue(line.mid(blank + 1));
    for (int i = 0; i < columns; ++i) {
      ReadTextLine(mif, line);
      line = line.trimmed();
      const qsizetype blank = line.indexOf(QLatin1Char(' '));
      const QString name = blank >= 0 ? line.left(blank) : line;
      const QString type = blank >= 0 ? line.mid(blank + 1).trimmed() : QString();
      // Width and decimals 0: only types without a size ("Integer") make a field.
      file.AddField(name, type, 0, 0);
    }
    file.CreateFiles(kProductName);
    ReadTextLine(mif, line);  // the data marker

    int objects = 0, position = 0;
    QString values, point;
    // Reads a MID row and a MIF point line in step until either file ends.
    while (!mif.atEnd() && !mid.atEnd()) {
      if (progress.Cancelled()) {
        completed = false;
        break;
      }
      // The total is unknown, so the bar moves one point every 250 objects and wraps from 100 back
      // to 0.
      if (++objects % 250 == 0) {
        position = position >= 100 ? 0 : position + 1;
        progress->SetPosition(position);
      }
      progress->ProcessEvents();
      ReadTextLine(mid, values);
      const QStringList pieces = values.split(QLatin1Char(','));
      // Only more values than fields is refused.
      if (pieces.size() > file.FieldCount())
        throw std::runtime_error(QStringLiteral("\"%1\" holds %2 values in a row for %3 columns.")
                                     .arg(mid.fileName())
                                     .arg(pieces.size())
                                     .arg(file.FieldCount())
                                     .toStdString());
      // Every value must parse as an integer; IntegerValue throws otherwise.
      for (int i = 0; i < pieces.size(); ++i) file.WriteFieldValue(static_cast<std::uint8_t>(i), IntegerValue(pieces[i]));
      // "Point X Y", the numbers after the word however many blanks part them.
      ReadTextLine(mif, point);
      const QStringList words = point.simplified().split(QLatin1Char(' '));
      // X is the second word, Y everything after it.
      const double x = FloatValue(words.value(1));
      const double y = FloatValue(words.mid(2).join(QLatin1Char(' ')));
      // Y goes first as WritePoint takes latitude first.
      file.WritePoint(y, x, kSymbolSize, kSymbolShape, kSymbolColor);
    }
    // A cancelled conversion still closes and commits its files; the bar is set to 100 only when
    // it ran to the end.
    if (completed) progress->SetPosition(100);
    file.CloseFiles();
  }
  staged.Commit();
  return completed;
}

}  // namespace quorvan
