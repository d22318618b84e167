// The Regress control: fits worked by hand (an exact plane; a line with its standard errors),
// the fitted map, its members and failures in process, and a run through qv-invoke.

#include "controls/regress/Regress.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/common/OutsideControlIds.h"
#include "controls/regress/RegressXCtrl.h"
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
namespace ids = controls::regress;

constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

class RegressControl : public test::InProcessControl<CRegressXCtrl> {
 protected:
};

// y = 3 + 2·x1 − x2 on 3 x 3 cells, with x1 the column and x2 the square of the row; the cell
// where y is null still gets its fitted value, the one where x2 is null none.
TEST_F(RegressControl, AnExactPlane) {
  std::vector<double> y, x1, x2;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      x1.push_back(column);
      x2.push_back(row * row);
      y.push_back(3 + 2 * column - row * row);
    }
  y[4] = N;
  x2[8] = N;
  WriteMap(folder_ / "y.v", 3, 3, y);
  WriteMap(folder_ / "x1.v", 3, 3, x1);
  WriteMap(folder_ / "x2.v", 3, 3, x2);
  Regress op(3, 3);
  ASSERT_TRUE(op.SetDependentMap(Path("y.v")));
  ASSERT_TRUE(op.SetIndependentMaps({{Path("x1.v"), "Column"}, {Path("x2.v"), "RowSquared"}}));
  ASSERT_TRUE(op.SetForMap(Path("fit.v")) && op.SetToFile(Path("fit.txt")));
  ASSERT_TRUE(op.ExecuteRegress());
  const RegressResult& r = op.Result();
  EXPECT_EQ(r.used, 7);
  ASSERT_EQ(r.terms.size(), 3u);
  EXPECT_NEAR(r.terms[0].coefficient, 3, 1e-12);
  EXPECT_NEAR(r.terms[1].coefficient, 2, 1e-12);
  EXPECT_NEAR(r.terms[2].coefficient, -1, 1e-12);
  EXPECT_DOUBLE_EQ(r.rSquared, 1);
  EXPECT_LT(r.residualStandardError, 1e-12);
  EXPECT_EQ(r.degreesOfFreedom, 4);
  std::vector<double> fitted{3, 5, 7, 2, 4, 6, -1, 1, N};
  ExpectCells(ReadMap(folder_ / "fit.v", 3, 3), fitted, "fitted");
  const std::string report = ReadText(folder_ / "fit.txt");
  EXPECT_EQ(report.substr(0, report.find("\n\n")), "Regression of y.v on Column, RowSquared");
  EXPECT_NE(report.find("R squared                    1\n"), std::string::npos) << report;
  // An exact fit has no error to measure its terms against: t is undefined, not a quotient of
  // rounding noise.
  for (const RegressTerm& t : r.terms) {
    EXPECT_EQ(t.standardError, 0) << t.name;
    EXPECT_TRUE(std::isnan(t.t)) << t.name << " t = " << t.t;
  }
  const std::string terms = report.substr(report.find("t value"));
  std::size_t undefined = 0;
  for (std::size_t at = terms.find("undefined\n"); at != std::string::npos; at = terms.find("undefined\n", at + 1))
    ++undefined;
  EXPECT_EQ(undefined, 3u) << report;
}

// x = 1..4, y = 2, 3, 5, 4: Sxx = 5, Sxy = 4, so b1 = 0.8 and b0 = 3.5 − 2 = 1.5; the residuals
// −0.3, −0.1, 1.1, −0.7 give RSS 1.8 and s² = 0.9 on 2 degrees of freedom; SE(b1) = √(0.9 / 5),
// SE(b0) = √(0.9 · (1/4 + 2.5² / 5)); R² = 1 − 1.8 / 5.
TEST_F(RegressControl, ALineWorkedByHand) {
  WriteMap(folder_ / "y.v", 1, 4, {2, 3, 5, 4});
  WriteMap(folder_ / "x.v", 1, 4, {1, 2, 3, 4});
  DispatchDriver control(ComPtr<IDispatch>::Share(new CRegressXCtrl));
  control.Put(ids::Rows, Variant(std::int16_t{1}));
  control.Put(ids::Columns, Variant(std::int16_t{4}));
  control.Put(ids::DependentMap, Variant(Path("y.v")));
  control.Call(ids::AddIndependentMap, {Variant(Path("x.v")), Variant("X")});
  control.Put(ids::ToFile, Variant(Path("line.txt")));
  ASSERT_EQ(control.Call(ids::Regress).ToInt32(), 0);
  EXPECT_EQ(ReadText(folder_ / "line.txt"),
            "Regression of y.v on X\n"
            "\n"
            "Cells                             4\n"
            "Cells used (values in every map)  4\n"
            "Cells left out (null in any map)  0\n"
            "\n"
            "Term         Coefficient  Standard error    t value\n"
            "-----------  -----------  --------------  ---------\n"
            "(Intercept)          1.5        1.161895  1.2909944\n"
            "X                    0.8      0.42426407  1.8856181\n"
            "\n"
            "R squared                    0.64\n"
            "Residual standard error      0.9486833\n"
            "Residual degrees of freedom  2\n");
  EXPECT_FALSE(fs::exists(folder_ / "outtemp.v"));  // no ForMap was named
}

TEST_F(RegressControl, MembersAndFailures) {
  test::ExpectMembers(CRegressXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "ForMap", MemberKind::Property, VarType::Text},
                       {5, "DependentMap", MemberKind::Property, VarType::Text},
                       {6, "ToFile", MemberKind::Property, VarType::Text},
                       {7, "Regress", MemberKind::Method, VarType::Int32},
                       {11, "AddIndependentMap", MemberKind::Method, VarType::Int32}},
                      9u);
  EXPECT_EQ(Call(ids::AddIndependentMap, {Variant(std::string()), Variant("X")}), controls::scode_DataEntryFailure);
  WriteMap(folder_ / "y.v", 1, 3, {1, 2, 3});
  WriteMap(folder_ / "x.v", 1, 3, {1, 2, 4});
  WriteMap(folder_ / "x2.v", 1, 3, {2, 4, 8});
  WriteMap(folder_ / "xn.v", 1, 3, {1, N, N});
  const std::vector<std::string> inputs{"x.v", "x2.v", "xn.v", "y.v"};
  const std::vector<ControlCase> cases{
      {"ran", [](DispatchDriver&) {}, 0, {}, {"fit.v", "x.v", "x2.v", "xn.v", "y.v"}},
      {"no dependent map", [](DispatchDriver& c) { c.Put(ids::DependentMap, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Regress::SetDependentMap (Dependent map not identified)"}, inputs},
      {"no output", [](DispatchDriver& c) { c.Put(ids::ForMap, Variant(std::string())); }, kExecFailure,
       {"Fatal Error: Regress::ExecuteRegress (Neither a result map nor a report file was named)"}, inputs},
      {"collinear maps", [this](DispatchDriver& c) { c.Call(ids::AddIndependentMap, {Variant(Path("x2.v")), Variant("")}); },
       kExecFailure,
       {"Fatal Error: Regress::ExecuteRegress (The independent maps are collinear (or one is constant): no unique "
        "fit)"},
       inputs},
      {"too few cells", [this](DispatchDriver& c) { c.Call(ids::AddIndependentMap, {Variant(Path("xn.v")), Variant("")}); },
       kExecFailure,
       {"Fatal Error: Regress::ExecuteRegress (Too few cells with values in every map (1) for 3 coefficients)"},
       inputs},
      {"result over a folder", [this](DispatchDriver& c) { c.Put(ids::ForMap, Variant(Path(""))); }, kInitFailure,
       {"*Failed to create file"}, inputs},
  };
  test::RunControlCases<CRegressXCtrl>(
      cases, folder_.Path(),
      [this](DispatchDriver& c) {
        c.Put(ids::Rows, Variant(std::int16_t{1}));
        c.Put(ids::Columns, Variant(std::int16_t{3}));
        c.Put(ids::DependentMap, Variant(Path("y.v")));
        c.Call(ids::AddIndependentMap, {Variant(Path("x.v")), Variant("X")});
        c.Put(ids::ForMap, Variant(Path("fit.v")));
      },
      [this] { fs::remove(folder_ / "fit.v"); });

  DispatchDriver none(ComPtr<IDispatch>::Share(new CRegressXCtrl));
  none.Put(ids::Rows, Variant(std::int16_t{1}));
  none.Put(ids::Columns, Variant(std::int16_t{3}));
  none.Put(ids::DependentMap, Variant(Path("y.v")));
  EXPECT_EQ(none.Call(ids::Regress).ToInt32(), kInitFailure);
  test::ExpectRecords(test::PopErrors(none, ids::ErrorStack),
                      {"Fatal Error: Regress::SetIndependentMaps (No independent map was added)"});
}

TEST(RegressModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 1, 3, {3, 5, 7});
  WriteMap(folder / "temp2.v", 1, 3, {1, 2, 3});
  const auto run = module.Invoke("KLYN.KLYNRegressXCtrl.1",
                                 {"Rows=1", "Columns=3", "DependentMap=" + (folder / "temp1.v").string(),
                                  "AddIndependentMap(" + (folder / "temp2.v").string() + ",Slope)",
                                  "ForMap=" + (folder / "outtemp.v").string(), "Regress"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "AddIndependentMap -> 0x00000000\nRegress -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "outtemp.v", 1, 3), {3, 5, 7}, "fitted");
}

}  // namespace
}  // namespace quorvan
