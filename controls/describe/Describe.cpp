/*
 * Describes one map's values in a text report: cell and null counts, then either the cells of each
 * class or summary statistics, quartiles and a histogram. ExecuteDescribe opens the map and copies
 * its non-null values, in file order, into one buffer using two parallel passes over blocks of
 * rows. It derives the result from that buffer and writes ReportText of it to the file opened by
 * SetReportFile. Non-empty text given to SetClassNames selects the class table. Histogram and
 * ReportText read only their arguments.
 */
#include "controls/describe/Describe.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/memory/HugePageAllocator.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/ReportText.h"
#include "controls/common/Varray.h"
#include "controls/common/OperationMaps.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Describe::ExecuteDescribe";
// Rows read and sifted together by one thread.
constexpr std::int32_t kDescribeRows = 16;

// The zero entry ends the list.
constexpr ErrorTableEntry kDescribeEntries[] = {
    {Describe::kNoMap, "Map to describe not identified"},
    {Describe::kNoReport, "Report file not identified"},
    {Describe::kBadClassNames, "The names of the map's classes are not lines of a value, a tab and a name"},
    {0, nullptr},
};
// Links these entries to the base command's table.
const ErrorTable kDescribeTable{&Command::BaseErrorTable(), kDescribeEntries};

}  // namespace

// A bad size is only recorded; the object is still built.
Describe::Describe(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Describe::Describe", 1, "");
}

const ErrorTable& Describe::GetErrorTable() const { return kDescribeTable; }

bool Describe::SetDescribeMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoMap, "Describe::SetDescribeMap", 1, "");
    return false;
  }
  map_ = std::string(path);
  return true;
}

bool Describe::SetClassNames(std::string_view classes) {
  // Any non-empty text makes the report categorical. The flag is set before parsing, so it stays
  // set even when the names are malformed.
  categorical_ = !classes.empty();
  if (classes_.Parse(classes)) return true;
  ReportError(kBadClassNames, "Describe::SetClassNames", 1, "");
  return false;
}

bool Describe::SetReportFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoReport, "Describe::SetReportFile", 1, "");
    return false;
  }
  // The report file is opened at setup, so a path that cannot be written fails before the map is
  // read.
  return report_.Open(*this, "Describe::SetReportFile", path);
}

bool Describe::ExecuteDescribe() {
  // Stops with no new record when setup left no map path or no open report.
  if (map_.empty() || !report_.IsOpen()) return false;
  StartProgress("\nDescribing the map");
  const std::unique_ptr<Varray> map = OpenInputMap(rows_, columns_, map_);
  if (!map) return false;
  // Reset so that a second run keeps nothing from the first.
  result_ = DescribeResult{};
  result_.mapName = MapNameFor(map->Header().Title(), map_);
  result_.cells = std::int64_t(rows_) * columns_;
  // The values alone, in file order, in one buffer that the quartiles may reorder. Blocks of
  // rows are read on all cores, twice: for their count of values, then to put their values in
  // place after those of the blocks before.
  if (!map->BeginRowTransfer(false)) return false;
  // Rounds up: 100 rows make 7 blocks, the last of them 4 rows long.
  const std::int64_t blocks = (rows_ + kDescribeRows - 1) / kDescribeRows;
  const std::size_t width = static_cast<std::size_t>(columns_);
  // Holds one slot more than there are blocks. The first pass writes each block's count at block +
  // 1, and the running sum below turns the counts into start offsets.
  std::vector<std::int64_t> starts(static_cast<std::size_t>(blocks) + 1, 0);
  PerThread<std::vector<float>> buffers;
  std::atomic<bool> shortRead{false};
  // The returned span points into this thread's buffer and stays valid only until the same thread
  // reads its next block.
  const auto readBlock = [&](std::int64_t block) -> std::span<const float> {
    const std::int32_t first = std::int32_t(block * kDescribeRows);
    // Only the last block can be shorter than kDescribeRows.
    const std::int32_t count = std::min<std::int32_t>(kDescribeRows, rows_ - first);
    std::vector<float>& cells = buffers.local();
    cells.resize(std::size_t(count) * width);
    if (!map->ReadRowsAt(first, count, cells.data())) shortRead = true;
    return cells;
  };
  ForEachIndex(0, blocks, [&](std::int64_t block) {
    std::int64_t n = 0;
    for (const float v : readBlock(block)) n += IsNullCell(v) ? 0 : 1;
    starts[std::size_t(block) + 1] = n;
  });
  // Example: block counts 5, 3 and 4 give starts 0, 5, 8 and 12, and the last entry sizes the
  // buffer.
  for (std::size_t b = 0; b < std::size_t(blocks); ++b) starts[b + 1] += starts[b];
  BigVector<float> values(static_cast<std::size_t>(starts.back()));
  // Each block writes only its own range, so threads never overlap and the values keep file order
  // whatever the threads.
  ForEachIndex(0, blocks, [&](std::int64_t block) {
    float* out = values.data() + starts[std::size_t(block)];
    for (const float v : readBlock(block))
      if (!IsNullCell(v)) *out++ = v;
  });
  map->EndRowTransfer(shortRead, 0);
  // Every row is marked at once, on this thread, after both passes.
  for (int row = 0; row < rows_; ++row) ProgressMark();
  if (HasErrors()) return false;
  // The file is closed before the values are sorted and summarised, which touch only the buffer.
  map->CloseVFile();
  result_.nulls = result_.cells - static_cast<std::int64_t>(values.size());

  result_.categorical = categorical_;
  result_.classes = classes_;
  if (categorical_) {
    // On all cores; of two equal values (0 and -0) the negative one first, whatever the threads.
    ParallelSort(values.begin(), values.end(), [](float a, float b) {
      return a < b || (a == b && std::signbit(a) && !std::signbit(b));
    });
    // The == test joins -0 and 0 into one class keyed by -0, which sorts first: the values -0, 0,
    // 0 give one class of 3 cells.
    for (float v : values)
      if (!result_.classCounts.empty() && result_.classCounts.back().first == v)
        ++result_.classCounts.back().second;
      else
        result_.classCounts.emplace_back(v, 1);
  }
  const std::int64_t count = static_cast<std::int64_t>(values.size());
  // Each block of up to kSampleBlockValues values is fed one value at a time to f; with no values
  // there are zero blocks.
  result_.statistics = DescribeSampleInBlocks(
      (count + kSampleBlockValues - 1) / kSampleBlockValues,
      [&](std::int64_t block, auto&& f) {
        const std::int64_t end = std::min(count, (block + 1) * kSampleBlockValues);
        for (std::int64_t i = block * kSampleBlockValues; i < end; ++i) f(values[std::size_t(i)]);
      },
      TMomentDefinitions::StatisticsKit);
  // With no values neither histogram nor quartiles are computed, and ReportText stops after the
  // counts.
  if (!values.empty()) {
    result_.histogram = Histogram(values, result_.statistics.Minimum, result_.statistics.Maximum);
    // SampleQuartiles may reorder the buffer, which nothing reads afterwards.
    result_.quartiles = SampleQuartiles(std::span<float>(values));
  }
  ProgressLineEnd();
  // The report is written only when every earlier step succeeded.
  return report_.Write(*this, kContext, ReportText(result_));
}

std::vector<DescribeClass> Describe::Histogram(std::span<const float> values, double minimum, double maximum) {
  if (values.empty()) return {};
  // Equal bounds, or bounds that do not compare, give a single class holding every value.
  if (!(maximum > minimum)) return {DescribeClass{minimum, maximum, static_cast<std::int64_t>(values.size())}};
  // Uses Sturges' rule clamped to 5 to 50 classes: up to 16 values give 5 classes, 1000 give
  // ceil(9.97) + 1 = 11, and a million give 21.
  const double sturges = std::ceil(std::log2(static_cast<double>(values.size()))) + 1;
  const int count = static_cast<int>(std::clamp(sturges, 5.0, 50.0));
  const double width = (maximum - minimum) / count;
  // Multiplying by the inverse width avoids a division per value.
  const double perWidth = count / (maximum - minimum);
  std::vector<DescribeClass> classes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    classes[i].from = minimum + i * width;
    // The last bound is the maximum itself, so rounding in minimum + count × width cannot leave
    // the maximum outside every class.
    classes[i].to = i + 1 == count ? maximum : minimum + (i + 1) * width;
  }
  // Counted per block of values on all cores; counts add up alike in any order.
  const std::int64_t size = static_cast<std::int64_t>(values.size());
  const std::int64_t blocks = (size + kSampleBlockValues - 1) / kSampleBlockValues;
  // There is one counts vector per block, not per thread, so each block writes only its own.
  std::vector<std::vector<std::int64_t>> counts(static_cast<std::size_t>(blocks), std::vector<std::int64_t>(static_cast<std::size_t>(count)));
  ForEachIndex(0, blocks, [&](std::int64_t block) {
    std::vector<std::int64_t>& here = counts[std::size_t(block)];
    const std::int64_t end = std::min(size, (block + 1) * kSampleBlockValues);
    for (std::int64_t k = block * kSampleBlockValues; k < end; ++k) {
      const float v = values[std::size_t(k)];
      // The division may land one class off a bound; the bounds decide.
      int i = std::clamp(static_cast<int>((v - minimum) * perWidth), 0, count - 1);
      // These two steps move a value at most one class each way, and never past either end.
      if (i > 0 && v < classes[i].from) --i;
      if (i + 1 < count && v >= classes[i].to) ++i;
      ++here[std::size_t(i)];
    }
  });
  // Sums give the same counts whatever order the blocks ran in.
  for (const std::vector<std::int64_t>& here : counts)
    for (int i = 0; i < count; ++i) classes[i].cells += here[std::size_t(i)];
  return classes;
}

std::string Describe::ReportText(const DescribeResult& r) {
  const TUnivariateStatistics& s = r.statistics;
  std::string text = "Description of " + r.mapName + "\n\n";
  ReportTable counts({}, 2);
  counts.AddRow({"Cells", ReportCount(r.cells)});
  counts.AddRow({"Null cells", ReportCount(r.nulls)});
  counts.AddRow({"Cells with values", ReportCount(s.Count)});
  // A map with no values reports only its counts.
  if (s.Count == 0) return text + counts.Text() + "\nThe map holds no values to describe.\n";
  // Class percentages are of the cells with values, not of all cells.
  if (r.categorical) {
    ReportTable classes({"Class", "Cells", "Percent"}, 1);
    for (const auto& [value, cells] : r.classCounts)
      classes.AddRow({r.classes.Text(value), ReportCount(cells),
                      ReportPercent(100.0 * static_cast<double>(cells) / static_cast<double>(s.Count))});
    return text + counts.Text() + "\nCells of each class\n\n" + classes.Text();
  }
  counts.AddRow({"Minimum", ReportNumber(s.Minimum)});
  counts.AddRow({"Maximum", ReportNumber(s.Maximum)});
  counts.AddRow({"Range", ReportNumber(s.Maximum - s.Minimum)});
  counts.AddRow({"Mean", ReportNumber(s.Mean)});
  counts.AddRow({"Standard deviation", ReportNumber(s.StdDev)});
  counts.AddRow({"Coefficient of variation", ReportNumber(s.CoeffVar)});
  counts.AddRow({"Skewness", ReportNumber(s.Skewness)});
  counts.AddRow({"Kurtosis (excess)", ReportNumber(s.Kurtosis)});
  counts.AddRow({"Lower quartile", ReportNumber(r.quartiles.Lower)});
  counts.AddRow({"Median", ReportNumber(r.quartiles.Median)});
  counts.AddRow({"Upper quartile", ReportNumber(r.quartiles.Upper)});
  text += counts.Text();

  text += "\nHistogram: a class holds the values from its lower bound up to, not including, its upper\n"
          "bound; the last class also holds the maximum.\n\n";
  ReportTable histogram({"From", "To", "Cells", "Percent", "Cumulative percent"}, 0);
  std::int64_t cumulative = 0;
  // Percentages are of the cells with values; cumulative counts run in class order up to 100.
  const double total = static_cast<double>(s.Count);
  for (const DescribeClass& c : r.histogram) {
    cumulative += c.cells;
    histogram.AddRow({ReportNumber(c.from), ReportNumber(c.to), ReportCount(c.cells),
                      ReportPercent(100.0 * static_cast<double>(c.cells) / total),
                      ReportPercent(100.0 * static_cast<double>(cumulative) / total)});
  }
  return text + histogram.Text();
}

}  // namespace quorvan
