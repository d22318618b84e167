#pragma once
// N, the null cell in the suites' tables of cells.

#include "mapsets/model/NullCell.h"

namespace quorvan::mapsets_tests {

inline constexpr double N = NullCellValue;

}  // namespace quorvan::mapsets_tests
