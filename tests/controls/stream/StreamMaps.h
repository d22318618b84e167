/*
 * Compares a map read back as floats with the expected doubles, cell by cell. A null cell matches
 * only a null cell. On a mismatch, both maps are printed as text grids so the differing cells are
 * easy to find.
 */
#pragma once
// Maps of the Stream tests compared as grids.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "controls/common/NumericHelpers.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan::stream_test {

using test::PopModuleRecords;
using testing::N;
using testing::ReadMap;
using testing::WriteMap;

// The cells as a grid of text, nulls as "N", for readable failures.
inline std::string GridText(const std::vector<double>& cells, int columns) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The cast to long long truncates toward zero, so a cell of 2.7 prints as 2 and fractional
    // differences do not show in the grid.
    text += IsNullCell(cells[i]) ? std::string("N") : std::to_string(static_cast<long long>(cells[i]));
    // A line break after every columns-th cell: 15 cells at 5 columns print as three lines.
    text += (i + 1) % columns == 0 ? "\n" : " ";
  }
  return text;
}

inline void ExpectGrid(const std::vector<float>& actual, const std::vector<double>& expected, int columns) {
  ASSERT_EQ(actual.size(), expected.size());
  // Widened to double so each cell compares against the expected value in one type and prints
  // through the same GridText.
  const std::vector<double> got(actual.begin(), actual.end());
  bool same = true;
  for (std::size_t i = 0; i < expected.size(); ++i)
    same = same && (IsNullCell(expected[i]) ? IsNullCell(got[i]) : got[i] == expected[i]);
  EXPECT_TRUE(same) << "expected\n" << GridText(expected, columns) << "got\n" << GridText(got, columns);
}

}  // namespace quorvan::stream_test
