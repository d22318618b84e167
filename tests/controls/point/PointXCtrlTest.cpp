// The Point control in process: its members and defaults, the refusals of its setters,
// AddPoint, and the run method's result codes over files the tests write.

#include "controls/point/PointXCtrl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/controls/point/PointFiles.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::point;

// Each test gets a new control reached through its dispatch interface, with the module error stack
// cleared before and after so PopModuleErrors sees only that test's messages.
class PointControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    // The raw pointer is kept for the direct calls IsModified and ResetState, which the tests make
    // without going through dispatch.
    object_ = new CPointXCtrl;
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
  }
  void TearDown() override { ClearModuleErrors(); }

  // Rows and Columns, a 4 x 3 result map and its path.
  void Prepare() {
    // Both pairs of dimensions are set to 4 x 3, the size every ReadMap of the result below
    // assumes.
    control_.Put(ids::Rows, Variant(std::int16_t{4}));
    control_.Put(ids::Columns, Variant(std::int16_t{3}));
    control_.Put(ids::NumberOfRows, Variant(std::int16_t{4}));
    control_.Put(ids::NumberOfColumns, Variant(std::int16_t{3}));
    control_.Put(ids::ForMap, Variant(Result().string()));
  }
  // The Point method's result code, 0 on success.
  std::int32_t Run() { return control_.Call(ids::Point).ToInt32(); }
  std::int32_t Add(std::int16_t row, std::int16_t column, float value) {
    return control_.Call(ids::AddPoint, {Variant(row), Variant(column), Variant(value)}).ToInt32();
  }
  // The SCODE a put raises (0 when accepted) and its description.
  test::Outcome PutCode(DispId id, Variant value) {
    return test::InvokeOutcome(control_, id, kInvokePropertyPut, {std::move(value)});
  }
  fs::path Result() const { return folder_ / "result.v"; }

  test::TempFolder folder_;
  CPointXCtrl* object_ = nullptr;
  DispatchDriver control_;
};

TEST_F(PointControl, MembersAndDefaults) {
  // Dispatch ids 5 to 20 are properties with the listed types and 24 is the AddPoint method.
  constexpr auto P = MemberKind::Property;
  test::ExpectMembers(CPointXCtrl::Table(),
                      {{5, "OnMap", P, VarType::Text},
                       {6, "PointList", P, VarType::Bool},
                       {7, "FromFile", P, VarType::Text},
                       {8, "Method", P, VarType::Int32},
                       {9, "RowOffset", P, VarType::Int16},
                       {10, "ColumnOffset", P, VarType::Int16},
                       {11, "NullValue", P, VarType::Float},
                       {12, "Origin", P, VarType::Bool},
                       {13, "LLXcoordinate", P, VarType::Float},
                       {14, "LLYcoordinate", P, VarType::Float},
                       {15, "URXcoordinate", P, VarType::Float},
                       {16, "URYcoordinate", P, VarType::Float},
                       {17, "CellSize", P, VarType::Float},
                       {18, "NumberOfRows", P, VarType::Int16},
                       {19, "NumberOfColumns", P, VarType::Int16},
                       {20, "ZeroRelative", P, VarType::Bool},
                       {24, "AddPoint", MemberKind::Method, VarType::Empty}},
                      25);
  // Defaults before any put: empty paths, NullValue 3.4e38, and Origin and ZeroRelative true.
  test::ExpectValues(control_, {{5, Variant("")},
                                {6, Variant(false)},
                                {7, Variant("")},
                                {8, Variant(std::int32_t{0})},
                                {9, Variant(std::int16_t{0})},
                                {10, Variant(std::int16_t{0})},
                                {11, Variant(3.4e38f)},
                                {12, Variant(true)},
                                {13, Variant(0.0f)},
                                {14, Variant(0.0f)},
                                {15, Variant(0.0f)},
                                {16, Variant(0.0f)},
                                {17, Variant(0.0f)},
                                {18, Variant(std::int16_t{0})},
                                {19, Variant(std::int16_t{0})},
                                {20, Variant(true)}});
  test::ExpectParams(CPointXCtrl::Table(), 24, {VarType::Int16, VarType::Int16, VarType::Float});
  // Ids 21 to 23 are only checked to exist; PointA and CancelA on an untouched control both return
  // 0.
  for (DispId id : {21, 22, 23}) EXPECT_TRUE(CPointXCtrl::Table().Find(id)) << id;
  EXPECT_EQ(control_.Call(ids::PointA).ToInt32(), 0);
  EXPECT_EQ(control_.Call(ids::CancelA).ToInt32(), 0);
}

TEST_F(PointControl, SettersRefuseBadValues) {
  // Rows 0 and Columns -3 are refused, Method takes only 0 to 3, and a negative RowOffset or
  // NumberOfRows is still accepted.
  const struct {
    DispId id;
    Variant value;
    SCODE code;
  } cases[] = {
      {ids::Rows, Variant(std::int16_t{0}), kInvalidPropertyValue},
      {ids::Columns, Variant(std::int16_t{-3}), kInvalidPropertyValue},
      {ids::Method, Variant(std::int32_t{4}), kInvalidPropertyValue},
      {ids::Method, Variant(std::int32_t{-1}), kInvalidPropertyValue},
      {ids::Method, Variant(std::int32_t{3}), kOk},
      {ids::RowOffset, Variant(std::int16_t{-5}), kOk},
      {ids::NumberOfRows, Variant(std::int16_t{-1}), kOk},
  };
  for (const auto& c : cases) EXPECT_EQ(PutCode(c.id, c.value).code, c.code) << c.id << " " << c.value.Display();
  // The refused Rows of 0 was not stored: Rows still reads -1, the value it holds before it is
  // set.
  EXPECT_EQ(control_.Get(ids::Rows).ToInt32(), -1);
  EXPECT_EQ(control_.Get(ids::Method).ToInt32(), 3);

  // FromFile is accepted while PointList is false; once PointList is true a new path is refused
  // with its own description and the earlier path stays.
  EXPECT_EQ(PutCode(ids::FromFile, Variant("points.txt")).code, kOk);
  control_.Put(ids::PointList, Variant(true));
  const auto refused = PutCode(ids::FromFile, Variant("other.txt"));
  EXPECT_EQ(refused.code, kSetNotPermitted);
  EXPECT_EQ(refused.description, "Should not define FromFile when adding a list of points.");
  EXPECT_EQ(control_.Get(ids::FromFile).ToText(), "points.txt");
}

TEST_F(PointControl, RunsOverAPointsFile) {
  Prepare();
  // Each line reads as column, row, value.
  WriteText(folder_ / "points.txt", "0 0 1.5\n2 3 7\n");
  control_.Put(ids::FromFile, Variant((folder_ / "points.txt").string()));
  control_.Put(ids::Method, Variant(std::int32_t{PointSUMMING}));
  control_.Put(ids::LLXcoordinate, Variant(10.5f));
  control_.Put(ids::CellSize, Variant(2.0f));
  EXPECT_EQ(Run(), 0);
  // With the origin at the bottom, row 3 is the top map row: 0 0 1.5 lands at cell 9 (row 3 from
  // the top, column 0) and 2 3 7 at cell 2 (top row, column 2).
  const std::vector<double> fromBottom{0, 0, 7, 0, 0, 0, 0, 0, 0, 1.5, 0, 0};
  ExpectCells(ReadMap(Result(), 4, 3), fromBottom, "origin at the bottom");
  // LLXcoordinate and CellSize are carried into the result file's header.
  const test::VFileBytes file(Result());
  EXPECT_EQ(file.LLX(), 10.5);
  EXPECT_EQ(file.CellSize(), 2.0);

  // The first point lies outside once offset; the result stays as it was.
  control_.Put(ids::ColumnOffset, Variant(std::int16_t{-1}));
  // ColumnOffset -1 moves the point at column 0 to column -1, outside the map.
  EXPECT_EQ(Run(), controls::scode_ExecutionFailure);
  ExpectCells(ReadMap(Result(), 4, 3), fromBottom, "kept");

  control_.Put(ids::ColumnOffset, Variant(std::int16_t{0}));
  control_.Put(ids::Origin, Variant(false));
  EXPECT_EQ(Run(), 0);
  // With the origin at the top the same points land at cells 0 and 11.
  ExpectCells(ReadMap(Result(), 4, 3), {1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, "origin at the top");
  EXPECT_TRUE(PopModuleErrors().empty()) << "each run starts from an empty stack";
}

// Every bad FromFile gives its own code and exactly one fatal message naming the path, and no
// result file is ever made.
TEST_F(PointControl, FileErrorsGiveTheirCodes) {
  Prepare();
  // A named pipe with no writer.
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    SCODE code;
  } cases[] = {
      {(folder_ / "missing.txt").string(), kPathNotFound},
      {(folder_ / "missing" / "points.txt").string(), kPathNotFound},
      {"", kPathNotFound},
      {folder_.Path().string(), kPathFileAccessError},
      {(folder_ / "fifo").string(), kBadFileNameOrNumber},  // never waits for a writer
  };
  for (const auto& c : cases) {
    control_.Put(ids::FromFile, Variant(c.path));
    EXPECT_EQ(Run(), c.code) << c.path;
    // PopModuleErrors empties the stack, so each case sees only its own message.
    EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{"Fatal Error: CPointXCtrl::Point (Failed to open file " +
                                                     c.path + ")"});
  }
  EXPECT_FALSE(fs::exists(Result()));
}

TEST_F(PointControl, AddPointMakesTheOperation) {
  // Without dimensions AddPoint returns IllegalMapDimension, yet PointList is already set, and the
  // run fails the same way.
  EXPECT_EQ(Add(2, 2, 1), controls::scode_IllegalMapDimension);
  EXPECT_TRUE(control_.Get(ids::PointList).ToBool());
  EXPECT_EQ(Run(), controls::scode_IllegalMapDimension);

  Prepare();
  EXPECT_EQ(Add(2, 2, 1), 0);
  // The list is walked newest first, so with the default method the earlier value 1 at 2/2 is
  // written last and stays.
  EXPECT_EQ(Add(2, 2, 5), 0);
  EXPECT_EQ(Add(0, 1, 3), 0);
  // Once points are listed, FromFile is refused.
  EXPECT_EQ(PutCode(ids::FromFile, Variant("points.txt")).code, kSetNotPermitted);
  EXPECT_EQ(Run(), 0);
  // Add(0, 1, 3) lands at cell 1 and 2/2 at cell 8 of the row-major 4 x 3 map.
  ExpectCells(ReadMap(Result(), 4, 3), {0, 3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, "newest first");

  // The run freed the list: the next run starts from no points.
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(Result(), 4, 3), std::vector<double>(12, 0), "no points left");

  // Row 4 is past the last row (3) of a 4-row map; AddPoint still accepts it and only the run
  // fails.
  EXPECT_EQ(Add(4, 0, 1), 0);
  EXPECT_EQ(Run(), controls::scode_ExecutionFailure);
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{" Error     : Point::DoPoint (Point at row/column 4/0 (value = "
                                                   "1.000000) lies outside the map)"});
}

TEST_F(PointControl, AWarningAloneStillSucceeds) {
  // With a 4 x 3 OnMap of 2s, counting the point at 1/1 raises cell 4 to 3; the run returns 0
  // though it leaves a message asking the caller to confirm COUNTING.
  Prepare();
  WriteMap(folder_ / "on.v", 4, 3, std::vector<double>(12, 2));
  control_.Put(ids::OnMap, Variant((folder_ / "on.v").string()));
  control_.Put(ids::Method, Variant(std::int32_t{PointCOUNTING}));
  EXPECT_EQ(Add(1, 1, 9), 0);
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(Result(), 4, 3), {2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2}, "counted onto the map");
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{" Error     : Point::ExecutePoint (Caller should confirm that "
                                                   "COUNTING is compatible with the \"On\" map)"});

  // NumberOfRows 5 no longer agrees with Rows 4 or the 4-row OnMap, and the run fails.
  control_.Put(ids::NumberOfRows, Variant(std::int16_t{5}));
  EXPECT_EQ(Run(), controls::scode_ExecutionFailure);
}

TEST_F(PointControl, ResetRestoresTheDefaultsAndDropsThePoints) {
  Prepare();
  control_.Put(ids::Method, Variant(std::int32_t{2}));
  control_.Put(ids::Origin, Variant(false));
  control_.Put(ids::NullValue, Variant(-1.0f));
  EXPECT_EQ(Add(1, 1, 1), 0);
  // Puts and AddPoint mark the control modified.
  EXPECT_TRUE(object_->IsModified());
  // ResetState brings back the defaults of MembersAndDefaults, returns Rows to -1 and drops the
  // listed point.
  object_->ResetState();
  EXPECT_EQ(control_.Get(ids::Method).ToInt32(), 0);
  EXPECT_TRUE(control_.Get(ids::Origin).ToBool());
  EXPECT_FALSE(control_.Get(ids::PointList).ToBool());
  EXPECT_EQ(control_.Get(ids::NullValue).ToFloat(), 3.4e38f);
  EXPECT_EQ(control_.Get(ids::Rows).ToInt32(), -1);

  Prepare();
  // PointList set true again with no points listed gives an all-zero map.
  control_.Put(ids::PointList, Variant(true));
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(Result(), 4, 3), std::vector<double>(12, 0), "the point went with the reset");
}

TEST_F(PointControl, PropertyPage) {
  // Ten fields in page order; RowOffset and ColumnOffset reuse the labels Rows and Columns, and
  // the last check box is bound to no property.
  const auto fields = CPointXCtrl::PageFields();
  std::vector<std::pair<std::string, std::string>> bound;
  for (const auto& f : fields) bound.emplace_back(f.label, f.property);
  const std::vector<std::pair<std::string, std::string>> want{
      {"Rows", "Rows"},         {"Columns", "Columns"},     {"From File", "FromFile"},
      {"On Map", "OnMap"},      {"For Map", "ForMap"},      {"Rows", "RowOffset"},
      {"Columns", "ColumnOffset"}, {"Null Value", "NullValue"}, {"Mode", "Method"},
      {"kLYN for DOS compatibility", ""}};
  EXPECT_EQ(bound, want);
  // The Rows field runs from 1 to 32767, in line with the setter refusing 0.
  EXPECT_EQ(fields[0].minimum, 1);
  EXPECT_EQ(fields[0].maximum, 32767);
  // The four Mode choices carry 0 to 3, the range the Method setter accepts.
  const std::vector<std::pair<std::string, int>> modes{
      {"Explicitly", 0}, {"Implicitly", 1}, {"Counting", 2}, {"Summing", 3}};
  EXPECT_EQ(fields[8].choices, modes);
  EXPECT_EQ(fields[8].kind, PageField::Kind::OptionGroup);
  EXPECT_EQ(fields[9].kind, PageField::Kind::CheckBox);
}

}  // namespace
}  // namespace quorvan
