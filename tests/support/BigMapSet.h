#pragma once
// A big map set for benchmarks of reading, writing and opening: Layers layers of Side x Side
// cells of two decimals, as surveys and most results hold them, with a few null cells.

#include <QString>
#include <cmath>
#include <memory>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"

namespace quorvan::test {

inline void FillBigMapSet(TGridSet& set, int side, int layers) {
  set.SetGeometry(41.5, -96.2, side, side, 2);
  for (int i = 1; i <= layers; ++i) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QStringLiteral("Layer %1").arg(i));
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= side; ++c)
      for (int r = 1; r <= side; ++r)
        edit.Cells()[c][r] = (c * 7 + r * 13 + i) % 997 == 0
                                  ? NullCellValue
                                  : std::round((100 * i + 50 * std::sin(c * 0.01) * std::cos(r * 0.013)) * 100) / 100;
  }
}

}  // namespace quorvan::test
