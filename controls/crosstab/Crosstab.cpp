#include "controls/crosstab/Crosstab.h"

#include <functional>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/ReportText.h"
#include "controls/common/ValueGroups.h"
#include "controls/common/Varray.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Crosstab::ExecuteCrosstab";

constexpr ErrorTableEntry kCrosstabEntries[] = {
    {Crosstab::kNoMap, "Map to tabulate not identified"},
    {Crosstab::kNoReport, "Report file not identified"},
    {Crosstab::kTooManyValues, "A map holds more than %d distinct values, too many for a table"},
    {Crosstab::kBadClassNames, "The names of a map's classes are not lines of a value, a tab and a name"},
    {0, nullptr},
};
const ErrorTable kCrosstabTable{&Command::BaseErrorTable(), kCrosstabEntries};

// Far more distinct float values than this cannot make kMaxValues groups of nearly equal ones;
// stopping there bounds the memory a continuous map would take.
constexpr std::size_t kMaxSeen = std::size_t(Crosstab::kMaxValues) * 64;

}  // namespace

Crosstab::Crosstab(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Crosstab::Crosstab", 1, "");
}

const ErrorTable& Crosstab::GetErrorTable() const { return kCrosstabTable; }

bool Crosstab::SetMap1(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoMap, "Crosstab::SetMap1", 1, "");
    return false;
  }
  map1_ = std::string(path);
  return true;
}

bool Crosstab::SetMap2(std::string_view path) {
  map2_ = std::string(path);
  return true;
}

bool Crosstab::SetMode(std::int32_t mode) {
  mode_ = mode;
  return true;
}

bool Crosstab::SetClassNames(std::string_view map1Classes, std::string_view map2Classes) {
  if (classes1_.Parse(map1Classes) && classes2_.Parse(map2Classes)) return true;
  ReportError(kBadClassNames, "Crosstab::SetClassNames", 1, "");
  return false;
}

bool Crosstab::SetLabels(std::string_view map1Label, std::string_view map2Label) {
  label1_ = map1Label.empty() ? "Map 1" : std::string(map1Label);
  label2_ = map2Label.empty() ? "Map 2" : std::string(map2Label);
  return true;
}

bool Crosstab::SetToFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoReport, "Crosstab::SetToFile", 1, "");
    return false;
  }
  return report_.Open(*this, "Crosstab::SetToFile", path);
}

bool Crosstab::ExecuteCrosstab() {
  if (map1_.empty() || !report_.IsOpen()) return false;
  StartProgress("\nCross-tabulating");
  if (!Tabulate()) return false;
  ProgressLineEnd();
  return report_.Write(*this, kContext, ReportText());
}

bool Crosstab::Tabulate() {
  const std::unique_ptr<Varray> first = OpenInputMap(rows_, columns_, map1_);
  if (!first) return false;
  std::unique_ptr<Varray> second;
  if (!map2_.empty() && !(second = OpenInputMap(rows_, columns_, map2_))) return false;

  // Two passes: the values of each map, then the counts of each pair.
  ValueGroups rowGroups, columnGroups;
  auto tooMany = [&](const std::string& label) {
    ReportError(kTooManyValues, kContext, 1, label, kMaxValues);
    return false;
  };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const float a = first->GetCell(row, column);
      if (IsNullCell(a)) continue;
      if (second) {
        const float b = second->GetCell(row, column);
        if (IsNullCell(b)) continue;
        columnGroups.Add(b);
      }
      rowGroups.Add(a);
    }
    if (rowGroups.Seen() > kMaxSeen) return tooMany(label1_);
    if (columnGroups.Seen() > kMaxSeen) return tooMany(label2_);
  }
  if (HasErrors()) return false;
  rowGroups.Finish();
  columnGroups.Finish();
  if (rowGroups.Count() > kMaxValues) return tooMany(label1_);
  if (columnGroups.Count() > kMaxValues) return tooMany(label2_);

  table_ = CrosstabTable{};
  table_.cells = std::int64_t(rows_) * columns_;
  for (std::int32_t g = 0; g < rowGroups.Count(); ++g) table_.rowValues.push_back(rowGroups.ValueOf(g));
  for (std::int32_t g = 0; g < columnGroups.Count(); ++g) table_.columnValues.push_back(columnGroups.ValueOf(g));
  const std::size_t width = second ? table_.columnValues.size() : 1;
  table_.counts.assign(table_.rowValues.size() * width, 0);
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const float a = first->GetCell(row, column);
      if (IsNullCell(a)) continue;
      std::size_t index = std::size_t(rowGroups.GroupOf(a)) * width;
      if (second) {
        const float b = second->GetCell(row, column);
        if (IsNullCell(b)) continue;
        index += std::size_t(columnGroups.GroupOf(b));
      }
      ++table_.counts[index];
      ++table_.tabulated;
    }
    ProgressMark();
  }
  return !HasErrors();
}

std::string Crosstab::ReportText() const {
  const CrosstabTable& t = table_;
  auto percent = [](std::int64_t part, std::int64_t whole) {
    return whole > 0 ? ReportPercent(100.0 * static_cast<double>(part) / static_cast<double>(whole))
                     : std::string("undefined");
  };

  if (t.columnValues.empty() && map2_.empty()) {
    std::string text = "Frequency table of " + label1_ + "\n\n";
    ReportTable counts({}, 2);
    counts.AddRow({"Cells", ReportCount(t.cells)});
    counts.AddRow({"Cells with values", ReportCount(t.tabulated)});
    counts.AddRow({"Null cells", ReportCount(t.cells - t.tabulated)});
    text += counts.Text() + "\n";
    ReportTable frequencies({label1_, "Cells", "Percent"});
    for (std::size_t r = 0; r < t.rowValues.size(); ++r)
      frequencies.AddRow({classes1_.Text(t.rowValues[r]), ReportCount(t.counts[r]),
                          percent(t.counts[r], t.tabulated)});
    frequencies.AddRow({"Total", ReportCount(t.tabulated), percent(t.tabulated, t.tabulated)});
    return text + frequencies.Text();
  }

  const std::size_t rows = t.rowValues.size();
  const std::size_t columns = t.columnValues.size();
  std::vector<std::int64_t> rowTotals(rows, 0), columnTotals(columns, 0);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      rowTotals[r] += t.counts[r * columns + c];
      columnTotals[c] += t.counts[r * columns + c];
    }

  // One table: every count, each row's and each column's total and the grand total, as
  // `show` turns them into text with the row and column they belong to (-1: the total).
  using Show = std::function<std::string(std::int64_t, long, long)>;
  auto table = [&](const std::string& title, const Show& show) {
    std::vector<std::string> headings{label1_ + " \\ " + label2_};
    for (double v : t.columnValues) headings.push_back(classes2_.Text(v));
    headings.push_back("Total");
    ReportTable out(std::move(headings));
    for (std::size_t r = 0; r < rows; ++r) {
      std::vector<std::string> line{classes1_.Text(t.rowValues[r])};
      for (std::size_t c = 0; c < columns; ++c) line.push_back(show(t.counts[r * columns + c], long(r), long(c)));
      line.push_back(show(rowTotals[r], long(r), -1));
      out.AddRow(std::move(line));
    }
    std::vector<std::string> totals{"Total"};
    for (std::size_t c = 0; c < columns; ++c) totals.push_back(show(columnTotals[c], -1, long(c)));
    totals.push_back(show(t.tabulated, -1, -1));
    out.AddRow(std::move(totals));
    return "\n" + title + "\n\n" + out.Text();
  };

  std::string text = "Cross-tabulation of " + label1_ + " (rows) by " + label2_ + " (columns)\n\n";
  ReportTable counts({}, 2);
  counts.AddRow({"Cells", ReportCount(t.cells)});
  counts.AddRow({"Cells tabulated (values in both maps)", ReportCount(t.tabulated)});
  counts.AddRow({"Cells left out (null in either map)", ReportCount(t.cells - t.tabulated)});
  text += counts.Text();
  text += table("Cell counts", [](std::int64_t n, long, long) { return ReportCount(n); });
  if (mode_ != CrosstabCOMPLETELY) return text;
  text += table("Percent of the row total", [&](std::int64_t n, long r, long) {
    return percent(n, r < 0 ? t.tabulated : rowTotals[std::size_t(r)]);
  });
  text += table("Percent of the column total", [&](std::int64_t n, long, long c) {
    return percent(n, c < 0 ? t.tabulated : columnTotals[std::size_t(c)]);
  });
  text += table("Percent of the grand total", [&](std::int64_t n, long, long) { return percent(n, t.tabulated); });
  return text;
}

}  // namespace quorvan
