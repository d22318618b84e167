#include "controls/common/SurfaceSweep.h"

#include <cmath>
#include <span>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/RowWindow.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kSweepEntries[] = {
    {SurfaceSweep::kNotSet, "SurfaceMap and ForMap must be set before calling %s"},
    {SurfaceSweep::kBadScale, "Scale must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kSweepTable{&Command::BaseErrorTable(), kSweepEntries};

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
  // A band's rows are computed on all cores; each row by one thread, from the same window
  // rows as a sweep row by row would give it, so the result does not depend on the threads.
  constexpr std::int32_t kBandRows = 64;
  RowBand band(rows_, columns_, kBandRows);
  const std::size_t width = static_cast<std::size_t>(columns_);
  std::vector<float> out(width * kBandRows);
  for (std::int32_t first = 0; first < rows_; first += band.Count()) {
    band.MoveTo(*surface_, first);
    ForEachIndex(0, band.Count(), [&](std::int64_t k) {
      const std::int32_t row = static_cast<std::int32_t>(k);
      rule(band.Row(row - 1), band.Row(row), band.Row(row + 1), out.data() + std::size_t(k) * width);
    });
    for (std::int32_t k = 0; k < band.Count(); ++k) {
      WriteMapRow(result_, first + k, std::span<const float>(out.data() + std::size_t(k) * width, width));
      if ((first + k) % 100 == 0) ProgressMark();
    }
  }
  ProgressLineEnd();
  surface_.reset();
  if (HasErrors()) return false;  // a surface that could not be read whole
  if (!units.empty()) result_.Grid().SetUnits(units);
  return result_.Commit(execute);
}

}  // namespace quorvan
