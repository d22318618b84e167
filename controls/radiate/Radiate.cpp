#include "controls/radiate/Radiate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "platform/parallel/Blocks.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kRadiateEntries[] = {
    {Radiate::kNotSet, "ViewersMap and ForMap must be set before calling Radiate"},
    {Radiate::kBadTo, "To_ value must be greater than 0"},
    {Radiate::kBadMode, "Invalid Mode sent to Radiate: %s"},
    {Radiate::kBadAt, "At must be a finite height"},
    {Radiate::kBadScale, "Scale must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kRadiateTable{&Command::BaseErrorTable(), kRadiateEntries};

constexpr double kDegreesPerRadian = 57.295779513082320876798;
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Between two cells' tops, `t` of the way from a to b; one alone where the other has none.
double Between(float a, float b, double t) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a + t * (static_cast<double>(b) - a);
}

const std::uint32_t kNullBits = std::bit_cast<std::uint32_t>(Varray::kNullCell32);

// Rows a block of the maps' reading and writing, done on one thread.
constexpr std::int32_t kRowsABlock = 32;

// The rows from `first` to `first + count - 1` of the map at `path`, handed to `take` a block of
// kRowsABlock rows at a time (the blocks starting at `first`) on all cores: a block's rows in
// order on one thread, so `take` may only touch what its row owns. False as ReadMapRows.
bool ReadRowsOnCores(std::int32_t rows, std::int32_t columns, std::string_view path, std::int32_t first,
                     std::int32_t count, const std::function<void(std::int32_t row, const float* cells)>& take) {
  const std::unique_ptr<Varray> map = OpenInputMap(rows, columns, path);
  if (!map) return false;
  if (map->BeginRowTransfer(false)) {
    const std::size_t width = static_cast<std::size_t>(columns);
    PerThread<std::unique_ptr<float[]>> buffers;  // never cleared: every row is read into them
    std::atomic<bool> shortRead{false};
    ForEachBlock(std::max(first, 0), std::min(first + count, rows), kRowsABlock,
                 [&](std::int64_t from, std::int64_t to) {
                   std::unique_ptr<float[]>& cells = buffers.local();
                   if (!cells) cells = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(kRowsABlock) * width);
                   const auto n = static_cast<std::int32_t>(to - from);
                   if (!map->ReadRowsAt(static_cast<std::int32_t>(from), n, cells.get())) shortRead = true;
                   for (std::int32_t r = 0; r < n; ++r)
                     take(static_cast<std::int32_t>(from) + r, cells.get() + static_cast<std::size_t>(r) * width);
                 });
    map->EndRowTransfer(shortRead, 0);
  }
  map->CloseVFile();
  return !HasErrors();
}

// `count` cells of memory of their own, each `value`, filled on all cores a huge page a thread:
// threads that touch one fresh huge page at once would each have it cleared.
BigVector<float> FreshCells(std::size_t count, float value) {
  constexpr std::int64_t kHugePageCells = (std::int64_t{2} << 20) / sizeof(float);
  BigVector<float> cells(count);
  ForEachBlock(0, static_cast<std::int64_t>(count), kHugePageCells, [&](std::int64_t from, std::int64_t to) {
    std::fill(cells.data() + from, cells.data() + to, value);
  });
  return cells;
}

}  // namespace

Radiate::Radiate(std::int32_t rows, std::int32_t columns)
    : rows_(rows), columns_(columns), output_(rows, columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Radiate::Radiate", 1, "");
}

const ErrorTable& Radiate::GetErrorTable() const { return kRadiateTable; }

bool Radiate::SetIgnoring(double value) {
  ignoring_ = value;
  return true;
}

bool Radiate::SetTo(std::int32_t cells) {
  if (cells < 1) {
    ReportError(kBadTo, "Radiate::SetTo", 1, "");
    return false;
  }
  // No cell lies further off than the map's rows and columns together.
  to_ = static_cast<std::int32_t>(std::min<std::int64_t>(cells, std::int64_t{rows_} + columns_));
  return true;
}

bool Radiate::SetViewersMap(std::string_view path) {
  haveViewers_ = false;
  viewers_.clear();
  if (path.empty()) {
    ReportError(kNotSet, "Radiate::SetViewersMap", 1, "");
    return false;
  }
  // Each block of rows gathers its own viewers: joined in block order, they are in file order.
  std::vector<std::vector<Viewer>> found(static_cast<std::size_t>((rows_ + kRowsABlock - 1) / kRowsABlock));
  haveViewers_ = ReadRowsOnCores(rows_, columns_, path, 0, rows_, [&](std::int32_t row, const float* cells) {
    std::vector<Viewer>& mine = found[static_cast<std::size_t>(row / kRowsABlock)];
    auto consider = [&](std::int32_t column) {
      const float cell = cells[column];
      if (!IsNullCell(cell) && !NearlyEqual(cell, ignoring_)) mine.push_back({row, column, cell, 0.0f});
    };
    // Most cells of a map of viewers are null: sixteen cells at a time are passed over when
    // each holds the null value's bits.
    constexpr std::int32_t kAtOnce = 16;
    std::int32_t column = 0;
    for (; column + kAtOnce <= columns_; column += kAtOnce) {
      std::uint32_t bits[kAtOnce];
      std::memcpy(bits, cells + column, sizeof bits);
      std::uint32_t differ = 0;
      for (const std::uint32_t b : bits) differ |= b ^ kNullBits;
      if (differ != 0)
        for (std::int32_t i = 0; i < kAtOnce; ++i) consider(column + i);
    }
    for (; column < columns_; ++column) consider(column);
  });
  // The blocks joined on all cores, each freed once copied, with the columns they span.
  std::vector<std::size_t> start(found.size() + 1, 0);
  for (std::size_t k = 0; k < found.size(); ++k) start[k + 1] = start[k] + found[k].size();
  viewers_ = BigVector<Viewer>(start.back());
  std::vector<std::pair<std::int32_t, std::int32_t>> spans(found.size(), {columns_, -1});
  ForEachIndex(0, static_cast<std::int64_t>(found.size()), [&](std::int64_t index) {
    const auto k = static_cast<std::size_t>(index);
    std::copy(found[k].begin(), found[k].end(), viewers_.begin() + static_cast<std::ptrdiff_t>(start[k]));
    for (const Viewer& viewer : found[k])
      spans[k] = {std::min(spans[k].first, viewer.column), std::max(spans[k].second, viewer.column)};
    std::vector<Viewer>().swap(found[k]);
  });
  std::int32_t top = rows_, left = columns_, bottom = -1, right = -1;
  if (!viewers_.empty()) top = viewers_.front().row, bottom = viewers_.back().row;
  for (const auto& [low, high] : spans) left = std::min(left, low), right = std::max(right, high);
  area_ = {};
  if (!viewers_.empty()) {
    area_.top = std::max(0, top - to_);
    area_.left = std::max(0, left - to_);
    area_.rows = std::min(rows_ - 1, bottom + to_) - area_.top + 1;
    area_.columns = std::min(columns_ - 1, right + to_) - area_.left + 1;
  }
  return haveViewers_;
}

BigVector<float>& Radiate::Tops() {
  if (top_.size() != area_.Cells()) top_ = FreshCells(area_.Cells(), 0);
  return top_;
}

bool Radiate::SetOverMap(std::string_view path) {
  if (path.empty()) return true;
  BigVector<float>& tops = Tops();
  const bool read = ReadRowsOnCores(rows_, columns_, path, area_.top, area_.rows, [&](std::int32_t row, const float* cells) {
    float* top = tops.data() + area_.Index(row, area_.left);
    for (std::int32_t x = 0; x < area_.columns; ++x) {
      const float ground = cells[area_.left + x];
      top[x] = IsNullCell(ground) ? kNone : ground;
    }
  });
  // A viewer on a null cell has nothing to stand on (NaN), and looks at nothing.
  for (Viewer& viewer : viewers_) viewer.ground = tops[area_.Index(viewer.row, viewer.column)];
  return read;
}

bool Radiate::SetThruMap(std::string_view path) {
  if (path.empty()) return true;
  BigVector<float>& tops = Tops();
  return ReadRowsOnCores(rows_, columns_, path, area_.top, area_.rows, [&](std::int32_t row, const float* cells) {
    float* top = tops.data() + area_.Index(row, area_.left);
    for (std::int32_t x = 0; x < area_.columns; ++x)
      if (!IsNullCell(cells[area_.left + x])) top[x] += cells[area_.left + x];  // NaN ground stays NaN
  });
}

bool Radiate::SetOntoMap(std::string_view path) {
  if (path.empty()) return true;
  noTarget_ = BigVector<std::uint8_t>(area_.Cells());
  return ReadRowsOnCores(rows_, columns_, path, area_.top, area_.rows, [&](std::int32_t row, const float* cells) {
    std::uint8_t* marks = noTarget_.data() + area_.Index(row, area_.left);
    for (std::int32_t x = 0; x < area_.columns; ++x)
      marks[x] = IsNullCell(cells[area_.left + x]) || cells[area_.left + x] == 0;
  });
}

bool Radiate::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, "Radiate::SetForMap", 1, "");
    return false;
  }
  return output_.Create(path, "Radiate::SetForMap");
}

bool Radiate::SetAt(double height) {
  if (!std::isfinite(height)) {
    ReportError(kBadAt, "Radiate::SetAt", 1, "");
    return false;
  }
  at_ = height;
  return true;
}

bool Radiate::SetMode(std::int32_t mode) {
  if (mode < RadiateSIMPLY || mode > RadiateDEGREES) {
    ReportError(kBadMode, "Radiate::SetMode", 1, "", FormatInt(mode));
    return false;
  }
  mode_ = mode;
  return true;
}

bool Radiate::SetScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    ReportError(kBadScale, "Radiate::SetScale", 1, "");
    return false;
  }
  scale_ = scale;
  return true;
}

bool Radiate::ExecuteRadiate() {
  if (!haveViewers_ || !output_.Made()) {
    ReportError(kNotSet, "Radiate::ExecuteRadiate", 1, "");
    return false;
  }
  StartProgress("Radiate Working\n");
  Tops();
  result_ = FreshCells(area_.Cells(), kNone);
  Varray& grid = output_.Grid();
  const bool writable = grid.BeginRowTransfer(true);  // else reported: the result is not committed
  const std::vector<float> none(static_cast<std::size_t>(columns_), Varray::kNullCell32);
  int writeError = 0;
  // The rows beyond the area are null whatever the viewers see: written while they look.
  BothAtOnce(
      [&] {
        if (!writable) return;
        writeError = WriteRows(0, area_.top, none.data());
        if (writeError == 0) writeError = WriteRows(area_.top + area_.rows, rows_, none.data());
      },
      [&] {
        for (const Pass& pass : Passes()) {
          for (std::size_t i = 0; i < pass.viewers.size(); ++i) ProgressMark();
          if (pass.runs.empty()) {
            ForEachIndex(0, static_cast<std::int64_t>(pass.viewers.size()),
                         [&](std::int64_t i) { Look(viewers_[pass.viewers[static_cast<std::size_t>(i)]]); });
            continue;
          }
          ForEachIndex(0, static_cast<std::int64_t>(pass.runs.size()) - 1, [&](std::int64_t run) {
            for (std::size_t i = pass.runs[static_cast<std::size_t>(run)]; i < pass.runs[static_cast<std::size_t>(run) + 1]; ++i)
              Look(viewers_[pass.viewers[i]]);
          });
        }
      });
  ProgressLineEnd();
  if (writable) {
    if (writeError == 0) writeError = WriteRows(area_.top, area_.top + area_.rows, none.data());
    grid.EndRowTransfer(false, writeError);
  }
  if (mode_ == RadiateDEGREES) grid.SetUnits("degrees");
  return output_.Commit("Radiate::ExecuteRadiate");
}

// Rows out of the area are `none`; the others are made kRowsABlock at a time, as SetRow would
// store them. Written straight to the file from one thread (writers of one file queue for it
// in the system): the error number of the first write that failed, else 0.
int Radiate::WriteRows(std::int32_t first, std::int32_t last, const float* none) {
  const std::size_t width = static_cast<std::size_t>(columns_);
  std::vector<float> cells;
  for (std::int32_t row = first; row < last; row += kRowsABlock) {
    const std::int32_t count = std::min(kRowsABlock, last - row);
    const float* rows[kRowsABlock];
    for (std::int32_t r = 0; r < count; ++r) {
      if (!area_.Holds(row + r, area_.left)) {
        rows[r] = none;
        continue;
      }
      if (cells.empty()) cells.assign(static_cast<std::size_t>(kRowsABlock) * width, Varray::kNullCell32);
      float* line = cells.data() + static_cast<std::size_t>(r) * width;
      const float* looked = result_.data() + area_.Index(row + r, area_.left);
      for (std::int32_t x = 0; x < area_.columns; ++x)
        line[area_.left + x] = std::isnan(looked[x]) ? Varray::kNullCell32 : Varray::StoredValue(looked[x]);
      rows[r] = line;
    }
    if (const int error = output_.Grid().WriteRowsAt(row, count, rows); error != 0) return error;
  }
  return 0;
}

// Viewers whose squares are apart may look at once. Squares meet only when their viewers lie
// in the same or neighbouring buckets (the buckets' side at least a square's), so the viewers
// of buckets two or more apart never share a cell.
// - WEIGHTED: a cell's sum of floats depends on the order of its viewers, which must be the
//   file's. Each viewer goes in the pass after the last pass of the viewers before it in its
//   own and the neighbouring buckets (a bucket keeps the last), alone in its run (no `runs`).
// - The other modes count, mark or take the highest, in any order: four passes, the buckets of
//   odd or even rows and columns, each bucket's viewers a run.
std::vector<Radiate::Pass> Radiate::Passes() const {
  const std::int32_t side = std::max({2 * to_ + 1, rows_ / 1024 + 1, columns_ / 1024 + 1});
  const std::int32_t across = columns_ / side + 1, down = rows_ / side + 1;
  const std::size_t buckets = static_cast<std::size_t>(across) * static_cast<std::size_t>(down);
  auto bucket = [&](const Viewer& viewer) {
    return static_cast<std::size_t>(viewer.row / side) * static_cast<std::size_t>(across) +
           static_cast<std::size_t>(viewer.column / side);
  };
  std::vector<Pass> passes;
  if (mode_ == RadiateWEIGHTED) {
    std::vector<std::int32_t> lastPass(buckets, -1);
    for (std::uint32_t i = 0; i < viewers_.size(); ++i) {
      const Viewer& viewer = viewers_[i];
      if (std::isnan(viewer.ground)) continue;  // nothing to stand on
      const std::int32_t y = viewer.row / side, x = viewer.column / side;
      std::int32_t pass = 0;
      for (std::int32_t dy = std::max(0, y - 1); dy <= std::min(down - 1, y + 1); ++dy)
        for (std::int32_t dx = std::max(0, x - 1); dx <= std::min(across - 1, x + 1); ++dx)
          pass = std::max(pass, lastPass[static_cast<std::size_t>(dy) * static_cast<std::size_t>(across) + static_cast<std::size_t>(dx)] + 1);
      lastPass[bucket(viewer)] = pass;
      if (static_cast<std::size_t>(pass) == passes.size()) passes.emplace_back();
      passes[static_cast<std::size_t>(pass)].viewers.push_back(i);
    }
  } else {
    // The viewers by bucket, in file order within one.
    std::vector<std::uint32_t> first(buckets + 1, 0);
    for (const Viewer& viewer : viewers_)
      if (!std::isnan(viewer.ground)) ++first[bucket(viewer) + 1];
    for (std::size_t b = 0; b < buckets; ++b) first[b + 1] += first[b];
    std::vector<std::uint32_t> sorted(first[buckets]);
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t i = 0; i < viewers_.size(); ++i)
      if (!std::isnan(viewers_[i].ground)) sorted[next[bucket(viewers_[i])]++] = i;
    passes.resize(4);
    for (std::size_t b = 0; b < buckets; ++b) {
      if (first[b] == first[b + 1]) continue;
      const std::size_t y = b / static_cast<std::size_t>(across), x = b % static_cast<std::size_t>(across);
      Pass& pass = passes[(y % 2) * 2 + x % 2];
      pass.runs.push_back(pass.viewers.size());
      pass.viewers.insert(pass.viewers.end(), sorted.begin() + first[b], sorted.begin() + first[b + 1]);
    }
  }
  std::erase_if(passes, [](const Pass& pass) { return pass.viewers.empty(); });
  if (mode_ != RadiateWEIGHTED)
    for (Pass& pass : passes) pass.runs.push_back(pass.viewers.size());
  return passes;
}

void Radiate::Look(const Viewer& viewer) {
  const double eye = static_cast<double>(viewer.ground) + at_;
  const std::size_t own = area_.Index(viewer.row, viewer.column);
  if (!std::isnan(top_[own])) Judge(viewer, own, true, top_[own] - eye, 0, 0);
  const std::int32_t down = area_.columns;
  const Quarter quarters[] = {
      {0, 1, down, 0, true},    // east
      {0, -1, down, 0, true},   // west
      {down, 0, 0, 1, false},   // south
      {-down, 0, 0, 1, false},  // north
  };
  // Each quarter's rays cut into sectors of kRaysASector, each sector the targets between its
  // rays: they share no ray and no cell, so any number of them may run at once.
  const std::int32_t rays = kRaysPerCell * to_;
  const std::int32_t sectors = (2 * rays + 1 + kRaysASector - 1) / kRaysASector;
  auto sweep = [&](std::int64_t task) {
    const std::int32_t sector = static_cast<std::int32_t>(task % sectors);
    const std::int32_t first = -rays + sector * kRaysASector;
    LookOver(viewer, eye, quarters[task / sectors], first, std::min(rays, first + kRaysASector - 1));
  };
  if (to_ < kFewCells) {
    for (std::int64_t task = 0; task < 4 * sectors; ++task) sweep(task);
  } else {
    ForEachIndex(0, 4 * sectors, sweep);
  }
}

// The quarter's cells a column (`a`) at a time, of them those whose sight lines run between
// rays `firstRay` and `lastRay` (the last ray itself only on the diagonal). The rays lag kNear
// columns behind the targets, so that a target's horizon is the rays' up to kNear + 1 columns
// before it, interpolated between the two rays around its sight line, and the crossings after
// that followed exactly.
void Radiate::LookOver(const Viewer& viewer, double eye, const Quarter& q, std::int32_t firstRay,
                       std::int32_t lastRay) {
  const bool alongColumns = q.majorColumn != 0;
  const bool forward = q.majorColumn + q.majorRow > 0;
  const std::int32_t firstB = alongColumns ? -viewer.row : -viewer.column;
  const std::int32_t lastB = alongColumns ? rows_ - 1 - viewer.row : columns_ - 1 - viewer.column;
  const std::int32_t room = alongColumns ? (forward ? columns_ - 1 - viewer.column : viewer.column)
                                         : (forward ? rows_ - 1 - viewer.row : viewer.row);
  const std::int32_t reach = std::min(to_, room);
  if (reach < 1) return;
  const std::ptrdiff_t major = q.majorRow + q.majorColumn, minor = q.minorRow + q.minorColumn;
  const float* centre = top_.data() + area_.Index(viewer.row, viewer.column);

  // The surface `a` steps out and `y` across, linear between the cells either side; NaN where
  // neither has ground or both lie outside the map.
  auto surface = [&](std::int32_t a, double y) -> double {
    const double floor = std::floor(y);
    const auto b0 = static_cast<std::int32_t>(floor);
    const double t = y - floor;
    const float* line = centre + a * major;
    const float low = b0 >= firstB && b0 <= lastB ? line[b0 * minor] : kNone;
    if (t == 0) return low;
    const float high = b0 + 1 >= firstB && b0 + 1 <= lastB ? line[(b0 + 1) * minor] : kNone;
    return Between(low, high, t);
  };

  const std::int32_t rays = kRaysPerCell * to_;  // rays on either side of the axis
  // The sector's rays and the one after its last, which its targets reach up to.
  const std::int32_t lastKept = std::min(rays, lastRay + 1);
  std::vector<double> slopes(static_cast<std::size_t>(lastKept - firstRay + 1), -std::numeric_limits<double>::infinity());
  auto ray = [&](std::int32_t j) -> double& { return slopes[static_cast<std::size_t>(j - firstRay)]; };
  const double perRay = 1.0 / rays;
  const std::int64_t reach2 = static_cast<std::int64_t>(to_) * to_;
  for (std::int32_t a = 1; a <= reach; ++a) {
    const std::int32_t lag = a - kNear - 1;
    if (lag >= 1) {
      // Only the rays within the map at column `lag`, give or take a cell.
      const std::int32_t lowRay =
          std::max(firstRay, static_cast<std::int32_t>(std::floor((firstB - 1.0) * rays / lag)));
      const std::int32_t highRay =
          std::min(lastKept, static_cast<std::int32_t>(std::ceil((lastB + 1.0) * rays / lag)));
      const double inverse = 1.0 / lag;
      for (std::int32_t j = lowRay; j <= highRay; ++j) {
        const double point = surface(lag, j * perRay * lag);
        double& slope = ray(j);
        if (!std::isnan(point)) slope = std::max(slope, (point - eye) * inverse);
      }
    }
    const auto across = static_cast<std::int32_t>(std::sqrt(static_cast<double>(reach2 - std::int64_t{a} * a)));
    const std::int32_t side = std::min(across, q.diagonals ? a : a - 1);
    // The targets between the sector's rays, give or take a cell; the ray a target's sight
    // line leaves from decides.
    const auto fromB = static_cast<std::int32_t>(std::floor(static_cast<double>(firstRay) * a / rays)) - 1;
    const auto toB = static_cast<std::int32_t>(std::ceil(static_cast<double>(lastRay + 1) * a / rays)) + 1;
    const float* line = centre + a * major;
    for (std::int32_t b = std::max({-side, firstB, fromB}); b <= std::min({side, lastB, toB}); ++b) {
      const double s = static_cast<double>(b) / a;  // across per step out
      const double u = s * rays;
      const double low = std::floor(u);
      const auto j = static_cast<std::int32_t>(low);
      if (j < firstRay || j > lastRay) continue;  // another sector's
      const float target = line[b * minor];
      if (std::isnan(target)) continue;  // no ground: no target
      const std::size_t cell = static_cast<std::size_t>(line + b * minor - top_.data());
      if (!noTarget_.empty() && noTarget_[cell]) continue;
      double horizon = -std::numeric_limits<double>::infinity();
      if (lag >= 1) {
        const double t = u - low;
        horizon = ray(j);
        if (t > 0) {
          const double next = ray(j + 1);
          horizon = std::isinf(horizon) ? next : std::isinf(next) ? horizon : horizon + t * (next - horizon);
        }
      }
      for (std::int32_t k = std::max(1, lag + 1); k < a; ++k) {
        const double point = surface(k, s * k);
        if (!std::isnan(point)) horizon = std::max(horizon, (point - eye) / k);
      }
      const double rise = target - eye;
      Judge(viewer, cell, rise / a >= horizon, rise, a, b);
    }
  }
}

void Radiate::Judge(const Viewer& viewer, std::size_t cell, bool seen, double rise, std::int32_t a, std::int32_t b) {
  float& value = result_[cell];
  if (!seen) {
    if (std::isnan(value) && mode_ != RadiateDEGREES) value = 0;
    return;
  }
  switch (mode_) {
    case RadiateSIMPLY: value = 1; break;
    case RadiateCOMPLETELY: value = std::isnan(value) ? 1.0f : value + 1; break;
    case RadiateWEIGHTED: value = static_cast<float>((std::isnan(value) ? 0.0 : value) + viewer.value); break;
    case RadiateDEGREES: {
      const double distance = std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b) * scale_;
      const float angle = static_cast<float>(std::atan2(rise, distance) * kDegreesPerRadian);
      if (std::isnan(value) || angle > value) value = angle;
      break;
    }
  }
}

}  // namespace quorvan
