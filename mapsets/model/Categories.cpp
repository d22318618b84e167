#include "mapsets/model/DistinctValues.h"

#include <algorithm>
#include <cmath>

#include "mapsets/model/Grid.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {

int IndexOfDistinctValue(const TGrid& layer, double x) {
  const std::vector<double>& values = layer.DistinctValues();
  const auto found = std::lower_bound(values.begin(), values.end(), x);
  return found != values.end() && *found == x ? int(found - values.begin()) : -1;
}

int LabelIndexOfCell(const TGrid& layer, double cell) {
  if (IsNullCellValue(cell)) return -1;
  // Cells that went through float storage may sit a hair off their index.
  const double index = std::nearbyint(cell);
  return index >= 0 && index < double(layer.Labels().size()) ? int(index) : -1;
}

QString CellLabel(const TGrid& layer, double cell) {
  const int index = LabelIndexOfCell(layer, cell);
  return index >= 0 ? layer.Labels()[index] : QString();
}

}  // namespace quorvan
