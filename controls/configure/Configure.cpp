#include "controls/configure/Configure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"
#include "controls/configure/ClumpCounter.h"
#include "controls/common/ValueGroups.h"
#include "platform/text/PrintfText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kConfigureEntries[] = {
    {Configure::kReportOnlyWithMap, "Cannot call REPORT ONLY and FOR (filename)"},
    {Configure::kPathNotOpened, "Path could not be opened"},
    {Configure::kNotReady, "ConfigureMap and, unless only a report is made, ForMap must be set"},
    {0, nullptr},
};
const ErrorTable kConfigureTable{&Command::BaseErrorTable(), kConfigureEntries};

// One corner of an edge cell, from whether its two orthogonal neighbours and the diagonal one
// between them differ: -1 for an outer corner, +1 for an inner one. Over a region the sum is
// -4 + 4 x holes. A diagonal neighbour of the same region with both orthogonal ones differing
// (a pinch) joins the region across the corner and counts as inner corners on both sides, so
// that a region closed only through pinches still counts its hole.
int CornerTurn(bool orthogonal1, bool orthogonal2, bool diagonal) {
  if (orthogonal1 && orthogonal2) return diagonal ? -1 : 1;
  return !orthogonal1 && !orthogonal2 && diagonal ? 1 : 0;
}

// The neighbourhood test of one cell of group g: a, m and b point at the cell's column in the
// rows above, of and below the cell, whose group numbers are -1 for nulls and outside the map.
void MeasureCell(ConfigureRecord& record, const std::int32_t* a, const std::int32_t* m,
                 const std::int32_t* b) {
  const std::int32_t g = m[0];
  const bool n0 = a[-1] != g, n1 = a[0] != g, n2 = a[1] != g;
  const bool n3 = m[-1] != g, n5 = m[1] != g;
  const bool n6 = b[-1] != g, n7 = b[0] != g, n8 = b[1] != g;
  const int sides = n1 + n3 + n5 + n7;
  const int different = sides + n0 + n2 + n6 + n8;
  if (different == 0) {
    ++record.interiorCells;
    return;
  }
  ++record.edgeCells;
  record.sides += sides;
  record.octagonalSides += different;
  record.cornerSum += CornerTurn(n1, n3, n0) + CornerTurn(n1, n5, n2) + CornerTurn(n3, n7, n6) +
                      CornerTurn(n5, n7, n8);
}

double MeasureOf(const ConfigureRecord& record, std::int32_t mode) {
  switch (mode) {
    case ConfigureEDGES: return static_cast<double>(record.edgeCells);
    case ConfigureSIDES: return static_cast<double>(record.sides);
    case ConfigureOCTAGONAL: return static_cast<double>(record.octagonalSides);
    case ConfigureCONVEXITY: return record.convexity;
    case ConfigureFRAGMENTS: return record.fragments;
    case ConfigureHOLES: return static_cast<double>(record.holes);
    case ConfigureEULER: return static_cast<double>(record.euler);
    default: return 0;
  }
}

// A file staged for the destination; none, with the reason, where the destination cannot be
// written (a folder, a read-only file, a folder where no file can be made).
std::unique_ptr<StagedFile> StageFor(std::string_view destination, std::string& failure) {
  auto staged = std::make_unique<StagedFile>(std::string(destination));
  if (staged->Made()) return staged;
  failure = staged->Failure();
  return nullptr;
}

}  // namespace

Configure::Configure(std::int32_t rows, std::int32_t columns, double scale)
    : rows_(rows), columns_(columns), scale_(scale) {
  if (!(rows > 0 && columns > 0 && scale > 0)) ReportError(16, "Configure::Configure", 1, "");
}

Configure::~Configure() {
  // Closed before the staged files they may write are removed.
  result_.reset();
  input_.reset();
}

const ErrorTable& Configure::GetErrorTable() const { return kConfigureTable; }

bool Configure::SetReport(std::int32_t reportMode, std::optional<std::string_view> path) {
  map_ = reportMode == ConfigureMAPONLY || reportMode == ConfigureBOTH;
  reportOnly_ = !map_;
  report_ = reportMode != ConfigureMAPONLY;
  if (!report_) return true;
  std::string failure;
  if (path) reportFile_ = StageFor(*path, failure);
  if (!reportFile_) {
    ReportError(kPathNotOpened, "Configure::SetReport", 1, failure);
    return false;
  }
  return true;
}

bool Configure::SetConfigureMap(std::string_view path) {
  input_ = std::make_unique<Varray>(rows_, columns_);
  if (!input_->OpenVFile(path, V_OPEN) || HasErrors()) {
    input_.reset();
    return false;
  }
  return true;
}

bool Configure::SetForMap(std::string_view path) {
  std::string failure;
  resultFile_ = StageFor(path, failure);
  if (!resultFile_) {
    ReportError(12, "Configure::SetForMap", 1, failure, path);
    return false;
  }
  result_ = std::make_unique<Varray>(rows_, columns_);
  if (!result_->OpenVFile(resultFile_->Path(), V_CREATE) || HasErrors()) {
    result_.reset();
    resultFile_.reset();
    return false;
  }
  return true;
}

bool Configure::SetMode(std::int32_t mode) {
  mode_ = mode;
  return true;
}

bool Configure::ExecuteConfigure() {
  if ((map_ && !result_) || !input_) {
    ReportError(kNotReady, "ExecuteConfigure", 1, "");
    return false;
  }
  if (reportOnly_ && result_) {
    ReportError(kReportOnlyWithMap, "ExecuteConfigure", 1, "");
    return false;
  }
  ValueGroups groups;
  Measure(groups);
  if (!reportOnly_) WriteResultMap(groups);
  if (HasErrors()) return false;  // a cell that could not be read or written
  if (report_ && !WriteReport()) return false;
  return PutInPlace();
}

void Configure::Measure(ValueGroups& groups) {
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      const float value = input_->GetCell(row, column);
      if (!IsNullCell(value)) groups.Add(value);
    }
  groups.Finish();
  records_.assign(std::size_t(groups.Count()), ConfigureRecord{});
  for (std::int32_t group = 0; group < groups.Count(); ++group) records_[group].value = groups.ValueOf(group);

  const bool regions =
      report_ || mode_ == ConfigureFRAGMENTS || mode_ == ConfigureHOLES || mode_ == ConfigureEULER;
  if (regions) StartProgress("\nPerforming a clump: required for Holes, Fragments, Euler, Report");

  // Three rows of group numbers, each with a -1 column before and after it; rows outside
  // the map are all -1, so the map's border differs like a null neighbour.
  const std::size_t width = std::size_t(columns_) + 2;
  std::vector<std::int32_t> window(3 * width, -1);
  std::int32_t* above = window.data() + 1;
  std::int32_t* current = above + width;
  std::int32_t* below = current + width;
  auto load = [&](int row, std::int32_t* cells) {
    for (int column = 0; column < columns_; ++column) {
      const float value = input_->GetCell(row, column);
      cells[column] = IsNullCell(value) ? -1 : groups.GroupOf(value);
    }
  };
  std::unique_ptr<ClumpCounter> clumps;
  if (regions) clumps = std::make_unique<ClumpCounter>(columns_, groups.Count());

  load(0, current);
  for (int row = 0; row < rows_; ++row) {
    if (row + 1 < rows_)
      load(row + 1, below);
    else
      std::fill(below, below + columns_, -1);
    for (int column = 0; column < columns_; ++column)
      if (current[column] >= 0)
        MeasureCell(records_[current[column]], above + column, current + column, below + column);
    if (clumps) clumps->AddRow(above, current);
    ProgressMark();
    std::int32_t* oldAbove = above;
    above = current;
    current = below;
    below = oldAbove;
  }

  if (regions) StartProgress("\nComputing the Fragments/Euler values");
  const double cellArea = scale_ * scale_;
  for (std::size_t group = 0; group < records_.size(); ++group) {
    ConfigureRecord& record = records_[group];
    if (clumps) {
      // Each region's corner sum is 4 x (holes - 1), so the value's holes follow from its sum.
      const std::int64_t fragments = clumps->Clumps()[group];
      record.fragments = static_cast<double>(fragments);
      record.holes = (record.cornerSum + 4 * fragments) / 4;
    }
    record.area = cellArea * static_cast<double>(record.edgeCells + record.interiorCells);
    record.perimeter = static_cast<double>(record.sides) * scale_;
    record.convexity = record.area * 12.56637061436 / (record.perimeter * record.perimeter) * 100 * 1.69;
    if (record.convexity > 100) record.convexity = 100;
    record.euler = static_cast<std::int64_t>(static_cast<double>(record.holes) - (record.fragments - 1));
  }
}

void Configure::WriteResultMap(ValueGroups& groups) {
  std::vector<double> measures(records_.size());
  for (std::size_t group = 0; group < records_.size(); ++group)
    measures[group] = MeasureOf(records_[group], mode_);
  // Null cells keep the 0 the new map holds.
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const float value = input_->GetCell(row, column);
      if (!IsNullCell(value)) result_->SetCell(measures[groups.GroupOf(value)], row, column);
    }
    ProgressMark();
  }
}

// The Part's column widths, each widened where a value needs it, so that neighbouring numbers
// never run together and every one reads back; the headings move with their columns.
std::string Configure::ReportText() const {
  constexpr std::size_t kColumns = 9;
  static constexpr const char* kFormats[kColumns] = {"%.2f", "%d", "%d", "%d", "%d", "%.2f", "%d", "%.2f", "%.2f"};
  static constexpr std::size_t kWidths[kColumns] = {6, 7, 8, 8, 9, 9, 8, 9, 7};
  struct Heading {
    const char* text;
    std::size_t end;     // where the Part's heading line ends it
    std::size_t column;  // the column it heads
  };
  static constexpr Heading kFirstLine[] = {{"MAP", 5, 0}, {"EDGE", 13, 1}, {"OCTAGONAL", 32, 3}, {"CONVEXITY", 49, 5}};
  static constexpr Heading kSecondLine[] = {{"VALUE", 6, 0},  {"CELLS", 13, 1}, {"SIDES", 21, 2},
                                            {"SIDES", 30, 3},  {"CELLS", 39, 4}, {"INDEX", 48, 5},
                                            {"HOLES", 56, 6},  {"FRAGMTS", 65, 7}, {"EULER", 72, 8}};

  std::vector<std::array<std::string, kColumns>> lines;
  std::array<std::size_t, kColumns> widths{};
  std::copy(std::begin(kWidths), std::end(kWidths), widths.begin());
  for (const ConfigureRecord& r : records_) {
    const double euler = static_cast<double>(r.holes) - (r.fragments - 1);
    const std::array<PrintfArg, kColumns> fields{r.value,      r.edgeCells, r.sides,
                                                 r.octagonalSides, r.edgeCells + r.interiorCells, r.convexity,
                                                 r.holes,      r.fragments, euler};
    std::array<std::string, kColumns>& line = lines.emplace_back();
    for (std::size_t c = 0; c < kColumns; ++c) {
      line[c] = FormatPrintf(kFormats[c], std::span<const PrintfArg>(&fields[c], 1));
      widths[c] = std::max(widths[c], line[c].size() + (c == 0 ? 0 : 1));
    }
  }
  auto heading = [&](std::span<const Heading> headings) {
    std::string text;
    for (const Heading& h : headings) {
      std::size_t end = h.end;
      for (std::size_t c = 0; c <= h.column; ++c) end += widths[c] - kWidths[c];
      text.append(end - text.size() - std::strlen(h.text), ' ');
      text += h.text;
    }
    return text + "\n";
  };
  std::string text = FormatPrintf("\n\nResult of Configure on %s\n", std::array<PrintfArg, 1>{mapName_});
  text += heading(kFirstLine);
  text += heading(kSecondLine);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      text.append(widths[c] - line[c].size(), ' ');
      text += line[c];
    }
    text += '\n';
  }
  return text;
}

bool Configure::WriteReport() {
  const std::string text = ReportText();
  std::FILE* file = std::fopen(reportFile_->Path().c_str(), "w");
  bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file && std::fclose(file) != 0) written = false;
  if (!written) ReportError(15, "Configure::Measure", 1, "", reportFile_->Destination());
  return written;
}

// Closes the maps and renames the result and the report over their destinations, both or
// neither.
bool Configure::PutInPlace() {
  input_.reset();
  std::vector<StagedFile*> files;
  if (result_) {
    result_->CloseVFile();
    const bool written = !result_->WriteFailed();
    result_.reset();
    if (!written) return false;
    files.push_back(resultFile_.get());
  }
  if (report_) files.push_back(reportFile_.get());
  if (!StagedFile::CommitAll(files)) {
    for (const StagedFile* f : files)
      if (!f->Failure().empty()) ReportError(15, "ExecuteConfigure", 1, f->Failure(), f->Destination());
    return false;
  }
  return true;
}

}  // namespace quorvan
