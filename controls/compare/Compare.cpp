/*
 * Runs the Compare operation. The setters validate and store the two map paths and the class names
 * and open the report file; ExecuteCompare then measures and writes the report. Measure opens both
 * maps and sweeps every cell pair that holds a value in both maps: once for the counts and the
 * categorical test, once for the difference statistics, and, when the maps are categorical, once
 * more to fill the agreement table that kappa comes from. ReportText builds its text from a
 * CompareResult alone.
 */
#include "controls/compare/Compare.h"

#include <cmath>
#include <memory>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/ReportText.h"
#include "controls/common/ValueGroups.h"
#include "controls/common/Varray.h"
#include "controls/common/OperationMaps.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Compare::ExecuteCompare";

// The zero entry ends the list; codes not listed here come from the base Command table this one is
// joined to.
constexpr ErrorTableEntry kCompareEntries[] = {
    {Compare::kNoMap1, "First map not identified"},
    {Compare::kNoMap2, "Second map not identified"},
    {Compare::kNoReport, "Output file not identified"},
    {Compare::kBadClassNames, "The names of a map's classes are not lines of a value, a tab and a name"},
    {0, nullptr},
};
const ErrorTable kCompareTable{&Command::BaseErrorTable(), kCompareEntries};

// A value is whole when flooring leaves it unchanged: 3.0 passes, while 2.5 and −0.5 do not.
bool IsWhole(float value) { return std::floor(value) == value; }

}  // namespace

Compare::Compare(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  // Code 16 is recorded, but the object is still built; sweeps over a zero or negative size then
  // visit no cell.
  if (rows <= 0 || columns <= 0) ReportError(16, "Compare::Compare", 1, "");
}

const ErrorTable& Compare::GetErrorTable() const { return kCompareTable; }

bool Compare::SetMap1(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoMap1, "Compare::SetMap1", 1, "");
    return false;
  }
  map1_ = std::string(path);
  return true;
}

bool Compare::SetMap2(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoMap2, "Compare::SetMap2", 1, "");
    return false;
  }
  map2_ = std::string(path);
  return true;
}

bool Compare::SetOutputFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoReport, "Compare::SetOutputFile", 1, "");
    return false;
  }
  return report_.Open(*this, "Compare::SetOutputFile", path);
}

bool Compare::SetClassNames(std::string_view map1Classes, std::string_view map2Classes) {
  if (classes1_.Parse(map1Classes) && classes2_.Parse(map2Classes)) return true;
  ReportError(kBadClassNames, "Compare::SetClassNames", 1, "");
  return false;
}

bool Compare::ExecuteCompare() {
  // A missing map or an unopened report ends the run here without a record of its own; the setters
  // have already reported their failures.
  if (map1_.empty() || map2_.empty() || !report_.IsOpen()) return false;
  StartProgress("\nComparing the maps");
  if (!Measure()) return false;
  ProgressLineEnd();
  return report_.Write(*this, kContext, ReportText(result_));
}

bool Compare::Measure() {
  const std::unique_ptr<Varray> first = OpenInputMap(rows_, columns_, map1_);
  if (!first) return false;
  const std::unique_ptr<Varray> second = OpenInputMap(rows_, columns_, map2_);
  if (!second) return false;
  // The result is reset so that a second run does not carry over the previous run's counts or
  // table.
  result_ = CompareResult{};
  result_.name1 = MapNameFor(first->Header().Title(), map1_);
  result_.name2 = MapNameFor(second->Header().Title(), map2_);
  result_.classes1 = classes1_;
  result_.classes2 = classes2_;
  result_.cells = std::int64_t(rows_) * columns_;

  // Every cell pair with both values, in file order; each pass of the statistics reads them.
  auto pairs = [&](auto&& f) {
    for (int row = 0; row < rows_; ++row)
      for (int column = 0; column < columns_; ++column) {
        const float a = first->GetCell(row, column);
        const float b = second->GetCell(row, column);
        if (!IsNullCell(a) && !IsNullCell(b)) f(a, b);
      }
  };

  ValueGroups categories;
  bool categorical = true;
  pairs([&](float a, float b) {
    ++result_.compared;
    if (NearlyEqual(a, b)) ++result_.equal;
    if (!categorical) return;
    // The check runs before this pair's two values are added, so the groups may end up past
    // kMaxCategories; the Count test after Finish rejects that case.
    if (!IsWhole(a) || !IsWhole(b) || categories.Seen() > std::size_t(kMaxCategories)) {
      categorical = false;
      return;
    }
    categories.Add(a);
    categories.Add(b);
  });
  if (HasErrors()) return false;

  // Second sweep. Each difference is first map minus second, formed in double rather than float
  // precision.
  const TUnivariateStatistics d = DescribeSample(
      [&](auto&& f) { pairs([&](float a, float b) { f(double(a) - double(b)); }); }, TMomentDefinitions::StatisticsKit);
  result_.meanDifference = d.Mean;
  result_.stdDevDifference = d.StdDev;
  // For example, differences 1, 2 and 3 give mean 2, standard deviation 1 and t = 2 / (1 / √3) ≈
  // 3.46. A single pair gives NaN.
  result_.pairedT = d.Count > 1 ? d.Mean / (d.StdDev / std::sqrt(double(d.Count))) : std::nan("");

  categories.Finish();
  // The compared > 0 condition keeps maps with no common cell from counting as categorical with an
  // empty table.
  result_.categorical = categorical && result_.compared > 0 && categories.Count() <= kMaxCategories;
  if (result_.categorical) {
    const auto k = std::size_t(categories.Count());
    for (std::int32_t g = 0; g < categories.Count(); ++g) result_.categories.push_back(categories.ValueOf(g));
    result_.counts.assign(k * k, 0);
    pairs([&](float a, float b) {
      // The row is the first map's group and the column is the second's, so counts[i·k + j] holds
      // the cells with category i in the first map and j in the second.
      ++result_.counts[std::size_t(categories.GroupOf(a)) * k + std::size_t(categories.GroupOf(b))];
    });
    const double n = static_cast<double>(result_.compared);
    double diagonal = 0, chance = 0;
    for (std::size_t i = 0; i < k; ++i) {
      double row = 0, column = 0;
      for (std::size_t j = 0; j < k; ++j) {
        row += static_cast<double>(result_.counts[i * k + j]);
        column += static_cast<double>(result_.counts[j * k + i]);
      }
      diagonal += static_cast<double>(result_.counts[i * k + i]);
      chance += row * column;
    }
    result_.observedAgreement = diagonal / n;
    result_.chanceAgreement = chance / (n * n);
    // For example, n = 10 with counts 4, 1 / 1, 4 gives po = 0.8, row and column totals of 5, pe =
    // (25 + 25) / 100 = 0.5 and kappa = 0.6. pe reaches 1 when all cells fall in one category in
    // both maps, where the ratio would divide by zero.
    result_.kappa = result_.chanceAgreement < 1
                        ? (result_.observedAgreement - result_.chanceAgreement) / (1 - result_.chanceAgreement)
                        : std::nan("");
  }
  return !HasErrors();
}

std::string Compare::ReportText(const CompareResult& r) {
  std::string text = "Comparison of " + r.name1 + " with " + r.name2 + "\n\n";
  ReportTable fields({}, 2);
  fields.AddRow({"Cells", ReportCount(r.cells)});
  fields.AddRow({"Cells compared (values in both maps)", ReportCount(r.compared)});
  fields.AddRow({"Cells left out (null in either map)", ReportCount(r.cells - r.compared)});
  if (r.compared == 0) return text + fields.Text() + "\nNo cell holds a value in both maps.\n";
  const double share = 100.0 * static_cast<double>(r.equal) / static_cast<double>(r.compared);
  fields.AddRow({"Equal cells", ReportCount(r.equal)});
  fields.AddRow({"Equal cells, percent of compared", ReportPercent(share)});
  fields.AddRow({"Mean difference (" + r.name1 + " - " + r.name2 + ")", ReportNumber(r.meanDifference)});
  fields.AddRow({"Standard deviation of the difference", ReportNumber(r.stdDevDifference)});
  fields.AddRow({"Paired t", ReportNumber(r.pairedT)});
  fields.AddRow({"Degrees of freedom", ReportCount(r.compared - 1)});
  text += fields.Text();
  if (!r.categorical)
    return text + "\nThe maps are not categorical (whole numbers, at most 30 values together): no agreement table.\n";

  const std::size_t k = r.categories.size();
  std::vector<std::string> headings{r.name1 + " \\ " + r.name2};
  for (double v : r.categories) headings.push_back(r.classes2.Text(v));
  headings.push_back("Total");
  ReportTable agreement(std::move(headings));
  std::vector<std::int64_t> columnTotals(k, 0);
  for (std::size_t i = 0; i < k; ++i) {
    std::vector<std::string> line{r.classes1.Text(r.categories[i])};
    std::int64_t rowTotal = 0;
    for (std::size_t j = 0; j < k; ++j) {
      const std::int64_t n = r.counts[i * k + j];
      line.push_back(ReportCount(n));
      rowTotal += n;
      columnTotals[j] += n;
    }
    line.push_back(ReportCount(rowTotal));
    agreement.AddRow(std::move(line));
  }
  std::vector<std::string> totals{"Total"};
  for (std::int64_t n : columnTotals) totals.push_back(ReportCount(n));
  // The grand total is compared, which equals the sum of the table because the third sweep visits
  // the same pairs.
  totals.push_back(ReportCount(r.compared));
  agreement.AddRow(std::move(totals));
  text += "\nAgreement table (cells by category)\n\n" + agreement.Text() + "\n";

  ReportTable kappa({}, 2);
  kappa.AddRow({"Observed agreement", ReportNumber(r.observedAgreement)});
  kappa.AddRow({"Chance agreement", ReportNumber(r.chanceAgreement)});
  kappa.AddRow({"Cohen's kappa", ReportNumber(r.kappa)});
  return text + kappa.Text();
}

}  // namespace quorvan
