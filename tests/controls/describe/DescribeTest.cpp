// The Describe control: a report worked by hand, the statistics' edge cases, its members and
// failures in process, and a run through qv-invoke.

#include "controls/describe/Describe.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "controls/common/OutsideControlIds.h"
#include "controls/describe/DescribeXCtrl.h"
#include "tests/support/ControlCases.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/InProcessControl.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
using quorvan::test::ControlCase;
namespace ids = controls::describe;

constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

class DescribeControl : public test::InProcessControl<CDescribeXCtrl> {
 protected:
  // The map is 3 x 4 and holds the values 1 to 10 plus two nulls.
  void SetUp() override {
    InProcessControl::SetUp();
    // The values 1 to 10 and two nulls.
    WriteMap(folder_ / "in.v", 3, 4, {1, 2, N, 3, 4, 5, 6, 7, N, 8, 9, 10});
  }
  void Prepare(DispatchDriver& c) const {
    c.Put(ids::Rows, Variant(std::int16_t{3}));
    c.Put(ids::Columns, Variant(std::int16_t{4}));
    c.Put(ids::DescribeMap, Variant(Path("in.v")));
    c.Put(ids::ReportFile, Variant(Path("report.txt")));
  }
};

// Worked by hand: n = 10, mean 5.5, Σd² = 82.5 so variance 82.5 / 9; Σd³ = 0; Σd⁴ = 1208.625 so
// kurtosis 120.8625 / 8.25² − 3; quartiles at positions 2.25, 4.5, 6.75 of 1..10; Sturges'
// ⌈log2 10⌉ + 1 = 5 classes of width 1.8, two values each.
TEST_F(DescribeControl, ReportWorkedByHand) {
  // Quartile positions are zero-based, p × (n − 1). Position 2.25 falls between 3 and 4, giving
  // 3.25. Also, √(82.5 / 9) = 3.0276504, 3.0276504 / 5.5 = 0.55048188, and 120.8625 / 68.0625 − 3
  // = −1.2242424.
  DispatchDriver control(ComPtr<IDispatch>::Share(new CDescribeXCtrl));
  Prepare(control);
  ASSERT_EQ(control.Call(ids::Describe).ToInt32(), 0);
  // The classes run 1, 2.8, 4.6, 6.4, 8.2, 10. Each holds two of the values, and 10 falls into the
  // last class.
  EXPECT_EQ(ReadText(folder_ / "report.txt"),
            "Description of in.v\n"
            "\n"
            "Cells                     12\n"
            "Null cells                2\n"
            "Cells with values         10\n"
            "Minimum                   1\n"
            "Maximum                   10\n"
            "Range                     9\n"
            "Mean                      5.5\n"
            "Standard deviation        3.0276504\n"
            "Coefficient of variation  0.55048188\n"
            "Skewness                  0\n"
            "Kurtosis (excess)         -1.2242424\n"
            "Lower quartile            3.25\n"
            "Median                    5.5\n"
            "Upper quartile            7.75\n"
            "\n"
            "Histogram: a class holds the values from its lower bound up to, not including, its upper\n"
            "bound; the last class also holds the maximum.\n"
            "\n"
            "From   To  Cells  Percent  Cumulative percent\n"
            "----  ---  -----  -------  ------------------\n"
            "   1  2.8      2    20.00               20.00\n"
            " 2.8  4.6      2    20.00               40.00\n"
            " 4.6  6.4      2    20.00               60.00\n"
            " 6.4  8.2      2    20.00               80.00\n"
            " 8.2   10      2    20.00              100.00\n");
}

TEST_F(DescribeControl, NumbersIgnoreADecimalCommaLocale) {
  // The name is copied into a string because a later setlocale call can overwrite the buffer that
  // setlocale returns.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  DispatchDriver control(ComPtr<IDispatch>::Share(new CDescribeXCtrl));
  Prepare(control);
  const std::int32_t result = control.Call(ids::Describe).ToInt32();
  // The locale is restored before the ASSERT, because a failing ASSERT would return before any
  // later restore.
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_EQ(result, 0);
  const std::string report = ReadText(folder_ / "report.txt");
  EXPECT_NE(report.find("Standard deviation        3.0276504\n"), std::string::npos) << report;
  // The report must still use a decimal point while the locale would use a comma.
  EXPECT_NE(report.find(" 2.8  4.6      2    20.00               40.00\n"), std::string::npos) << report;
}

TEST_F(DescribeControl, StatisticsOfSmallAndFlatMaps) {
  const struct {
    const char* name;
    std::vector<double> cells;  // 1 x 4
    std::vector<std::string> lines;
  } cases[] = {
      {"one value", {N, 7, N, N},
       {"Standard deviation        undefined\n", "Skewness                  undefined\n", "Median                    7\n",
        "   7   7      1   100.00              100.00\n"}},
      {"equal values", {3, 3, 3, 3},
       {"Standard deviation        0\n", "Kurtosis (excess)         undefined\n", "Upper quartile            3\n",
        "   3   3      4   100.00              100.00\n"}},
      {"no value", {N, N, N, N}, {"Cells with values  0\n", "The map holds no values to describe.\n"}},
      {"even count", {4, 1, 3, 2}, {"Lower quartile            1.75\n", "Median                    2.5\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMap(folder_ / "row.v", 1, 4, c.cells);
    // Each case writes row.v again and builds its own Describe, so no state carries from one case
    // to the next.
    Describe op(1, 4);
    ASSERT_TRUE(op.SetDescribeMap(Path("row.v")) && op.SetReportFile(Path("row.txt")));
    ASSERT_TRUE(op.ExecuteDescribe());
    const std::string report = ReadText(folder_ / "row.txt");
    for (const std::string& line : c.lines) EXPECT_NE(report.find(line), std::string::npos) << line << report;
  }
}

TEST_F(DescribeControl, HistogramBoundsDecideTheClass) {
  // 0.3 / 0.1 lands just below 3 in floating point; the bound puts it in class 3 of 0.1 each.
  std::vector<float> values{0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  const auto classes = Describe::Histogram(values, 0, 0.5f);
  ASSERT_EQ(classes.size(), 5u);
  // The total of 6 shows that every value lands in exactly one class.
  std::int64_t total = 0;
  for (const auto& c : classes) total += c.cells;
  EXPECT_EQ(total, 6);
  EXPECT_EQ(classes.back().cells, 2);  // 0.4 and the maximum
}

TEST_F(DescribeControl, Members) {
  // Seven members are listed. The total of 8 also counts AboutBox, as the note says.
  test::ExpectMembers(CDescribeXCtrl::Table(),
                      {{1, "Rows", MemberKind::Property, VarType::Int16},
                       {2, "Columns", MemberKind::Property, VarType::Int16},
                       {3, "ReportFile", MemberKind::Property, VarType::Text},
                       {4, "DescribeMap", MemberKind::Property, VarType::Text},
                       {5, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {6, "Describe", MemberKind::Method, VarType::Int32},
                       {7, "MapClasses", MemberKind::Property, VarType::Text}},
                      8u);  // and AboutBox
}

TEST_F(DescribeControl, Failures) {
  WriteMap(folder_ / "small.v", 2, 2, {1, 2, 3, 4});
  const std::string oldReport = "kept\n";
  // Runs between cases and puts back "kept" as report.txt. remove_all clears whatever stands at
  // that path first, file or folder.
  auto restore = [&] {
    fs::remove_all(folder_ / "report.txt");
    std::ofstream(folder_ / "report.txt") << oldReport;
  };
  const std::vector<ControlCase> cases{
      {"no map", [](DispatchDriver& c) { c.Put(ids::DescribeMap, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Describe::SetDescribeMap (Map to describe not identified)"}, {"in.v", "report.txt", "small.v"}},
      {"no report file", [](DispatchDriver& c) { c.Put(ids::ReportFile, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Describe::SetReportFile (Report file not identified)"}, {"in.v", "report.txt", "small.v"}},
      {"report over a folder", [this](DispatchDriver& c) { c.Put(ids::ReportFile, Variant(Path(""))); }, kInitFailure,
       {"*Failed to create file"}, {"in.v", "report.txt", "small.v"}},
      {"missing map", [this](DispatchDriver& c) { c.Put(ids::DescribeMap, Variant(Path("missing.v"))); },
       kExecFailure, {"*Failed to open file"}, {"in.v", "report.txt", "small.v"}},
      {"map of other dimensions", [this](DispatchDriver& c) { c.Put(ids::DescribeMap, Variant(Path("small.v"))); },
       kExecFailure, {"*Dimensions in file header don't match VArray"}, {"in.v", "report.txt", "small.v"}},
  };
  test::RunControlCases<CDescribeXCtrl>(cases, folder_.Path(), [this](DispatchDriver& c) { Prepare(c); }, restore);
  // Every failure left the earlier report alone.
  EXPECT_EQ(ReadText(folder_ / "report.txt"), oldReport);
  DispatchDriver fresh(ComPtr<IDispatch>::Share(new CDescribeXCtrl));
  // Without Rows and Columns set, a new control fails with 0x80040001, as in the Configure tests.
  EXPECT_EQ(fresh.Call(ids::Describe).ToInt32(), static_cast<std::int32_t>(0x80040001));
}

TEST(DescribeModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  // The values 2, 4 and 6 with one null give a mean of 4 and one null cell.
  WriteMap(folder / "temp1.v", 2, 2, {2, 4, N, 6});
  const std::string report = (folder / "described.txt").string();
  const auto run = module.Invoke("KLYN.KLYNDescribeXCtrl.1",
                                 {"Rows=2", "Columns=2", "DescribeMap=" + (folder / "temp1.v").string(),
                                  "ReportFile=" + report, "Describe"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Describe -> 0x00000000\n");
  const std::string text = ReadText(report);
  EXPECT_NE(text.find("Mean                      4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Null cells                1\n"), std::string::npos) << text;

  // The same control is reached by its class id instead of its name. With no DescribeMap set, the
  // output carries the result code followed by the fatal error record.
  const auto failed = module.Invoke("{5B3427A7-15CD-11D3-9FF4-004033E09298}",
                                    {"Rows=2", "Columns=2", "ReportFile=" + report, "Describe"});
  EXPECT_EQ(failed.out,
            "Describe -> 0x80040003\n"
            "Fatal Error: Describe::SetDescribeMap (Map to describe not identified)\n");
}

}  // namespace
}  // namespace quorvan
