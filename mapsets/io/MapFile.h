#pragma once
// TMapFile: the one reader and writer of the vector and attribute files exchanged with other
// programs. One object stands for one file set of one kind (MapInfo table, shapefile, dBase,
// CSV, Ag Leader target raster, MIF/MID pair).
//
// Writing: construct, AddField for every field (and AddTGTSetupValue for a target raster),
// CreateFiles, then for each object its field values in field order followed by WritePoint or
// WriteRegion, and finally CloseFiles, which completes the headers. Reading (MapInfo tables
// and shapefiles): construct, ReadStructure, then read rows by number, from 1.
// File failures throw EInOutError, table failures the EMFALError family, refused settings
// std::runtime_error; the files keep what was written before the failure.

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapsets/io/BinaryFile.h"

namespace quorvan {

// A target-raster setting, looked up by name without regard to case.
struct TGTSetupRec {
  QString Name;
  QVariant Value;
};

// One dBase field as its 32-byte descriptor describes it.
struct TDBFFieldDescriptor {
  std::string Name;  // at most 10 characters
  char Type = 'C';   // 'C', 'N', 'D' or 'L'
  std::uint8_t Width = 0;
  std::uint8_t Decimals = 0;
};

// The first 31 characters of Name, each one outside 0-9, A-Z, a-z and "_" replaced by "_".
QString MakeFieldName(const QString& name);
// Name in upper case; when longer than 10 characters and holding a ".", the part after the
// first "."; then MakeFieldName. A descriptor keeps the first 10 characters.
QString MakeDBFFieldName(const QString& name);

class TMITable;

class TMapFile {
 public:
  enum Kind : std::uint8_t {
    kMapInfoTable = 1,
    kShapefile = 2,
    kDBase = 3,
    kCommaSeparated = 4,
    kAgLeaderTarget = 5,
    kMapInfoInterchange = 6,
  };
  // Table types of a MapInfo table: data in ".dat" or in ".dbf".
  static constexpr int kNativeTable = 5;
  static constexpr int kDBaseTable = 1;

  // (X, Y) pairs: longitude and latitude in degrees.
  using TCorners = std::array<QPointF, 4>;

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
  // Builds the headers and creates the data files, replacing files of the same names.
  void CreateFiles(const QString& description);
  // Value: a string, a date (QDate or QDateTime) or a number.
  void WriteFieldValue(std::uint8_t index, const QVariant& value);
  void WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor);
  void WriteRegion(const TCorners& corners);
  // Completes the headers and closes the data files; later calls do nothing.
  void CloseFiles();

  // Opens the files of a MapInfo table or shapefile and reads their structure; sibling files
  // are found whatever the case of their extensions.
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
  void BuildTGTHeader(const QString& description);

  // The extensions (with their dots, lower case) of the files that make up a file set of
  // Kind: those CreateFiles writes or replaces.
  static QStringList FileExtensions(std::uint8_t kind, int tableType = kNativeTable);
  // The table of a MapInfo table being written, for objects that WritePoint and WriteRegion
  // cannot describe (regions of many polygons); std::logic_error before CreateFiles.
  TMITable& Table();

  std::uint8_t FileKind() const { return kind_; }
  const QString& BasePath() const { return basePath_; }
  const QString& BaseName() const { return baseName_; }
  // Objects written; for a reader the number of rows.
  int ObjectCount() const { return objectCount_; }
  int FieldCount() const { return static_cast<int>(fieldNames_.size()); }
  const QStringList& FieldNames() const { return fieldNames_; }
  const QStringList& FieldTypes() const { return fieldTypes_; }
  const std::vector<TDBFFieldDescriptor>& FieldDescriptors() const { return descriptors_; }

  // The time written into the headers as the time of creation; the clock when not set.
  void SetCreationTime(const QDateTime& when) { creationTime_ = when; }

 private:
  QString FilePath(const char* extension) const { return basePath_ + QLatin1String(extension); }
  std::string FieldText(int index, const QVariant& value) const;
  void FieldText(int index, const QVariant& value, std::string& text) const;
  void CheckFieldIndex(int index) const;
  void WriteDBFRecord();
  void WidenDBFFields(const std::vector<std::size_t>& needed);
  void WriteTextField(BinaryFile& file, int index, const QVariant& value, bool quoteText);
  void WidenBox(double x, double y);
  void WriteShapeRecord(const std::string& content);
  void FillSetupBlock();
  QVariant SetupValue(const char* name) const;
  void CreateMapInfoTable();
  void AddTableRow(bool isPoint, double lat, double lon, int size, int shape, int color,
                   const TCorners* corners);
  void OpenMapInfoTable();
  bool ReadTableRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint);
  void GetTableExtents(double& minLat, double& minLon, double& maxLat, double& maxLon);
  int GetTablePartCount(int recNo);
  QString FindSibling(const char* extension) const;
  void OpenShapefile();

  QString basePath_;
  QString baseName_;
  BinaryFile csv_, mif_, mid_;
  BinaryFile dbf_, shp_, shx_, tgt_;
  std::array<std::uint8_t, 100> shpHeader_{};
  std::array<std::uint8_t, 100> shxHeader_{};
  std::array<std::uint8_t, 32> dbfHeader_{};
  std::array<char, 144> tgtHeader_{};
  std::array<std::uint8_t, 128> setupBlock_{};
  std::int64_t checksumPosition_ = 144;
  bool writeHeaders_ = true;
  bool headersBuilt_ = false;
  bool reading_ = false;
  std::vector<std::int32_t> partStarts_;
  std::vector<QPointF> vertices_;
  std::uint8_t kind_;
  QString rowText_;
  std::unique_ptr<TMITable> table_;
  std::vector<TDBFFieldDescriptor> descriptors_;
  std::vector<TGTSetupRec> setupValues_;
  QStringList fieldNames_;
  QStringList fieldTypes_;
  int objectCount_ = 0;
  int tableType_;

  // Writing state.
  double minX_ = 180, minY_ = 90, maxX_ = -180, maxY_ = -90;
  std::int32_t shapeType_ = 5;
  std::vector<std::string> recordTexts_;  // the dBase record being written, one text per field
  std::string recordBuffer_;
  bool recordOpen_ = false;
  std::int64_t dbfRecords_ = 0;
  std::int64_t rateBytes_ = 0;
  std::uint16_t checksum_ = 0;
  std::int64_t gridCells_ = 0;
  double minRate_ = 0, maxRate_ = 0, conversion_ = 1;
  std::int64_t scale_ = 0, offset_ = 0;
  QDateTime creationTime_;
};

}  // namespace quorvan
