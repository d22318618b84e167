#pragma once
// TMapFile: the one reader and writer of the vector and attribute files exchanged with other
// programs. One object stands for one file set of one kind (MapInfo table, shapefile, dBase,
// CSV, Ag Leader target raster, MIF/MID pair); each kind is a format class in vector/, which
// this class drives and checks the order of calls for.
//
// Writing: construct, AddField for every field (and AddTGTSetupValue for a target raster),
// CreateFiles, then for each object its field values in field order followed by WritePoint or
// WriteRegion, and finally CloseFiles, which completes the headers: the one step that commits
// a file set. Reading (MapInfo tables and shapefiles): construct, ReadStructure, then read rows
// by number, from 1. File failures throw EInOutError, table failures the EMFALError family,
// refused settings std::runtime_error; the files keep what was written before the failure.

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

#include "mapsets/io/vector/VectorFields.h"
#include "mapsets/io/vector/VectorFormat.h"
#include "mapsets/model/VectorFileKind.h"

namespace quorvan {

class TMITable;

class TMapFile {
 public:
  using Kind = TVectorFileKind;
  using enum TVectorFileKind;
  static constexpr int kNativeTable = TVectorFileSet::kNativeTable;
  static constexpr int kDBaseTable = TVectorFileSet::kDBaseTable;

  // (X, Y) pairs: longitude and latitude in degrees.
  using TCorners = TVectorFormat::TCorners;

  // Kind: a TVectorFileKind, or any number a map-set file holds (an unknown kind reads
  // nothing and refuses to create files).
  TMapFile(const QString& fileName, std::uint8_t kind, int tableType = kNativeTable);
  TMapFile(const TMapFile&) = delete;
  TMapFile& operator=(const TMapFile&) = delete;
  // Completes and closes the files; a failure there goes unreported, so writers call
  // CloseFiles themselves first.
  virtual ~TMapFile();

  // Appends a field of type "Char", "Integer", "Smallint", "Logical", "Decimal", "Float" or
  // "Date" (any case); any other type name adds nothing. Width serves "Char" and "Decimal",
  // Decimals "Decimal".
  void AddField(const QString& name, const QString& typeName, int width, std::uint8_t decimals);
  void AddTGTSetupValue(const QString& name, const QVariant& value);
  // A named setting of the format: a target raster's values, the columns of delimited text
  // that hold the positions. Given before CreateFiles or ReadStructure.
  void AddSetting(const QString& name, const QVariant& value) { AddTGTSetupValue(name, value); }
  // Builds the headers and creates the data files, replacing files of the same names.
  void CreateFiles(const QString& description);
  // Value: a string, a date (QDate or QDateTime) or a number.
  void WriteFieldValue(std::uint8_t index, const QVariant& value);
  void WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor);
  void WriteRegion(const TCorners& corners);
  // Completes the headers and closes the data files; later calls do nothing.
  void CloseFiles();

  // Opens the files of a MapInfo table or shapefile and reads their structure; sibling files
  // are found whatever the case of their extensions. A set caught part-way through a commit is
  // settled first, or refused with EInOutError (platform/files/PendingCommit.h).
  void ReadStructure();
  // False when the row has no readable position (a deleted row, a null or unknown shape).
  bool ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint);
  bool ReadLocation(int recNo, QStringList* values, double& lat, double& lon);
  // Reads shapefile record RecNo with its attributes (texts without their trailing blanks).
  bool GetPointShapeAndType(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint);
  void GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon);
  int GetPartCount(int recNo);
  int GetPartLength(int part) const;
  void GetVertex(int part, int index, double& lon, double& lat) const;

  // Target-raster code of an application rate: 0 for no application, else 1 to 255.
  int RateToCode(double rate) const;

  // The extensions (with their dots, lower case) of the files that make up a file set of
  // Kind: those CreateFiles writes or replaces.
  static QStringList FileExtensions(std::uint8_t kind, int tableType = kNativeTable);
  // The table of a MapInfo table being written, for objects that WritePoint and WriteRegion
  // cannot describe (regions of many polygons); std::logic_error before CreateFiles.
  TMITable& Table();

  std::uint8_t FileKind() const { return kind_; }
  const QString& BasePath() const { return files_.basePath; }
  const QString& BaseName() const { return files_.baseName; }
  // Objects written; for a reader the number of rows.
  int ObjectCount() const { return objectCount_; }
  int FieldCount() const { return fields_.Count(); }
  const QStringList& FieldNames() const { return fields_.Names(); }
  const QStringList& FieldTypes() const { return fields_.Types(); }
  const std::vector<TDBFFieldDescriptor>& FieldDescriptors() const { return fields_.Descriptors(); }
  // The coordinate system of the positions read, as WKT; empty when the files give none.
  QString CoordinateSystem() const { return format_->CoordinateSystem(); }

  // The time written into the headers as the time of creation; the clock when not set.
  void SetCreationTime(const QDateTime& when) { creationTime_ = when; }

 private:
  void CheckCreated(const char* operation) const;

  std::uint8_t kind_;
  TVectorFileSet files_;
  TVectorFields fields_;
  std::unique_ptr<TVectorFormat> format_;
  int objectCount_ = 0;
  QDateTime creationTime_;
};

}  // namespace quorvan
