#include "controls/common/SurfaceSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kSweepEntries[] = {
    {SurfaceSweep::kNotSet, "SurfaceMap and ForMap must be set before calling %s"},
    {SurfaceSweep::kBadScale, "Scale must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kSweepTable{&Command::BaseErrorTable(), kSweepEntries};

// Nulls and everything beyond the edges, so that a window touching either gives NaN.
constexpr float kOffSurface = std::numeric_limits<float>::quiet_NaN();

}  // namespace

SurfaceSweep::SurfaceSweep(std::string name, std::int32_t rows, std::int32_t columns)
    : rows_(rows), columns_(columns), name_(std::move(name)), result_(rows, columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, Context(name_), 1, "");
}

SurfaceSweep::~SurfaceSweep() = default;

const ErrorTable& SurfaceSweep::SweepErrorTable() { return kSweepTable; }

bool SurfaceSweep::SetSurfaceMap(std::string_view path) {
  surface_.reset();
  if (path.empty()) {
    ReportError(kNotSet, Context("SetSurfaceMap"), 1, "", name_);
    return false;
  }
  surface_ = OpenInputMap(rows_, columns_, path);
  return surface_ != nullptr;
}

bool SurfaceSweep::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, Context("SetForMap"), 1, "", name_);
    return false;
  }
  return result_.Create(path, Context("SetForMap"));
}

bool SurfaceSweep::SetScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    ReportError(kBadScale, Context("SetScale"), 1, "");
    return false;
  }
  scale_ = scale;
  return true;
}

bool SurfaceSweep::Sweep(std::string_view units, const RowRule& rule) {
  const std::string execute = Context("Execute" + name_);
  if (!surface_ || !result_.Made()) {
    ReportError(kNotSet, execute, 1, "", name_);
    return false;
  }
  StartProgress(name_ + " Working\n");
  // The bands are read, computed and written on all cores (BandSweep); each row is computed
  // from its own window rows, copied into a padded window of the thread's, so the result does
  // not depend on the threads.
  const std::size_t width = static_cast<std::size_t>(columns_);
  const std::size_t padded = width + 2;
  PerThread<std::vector<float>> windows([padded] { return std::vector<float>(3 * padded, kOffSurface); });
  BandSweep sweep(rows_, columns_,
                  {{surface_.get(), 1, [](float* cells, std::int32_t columns) {
                      for (std::int32_t column = 0; column < columns; ++column)
                        if (IsNullCell(cells[column])) cells[column] = kOffSurface;
                    }}});
  sweep.Run(
      &result_.Grid(),
      [&](const BandRows& band, std::int32_t row, float* out) {
        std::vector<float>& window = windows.local();
        for (std::int32_t k = 0; k < 3; ++k) {
          float* to = window.data() + std::size_t(k) * padded + 1;
          if (const float* from = band.Row(0, row + k - 1))
            std::copy_n(from, width, to);
          else
            std::fill_n(to, width, kOffSurface);
        }
        rule(window.data() + 1, window.data() + padded + 1, window.data() + 2 * padded + 1, out);
        return true;
      },
      [](std::int32_t row) {
        if (row % 100 == 0) ProgressMark();
      });
  ProgressLineEnd();
  surface_.reset();
  if (HasErrors()) return false;  // a surface that could not be read whole
  if (!units.empty()) result_.Grid().SetUnits(units);
  return result_.Commit(execute);
}

}  // namespace quorvan
