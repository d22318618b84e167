/*
 * Maps a value to its rank among a layer's distinct values by binary search.
 */
#include "mapsets/model/DistinctValues.h"

#include <algorithm>

#include "mapsets/model/Grid.h"

namespace quorvan {

int IndexOfDistinctValue(const TGrid& layer, double x) {
  const std::vector<double>& values = layer.DistinctValues();
  const auto found = std::lower_bound(values.begin(), values.end(), x);
  // With distinct values {1, 4, 9}, x = 4 gives 1 and x = 5 gives -1.
  return found != values.end() && *found == x ? int(found - values.begin()) : -1;
}

}  // namespace quorvan
