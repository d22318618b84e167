#pragma once
// The Export operation: one map written as a text grid.
//
// Formats (Format):
//   ExportPOINT   one line per cell: column, row and value ("x y z" in cell numbers), row
//                 numbers counted from the bottom row when Origin is set, else from the top;
//                 numbers from 0 with ZeroRelative, else from 1. The Point control reads such
//                 a file back (with ZeroRelative).
//   ExportBARE    the values row by row, the bottom row first when Origin is set, else the
//                 top row first, as the Import control reads bare files.
//   ExportSURFER  the Surfer ASCII grid: "DSAA", the columns and rows, the x and the y of the
//                 first and last grid nodes (the centres of the outer cells), the smallest and
//                 largest value, then the rows from the bottom up.
//   ExportGRID    the ESRI ASCII grid: ncols, nrows, xllcorner (LLX), yllcorner (LLY), the
//                 cell size ("cellsize", or "dx" and "dy" for cells that are not square),
//                 NODATA_value, then the rows from the top.
// Cells are placed by the map's corners (degrees in the program's maps): a cell is (URX - LLX)
// / columns wide and (URY - LLY) / rows high; a map without far corners has cells of its
// stated cell size, else 1. The map text header's CELLSIZE is the cell height.
// Null cells are written as NullValue in every format. CSV separates the values of a line
// with commas instead of blanks (not Surfer, whose layout has no commas). Header puts the
// nine-line map text header (MAPNAME ... CELLSIZE) before the values of the point and bare
// formats, with the map's name (OutMapName, else the map's title) as one token; the other two
// formats carry their own header. ColumnsPerOutputLine above 0 breaks a map row after that
// many values (not the point format). Values are written exactly (the shortest text that
// reads back to the same float), all numbers in the C locale's form, lines ending "\n".
//
// Contract: the map is read row by row; the file is written beside OutFile and renamed into
// place only when complete, so a failed run leaves an existing file as it was. Failures are
// fatal records and a false result.

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/common/Command.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedTextFile.h"

namespace quorvan {

class Varray;

// "Constants that define Export file formats."
enum ExportFormat : std::int32_t { ExportPOINT = 0, ExportBARE = 1, ExportSURFER = 2, ExportGRID = 3 };

class Export : public Command {
 public:
  static constexpr std::int32_t kNoMap = 20;
  static constexpr std::int32_t kNoFile = 21;

  Export(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetExportMap(std::string_view path);  // code 20 when empty
  bool SetOutFile(std::string_view path);    // code 21 when empty, 12 when it cannot be written
  bool SetFormat(std::int32_t format);
  bool SetCSV(bool csv);
  bool SetNullValue(float value);
  bool SetHeader(bool header);
  bool SetZeroRelative(bool zeroRelative);
  bool SetColumnsPerOutputLine(double columns);  // rounded; below 1: a map row a line
  bool SetOrigin(bool origin);
  bool SetOutMapName(std::string_view name);
  bool ExecuteExport();

 private:
  void WriteMapHeader(Varray& map);
  void WriteSurferHeader(Varray& map);
  void WriteGridHeader(Varray& map);
  void WriteRows(Varray& map, bool bottomFirst);
  void WritePoints(Varray& map);
  void AppendNumber(double value);
  void AppendCell(float value);

  std::int32_t rows_;
  std::int32_t columns_;
  std::string map_;
  StagedTextFile file_;
  std::int32_t format_ = ExportPOINT;
  char separator_ = ' ';
  float null_ = static_cast<float>(NullCellValue);
  std::string nullText_;
  bool header_ = false;
  bool zeroRelative_ = false;
  std::int32_t perLine_ = 0;
  bool origin_ = true;
  std::string name_;
};

}  // namespace quorvan
