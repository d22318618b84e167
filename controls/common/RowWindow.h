#pragma once
// Three consecutive rows of a map around the row being computed, for 3 x 3 neighbourhood
// operations that sweep a map once from the top: O(row) memory whatever the map's size. Cells
// are floats with NaN for null cells and for everything beyond the map's edges (a row of
// padding above and below, a column left and right), so arithmetic over a neighbourhood that
// touches either gives NaN without a test per cell.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvan {

class Varray;

class RowWindow {
 public:
  RowWindow(std::int32_t rows, std::int32_t columns);

  // Makes `row` the centre row. Rows are taken in order from 0; each move reads one row.
  void MoveTo(Varray& map, std::int32_t row);

  // The rows above, at and below the centre, indexed from -1 to columns (the padding).
  const float* Above() const { return above_ + 1; }
  const float* Here() const { return here_ + 1; }
  const float* Below() const { return below_ + 1; }

 private:
  friend class RowBand;
  static void Load(Varray& map, std::int32_t rows, std::int32_t columns, std::int32_t row, float* cells);

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t centre_ = -1;
  std::vector<float> buffer_;  // three rows of columns + 2 cells
  float* above_;
  float* here_;
  float* below_;
};

// A band of consecutive rows with one more above and below, padded as RowWindow pads them, for
// 3 x 3 operations that compute a band's rows on all cores. Bands are taken in order from the
// top; each move reads every row of the map once.
class RowBand {
 public:
  RowBand(std::int32_t rows, std::int32_t columns, std::int32_t bandRows);

  // Makes the band the rows from `first` (0, then each band's first + Count()).
  void MoveTo(Varray& map, std::int32_t first);
  std::int32_t Count() const { return count_; }
  // Row `k` of the band (from -1 to Count()), indexed from -1 to columns.
  const float* Row(std::int32_t k) const { return buffer_.data() + std::size_t(k + 1) * width_ + 1; }

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t bandRows_;
  std::size_t width_;
  std::int32_t first_ = -1;
  std::int32_t count_ = 0;
  std::vector<float> buffer_;  // bandRows + 2 rows of columns + 2 cells
};

}  // namespace quorvan
