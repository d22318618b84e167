#include "controls/common/SurfaceSweep.h"

#include <cmath>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/RowWindow.h"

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
  RowWindow window(rows_, columns_);
  std::vector<float> out(static_cast<std::size_t>(columns_));
  for (std::int32_t row = 0; row < rows_; ++row) {
    window.MoveTo(*surface_, row);
    rule(window.Above(), window.Here(), window.Below(), out.data());
    WriteMapRow(result_, row, out);
    if (row % 100 == 0) ProgressMark();
  }
  ProgressLineEnd();
  surface_.reset();
  if (HasErrors()) return false;  // a surface that could not be read whole
  if (!units.empty()) result_.Grid().SetUnits(units);
  return result_.Commit(execute);
}

}  // namespace quorvan
