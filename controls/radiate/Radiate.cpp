#include "controls/radiate/Radiate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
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
constexpr std::uint8_t kNoGround = 1;
constexpr std::uint8_t kNoTarget = 2;

// Between two cells' tops, `t` of the way from a to b; one alone where the other has none.
double Between(float a, float b, double t) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a + t * (static_cast<double>(b) - a);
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
  std::int32_t top = rows_, left = columns_, bottom = -1, right = -1;
  haveViewers_ = ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    for (std::int32_t column = 0; column < columns_; ++column) {
      if (IsNullCell(cells[column]) || NearlyEqual(cells[column], ignoring_)) continue;
      viewers_.push_back({row, column, cells[column], 0.0f});
      top = std::min(top, row), bottom = std::max(bottom, row);
      left = std::min(left, column), right = std::max(right, column);
    }
  });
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
  if (top_.size() != area_.Cells()) top_ = BigVector<float>(area_.Cells());
  return top_;
}

BigVector<std::uint8_t>& Radiate::Left() {
  if (left_.empty()) left_ = BigVector<std::uint8_t>(static_cast<std::size_t>(rows_) * columns_);
  return left_;
}

bool Radiate::SetOverMap(std::string_view path) {
  if (path.empty()) return true;
  BigVector<float>& tops = Tops();
  BigVector<std::uint8_t>& left = Left();
  auto viewer = viewers_.begin();
  return ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    std::uint8_t* marks = left.data() + static_cast<std::size_t>(row) * columns_;
    for (std::int32_t column = 0; column < columns_; ++column)
      if (IsNullCell(cells[column])) marks[column] |= kNoGround;
    for (; viewer != viewers_.end() && viewer->row == row; ++viewer) viewer->ground = cells[viewer->column];
    if (!area_.Holds(row, area_.left)) return;
    float* top = tops.data() + area_.Index(row, area_.left);
    for (std::int32_t x = 0; x < area_.columns; ++x) {
      const float ground = cells[area_.left + x];
      top[x] = IsNullCell(ground) ? kNone : ground;
    }
  });
}

bool Radiate::SetThruMap(std::string_view path) {
  if (path.empty()) return true;
  BigVector<float>& tops = Tops();
  return ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    if (!area_.Holds(row, area_.left)) return;
    float* top = tops.data() + area_.Index(row, area_.left);
    for (std::int32_t x = 0; x < area_.columns; ++x)
      if (!IsNullCell(cells[area_.left + x])) top[x] += cells[area_.left + x];  // NaN ground stays NaN
  });
}

bool Radiate::SetOntoMap(std::string_view path) {
  if (path.empty()) return true;
  BigVector<std::uint8_t>& left = Left();
  return ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    std::uint8_t* marks = left.data() + static_cast<std::size_t>(row) * columns_;
    for (std::int32_t column = 0; column < columns_; ++column)
      if (IsNullCell(cells[column]) || cells[column] == 0) marks[column] |= kNoTarget;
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
  result_ = BigVector<float>(area_.Cells());
  if (mode_ == RadiateDEGREES) std::fill(result_.begin(), result_.end(), kNone);
  for (const Viewer& viewer : viewers_) {
    if (std::isnan(viewer.ground)) continue;  // nothing to stand on
    ProgressMark();
    Look(viewer);
  }
  ProgressLineEnd();
  WriteResult();
  if (mode_ == RadiateDEGREES) output_.Grid().SetUnits("degrees");
  return output_.Commit("Radiate::ExecuteRadiate");
}

void Radiate::WriteResult() {
  const float unseen = mode_ == RadiateDEGREES ? kNone : 0.0f;
  std::vector<float> row(static_cast<std::size_t>(columns_));
  for (std::int32_t r = 0; r < rows_; ++r) {
    std::fill(row.begin(), row.end(), unseen);
    if (area_.Holds(r, area_.left)) {
      const float* seen = result_.data() + area_.Index(r, area_.left);
      std::copy(seen, seen + area_.columns, row.begin() + area_.left);
    }
    if (!left_.empty()) {
      const std::uint8_t* marks = left_.data() + static_cast<std::size_t>(r) * columns_;
      for (std::int32_t c = 0; c < columns_; ++c)
        if (marks[c]) row[c] = kNone;
    }
    WriteMapRow(output_, r, row);
  }
}

// Rays to every cell on the edge of the square around the viewer, clipped to the map: adjacent
// rays are at most a cell apart wherever they cross the square, so each cell in it is crossed.
void Radiate::Look(const Viewer& viewer) {
  top0_ = std::max(0, viewer.row - to_);
  left0_ = std::max(0, viewer.column - to_);
  const std::int32_t bottom = std::min(rows_ - 1, viewer.row + to_);
  const std::int32_t right = std::min(columns_ - 1, viewer.column + to_);
  width_ = right - left0_ + 1;
  seen_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(bottom - top0_ + 1), 0);

  const double eye = static_cast<double>(viewer.ground) + at_;
  See(viewer, viewer.row, viewer.column, top_[area_.Index(viewer.row, viewer.column)] - eye, 0);
  for (std::int32_t column = left0_; column <= right; ++column) {
    Ray(viewer, eye, top0_, column);
    Ray(viewer, eye, bottom, column);
  }
  for (std::int32_t row = top0_ + 1; row < bottom; ++row) {
    Ray(viewer, eye, row, left0_);
    Ray(viewer, eye, row, right);
  }
}

// Steps along the major axis from the viewer towards (toRow, toColumn). At each step the cell
// nearest the ray is tested against the horizon so far, then the ray's own point (between the
// two cells it crosses) raises the horizon for the steps beyond.
void Radiate::Ray(const Viewer& viewer, double eye, std::int32_t toRow, std::int32_t toColumn) {
  const std::int32_t dy = toRow - viewer.row;
  const std::int32_t dx = toColumn - viewer.column;
  const std::int32_t steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  const bool alongColumns = std::abs(dx) >= std::abs(dy);  // one column a step
  const double stepLength = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / steps;
  const std::int64_t reach = static_cast<std::int64_t>(to_) * to_;
  const float* top = top_.data();
  double horizon = -std::numeric_limits<double>::infinity();
  for (std::int32_t k = 1; k <= steps; ++k) {
    const double along = static_cast<double>(k) / steps;
    std::int32_t row, column;
    double point;  // the surface's top where the ray is
    if (alongColumns) {
      column = viewer.column + (dx > 0 ? k : -k);
      const double y = viewer.row + dy * along;
      const std::int32_t y0 = static_cast<std::int32_t>(std::floor(y));
      const double t = y - y0;
      row = t < 0.5 ? y0 : y0 + 1;
      const float a = top[area_.Index(y0, column)];
      point = t > 0 ? Between(a, top[area_.Index(y0 + 1, column)], t) : a;
    } else {
      row = viewer.row + (dy > 0 ? k : -k);
      const double x = viewer.column + dx * along;
      const std::int32_t x0 = static_cast<std::int32_t>(std::floor(x));
      const double t = x - x0;
      column = t < 0.5 ? x0 : x0 + 1;
      const float a = top[area_.Index(row, x0)];
      point = t > 0 ? Between(a, top[area_.Index(row, x0 + 1)], t) : a;
    }
    const std::int64_t cy = row - viewer.row, cx = column - viewer.column;
    const std::int64_t squared = cy * cy + cx * cx;
    if (squared <= reach) {
      const double cellTop = top[area_.Index(row, column)];
      const double distance = std::sqrt(static_cast<double>(squared)) * scale_;
      if (!std::isnan(cellTop) && (cellTop - eye) / distance >= horizon)
        See(viewer, row, column, cellTop - eye, distance);
    }
    const double travelled = k * stepLength;
    if (!std::isnan(point)) horizon = std::max(horizon, (point - eye) / (travelled * scale_));
    if (travelled > to_ + 1) break;  // every cell further on is out of reach
  }
}

void Radiate::See(const Viewer& viewer, std::int32_t row, std::int32_t column, double rise, double distance) {
  std::uint8_t& seen = seen_[static_cast<std::size_t>(row - top0_) * width_ + (column - left0_)];
  if (seen) return;
  seen = 1;
  float& cell = result_[area_.Index(row, column)];
  switch (mode_) {
    case RadiateSIMPLY: cell = 1; break;
    case RadiateCOMPLETELY: cell += 1; break;
    case RadiateWEIGHTED: cell = static_cast<float>(cell + viewer.value); break;
    case RadiateDEGREES: {
      const float angle = static_cast<float>(std::atan2(rise, distance) * kDegreesPerRadian);
      if (std::isnan(cell) || angle > cell) cell = angle;
      break;
    }
  }
}

}  // namespace quorvan
