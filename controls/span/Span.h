#pragma once
// The Span operation: the distance from every cell to the nearest cell of SpanMap that is
// neither null nor 0, as far as `Within` cells; cells further away are null, the cells
// themselves 0. Distances count cells times `Scale`:
//   Precisely  the exact Euclidean distance between cell centres (the linear-time transform of
//              Meijster, Roerdink and Hesselink; gdal_proximity.py measures the same);
//   otherwise  the chamfer distance of the 3 x 3 neighbourhood, 1 to a side and sqrt 2 to a
//              corner: the length of the shortest path through cell centres, two passes over
//              the map.
// Both are O(cells) whatever `Within`. Null cells of SpanMap are not sources; they get their
// distance like any other cell.
//
// Contract: the setters return false with a fatal record on a map that cannot be opened as this
// map (Varray codes 10, 13), an empty path (code 20), a `Within` below 1 (code 21) or a Scale
// not above 0 (code 22). The sources are held as a bit a cell. Both transforms sweep down the
// map and then up it a row at a time, the first sweep's rows kept in the result file itself
// (the result is written beside ForMap and renamed over it at the end of ExecuteSpan, so a
// failed run leaves ForMap as it was): memory holds a few rows whatever the map and Within.

#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/WholeMaps.h"

namespace quorvan {

class Span : public Command {
 public:
  static constexpr std::int32_t kNotSet = 20;
  static constexpr std::int32_t kBadWithin = 21;
  static constexpr std::int32_t kBadScale = 22;

  // Rows or columns <= 0 report code 16.
  Span(std::int32_t rows, std::int32_t columns);
  const ErrorTable& GetErrorTable() const override;

  bool SetSpanMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetWithin(std::int32_t cells);
  bool SetPrecisely(bool precisely);
  bool SetScale(double scale);

  bool ExecuteSpan();

 private:
  // Each false when a row of the result could not be read or written (reported).
  bool Euclidean();
  bool Chamfer();
  void SourceRow(std::int32_t row, std::uint8_t* sources) const;

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t within_ = 3;
  bool precisely_ = false;
  double scale_ = 1;
  bool haveSources_ = false;
  std::size_t wordsPerRow_ = 0;
  std::vector<std::uint64_t> sources_;  // a bit a cell, each row from a word of its own
  ResultMap result_;
};

}  // namespace quorvan
