/*
 * Exports one map as text in one of four layouts: a Surfer DSAA grid, an ASCII grid with ncols and
 * xllcorner keys, bare rows, or one line per cell with its column and row numbers. The last two
 * can be preceded by the program's own map header. The setters only store options, or open the
 * output file. ExecuteExport opens the map, writes a header and then the body into file_, and
 * commits file_ only when no error was recorded.
 */
#include "controls/export/Export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "controls/common/ModuleErrors.h"
#include "controls/common/Varray.h"
#include "controls/common/OperationMaps.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Export::ExecuteExport";

constexpr ErrorTableEntry kExportEntries[] = {
    {Export::kNoMap, "Map to export not identified"},
    {Export::kNoFile, "Output file not identified"},
    {0, nullptr},
};
const ErrorTable kExportTable{&Command::BaseErrorTable(), kExportEntries};

// A header value counts only when it is finite and not the null cell value. Otherwise PlacementOf
// falls back to 0 for a near corner or to a derived far corner.
bool Usable(double value) { return std::isfinite(value) && !IsNullCell(value); }

// Where the map lies, in the units of its corners (degrees for the program's maps): the
// corners the header states, cells of their width and height; an axis without a far corner
// beyond the near one takes the header's cell size, else 1.
struct Placement {
  double llx, lly, urx, ury;
  double dx, dy;  // cell width and height
};

Placement PlacementOf(const VFileHeader& h, int rows, int columns) {
  // Both axes start with the header's cell size when it is usable and positive, else 1.
  const double stated = Usable(h.CellSize()) && h.CellSize() > 0 ? h.CellSize() : 1.0;
  Placement p{Usable(h.LLX()) ? h.LLX() : 0, Usable(h.LLY()) ? h.LLY() : 0, 0, 0, stated, stated};
  auto axis = [&](double near, double far, int cells, double& size, double& farOut) {
    // With usable corners the cell size comes from them: llx 10, urx 20 and 40 columns give dx
    // 0.25, and urx stays 20.
    const double width = (far - near) / cells;
    if (Usable(far) && far > near && Usable(width) && width > 0) {
      size = width;
      farOut = far;
    } else {
      // Otherwise the far corner is derived: llx 10, cell size 0.5 and 40 columns give urx 30.
      farOut = near + cells * size;
    }
  };
  axis(p.llx, h.URX(), columns, p.dx, p.urx);
  axis(p.lly, h.URY(), rows, p.dy, p.ury);
  return p;
}

// Square cells: width and height the same to within rounding of the corners, so that one
// cell size places the far corners as closely as the two would.
bool Square(const Placement& p) { return std::fabs(p.dx - p.dy) <= 1e-12 * std::max(p.dx, p.dy); }

// One token (the map text header reads a name up to the first blank or comma).
std::string NameToken(std::string_view name) {
  std::string token(name);
  // Blanks, tabs, commas and line breaks become underscores so the name stays one token; an empty
  // name becomes Untitled.
  for (char& c : token)
    if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') c = '_';
  return token.empty() ? "Untitled" : token;
}

}  // namespace

Export::Export(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Export::Export", 1, "");
}

const ErrorTable& Export::GetErrorTable() const { return kExportTable; }

bool Export::SetExportMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoMap, "Export::SetExportMap", 1, "");
    return false;
  }
  map_ = std::string(path);
  return true;
}

bool Export::SetOutFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoFile, "Export::SetOutFile", 1, "");
    return false;
  }
  if (file_.Open(path)) return true;
  ReportError(12, "Export::SetOutFile", 1, file_.Failure(), path);
  return false;
}

bool Export::SetFormat(std::int32_t format) {
  // Any value is stored. ExecuteExport writes the point list for any value other than SURFER, GRID
  // and BARE.
  format_ = format;
  return true;
}

bool Export::SetCSV(bool csv) {
  // ExecuteExport later forces a space for Surfer output, whatever is chosen here.
  separator_ = csv ? ',' : ' ';
  return true;
}

bool Export::SetNullValue(float value) {
  null_ = value;
  return true;
}

bool Export::SetHeader(bool header) {
  header_ = header;
  return true;
}

bool Export::SetZeroRelative(bool zeroRelative) {
  zeroRelative_ = zeroRelative;
  return true;
}

bool Export::SetColumnsPerOutputLine(double columns) {
  const double whole = RoundHalfAway(columns);
  // The value is rounded to a whole count. Anything below 1 or above Varray::kMaxDimension gives
  // 0, which WriteRows takes as no wrapping.
  perLine_ = whole >= 1 && whole <= Varray::kMaxDimension ? static_cast<std::int32_t>(whole) : 0;
  return true;
}

bool Export::SetOrigin(bool origin) {
  origin_ = origin;
  return true;
}

bool Export::SetOutMapName(std::string_view name) {
  name_ = std::string(name);
  return true;
}

bool Export::ExecuteExport() {
  // Without both a map path and an open file, this returns false with no further record.
  if (map_.empty() || !file_.IsOpen()) return false;
  StartProgress("\nExporting the map");
  const std::unique_ptr<Varray> map = OpenInputMap(rows_, columns_, map_);
  if (!map) return false;
  // The null text is formatted once here and used by every header and every null cell.
  nullText_ = FormatShortest(null_);
  if (format_ == ExportSURFER) separator_ = ' ';

  switch (format_) {
    case ExportSURFER:
      WriteSurferHeader(*map);
      // Surfer rows go bottom row first, grid rows top row first, and bare rows follow the Origin
      // setting.
      WriteRows(*map, true);
      break;
    case ExportGRID:
      WriteGridHeader(*map);
      WriteRows(*map, false);
      break;
    case ExportBARE:
      if (header_) WriteMapHeader(*map);
      WriteRows(*map, origin_);
      break;
    default:
      if (header_) WriteMapHeader(*map);
      WritePoints(*map);
      break;
  }
  // Returning here skips Commit, so the output file is not committed after a failed read.
  if (HasErrors()) return false;  // a tile that could not be read
  map->CloseVFile();
  ProgressLineEnd();
  if (file_.Commit()) return true;
  ReportError(15, kContext, 1, file_.Failure(), file_.Destination());
  return false;
}

void Export::AppendNumber(double value) {
  char text[32];
  // to_chars without a precision writes the shortest text that reads back as the same double, in
  // the C locale's form.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  file_.Append(std::string_view(text, std::size_t(end - text)));
}

void Export::AppendCell(float value) {
  if (IsNullCell(value)) {
    file_.Append(nullText_);
    return;
  }
  char text[24];
  // The float overload gives the shortest text for the float itself, so 0.1f prints as 0.1 and not
  // as its widened double.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  file_.Append(std::string_view(text, std::size_t(end - text)));
}

void Export::WriteMapHeader(Varray& map) {
  const VFileHeader& h = map.Header();
  double minimum = 0, maximum = 0;
  bool any = false;
  // The first non-null cell sets both limits, and later ones narrow them. With no non-null cell,
  // MIN and MAX are written as 0.
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      const float v = map.GetCell(row, column);
      if (IsNullCell(v)) continue;
      minimum = any ? std::min<double>(minimum, v) : v;
      maximum = any ? std::max<double>(maximum, v) : v;
      any = true;
    }
  const Placement at = PlacementOf(h, rows_, columns_);
  auto line = [&](std::string_view key1, double value1, std::string_view key2, double value2) {
    file_.Append(key1);
    file_.Append(' ');
    AppendNumber(value1);
    file_.Append(' ');
    file_.Append(key2);
    file_.Append(' ');
    AppendNumber(value2);
    file_.Append('\n');
  };
  // A name set by SetOutMapName takes the place of the map's title.
  file_.Append("MAPNAME " + NameToken(name_.empty() ? h.Title() : std::string_view(name_)) + "\n");
  line("NCOLS", columns_, "NROWS", rows_);
  file_.Append(zeroRelative_ ? "ORIGIN 0\n" : "ORIGIN 1\n");
  file_.Append(origin_ ? "CARTESIAN\n" : "MATRIX\n");
  line("MIN", minimum, "MAX", maximum);
  line("LLX", at.llx, "LLY", at.lly);
  line("URX", at.urx, "URY", at.ury);
  file_.Append("NULL " + nullText_ + "\n");
  file_.Append("CELLSIZE ");
  // CELLSIZE takes the cell height dy.
  AppendNumber(at.dy);
  file_.Append('\n');
}

void Export::WriteSurferHeader(Varray& map) {
  const VFileHeader& h = map.Header();
  // The limits are floats so that they pass through AppendCell. With no non-null cell, both are
  // written as 0.
  float minimum = 0, maximum = 0;
  bool any = false;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      const float v = map.GetCell(row, column);
      if (IsNullCell(v)) continue;
      minimum = any ? std::min(minimum, v) : v;
      maximum = any ? std::max(maximum, v) : v;
      any = true;
    }
  const Placement at = PlacementOf(h, rows_, columns_);
  auto pair = [&](double a, double b) {
    AppendNumber(a);
    file_.Append(' ');
    AppendNumber(b);
    file_.Append('\n');
  };
  file_.Append("DSAA\n");
  pair(columns_, rows_);
  // Surfer's grid nodes are the cells' centres.
  pair(at.llx + at.dx / 2, at.urx - at.dx / 2);
  // For example, lly 0, ury 10 and dy 1 give y nodes from 0.5 to 9.5.
  pair(at.lly + at.dy / 2, at.ury - at.dy / 2);
  AppendCell(minimum);
  file_.Append(' ');
  AppendCell(maximum);
  file_.Append('\n');
}

void Export::WriteGridHeader(Varray& map) {
  const Placement at = PlacementOf(map.Header(), rows_, columns_);
  file_.Append("ncols " + FormatInt(columns_) + "\nnrows " + FormatInt(rows_) + "\nxllcorner ");
  AppendNumber(at.llx);
  file_.Append("\nyllcorner ");
  AppendNumber(at.lly);
  // Cells within a relative 1e-12 of each other count as square: dx 1 and dy 1 + 1e-13 still get
  // one cellsize.
  if (Square(at)) {
    file_.Append("\ncellsize ");
    AppendNumber(at.dy);
  } else {
    // Cells that are not square in the corners' units: GDAL and most readers take dx and dy.
    file_.Append("\ndx ");
    AppendNumber(at.dx);
    file_.Append("\ndy ");
    AppendNumber(at.dy);
  }
  file_.Append("\nNODATA_value " + nullText_ + "\n");
}

void Export::WriteRows(Varray& map, bool bottomFirst) {
  for (int step = 0; step < rows_; ++step) {
    const int row = bottomFirst ? rows_ - 1 - step : step;
    for (int column = 0; column < columns_; ++column) {
      // Before each cell but the first, this writes a line break after every perLine_ cells and
      // the separator otherwise. For example, a perLine_ of 4 breaks before columns 4, 8 and so
      // on.
      if (column > 0) file_.Append(perLine_ > 0 && column % perLine_ == 0 ? '\n' : separator_);
      AppendCell(map.GetCell(row, column));
    }
    // Every map row ends with its own line break, whether or not it was wrapped.
    file_.Append('\n');
    ProgressMark();
  }
}

void Export::WritePoints(Varray& map) {
  const int base = zeroRelative_ ? 0 : 1;
  for (int step = 0; step < rows_; ++step) {
    // Origin reverses which map row is read, but the printed row number is still the step. Under
    // Origin, the bottom map row therefore gets the first number.
    const int row = origin_ ? rows_ - 1 - step : step;
    // The row number is formatted once per row and reused for every cell in it.
    std::string y = FormatInt(step + base);
    for (int column = 0; column < columns_; ++column) {
      file_.Append(FormatInt(column + base));
      file_.Append(separator_);
      file_.Append(y);
      file_.Append(separator_);
      AppendCell(map.GetCell(row, column));
      file_.Append('\n');
    }
    ProgressMark();
  }
}

}  // namespace quorvan
