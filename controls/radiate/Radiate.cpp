#include "controls/radiate/Radiate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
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

// The cells of an optional map, or none for an empty path.
bool ReadOptional(std::string_view path, std::int32_t rows, std::int32_t columns, std::vector<float>& cells) {
  cells.clear();
  return path.empty() || ReadMapCells(path, rows, columns, cells);
}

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

bool Radiate::SetViewersMap(std::string_view path) {
  haveViewers_ = false;
  if (path.empty()) {
    ReportError(kNotSet, "Radiate::SetViewersMap", 1, "");
    return false;
  }
  haveViewers_ = ReadMapCells(path, rows_, columns_, viewers_);
  return haveViewers_;
}

bool Radiate::SetOverMap(std::string_view path) { return ReadOptional(path, rows_, columns_, ground_); }
bool Radiate::SetThruMap(std::string_view path) { return ReadOptional(path, rows_, columns_, thru_); }
bool Radiate::SetOntoMap(std::string_view path) { return ReadOptional(path, rows_, columns_, onto_); }

bool Radiate::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, "Radiate::SetForMap", 1, "");
    return false;
  }
  return output_.Stage(path, "Radiate::SetForMap");
}

bool Radiate::SetTo(std::int32_t cells) {
  if (cells < 1) {
    ReportError(kBadTo, "Radiate::SetTo", 1, "");
    return false;
  }
  to_ = cells;
  return true;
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

bool Radiate::SetIgnoring(double value) {
  ignoring_ = value;
  return true;
}

bool Radiate::ExecuteRadiate() {
  if (!haveViewers_ || !output_.Staged()) {
    ReportError(kNotSet, "Radiate::ExecuteRadiate", 1, "");
    return false;
  }
  StartProgress("Radiate Working\n");
  const std::size_t cells = viewers_.size();
  top_.resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    const float ground = ground_.empty() ? 0.0f : ground_[i];
    const float height = thru_.empty() || IsNullCell(thru_[i]) ? 0.0f : thru_[i];
    top_[i] = IsNullCell(ground) ? kNone : ground + height;
  }
  thru_ = {};
  result_.assign(cells, mode_ == RadiateDEGREES ? kNone : 0.0f);

  for (std::int32_t row = 0; row < rows_; ++row)
    for (std::int32_t column = 0; column < columns_; ++column) {
      const std::size_t i = Index(row, column);
      const float value = viewers_[i];
      if (IsNullCell(value) || NearlyEqual(value, ignoring_) || std::isnan(top_[i])) continue;
      ProgressMark();
      Look({row, column, value});
    }
  viewers_ = {};

  for (std::size_t i = 0; i < cells; ++i) {
    const bool target = onto_.empty() || (!IsNullCell(onto_[i]) && onto_[i] != 0);
    if (!target || std::isnan(top_[i])) result_[i] = kNone;
  }
  ProgressLineEnd();
  output_.WriteAll(result_);
  if (mode_ == RadiateDEGREES) output_.Map().SetUnits("degrees");
  return output_.Commit("Radiate::ExecuteRadiate");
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

  const double eye = (ground_.empty() ? 0.0 : ground_[Index(viewer.row, viewer.column)]) + at_;
  See(viewer, viewer.row, viewer.column, top_[Index(viewer.row, viewer.column)] - eye, 0);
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
      const float a = top_[Index(y0, column)];
      point = t > 0 ? Between(a, top_[Index(y0 + 1, column)], t) : a;
    } else {
      row = viewer.row + (dy > 0 ? k : -k);
      const double x = viewer.column + dx * along;
      const std::int32_t x0 = static_cast<std::int32_t>(std::floor(x));
      const double t = x - x0;
      column = t < 0.5 ? x0 : x0 + 1;
      const float a = top_[Index(row, x0)];
      point = t > 0 ? Between(a, top_[Index(row, x0 + 1)], t) : a;
    }
    const std::int64_t cy = row - viewer.row, cx = column - viewer.column;
    const std::int64_t squared = cy * cy + cx * cx;
    if (squared <= reach) {
      const double cellTop = top_[Index(row, column)];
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
  float& cell = result_[Index(row, column)];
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
