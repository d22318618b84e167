#pragma once
// MapInfo tables (".tab" with ".dat" or ".dbf", ".id", ".map" and ".ind") through TMITable:
// points with their symbol and cell squares as one-polygon regions, written as rows whose
// values are the tab-joined field texts; read as points and regions (their centres and
// polygons). Coordinates are longitude and latitude on WGS 84 (MapInfo datum 104); a table
// read without earth coordinates (NonEarth) gives them as stored, and says no system.

#include <memory>

#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

class TMITable;

class TMapInfoTableFormat : public TVectorFormat {
 public:
  TMapInfoTableFormat(const TVectorFileSet& files, TVectorFields& fields);
  ~TMapInfoTableFormat() override;

  QStringList FileExtensions() const override;
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int index, const QVariant& value, bool last) override;
  void WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) override;
  void WriteRegion(const TCorners& corners) override;
  void Close() override;

  int Open() override;
  bool ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) override;
  void GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) override;
  // The polygons of a region row; 0 for any other object and for a deleted row.
  int ReadParts(int recNo) override;
  // WGS 84 for a table with earth coordinates (they are read converted); empty without.
  QString CoordinateSystem() const override;

  // The table being written, for objects that points and squares cannot describe (regions of
  // many polygons); std::logic_error before Create and for a table read.
  TMITable& Table();

 private:
  std::unique_ptr<TMITable> table_;
  bool reading_ = false;
  bool earth_ = false;  // the table read has earth coordinates
  QString rowText_;  // the values of the row being written
};

}  // namespace quorvan
