#pragma once
// The Import operation: reads a grid from a text file and writes it as a .v map. Three
// layouts: bare numbers, optionally after the map text header (ImportBARE); the ESRI ASCII
// grid (ImportGRID); the Surfer ASCII grid (ImportSURFER). Rows, columns, corners and cell
// size come from the hand-over, from the file, or both: a value of 0 takes the file's, a
// different one is compared (dimensions must agree, corners and cell size only warn), and the
// getters give the values that were used.
//
// An ESRI grid gives its lower-left corner (or the centre of that cell) and either one cell
// size or dx and dy; its own NODATA_value marks null cells besides NullValue. A Surfer grid's
// nodes are the cells' centres, so its corners lie half a node spacing beyond the outer
// nodes. Tokens other programs write for no number ("nan", "-nan", "inf", "1.#QNAN", "-1.#IND")
// are null cells, and make no cell null as a NODATA_value but those that hold them.
//
// Contract: ExecuteImport returns false with a fatal record for malformed input (code 28 names
// the row and column of the cell, the token as extension), a short file (26) or a failed read
// (27). The result is written beside ForMap and renamed into place only when the whole map was
// read, so a failed run leaves ForMap as it was. The input stream is the caller's.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controls/common/Command.h"
#include "controls/common/NumericHelpers.h"

namespace quorvan {

class StagedFile;
class TextTokenReader;
class Varray;

// "Constants that define Import file formats."
enum ImportFormat : std::int32_t { ImportBARE = 0, ImportGRID = 1, ImportSURFER = 2 };

class Import : public Command {
 public:
  // Codes of this class over the base table.
  static constexpr std::int32_t kNoSource = 20;
  static constexpr std::int32_t kNoResult = 21;
  static constexpr std::int32_t kResultNotOpened = 23;
  static constexpr std::int32_t kOnMapNotGrid = 24;  // kept in the table; nothing reports it
  static constexpr std::int32_t kUnknownFormat = 25;
  static constexpr std::int32_t kEndOfFile = 26;
  static constexpr std::int32_t kReadFailed = 27;
  static constexpr std::int32_t kUninterpretable = 28;
  static constexpr std::int32_t kNotSurfer = 29;  // kept in the table; nothing reports it
  static constexpr std::int32_t kNotGrid = 30;
  static constexpr std::int32_t kMismatch = 31;

  Import();
  ~Import() override;
  const ErrorTable& GetErrorTable() const override;

  // Hand-over, in the control's order; each accepts its value (checks come with the run).
  bool SetRows(std::int16_t rows);        // 0 (or less): the file gives them
  bool SetColumns(std::int16_t columns);
  bool SetForMap(std::string path);
  bool SetMapName(std::string name);      // given (even empty) wins over the header's name
  bool SetFile(std::FILE* file);          // open for reading, not owned
  bool SetFormat(std::int32_t format);
  bool SetNullValue(double value);        // file values nearly equal to it become null
  bool SetLLX(double value);              // 0: the file gives it
  bool SetLLY(double value);
  bool SetURX(double value);
  bool SetURY(double value);
  bool SetCellSize(double value);         // 0 or null: the file gives it
  bool SetOrigin(bool bottom);            // the first data row of a bare file is the bottom row

  bool ExecuteImport();

  std::int16_t GetRows() const { return rows_; }
  std::int16_t GetColumns() const { return columns_; }
  double GetLLX() const { return llx_; }
  double GetLLY() const { return lly_; }
  double GetURX() const { return urx_; }
  double GetURY() const { return ury_; }
  double GetCellSize() const { return cellSize_; }

 private:
  bool Execute();
  bool ReadMapHeader();
  bool DoBare();
  bool DoGridASCII();
  bool DoSurfer();

  bool TakeDimensions(std::int16_t rows, std::int16_t columns, const char* context);
  void TakeCorner(double& kept, double fromFile, const char* context, const char* format);
  void TakeCellSize(double fromFile, const char* context);

  bool CreateResult();
  bool ReadValues(TextTokenReader& reader, const char* context, const std::string* first = nullptr);
  bool FinishResult();

  std::int16_t rows_ = 0;
  std::int16_t columns_ = 0;
  std::string forMap_;
  std::optional<std::string> mapName_;
  std::FILE* file_ = nullptr;
  std::int32_t format_ = ImportBARE;
  std::uint8_t origin_ = 1;
  double null_ = NullCellValue;
  std::optional<double> fileNull_;  // an ESRI grid's own NODATA_value
  double llx_ = 0;
  double lly_ = 0;
  double urx_ = 0;
  double ury_ = 0;
  double cellSize_ = NullCellValue;

  std::unique_ptr<StagedFile> staged_;
  std::unique_ptr<Varray> result_;
};

}  // namespace quorvan
