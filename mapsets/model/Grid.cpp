#include "mapsets/model/Grid.h"

#include <QDebug>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "mapsets/model/CellValues.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerUndoSteps.h"
#include "mapsets/model/ListIndex.h"
#include "mapsets/model/UndoHistory.h"

namespace quorvan {

namespace {

template <class T>
struct TMemberOf;
template <class T>
struct TMemberOf<T TGrid::*> {
  using Type = T;
};

// A field's value as kept for undo, compared, copied and swapped. The theme copies through
// Assign, and which windows show the layer is no part of its chart options' change.
template <class T>
std::optional<T> KeptValue(const T& value) {
  return value;
}
std::optional<TGridTheme> KeptValue(const TGridTheme& theme) {
  std::optional<TGridTheme> kept(std::in_place);
  kept->Assign(theme);
  return kept;
}
template <class T>
bool SameValue(const T& a, const T& b) {
  return a == b;
}
bool SameValue(const TChartOptions& a, const TChartOptions& b) {
  TChartOptions c = a;
  c.FWindowOpen = b.FWindowOpen;
  return c == b;
}
template <class T>
void CopyValue(T& to, const T& from) {
  to = from;
}
void CopyValue(TGridTheme& to, const TGridTheme& from) { to.Assign(from); }
void CopyValue(TChartOptions& to, const TChartOptions& from) { to.Assign(&from); }
template <class T>
void SwapValue(T& a, T& b) {
  std::swap(a, b);
}
void SwapValue(TChartOptions& a, TChartOptions& b) {
  const bool open = a.FWindowOpen;
  std::swap(a, b);
  b.FWindowOpen = a.FWindowOpen;
  a.FWindowOpen = open;
}

template <class Fields>
struct TKeptFields;
template <auto... Members>
struct TKeptFields<std::tuple<TLayerStateField<Members>...>> {
  using Type = std::tuple<std::optional<typename TMemberOf<decltype(Members)>::Type>...>;
};

}  // namespace

// What an edit's undo step puts back, and takes the layer's place in, when undone or redone:
// the fields of the layer the edit changed, as it found them (the cells once written). A
// field the edit left alone is not held, so a change made to it since, recorded or not,
// survives the undo.
struct TLayerState {
  using TFields = decltype(TGrid::StateFields());
  static constexpr std::size_t Count = std::tuple_size_v<TFields>;

  typename TKeptFields<TFields>::Type Fields;
  std::optional<TMatrixDouble> Cells;

  // F(the field as described, its kept value) for each field.
  template <class F>
  void ForEach(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      constexpr TFields fields = TGrid::StateFields();
      (f(std::get<I>(fields), std::get<I>(Fields)), ...);
    }(std::make_index_sequence<Count>());
  }
  template <auto Member>
  static constexpr auto MemberOf(TLayerStateField<Member>) {
    return Member;
  }

  void Keep(const TGrid& layer) {
    ForEach([&](auto field, auto& kept) { kept = KeptValue(layer.*MemberOf(field)); });
  }
  // Lets go of the fields the layer still has as they were kept.
  void DropUnchanged(const TGrid& layer) {
    ForEach([&](auto field, auto& kept) {
      if (kept && SameValue(*kept, layer.*MemberOf(field))) kept.reset();
    });
  }
  void Swap(TGrid& layer) {
    ForEach([&](auto field, auto& kept) {
      if (kept) SwapValue(*kept, layer.*MemberOf(field));
    });
    if (Cells) {
      std::swap(layer.FCells, *Cells);
      layer.CellsChanged();
    }
  }
  static void Assign(TGrid& to, const TGrid& from) {
    constexpr TFields fields = TGrid::StateFields();
    std::apply([&](auto... field) { ((field.Assigned ? CopyValue(to.*MemberOf(field), from.*MemberOf(field)) : void()), ...); },
               fields);
  }
};

struct TGrid::TOpenEdit {
  QString What;
  QString Name;  // the layer's name as the edit found it
  bool InSet = false;
  std::unique_ptr<TLayerState> Before;  // when the set's history records the edit
  std::atomic<bool> Changed{false};
  std::atomic<bool> DataChanged{false};  // what the views hear of: cells, units, kind, labels
  std::atomic<bool> CellsWritten{false};
  std::atomic<bool> CellsKept{false};
  std::mutex Keeping;
};

// An edit undone or redone: the layer and the state kept change places.
class TGrid::TEditStep final : public TUndoStep {
 public:
  TEditStep(TGridSet& set, TLayerId id, std::unique_ptr<TLayerState> other, QString text)
      : FSet(set), FId(id), FOther(std::move(other)), FText(std::move(text)) {}
  QString Text() const override { return FText; }
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }
  std::size_t Bytes() const override {
    const std::optional<TMatrixDouble>& cells = FOther->Cells;
    return sizeof(TLayerState) + (cells ? std::size_t(cells->Length()) * std::size_t(cells->ColumnLength()) * sizeof(double) : 0);
  }

 private:
  void Swap() {
    TGrid* layer = FSet.FindLayer(FId);
    if (!layer) return;
    const QString oldName = layer->FName;
    FOther->Swap(*layer);
    layer->FStampStale.store(true, std::memory_order_relaxed);
    FSet.MarkModified();  // while replaying, the history's position says what is modified
    FSet.LayerDataChanged(*layer);
    if (layer->FName != oldName) FSet.LayerRenamed(*layer, oldName);
  }

  TGridSet& FSet;
  TLayerId FId;
  std::unique_ptr<TLayerState> FOther;
  QString FText;
};

TGrid::TGrid(TGridSet& gridSet)
    : FGridSet(&gridSet), FCells(gridSet.Columns() + 1, gridSet.Rows() + 1) {}

TGrid::~TGrid() = default;

void TGrid::Assign(const TGrid& source) {
  if (&source == this) return;
  const QString oldName = FName;
  {
    const TEdit edit(*this);
    CopyMatrixDouble(edit.Cells(), source.FCells);
    TLayerState::Assign(*this, source);
    FOpenEdit->Changed = true;
    FOpenEdit->DataChanged = true;
  }
  // The copied cells give the same figures; the median is found from them when asked for.
  FStatistics = source.FStatistics;
  FStatisticsDue = source.FStatisticsDue;
  FMedian = source.FMedian;
  FMedianValid = source.FMedianValid;
  if (FName != oldName && InSet()) FGridSet->LayerRenamed(*this, oldName);
}

bool TGrid::InSet() const { return FId != TLayerId::None && FGridSet->FindLayer(FId) == this; }

TGrid::TEdit::TEdit(TGrid& layer, const QString& what) : FLayer(layer) {
  if (FLayer.FEditDepth++ == 0) {
    auto open = std::make_unique<TOpenEdit>();
    open->What = what;
    open->Name = layer.FName;
    open->InSet = layer.InSet();
    if (open->InSet && layer.FGridSet->FHistory->Recording()) {
      open->Before = std::make_unique<TLayerState>();
      open->Before->Keep(layer);
    }
    layer.FOpenEdit = std::move(open);
  }
  FLayer.FStampStale.store(true, std::memory_order_relaxed);
}

namespace {

// Runs Work where nothing may throw (an edit's end, in a destructor): an error of a view or of
// a callback is told on the log, and what comes after it still runs.
template <class F>
void Guarded(const char* what, F&& work) noexcept {
  try {
    work();
  } catch (const std::exception& e) {
    try {
      qWarning().noquote() << "Ending an edit of a layer:" << what << "failed:" << e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      qWarning().noquote() << "Ending an edit of a layer:" << what << "failed.";
    } catch (...) {
    }
  }
}

}  // namespace

// The change is made by now: whatever fails below, it is marked, and the views are told.
TGrid::TEdit::~TEdit() noexcept {
  if (--FLayer.FEditDepth > 0) return;
  const std::unique_ptr<TOpenEdit> open = std::move(FLayer.FOpenEdit);
  if (open->CellsWritten) FLayer.CellsChanged();
  if (!open->Changed) return;
  if (open->InSet) {
    TGridSet& set = *FLayer.FGridSet;
    bool recorded = false;
    if (open->Before)
      Guarded("recording its undo step", [&] {
        open->Before->DropUnchanged(FLayer);
        const QString text = open->What.isEmpty() ? QStringLiteral("Change %1").arg(open->Name) : open->What;
        set.FHistory->Push(std::make_unique<TEditStep>(set, FLayer.FId, std::move(open->Before), text));
        recorded = true;
      });
    // A change no step holds: undo cannot reach the saved set past it.
    Guarded("marking the map set", [&] { recorded ? set.MarkRecordedChange() : set.MarkModified(); });
  }
  if (open->DataChanged) Guarded("telling the views", [&] { FLayer.Changed(); });
}

TMatrixDouble& TGrid::TEdit::Cells() const {
  FLayer.KeepCellsForUndo(false);
  return FLayer.FCells;
}

void TGrid::TEdit::ReplaceCells(TMatrixDouble&& cells) const {
  FLayer.KeepCellsForUndo(true);
  FLayer.FCells = std::move(cells);
  FLayer.FFloatCells = false;
}

void TGrid::KeepCellsForUndo(bool take) {
  TOpenEdit& open = *FOpenEdit;
  open.Changed.store(true, std::memory_order_relaxed);
  open.DataChanged.store(true, std::memory_order_relaxed);
  open.CellsWritten.store(true, std::memory_order_relaxed);
  if (!open.Before || open.CellsKept.load(std::memory_order_acquire)) return;
  // Workers may ask for the cells together: one of them keeps them, before any writes.
  const std::lock_guard<std::mutex> lock(open.Keeping);
  if (open.CellsKept.load(std::memory_order_relaxed)) return;
  TMatrixDouble kept;
  if (take)
    kept = std::move(FCells);
  else
    CopyMatrixDouble(kept, FCells);
  open.Before->Cells = std::move(kept);
  open.CellsKept.store(true, std::memory_order_release);
}

void TGrid::Change(const QString& what, bool data, const std::function<void()>& change) {
  const auto apply = [&] {
    change();
    FOpenEdit->Changed = true;
    if (data) FOpenEdit->DataChanged = true;
  };
  if (FEditDepth > 0) {
    apply();
    return;
  }
  const TEdit edit(*this, what);
  apply();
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
  if (name == FName) return;
  const QString oldName = FName;
  Change(QStringLiteral("Rename Layer %1").arg(oldName), false, [&] { FName = name; });
  if (InSet()) FGridSet->LayerRenamed(*this, oldName);
}

void TGrid::SetCells(TMatrixDouble&& cells) {
  const TEdit edit(*this);
  edit.ReplaceCells(std::move(cells));
}

void TGrid::SetNumeric(bool v) {
  if (v == FNumeric) return;
  Change(QStringLiteral("Change Data Type of %1").arg(FName), true, [&] { FNumeric = v; });
}

void TGrid::SetLabels(QStringList labels, std::vector<double> values) {
  if (labels == FLabels && values == FLabelValues) return;
  Change(QStringLiteral("Change Labels of %1").arg(FName), true, [&] {
    FLabels = std::move(labels);
    FLabelValues = std::move(values);
  });
}

void TGrid::SetUnits(const QString& v) {
  if (v == FUnits) return;
  Change(QStringLiteral("Change Units of %1").arg(FName), true, [&] { FUnits = v; });
}

void TGrid::SetSourceFile(int v) {
  if (v != FSourceFile) Change(QString(), false, [&] { FSourceFile = v; });
}

void TGrid::SetSourceColumn(int v) {
  if (v != FSourceColumn) Change(QString(), false, [&] { FSourceColumn = v; });
}

void TGrid::SetSourceFileName(const QString& v) {
  if (v != FSourceFileName) Change(QString(), false, [&] { FSourceFileName = v; });
}

void TGrid::SetFloatCells(bool v) {
  if (v != FFloatCells) Change(QString(), false, [&] { FFloatCells = v; });
}

void TGrid::SetHistory(const QStringList& lines) {
  if (lines != FHistory) Change(QString(), false, [&] { FHistory = lines; });
}

void TGrid::SetSubtitle(const QString& v) {
  if (v != FSubtitle) Change(QString(), false, [&] { FSubtitle = v; });
}

void TGrid::SetAltLabels(const QStringList& labels) {
  if (labels != FAltLabels) Change(QString(), false, [&] { FAltLabels = labels; });
}

void TGrid::SetTheme(const TGridTheme& theme) {
  Change(QStringLiteral("Change Shading of %1").arg(FName), false, [&] { FTheme.Assign(theme); });
}

void TGrid::SetChartOptions(const TChartOptions& options) {
  Change(QStringLiteral("Change View of %1").arg(FName), false, [&] { FChartOptions.Assign(&options); });
}

void TGrid::TakeWindowView(const TGridTheme& theme, const TChartOptions& options) {
  FTheme.Assign(theme);
  FChartOptions.Assign(&options);
}

void TGrid::Changed() {
  FStampStale.store(true, std::memory_order_relaxed);
  if (FEditDepth == 0) FGridSet->LayerDataChanged(*this);
}

}  // namespace quorvan
