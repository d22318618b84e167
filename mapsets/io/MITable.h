#pragma once
// One MapInfo table, read and written through the table library. A table is unbound until
// Open, OpenRead or CreateTable gives it a virtual id of the table manager, and bound until
// Close. Failures raise the EMFALError family. X is longitude and Y latitude in degrees.

#include "mapsets/io/MIRegionHandler.h"
#include "platform/tables/Mfal.h"

#include <QString>
#include <QStringList>

namespace quorvan {

class TTableManager;

// Splits a row text from the library into values: a value in double quotes may hold anything
// (two double quotes stand for one); any other runs up to the next character of code 32 or
// less; runs of tabs and blanks count as one separator.
void SplitRowText(const QString& text, QStringList& values);

class TMITable {
 public:
  TMITable();  // raises ECannotInitMFAL when the library cannot start
  virtual ~TMITable();
  TMITable(const TMITable&) = delete;
  TMITable& operator=(const TMITable&) = delete;

  // Makes Id the table the library works on, reading its columns when the id is new to it.
  void SelectTable(int id);
  // Mode 1 read, 2 read and write; returns the virtual id.
  int Open(const QString& fileName, int mode);
  int OpenRead(const QString& fileName);
  int ReadColumns();
  int GetRowCount();
  int GetColumnCount();
  // Creates FileName from the column names and type texts ("Char (10)", "Decimal (7,2)",
  // "Integer", "SmallInt", "Date", "Logical", "Float") and opens it; returns the virtual id.
  int CreateTable(const QString& fileName);
  void Close();

  // Row RowNo (from 1): its object and, when Values is given, its values.
  void FetchRow(int rowNo, QStringList* values, mfal::ObjectRecord& obj);
  // Appends a row of tab-separated values with Obj; returns its number.
  int AddRow(const QString& values, const mfal::ObjectRecord& obj);
  // The row's point, or its region's or polyline's centre; False for a deleted row or one
  // without such an object.
  bool ReadRow(int rowNo, QStringList* values, double& lat, double& lon, bool& isPoint);
  bool ReadLocation(int rowNo, QStringList* values, double& lat, double& lon);
  // The box of every point and region vertex; False when there is none.
  bool GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon);
  // Exchanges coordinates as longitude/latitude on MapInfo datum Code (104: WGS 84).
  bool SetCoordSys(int code);

  int VirtualId() const { return FVirtualId; }
  int Handle() const { return FHandle; }
  int TableType() const { return FTableType; }
  void SetTableType(int tableType) { FTableType = tableType; }
  // Upper-cased names and type texts, in column order; set them before CreateTable.
  QStringList& ColumnNames() { return FColumnNames; }
  QStringList& ColumnTypes() { return FColumnTypes; }
  TMIRegionHandler& RegionHandler() { return FRegionHandler; }
  TMIPoint& Point() { return FPoint; }

 private:
  TTableManager& FManager;
  int FVirtualId = -1;
  int FHandle = 0;
  int FTableType = mfal::kTableNative;
  QStringList FColumnNames;
  QStringList FColumnTypes;
  double FBounds[4] = {-180, -90, 180, 90};  // minimum X, minimum Y, maximum X, maximum Y
  TMIRegionHandler FRegionHandler{true};
  TMIPoint FPoint;
};

}  // namespace quorvan
