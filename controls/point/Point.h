#pragma once
// The Point operation: puts points onto a map. Each point names a column, a row and a value,
// read from a points file (optionally after the map text header) or pushed one by one; its
// cell takes the value, the point's running number, a count of the points or their sum.
//
// Contract: every failure is a record on the module's error stack and a false result: a point
// outside the map (code 22, not fatal), a points file that cannot be read (23) or that holds
// something other than "column row value" lines (24, with the file's line and the field number
// as row/column and the token as extension), no source or two (21), the header's codes 17 and
// 18, the result map's codes of Varray. COUNTING onto an existing map is a warning (20). The
// result is built in a file beside ForMap and renamed over it only when the whole run
// succeeded, so a failed run leaves ForMap as it was (and OnMap may name ForMap itself).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/Estack.h"
#include "controls/common/NumericHelpers.h"

namespace quorvan {

class Varray;

// "Constants that define methods for adding points to a map"; travels through Method.
enum PointMethod : std::int32_t {
  PointEXPLICITLY = 0,  // the cell takes the point's value
  PointIMPLICITLY = 1,  // the cell takes the running number of the point
  PointCOUNTING = 2,    // the cell is increased by 1
  PointSUMMING = 3,     // the cell is increased by the value
};

// A block of the point list.
struct PointRecord {
  std::int16_t row;
  std::int16_t column;
  double value;
};

class Point : public Command {
 public:
  static constexpr std::int32_t kCountingOnMap = 20;  // a warning
  static constexpr std::int32_t kNoSource = 21;
  static constexpr std::int32_t kOutsideMap = 22;
  static constexpr std::int32_t kReadFailed = 23;
  static constexpr std::int32_t kUninterpretable = 24;

  Point(std::int32_t rows, std::int32_t columns);
  ~Point() override;
  Point(const Point&) = delete;
  Point& operator=(const Point&) = delete;

  const ErrorTable& GetErrorTable() const override;

  // The list that PushPoint fills; a list already made is kept. False (code 2) when it cannot
  // be made.
  bool MakePointList();
  bool HasPointList() const { return list_ != nullptr; }
  bool PushPoint(std::int16_t row, std::int16_t column, double value);

  bool SetForMap(std::string_view path);
  bool SetOnMap(std::string_view path);
  // The points file, open for reading at its start; it stays the caller's to close. Drops any
  // point list.
  bool SetPointsFile(std::FILE* file);
  bool SetMethod(std::int32_t method);  // 0 to 3; others are refused (code 3)
  bool SetRowOffset(std::int16_t offset);
  bool SetColumnOffset(std::int16_t offset);
  bool SetNullValue(double value);
  bool SetLLX(double value);
  bool SetLLY(double value);
  bool SetURX(double value);
  bool SetURY(double value);
  bool SetCellSize(double value);
  bool SetOrigin(std::uint8_t origin);  // set: file rows count from the bottom row
  // The result map's dimensions.
  bool SetRows(std::int16_t rows);
  bool SetColumns(std::int16_t columns);
  bool SetZeroRelative(std::uint8_t zeroRelative);  // kept; no step uses it

  bool ExecutePoint();

 private:
  // A point on its way to the map: wider than a record, so offsets never wrap.
  struct Placed {
    std::int64_t row;  // as the file gives it: far outside the map, perhaps
    std::int64_t column;
    double value;
  };
  enum class Next { Point, End, Failed };

  bool OpenResult(Varray& result, const std::string& staged);
  bool ReadHeader();
  Next ReadPointRecord(Placed& point);
  Next PopPoint(Placed& point);
  bool DoPoint(Varray& result);
  Next Uninterpretable(int field, std::string_view token);
  Next ReadCoordinate(int field, const char* name, std::int64_t& out);

  std::int16_t rows_;
  std::int16_t columns_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<Estack> list_;
  std::string mapName_;  // from a header; empty when none
  std::string onMap_;
  bool onMapGiven_ = false;
  std::string forMap_;
  std::int32_t method_ = PointEXPLICITLY;
  std::int16_t rowOffset_ = 0;
  std::int16_t columnOffset_ = 0;
  std::uint8_t origin_ = 1;
  std::uint8_t zeroRelative_ = 1;
  double nullValue_ = NullCellValue;
  double llx_ = 0;
  double lly_ = 0;
  double urx_ = 0;
  double ury_ = 0;
  double cellSize_ = NullCellValue;

  // Reading the points file.
  std::int32_t fileRows_ = 0;  // the rows the origin flip counts from
  std::int64_t line_ = 0;      // of the line last read, from the file's first
  std::vector<std::string> tokens_;
};

}  // namespace quorvan
