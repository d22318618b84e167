#pragma once
// Shapefiles: ".shp" (the shapes), ".shx" (their index), ".dbf" (the attributes) and ".prj"
// (WGS 84), written as points or cell squares and read as points, lines and polygons (their Z
// and M variants too). The main headers carry the bounding box of the objects written: longitude and latitude
// in degrees.

#include <array>

#include "mapsets/io/BinaryFile.h"
#include "mapsets/io/vector/DBaseTable.h"
#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

class TShapefileFormat : public TVectorFormat {
 public:
  TShapefileFormat(const TVectorFileSet& files, TVectorFields& fields);

  QStringList FileExtensions() const override;
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int index, const QVariant& value, bool last) override;
  void WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) override;
  void WriteRegion(const TCorners& corners) override;
  void Close() override;

  int Open() override;
  bool ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) override;
  void GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) override;
  int ReadParts(int recNo) override;

  // Reads record RecNo (from 1) with its attributes (texts without their trailing blanks) and
  // its parts. False for a shape without a position (null, multipoint, unknown, no points); a
  // record the files cannot give throws std::runtime_error naming the cause.
  bool ReadRecord(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint);

 private:
  void WidenBox(double x, double y);
  void WriteShapeRecord(const std::string& content);
  void CompleteShapeFile(TCloseSteps& close, BinaryFile& file);

  TDBaseTable dbf_;
  BinaryFile shp_, shx_;
  std::array<std::uint8_t, 100> header_{};  // the main header, as read or as built
  bool writing_ = false;
  int records_ = 0;  // shapes written, or the rows of the set read
  double minX_ = 180, minY_ = 90, maxX_ = -180, maxY_ = -90;
  std::int32_t shapeType_ = 5;
};

}  // namespace quorvan
