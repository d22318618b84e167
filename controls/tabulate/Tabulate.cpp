#include "controls/tabulate/Tabulate.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "controls/common/WholeMap.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Tabulate::ExecuteTabulate";

constexpr ErrorTableEntry kTabulateEntries[] = {
    {Tabulate::kNoMap, "Map to tabulate not identified"},
    {Tabulate::kNoResult, "Output map not identified"},
    {Tabulate::kBadTable, "The table needs at least one row and one column, not %d x %d"},
    {0, nullptr},
};
const ErrorTable kTabulateTable{&Command::BaseErrorTable(), kTabulateEntries};

struct Block {
  std::int64_t count = 0;
  double sum = 0;
  double minimum = std::numeric_limits<double>::infinity();
  double maximum = -std::numeric_limits<double>::infinity();
};

double Statistic(const Block& b, std::int32_t mode) {
  if (mode == TabulateCOUNT) return static_cast<double>(b.count);
  if (b.count == 0) return NullCellValue;
  switch (mode) {
    case TabulateTOTAL: return b.sum;
    case TabulateMINIMUM: return b.minimum;
    case TabulateMAXIMUM: return b.maximum;
    default: return b.sum / static_cast<double>(b.count);
  }
}

}  // namespace

Tabulate::Tabulate(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Tabulate::Tabulate", 1, "");
}

const ErrorTable& Tabulate::GetErrorTable() const { return kTabulateTable; }

bool Tabulate::SetTabulateMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoMap, "Tabulate::SetTabulateMap", 1, "");
    return false;
  }
  map_ = std::string(path);
  return true;
}

bool Tabulate::SetOutputFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoResult, "Tabulate::SetOutputFile", 1, "");
    return false;
  }
  output_ = std::make_unique<ResultMap>(rows_, columns_);
  if (output_->Create(path, "Tabulate::SetOutputFile")) return true;
  output_.reset();
  return false;
}

bool Tabulate::SetMode(std::int32_t mode) {
  mode_ = mode;
  return true;
}

bool Tabulate::SetWithHeaders(bool withHeaders) {
  withHeaders_ = withHeaders;
  return true;
}

bool Tabulate::SetTable(std::int32_t rows, std::int32_t columns) {
  if (rows < 1 || columns < 1) {
    ReportError(kBadTable, "Tabulate::SetTable", 1, "", rows, columns);
    return false;
  }
  tableRows_ = rows;
  tableColumns_ = columns;
  return true;
}

bool Tabulate::ExecuteTabulate() {
  if (map_.empty() || !output_) return false;
  StartProgress("\nTabulating the map");
  BigVector<float> cells;
  VFileHeader georeference;
  if (!ReadWholeMap(map_, rows_, columns_, cells, &georeference)) return false;

  // The data part of the map, after the header row and column.
  const int first = withHeaders_ ? 1 : 0;
  const std::int64_t dataRows = rows_ - first;
  const std::int64_t dataColumns = columns_ - first;
  if (dataRows > 0 && dataColumns > 0) {
    const std::int64_t tableRows = std::min<std::int64_t>(tableRows_, dataRows);
    const std::int64_t tableColumns = std::min<std::int64_t>(tableColumns_, dataColumns);
    std::vector<std::int32_t> columnBlock(static_cast<std::size_t>(dataColumns));
    for (std::int64_t c = 0; c < dataColumns; ++c) columnBlock[std::size_t(c)] = std::int32_t(c * tableColumns / dataColumns);
    auto rowBlock = [&](std::int64_t r) { return r * tableRows / dataRows; };
    auto cellAt = [&](std::int64_t r, std::int64_t c) -> float& {
      return cells[std::size_t(r + first) * std::size_t(columns_) + std::size_t(c + first)];
    };

    std::vector<Block> blocks(std::size_t(tableRows * tableColumns));
    for (std::int64_t r = 0; r < dataRows; ++r) {
      Block* line = &blocks[std::size_t(rowBlock(r) * tableColumns)];
      for (std::int64_t c = 0; c < dataColumns; ++c) {
        const float v = cellAt(r, c);
        if (IsNullCell(v)) continue;
        Block& b = line[columnBlock[std::size_t(c)]];
        ++b.count;
        b.sum += v;
        b.minimum = std::min<double>(b.minimum, v);
        b.maximum = std::max<double>(b.maximum, v);
      }
    }
    std::vector<float> values(blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b) values[b] = Varray::StoredValue(Statistic(blocks[b], mode_));
    for (std::int64_t r = 0; r < dataRows; ++r) {
      const float* line = &values[std::size_t(rowBlock(r) * tableColumns)];
      for (std::int64_t c = 0; c < dataColumns; ++c) cellAt(r, c) = line[columnBlock[std::size_t(c)]];
    }
  }
  ProgressLineEnd();
  output_->SetGeoreference(georeference);
  return WriteWholeMap(*output_, kContext, rows_, columns_, cells);
}

}  // namespace quorvan
