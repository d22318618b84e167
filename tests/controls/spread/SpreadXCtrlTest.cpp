// The Spread control in process: its result codes, property checks, labels, point lists and
// what a run writes into the result's header.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/spread/SpreadXCtrl.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/controls/spread/SpreadMaps.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

using namespace quorvan;
using namespace quorvan::automation;
using namespace quorvan::spread_test;
namespace codes = quorvan::controls;

namespace {

class SpreadXCtrlTest : public ::testing::Test {
 protected:
  SpreadXCtrlTest() : control(new CSpreadXCtrl), spread(ComPtr<IDispatch>::Share(control)) { ClearModuleErrors(); }

  // A 3 x 4 map with one starter in its corner, ready to run.
  void Prepare() {
    WriteMap(folder / "start.v", 3, 4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Varray start(3, 4);  // a cell size of 25 in its header
    ASSERT_TRUE(start.OpenVFile((folder / "start.v").string(), V_OPEN));
    start.SetCellSize(25.0);
    start.CloseVFile();
    spread.Put("Rows", Variant(std::int16_t{3}));
    spread.Put("Columns", Variant(std::int16_t{4}));
    spread.Put("ForMap", Variant(Out()));
    spread.Put("StarterMap", Variant((folder / "start.v").string()));
    spread.Put("MapName", Variant("Distance to wells"));
  }
  std::string Out() const { return (folder / "out.v").string(); }
  SCODE Run() { return spread.Call("Spread").ToInt32(); }
  SCODE Refusal(const char* property, Variant value) { return test::PutCode(spread, property, std::move(value)); }
  Variant Label(int index) { return spread.Get("Label", {Variant(static_cast<std::int16_t>(index))}); }

  test::TempFolder folder;
  CSpreadXCtrl* control;
  DispatchDriver spread;
};

TEST_F(SpreadXCtrlTest, MembersAndDispatchIds) {
  constexpr auto P = MemberKind::Property;
  constexpr auto M = MemberKind::Method;
  const auto& table = CSpreadXCtrl::Table();
  test::ExpectMembers(table,
                      {{1, "ErrorStack", P, VarType::Object},
                       {2, "Rows", P, VarType::Int16},
                       {3, "Columns", P, VarType::Int16},
                       {4, "ForMap", P, VarType::Text},
                       {5, "StarterMap", P, VarType::Text},
                       {6, "FrictionMap", P, VarType::Text},
                       {7, "SurfaceMap", P, VarType::Text},
                       {8, "StarterList", P, VarType::Bool},
                       {9, "Hill", P, VarType::Int32},
                       {10, "How", P, VarType::Int32},
                       {11, "Mode", P, VarType::Int32},
                       {12, "To", P, VarType::Int16},
                       {13, "Scale", P, VarType::Float},
                       {14, "ControlMap", P, VarType::Text},
                       {15, "MapName", P, VarType::Text},
                       {16, "Extend", P, VarType::Bool},
                       {17, "Spread", M, VarType::Int32},
                       {18, "SpreadA", M, VarType::Int32},
                       {19, "CancelA", M, VarType::Int32},
                       {20, "AddStartPoint", M, VarType::Int32},
                       {21, "AddStopPoint", M, VarType::Int32},
                       {22, "Label", P, VarType::Text},
                       {-552, "AboutBox", M, VarType::Empty}},
                      23);
  test::ExpectParams(table, 20, {VarType::Int16, VarType::Int16, VarType::Float});
  test::ExpectParams(table, 21, {VarType::Int16, VarType::Int16, VarType::Float});
  test::ExpectParams(table, 22, {VarType::Int16});
}

TEST_F(SpreadXCtrlTest, ResultCodesOfTheRun) {
  EXPECT_EQ(Run(), codes::scode_IllegalMapDimension);  // Rows and Columns start at -1

  Prepare();
  spread.Put("ForMap", Variant((folder / "no-such-folder" / "out.v").string()));
  EXPECT_EQ(Run(), codes::scode_InitializationFailure);
  EXPECT_EQ(DrainRecords().front(),
            "Spread::SetForFile|Failed to create file " + (folder / "no-such-folder" / "out.v").string() + "|1");

  spread.Put("ForMap", Variant(Out()));
  spread.Put("FrictionMap", Variant((folder / "missing.v").string()));
  EXPECT_EQ(Run(), codes::scode_ExecutionFailure);
  EXPECT_EQ(DrainRecords().front(), "Varray::OpenVFile|Failed to open file " + (folder / "missing.v").string() + "|1");

  spread.Put("FrictionMap", Variant(""));
  spread.Put("StarterMap", Variant(""));  // no starter map at all
  EXPECT_EQ(Run(), codes::scode_ExecutionFailure);
  EXPECT_EQ(DrainRecords().front(), "Varray::OpenVFile|Failed to open file |1");

  spread.Put("StarterMap", Variant((folder / "start.v").string()));
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(DrainRecords().empty());
  EXPECT_EQ(spread.Call("SpreadA").ToInt32(), 0);
  EXPECT_EQ(spread.Call("CancelA").ToInt32(), 0);
}

TEST_F(SpreadXCtrlTest, RefusesValuesOutsideTheirRanges) {
  struct Row {
    const char* property;
    Variant value;
    SCODE code;
  };
  const Row rows[] = {
      {"Hill", Variant(std::int32_t{2}), kInvalidPropertyValue},
      {"Hill", Variant(std::int32_t{-1}), kInvalidPropertyValue},
      {"How", Variant(std::int32_t{2}), kInvalidPropertyValue},
      {"Mode", Variant(std::int32_t{3}), kInvalidPropertyValue},
      {"Mode", Variant(std::int32_t{-1}), kInvalidPropertyValue},
      {"To", Variant(std::int16_t{0}), kInvalidPropertyValue},
      {"To", Variant(std::int16_t{-4}), kInvalidPropertyValue},
      {"Scale", Variant(1e-38f), kInvalidPropertyValue},
      {"Scale", Variant(0.0f), kInvalidPropertyValue},
      {"Rows", Variant(std::int16_t{0}), kInvalidPropertyValue},
      {"Hill", Variant(std::int32_t{1}), kOk},
      {"Mode", Variant(std::int32_t{2}), kOk},
      {"To", Variant(std::int16_t{32767}), kOk},
      {"Scale", Variant(1.1754944e-37f), kOk},
  };
  for (const Row& row : rows) {
    const Variant before = spread.Get(row.property);
    EXPECT_EQ(Refusal(row.property, row.value), row.code) << row.property << " = " << row.value.Display();
    if (row.code != kOk) {
      EXPECT_EQ(spread.Get(row.property).Display(), before.Display()) << row.property;
    }
  }
  EXPECT_EQ(spread.Get("Mode").ToInt32(), SpreadWEIGHTED);
  EXPECT_EQ(spread.Get("To").ToInt16(), 32767);
}

TEST_F(SpreadXCtrlTest, LabelsAfterARun) {
  try {
    Label(1);
    ADD_FAILURE() << "Label before a run";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), kPropertyNotFound);
    EXPECT_EQ(e.Description(), "\"Spread\" must be called before retrieving labels.");
  }
  Prepare();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Label(0).ToText(), "0 units away");
  EXPECT_EQ(Label(1).ToText(), "1 unit away");
  EXPECT_EQ(Label(7).ToText(), "7 units away");
  EXPECT_EQ(Label(99).ToText(), "99 units away");
  EXPECT_EQ(Label(100).ToText(), "Distance to wells");
  EXPECT_TRUE(Label(101).IsNullText());
  EXPECT_TRUE(Label(-1).IsNullText());
  Variant put[] = {Variant(std::int16_t{1}), Variant("x")};  // the index, then the value
  ExcepInfo excep;
  EXPECT_EQ(spread.Invoke(codes::spread::Label, kInvokePropertyPut, put, nullptr, &excep), kException);
  EXPECT_EQ(excep.scode, kSetNotPermitted);
  EXPECT_EQ(Label(1).ToText(), "1 unit away");

  // A run that fails makes no labels, and forgets those of the run before.
  spread.Put("FrictionMap", Variant((folder / "missing.v").string()));
  EXPECT_EQ(Run(), codes::scode_ExecutionFailure);
  const test::Outcome afterFailure = test::InvokeOutcome(spread, codes::spread::Label, kInvokePropertyGet,
                                                         {Variant(std::int16_t{1})});
  EXPECT_EQ(afterFailure, (test::Outcome{kPropertyNotFound, "\"Spread\" must be called before retrieving labels."}));
}

TEST_F(SpreadXCtrlTest, StartPointsSwitchToTheListAndAreUsedUpByTheRun) {
  EXPECT_FALSE(spread.Get("StarterList").ToBool());
  EXPECT_EQ(spread.Call("AddStartPoint", {Variant(std::int16_t{0}), Variant(std::int16_t{3}), Variant(1.0f)}).ToInt32(),
            0);
  EXPECT_TRUE(spread.Get("StarterList").ToBool());
  EXPECT_EQ(spread.Call("AddStopPoint", {Variant(std::int16_t{2}), Variant(std::int16_t{0}), Variant(0.0f)}).ToInt32(),
            0);
  ASSERT_EQ(control->StartPoints().size(), 1u);
  EXPECT_EQ(control->StartPoints()[0].distance, 0);

  Prepare();  // the starter map is set, but the list prevails
  ASSERT_EQ(Run(), 0);
  const std::vector<float> cells = ReadMap(Out(), 3, 4);
  // The stop point is reached last, so the spread is complete.
  ExpectCells(cells, {3, 2, 1, 0, 2 + R, 1 + R, R, 1, 1 + 2 * R, 2 * R, 1 + R, 2}, "from the point");
  EXPECT_TRUE(control->StartPoints().empty());
  EXPECT_EQ(control->StopPoints().size(), 1u);

  // A second run has nothing left to start from, and says so.
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(DrainRecords().front(),
            "Spread::InitializeFromList|Start list contained no points ... nowhere to start spread|1");
}

TEST_F(SpreadXCtrlTest, EachRunStartsAfreshAndWritesTheHeader) {
  Prepare();
  spread.Put("Scale", Variant(3.0f));  // the starter map's cell size replaces it
  ASSERT_EQ(Run(), 0);
  const std::vector<float> first = ReadMap(Out(), 3, 4);
  ExpectCells(first, {0, 1, 2, 3, 1, R, 1 + R, 2 + R, 2, 1 + R, 2 * R, 1 + 2 * R}, "first run");
  // The same control again: the same maps, the same result.
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadMap(Out(), 3, 4), first);
  EXPECT_TRUE(DrainRecords().empty());

  Varray out(3, 4);
  ASSERT_TRUE(out.OpenVFile(Out(), V_OPEN));
  EXPECT_EQ(out.GetCellSize(), 25.0);
  out.CloseVFile();
  std::FILE* file = std::fopen(Out().c_str(), "rb");
  ASSERT_TRUE(file);
  char header[200] = {};
  ASSERT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
  std::fclose(file);
  EXPECT_EQ(std::string(header + 33), "Distance to wells");

  spread.Put("MapName", Variant(""));  // accepted: an untitled result
  EXPECT_EQ(Run(), 0);
}

TEST_F(SpreadXCtrlTest, FailedRunLeavesForMapAndForMapMayNameAnInput) {
  Prepare();
  WriteMap(Out(), 3, 4, std::vector<double>(12, 7.0));
  spread.Put("FrictionMap", Variant((folder / "missing.v").string()));
  EXPECT_EQ(Run(), codes::scode_ExecutionFailure);
  ExpectCells(ReadMap(Out(), 3, 4), std::vector<double>(12, 7.0), "after the failed run");
  EXPECT_EQ(FolderEntries(folder.Path()).size(), 2u);  // start.v and out.v, nothing staged left

  // The result replaces its own starter map, which is read first.
  spread.Put("FrictionMap", Variant(""));
  spread.Put("ForMap", Variant((folder / "start.v").string()));
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(folder / "start.v", 3, 4), {0, 1, 2, 3, 1, R, 1 + R, 2 + R, 2, 1 + R, 2 * R, 1 + 2 * R},
              "over the starter map");
  EXPECT_EQ(FolderEntries(folder.Path()).size(), 2u);
}

TEST_F(SpreadXCtrlTest, ResetRestoresTheDefaultsAndFreesEverything) {
  Prepare();
  spread.Call("AddStopPoint", {Variant(std::int16_t{1}), Variant(std::int16_t{1}), Variant(0.0f)});
  spread.Put("Mode", Variant(std::int32_t{1}));
  spread.Put("To", Variant(std::int16_t{9}));
  spread.Put("Extend", Variant(true));
  ASSERT_EQ(Run(), 0);
  control->ResetState();
  EXPECT_EQ(spread.Get("Rows").ToInt16(), -1);
  EXPECT_EQ(spread.Get("StarterMap").ToText(), "");
  EXPECT_EQ(spread.Get("MapName").ToText(), "");
  EXPECT_EQ(spread.Get("Mode").ToInt32(), 0);
  EXPECT_EQ(spread.Get("To").ToInt16(), 5);
  EXPECT_EQ(spread.Get("Scale").ToFloat(), 1.0f);
  EXPECT_FALSE(spread.Get("Extend").ToBool());
  EXPECT_TRUE(control->StopPoints().empty());
  EXPECT_THROW(Label(1), AutomationError);  // the kept operation is gone
}

TEST_F(SpreadXCtrlTest, PropertyPageFields) {
  const auto fields = CSpreadXCtrl::PageFields();
  std::vector<std::string> labels;
  for (const auto& f : fields) labels.push_back(f.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Rows", "Columns", "Starter Map", "Friction Map", "Surface Map",
                                              "For Map", "To", "Scale", "Hill", "How", "Mode",
                                              "Add starter points from code"}));
  EXPECT_EQ(fields.back().property, "StarterList");
  EXPECT_EQ(fields.back().disables, "Starter Map");
  EXPECT_EQ(fields[10].choices.size(), 3u);
  EXPECT_EQ(fields[10].choices[1].first, "Explicitly");
  EXPECT_TRUE(CSpreadXCtrl::Table().IsConsistent());
}

}  // namespace
