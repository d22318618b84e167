#include "mapsets/model/Grid.h"

#include <algorithm>
#include <iterator>

#include "mapsets/model/CellValues.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/ListIndex.h"

namespace quorvan {

TGrid::TGrid(TGridSet& gridSet)
    : FGridSet(&gridSet), FCells(gridSet.Columns() + 1, gridSet.Rows() + 1) {}

TGrid::~TGrid() = default;

void TGrid::Assign(const TGrid& source) {
  if (&source == this) return;
  FSourceFile = source.FSourceFile;
  FSourceColumn = source.FSourceColumn;
  FUnits = source.FUnits;
  FHistory = source.FHistory;
  FStatistics = source.FStatistics;
  FStatisticsDue = source.FStatisticsDue;  // the copied cells give the same figures
  FMedian = source.FMedian;
  FMedianValid = source.FMedianValid;  // else found from the copied cells when asked for
  CopyMatrixDouble(FCells, source.FCells);
  FFloatCells = source.FFloatCells;
  FSortedValues.clear();
  FSortedValid = false;
  FSourceFileName = source.FSourceFileName;
  FName = source.FName;
  FLabels = source.FLabels;
  FLabelValues = source.FLabelValues;
  FNumeric = source.FNumeric;
  Changed();
}

TGrid::TEdit::TEdit(TGrid& layer) : FLayer(layer) {
  ++FLayer.FEditDepth;
  FLayer.FStampStale.store(true, std::memory_order_relaxed);
}

TGrid::TEdit::~TEdit() {
  if (FCellsWritten.load(std::memory_order_relaxed)) FLayer.CellsChanged();
  --FLayer.FEditDepth;
  FLayer.Changed();
}

std::uint64_t TGrid::DataStamp() const {
  static std::atomic<std::uint64_t> last{0};
  if (FStampStale.exchange(false, std::memory_order_relaxed) || FStamp == 0)
    FStamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return FStamp;
}

void TGrid::CellsChanged() {
  FStampStale.store(true, std::memory_order_relaxed);
  FSortedValues.clear();
  FSortedValid = false;
  FDistinctValues.clear();
  FDistinctValid = false;
  FMedian = 0;
  FMedianValid = false;
  FStatisticsDue = true;
}

void TGrid::ComputeStatistics() const {
  // In blocks on all cores, joined in block order: the same bytes on any number of threads.
  FStatistics = DescribeSampleInBlocks(
      CellBlocks(FCells, kSampleBlockValues),
      [this](std::int64_t block, auto&& f) { ForEachValueOfBlock(FCells, kSampleBlockValues, block, f); },
      TMomentDefinitions::Layer);
  FStatisticsDue = false;
}

double TGrid::Median() const {
  if (FMedianValid) return FMedian;
  FMedian = 0;
  if (FSortedValid) {
    const std::size_t n = FSortedValues.size();
    if (n > 0)
      FMedian = n % 2 == 1 ? FSortedValues[(n - 1) / 2] : (FSortedValues[(n - 1) / 2] + FSortedValues[n / 2]) / 2;
  } else {
    // By selection rather than a full sort: the sorted values are built only when asked for.
    std::size_t count = 0;
    ForEachValue(FCells, [&count](double) { ++count; });
    std::vector<double> values;
    values.reserve(count);
    ForEachValue(FCells, [&values](double v) { values.push_back(v); });
    const std::size_t n = values.size();
    if (n > 0) {
      const auto lower = values.begin() + std::ptrdiff_t((n - 1) / 2);
      std::nth_element(values.begin(), lower, values.end());
      FMedian = n % 2 == 1 ? *lower : (*lower + *std::min_element(lower + 1, values.end())) / 2;
    }
  }
  FMedianValid = true;
  return FMedian;
}

void TGrid::BuildSortedValues() const {
  std::size_t count = 0;
  ForEachValue(FCells, [&count](double) { ++count; });
  FSortedValues.clear();
  FSortedValues.reserve(count);
  ForEachValue(FCells, [this](double v) { FSortedValues.push_back(v); });
  // NaN and every other null value were left out above, so the order is a strict weak one.
  std::sort(FSortedValues.begin(), FSortedValues.end());
  FSortedValid = true;
  FDistinctValues.clear();
  FDistinctValid = false;
}

int TGrid::ValueCount() const {
  if (!FSortedValid) BuildSortedValues();
  return static_cast<int>(FSortedValues.size());
}

double TGrid::SortedValue(int i) const {
  if (i < 1 || i > ValueCount()) ThrowListIndexError(i);
  return FSortedValues[std::size_t(i - 1)];
}

const std::vector<double>& TGrid::SortedValues() const {
  if (!FSortedValid) BuildSortedValues();
  return FSortedValues;
}

const std::vector<double>& TGrid::DistinctValues() const {
  if (!FSortedValid) BuildSortedValues();
  if (!FDistinctValid) {
    std::unique_copy(FSortedValues.begin(), FSortedValues.end(), std::back_inserter(FDistinctValues));
    FDistinctValid = true;
  }
  return FDistinctValues;
}

int TGrid::LayerIndex() const {
  for (int i = 1; i <= FGridSet->LayerCount(); ++i)
    if (&FGridSet->GetLayer(i) == this) return i;
  return 0;
}

int TGrid::PointValueIndex() const {
  return LayerIndex() - FGridSet->GetFile(FSourceFile).FFirstLayer + 1;
}

void TGrid::SetName(const QString& name) {
  const QString oldName = FName;
  FName = name;
  if (name != oldName) {
    FGridSet->MarkRecordedChange();
    FGridSet->LayerRenamed(*this, oldName);
  }
}

void TGrid::SetCells(TMatrixDouble&& cells) {
  FCells = std::move(cells);
  FFloatCells = false;
  CellsChanged();
  Changed();
}

void TGrid::SetNumeric(bool v) {
  if (v == FNumeric) return;
  FNumeric = v;
  Changed();
}

void TGrid::SetLabels(QStringList labels, std::vector<double> values) {
  if (labels == FLabels && values == FLabelValues) return;
  FLabels = std::move(labels);
  FLabelValues = std::move(values);
  Changed();
}

void TGrid::SetUnits(const QString& v) {
  if (v == FUnits) return;
  FUnits = v;
  Changed();
}

void TGrid::Changed() {
  FStampStale.store(true, std::memory_order_relaxed);
  if (FEditDepth == 0) FGridSet->LayerDataChanged(*this);
}

}  // namespace quorvan
