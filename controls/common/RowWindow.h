#pragma once
// Three consecutive rows of a map around the row being computed, for 3 x 3 neighbourhood
// operations that sweep a map once from the top: O(row) memory whatever the map's size. Cells
// are floats with NaN for null cells and for everything beyond the map's edges (a row of
// padding above and below, a column left and right), so arithmetic over a neighbourhood that
// touches either gives NaN without a test per cell.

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
  void Load(Varray& map, std::int32_t row, float* cells);

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t centre_ = -1;
  std::vector<float> buffer_;  // three rows of columns + 2 cells
  float* above_;
  float* here_;
  float* below_;
};

}  // namespace quorvan
