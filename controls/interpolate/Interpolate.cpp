#include "controls/interpolate/Interpolate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/common/DistanceTransform.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedFile.h"
#include "controls/interpolate/CellTree.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kInterpolateEntries[] = {
    {Interpolate::kNotSet, "DataMap and ForMap must be set before calling Interpolate"},
    {Interpolate::kBadWithin, "Within value must be greater than 0"},
    {Interpolate::kBadUsing, "Using value must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kInterpolateTable{&Command::BaseErrorTable(), kInterpolateEntries};

}  // namespace

Interpolate::Interpolate(std::int32_t rows, std::int32_t columns)
    : rows_(rows), columns_(columns), result_(rows, columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Interpolate::Interpolate", 1, "");
}

Interpolate::~Interpolate() = default;

const ErrorTable& Interpolate::GetErrorTable() const { return kInterpolateTable; }

bool Interpolate::SetDataMap(std::string_view path) {
  haveData_ = false;
  if (path.empty()) {
    ReportError(kNotSet, "Interpolate::SetDataMap", 1, "");
    return false;
  }
  haveData_ = ReadMapCells(rows_, columns_, path, data_);
  return haveData_;
}

bool Interpolate::SetAroundMap(std::string_view path) {
  around_ = BigVector<std::uint8_t>();
  if (path.empty()) return true;
  const std::size_t width = static_cast<std::size_t>(columns_);
  around_ = BigVector<std::uint8_t>(static_cast<std::size_t>(rows_) * width);
  return ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    std::uint8_t* around = around_.data() + row * width;
    for (std::size_t x = 0; x < width; ++x) around[x] = cells[x] > 0 && !IsNullCell(cells[x]);
  });
}

bool Interpolate::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, "Interpolate::SetForMap", 1, "");
    return false;
  }
  return result_.Create(path, "Interpolate::SetForMap");
}

bool Interpolate::SetReportFile(std::string_view path) {
  report_.reset();
  if (path.empty()) return true;
  report_ = std::make_unique<StagedFile>(std::string(path));
  if (report_->Made()) return true;
  ReportError(12, "Interpolate::SetReportFile", 1, "", std::string(path));
  report_.reset();
  return false;
}

bool Interpolate::SetWithin(std::int32_t cells) {
  if (cells < 1) {
    ReportError(kBadWithin, "Interpolate::SetWithin", 1, "");
    return false;
  }
  within_ = cells;
  return true;
}

bool Interpolate::SetUsing(std::int32_t cells) {
  if (cells < 1) {
    ReportError(kBadUsing, "Interpolate::SetUsing", 1, "");
    return false;
  }
  using_ = cells;
  return true;
}

bool Interpolate::SetContinuously(bool continuously) {
  continuously_ = continuously;
  return true;
}

bool Interpolate::SetMaximum(bool maximum) {
  maximum_ = maximum;
  return true;
}

bool Interpolate::SetSubstituting(bool substituting) {
  substituting_ = substituting;
  return true;
}

bool Interpolate::SetIgnoring(double value) {
  ignoring_ = value;
  return true;
}

// The first octant of the disc, nearest first, as far as the scan goes before the tree takes
// over (and never beyond the map's diagonal, which no offset inside the map exceeds).
void Interpolate::MakeOffsets() {
  const double diagonal = std::hypot(static_cast<double>(rows_), static_cast<double>(columns_));
  const std::int64_t radius =
      std::min<std::int64_t>({within_, static_cast<std::int64_t>(diagonal) + 1, kScanRadius});
  const std::int64_t reach = radius * radius;
  offsets_.clear();
  for (std::int64_t p = 0; p <= radius; ++p)
    for (std::int64_t q = 0; q <= p && p * p + q * q <= reach; ++q)
      offsets_.push_back({static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q)});
  std::sort(offsets_.begin(), offsets_.end(), [](const Offset& a, const Offset& b) {
    return a.Squared() != b.Squared() ? a.Squared() < b.Squared() : a.p < b.p;
  });
  scanReach_ = static_cast<std::uint32_t>(reach);
}

bool Interpolate::ExecuteInterpolate() {
  if (!haveData_ || !result_.Made()) {
    ReportError(kNotSet, "Interpolate::ExecuteInterpolate", 1, "");
    return false;
  }
  StartProgress("Interpolate Working\n");
  const std::size_t cells = data_.size();
  isData_ = BigVector<std::uint8_t>(cells);
  std::size_t dataCells = 0;
  for (std::size_t i = 0; i < cells; ++i) {
    isData_[i] = !IsNullCell(data_[i]) && !NearlyEqual(data_[i], ignoring_);
    dataCells += isData_[i];
  }
  BigVector<std::uint32_t> nearest(cells);
  SquaredDistanceTransform(rows_, columns_, isData_, nearest);
  MakeOffsets();
  const std::uint64_t reach = static_cast<std::uint64_t>(within_) * static_cast<std::uint64_t>(within_);

  // Each row is estimated from the data as read, so substituted cells never feed others.
  std::vector<float> out(static_cast<std::size_t>(columns_));
  std::size_t toFill = 0, filled = 0;
  for (std::int32_t row = 0; row < rows_; ++row) {
    if (row % 100 == 0) ProgressMark();
    const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    std::copy(data_.begin() + first, data_.begin() + first + columns_, out.begin());
    for (std::int32_t column = 0; column < columns_; ++column) {
      const std::size_t i = first + column;
      if (isData_[i] && !substituting_) continue;
      if (!around_.empty() && !around_[i]) continue;
      ++toFill;
      // A data cell's own distance is 0: its estimate starts with the others at any distance.
      if (!isData_[i] && (nearest[i] == kNoFeature || nearest[i] > reach)) continue;
      float value = 0;
      if (Estimate(row, column, isData_[i] ? 1 : nearest[i], value)) {
        out[column] = value;
        ++filled;
      }
    }
    WriteMapRow(result_, row, out);
  }
  ProgressLineEnd();
  if (!report_) return result_.Commit("Interpolate::ExecuteInterpolate");
  if (!WriteReport(dataCells, toFill, filled)) return false;
  StagedFile* const report = report_.get();
  return result_.CommitWith({&report, 1}, "Interpolate::ExecuteInterpolate");
}

bool Interpolate::Estimate(std::int32_t row, std::int32_t column, std::uint32_t nearest, float& value) {
  const std::uint32_t reach = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(within_) * static_cast<std::uint64_t>(within_), UINT32_MAX));
  // The nearest value needs one cell, unless fewer than Using leave the cell as it was.
  const std::int32_t wanted = !continuously_ && maximum_ ? 1 : using_;
  // Scanning costs the ring of offsets between the nearest data cell and the last one taken;
  // where that ring is wide (sparse data) the tree answers, and keeps answering the cells that
  // follow while their rings stay wide, so a scan is rarely begun in vain.
  const std::size_t budget = ScanBudget(wanted);
  if (preferTree_ || !ScanOffsets(row, column, nearest, reach, wanted, budget)) {
    if (!tree_) tree_ = std::make_unique<CellTree>(isData_.data(), rows_, columns_);
    tree_->Nearest(row, column, reach, wanted, nearest > 0, found_);
    const std::uint32_t last =
        static_cast<std::int32_t>(found_.size()) < wanted ? std::min(reach, scanReach_) : found_.back().squared;
    // About pi (last - nearest) offsets lie in the ring.
    preferTree_ = 3.2 * (static_cast<double>(last) - nearest) > 0.5 * static_cast<double>(budget);
  }
  const auto taken = static_cast<std::int32_t>(found_.size());
  if (taken == 0 || (!maximum_ && taken < using_)) return false;
  auto valueOf = [&](const NearCell& near) {
    return data_[static_cast<std::size_t>(row + near.dy) * static_cast<std::size_t>(columns_) + (column + near.dx)];
  };
  if (!continuously_) {
    value = valueOf(found_.front());
    return true;
  }
  double weights = 0, weighted = 0;
  for (const NearCell& near : found_) {
    weights += 1.0 / near.squared;
    weighted += valueOf(near) / static_cast<double>(near.squared);
  }
  value = static_cast<float>(weighted / weights);
  return true;
}

// The data cells around (row, column) from `nearest` (squared) outwards, a distance at a time,
// until `wanted` are found or `reach` is passed; each distance's cells in reading order. False
// when the scan would cost more than the tree (too many offsets, or beyond the table).
bool Interpolate::ScanOffsets(std::int32_t row, std::int32_t column, std::uint32_t nearest, std::uint32_t reach,
                              std::int32_t wanted, std::size_t budget) {
  found_.clear();
  std::size_t looked = 0;
  auto o = std::lower_bound(offsets_.begin(), offsets_.end(), nearest,
                            [](const Offset& offset, std::uint32_t squared) { return offset.Squared() < squared; });
  while (static_cast<std::int32_t>(found_.size()) < wanted) {
    if (o == offsets_.end()) return reach <= scanReach_;  // the table covers all of the reach
    const std::uint32_t squared = o->Squared();
    if (squared > reach) return true;
    const std::size_t before = found_.size();
    for (; o != offsets_.end() && o->Squared() == squared; ++o) {
      const std::int32_t p = o->p, q = o->q;
      // The images of (p, q) in the eight octants, each once.
      std::int32_t images[8][2];
      int count = 0;
      auto add = [&](std::int32_t dy, std::int32_t dx) { images[count][0] = dy, images[count][1] = dx, ++count; };
      if (p == 0) {
        add(0, 0);
      } else if (q == 0) {
        add(-p, 0), add(0, -p), add(0, p), add(p, 0);
      } else if (p == q) {
        add(-p, -p), add(-p, p), add(p, -p), add(p, p);
      } else {
        add(-p, -q), add(-p, q), add(-q, -p), add(-q, p), add(q, -p), add(q, p), add(p, -q), add(p, q);
      }
      looked += count;
      for (int k = 0; k < count; ++k) {
        const std::int32_t dy = images[k][0], dx = images[k][1];
        const std::int32_t r = row + dy, c = column + dx;
        if (squared == 0 || r < 0 || c < 0 || r >= rows_ || c >= columns_) continue;
        if (isData_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + c])
          found_.push_back({squared, dy, dx});
      }
    }
    // Several octant points may share a distance (5 x 5 = 3 x 3 + 4 x 4): reading order.
    std::sort(found_.begin() + before, found_.end());
    if (looked > budget) {
      if (static_cast<std::int32_t>(found_.size()) < wanted) return false;
      break;
    }
  }
  if (static_cast<std::int32_t>(found_.size()) > wanted) found_.resize(wanted);
  return true;
}

bool Interpolate::WriteReport(std::size_t dataCells, std::size_t toFill, std::size_t filled) {
  std::string text = "Interpolate report\n";
  auto line = [&](const char* name, const std::string& value) { text += std::string(name) + ": " + value + "\n"; };
  line("Rows", FormatInt(rows_));
  line("Columns", FormatInt(columns_));
  line("Data cells", FormatInt(static_cast<long long>(dataCells)));
  line("Cells to fill", FormatInt(static_cast<long long>(toFill)));
  line("Cells filled", FormatInt(static_cast<long long>(filled)));
  line("Cells left as they were", FormatInt(static_cast<long long>(toFill - filled)));
  line("Within", FormatInt(within_) + " cells");
  line("Using", FormatInt(using_) + (maximum_ ? " data cells at most" : " data cells exactly"));
  line("Estimate", continuously_ ? "inverse distance squared" : "value of the nearest data cell");
  line("Data values", substituting_ ? "replaced by their estimate from the other data cells" : "kept");
  line("Ignoring", FormatShortest(ignoring_));
  std::FILE* file = std::fopen(report_->Path().c_str(), "w");
  bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file && std::fclose(file) != 0) written = false;
  if (!written) ReportError(15, "Interpolate::WriteReport", 1, "", report_->Destination());
  return written;
}

}  // namespace quorvan
