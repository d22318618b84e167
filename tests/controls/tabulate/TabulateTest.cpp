// The Tabulate control: block tables worked by hand for each statistic, with and without
// headers, its members and failures in process, and a run through qv-invoke.

#include "controls/tabulate/Tabulate.h"

#include <gtest/gtest.h>

#include "controls/common/OutsideControlIds.h"
#include "controls/tabulate/TabulateXCtrl.h"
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
namespace ids = controls::tabulate;

// The two result codes the cases below expect: an initialization failure for a path property left
// empty, an execution failure for a map that cannot be opened.
constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

// The support fixture supplies folder_ and Path for the tests below; it adds nothing of its own.
class TabulateControl : public test::InProcessControl<CTabulateXCtrl> {
 protected:
};

// Each 2 x 2 block of the 4 x 4 map is one table entry. The first block {1, 2, 5, null} gives
// average 8 / 3, total 8, count 3, minimum 1 and maximum 5, because the null is left out of every
// statistic.
TEST_F(TabulateControl, BlocksWorkedByHand) {
  // 4 x 4 cells 1..16 with 6 null, in a 2 x 2 table: blocks {1 2 5}, {3 4 7 8}, {9 10 13 14},
  // {11 12 15 16}.
  WriteMap(folder_ / "in.v", 4, 4, {1, 2, 3, 4, 5, N, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // The four block values are listed top-left, top-right, bottom-left, bottom-right.
  const struct {
    TabulateMode mode;
    double blocks[4];
  } cases[] = {
      {TabulateAVERAGE, {8.0 / 3, 5.5, 11.5, 13.5}},
      {TabulateTOTAL, {8, 22, 46, 54}},
      {TabulateCOUNT, {3, 4, 4, 4}},
      {TabulateMINIMUM, {1, 3, 9, 11}},
      {TabulateMAXIMUM, {5, 8, 14, 16}},
  };
  // A new Tabulate for each mode, so no setting carries over from the last one. The setters are
  // joined with &&, so the first that returns false stops the chain and fails the assertion.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Tabulate op(4, 4);
    ASSERT_TRUE(op.SetTabulateMap(Path("in.v")) && op.SetOutputFile(Path("outtemp.v")) && op.SetMode(c.mode) &&
                op.SetWithHeaders(false) && op.SetTable(2, 2));
    ASSERT_TRUE(op.ExecuteTabulate());
    const double* b = c.blocks;
    // Every cell takes its block's value, so each block value appears on all four cells of that
    // block.
    ExpectCells(ReadMap(folder_ / "outtemp.v", 4, 4),
                {b[0], b[0], b[1], b[1], b[0], b[0], b[1], b[1], b[2], b[2], b[3], b[3], b[2], b[2], b[3], b[3]},
                "blocks");
  }
}

// Worked through: data columns 1, 2 and 3 go to blocks ⌊0·2/3⌋ = 0, ⌊1·2/3⌋ = 0 and ⌊2·2/3⌋ = 1.
// Block 0 holds {1, 2, 3, 4}, with average 2.5 and count 4. Block 1 holds only the two nulls.
TEST_F(TabulateControl, HeadersAndUnevenBlocks) {
  // The first row and column are copied; the 2 x 3 data cells split into 1 x 2 blocks of
  // columns {0, 1} and {2} (⌊c · 2 / 3⌋); a block of nulls is null, its count 0.
  WriteMap(folder_ / "in.v", 3, 4, {0, 10, 20, 30, 1, 1, 2, N, 2, 3, 4, N});
  // Driven through the control's members by id, not the Tabulate class directly.
  DispatchDriver control(ComPtr<IDispatch>::Share(new CTabulateXCtrl));
  control.Put(ids::Rows, Variant(std::int16_t{3}));
  control.Put(ids::Columns, Variant(std::int16_t{4}));
  control.Put(ids::TabulateMap, Variant(Path("in.v")));
  control.Put(ids::OutputFile, Variant(Path("outtemp.v")));
  control.Put(ids::WithHeaders, Variant(true));
  control.Put(ids::NumberOfArrayRows, Variant(std::int32_t{1}));
  control.Put(ids::NumberOfArrayColumns, Variant(std::int32_t{2}));
  // No Mode is put, so the expected averages rest on the control's default mode.
  ASSERT_EQ(control.Call(ids::Tabulate).ToInt32(), 0);
  ExpectCells(ReadMap(folder_ / "outtemp.v", 3, 4), {0, 10, 20, 30, 1, 2.5, 2.5, N, 2, 2.5, 2.5, N}, "headers");
  // Only Mode changes here; the other properties stay as the earlier run left them.
  control.Put(ids::Mode, Variant(std::int32_t{TabulateCOUNT}));
  ASSERT_EQ(control.Call(ids::Tabulate).ToInt32(), 0);
  ExpectCells(ReadMap(folder_ / "outtemp.v", 3, 4), {0, 10, 20, 30, 1, 4, 4, 0, 2, 4, 4, 0}, "counts");
  // A table larger than the map has one block per cell: the map itself.
  control.Put(ids::WithHeaders, Variant(false));
  // Mode is set back to average because the count run above left it at count.
  control.Put(ids::Mode, Variant(std::int32_t{TabulateAVERAGE}));
  control.Put(ids::NumberOfArrayRows, Variant(std::int32_t{50}));
  control.Put(ids::NumberOfArrayColumns, Variant(std::int32_t{50}));
  ASSERT_EQ(control.Call(ids::Tabulate).ToInt32(), 0);
  ExpectCells(ReadMap(folder_ / "outtemp.v", 3, 4), {0, 10, 20, 30, 1, 1, 2, N, 2, 3, 4, N}, "one cell a block");
}

TEST_F(TabulateControl, MembersAndFailures) {
  // Expects dispatch ids 1 to 10, each with its member's kind and type; ErrorStack's type is
  // listed as Empty.
  test::ExpectMembers(CTabulateXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "OutputFile", MemberKind::Property, VarType::Text},
                       {5, "Mode", MemberKind::Property, VarType::Int32},
                       {6, "WithHeaders", MemberKind::Property, VarType::Bool},
                       {7, "NumberOfArrayRows", MemberKind::Property, VarType::Int32},
                       {8, "NumberOfArrayColumns", MemberKind::Property, VarType::Int32},
                       {9, "Tabulate", MemberKind::Method, VarType::Int32},
                       {10, "TabulateMap", MemberKind::Property, VarType::Text}},
                      11u);
  DispatchDriver control(ComPtr<IDispatch>::Share(new CTabulateXCtrl));
  // A new control defaults to a table 10 blocks high and to no headers. A mode of 5, a zero row
  // count and a negative column count are each refused, not stored.
  EXPECT_EQ(control.Get(ids::NumberOfArrayRows).ToInt32(), 10);
  EXPECT_EQ(control.Get(ids::WithHeaders).ToBool(), false);
  EXPECT_EQ(test::PutCode(control, ids::Mode, Variant(std::int32_t{5})), kInvalidPropertyValue);
  EXPECT_EQ(test::PutCode(control, ids::NumberOfArrayRows, Variant(std::int32_t{0})), kInvalidPropertyValue);
  EXPECT_EQ(test::PutCode(control, ids::NumberOfArrayColumns, Variant(std::int32_t{-3})), kInvalidPropertyValue);

  WriteMap(folder_ / "in.v", 2, 2, {1, 2, 3, 4});
  const std::vector<std::string> inputs{"in.v"};
  // Each case names a change made after the base setup, the result code it must give, the record
  // texts expected and the input files used.
  const std::vector<ControlCase> cases{
      {"no map", [](DispatchDriver& c) { c.Put(ids::TabulateMap, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Tabulate::SetTabulateMap (Map to tabulate not identified)"}, inputs},
      {"no output", [](DispatchDriver& c) { c.Put(ids::OutputFile, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Tabulate::SetOutputFile (Output map not identified)"}, inputs},
      {"missing map", [this](DispatchDriver& c) { c.Put(ids::TabulateMap, Variant(Path("none.v"))); }, kExecFailure,
       {"*Failed to open file"}, inputs},
  };
  // The base setup is a valid 2 x 2 run, so each case fails only because of its own change.
  test::RunControlCases<CTabulateXCtrl>(
      cases, folder_.Path(),
      [this](DispatchDriver& c) {
        c.Put(ids::Rows, Variant(std::int16_t{2}));
        c.Put(ids::Columns, Variant(std::int16_t{2}));
        c.Put(ids::TabulateMap, Variant(Path("in.v")));
        c.Put(ids::OutputFile, Variant(Path("outtemp.v")));
      },
      [] {});
}

TEST(TabulateModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  // Invoke cannot run the control unless the module is registered, so the test stops here if it is
  // not.
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 2, 2, {1, 2, 3, 6});
  // A 1 x 1 table makes the whole map one block. With Mode=1 that gives the total 1 + 2 + 3 + 6 =
  // 12, which is written to every cell.
  const auto run = module.Invoke("KLYN.KLYNTabulateXCtrl.1",
                                 {"Rows=2", "Columns=2", "TabulateMap=" + (folder / "temp1.v").string(),
                                  "NumberOfArrayRows=1", "NumberOfArrayColumns=1", "Mode=1",
                                  "OutputFile=" + (folder / "outtemp.v").string(), "Tabulate"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The invoke tool prints each call with its result code; zero matches the control's success
  // code.
  EXPECT_EQ(run.out, "Tabulate -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "outtemp.v", 2, 2), {12, 12, 12, 12}, "total");
}

}  // namespace
}  // namespace quorvan
