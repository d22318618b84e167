// The Correlate control: a matrix worked by hand with the dependent map first, its members and
// failures in process, and a run through qv-invoke.

#include "controls/correlate/Correlate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/common/OutsideControlIds.h"
#include "controls/correlate/CorrelateXCtrl.h"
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
namespace ids = controls::correlate;

constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

// SetUp writes four 1 x 5 maps with titles. Those titles are the names the report and
// CorrelateResult use for the maps.
class CorrelateControl : public test::InProcessControl<CCorrelateXCtrl> {
 protected:
  void SetUp() override {
    InProcessControl::SetUp();
    // The fifth cell is null in E, so the first four are used: E and A share Σde = 4 over
    // Σd² = 5 each (r = 0.8); B = 2A (r = 1).
    WriteTitledMap("a.v", "A", {1, 2, 3, 4, 9});
    WriteTitledMap("b.v", "B", {2, 4, 6, 8, 1});
    // N is the null cell value, which drops the fifth cell from every correlation that uses E. In
    // that cell A holds 9 and B holds 1.
    WriteTitledMap("e.v", "E", {1, 3, 2, 4, N});
    // C is constant, so it has no spread. AMapWithoutSpreadHasNoCorrelation relies on this.
    WriteTitledMap("c.v", "C", {5, 5, 5, 5, 5});
  }
  void WriteTitledMap(const char* name, const char* title, const std::vector<double>& cells) {
    Varray map(1, 5);
    // ASSERT_TRUE inside a void helper returns only from the helper, so the test goes on with
    // whatever was written.
    ASSERT_TRUE(map.OpenVFile(Path(name), V_CREATE));
    map.SetMapTitle(title);
    for (int column = 0; column < 5; ++column) map.SetCell(cells[column], 0, column);
    map.CloseVFile();
  }
  // Adds two maps and sets E as the dependent map, so the report counts 3 maps and lists E first.
  void Prepare(DispatchDriver& c) const {
    c.Put(ids::Rows, Variant(std::int16_t{1}));
    c.Put(ids::Columns, Variant(std::int16_t{5}));
    c.Call(ids::AddMap, {Variant(Path("a.v"))});
    c.Call(ids::AddMap, {Variant(Path("b.v"))});
    c.Put(ids::DependentMap, Variant(Path("e.v")));
    c.Put(ids::ToFile, Variant(Path("r.txt")));
  }
};

TEST_F(CorrelateControl, MatrixWorkedByHand) {
  DispatchDriver control(ComPtr<IDispatch>::Share(new CCorrelateXCtrl));
  Prepare(control);
  ASSERT_EQ(control.Call(ids::Correlate).ToInt32(), 0);
  // The standard deviations divide by n − 1: √(5 / 3) = 1.2909944 for E and A, and twice that for
  // B = 2A. E's null in the fifth cell removes that cell from all three maps.
  EXPECT_EQ(ReadText(folder_ / "r.txt"),
            "Correlation of 3 maps\n"
            "\n"
            "Cells                             5\n"
            "Cells used (values in every map)  4\n"
            "Cells left out (null in any map)  1\n"
            "\n"
            "Map            Mean  Standard deviation\n"
            "-------------  ----  ------------------\n"
            "E (dependent)   2.5           1.2909944\n"
            "A               2.5           1.2909944\n"
            "B                 5           2.5819889\n"
            "\n"
            "Pearson correlation coefficients\n"
            "\n"
            "     E    A    B\n"
            "-  ---  ---  ---\n"
            "E    1  0.8  0.8\n"
            "A  0.8    1    1\n"
            "B  0.8    1    1\n");
}

TEST_F(CorrelateControl, AMapWithoutSpreadHasNoCorrelation) {
  // Uses the computing class directly, without the control. An empty dependent map is accepted and
  // means there is none.
  Correlate op(1, 5);
  ASSERT_TRUE(op.SetMaps({Path("a.v"), Path("c.v")}) && op.SetDependentMap("") && op.SetToFile(Path("r.txt")));
  ASSERT_TRUE(op.ExecuteCorrelate());
  const CorrelateResult& r = op.Result();
  // r is the 2 x 2 matrix flattened by row: r[0] is A with A, r[1] is A with C, and r[3] is C with
  // C.
  ASSERT_EQ(r.names, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(r.used, 5);
  EXPECT_DOUBLE_EQ(r.r[0], 1);
  // C's standard deviation is 0, so every coefficient that involves C is NaN, even C with itself.
  // Neither map has nulls, so all 5 cells are used.
  EXPECT_TRUE(std::isnan(r.r[1]));
  EXPECT_TRUE(std::isnan(r.r[3]));
  EXPECT_EQ(r.stdDevs[1], 0);
}

TEST_F(CorrelateControl, MembersAndFailures) {
  test::ExpectMembers(CCorrelateXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "ToFile", MemberKind::Property, VarType::Text},
                       {5, "DependentMap", MemberKind::Property, VarType::Text},
                       {6, "Correlate", MemberKind::Method, VarType::Int32},
                       {10, "AddMap", MemberKind::Method, VarType::Int32}},
                      8u);
  // An empty path passed to AddMap is refused at once, before any run.
  EXPECT_EQ(Call(ids::AddMap, {Variant(std::string())}), controls::scode_DataEntryFailure);
  // No case expects r.txt, so a failed run writes no report.
  const std::vector<std::string> inputs{"a.v", "b.v", "c.v", "e.v"};
  const std::vector<ControlCase> cases{
      {"one map", [](DispatchDriver& c) { c.Put(ids::DependentMap, Variant(std::string())); }, kExecFailure,
       {"Fatal Error: Correlate::ExecuteCorrelate (At least two maps are needed for a correlation)"}, inputs},
      {"no report file", [](DispatchDriver& c) { c.Put(ids::ToFile, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Correlate::SetToFile (Report file not identified)"}, inputs},
      {"missing map", [this](DispatchDriver& c) { c.Call(ids::AddMap, {Variant(Path("none.v"))}); }, kExecFailure,
       {"*Failed to open file"}, inputs},
  };
  // A control with one added map and the dependent one.
  test::RunControlCases<CCorrelateXCtrl>(
      cases, folder_.Path(),
      [this](DispatchDriver& c) {
        c.Put(ids::Rows, Variant(std::int16_t{1}));
        c.Put(ids::Columns, Variant(std::int16_t{5}));
        c.Call(ids::AddMap, {Variant(Path("a.v"))});
        c.Put(ids::DependentMap, Variant(Path("e.v")));
        c.Put(ids::ToFile, Variant(Path("r.txt")));
      },
      [] {});
}

TEST(CorrelateModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 1, 3, {1, 2, 3});
  WriteMap(folder / "temp2.v", 1, 3, {3, 2, 1});
  const std::string out = (folder / "r.txt").string();
  // Each argument is either a property assignment, a method call with its argument or a bare
  // method name. The output echoes one line per method call with its result code, and nothing for
  // property puts.
  const auto run = module.Invoke("KLYN.KLYNCorrelateXCtrl.1",
                                 {"Rows=1", "Columns=3", "AddMap(" + (folder / "temp1.v").string() + ")",
                                  "AddMap(" + (folder / "temp2.v").string() + ")", "ToFile=" + out, "Correlate"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "AddMap -> 0x00000000\nAddMap -> 0x00000000\nCorrelate -> 0x00000000\n");
  // WriteMap writes no title, so the maps are named by their file names in the report.
  EXPECT_NE(ReadText(out).find("temp1.v  temp2.v\n"), std::string::npos) << ReadText(out);
  // temp2 reverses temp1, which gives a correlation of -1.
  EXPECT_NE(ReadText(out).find("temp1.v        1       -1\n"), std::string::npos) << ReadText(out);
}

}  // namespace
}  // namespace quorvan
