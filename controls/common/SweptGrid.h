#pragma once
// A map read or written in one sweep, row by row: two tiles keep it hot, however large the
// map, so memory stays flat with many maps and no pages are cleared for a cache that a sweep
// would not reuse.

#include "controls/common/Varray.h"

namespace quorvan {

class SweptGrid : public Varray {
 public:
  SweptGrid(std::int32_t rows, std::int32_t columns) : Varray(rows, columns) { LimitCache(0); }
};

}  // namespace quorvan
