/*
 * Gives a source file's record, and each of its columns, their gridding defaults, and reaches the
 * columns by number from 1 with a range check. Both constructors call Reset, so a new object
 * matches a reset one. TColumnInfo::Reset leaves the field type alone.
 */
#include "mapsets/model/FileInfo.h"

#include "mapsets/model/ListIndex.h"

namespace quorvan {

QString ColumnUnitsKey(const QString& columnName) {
  return QStringLiteral("Options\\Defaults\\Columns\\") + columnName;
}

void TColumnInfo::Reset() {
  FName.clear();
  FUnits.clear();
  FDefValue = QStringLiteral("0");
  FPower = 2.0;
  FMaxDistance = 30.48;
  FNumPoints = 6;
  FSkipZeros = true;
  FCellRadius = 10;
  FUseCellRadius = false;
  FUseMaxDistance = false;
  FUseNumPoints = true;
  FGridType = 0;
  FModelType = 0;
  FRange = 600.0;
  FNugget = 54.7;
  FSill = 66.3;
  FReturnError = false;
  FFloorAtZero = false;
  FFittedVariogram.clear();
}

void TFileInfo::Reset() {
  FPointCount = 0;
  FFirstLayer = 0;
  FFileName.clear();
  FFormatSettings.clear();
  FSelected.reset();
  FColumns.clear();
  FFirstPoint = 0;
  FLastPoint = 0;
  FGeometry = 1;
  FRecordCount = 0;
  FUseCentroids = true;
}

TColumnInfo& TFileInfo::GetColumn(int i) {
  if (i < 1 || i > ColumnCount())
    ThrowListIndexError(i);
  // Numbers count from 1, so i = 1 reads FColumns[0].
  return FColumns[std::size_t(i - 1)];
}

const TColumnInfo& TFileInfo::GetColumn(int i) const { return const_cast<TFileInfo*>(this)->GetColumn(i); }

// The reference holds only until the next AddColumn, which may grow the vector and move its
// columns.
TColumnInfo& TFileInfo::AddColumn() { return FColumns.emplace_back(); }

}  // namespace quorvan
