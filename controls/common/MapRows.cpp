/*
 * Opens each map through OpenInputMap and keeps one double buffer and one presence buffer per map,
 * each as long as a row. Read fills all of them for one row and ANDs every map's presence into
 * complete_. Open every map before Read, and Close at the end.
 */
#include "controls/common/MapRows.h"

#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

// A column count of zero or below gives empty buffers, and Read's column loop then does nothing.
MapRows::MapRows(int rows, int columns)
    : rows_(rows), columns_(columns), complete_(static_cast<std::size_t>(columns > 0 ? columns : 0)) {}

MapRows::~MapRows() = default;

bool MapRows::Open(std::string_view path) {
  std::unique_ptr<Varray> map = OpenInputMap(rows_, columns_, path);
  if (!map) return false;
  maps_.push_back(std::move(map));
  values_.emplace_back(complete_.size());
  present_.emplace_back(complete_.size());
  return true;
}

const VFileHeader& MapRows::Header(std::size_t map) const { return maps_[map]->Header(); }

void MapRows::Read(int row) {
  // Every column starts at 1, so with no map open every cell counts as complete.
  std::fill(complete_.begin(), complete_.end(), 1);
  for (std::size_t m = 0; m < maps_.size(); ++m) {
    const float* cells = maps_[m]->GetRow(row);
    double* values = values_[m].data();
    std::uint8_t* present = present_[m].data();
    for (int column = 0; column < columns_; ++column) {
      // A row that GetRow cannot return is read as null cells, so present and complete are 0
      // across it.
      const float v = cells ? cells[column] : Varray::kNullCell32;
      values[column] = v;
      present[column] = !IsNullCell(v);
      complete_[column] &= present[column];
    }
  }
}

void MapRows::Close() {
  for (auto& map : maps_) map->CloseVFile();
}

}  // namespace quorvan
