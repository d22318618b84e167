/*
 * Reads a text grid (bare values with an optional map text header, an ESRI ASCII grid, or a Surfer
 * ASCII grid) from an open FILE into a new map. ExecuteImport calls Execute, which checks the
 * source and the result path and then dispatches to one format reader. Each reader parses its
 * header and reconciles the file's rows, columns, corners and cell size with any preset values
 * through TakeDimensions, TakeCorner and TakeCellSize. ReadValues then fills the cells, creating
 * the staged result at the first value. FinishResult closes and commits the result, and
 * ExecuteImport abandons it on failure.
 */
#include "controls/import/Import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"
#include "controls/common/TextTokenReader.h"
#include "controls/common/Varray.h"
#include "controls/common/MapTextHeader.h"
#include "platform/automation/AsciiCase.h"
#include "platform/text/NumberText.h"
#include "platform/text/PrintfText.h"

namespace quorvan {
namespace {

// Code 28's two %d take the row and column that ReadValues passes with the bad token. The {0,
// nullptr} entry closes the list.
constexpr ErrorTableEntry kImportEntries[] = {
    {20, "Source file not identified"},
    {21, "Result map not identified"},
    {23, "Can't open the result map"},
    {24, "OnMap should be defined only when importing GRID format"},
    {25, "An unknown format keyword was set"},
    {26, "Forced to stop by end-of-file"},
    {27, "Error reading the import file"},
    {28, "Uninterpretable data in the import file at row/column %d/%d"},
    {29, "Import file doesn't conform to Surfer format"},
    {30, "Import file doesn't conform to Grid format"},
    {31, "Grid attributes do not match"},
    {0, nullptr},
};

constexpr const char* kExecuteContext = "Import::ExecuteImport";
constexpr const char* kBareContext = "Import::DoBare";
constexpr const char* kGridContext = "Import::DoGridASCII";
constexpr const char* kSurferContext = "Import::DoSurfer";

// Each format receives the kept value first, then the file's value, as TakeCorner and TakeCellSize
// pass them.
constexpr const char* kLLXFormat = "LLCORNER X-coordinates do not match (%.6f, %.6f)";
constexpr const char* kLLYFormat = "LLCORNER Y-coordinates do not match (%.6f, %.6f)";
constexpr const char* kCellSizeFormat = "Cell sizes do not match (%.6f, %.6f)";

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr const char* kWindowsSpecials[] = {"QNAN", "SNAN", "IND", "INF"};
constexpr bool BeginsNumber(char c) { return c == '-' || c == '+' || IsDigit(c); }

// The texts one widely used C library writes for no number: "1.#QNAN", "-1.#IND", "1.#INF",
// with the digits and exponent of the format asked for ("1.#QNAN0", "-1.#IND00e+000").
bool IsSpecialOfWindows(std::string_view word) {
  // Example: "1.#QNAN0" loses "1.#", the letters "QNAN" match, "0" is skipped, and the rest is
  // empty, so the result is true. For "-1.#IND00e+000" the caller has already stripped the "-",
  // and "e+000" passes as an exponent.
  if (word.substr(0, 3) != "1.#") return false;
  word.remove_prefix(3);
  std::size_t letters = 0;
  while (letters < word.size() && ((word[letters] >= 'A' && word[letters] <= 'Z') || (word[letters] >= 'a' && word[letters] <= 'z')))
    ++letters;
  const std::string_view name = word.substr(0, letters);
  if (!std::any_of(std::begin(kWindowsSpecials), std::end(kWindowsSpecials),
                   [&](const char* special) { return automation::EqualsIgnoringCase(name, special); }))
    return false;
  word.remove_prefix(letters);
  while (!word.empty() && IsDigit(word.front())) word.remove_prefix(1);
  if (word.empty()) return true;
  if (word.front() != 'e' && word.front() != 'E') return false;
  word.remove_prefix(1);
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.remove_prefix(1);
  // An exponent needs at least one digit, so "1.#INFe" is not a special.
  return !word.empty() && std::all_of(word.begin(), word.end(), IsDigit);
}

// A data value: it must begin with a sign or a digit and be a number as a whole; the texts
// other programs write for no number ("nan", "-nan", "inf", "-Infinity", "1.#QNAN", ...) are
// null.
bool ParseValue(std::string_view token, double& value) {
  if (token.empty()) return false;
  // A sign or digit must come first. A parsed value that is not finite is stored as the null cell
  // value.
  if (BeginsNumber(token.front()) && ParseDouble(token, value)) {
    if (!std::isfinite(value)) value = NullCellValue;
    return true;
  }
  // Only one leading sign is stripped, so "-nan" and "-1.#IND" are checked as "nan" and "1.#IND".
  std::string_view word = token;
  if (word.front() == '-' || word.front() == '+') word.remove_prefix(1);
  if (IsSpecialOfWindows(word)) {
    value = NullCellValue;
    return true;
  }
  // Matched ignoring case, so "NaN", "-INF" and "-Infinity" all give null, while any other word is
  // uninterpretable.
  for (const char* name : {"nan", "inf", "infinity"})
    if (automation::EqualsIgnoringCase(word, name)) {
      value = NullCellValue;
      return true;
    }
  return false;
}

}  // namespace

Import::Import() = default;
Import::~Import() = default;

const ErrorTable& Import::GetErrorTable() const {
  static const ErrorTable table{&Command::BaseErrorTable(), kImportEntries};
  return table;
}

// The setters only store their value; all checking waits for Execute and the format readers.
bool Import::SetRows(std::int16_t rows) {
  rows_ = rows;
  return true;
}
bool Import::SetColumns(std::int16_t columns) {
  columns_ = columns;
  return true;
}
bool Import::SetForMap(std::string path) {
  forMap_ = std::move(path);
  return true;
}
bool Import::SetMapName(std::string name) {
  mapName_ = std::move(name);
  return true;
}
bool Import::SetFile(std::FILE* file) {
  file_ = file;
  return true;
}
bool Import::SetFormat(std::int32_t format) {
  format_ = format;
  return true;
}
bool Import::SetNullValue(double value) {
  null_ = value;
  return true;
}
bool Import::SetLLX(double value) {
  llx_ = value;
  return true;
}
bool Import::SetLLY(double value) {
  lly_ = value;
  return true;
}
bool Import::SetURX(double value) {
  urx_ = value;
  return true;
}
bool Import::SetURY(double value) {
  ury_ = value;
  return true;
}
bool Import::SetCellSize(double value) {
  cellSize_ = value;
  return true;
}
// Stored as 1 for the bottom row first, 0 for the top row first. ReadMapHeader, DoGridASCII and
// DoSurfer overwrite it.
bool Import::SetOrigin(bool bottom) {
  origin_ = bottom ? 1 : 0;
  return true;
}

// A failed run abandons the result before it is released. Both pointers are cleared, so a later
// run starts with neither.
bool Import::ExecuteImport() {
  const bool ok = Execute();
  // A result not committed goes with its staged file, unread and unwritten.
  if (result_ && !ok) result_->AbandonVFile();
  result_.reset();
  staged_.reset();
  return ok;
}

bool Import::Execute() {
  if (!file_) {
    ReportError(kNoSource, kExecuteContext, 1, "");
    return false;
  }
  if (forMap_.empty()) {
    ReportError(kNoResult, kExecuteContext, 1, "");
    return false;
  }
  // Only the bare format has a map text header to read before its values. The header can set the
  // rows, columns, origin, null value and corners used by DoBare.
  if (format_ == ImportBARE && !ReadMapHeader()) return false;
  switch (format_) {
    case ImportBARE:
      return DoBare() && FinishResult();
    case ImportGRID:
      return DoGridASCII() && FinishResult();
    case ImportSURFER:
      return DoSurfer() && FinishResult();
    // Any format other than the three known ones is fatal.
    default:
      ReportError(kUnknownFormat, "Import::Import", 1, "");
      return false;
  }
}

// The map text header of a bare file, when there is one.
bool Import::ReadMapHeader() {
  MapTextHeader header;
  // When no header is detected nothing changes, and the result depends only on errors already
  // recorded.
  if (header.DetectHeader(file_)) {
    if (!header.ReadHeader(file_)) return false;
    // A name set through SetMapName takes precedence over the header's name.
    if (!mapName_) mapName_ = std::string(header.GetMapName());
    if (!TakeDimensions(header.GetRows(), header.GetColumns(), kBareContext)) return false;
    // The header's origin, null value and upper corners overwrite the preset ones. The lower
    // corners and the cell size keep a preset value and only warn on a difference.
    origin_ = header.IsCartesian();
    null_ = header.GetNullValue();
    TakeCorner(llx_, header.GetLLX(), kBareContext, kLLXFormat);
    TakeCorner(lly_, header.GetLLY(), kBareContext, kLLYFormat);
    urx_ = header.GetURX();
    ury_ = header.GetURY();
    TakeCellSize(header.GetCellSize(), kBareContext);
  }
  return !HasErrors();
}

bool Import::TakeDimensions(std::int16_t rows, std::int16_t columns, const char* context) {
  // Preset dimensions below 1 count as unset and the file's are taken. Example: preset 0 and 0
  // with a file of 10 by 20 gives 10 by 20, but a preset of 10 by 20 against a file's 10 by 21 is
  // a fatal mismatch.
  if (rows_ < 1 || columns_ < 1) {
    rows_ = rows;
    columns_ = columns;
    return true;
  }
  if (rows_ == rows && columns_ == columns) return true;
  ReportError(kMismatch, context, 1, "Number of columns and rows are different");
  return false;
}

void Import::TakeCorner(double& kept, double fromFile, const char* context, const char* format) {
  // A kept corner of 0 counts as unset and takes the file's value. A differing set value stays as
  // it was, with only a warning.
  if (kept == 0) kept = fromFile;
  if (NearlyEqual(kept, fromFile)) return;
  const std::array<PrintfArg, 2> values{PrintfArg(kept), PrintfArg(fromFile)};
  ReportWarning(kMismatch, context, 0, FormatPrintf(format, values));
}

void Import::TakeCellSize(double fromFile, const char* context) {
  // The cell size also counts as unset when it holds the null cell value.
  if (cellSize_ == 0 || IsNullCell(cellSize_)) cellSize_ = fromFile;
  if (NearlyEqual(cellSize_, fromFile)) return;
  const std::array<PrintfArg, 2> values{PrintfArg(cellSize_), PrintfArg(fromFile)};
  ReportWarning(kMismatch, context, 0, FormatPrintf(kCellSizeFormat, values));
}

bool Import::DoBare() {
  TextTokenReader reader(file_);
  return ReadValues(reader, kBareContext);
}

bool Import::DoGridASCII() {
  TextTokenReader reader(file_);
  std::vector<std::string> tokens;
  // A header line whose keyword is one of Keywords (ignoring case), its number in Value: the
  // keyword's index, or -1 after a fatal record naming the line as Name.
  auto header = [&](std::initializer_list<const char*> keywords, const std::string& name, double& value) {
    switch (reader.ReadLine(tokens, 2)) {
      case TextTokenReader::kLineEnd:
        break;
      case TextTokenReader::kEndOfFile:
        ReportError(kEndOfFile, kGridContext, 1, "");
        return -1;
      default:
        ReportError(kReadFailed, kGridContext, 1, "");
        return -1;
    }
    // index counts the keywords before the match; reaching the list's size means no keyword
    // matched.
    int index = 0;
    for (const char* keyword : keywords) {
      if (!tokens.empty() && automation::EqualsIgnoringCase(tokens[0], keyword)) break;
      ++index;
    }
    if (index == int(keywords.size())) {
      ReportError(kNotGrid, kGridContext, 1, name + " expected");
      return -1;
    }
    // The value must parse and be finite.
    if (tokens.size() < 2 || !ParseDouble(tokens[1], value) || !std::isfinite(value)) {
      ReportError(kNotGrid, kGridContext, 1, name + " value expected");
      return -1;
    }
    return index;
  };
  auto dimension = [&](const char* keyword, const std::string& name, std::int16_t& out) {
    double value = 0;
    if (header({keyword}, name, value) < 0) return false;
    // Rows and columns must be whole numbers in int16 range, so "ncols 10.5" is refused.
    if (value != std::floor(value)) {
      ReportError(kNotGrid, kGridContext, 1, name + " value expected");
      return false;
    }
    if (value < INT16_MIN || value > INT16_MAX) {
      ReportError(kNotGrid, kGridContext, 1, name + " value out of range");
      return false;
    }
    out = static_cast<std::int16_t>(value);
    return true;
  };

  std::int16_t columns = 0, rows = 0;
  double llx = 0, lly = 0, dx = 0, dy = 0;
  // The header lines are read in a fixed order: ncols, nrows, the x corner, the y corner, then the
  // cell size. A file in another order fails with "... expected".
  if (!dimension("ncols", "NCOLS", columns) || !dimension("nrows", "NROWS", rows)) return false;
  // An index of 1 means the centre keyword was given; it is turned into a corner below.
  const int xCentre = header({"xllcorner", "xllcenter"}, "XLLCORNER", llx);
  if (xCentre < 0) return false;
  const int yCentre = header({"yllcorner", "yllcenter"}, "YLLCORNER", lly);
  if (yCentre < 0) return false;
  // An index of 1 means "dx", and a dy line must then follow.
  const int cellKind = header({"cellsize", "dx"}, "CELLSIZE", dx);
  if (cellKind < 0) return false;
  // Square cells by default; a dy line replaces this value.
  dy = dx;

  // Lines that may follow, each only when its keyword says so: dy (after dx) and the grid's
  // own no-data value; the first other token is data.
  std::optional<double> noData;
  std::optional<std::string> first;
  bool wantDy = cellKind == 1;
  for (bool more = true; more;) {
    switch (reader.Next()) {
      case TextTokenReader::kToken: {
        const bool isDy = automation::EqualsIgnoringCase(reader.Token(), "dy");
        const bool isNoData = automation::EqualsIgnoringCase(reader.Token(), "NODATA_value");
        if (!isDy && !isNoData) {
          // The first data token is kept for ReadValues. A dy or NODATA line placed after it would
          // be read as data.
          first = reader.Token();
          more = false;
          break;
        }
        if (reader.ReadLine(tokens, 1) == TextTokenReader::kReadError) {
          ReportError(kReadFailed, kGridContext, 1, "");
          return false;
        }
        // GDAL writes "nan" for a raster whose no-data value is NaN; such cells read as null.
        double value = 0;
        // dy must be a plain number. NODATA goes through ParseValue so it can be a no-number text.
        const bool read = !tokens.empty() && (isDy ? ParseDouble(tokens[0], value) : ParseValue(tokens[0], value));
        if (!read) {
          ReportError(kNotGrid, kGridContext, 1, isDy ? "DY value expected" : "NODATA_VALUE value expected");
          return false;
        }
        if (isDy) {
          dy = value;
          wantDy = false;
        } else {
          noData = value;
        }
        break;
      }
      case TextTokenReader::kLineEnd:
        break;
      case TextTokenReader::kReadError:
        ReportError(kReadFailed, kGridContext, 1, "");
        return false;
      // Reaching the end here leaves no data, so ReadValues reports end-of-file.
      case TextTokenReader::kEndOfFile:
        more = false;
        break;
    }
  }
  if (wantDy) {
    ReportError(kNotGrid, kGridContext, 1, "DY expected");
    return false;
  }
  // Example: xllcenter 10.5 with dx 1 gives a corner of 10.
  if (xCentre == 1) llx -= dx / 2;
  if (yCentre == 1) lly -= dy / 2;

  if (!TakeDimensions(rows, columns, kGridContext)) return false;
  TakeCorner(llx_, llx, kGridContext, kLLXFormat);
  TakeCorner(lly_, lly, kGridContext, kLLYFormat);
  // The cell size kept is the cell height dy.
  TakeCellSize(dy, kGridContext);
  // Upper corners are filled only when unset, and from the file's lower corner. Example: llx 10
  // with 20 columns of 0.5 gives urx 20.
  if (urx_ == 0) urx_ = llx + columns_ * dx;
  if (ury_ == 0) ury_ = lly + rows_ * dy;
  // Replaces any earlier NODATA value; none when the file has no NODATA line.
  fileNull_ = noData;
  // ESRI grids list the top row first.
  origin_ = 0;
  return ReadValues(reader, kGridContext, first ? &*first : nullptr);
}

bool Import::DoSurfer() {
  TextTokenReader reader(file_);
  std::vector<std::string> tokens;
  // Lines 2 to 4 hold two numbers each; the first and the fifth are not interpreted.
  auto line = [&](std::size_t keep) {
    switch (reader.ReadLine(tokens, keep)) {
      case TextTokenReader::kLineEnd:
        return true;
      case TextTokenReader::kEndOfFile:
        ReportError(kEndOfFile, kSurferContext, 1, "");
        return false;
      default:
        ReportError(kReadFailed, kSurferContext, 1, "");
        return false;
    }
  };
  auto refuse = [&](std::size_t index) {
    // The refused token is reported with row and column -1 because it lies in the header.
    ReportError(kUninterpretable, kSurferContext, 1, index < tokens.size() ? tokens[index] : "", -1, -1);
    return false;
  };
  auto pair = [&](double& low, double& high) {
    if (!line(2)) return false;
    for (std::size_t i = 0; i < 2; ++i)
      if (i >= tokens.size() || !ParseValue(tokens[i], i == 0 ? low : high)) return refuse(i);
    return true;
  };

  if (!line(0) || !line(2)) return false;
  std::int16_t counts[2] = {0, 0};  // nx, ny
  // A count must begin with a digit, so signed or negative counts are refused, and it must fit in
  // int16.
  for (std::size_t i = 0; i < 2; ++i)
    if (i >= tokens.size() || tokens[i].empty() || !IsDigit(tokens[i].front()) || !ParseInt16(tokens[i], counts[i]))
      return refuse(i);
  // Surfer gives nx (columns) before ny (rows).
  if (!TakeDimensions(counts[1], counts[0], kSurferContext)) return false;

  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  if (!pair(xlo, xhi) || !pair(ylo, yhi)) return false;
  // The nodes are the cells' centres, so the grid reaches half a node spacing beyond the outer
  // nodes; a single row or column takes the other axis's spacing.
  double dx = counts[0] > 1 ? (xhi - xlo) / (counts[0] - 1) : 0;
  double dy = counts[1] > 1 ? (yhi - ylo) / (counts[1] - 1) : 0;
  if (counts[0] <= 1) dx = dy;
  if (counts[1] <= 1) dy = dx;
  // DoSurfer leaves the cell size alone, so only a preset value reaches the result.
  TakeCorner(llx_, xlo - dx / 2, kSurferContext, kLLXFormat);
  if (urx_ == 0) urx_ = xhi + dx / 2;
  TakeCorner(lly_, ylo - dy / 2, kSurferContext, kLLYFormat);
  if (ury_ == 0) ury_ = yhi + dy / 2;
  // The fifth line, the z range, is read and skipped.
  if (!line(0)) return false;

  // Surfer rows run from the bottom up.
  origin_ = 1;
  return ReadValues(reader, kSurferContext);
}

bool Import::CreateResult() {
  staged_ = std::make_unique<StagedFile>(forMap_);
  if (!staged_->Made()) {
    // Both a staging error and "can't open" are recorded when the staged file can't be made.
    ReportError(12, kExecuteContext, 1, staged_->Failure(), forMap_);
    ReportError(kResultNotOpened, kExecuteContext, 1, forMap_);
    return false;
  }
  // Uses the reconciled rows and columns; the map is written to the staged path until Commit moves
  // it into place.
  result_ = std::make_unique<Varray>(rows_, columns_);
  if (!result_->OpenVFile(staged_->Path(), V_CREATE)) {
    ReportError(kResultNotOpened, kExecuteContext, 1, forMap_);
    return false;
  }
  // With no name from the caller or a header, the title is empty.
  result_->SetMapTitle(mapName_ ? *mapName_ : std::string());
  result_->SetLLX(llx_);
  result_->SetLLY(lly_);
  result_->SetURX(urx_);
  result_->SetURY(ury_);
  result_->SetCellSize(cellSize_);
  return true;
}

// Fills the result from the tokens that follow, `first` before them: from the bottom row up
// when the origin flag is set, else from the top row down; tokens after the last cell are not
// read.
bool Import::ReadValues(TextTokenReader& reader, const char* context, const std::string* first) {
  // Dimensions still unset after the header are fatal.
  if (rows_ <= 0 || columns_ <= 0) {
    ReportError(16, kExecuteContext, 1, "");
    return false;
  }
  // Made at the first value, so that a file that only declares a grid costs nothing.
  Varray* map = nullptr;
  const int columns = columns_;
  // Example with 3 rows and 2 columns and the origin set: the values go to (2,0), (2,1), (1,0) and
  // so on, ending at (0,1).
  const int step = origin_ ? -1 : 1;
  int row = origin_ ? rows_ - 1 : 0;
  int column = 0;
  // left counts the cells still to fill; reading stops when it reaches 0.
  long long left = static_cast<long long>(rows_) * columns;
  const double null = null_;
  const std::optional<double> fileNull = fileNull_;

  auto store = [&](std::string_view token) {
    double value = 0;
    // Parsing comes before creating the result, so an uninterpretable first value leaves no map
    // behind.
    if (!ParseValue(token, value)) {
      ReportError(kUninterpretable, context, 1, token, row, column);
      return false;
    }
    if (!map) {
      if (!CreateResult()) return false;
      map = result_.get();
    }
    // A value near NullValue or near the file's NODATA value is stored as null.
    const bool isNull = NearlyEqual(value, null) || (fileNull && NearlyEqual(value, *fileNull));
    map->SetCell(isNull ? NullCellValue : value, row, column);
    if (++column == columns) {
      column = 0;
      row += step;
    }
    --left;
    return true;
  };

  if (first && !store(*first)) return false;
  while (left > 0) {
    switch (reader.Next()) {
      case TextTokenReader::kToken:
        if (!store(reader.Token())) return false;
        break;
      case TextTokenReader::kLineEnd:
        break;
      case TextTokenReader::kEndOfFile:
        // The file ending before every cell is filled is fatal.
        ReportError(kEndOfFile, context, 1, "");
        return false;
      case TextTokenReader::kReadError:
        ReportError(kReadFailed, context, 1, "");
        return false;
    }
  }
  return true;
}

bool Import::FinishResult() {
  // Write failures surface at the latest when the map closes.
  result_->CloseVFile();
  if (HasErrors()) return false;
  // The staged file replaces forMap_ only when no error was recorded; otherwise ExecuteImport
  // abandons it.
  if (!staged_->Commit()) {
    ReportError(15, kExecuteContext, 1, staged_->Failure(), forMap_);
    return false;
  }
  return true;
}

}  // namespace quorvan
