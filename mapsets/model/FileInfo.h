#pragma once
// A source data file of map creation and its columns with their gridding parameters.

#include <QString>
#include <QVariant>
#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvan {

// The settings sub-key under which the units last used for a column of this name are kept
// (value "Units").
QString ColumnUnitsKey(const QString& columnName);

// Settings of a source file's format, by name: the columns of delimited text that hold the
// positions ("XColumn", "YColumn"), a coordinate system the user chose ("CoordinateSystem").
using TFormatSettings = std::vector<std::pair<QString, QVariant>>;

class TColumnInfo {
 public:
  TColumnInfo() { Reset(); }
  // The gridding defaults; FFieldType is left as it is.
  void Reset();

  QString FName;
  char FFieldType = 'N';  // 'N' numeric, 'C' character
  QString FUnits;
  QString FDefValue;       // "Default Cell Value": "0" or "<Null>"
  double FPower;           // inverse-distance power
  double FMaxDistance;     // search radius, metres
  int FNumPoints;          // nearest points used per cell
  bool FSkipZeros;         // points whose value is 0 are ignored
  int FCellRadius;         // search radius, cells
  bool FUseCellRadius;
  bool FUseMaxDistance;
  bool FUseNumPoints;
  std::uint8_t FGridType;   // 0 inverse distance, 1 kriging
  std::uint8_t FModelType;  // variogram: 0 spherical, 1 Gaussian, 2 exponential
  double FRange;            // variogram range, metres
  double FNugget;
  double FSill;
  bool FReturnError;  // kriging writes its standard deviation instead of the estimate
  bool FFloorAtZero;  // kriging: estimates below 0 become 0
  // The fit that gave FNugget, FSill and FRange (FittedVariogramText), kept in the layer's
  // history; empty when they were typed.
  QString FFittedVariogram;
};

class TFileInfo {
 public:
  TFileInfo() { Reset(); }
  // Zero counters, no name, no selection, no columns; region geometry, centroids on.
  void Reset();

  // Columns in file order, from 1; std::out_of_range outside 1..ColumnCount.
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  TColumnInfo& GetColumn(int i);
  const TColumnInfo& GetColumn(int i) const;
  TColumnInfo& AddColumn();

  std::uint8_t FFileKind = 0;  // vector file kind (1 MapInfo table, 2 shapefile, ...)
  TFormatSettings FFormatSettings;  // how to read the file (TSourceFile)
  int FPointCount;             // objects loaded from the file
  int FFirstLayer;             // first layer made from this file, from 1
  QString FFileName;
  std::bitset<256> FSelected;  // numbers (from 1) of the columns chosen for gridding
  int FFirstPoint;             // the file's points in the set's FPoints, from 0
  int FLastPoint;
  std::uint8_t FGeometry;  // 0 points, 1 regions, 2 no readable object
  int FRecordCount;        // objects (rows) in the file
  bool FUseCentroids;      // a region file is gridded from its points
  QString FTempTable;      // temporary MapInfo table made for the file

 private:
  std::vector<TColumnInfo> FColumns;
};

}  // namespace quorvan
