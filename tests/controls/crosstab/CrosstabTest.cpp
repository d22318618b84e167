// The Crosstab control: tables worked by hand (counts and the three percentages, the
// frequency table of one map), its members and failures in process, and a run through
// qv-invoke.

#include "controls/crosstab/Crosstab.h"

#include <gtest/gtest.h>

#include "controls/common/OutsideControlIds.h"
#include "controls/crosstab/CrosstabXCtrl.h"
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
namespace ids = controls::crosstab;

constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

class CrosstabControl : public test::InProcessControl<CCrosstabXCtrl> {
 protected:
  void SetUp() override {
    InProcessControl::SetUp();
    // Pairs (1,5) (1,5) (2,5) (2,6); a null in either map leaves two cells out.
    WriteMap(folder_ / "soils.v", 2, 3, {1, 1, 2, 2, 2, N});
    WriteMap(folder_ / "yield.v", 2, 3, {5, 5, 5, 6, N, 6});
  }
  void Prepare(DispatchDriver& c) const {
    c.Put(ids::Rows, Variant(std::int16_t{2}));
    c.Put(ids::Columns, Variant(std::int16_t{3}));
    c.Put(ids::Map1, Variant(Path("soils.v")));
    c.Put(ids::Map2, Variant(Path("yield.v")));
    c.Put(ids::Map1Label, Variant("Soils"));
    c.Put(ids::Map2Label, Variant("Yield"));
    c.Put(ids::ToFile, Variant(Path("table.txt")));
  }
  // Builds a new control, applies Prepare() and then the change, runs Crosstab and returns the
  // report. A failed run is flagged but does not stop the test, and the report is still read.
  std::string Run(const std::function<void(DispatchDriver&)>& change) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CCrosstabXCtrl));
    Prepare(control);
    change(control);
    EXPECT_EQ(control.Call(ids::Crosstab).ToInt32(), 0);
    return ReadText(folder_ / "table.txt");
  }
};

// Soils 1 pairs with Yield 5 twice. Soils 2 pairs once with 5 and once with 6. That gives rows 2 0
// and 1 1, column totals 3 and 1, and a grand total of 4.
const char* const kCounts =
    "Cross-tabulation of Soils (rows) by Yield (columns)\n"
    "\n"
    "Cells                                  6\n"
    "Cells tabulated (values in both maps)  4\n"
    "Cells left out (null in either map)    2\n"
    "\n"
    "Cell counts\n"
    "\n"
    "Soils \\ Yield  5  6  Total\n"
    "-------------  -  -  -----\n"
    "1              2  0      2\n"
    "2              1  1      2\n"
    "Total          3  1      4\n";

TEST_F(CrosstabControl, CountsWorkedByHand) { EXPECT_EQ(Run([](DispatchDriver&) {}), kCounts); }

TEST_F(CrosstabControl, CompletelyAddsThePercentages) {
  // Mode 1 appends the row, column and grand-total percentage tables after the counts. For
  // example, 2 / 3 of Yield 5 falls in Soils 1, which is 66.67.
  const std::string report = Run([](DispatchDriver& c) { c.Put(ids::Mode, Variant(std::int32_t{1})); });
  EXPECT_EQ(report, std::string(kCounts) +
                        "\n"
                        "Percent of the row total\n"
                        "\n"
                        "Soils \\ Yield       5      6   Total\n"
                        "-------------  ------  -----  ------\n"
                        "1              100.00   0.00  100.00\n"
                        "2               50.00  50.00  100.00\n"
                        "Total           75.00  25.00  100.00\n"
                        "\n"
                        "Percent of the column total\n"
                        "\n"
                        "Soils \\ Yield       5       6   Total\n"
                        "-------------  ------  ------  ------\n"
                        "1               66.67    0.00   50.00\n"
                        "2               33.33  100.00   50.00\n"
                        "Total          100.00  100.00  100.00\n"
                        "\n"
                        "Percent of the grand total\n"
                        "\n"
                        "Soils \\ Yield      5      6   Total\n"
                        "-------------  -----  -----  ------\n"
                        "1              50.00   0.00   50.00\n"
                        "2              25.00  25.00   50.00\n"
                        "Total          75.00  25.00  100.00\n");
}

TEST_F(CrosstabControl, OneMapGivesItsFrequencies) {
  const std::string report = Run([](DispatchDriver& c) {
    // With Map2 empty the control writes a frequency table of Map1. With the label empty it falls
    // back to "Map 1".
    c.Put(ids::Map2, Variant(std::string()));
    c.Put(ids::Map1Label, Variant(std::string()));
  });
  // Soils has five values: two 1s and three 2s, giving 40% and 60%.
  EXPECT_EQ(report,
            "Frequency table of Map 1\n"
            "\n"
            "Cells              6\n"
            "Cells with values  5\n"
            "Null cells         1\n"
            "\n"
            "Map 1  Cells  Percent\n"
            "-----  -----  -------\n"
            "1          2    40.00\n"
            "2          3    60.00\n"
            "Total      5   100.00\n");
}

TEST_F(CrosstabControl, NearlyEqualValuesAreOneValue) {
  // 1.000001 is counted as 1, so the output matches kCounts exactly, down to the row label.
  WriteMap(folder_ / "soils.v", 2, 3, {1, 1.000001, 2, 2, 2, N});
  EXPECT_EQ(Run([](DispatchDriver&) {}), kCounts);
}

TEST_F(CrosstabControl, MembersAndRefusals) {
  // Twelve members are listed; the total of 13 includes one member not listed here.
  test::ExpectMembers(CCrosstabXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "Map1", MemberKind::Property, VarType::Text},
                       {5, "Map2", MemberKind::Property, VarType::Text},
                       {6, "Mode", MemberKind::Property, VarType::Int32},
                       {7, "ToFile", MemberKind::Property, VarType::Text},
                       {8, "Map1Label", MemberKind::Property, VarType::Text},
                       {9, "Map2Label", MemberKind::Property, VarType::Text},
                       {10, "Crosstab", MemberKind::Method, VarType::Int32},
                       {11, "Map1Classes", MemberKind::Property, VarType::Text},
                       {12, "Map2Classes", MemberKind::Property, VarType::Text}},
                      13u);
  DispatchDriver control(ComPtr<IDispatch>::Share(new CCrosstabXCtrl));
  EXPECT_EQ(control.Get(ids::Mode).ToInt32(), 0);
  // 2 is refused, and the earlier value stays until 1 is put.
  EXPECT_EQ(test::PutCode(control, ids::Mode, Variant(std::int32_t{2})), kInvalidPropertyValue);
  EXPECT_EQ(test::PutCode(control, ids::Mode, Variant(std::int32_t{1})), 0);
  EXPECT_EQ(control.Get(ids::Mode).ToInt32(), 1);
}

TEST_F(CrosstabControl, Failures) {
  // A map of more than 1000 distinct values makes no table.
  std::vector<double> many(1001 * 2);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = double(i % 1001);
  WriteMap(folder_ / "many.v", 2, 1001, many);
  const std::vector<std::string> inputs{"many.v", "soils.v", "yield.v"};
  const std::vector<ControlCase> cases{
      {"no first map", [](DispatchDriver& c) { c.Put(ids::Map1, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Crosstab::SetMap1 (Map to tabulate not identified)"}, inputs},
      {"no report file", [](DispatchDriver& c) { c.Put(ids::ToFile, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Crosstab::SetToFile (Report file not identified)"}, inputs},
      {"report in a missing folder", [this](DispatchDriver& c) { c.Put(ids::ToFile, Variant(Path("no/t.txt"))); },
       kInitFailure, {"*Failed to create file"}, inputs},
      {"missing second map", [this](DispatchDriver& c) { c.Put(ids::Map2, Variant(Path("none.v"))); }, kExecFailure,
       {"*Failed to open file"}, inputs},
      {"too many values",
       [this](DispatchDriver& c) {
         // The wider map needs Columns 1001. Map2 is cleared, so the single-map frequency path is
         // the one that meets the limit.
         c.Put(ids::Columns, Variant(std::int16_t{1001}));
         c.Put(ids::Map1, Variant(Path("many.v")));
         c.Put(ids::Map2, Variant(std::string()));
         c.Put(ids::Map1Label, Variant("Many"));
       },
       kExecFailure,
       {"Fatal Error: Crosstab::ExecuteCrosstab (A map holds more than 1000 distinct values, too many for a table (Many))"},
       inputs},
  };
  // Every case starts from the fixture's Prepare(), and nothing needs restoring between cases.
  test::RunControlCases<CCrosstabXCtrl>(cases, folder_.Path(), [this](DispatchDriver& c) { Prepare(c); }, [] {});
}

TEST(CrosstabModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 1, 3, {1, 2, 2});
  WriteMap(folder / "temp2.v", 1, 3, {7, 7, 8});
  const std::string table = (folder / "table.txt").string();
  const auto run = module.Invoke("KLYN.KLYNCrosstabXCtrl.1",
                                 {"Rows=1", "Columns=3", "Map1=" + (folder / "temp1.v").string(),
                                  "Map2=" + (folder / "temp2.v").string(), "Map1Label=A", "Map2Label=B",
                                  "Mode=1", "ToFile=" + table, "Crosstab"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Crosstab -> 0x00000000\n");
  EXPECT_NE(ReadText(table).find("A \\ B  7  8  Total\n"), std::string::npos) << ReadText(table);
}

}  // namespace
}  // namespace quorvan
