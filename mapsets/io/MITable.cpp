/*
 * Reads and writes MapInfo tables through the mfal library, with the shared table manager mapping
 * each virtual id to a library handle. Each row or count operation calls SelectTable first, and
 * SelectTable re-reads the column names and types whenever the id changes. CreateTable turns those
 * texts back into column records, creates the file, and then registers it with the manager like
 * any opened table. FetchRow gets one row's object and splits its attribute text with
 * SplitRowText. ReadRow and GetExtents reduce objects to positions.
 */
#include "mapsets/io/MITable.h"

#include "mapsets/io/MFALError.h"
#include "mapsets/io/TableManager.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace quorvan {
namespace {

// Codes 1 to 32: control characters and the blank. NUL is not among them, because the row text has
// already been cut at its first NUL.
bool IsSeparator(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// The whole number between the first Open and the first of Closers after it; 0 when none.
int NumberAfter(const QString& text, QChar open, const QString& closers) {
  const int start = text.indexOf(open);
  if (start < 0) return 0;
  int end = start + 1;
  while (end < text.size() && !closers.contains(text[end])) ++end;
  bool ok = false;
  const int number = text.mid(start + 1, end - start - 1).trimmed().toInt(&ok);
  return ok ? number : 0;
}

// A width outside a byte is held to it: 300 becomes 255 and -5 becomes 0.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

mfal::ColumnRecord ColumnFor(const QString& name, const QString& typeText) {
  mfal::ColumnRecord column;
  column.Name = name.toUpper().left(31).toStdString();
  // The type is read from the first four letters of the trimmed text, in any case, so "SmallInt"
  // gives "smal". A text that matches none leaves Type at the record's default. Width and Decimals
  // are set only for Char and Decimal.
  const QString kind = typeText.trimmed().left(4).toLower();
  if (kind == "char") {
    column.Type = mfal::kColumnChar;
    column.Width = Byte(NumberAfter(typeText, '(', ",)"));
  } else if (kind == "deci") {
    column.Type = mfal::kColumnDecimal;
    column.Width = Byte(NumberAfter(typeText, '(', ","));
    column.Decimals = Byte(NumberAfter(typeText, ',', ")"));
  } else if (kind == "inte") {
    column.Type = mfal::kColumnInteger;
  } else if (kind == "smal") {
    column.Type = mfal::kColumnSmallInt;
  } else if (kind == "date") {
    column.Type = mfal::kColumnDate;
  } else if (kind == "logi") {
    column.Type = mfal::kColumnLogical;
  } else if (kind == "floa") {
    column.Type = mfal::kColumnFloat;
  }
  return column;
}

bool IsPointCode(std::uint8_t code) {
  return code == mfal::kObjectPoint || code == mfal::kObjectFontPoint || code == mfal::kObjectCustomPoint;
}

}  // namespace

void SplitRowText(const QString& text, QStringList& values) {
  const QString row = text.left(text.indexOf(QChar(0)));  // the text ends at its first NUL
  int i = 0;
  const int n = row.size();
  while (i < n && IsSeparator(row[i])) ++i;
  // Values are appended to what Values already holds. Example: "a ""b""" 12 splits into a "b" and
  // 12; a quote that is never closed takes the rest of the row.
  while (i < n) {
    QString value;
    if (row[i] == '"') {
      for (++i; i < n; ++i) {
        if (row[i] != '"') {
          value += row[i];
        } else if (i + 1 < n && row[i + 1] == '"') {
          value += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < n && row[i].unicode() > 32) value += row[i++];
    }
    // Runs of separators collapse, so only a quoted "" can give an empty value.
    values.append(value);
    while (i < n && IsSeparator(row[i])) ++i;
  }
}

TMITable::TMITable() : FManager(TableManager()) {}

TMITable::~TMITable() {
  try {
    Close();
  } catch (const EMFALError&) {
    // A table that cannot be reopened to be closed is closed all the same.
  }
}

void TMITable::SelectTable(int id) {
  // Skipped only when this very table is selected and its handle still open: another table of
  // the same file, or the handle budget, may have changed what the last selection set up.
  if (id == FManager.LastIdSelected() && id == FVirtualId && FManager.IsHandleOpen(FHandle)) return;
  // When the manager gives no handle for the id, the error reports the last selected id, the
  // handle and the virtual id, plus the manager's last open failure when there is one.
  if (!FManager.GetHandle(id, FHandle)) {
    QString message = LocalizeText("Invalid virtual table ID requested (%1)\nLastIDSet = %2\n"
                                   "CurrentActualTableID = %3\nCurrentVirtualTableID = %4")
                          .arg(id).arg(FManager.LastIdSelected()).arg(FHandle).arg(FVirtualId);
    if (!FManager.OpenFailure().isEmpty()) message += "\n" + FManager.OpenFailure();
    throw EMFALTableIDError(message);
  }
  // FVirtualId is set before ReadColumns, so a failure there names the new id.
  if (id != FVirtualId) {
    FVirtualId = id;
    ReadColumns();
  }
  FManager.SetLastIdSelected(id);
}

int TMITable::Open(const QString& fileName, int mode) {
  // A virtual id of 0 or less means the manager could not open the file; the library's code text
  // is added to the message.
  const int id = FManager.Register(fileName, mode);
  if (id <= 0)
    throw EMFALTableError(LocalizeText("Could not open table \"%1\"").arg(fileName) + MFALCodeText());
  SelectTable(id);
  return id;
}

int TMITable::OpenRead(const QString& fileName) { return Open(fileName, mfal::kOpenRead); }

int TMITable::ReadColumns() {
  std::vector<mfal::ColumnRecord> columns;
  // Uses FHandle as it stands, without selecting; SelectTable calls this right after setting the
  // handle.
  if (!mfal::GetColumns(FHandle, columns))
    throw EMFALTableAccessError(
        LocalizeText("Could not get the number of table columns: TMITable Code = (%1 : %2)").arg(FVirtualId).arg(FHandle) +
        MFALCodeText());
  FColumnNames.clear();
  FColumnTypes.clear();
  for (const mfal::ColumnRecord& column : columns) {
    FColumnNames.append(QString::fromStdString(column.Name).toUpper());
    FColumnTypes.append(QString::fromStdString(mfal::ColumnTypeText(column)));
  }
  return static_cast<int>(columns.size());
}

int TMITable::GetRowCount() {
  // Selecting first makes FHandle this table's handle, even if another table was worked on since.
  SelectTable(FVirtualId);
  int rows = 0;
  if (!mfal::GetRowCount(FHandle, rows))
    throw EMFALTableAccessError(
        LocalizeText("Could not get the number of table rows: TMITable Code = (%1 : %2)").arg(FVirtualId).arg(FHandle) +
        MFALCodeText());
  return rows;
}

int TMITable::GetColumnCount() {
  SelectTable(FVirtualId);
  int columns = 0;
  if (!mfal::GetColumnCount(FHandle, columns))
    throw EMFALTableAccessError(
        LocalizeText("Could not get the number of table columns: TMITable Code = (%1 : %2)").arg(FVirtualId).arg(FHandle) +
        MFALCodeText());
  return columns;
}

int TMITable::CreateTable(const QString& fileName) {
  std::vector<mfal::ColumnRecord> columns;
  for (int i = 0; i < FColumnNames.size(); ++i)
    columns.push_back(ColumnFor(FColumnNames[i], i < FColumnTypes.size() ? FColumnTypes[i] : QString()));
  mfal::TableInfo info;
  info.Version = 1;
  info.CoordSys = mfal::kLongLatWgs84;
  info.MinX = FBounds[0], info.MinY = FBounds[1], info.MaxX = FBounds[2], info.MaxY = FBounds[3];

  // The manager closes its least recently used table before the library opens a handle for the new
  // file.
  FManager.CloseLeastRecentlyUsed();
  const int handle = mfal::CreateTable(QFile::encodeName(fileName).toStdString(), columns, info, FTableType);
  if (handle < 1)
    throw EMFALTableError(LocalizeText("Could not create table \"%1\"").arg(fileName) + MFALCodeText());
  // The new file is closed and registered again for read and write, so the manager holds its
  // handle like that of any opened table.
  mfal::CloseTable(handle);
  const int id = FManager.Register(fileName, mfal::kOpenReadWrite);
  SelectTable(id);
  return id;
}

void TMITable::Close() {
  const int id = FVirtualId;
  const auto release = [&] {
    if (id > 0) FManager.CloseTable(id);
    FVirtualId = -1;
    FHandle = -1;
    FColumnNames.clear();
    FColumnTypes.clear();
  };
  if (id > 0) {
    // The registry entry ends even when the table cannot be selected; that failure still shows.
    try {
      SelectTable(id);
    } catch (...) {
      release();
      throw;
    }
  }
  release();
}

void TMITable::FetchRow(int rowNo, QStringList* values, mfal::ObjectRecord& obj) {
  if (values != nullptr) values->clear();
  SelectTable(FVirtualId);
  std::string text;
  // Text is requested only when Values is given. The error code is read straight after the fetch,
  // before any other library call can change it.
  const bool fetched = mfal::FetchRow(FHandle, rowNo, values != nullptr ? &text : nullptr, obj);
  const int code = mfal::GetLastErrorCode();
  const QString codeText = fetched ? QString() : MFALCodeText();
  if (values != nullptr) SplitRowText(QString::fromStdString(text), *values);
  if (fetched) return;
  if (code == mfal::kRowDeleted)
    throw EMFALDeletedRecordError(
        LocalizeText("This row (%1) has been deleted from table: %2").arg(rowNo).arg(FVirtualId) + codeText);
  // Apart from a deleted row, a failed fetch leaves Obj marked as holding no object; Values still
  // gets whatever text came back.
  obj.Code = mfal::kObjectNone;
  throw EMFALTableReadError(LocalizeText("Could not fetch row from table: %1").arg(FVirtualId) + codeText);
}

int TMITable::AddRow(const QString& values, const mfal::ObjectRecord& obj) {
  try {
    const std::string text = values.toStdString();
    SelectTable(FVirtualId);
    int rowNo = 0;
    // An empty Values string adds the row without attribute text.
    if (!mfal::AppendRow(FHandle, values.isEmpty() ? nullptr : &text, obj, rowNo))
      throw EMFALTableEditError(LocalizeText("Could not add row to table: %1").arg(FVirtualId) + MFALCodeText());
    return rowNo;
  } catch (const EMFALError& error) {
    throw EMFALTableEditError(LocalizeText("AddRowS Error: ") + error.Message());
  }
}

bool TMITable::ReadRow(int rowNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  mfal::ObjectRecord obj;
  try {
    FetchRow(rowNo, values, obj);
  } catch (const EMFALDeletedRecordError&) {
    return false;
  }
  if (IsPointCode(obj.Code)) {
    isPoint = true;
    lat = obj.Y;
    lon = obj.X;
    return true;
  }
  if (obj.Code == mfal::kObjectRegion || obj.Code == mfal::kObjectPolyline) {
    isPoint = false;
    lat = obj.CentreY;
    lon = obj.CentreX;
    return true;
  }
  return false;
}

bool TMITable::ReadLocation(int rowNo, QStringList* values, double& lat, double& lon) {
  bool isPoint = false;
  return ReadRow(rowNo, values, lat, lon, isPoint);
}

bool TMITable::GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  // From nothing: coordinates of a table without earth coordinates may lie beyond 180 by 90.
  minLat = minLon = HUGE_VAL, maxLat = maxLon = -HUGE_VAL;
  bool found = false;
  const auto widen = [&](double x, double y) {
    minLon = std::min(minLon, x), maxLon = std::max(maxLon, x);
    minLat = std::min(minLat, y), maxLat = std::max(maxLat, y);
    found = true;
  };
  // Rows run from 1. Deleted rows are skipped, and any other fetch failure ends the scan with its
  // exception.
  const int rows = GetRowCount();
  mfal::ObjectRecord obj;
  for (int row = 1; row <= rows; ++row) {
    try {
      FetchRow(row, nullptr, obj);
    } catch (const EMFALDeletedRecordError&) {
      continue;
    }
    if (IsPointCode(obj.Code)) {
      widen(obj.X, obj.Y);
    } else if (obj.Code == mfal::kObjectRegion) {
      for (const mfal::PolygonRecord& polygon : obj.Polygons)
        for (const mfal::Vertex& v : polygon.Vertices) widen(v.X, v.Y);
      // A region counts as found even when it has no vertices, and then the bounds stay as they
      // were.
      found = true;
    }
  }
  // With nothing widened, the box comes out inside out. Example: a table holding only regions
  // without vertices returns True with latitudes 90 to -90 and longitudes 180 to -180.
  if (!(minLon <= maxLon)) minLat = 90, minLon = 180, maxLat = -90, maxLon = -180;
  return found;
}

bool TMITable::SetCoordSys(int code) {
  SelectTable(FVirtualId);
  mfal::TableInfo info;
  // The datum code is turned into coordinate-system info, which is then set on the selected
  // table's handle.
  mfal::GetCoordSysInfo(code, info);
  return mfal::SetCoordSys(FHandle, info);
}

}  // namespace quorvan
