// The Compare control: comparisons worked by hand (the paired t, the agreement table and
// Cohen's kappa), its members and failures in process, and a run through qv-invoke.

#include "controls/compare/Compare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/common/OutsideControlIds.h"
#include "controls/compare/CompareXCtrl.h"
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
namespace ids = controls::compare;

// The status codes the control cases below expect: kInitFailure where emptying one property fails
// the hand-over, kExecFailure where every property is set but the run fails on the maps.
constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

// Compare writes its two vectors as maps in the fixture's folder_, so each call overwrites a.v,
// b.v and out.txt from the call before.
class CompareControl : public test::InProcessControl<CCompareXCtrl> {
 protected:

  // Compares two 1 x n maps and returns the operation's result.
  CompareResult Compare(const std::vector<double>& a, const std::vector<double>& b) {
    WriteMap(folder_ / "a.v", 1, int(a.size()), a);
    WriteMap(folder_ / "b.v", 1, int(b.size()), b);
    // Both dimensions come from a alone, so callers pass vectors of equal length, as every case
    // here does.
    quorvan::Compare op(1, int(a.size()));
    EXPECT_TRUE(op.SetMap1(Path("a.v")) && op.SetMap2(Path("b.v")) && op.SetOutputFile(Path("out.txt")));
    EXPECT_TRUE(op.ExecuteCompare());
    return op.Result();
  }
};

// d = a - b = 0, -1, 0, 0: mean -0.25, standard deviation √(0.75 / 3) = 0.5, t = -0.25 / (0.5 / 2).
// Agreement: diagonal 1 + 2 of 4; row totals 2, 2 and column totals 1, 3 give pe = 8 / 16,
// so kappa (0.75 - 0.5) / 0.5.
TEST_F(CompareControl, WorkedByHand) {
  // The fifth pair holds N, a null cell, so it is left out: 5 cells, 4 compared, 1 left out. Of
  // the pairs (1,1), (1,2), (2,2), (2,2), three are equal.
  const CompareResult r = Compare({1, 1, 2, 2, N}, {1, 2, 2, 2, 4});
  EXPECT_EQ(r.compared, 4);
  EXPECT_EQ(r.equal, 3);
  EXPECT_DOUBLE_EQ(r.meanDifference, -0.25);
  EXPECT_DOUBLE_EQ(r.stdDevDifference, 0.5);
  EXPECT_DOUBLE_EQ(r.pairedT, -1);
  ASSERT_TRUE(r.categorical);
  EXPECT_EQ(r.categories, (std::vector<double>{1, 2}));
  // The counts run row by row, with a's category down and b's across: (1,1) 1, (1,2) 1, (2,1) 0,
  // (2,2) 2, the table the report prints.
  EXPECT_EQ(r.counts, (std::vector<std::int64_t>{1, 1, 0, 2}));
  EXPECT_DOUBLE_EQ(r.kappa, 0.5);
  EXPECT_EQ(ReadText(folder_ / "out.txt"),
            "Comparison of a.v with b.v\n"
            "\n"
            "Cells                                 5\n"
            "Cells compared (values in both maps)  4\n"
            "Cells left out (null in either map)   1\n"
            "Equal cells                           3\n"
            "Equal cells, percent of compared      75.00\n"
            "Mean difference (a.v - b.v)           -0.25\n"
            "Standard deviation of the difference  0.5\n"
            "Paired t                              -1\n"
            "Degrees of freedom                    3\n"
            "\n"
            "Agreement table (cells by category)\n"
            "\n"
            "a.v \\ b.v  1  2  Total\n"
            "---------  -  -  -----\n"
            "1          1  1      2\n"
            "2          0  2      2\n"
            "Total      1  3      4\n"
            "\n"
            "Observed agreement  0.75\n"
            "Chance agreement    0.5\n"
            "Cohen's kappa       0.5\n");
}

TEST_F(CompareControl, Cases) {
  {
    SCOPED_TRACE("identical categorical maps agree completely");
    // Every difference is 0, so the spread is 0 and t is 0 / 0. The categories 3, 1, 2 have counts
    // 2, 1, 2, which give pe = 9 / 25 and po = 1, so kappa is (1 - 0.36) / 0.64 = 1.
    const CompareResult r = Compare({3, 1, 2, 3, 1}, {3, 1, 2, 3, 1});
    EXPECT_EQ(r.equal, 5);
    EXPECT_DOUBLE_EQ(r.kappa, 1);
    EXPECT_TRUE(std::isnan(r.pairedT));  // no spread in the differences
  }
  {
    SCOPED_TRACE("a single category leaves kappa undefined");
    // With one category, po and pe are both 1, so kappa is 0 / 0, which the report writes as
    // undefined.
    const CompareResult r = Compare({4, 4}, {4, 4});
    EXPECT_TRUE(r.categorical);
    EXPECT_TRUE(std::isnan(r.kappa));
    EXPECT_NE(ReadText(folder_ / "out.txt").find("Cohen's kappa       undefined\n"), std::string::npos);
  }
  {
    SCOPED_TRACE("fractions are not categories");
    // 1.5 is no whole number, so no agreement table is made; equal still counts the exact matches
    // 1.5 and 2.
    const CompareResult r = Compare({1.5, 2, 3}, {1.5, 2, 4});
    EXPECT_FALSE(r.categorical);
    EXPECT_EQ(r.equal, 2);
    EXPECT_NE(ReadText(folder_ / "out.txt").find("not categorical"), std::string::npos);
  }
  {
    SCOPED_TRACE("more than 30 values are not categories");
    // The values 0 to 30 are whole numbers, but there are 31 of them, one more than 30.
    std::vector<double> a(31);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = double(i);
    EXPECT_FALSE(Compare(a, a).categorical);
  }
  {
    SCOPED_TRACE("a constant difference other than 0 has an infinite t");
    // Every difference is 1, so the mean is 1 and the spread is 0, and t is 1 / 0.
    EXPECT_TRUE(std::isinf(Compare({1, 2, 3}, {0, 1, 2}).pairedT));
  }
  {
    SCOPED_TRACE("no cell in both maps");
    // Each cell is null in one map or the other, so no pair is compared and the report prints that
    // sentence.
    const CompareResult r = Compare({1, N}, {N, 2});
    EXPECT_EQ(r.compared, 0);
    EXPECT_NE(ReadText(folder_ / "out.txt").find("No cell holds a value in both maps.\n"), std::string::npos);
  }
}

TEST_F(CompareControl, MembersAndFailures) {
  test::ExpectMembers(CCompareXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "OutputFile", MemberKind::Property, VarType::Text},
                       {5, "Map1", MemberKind::Property, VarType::Text},
                       {6, "Map2", MemberKind::Property, VarType::Text},
                       {7, "Compare", MemberKind::Method, VarType::Int32},
                       {8, "Map1Classes", MemberKind::Property, VarType::Text},
                       {9, "Map2Classes", MemberKind::Property, VarType::Text}},
                      10u);
  // a.v matches the 2 x 2 that the setup hands over, but b.v holds 2 x 1 cells, so the case that
  // empties nothing fails on b.v's header at run time.
  WriteMap(folder_ / "a.v", 2, 2, {1, 2, 3, 4});
  WriteMap(folder_ / "b.v", 2, 1, {1, 2});
  const std::vector<std::string> inputs{"a.v", "b.v"};
  // Each case gives a name, an action on the driver, the expected status code and error records,
  // and its input files; the first three actions each empty one property that the setup below
  // fills.
  const std::vector<ControlCase> cases{
      {"no second map", [](DispatchDriver& c) { c.Put(ids::Map2, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Compare::SetMap2 (Second map not identified)"}, inputs},
      {"no first map", [](DispatchDriver& c) { c.Put(ids::Map1, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Compare::SetMap1 (First map not identified)"}, inputs},
      {"no output file", [](DispatchDriver& c) { c.Put(ids::OutputFile, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Compare::SetOutputFile (Output file not identified)"}, inputs},
      {"maps of other sizes", [](DispatchDriver&) {}, kExecFailure,
       {"*Dimensions in file header don't match VArray"}, inputs},
  };
  test::RunControlCases<CCompareXCtrl>(
      cases, folder_.Path(),
      [this](DispatchDriver& c) {
        // The setup hands over every property, so in each case only that case's own action, or
        // b.v's size, makes the control fail.
        c.Put(ids::Rows, Variant(std::int16_t{2}));
        c.Put(ids::Columns, Variant(std::int16_t{2}));
        c.Put(ids::Map1, Variant(Path("a.v")));
        c.Put(ids::Map2, Variant(Path("b.v")));
        c.Put(ids::OutputFile, Variant(Path("out.txt")));
      },
      [] {});
}

// Runs the registered module in another process: each Name=value argument sets a property, and the
// bare Compare calls the method, whose status is printed in hex.
TEST(CompareModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  // The maps are equal, with categories 1 and 2 at counts 1 and 2: po = 1 and pe = 1/9 + 4/9 =
  // 5/9, so kappa is (1 - 5/9) / (4/9) = 1.
  WriteMap(folder / "temp1.v", 1, 3, {1, 2, 2});
  WriteMap(folder / "temp2.v", 1, 3, {1, 2, 2});
  const std::string out = (folder / "compare.txt").string();
  const auto run = module.Invoke("KLYN.KLYNCompareXCtrl.1",
                                 {"Rows=1", "Columns=3", "Map1=" + (folder / "temp1.v").string(),
                                  "Map2=" + (folder / "temp2.v").string(), "OutputFile=" + out, "Compare"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Compare -> 0x00000000\n");
  EXPECT_NE(ReadText(out).find("Cohen's kappa       1\n"), std::string::npos) << ReadText(out);
}

}  // namespace
}  // namespace quorvan
