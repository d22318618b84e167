#pragma once
// The nine-line map text header that text grids and point files may begin with:
//   MAPNAME name / NCOLS n NROWS n / ORIGIN n / CARTESIAN or MATRIX / MIN r MAX r /
//   LLX r LLY r / URX r URY r / NULL r / CELLSIZE r
// Keywords are upper case and compared exactly; tokens are separated as TextTokenReader
// separates them; numbers are strict, locale-free decimal text.
//
// Contract: DetectHeader, then (when it found one) ReadHeader on the same stream, then the
// getters; the data follows where ReadHeader left the stream. Failures are records on the
// module's error stack: 17 (fatal) when the first token is neither a number nor MAPNAME, 18
// (not fatal) with the offending token as extension, empty when a line ends early. Values read
// before a failure stay set.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/NumericHelpers.h"

namespace quorvan {

class TextTokenReader;

class MapTextHeader : public Command {
 public:
  static constexpr std::size_t kNameChars = 49;

  MapTextHeader() = default;
  ~MapTextHeader() override = default;

  // True when the stream begins with a header; the stream is then back where it was. A first
  // token that begins with a digit, "+" or "-", or a first line without a token, means no
  // header (false, stream back too); any other first token is reported (code 17) and leaves
  // the stream after the first line.
  bool DetectHeader(std::FILE* file);
  // Reads the nine lines from the stream's position; true when all were as expected.
  bool ReadHeader(std::FILE* file);

  std::string_view GetMapName() const { return mapName_; }  // empty until a header is read
  std::int16_t GetColumns() const { return columns_; }
  std::int16_t GetRows() const { return rows_; }
  std::int16_t GetOrigin() const { return origin_; }
  std::uint8_t IsCartesian() const { return cartesian_; }
  double GetMinimum() const { return minimum_; }
  double GetMaximum() const { return maximum_; }
  double GetLLX() const { return llx_; }
  double GetLLY() const { return lly_; }
  double GetURX() const { return urx_; }
  double GetURY() const { return ury_; }
  double GetNullValue() const { return null_; }
  double GetCellSize() const { return cellSize_; }

 private:
  struct Field {
    const char* keyword;
    std::int16_t MapTextHeader::*integer;  // one of the two targets
    double MapTextHeader::*real;
  };
  bool ReadFields(TextTokenReader& reader, const Field& first, const Field& second);
  bool Keyword(std::size_t index, const char* keyword);
  bool Value(std::size_t index, const Field& field);
  bool Unexpected(std::string_view token);

  std::string mapName_;
  std::int16_t columns_ = 0;
  std::int16_t rows_ = 0;
  std::int16_t origin_ = 0;
  std::uint8_t cartesian_ = 1;
  double minimum_ = NullCellValue;
  double maximum_ = NullCellValue;
  double llx_ = NullCellValue;
  double lly_ = NullCellValue;
  double urx_ = NullCellValue;
  double ury_ = NullCellValue;
  double null_ = NullCellValue;
  double cellSize_ = NullCellValue;

  std::vector<std::string> tokens_;  // of the line being read
};

}  // namespace quorvan
