#pragma once
// Map-set export: the cells of a map set as vector records (TGridSet::ExportToMapFile, declared
// with the map set), the settings of a target raster, and the conversion of a MIF/MID pair of
// points into a MapInfo table.

#include <QString>
#include <QStringList>

namespace quorvan {

// The settings of a target raster (an Ag Leader prescription file), as the export
// verification dialog collects them. Rates are in the layer's units.
struct TExportRecord {
  int LogInterval = 0;  // index into ExportLogIntervals()
  QString FldName;      // at most 8 characters
  QString ProdName;
  int Units = 0;  // index into ExportRateUnits()
  double MinRate = 0;
  double MaxRate = 0;
  double DefRate = 0;
  double Conversion = 1;  // from the layer's units to the chosen rate units
};

// "Generic Units", "seeds/acre", ... "tons/acre": the eight rate units by index.
const QStringList& ExportRateUnits();
// "0", "1 second", "2 seconds", "3 seconds": the four logging intervals by index.
const QStringList& ExportLogIntervals();

// Converts MifFile and the ".mid" file of the same name (points with integer attributes) into
// the MapInfo table TabFile. True when done; false when the user cancelled, and then the
// table holds the points converted so far. File and table errors pass to the caller, and a
// value that is not a number raises std::runtime_error; the table's old files then stay.
bool ConvertMifToTab(const QString& mifFile, const QString& tabFile);

}  // namespace quorvan
