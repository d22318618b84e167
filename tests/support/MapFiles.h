#pragma once
// Small .v maps for the control tests, written and read through Varray, a private folder per
// test, the text of a report and the names in a folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan::testing {

namespace fs = std::filesystem;

inline constexpr double N = NullCellValue;  // a null cell in a table of cells

inline fs::path MakePrivateFolder(const char* stem) {
  const char* home = std::getenv("HOME");
  std::string pattern = (fs::path(home ? home : "/tmp") / (std::string(stem) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// Cells in file order (row 0 first), one value a cell.
inline void WriteMap(const fs::path& path, int rows, int columns, const std::vector<double>& cells) {
  ASSERT_EQ(cells.size(), std::size_t(rows) * columns);
  Varray map(rows, columns);
  ASSERT_TRUE(map.OpenVFile(path.string(), V_CREATE));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      map.SetCell(cells[std::size_t(row) * columns + column], row, column);
  map.CloseVFile();
}

inline std::vector<float> ReadMap(const fs::path& path, int rows, int columns) {
  std::vector<float> cells;
  Varray map(rows, columns);
  if (!map.OpenVFile(path.string(), V_OPEN)) return cells;
  cells.reserve(std::size_t(rows) * columns);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) cells.push_back(map.GetCell(row, column));
  return cells;
}

// Null where null is expected, else the value as a float cell holds it.
inline void ExpectCells(const std::vector<float>& actual, const std::vector<double>& expected,
                        const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (IsNullCell(expected[i]))
      EXPECT_TRUE(IsNullCell(actual[i])) << what << ", cell " << i << " = " << actual[i];
    else
      EXPECT_FLOAT_EQ(actual[i], static_cast<float>(expected[i])) << what << ", cell " << i;
  }
}

inline std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  return names;
}

inline std::vector<std::string> SortedEntries(const fs::path& folder) {
  std::vector<std::string> names = FolderEntries(folder);
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quorvan::testing
