#include "controls/relate/Relate.h"

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "controls/common/WholeMap.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Relate::ExecuteRelate";

constexpr ErrorTableEntry kRelateEntries[] = {
    {Relate::kNoMap, "No map to relate was added"},
    {Relate::kNoResult, "Result map not identified"},
    {0, nullptr},
};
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
  forMap_ = StageResultMap(*this, "Relate::SetForMap", path);
  return forMap_ != nullptr;
}

bool Relate::ExecuteRelate() {
  if (maps_.empty() || !forMap_) return false;
  StartProgress("\nRelating the maps");
  std::vector<std::unique_ptr<Varray>> inputs;
  for (const RelateMap& map : maps_) {
    inputs.push_back(OpenInputMap(map.path, rows_, columns_));
    if (!inputs.back()) return false;
  }
  std::vector<float> result(std::size_t(rows_) * std::size_t(columns_));
  float* out = result.data();
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      double sum = 0;
      bool known = true;
      for (std::size_t m = 0; m < maps_.size() && known; ++m) {
        const float v = inputs[m]->GetCell(row, column);
        known = !IsNullCell(v);
        if (NearlyEqual(v, maps_[m].comparison)) sum += maps_[m].weight;
      }
      *out++ = known ? Varray::StoredValue(sum) : Varray::kNullCell32;
    }
    ProgressMark();
  }
  if (HasErrors()) return false;
  const VFileHeader georeference = inputs.front()->Header();
  for (auto& input : inputs) input->CloseVFile();
  ProgressLineEnd();
  return WriteWholeMap(*this, kContext, *forMap_, rows_, columns_, result, &georeference);
}

}  // namespace quorvan
