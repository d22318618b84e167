/*
 * Puts TMITable behind the vector format interface, both for writing MapInfo tables and for
 * reading them. Writing starts with Create, which gives the table its columns from the shared
 * fields. WriteField then gathers a row's values into one tab-joined text, and WritePoint or
 * WriteRegion adds a row with that text and its object. Reading starts with Open, which opens the
 * table and rebuilds the shared fields from its column types. ReadRow, GetExtents and ReadParts
 * then go to that table, and Close ends whichever table is open.
 */
#include "mapsets/io/vector/MapInfoTableFormat.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include <stdexcept>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/MFALError.h"
#include "mapsets/io/MITable.h"
#include "mapsets/io/Wgs84Prj.h"
#include "mapsets/io/WindowsLatin1.h"
#include "platform/files/RegularFile.h"

namespace quorvan {

TMapInfoTableFormat::TMapInfoTableFormat(const TVectorFileSet& files, TVectorFields& fields)
    : TVectorFormat(files, fields) {}

TMapInfoTableFormat::~TMapInfoTableFormat() = default;

QStringList TMapInfoTableFormat::FileExtensions() const {
  return {".tab", files_.tableType == TVectorFileSet::kDBaseTable ? ".dbf" : ".dat", ".id", ".map", ".ind"};
}

TMITable& TMapInfoTableFormat::Table() {
  // Close moves table_ out, so this also throws after Close.
  if (!table_ || reading_) throw std::logic_error("TMapFile.Table: no MapInfo table is being written");
  return *table_;
}

void TMapInfoTableFormat::Create(const QString&, const QDateTime&) {
  StartCreating();
  // Every file of the set is removed, with the attribute file named .dbf or .dat according to the
  // table type.
  for (const QString& extension : FileExtensions()) QFile::remove(files_.basePath + extension);
  table_ = std::make_unique<TMITable>();
  table_->SetTableType(files_.tableType);
  table_->ColumnNames() = fields_.Names();
  table_->ColumnTypes() = fields_.Types();
  table_->CreateTable(files_.Path(".tab"));
}

void TMapInfoTableFormat::WriteField(int index, const QVariant& value, bool last) {
  // Index 0 starts a new row, so the fields must come in order. The tab goes only between fields,
  // which is why the last one must be marked.
  if (index == 0) rowText_.clear();
  std::string text = fields_.Text(index, value, TDateText::AsGiven);
  TrimTrailingBlanks(text);
  // 'C' texts keep leading blanks but lose the trailing padding that Text added. All other texts
  // are trimmed on both sides.
  if (fields_.Descriptor(index).Type != 'C') text = Trimmed(text);
  rowText_ += FromWindowsLatin1(text);
  if (!last) rowText_ += QLatin1Char('\t');
}

void TMapInfoTableFormat::WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) {
  TMIPoint& point = table_->Point();
  point.SetPoint({lon, lat});
  point.Point().SymbolShape = static_cast<std::int16_t>(symbolShape);
  point.Point().SymbolColor = symbolColor;
  point.Point().SymbolSize = static_cast<std::int16_t>(symbolSize);
  table_->AddRow(rowText_, point.Point());
}

void TMapInfoTableFormat::WriteRegion(const TCorners& corners) {
  // One region object serves every square: made once, its five vertices moved for each.
  TMIRegionHandler& region = table_->RegionHandler();
  if (region.GetPolygonCount() != 1) {
    region.NewRegion();
    region.SetPen({1, 2, 0, 0});
    region.SetBrush({2, 0xFFFFFF, 0, 0});
    TMIPoly& polygon = region.GetPolygon(region.AddPolygon());
    for (int i = 0; i < 5; ++i) polygon.AddVertex();
  }
  TMIPoly& polygon = region.GetPolygon(0);
  // Once the region exists, only the five vertices change. The fifth repeats corners[0] to close
  // the ring.
  for (int i = 0; i < 5; ++i) polygon.SetVertex(i, {corners[i % 4].x(), corners[i % 4].y()});
  table_->AddRow(rowText_, *region.Region());
}

void TMapInfoTableFormat::Close() {
  TCloseSteps close;
  close([&] {
    if (!table_) return;
    // Because the table is moved out first, table_ is empty even if Close throws, so a second
    // Close does nothing.
    const std::unique_ptr<TMITable> table = std::move(table_);
    table->Close();
  });
  close.Finish();
}

int TMapInfoTableFormat::Open() {
  // The table library opens the files by name: a FIFO among them would block it for good, a
  // device feed it for ever.
  for (const char* extension : {".tab", ".dat", ".dbf", ".map", ".id", ".ind"}) {
    const QString path = files_.Sibling(extension);
    if (!QFileInfo::exists(path)) continue;
    std::string why;
    // Each existing file is opened only to confirm that it is a regular file, then closed at once.
    // Missing files are skipped here.
    const int fd = OpenRegularFile(QFile::encodeName(path).toStdString(), 0, &why);
    if (fd < 0) throw EInOutError("Cannot open file \"" + path.toStdString() + "\". " + why);
    ::close(fd);
  }
  reading_ = true;
  table_ = std::make_unique<TMITable>();
  table_->OpenRead(files_.Sibling(".tab"));
  // The result is kept in earth_, and CoordinateSystem names WGS 84 only when it is true.
  earth_ = table_->SetCoordSys(104);
  const int rows = table_->GetRowCount();
  fields_.Clear();
  const QStringList names = table_->ColumnNames();
  const QStringList types = table_->ColumnTypes();
  for (int i = 0; i < names.size(); ++i) {
    const QString& type = types[i];
    // The numbers between "(" and "," (or ")") and between "," and ")".
    const qsizetype open = type.indexOf(QLatin1Char('(')), comma = type.indexOf(QLatin1Char(','));
    const qsizetype close = type.indexOf(QLatin1Char(')'));
    // For "Decimal (10,2)": open 8, comma 11, close 13, so first is "10" and second is "2". For
    // "Char (20)", with no comma, first reads up to ")" and gives 20, and second is 0.
    const int first = open < 0 ? 0 : type.mid(open + 1, (comma > open ? comma : close) - open - 1).trimmed().toInt();
    const int second = comma < 0 ? 0 : type.mid(comma + 1, close - comma - 1).trimmed().toInt();
    TDBFFieldDescriptor d;
    // A descriptor name holds at most 10 characters, while the full column name goes to the field
    // list.
    d.Name = names[i].left(10).toStdString();
    // The first four letters, lower-cased, pick the kind. An unknown kind keeps the descriptor
    // defaults, type 'C' with width 0.
    const QString kind = type.left(4).toLower();
    if (kind == QLatin1String("char")) {
      d.Type = 'C', d.Width = static_cast<std::uint8_t>(first);
    } else if (kind == QLatin1String("deci")) {
      d.Type = 'N', d.Width = static_cast<std::uint8_t>(first), d.Decimals = static_cast<std::uint8_t>(second);
    } else if (kind == QLatin1String("inte")) {
      d.Type = 'N', d.Width = 11;
    } else if (kind == QLatin1String("smal")) {
      d.Type = 'N', d.Width = 6;
    } else if (kind == QLatin1String("date")) {
      d.Type = 'D', d.Width = 8;
    } else if (kind == QLatin1String("logi")) {
      d.Type = 'L', d.Width = 1;
    } else if (kind == QLatin1String("floa")) {
      d.Type = 'N', d.Width = 19, d.Decimals = 9;
    }
    fields_.AddRead(names[i], type, d);
  }
  return rows;
}

bool TMapInfoTableFormat::ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  if (!table_) return false;
  return table_->ReadRow(recNo, values, lat, lon, isPoint);
}

void TMapInfoTableFormat::GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  if (table_) table_->GetExtents(minLat, minLon, maxLat, maxLon);
}

QString TMapInfoTableFormat::CoordinateSystem() const {
  return earth_ && reading_ ? QString::fromLatin1(Wgs84PrjText()) : QString();
}

int TMapInfoTableFormat::ReadParts(int recNo) {
  parts_.Clear();
  if (!table_) return 0;
  mfal::ObjectRecord object;
  try {
    // A deleted row ends in 0 parts, and any other exception passes on to the caller.
    table_->FetchRow(recNo, nullptr, object);
  } catch (const EMFALDeletedRecordError&) {
    return 0;
  }
  if (object.Code != mfal::kObjectRegion) return 0;
  // The polygons are laid end to end in parts_.vertices, with starts holding the index of each
  // polygon's first vertex.
  for (const mfal::PolygonRecord& polygon : object.Polygons) {
    parts_.starts.push_back(static_cast<std::int32_t>(parts_.vertices.size()));
    for (const mfal::Vertex& v : polygon.Vertices) parts_.vertices.emplace_back(v.X, v.Y);
  }
  return parts_.Count();
}

}  // namespace quorvan
