#include "controls/spread/Spread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kEntries[] = {
    {Spread::kNullArgument, "Argument passed has a NULL value"},
    {Spread::kDuplicateCall, "Duplicate call to member function ... ignored"},
    {Spread::kNowhereToStart, "Starter map contained no non-null values ... nowhere to start spread"},
    {Spread::kNoOutputMap, "No output map declared"},
    {Spread::kNoMapName, "No outmap map name defined"},
    {Spread::kNegativeLimit, "Negative values not allowed to spread to distance"},
    {Spread::kDefaultScale, "Map scale value not set by user - default used"},
    {Spread::kNoStartPoints, "Start list contained no points ... nowhere to start spread"},
    {Spread::kPointOutside, "Point at row %d, column %d lies outside the map ... ignored"},
    {Spread::kNoPointInside, "Start list contained no points inside the map ... nowhere to start spread"},
    {0, nullptr},
};
const ErrorTable kTable{&Command::BaseErrorTable(), kEntries};

constexpr double kDiagonalStep = 1.4142135623730951;
constexpr double kUnsetValue = 3.4e38;  // scale and limit before they are given

// Directions in row-by-row order: 0 upper left, 1 up, 2 upper right, 3 left, 4 right,
// 5 lower left, 6 down, 7 lower right. Row 0 is the north edge.
constexpr int kRowStep[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kColumnStep[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr bool kDiagonal[8] = {true, false, true, false, false, true, false, true};

// The allowed directions of a control cell: bit d of its integer part, none for null or 0.
std::uint8_t DirectionsOf(float value) {
  if (value == 0 || IsNullCell(value)) return 0;
  // Beyond 2^31 a float is a multiple of 256, so its low eight bits are clear.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(value) & 0xFF);
}

template <class T>
void Release(std::vector<T>& cells) {
  std::vector<T>().swap(cells);
}

}  // namespace

Spread::Spread(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0)
    ReportError(16, "Spread::Spread", 1, "");
  else if (rows > Varray::kMaxDimension || columns > Varray::kMaxDimension)
    ReportError(3, "Spread::Spread", 1, "", "Rows/Columns", std::to_string(rows) + "/" + std::to_string(columns));
}

Spread::~Spread() = default;

const ErrorTable& Spread::GetErrorTable() const { return kTable; }

bool Spread::SetForFile(std::optional<std::string_view> path) {
  static constexpr const char* kContext = "Spread::SetForFile";
  if (!path) {
    ReportError(kNullArgument, kContext, 1, "");
    return false;
  }
  if (result_) {
    ReportWarning(kDuplicateCall, kContext, 0, "");
    return true;
  }
  auto staged = std::make_unique<StagedFile>(std::string(*path));
  if (!staged->Made()) {
    ReportError(12, kContext, 1, staged->Failure(), *path);
    return false;
  }
  auto map = std::make_unique<Varray>(rows_, columns_);
  if (!map->OpenVFile(staged->Path(), V_CREATE) || !map->Fill(kUnreached)) return false;
  forPath_ = *path;
  staged_ = std::move(staged);
  result_ = std::move(map);
  return true;
}

bool Spread::OpenInput(std::unique_ptr<Varray>& map, std::optional<std::string_view> path, const char* context) {
  if (!path) {
    ReportError(kNullArgument, context, 1, "");
    return false;
  }
  if (map) {
    ReportWarning(kDuplicateCall, context, 0, "");
    return true;
  }
  auto opened = std::make_unique<Varray>(rows_, columns_);
  if (!opened->OpenVFile(*path, V_OPEN)) {
    // Already reported; running on a map that is not there would give a plausible-looking
    // result from nothing.
    inputFailed_ = true;
    return false;
  }
  map = std::move(opened);
  return true;
}

bool Spread::SetStartFile(std::optional<std::string_view> path) {
  const bool wasOpen = start_ != nullptr;
  if (!OpenInput(start_, path, "Spread::SetStartFile")) return false;
  if (!wasOpen) {
    startFromMap_ = true;
    scale_ = start_->GetCellSize();
  }
  return true;
}

bool Spread::SetThruFile(std::optional<std::string_view> path) {
  return OpenInput(thru_, path, "Spread::SetThruFile");
}

bool Spread::SetOverFile(std::optional<std::string_view> path) {
  return OpenInput(over_, path, "Spread::SetOverFile");
}

bool Spread::SetControlFile(std::optional<std::string_view> path) {
  return OpenInput(control_, path, "Spread::SetControlFile");
}

bool Spread::SetStartList(std::vector<SpreadPoint>* list) {
  static constexpr const char* kContext = "Spread::SetStartList";
  if (!list) {
    ReportError(kNullArgument, kContext, 1, "");
    return false;
  }
  startFromMap_ = false;
  listOutside_ = !list->empty();
  // Popped from the list onto a new frontier, so the first point added is expanded first.
  frontier_.clear();
  frontier_.reserve(list->size());
  while (!list->empty()) {
    const SpreadPoint point = list->back();
    list->pop_back();
    if (Inside(point.row, point.column)) {
      frontier_.push_back(point);
      listOutside_ = false;
    } else {
      ReportError(kPointOutside, kContext, 0, "", int{point.row}, int{point.column});
    }
  }
  return true;
}

bool Spread::SetStopList(const std::vector<SpreadPoint>* list) {
  static constexpr const char* kContext = "Spread::SetStopList";
  if (!list) {
    ReportError(kNullArgument, kContext, 1, "");
    return false;
  }
  stops_.clear();
  stops_.reserve(list->size());
  for (const SpreadPoint& point : *list) {
    if (Inside(point.row, point.column))
      stops_.push_back({Index(point.row, point.column), point.distance, false});
    else
      ReportError(kPointOutside, kContext, 0, "", int{point.row}, int{point.column});
  }
  std::stable_sort(stops_.begin(), stops_.end(),
                   [](const StopPoint& a, const StopPoint& b) { return a.cell < b.cell; });
  stopListGiven_ = true;
  return true;
}

bool Spread::SetSpreadTo(double limit) {
  if (!(limit >= 1)) {
    ReportError(kNegativeLimit, "Spread::SetSpreadTo", 1, "");
    return false;
  }
  limit_ = limit;
  limitGiven_ = true;
  return true;
}

bool Spread::SetMode(std::int32_t mode) {
  if (mode < SpreadSIMPLY || mode > SpreadWEIGHTED) {
    ReportError(3, "Spread::SetMode", 1, "", "Mode", std::to_string(mode));
    return false;
  }
  simply_ = mode == SpreadSIMPLY;
  explicitly_ = mode == SpreadEXPLICITLY;
  weighted_ = mode == SpreadWEIGHTED;
  return true;
}

bool Spread::SetScale(double scale) {
  scale_ = scale;
  return true;
}

bool Spread::SetExtend(bool extend) {
  extend_ = extend;
  return true;
}

bool Spread::SetMapName(std::string_view name) {
  mapName_ = std::string(name);
  return true;
}

std::optional<std::string> Spread::Label(int index) const {
  if (!labelsBuilt_) return std::nullopt;
  if (index >= 0 && index < kLabelCount) return labels_[static_cast<std::size_t>(index)];
  if (index == kLabelCount) return mapName_.value_or(std::string());
  return std::nullopt;
}

void Spread::BuildLabels() {
  for (int v = 0; v < kLabelCount; ++v)
    labels_[static_cast<std::size_t>(v)] = std::to_string(v) + (v == 1 ? " unit away" : " units away");
  labelsBuilt_ = true;
}

bool Spread::ExecuteSpread() {
  static constexpr const char* kContext = "Spread::ExecuteSpread";
  if (!result_) {
    ReportError(kNoOutputMap, kContext, 1, "");
    return false;
  }
  if (!mapName_) {
    ReportError(kNoMapName, kContext, 1, "");
    return false;
  }
  if (inputFailed_) {
    ReleaseMaps();
    return false;
  }
  if (scale_ == kUnsetValue) {
    ReportWarning(kDefaultScale, kContext, 1, "");
    scale_ = 1;
  }
  result_->SetCellSize(scale_);
  result_->SetMapTitle(*mapName_);

  cells_.assign(Index(rows_, 0), kUnreached);
  LoadInputs();
  // With nowhere to start nothing spreads, but the cells end as those of any run.
  if (Initialize()) Propagate();
  Finalize();
  const bool written = WriteResult();
  ReleaseMaps();
  if (written) BuildLabels();
  return written;
}

// Friction, surface and control maps are read whole, in file order, and closed.
void Spread::LoadInputs() {
  auto load = [this](std::unique_ptr<Varray>& map, auto& cells, auto convert) {
    if (!map) return;
    cells.resize(Index(rows_, 0));
    std::size_t i = 0;
    for (int row = 0; row < rows_; ++row)
      for (int column = 0; column < columns_; ++column, ++i) cells[i] = convert(map->GetCell(row, column));
    map->CloseVFile();
    map.reset();
  };
  load(thru_, friction_, [](float f) { return f > 0 && !IsNullCell(f) ? f : 0.0f; });
  load(over_, surface_, [](float e) { return e; });
  load(control_, directions_, DirectionsOf);
}

bool Spread::Initialize() {
  const bool started = startFromMap_ ? InitializeFromMap() : InitializeFromList();
  if (start_) {
    start_->CloseVFile();
    start_.reset();
  }
  MarkStopCells();
  return started;
}

bool Spread::InitializeFromMap() {
  StartProgress("\tInitializing maps for Spread ");
  // Three rows of the start map at a time: the edge test looks at every neighbour.
  std::vector<float> above(static_cast<std::size_t>(columns_)), here(above.size()), below(above.size());
  auto readRow = [this](int row, std::vector<float>& cells) {
    if (row >= rows_) return;
    for (int column = 0; column < columns_; ++column) cells[static_cast<std::size_t>(column)] = start_->GetCell(row, column);
  };
  auto outside = [](float s) { return s == 0 || IsNullCell(s); };
  readRow(0, below);
  bool anyStart = false;
  frontier_.clear();
  for (int row = 0; row < rows_; ++row) {
    std::swap(above, here);
    std::swap(here, below);
    readRow(row + 1, below);
    if (row % 25 == 0) ProgressMark();
    for (int column = 0; column < columns_; ++column) {
      const float s = here[static_cast<std::size_t>(column)];
      double& cell = cells_[Index(row, column)];
      if (s == 0) {
        cell = kUnreached;
        continue;
      }
      if (IsNullCell(s)) {
        cell = NullCellValue;
        continue;
      }
      anyStart = true;
      cell = explicitly_ ? Varray::StoredValue(s) : 0.0;
      bool edge = false;
      for (int d = 0; d < 8 && !edge; ++d) {
        const int r = row + kRowStep[d];
        const int c = column + kColumnStep[d];
        if (!Inside(r, c)) continue;
        const std::vector<float>& line = r < row ? above : r > row ? below : here;
        edge = outside(line[static_cast<std::size_t>(c)]);
      }
      if (edge)
        frontier_.push_back(
            {static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), static_cast<double>(s), 0.0});
    }
  }
  ProgressLineEnd();
  // A map that starts everywhere has nothing left to reach, which is a result, not a failure.
  if (!anyStart) {
    ReportError(kNowhereToStart, "Spread::FindBorder", 1, "");
    return false;
  }
  return true;
}

bool Spread::InitializeFromList() {
  if (frontier_.empty()) {
    // Points that were all outside the map have been reported one by one already.
    ReportError(listOutside_ ? kNoPointInside : kNoStartPoints, "Spread::InitializeFromList", 1, "");
    return false;
  }
  // From the top of the frontier down, so of two points on one cell the last added counts.
  for (auto point = frontier_.rbegin(); point != frontier_.rend(); ++point)
    cells_[Index(point->row, point->column)] = explicitly_ ? Varray::StoredValue(point->value) : 0.0;
  return true;
}

void Spread::MarkStopCells() {
  for (const StopPoint& stop : stops_) cells_[stop.cell] = kStopCell;
}

template <class Enters>
void Spread::StepOut(const SpreadPoint& from, bool firstRing, Enters enters) {
  const std::size_t here = Index(from.row, from.column);
  const unsigned allowed = directions_.empty() ? 0xFFu : directions_[here];
  for (int d = 0; d < 8; ++d) {
    if (!(allowed & (1u << d))) continue;
    const int row = from.row + kRowStep[d];
    const int column = from.column + kColumnStep[d];
    if (!Inside(row, column)) continue;
    double reached = 0;
    if (Step(from, firstRing, here, row, column, d, reached)) enters(row, column, reached);
  }
}

// The ring rule gives the cheapest cost of every path that its rings reach: cheapest first
// gives the same wherever the rings reach every path cheaper than the limit (every step costs
// at least 1, so a path under the limit has fewer steps than there are rings), no stop point
// ends the rings part-way and no record carries a weight of its own into the costs beyond the
// first ring.
bool Spread::RingOrderMatters() const {
  if (stopListGiven_ || weighted_) return true;
  if (explicitly_)
    for (const SpreadPoint& start : frontier_)
      if (!(start.value >= 0)) return true;
  for (const float f : friction_)
    if (f > 0 && f < 1) return true;
  return false;
}

void Spread::Propagate() {
  usedCheapest_ = order_ == Order::Cheapest || (order_ == Order::Chosen && !RingOrderMatters());
  if (usedCheapest_) {
    PropagateCheapestFirst();
    return;
  }
  StartProgress("\tSpread: Working");
  next_.clear();
  int rings = 0;
  bool stopped = false;
  firstRing_ = true;
  do {
    ++rings;
    if (!frontier_.empty()) {
      ProgressMark();
      ExpandRing();
    }
    firstRing_ = false;
    if (stopListGiven_ && stopReached_) {
      const double farthest = FarthestStop();
      std::erase_if(next_, [farthest](const SpreadPoint& p) { return !(p.distance < farthest); });
      if (next_.empty()) stopped = true;
    }
    std::swap(frontier_, next_);
  } while (!stopped && rings < limit_ && !frontier_.empty());
  ProgressLineEnd();
  frontier_.clear();
}

// Dijkstra's order: each cell is expanded once, at its cheapest cost. The start records come
// first (they stand at distance 0 and carry the explicit mode's value into the first steps).
// Every step costs at least 1, so the cells are kept in buckets of distances 1 wide: no cell
// of a bucket can improve another of it, and a bucket's cells are final in any order (Dial's
// queue, a ring of as many buckets as the dearest step spans). Steps too dear for a ring of
// buckets fall back to a binary heap.
void Spread::PropagateCheapestFirst() {
  StartProgress("\tSpread: Working");
  float dearest = 1;
  for (const float f : friction_)
    if (f > dearest && std::isfinite(f)) dearest = f;
  double reach = kDiagonalStep * dearest;
  if (explicitly_)
    for (const SpreadPoint& start : frontier_) reach = std::max(reach, kDiagonalStep * dearest + start.value);
  const std::size_t progressStep = std::max<std::size_t>(cells_.size() / 40, 1);
  std::size_t settled = 0;

  // The steps out of a settled cell, as Step takes them with no stop point and no weight,
  // unrolled for the sweep: the neighbours' offsets, their base costs, the maps as pointers.
  const float* friction = friction_.empty() ? nullptr : friction_.data();
  const float* surface = surface_.empty() ? nullptr : surface_.data();
  const std::uint8_t* directions = directions_.empty() ? nullptr : directions_.data();
  double* cells = cells_.data();
  std::ptrdiff_t offset[8];
  for (int d = 0; d < 8; ++d) offset[d] = std::ptrdiff_t(kRowStep[d]) * columns_ + kColumnStep[d];
  auto settle = [&](std::uint32_t cell, double distance, auto&& push) {
    if (distance > cells[cell]) return;  // improved since: expanded at its best
    if (++settled % progressStep == 0) ProgressMark();
    const int row = static_cast<int>(cell / static_cast<std::uint32_t>(columns_));
    const int column = static_cast<int>(cell % static_cast<std::uint32_t>(columns_));
    const bool interior = row > 0 && column > 0 && row < rows_ - 1 && column < columns_ - 1;
    const unsigned allowed = directions ? directions[cell] : 0xFFu;
    for (int d = 0; d < 8; ++d) {
      if (!(allowed & (1u << d))) continue;
      if (!interior && !Inside(row + kRowStep[d], column + kColumnStep[d])) continue;
      const std::size_t there = cell + offset[d];
      double cost = kDiagonal[d] ? kDiagonalStep : 1.0;
      if (friction) {
        const float f = friction[there];
        if (!(f > 0)) continue;
        cost *= f;
      }
      const double candidate = cost + distance;
      const double current = cells[there];
      if (!(candidate < current) || !(candidate < limit_) || (current != kUnreached && IsNullCell(current))) continue;
      if (surface) {
        const float e0 = surface[cell];
        const float e1 = surface[there];
        if (!(downhill_ ? (across_ ? e1 <= e0 : e1 < e0) : (across_ ? e1 >= e0 : e1 > e0))) continue;
      }
      cells[there] = candidate;
      push(there, candidate);
    }
  };

  constexpr double kMaxBuckets = 1 << 16;
  if (reach + 2 < kMaxBuckets) {
    struct Entry {
      std::uint32_t cell;
      double distance;
    };
    std::size_t count = 4;
    while (double(count) < reach + 2) count *= 2;
    const std::size_t mask = count - 1;
    std::vector<std::vector<Entry>> buckets(count);
    std::size_t pending = 0;
    auto push = [&](std::size_t cell, double reached) {
      buckets[static_cast<std::size_t>(reached) & mask].push_back({static_cast<std::uint32_t>(cell), reached});
      ++pending;
    };
    for (const SpreadPoint& start : frontier_)
      StepOut(start, true, [&](int row, int column, double reached) { push(Index(row, column), reached); });
    frontier_.clear();
    std::vector<Entry> current;
    for (std::size_t k = 1; pending > 0; ++k) {  // every step reaches 1 or more
      current.swap(buckets[k & mask]);
      pending -= current.size();
      for (const Entry& entry : current) settle(entry.cell, entry.distance, push);
      current.clear();
    }
  } else {
    struct Entry {
      double distance;
      std::uint32_t cell;
      bool operator>(const Entry& other) const { return distance > other.distance; }
    };
    std::vector<Entry> heap;
    auto push = [&](std::size_t cell, double reached) {
      heap.push_back({reached, static_cast<std::uint32_t>(cell)});
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    };
    for (const SpreadPoint& start : frontier_)
      StepOut(start, true, [&](int row, int column, double reached) { push(Index(row, column), reached); });
    frontier_.clear();
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      const Entry entry = heap.back();
      heap.pop_back();
      settle(entry.cell, entry.distance, push);
    }
  }
  ProgressLineEnd();
}

void Spread::ExpandRing() {
  while (!frontier_.empty()) {
    const SpreadPoint from = frontier_.back();
    frontier_.pop_back();
    StepOut(from, firstRing_, [&](int row, int column, double reached) {
      next_.push_back({static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), from.value, reached});
    });
  }
}

bool Spread::Step(const SpreadPoint& from, bool firstRing, std::size_t here, int row, int column, int direction,
                  double& reached) {
  const std::size_t there = Index(row, column);
  double cost = kDiagonal[direction] ? kDiagonalStep : 1.0;
  if (!friction_.empty()) {
    const float friction = friction_[there];
    if (!(friction > 0)) return false;
    cost *= friction;
  }
  if (weighted_) cost *= from.value;
  if (explicitly_ && firstRing) cost += from.value;
  const double candidate = cost + from.distance;

  const double current = cells_[there];
  bool enters = false;
  if (stopListGiven_ && current == kStopCell) {
    stopReached_ = true;
    RecordStop(there, candidate);
  } else {
    // Only a smaller candidate below the limit changes a cell; a null cell never changes.
    if (!(candidate < current) || !(candidate < limit_) || (current != kUnreached && IsNullCell(current)))
      return false;
    enters = true;
  }
  if (!surface_.empty()) {
    const float e0 = surface_[here];
    const float e1 = surface_[there];
    const bool passes = downhill_ ? (across_ ? e1 <= e0 : e1 < e0) : (across_ ? e1 >= e0 : e1 > e0);
    if (!passes) return false;
  }
  cells_[there] = candidate;
  reached = candidate;
  return enters;
}

void Spread::RecordStop(std::size_t cell, double distance) {
  auto first = std::lower_bound(stops_.begin(), stops_.end(), cell,
                                [](const StopPoint& stop, std::size_t c) { return stop.cell < c; });
  for (; first != stops_.end() && first->cell == cell; ++first) {
    first->distance = distance;
    first->reached = true;
  }
  stopsChanged_ = true;
}

double Spread::FarthestStop() {
  if (stopsChanged_) {
    farthestStop_ = -kUnsetValue;
    for (const StopPoint& stop : stops_)
      if (stop.reached) farthestStop_ = std::max(farthestStop_, stop.distance);
    stopsChanged_ = false;
  }
  return farthestStop_;
}

void Spread::Finalize() {
  if (extend_ || stopListGiven_ || limitGiven_) {
    StartProgress("\tFinalizing Map");
    const double limit = Varray::StoredValue(limit_);
    for (double& cell : cells_) {
      // Only values at or below -2^127 share the stop mark's binary exponent.
      if (cell <= -1.7014118346046923e38 && NearlyEqual(cell, kStopCell))
        cell = NullCellValue;
      else if (!IsNullCell(cell) && cell > limit_)
        cell = limit;
      if (extend_ && IsNullCell(cell)) cell = limit;
    }
    ProgressLineEnd();
  }
  if (!surface_.empty())
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (IsNullCell(surface_[i])) cells_[i] = NullCellValue;
}

// Errors of the run itself (nowhere to start) leave a result; a result that could not be
// written whole, whatever else the stack holds, does not replace ForMap.
bool Spread::WriteResult() {
  // The inputs are done with; let the result file's cache have their memory.
  Release(friction_);
  Release(surface_);
  Release(directions_);
  std::size_t i = 0;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column, ++i) result_->SetCell(cells_[i], row, column);
  Release(cells_);
  result_->CloseVFile();
  if (result_->WriteFailed()) return false;
  if (!staged_->Commit()) {
    ReportError(15, "Spread::ExecuteSpread", 1, staged_->Failure(), forPath_);
    return false;
  }
  return true;
}

// Nothing but the labels outlives a run.
void Spread::ReleaseMaps() {
  for (std::unique_ptr<Varray>* map : {&result_, &start_, &over_, &thru_, &control_}) {
    if (*map) (*map)->CloseVFile();
    map->reset();
  }
  staged_.reset();  // removes a result that was not committed
  Release(cells_);
  Release(friction_);
  Release(surface_);
  Release(directions_);
  Release(frontier_);
  Release(next_);
}

}  // namespace quorvan
