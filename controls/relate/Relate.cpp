/*
 * Computes, row by row, a weighted count of the input maps whose cell nearly equals that map's
 * comparison value, and writes it into a staged result map that is committed only after a full
 * pass. SetMaps and SetForMap must both succeed before ExecuteRelate does any work. The result
 * takes the first map's georeference.
 */
#include "controls/relate/Relate.h"

#include <algorithm>

#include "controls/common/MapRows.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Relate::ExecuteRelate";

constexpr ErrorTableEntry kRelateEntries[] = {
    {Relate::kNoMap, "No map to relate was added"},
    {Relate::kNoResult, "Result map not identified"},
    {0, nullptr},
};
// Chained to the base table, so codes not listed here are looked up there.
const ErrorTable kRelateTable{&Command::BaseErrorTable(), kRelateEntries};

}  // namespace

Relate::Relate(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Relate::Relate", 1, "");
}

const ErrorTable& Relate::GetErrorTable() const { return kRelateTable; }

bool Relate::SetMaps(std::vector<RelateMap> maps) {
  if (maps.empty()) {
    ReportError(kNoMap, "Relate::SetMaps", 1, "");
    return false;
  }
  maps_ = std::move(maps);
  return true;
}

bool Relate::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoResult, "Relate::SetForMap", 1, "");
    return false;
  }
  // The result map takes the size given to the constructor; if Create fails it is dropped, so
  // ExecuteRelate sees no result and stops.
  forMap_ = std::make_unique<ResultMap>(rows_, columns_);
  if (forMap_->Create(path, "Relate::SetForMap")) return true;
  forMap_.reset();
  return false;
}

bool Relate::ExecuteRelate() {
  if (maps_.empty() || !forMap_) return false;
  StartProgress("\nRelating the maps");
  MapRows maps(rows_, columns_);
  for (const RelateMap& map : maps_)
    if (!maps.Open(map.path)) return false;
  forMap_->SetGeoreference(maps.Header(0));
  Varray& result = forMap_->Grid();
  const auto width = static_cast<std::size_t>(columns_);
  std::vector<double> sums(width);
  for (int row = 0; row < rows_; ++row) {
    maps.Read(row);
    std::fill(sums.begin(), sums.end(), 0.0);
    for (std::size_t m = 0; m < maps_.size(); ++m) {
      const double* v = maps.Values(m);
      for (std::size_t c = 0; c < width; ++c)
        if (NearlyEqual(v[c], maps_[m].comparison)) sums[c] += maps_[m].weight;
    }
    const std::uint8_t* complete = maps.Complete();
    for (std::size_t c = 0; c < width; ++c)
      result.SetCell(complete[c] ? sums[c] : NullCellValue, row, static_cast<int>(c));
    ProgressMark();
  }
  // An error recorded during the pass leaves the staged result uncommitted.
  if (HasErrors()) return false;
  maps.Close();
  ProgressLineEnd();
  return forMap_->Commit(kContext);
}

}  // namespace quorvan
