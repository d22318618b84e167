#include "controls/point/Point.h"

#include <algorithm>
#include <new>

#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"
#include "controls/common/TextTokenReader.h"
#include "controls/common/Varray.h"
#include "controls/common/MapTextHeader.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kPointEntries[] = {
    {Point::kCountingOnMap, "Caller should confirm that COUNTING is compatible with the \"On\" map"},
    {Point::kNoSource, "Caller must identify a \"Points\" file, or push points into the map"},
    {Point::kOutsideMap, "Point at row/column %d/%d (value = %f) lies outside the map"},
    {Point::kReadFailed, "Error reading the points file"},
    {Point::kUninterpretable, "Uninterpretable data in the points file at row/column %d/%d"},
    {0, nullptr},
};
const ErrorTable kPointTable{&Command::BaseErrorTable(), kPointEntries};

constexpr const char* kExecuteContext = "Point::ExecutePoint";
constexpr const char* kReadContext = "Point::ReadPointRecord";
constexpr double kNull = NullCellValue;

bool BeginsWithDigit(std::string_view token) { return !token.empty() && token[0] >= '0' && token[0] <= '9'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Coordinates beyond this lie outside any map, whatever the offsets; larger ones are held at
// it, so that no sum overflows.
constexpr std::int64_t kFarOutside = std::int64_t{1} << 40;

}  // namespace

Point::Point(std::int32_t rows, std::int32_t columns)
    : rows_(static_cast<std::int16_t>(rows)), columns_(static_cast<std::int16_t>(columns)) {}

Point::~Point() = default;

const ErrorTable& Point::GetErrorTable() const { return kPointTable; }

bool Point::MakePointList() {
  if (list_) return true;
  auto list = std::unique_ptr<Estack>(new (std::nothrow) Estack(sizeof(PointRecord)));
  if (!list) {
    ReportError(2, "", 1, "");
    return false;
  }
  if (list->PageCount() == 0) return false;  // the stack reported why
  list_ = std::move(list);
  return true;
}

bool Point::PushPoint(std::int16_t row, std::int16_t column, double value) {
  if (!list_) return false;
  const PointRecord record{row, column, value};
  return list_->PushBlock(&record, sizeof record);
}

bool Point::SetForMap(std::string_view path) {
  forMap_ = path;
  return true;
}

bool Point::SetOnMap(std::string_view path) {
  onMap_ = path;
  onMapGiven_ = true;
  return true;
}

bool Point::SetPointsFile(std::FILE* file) {
  file_ = file;
  list_.reset();
  return true;
}

bool Point::SetMethod(std::int32_t method) {
  if (method < PointEXPLICITLY || method > PointSUMMING) {
    ReportError(3, "Point::SetMethod", 1, "", "Method", FormatInt(method));
    return false;
  }
  method_ = method;
  return true;
}

bool Point::SetRowOffset(std::int16_t offset) {
  rowOffset_ = offset;
  return true;
}
bool Point::SetColumnOffset(std::int16_t offset) {
  columnOffset_ = offset;
  return true;
}
bool Point::SetNullValue(double value) {
  nullValue_ = value;
  return true;
}
bool Point::SetLLX(double value) {
  llx_ = value;
  return true;
}
bool Point::SetLLY(double value) {
  lly_ = value;
  return true;
}
bool Point::SetURX(double value) {
  urx_ = value;
  return true;
}
bool Point::SetURY(double value) {
  ury_ = value;
  return true;
}
bool Point::SetCellSize(double value) {
  cellSize_ = value;
  return true;
}
bool Point::SetOrigin(std::uint8_t origin) {
  origin_ = origin;
  return true;
}
bool Point::SetRows(std::int16_t rows) {
  rows_ = rows;
  return true;
}
bool Point::SetColumns(std::int16_t columns) {
  columns_ = columns;
  return true;
}
bool Point::SetZeroRelative(std::uint8_t zeroRelative) {
  zeroRelative_ = zeroRelative;
  return true;
}

bool Point::OpenResult(Varray& result, const std::string& staged) {
  if (!onMapGiven_) return result.OpenVFile(staged, V_CREATE);
  if (method_ == PointCOUNTING) ReportWarning(kCountingOnMap, kExecuteContext, 0, "");
  return result.CopyVFile(onMap_, staged) && result.OpenVFile(staged, V_OPEN);
}

bool Point::ReadHeader() {
  MapTextHeader header;
  if (!header.DetectHeader(file_)) return !HasErrors();
  if (!header.ReadHeader(file_)) return false;
  if (mapName_.empty()) mapName_ = header.GetMapName();
  fileRows_ = header.GetRows();
  origin_ = header.IsCartesian();
  nullValue_ = header.GetNullValue();
  llx_ = header.GetLLX();
  lly_ = header.GetLLY();
  urx_ = header.GetURX();
  ury_ = header.GetURY();
  cellSize_ = header.GetCellSize();
  line_ = 9;
  return true;
}

bool Point::ExecutePoint() {
  Varray result(rows_, columns_);
  if (HasErrors()) return false;

  StagedFile staged(forMap_);
  if (!staged.Made()) {
    ReportError(12, kExecuteContext, 1, "", forMap_);
    return false;
  }
  fileRows_ = rows_;
  line_ = 0;
  bool ok = OpenResult(result, staged.Path()) && !HasErrors();
  if (ok && (file_ != nullptr) == (list_ != nullptr)) {
    ReportError(kNoSource, kExecuteContext, 1, "");
    ok = false;
  }
  if (ok && file_) ok = ReadHeader();
  if (ok) {
    result.SetMapTitle(mapName_);
    result.SetLLX(llx_);
    result.SetLLY(lly_);
    result.SetURX(urx_);
    result.SetURY(ury_);
    result.SetCellSize(cellSize_);
    result.SetUnits("Meters");
    ok = DoPoint(result);
  }
  result.CloseVFile();
  ok = ok && !HasErrors();
  if (ok && !staged.Commit()) {
    ReportError(15, kExecuteContext, 1, "", forMap_);
    ok = false;
  }
  return ok;
}

Point::Next Point::Uninterpretable(int field, std::string_view token) {
  ReportError(kUninterpretable, kReadContext, 1, token, line_, field);
  return Next::Failed;
}

// A column or row: a whole decimal number, written as an integer or with a zero fraction
// ("10", "10.0"). A non-zero fraction is refused, naming the field.
Point::Next Point::ReadCoordinate(int field, const char* name, std::int64_t& out) {
  const std::string& token = tokens_[static_cast<std::size_t>(field - 1)];
  if (!BeginsWithDigit(token)) return Uninterpretable(field, token);
  std::size_t i = 0;
  std::int64_t value = 0;
  for (; i < token.size() && IsDigit(token[i]); ++i) value = std::min(value * 10 + (token[i] - '0'), kFarOutside);
  if (i < token.size() && token[i] == '.') {
    bool fraction = false;
    for (++i; i < token.size() && IsDigit(token[i]); ++i) fraction = fraction || token[i] != '0';
    if (i == token.size() && fraction) {
      ReportError(kUninterpretable, kReadContext, 1, std::string(name) + " " + token + " is not a whole number", line_,
                  field);
      return Next::Failed;
    }
  }
  if (i != token.size()) return Uninterpretable(field, token);
  out = value;
  return Next::Point;
}

// One "column row value" line. A column or row is a whole decimal number, a value a decimal
// real; whatever follows the third token is not read.
Point::Next Point::ReadPointRecord(Placed& point) {
  TextTokenReader reader(file_);
  const TextTokenReader::Result read = reader.ReadLine(tokens_, 3);
  if (read == TextTokenReader::kEndOfFile) return Next::End;
  if (read == TextTokenReader::kReadError) {
    ReportError(kReadFailed, kReadContext, 1, "");
    return Next::Failed;
  }
  ++line_;
  if (tokens_.empty()) return Next::End;  // an empty line ends the points

  std::int64_t column = 0;
  std::int64_t row = 0;
  double value = 0;
  if (const Next next = ReadCoordinate(1, "column", column); next != Next::Point) return next;
  if (tokens_.size() < 2) return Uninterpretable(2, "");
  if (const Next next = ReadCoordinate(2, "row", row); next != Next::Point) return next;
  if (tokens_.size() < 3) return Uninterpretable(3, "");
  const std::string& text = tokens_[2];
  if (!(BeginsWithDigit(text) || text[0] == '-' || text[0] == '+') || !ParseDouble(text, value))
    return Uninterpretable(3, text);

  point.column = column;
  point.row = origin_ ? fileRows_ - row - 1 : row;
  point.value = value;
  return Next::Point;
}

Point::Next Point::PopPoint(Placed& point) {
  PointRecord record{};
  if (list_->IsEmpty() || !list_->PopBlock(&record, sizeof record))
    return HasErrors() ? Next::Failed : Next::End;
  point = {record.row, record.column, record.value};
  return Next::Point;
}

bool Point::DoPoint(Varray& result) {
  // Points are compared with the null value as cells hold them (float32): the value travels
  // as a float through the control, so most decimal null values have no exact double twin.
  const float nullValue = Varray::StoredValue(nullValue_);
  std::int32_t count = 0;
  for (;;) {
    Placed point{};
    const Next next = file_ ? ReadPointRecord(point) : PopPoint(point);
    if (next == Next::End) return true;
    if (next == Next::Failed) return false;

    point.row += rowOffset_;
    point.column += columnOffset_;
    if (point.row < 0 || point.column < 0 || point.row >= rows_ || point.column >= columns_) {
      ReportError(kOutsideMap, "Point::DoPoint", 0, "", point.row, point.column, point.value);
      return false;
    }
    const int row = static_cast<int>(point.row);
    const int column = static_cast<int>(point.column);
    // A value that a cell cannot hold is stored as null, so it is null here too.
    const float stored = Varray::StoredValue(point.value);
    const bool null = stored == nullValue || stored == Varray::kNullCell32;
    if (!null) ++count;

    switch (method_) {
      case PointEXPLICITLY:
        result.SetCell(null ? kNull : point.value, row, column);
        break;
      case PointIMPLICITLY:
        // A null point has no running number.
        result.SetCell(null ? kNull : count, row, column);
        break;
      case PointCOUNTING:
      case PointSUMMING: {
        // A null cell stays null: nulls propagate.
        const double cell = result.GetCell(row, column);
        if (!null && !IsNullCell(cell))
          result.SetCell(cell + (method_ == PointCOUNTING ? 1.0 : point.value), row, column);
        break;
      }
    }
    if (HasErrors()) return false;
  }
}

}  // namespace quorvan
