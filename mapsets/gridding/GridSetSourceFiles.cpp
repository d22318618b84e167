// TGridSet's members that read source data files: the columns of a point or polygon file and
// the field boundary. They sit with map creation, which is what the source files are read for.
#include <QFileInfo>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/gridding/MapCreation.h"
#include "mapsets/io/SourceFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/RegistryStrings.h"
#include "mapsets/options/Unicalc.h"

namespace quorvan {

// Returns the new file's 1-based number, or 0 when a file of that name is already listed.
int TGridSet::AddFile(const QString& name, std::uint8_t kind, const TFormatSettings& settings) {
  if (FindFile(name) != 0) return 0;
  if (FileCount() >= MaxFileCount)
    throw std::length_error("A map set holds at most 127 source data files: no file can be added to it.");
  auto file = std::make_unique<TFileInfo>();
  file->FFileName = name;
  file->FFileKind = kind;
  file->FFormatSettings = settings;
  FFiles.push_back(std::move(file));
  // If scanning throws, the entry is removed again before the error passes on, so the list is as
  // it was.
  try {
    ScanFileColumns(FileCount());
  } catch (...) {
    FFiles.pop_back();
    throw;
  }
  return FileCount();
}

void TGridSet::ScanFileColumns(int i) {
  TFileInfo& info = EditFile(i);
  // A missing file leaves the entry without columns or a record count and raises no error.
  if (!QFileInfo::exists(info.FFileName)) return;
  TSourceFile file(info.FFileName, info.FFileKind, info.FFormatSettings);
  file.ReadStructure();
  info.FRecordCount = file.ObjectCount();
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  file.GetExtents(minLat, minLon, maxLat, maxLon);  // refuses coordinates it cannot place

  // Geometry starts at 2 and takes its value from the first row that reads: 0 for a point, 1
  // otherwise. When no row reads, it stays 2 and no columns are added below. With no records,
  // geometry is not set here.
  if (info.FRecordCount > 0) {
    info.FGeometry = 2;
    for (int row = 1; row <= info.FRecordCount; ++row) {
      double lat = 0, lon = 0;
      bool isPoint = false;
      if (file.ReadRow(row, nullptr, lat, lon, isPoint)) {
        info.FGeometry = isPoint ? 0 : 1;
        break;
      }
    }
  }

  bool anyNumeric = false;
  if (info.FGeometry != 2) {
    const std::vector<TDBFFieldDescriptor>& fields = file.FieldDescriptors();
    for (int k = 0; k < file.FieldCount(); ++k) {
      TColumnInfo& column = info.AddColumn();
      column.FName = file.FieldNames()[k];
      column.FFieldType = fields[std::size_t(k)].Type;
      // Units come from the registry under the column's name. Text that is not a valid units
      // expression is dropped.
      column.FUnits = ReadRegistryString(ColumnUnitsKey(column.FName), QStringLiteral("Units"), QString());
      if (!IsValidUnitsExpression(column.FUnits)) column.FUnits.clear();
      const bool numeric = column.FFieldType == 'N';
      anyNumeric = anyNumeric || numeric;
      column.FDefValue = numeric ? QStringLiteral("0") : QStringLiteral("<Null>");
    }
  }
  // Centroids are turned off for fewer than 200 records or when no field is numeric ('N'). They
  // are never turned on here.
  if (info.FRecordCount < 200 || !anyNumeric) info.FUseCentroids = false;
}

void TGridSet::LoadBoundary(const QString& fileName, bool keepExtent, const QString& system) {
  TFormatSettings settings;
  if (!system.trimmed().isEmpty()) settings.emplace_back(QStringLiteral("CoordinateSystem"), system);
  TSourceFile file(fileName, BoundaryFileKind(fileName), settings);
  file.ReadStructure();

  TRegionList read;
  ReadMapFileRegions(file, read);
  // Everything is read before the set changes, so a file that fails to read leaves the boundary
  // and bounds as they were. Without keepExtent, the bounds become the file's extents.
  double minLat = MinLat(), minLon = MinLon(), maxLat = MaxLat(), maxLon = MaxLon();
  if (!keepExtent) file.GetExtents(minLat, minLon, maxLat, maxLon);

  SetBoundaryRegions(std::move(read));
  SetBoundaryFile(fileName, system);
  SetBounds(minLat, minLon, maxLat, maxLon);
}

}  // namespace quorvan
