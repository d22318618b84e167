// The Relate control: a weighted sum worked by hand, its members and failures in process, and a
// run through qv-invoke.

#include "controls/relate/Relate.h"

#include <gtest/gtest.h>

#include "controls/common/OutsideControlIds.h"
#include "controls/relate/RelateXCtrl.h"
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
namespace ids = controls::relate;

constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

class RelateControl : public test::InProcessControl<CRelateXCtrl> {
 protected:
  void SetUp() override {
    InProcessControl::SetUp();
    WriteMap(folder_ / "a.v", 1, 5, {1, 2, 3, N, 2.0000001});
    WriteMap(folder_ / "b.v", 1, 5, {5, 5, 6, 5, 7});
  }
  void Prepare(DispatchDriver& c) const {
    c.Put(ids::Rows, Variant(std::int16_t{1}));
    c.Put(ids::Columns, Variant(std::int16_t{5}));
    c.Put(ids::ForMap, Variant(Path("out.v")));
  }
};

// 1 x (a = 2) + 10 x (b = 5): 0 + 10, 1 + 10, 0 + 0, null (a is null), 1 + 0 (nearly 2).
TEST_F(RelateControl, WeightedSumWorkedByHand) {
  DispatchDriver control(ComPtr<IDispatch>::Share(new CRelateXCtrl));
  Prepare(control);
  EXPECT_EQ(control.Call(ids::AddMap, {Variant(Path("a.v")), Variant(1.0f), Variant(2.0f)}).ToInt32(), 0);
  EXPECT_EQ(control.Call(ids::AddMap, {Variant(Path("b.v")), Variant(10.0f), Variant(5.0f)}).ToInt32(), 0);
  ASSERT_EQ(control.Call(ids::Relate).ToInt32(), 0);
  ExpectCells(ReadMap(folder_ / "out.v", 1, 5), {10, 11, 0, N, 1}, "relate");
}

TEST_F(RelateControl, MembersAndFailures) {
  test::ExpectMembers(CRelateXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "ForMap", MemberKind::Property, VarType::Text},
                       {5, "Relate", MemberKind::Method, VarType::Int32},
                       {8, "AddMap", MemberKind::Method, VarType::Int32}},
                      7u);
  EXPECT_EQ(Call(ids::AddMap, {Variant(std::string()), Variant(1.0f), Variant(1.0f)}),
            controls::scode_DataEntryFailure);
  const std::vector<std::string> inputs{"a.v", "b.v"};
  auto add = [this](DispatchDriver& c, const char* map) {
    c.Call(ids::AddMap, {Variant(Path(map)), Variant(1.0f), Variant(1.0f)});
  };
  const std::vector<ControlCase> cases{
      {"no map", [](DispatchDriver&) {}, kInitFailure, {"Fatal Error: Relate::SetMaps (No map to relate was added)"},
       inputs},
      {"no result map",
       [&](DispatchDriver& c) {
         add(c, "a.v");
         c.Put(ids::ForMap, Variant(std::string()));
       },
       kInitFailure, {"Fatal Error: Relate::SetForMap (Result map not identified)"}, inputs},
      {"missing map", [&](DispatchDriver& c) { add(c, "none.v"); }, kExecFailure, {"*Failed to open file"}, inputs},
      {"other dimensions",
       [&](DispatchDriver& c) {
         add(c, "a.v");
         c.Put(ids::Columns, Variant(std::int16_t{4}));
       },
       kExecFailure, {"*Dimensions in file header don't match VArray"}, inputs},
  };
  test::RunControlCases<CRelateXCtrl>(cases, folder_.Path(), [this](DispatchDriver& c) { Prepare(c); }, [] {});
}

TEST(RelateModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 1, 3, {1, 2, 1});
  const auto run = module.Invoke("KLYN.KLYNRelateXCtrl.1",
                                 {"Rows=1", "Columns=3", "AddMap(" + (folder / "temp1.v").string() + ",2.5,1)",
                                  "ForMap=" + (folder / "outtemp.v").string(), "Relate"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "AddMap -> 0x00000000\nRelate -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "outtemp.v", 1, 3), {2.5, 0, 2.5}, "relate");
}

}  // namespace
}  // namespace quorvan
