#include "controls/configure/Configure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"
#include "controls/configure/ClumpCounter.h"
#include "platform/parallel/Blocks.h"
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

// The neighbourhood counts of the cells of one value over some rows.
struct CellCounts {
  std::int64_t edgeCells = 0;
  std::int64_t interiorCells = 0;
  std::int64_t sides = 0;
  std::int64_t octagonalSides = 0;
  std::int64_t cornerSum = 0;
};

// Rows are swept in bands: each band's rows read in file order, then worked on all cores, a
// block of rows to a thread. Counts are integers, so their sums are the same in any order.
constexpr int kBandRows = 64;
constexpr int kBlockRows = 8;
// Above this many values a block's counts would cost more than they save: one block a band.
constexpr std::size_t kMostSplitValues = 4096;

// Copies `count` rows from `first` into `cells`; false when one could not be read (reported).
bool ReadRows(Varray& map, int first, int count, int columns, float* cells) {
  for (int k = 0; k < count; ++k)
    if (!map.GetRow(first + k, cells + std::size_t(k) * std::size_t(columns))) return false;
  return true;
}

// The group numbers of a row's cells, -1 for nulls, on any thread.
void GroupRow(const ValueGroups& groups, const float* cells, int columns, std::int32_t* numbers) {
  std::uint32_t lastBits = 0x7FC00000u;  // a quiet NaN, never a cell's value here
  std::int32_t lastGroup = -1;
  for (int column = 0; column < columns; ++column) {
    const float value = cells[column];
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits != lastBits) {
      lastBits = bits;
      lastGroup = IsNullCell(value) ? -1 : groups.GroupOfValue(value);
    }
    numbers[column] = lastGroup;
  }
}

// The neighbourhood test of one cell of group g: a, m and b point at the cell's column in the
// rows above, of and below the cell, whose group numbers are -1 for nulls and outside the map.
void MeasureCell(CellCounts& record, const std::int32_t* a, const std::int32_t* m, const std::int32_t* b) {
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
  // Swept in file order, once for the values, once for the measures and once for the result:
  // two tiles in memory whatever the map's size.
  input_ = OpenInputMap(rows_, columns_, path);
  return input_ != nullptr;
}

bool Configure::SetForMap(std::string_view path) {
  std::string failure;
  resultFile_ = StageFor(path, failure);
  if (!resultFile_) {
    ReportError(12, "Configure::SetForMap", 1, failure, path);
    return false;
  }
  result_ = std::make_unique<SweptVarray>(rows_, columns_);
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
  if (Measure(groups) && !reportOnly_) WriteResultMap(groups);
  if (HasErrors()) return false;  // a cell that could not be read or written
  if (report_ && !WriteReport()) return false;
  return PutInPlace();
}

bool Configure::Measure(ValueGroups& groups) {
  const std::size_t width = std::size_t(columns_);
  std::vector<float> cells(kBandRows * width);
  {
    PerThread<ValueGroups> found;
    for (int first = 0; first < rows_; first += kBandRows) {
      const int count = std::min(kBandRows, rows_ - first);
      if (!ReadRows(*input_, first, count, columns_, cells.data())) return false;
      ForEachBlock(0, count, kBlockRows, [&](std::int64_t begin, std::int64_t end) {
        ValueGroups& local = found.local();
        for (const float* cell = cells.data() + begin * width; cell != cells.data() + end * width; ++cell)
          if (!IsNullCell(*cell)) local.Add(*cell);
      });
    }
    for (const ValueGroups& local : found) groups.AddAll(local);
  }
  groups.Finish();
  records_.assign(std::size_t(groups.Count()), ConfigureRecord{});
  for (std::int32_t group = 0; group < groups.Count(); ++group) records_[group].value = groups.ValueOf(group);

  const bool regions =
      report_ || mode_ == ConfigureFRAGMENTS || mode_ == ConfigureHOLES || mode_ == ConfigureEULER;
  if (regions) StartProgress("\nPerforming a clump: required for Holes, Fragments, Euler, Report");
  std::unique_ptr<ClumpCounter> clumps;
  if (regions) clumps = std::make_unique<ClumpCounter>(columns_, groups.Count());

  // The group numbers of a band's rows with one row above and one below, each with a -1 column
  // before and after it; rows outside the map are all -1, so the map's border differs like a
  // null neighbour.
  const std::size_t stride = width + 2;
  std::vector<std::int32_t> numbers((kBandRows + 2) * stride, -1);
  auto numbered = [&](int k) { return numbers.data() + std::size_t(k) * stride + 1; };  // k 0: above
  const bool split = records_.size() <= kMostSplitValues;
  const int blocks = split ? kBandRows / kBlockRows : 1;
  std::vector<std::vector<CellCounts>> counts(std::size_t(blocks), std::vector<CellCounts>(records_.size()));
  auto addCounts = [&](std::vector<CellCounts>& block) {
    for (std::size_t group = 0; group < records_.size(); ++group) {
      ConfigureRecord& record = records_[group];
      record.edgeCells += block[group].edgeCells;
      record.interiorCells += block[group].interiorCells;
      record.sides += block[group].sides;
      record.octagonalSides += block[group].octagonalSides;
      record.cornerSum += block[group].cornerSum;
      block[group] = CellCounts{};
    }
  };
  // Reads `count` rows from `row` into the numbers from index k on.
  auto load = [&](int row, int count, int k) {
    count = std::min(count, rows_ - row);
    if (count <= 0) return true;
    if (!ReadRows(*input_, row, count, columns_, cells.data())) return false;
    ForEachIndex(0, count, [&](std::int64_t i) {
      GroupRow(groups, cells.data() + std::size_t(i) * width, columns_, numbered(k + int(i)));
    });
    return true;
  };

  if (!load(0, 1, 1)) return false;
  for (int first = 0; first < rows_; first += kBandRows) {
    const int count = std::min(kBandRows, rows_ - first);
    if (first > 0)  // the last two rows of the band before: above this band and its first row
      std::copy(numbered(kBandRows) - 1, numbered(kBandRows + 2) - 1, numbered(0) - 1);
    if (!load(first + 1, count, 2)) return false;
    if (first + count == rows_) std::fill(numbered(count + 1) - 1, numbered(count + 2) - 1, -1);
    const int rowsPerBlock = split ? kBlockRows : kBandRows;
    const int work = (count + rowsPerBlock - 1) / rowsPerBlock;
    // The clumps go on row by row beside the blocks, in the last task.
    ForEachIndex(0, work + (clumps ? 1 : 0), [&](std::int64_t task) {
      if (task == work) {
        for (int k = 1; k <= count; ++k) clumps->AddRow(numbered(k - 1), numbered(k));
        return;
      }
      CellCounts* block = counts[std::size_t(task)].data();
      const int last = std::min(count, int(task + 1) * rowsPerBlock);
      for (int k = int(task) * rowsPerBlock + 1; k <= last; ++k) {
        const std::int32_t* a = numbered(k - 1);
        const std::int32_t* m = numbered(k);
        const std::int32_t* b = numbered(k + 1);
        for (int column = 0; column < columns_; ++column)
          if (m[column] >= 0) MeasureCell(block[m[column]], a + column, m + column, b + column);
      }
    });
    if (split)
      for (auto& block : counts) addCounts(block);
    for (int k = 0; k < count; ++k) ProgressMark();
  }
  if (!split) addCounts(counts[0]);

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
  return true;
}

void Configure::WriteResultMap(ValueGroups& groups) {
  std::vector<float> measures(records_.size());
  for (std::size_t group = 0; group < records_.size(); ++group)
    measures[group] = static_cast<float>(MeasureOf(records_[group], mode_));
  // Null cells get the 0 a new map holds.
  const std::size_t width = std::size_t(columns_);
  std::vector<float> cells(kBandRows * width);
  std::vector<std::int32_t> numbers(kBandRows * width);
  for (int first = 0; first < rows_; first += kBandRows) {
    const int count = std::min(kBandRows, rows_ - first);
    if (!ReadRows(*input_, first, count, columns_, cells.data())) return;
    ForEachIndex(0, count, [&](std::int64_t k) {
      float* row = cells.data() + std::size_t(k) * width;
      std::int32_t* numbered = numbers.data() + std::size_t(k) * width;
      GroupRow(groups, row, columns_, numbered);
      for (std::size_t column = 0; column < width; ++column)
        row[column] = numbered[column] < 0 ? 0.0f : measures[numbered[column]];
    });
    for (int k = 0; k < count; ++k) {
      if (!result_->SetRow(first + k, cells.data() + std::size_t(k) * width)) return;
      ProgressMark();
    }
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
