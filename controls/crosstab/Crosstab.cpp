/*
 * Builds a contingency table of two maps, or a frequency table of one, and writes it as a text
 * report. The setters store the paths, mode, labels and class names and open the report file.
 * ExecuteCrosstab then runs Tabulate, which reads the maps twice in parallel blocks of rows: first
 * to find each map's value groups, then to count value pairs into table_. ReportText turns table_
 * into the report. Codes 20 to 23 are added to the base command's error table.
 */
#include "controls/crosstab/Crosstab.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/ReportText.h"
#include "controls/common/ValueGroups.h"
#include "controls/common/Varray.h"
#include "controls/common/OperationMaps.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Crosstab::ExecuteCrosstab";

// The zero entry ends the list. The %d in the too-many message is filled with kMaxValues where
// that error is reported.
constexpr ErrorTableEntry kCrosstabEntries[] = {
    {Crosstab::kNoMap, "Map to tabulate not identified"},
    {Crosstab::kNoReport, "Report file not identified"},
    {Crosstab::kTooManyValues, "A map holds more than %d distinct values, too many for a table"},
    {Crosstab::kBadClassNames, "The names of a map's classes are not lines of a value, a tab and a name"},
    {0, nullptr},
};
// Links these entries to the base command's table.
const ErrorTable kCrosstabTable{&Command::BaseErrorTable(), kCrosstabEntries};

// Far more distinct float values than this cannot make kMaxValues groups of nearly equal ones;
// stopping there bounds the memory a continuous map would take.
constexpr std::size_t kMaxSeen = std::size_t(Crosstab::kMaxValues) * 64;

// Rows read and tabulated together by one thread.
constexpr std::int64_t kRowsAtOnce = 16;

}  // namespace

// A bad size is only recorded; the object is still built.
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
  // An empty path is stored too, and it selects the frequency layout in ReportText.
  map2_ = std::string(path);
  return true;
}

bool Crosstab::SetMode(std::int32_t mode) {
  // Any value is stored here. The control checks the range, and ReportText treats every value
  // other than CrosstabCOMPLETELY as counts only.
  mode_ = mode;
  return true;
}

bool Crosstab::SetClassNames(std::string_view map1Classes, std::string_view map2Classes) {
  // The && stops at the first map's failure, leaving the second map's names unparsed; one code 23
  // covers either map.
  if (classes1_.Parse(map1Classes) && classes2_.Parse(map2Classes)) return true;
  ReportError(kBadClassNames, "Crosstab::SetClassNames", 1, "");
  return false;
}

bool Crosstab::SetLabels(std::string_view map1Label, std::string_view map2Label) {
  // Empty labels fall back to the defaults, so a reset control still gets named rows and columns.
  label1_ = map1Label.empty() ? "Map 1" : std::string(map1Label);
  label2_ = map2Label.empty() ? "Map 2" : std::string(map2Label);
  return true;
}

bool Crosstab::SetToFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoReport, "Crosstab::SetToFile", 1, "");
    return false;
  }
  // The report file is opened at setup, so a path that cannot be written fails before any map is
  // read.
  return report_.Open(*this, "Crosstab::SetToFile", path);
}

bool Crosstab::ExecuteCrosstab() {
  // Stops with no new record when setup left no map path or no open report.
  if (map1_.empty() || !report_.IsOpen()) return false;
  StartProgress("\nCross-tabulating");
  // On failure the progress line is left open and no report is written.
  if (!Tabulate()) return false;
  ProgressLineEnd();
  return report_.Write(*this, kContext, ReportText());
}

// Two passes over blocks of rows on all cores, each block read straight from the files: the
// values of each map, gathered per thread and joined, then the counts of each pair, summed per
// thread. Sets and sums join alike in any order, so one thread and eight tabulate the same.
bool Crosstab::Tabulate() {
  const std::unique_ptr<Varray> first = OpenInputMap(rows_, columns_, map1_);
  if (!first) return false;
  std::unique_ptr<Varray> second;
  // The second map is opened only when it is named; a failure to open either map stops the run
  // before any transfer starts.
  if (!map2_.empty() && !(second = OpenInputMap(rows_, columns_, map2_))) return false;
  if (!first->BeginRowTransfer(false) || (second && !second->BeginRowTransfer(false))) return false;

  const std::size_t width = static_cast<std::size_t>(columns_);
  // Read failures on any thread only raise these flags, which are later passed to EndRowTransfer
  // instead of stopping the pass.
  std::atomic<bool> shortRead1{false}, shortRead2{false};
  // Calls visit(a, b, cells) for the cells of each block of rows, b null without a second map.
  struct Rows {
    std::vector<float> a, b;
  };
  // Each thread reuses its own buffers block after block, so they grow once and are not
  // reallocated for every block.
  PerThread<Rows> buffers;
  // Progress is marked for each row, on this thread, as each stretch of rows is done.
  const auto sweep = [&](const auto& visit, bool marked) {
    // Rows go in stretches of 512 (16 rows times 32) so progress can be marked on this thread
    // between stretches; 1000 rows make stretches of rows 0 to 511 and 512 to 999.
    for (std::int64_t stretch = 0; stretch < rows_; stretch += kRowsAtOnce * 32) {
      const std::int64_t stretchEnd = std::min<std::int64_t>(rows_, stretch + kRowsAtOnce * 32);
      ForEachBlock(stretch, stretchEnd, kRowsAtOnce, [&](std::int64_t from, std::int64_t to) {
        Rows& rows = buffers.local();
        const std::size_t cells = std::size_t(to - from) * width;
        rows.a.resize(cells);
        // A failed read only raises the flag; the block is still visited.
        if (!first->ReadRowsAt(std::int32_t(from), std::int32_t(to - from), rows.a.data())) shortRead1 = true;
        const float* b = nullptr;
        if (second) {
          rows.b.resize(cells);
          if (!second->ReadRowsAt(std::int32_t(from), std::int32_t(to - from), rows.b.data())) shortRead2 = true;
          b = rows.b.data();
        }
        // b stays null without a second map, and the visitors then count the first map alone.
        visit(rows.a.data(), b, cells);
      });
      // The first pass passes false and the second true, so each row is marked once per run.
      if (marked)
        for (std::int64_t row = stretch; row < stretchEnd; ++row) ProgressMark();
    }
  };
  // Ends both transfers, passing on any short read, and turns the error records into the result.
  const auto finish = [&] {
    first->EndRowTransfer(shortRead1, 0);
    if (second) second->EndRowTransfer(shortRead2, 0);
    return !HasErrors();
  };

  // The values of each map. Far more distinct values than a table can hold stop the pass.
  struct Seen {
    ValueGroups rows, columns;
  };
  PerThread<Seen> seen;
  std::atomic<bool> tooManyRows{false}, tooManyColumns{false};
  sweep([&](const float* a, const float* b, std::size_t cells) {
    // Once any thread passes the limit, later blocks are skipped instead of gathered.
    if (tooManyRows || tooManyColumns) return;
    Seen& here = seen.local();
    for (std::size_t i = 0; i < cells; ++i) {
      // With a second map, a cell's values are gathered only when both are non-null, so the groups
      // come from the same cells the table counts.
      if (IsNullCell(a[i])) continue;
      if (b) {
        if (IsNullCell(b[i])) continue;
        here.columns.Add(b[i]);
      }
      here.rows.Add(a[i]);
    }
    // Each thread checks its own sets after every block, so one overflowing set stops the rest
    // early; the joined sets are checked again below.
    if (here.rows.Seen() > kMaxSeen) tooManyRows = true;
    if (here.columns.Seen() > kMaxSeen) tooManyColumns = true;
  }, false);
  ValueGroups rowGroups, columnGroups;
  auto tooMany = [&](const std::string& label) {
    ReportError(kTooManyValues, kContext, 1, label, kMaxValues);
    return false;
  };
  // The sets are joined only when none overflowed, and clearing them frees their memory before the
  // counting pass.
  if (!tooManyRows && !tooManyColumns)
    for (const Seen& here : seen) {
      rowGroups.AddAll(here.rows);
      columnGroups.AddAll(here.columns);
    }
  seen.clear();
  // After a failed read the run ends here, with no table and no too-many record.
  if (shortRead1 || shortRead2) return finish();
  // stop ends the transfers before recording code 22 with the map's label.
  const auto stop = [&](const std::string& label) {
    finish();
    return tooMany(label);
  };
  // The first map is checked before the second, so only one label is reported even when both
  // overflow.
  if (tooManyRows || rowGroups.Seen() > kMaxSeen) return stop(label1_);
  if (tooManyColumns || columnGroups.Seen() > kMaxSeen) return stop(label2_);
  // Group counts are read only after Finish. kMaxSeen bounds the distinct values gathered, and
  // kMaxValues bounds the groups they form.
  rowGroups.Finish();
  columnGroups.Finish();
  if (rowGroups.Count() > kMaxValues) return stop(label1_);
  if (columnGroups.Count() > kMaxValues) return stop(label2_);

  table_ = CrosstabTable{};
  table_.cells = std::int64_t(rows_) * columns_;
  for (std::int32_t g = 0; g < rowGroups.Count(); ++g) table_.rowValues.push_back(rowGroups.ValueOf(g));
  for (std::int32_t g = 0; g < columnGroups.Count(); ++g) table_.columnValues.push_back(columnGroups.ValueOf(g));
  // Without a second map each table row holds a single count, so a cell's index is just its
  // first-map group.
  const std::size_t tableWidth = second ? table_.columnValues.size() : 1;
  const std::size_t tableCells = table_.rowValues.size() * tableWidth;
  struct Counts {
    std::vector<std::int64_t> counts;
    std::int64_t tabulated = 0;
  };
  // Each thread starts from its own zeroed table, so counting needs no locks.
  PerThread<Counts> counted([&] { return Counts{std::vector<std::int64_t>(tableCells, 0), 0}; });
  sweep([&](const float* a, const float* b, std::size_t cells) {
    Counts& here = counted.local();
    // Neighbouring cells mostly hold the same values: the last group of each map is kept.
    float lastA = Varray::kNullCell32, lastB = Varray::kNullCell32;
    std::size_t groupA = 0, groupB = 0;
    std::int64_t tabulated = 0;
    for (std::size_t i = 0; i < cells; ++i) {
      const float va = a[i];
      if (IsNullCell(va)) continue;
      // Bits are compared rather than values, so a change from 0 to -0 also looks the group up
      // again.
      if (std::memcmp(&va, &lastA, sizeof va) != 0) {
        lastA = va;
        // Example: with 4 column groups, a value in row group 2 starts at index 8, and a
        // second-map value in column group 3 makes index 11.
        groupA = std::size_t(rowGroups.GroupOfValue(va)) * tableWidth;
      }
      std::size_t index = groupA;
      if (b) {
        const float vb = b[i];
        // A null second value skips the cell, but a's cached group stays valid for the next cell.
        if (IsNullCell(vb)) continue;
        if (std::memcmp(&vb, &lastB, sizeof vb) != 0) {
          lastB = vb;
          groupB = std::size_t(columnGroups.GroupOfValue(vb));
        }
        index += groupB;
      }
      ++here.counts[index];
      ++tabulated;
    }
    // Added once per block, not once per cell.
    here.tabulated += tabulated;
  }, true);
  // Sums give the same table whatever order the threads finished in.
  table_.counts.assign(tableCells, 0);
  for (const Counts& here : counted) {
    for (std::size_t i = 0; i < tableCells; ++i) table_.counts[i] += here.counts[i];
    table_.tabulated += here.tabulated;
  }
  // The transfers end after counting, and the result follows the error records.
  return finish();
}

std::string Crosstab::ReportText() const {
  const CrosstabTable& t = table_;
  // A whole of zero prints "undefined" instead of dividing by zero.
  auto percent = [](std::int64_t part, std::int64_t whole) {
    return whole > 0 ? ReportPercent(100.0 * static_cast<double>(part) / static_cast<double>(whole))
                     : std::string("undefined");
  };

  // The frequency layout is used only when no second map was named. A named second map that held
  // no values takes the cross-tab layout with no value columns.
  if (t.columnValues.empty() && map2_.empty()) {
    std::string text = "Frequency table of " + label1_ + "\n\n";
    ReportTable counts({}, 2);
    counts.AddRow({"Cells", ReportCount(t.cells)});
    counts.AddRow({"Cells with values", ReportCount(t.tabulated)});
    // Null cells are all cells that were not tabulated.
    counts.AddRow({"Null cells", ReportCount(t.cells - t.tabulated)});
    text += counts.Text() + "\n";
    ReportTable frequencies({label1_, "Cells", "Percent"});
    for (std::size_t r = 0; r < t.rowValues.size(); ++r)
      frequencies.AddRow({classes1_.Text(t.rowValues[r]), ReportCount(t.counts[r]),
                          percent(t.counts[r], t.tabulated)});
    // The total's percent is 100, or "undefined" when no cell was tabulated.
    frequencies.AddRow({"Total", ReportCount(t.tabulated), percent(t.tabulated, t.tabulated)});
    return text + frequencies.Text();
  }

  const std::size_t rows = t.rowValues.size();
  const std::size_t columns = t.columnValues.size();
  std::vector<std::int64_t> rowTotals(rows, 0), columnTotals(columns, 0);
  // Totals are summed from the row-major counts: row r, column c sits at r times columns plus c.
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      rowTotals[r] += t.counts[r * columns + c];
      columnTotals[c] += t.counts[r * columns + c];
    }

  // One table: every count, each row's and each column's total and the grand total, as
  // `show` turns them into text with the row and column they belong to (-1: the total).
  using Show = std::function<std::string(std::int64_t, long, long)>;
  // show receives -1 as the row in the totals line and as the column in each row's total cell,
  // which lets one function pick its denominator.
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
  // Any mode other than CrosstabCOMPLETELY reports the counts alone.
  if (mode_ != CrosstabCOMPLETELY) return text;
  // A cell is divided by its row's total. The totals line (row -1) is divided by the grand total,
  // so a column total of 25 out of 100 tabulated reads 25 percent.
  text += table("Percent of the row total", [&](std::int64_t n, long r, long) {
    return percent(n, r < 0 ? t.tabulated : rowTotals[std::size_t(r)]);
  });
  // The mirror of the row table: the totals column (column -1) is divided by the grand total.
  text += table("Percent of the column total", [&](std::int64_t n, long, long c) {
    return percent(n, c < 0 ? t.tabulated : columnTotals[std::size_t(c)]);
  });
  text += table("Percent of the grand total", [&](std::int64_t n, long, long) { return percent(n, t.tabulated); });
  return text;
}

}  // namespace quorvan
