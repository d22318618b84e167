// The Analyze control in process: its members and defaults, the values its setters refuse, its
// property page, the map list its adding methods build, and the result codes of every method.

#include "controls/analyze/AnalyzeXCtrl.h"

#include <gtest/gtest.h>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/controls/analyze/AnalyzeMaps.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::analyze;

class AnalyzeControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    WriteFourMaps(folder_.Path());
    // `object_` keeps a direct pointer to the control so the tests can call members that have no
    // dispatch id, such as IsModified, Operation, ResetState and PageInfo, while `control_` drives
    // it through dispatch.
    object_ = new CAnalyzeXCtrl;
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
  }
  void TearDown() override { ClearModuleErrors(); }

  // Rows, Columns and ForMap must be set before AddMap can succeed; ResultCodes shows AddMap
  // refused while Rows and Columns are still -1.
  void Prepare() {
    control_.Put(ids::Rows, Variant(std::int16_t{kRows}));
    control_.Put(ids::Columns, Variant(std::int16_t{kColumns}));
    control_.Put(ids::ForMap, Variant(Result().string()));
  }
  // The path is joined to the temporary folder, and the dispatch result is cast to unsigned so
  // that failure codes compare with hex constants such as 0x80040001u.
  std::uint32_t AddMap(const char* name) {
    return static_cast<std::uint32_t>(control_.Call(ids::AddMap, {Variant(Path(name))}).ToInt32());
  }
  std::uint32_t AddWeightedMap(const char* name, float weight) {
    return static_cast<std::uint32_t>(
        control_.Call(ids::AddWeightedMap, {Variant(Path(name)), Variant(weight)}).ToInt32());
  }
  std::uint32_t Run() { return static_cast<std::uint32_t>(control_.Call(ids::Analyze).ToInt32()); }
  std::uint32_t ResetMapList() { return static_cast<std::uint32_t>(control_.Call(ids::ResetMapList).ToInt32()); }
  // Gives the SCODE of the put, so that a refused value can be compared with
  // kInvalidPropertyValue.
  SCODE PutCode(DispId id, Variant value) { return test::PutCode(control_, id, std::move(value)); }
  // Error strings are read through the ErrorStack property; the tests rely on each call returning
  // only the records made since the previous call, as ResultCodes expects an empty list after a
  // successful run.
  std::vector<std::string> Records() { return test::PopErrors(control_, ids::ErrorStack); }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // The ForMap of every run, read back with ReadMap to check cells.
  fs::path Result() const { return folder_ / "result.v"; }

  test::TempFolder folder_;
  CAnalyzeXCtrl* object_ = nullptr;
  DispatchDriver control_;
};

TEST_F(AnalyzeControl, MembersAndDefaults) {
  constexpr auto P = MemberKind::Property;
  constexpr auto M = MemberKind::Method;
  const auto& table = CAnalyzeXCtrl::Table();
  test::ExpectMembers(table,
                      {{5, "Command", P, VarType::Int32},
                       {6, "Mask", P, VarType::Text},
                       {7, "Ignoring", P, VarType::Float},
                       {8, "MinStatCount", P, VarType::Int32},
                       {9, "Analyze", M, VarType::Int32},
                       {12, "AddMap", M, VarType::Int32},
                       {13, "AddWeightedMap", M, VarType::Int32},
                       {14, "ResetMapList", M, VarType::Int32},
                       {ids::AnalyzeA, "AnalyzeA", M, VarType::Empty}},
                      15);
  // The defaults as read through dispatch: Command 0, an empty Mask, Ignoring 0 and MinStatCount
  // 1; SettersAndReset expects the same values back after ResetState.
  test::ExpectValues(control_, {{5, Variant(std::int32_t{0})},
                                {6, Variant(std::string())},
                                {7, Variant(0.0f)},
                                {8, Variant(std::int32_t{1})}});
  // Analyze and ResetMapList take no arguments, AddMap takes a path, and AddWeightedMap takes a
  // path and a float weight.
  test::ExpectParams(table, 9, {});
  test::ExpectParams(table, 12, {VarType::Text});
  test::ExpectParams(table, 13, {VarType::Text, VarType::Float});
  test::ExpectParams(table, 14, {});
}

TEST_F(AnalyzeControl, SettersAndReset) {
  // Command is refused below 0 and from 16 on, which matches the 16 drop-list choices on the
  // property page; each refused value leaves Command at 0.
  for (std::int32_t bad : {-1, 16, 1000}) {
    EXPECT_EQ(PutCode(ids::Command, Variant(bad)), kInvalidPropertyValue) << bad;
    EXPECT_EQ(control_.Get(ids::Command).ToInt32(), 0);
  }
  // The refused puts above did not mark the control as modified; only the accepted ones below do.
  EXPECT_FALSE(object_->IsModified());
  control_.Put(ids::Command, Variant(std::int32_t{AnalyzeALLSTATS}));
  control_.Put(ids::MinStatCount, Variant(std::int32_t{-7}));  // no range test
  control_.Put(ids::Ignoring, Variant(-9999.5f));
  control_.Put(ids::Mask, Variant(std::string("mask.v")));
  EXPECT_TRUE(object_->IsModified());
  EXPECT_EQ(control_.Get(ids::Command).ToInt32(), AnalyzeALLSTATS);
  EXPECT_EQ(control_.Get(ids::MinStatCount).ToInt32(), -7);
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), -9999.5f);

  // Adding a map creates the operation object, so Operation() becomes non-null; ResetState must
  // then drop it along with restoring every property default.
  Prepare();
  EXPECT_EQ(AddMap("A.v"), 0u);
  ASSERT_TRUE(object_->Operation());
  object_->ResetState();
  EXPECT_FALSE(object_->Operation());  // the map list goes with it
  EXPECT_EQ(control_.Get(ids::Command).ToInt32(), 0);
  EXPECT_EQ(control_.Get(ids::MinStatCount).ToInt32(), 1);
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), 0.0f);
  EXPECT_EQ(control_.Get(ids::Mask).ToText(), "");
}

TEST_F(AnalyzeControl, PropertyPage) {
  const auto info = object_->PageInfo();
  EXPECT_EQ(info.caption, "General");
  std::vector<std::string> labels;
  // Each field is rendered as label=property, so that a mismatch in either the order or the
  // binding shows in one comparison.
  for (const auto& field : info.fields) labels.push_back(field.label + "=" + field.property);
  EXPECT_EQ(labels, (std::vector<std::string>{"Rows=Rows", "Columns=Columns", "Mask=Mask", "For Map=ForMap",
                                               "Command=Command", "Minimum Statistics Count=MinStatCount",
                                               "Ignoring=Ignoring"}));
  // The fifth field is Command; its choices pair a label with a command value and must be sorted
  // by label, since `first` is the string.
  const auto& list = info.fields[4];
  EXPECT_EQ(list.kind, PageField::Kind::DropList);
  ASSERT_EQ(list.choices.size(), 16u);
  for (std::size_t i = 1; i < list.choices.size(); ++i)
    EXPECT_LT(list.choices[i - 1].first, list.choices[i].first);
  const std::pair<std::string, int> some[] = {
      {"Mean", 0}, {"Skewness", 3}, {"Coefficient of Variation", 8}, {"Deviation from Mean", 10},
      {"Deviation from Median", 11}, {"Variety", 14}, {"All Statistics", 15}};
  for (const auto& choice : some)
    EXPECT_NE(std::find(list.choices.begin(), list.choices.end(), choice), list.choices.end()) << choice.first;
}

TEST_F(AnalyzeControl, ResultCodes) {
  // The order of calls matters here: Run before any AddMap, AddMap before Prepare, and
  // ResetMapList on an empty control each give their own code, and the refused AddMap creates no
  // operation object.
  EXPECT_EQ(Run(), 0x80040007u);  // no map added
  EXPECT_EQ(AddMap("A.v"), 0x80040001u);  // Rows and Columns still -1
  EXPECT_FALSE(object_->Operation());
  EXPECT_EQ(ResetMapList(), 0u);  // nothing to reset

  Prepare();
  // A negative weight is refused with a code of its own and one fatal record that names AddMap and
  // the weight.
  EXPECT_EQ(AddWeightedMap("A.v", -2), 0x8004000Au);
  EXPECT_EQ(Records(), std::vector<std::string>{
                           "Fatal Error: Analyze::AddMap (Weight must be a number not below 0, not -2)"});
  EXPECT_EQ(Run(), 0x80040007u);  // the refused map was not kept

  EXPECT_EQ(AddMap("A.v"), 0u);
  EXPECT_EQ(AddWeightedMap("B.v", 3), 0u);
  // Command is still 0, listed as Mean on the page, so the result cells combine A with weight 1
  // and B with weight 3.
  EXPECT_EQ(Run(), 0u);
  EXPECT_TRUE(Records().empty());
  ExpectCells(ReadMap(Result(), kRows, kColumns), {3.5, 1, 1, 5, N, 1.75}, "A and 3 x B");

  // A second Run without adding the maps again fails; the record counts the 2 maps added against
  // the 0 still in the list, and only ResetMapList brings back the plain no-map code.
  EXPECT_EQ(Run(), 0x80040004u);  // the run used the list up
  EXPECT_EQ(Records(), std::vector<std::string>{"Fatal Error: Analyze::ExecuteAnalyze (The map list holds 0 of the 2 "
                                                "maps added; reset it and add them again)"});
  EXPECT_EQ(ResetMapList(), 0u);
  EXPECT_EQ(Run(), 0x80040007u);  // an empty list is no map added

  // A path to a missing file is accepted by AddMap; the failure only appears at Run, as one
  // record.
  EXPECT_EQ(AddMap("missing.v"), 0u);
  EXPECT_EQ(Run(), 0x80040004u);
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(AnalyzeControl, AnEmptyMaskIsNoMask) {
  // Only the last cell of the mask is nonzero, so every other result cell must come out null.
  WriteMap(folder_ / "mask.v", kRows, kColumns, {0, 0, 0, 0, 0, 1});
  Prepare();
  control_.Put(ids::Mask, Variant(Path("mask.v")));
  AddMap("A.v");
  AddMap("B.v");
  EXPECT_EQ(Run(), 0u);
  ExpectCells(ReadMap(Result(), kRows, kColumns), {N, N, N, N, N, 1.5}, "masked");

  // The operation object stays, with its settings; the next run must not keep the mask.
  control_.Put(ids::Mask, Variant(std::string()));
  // The list is reset and refilled while the operation object stays; the unmasked cells prove that
  // the empty Mask string cleared the mask held from the first run.
  ResetMapList();
  AddMap("A.v");
  AddMap("B.v");
  EXPECT_EQ(Run(), 0u);
  ExpectCells(ReadMap(Result(), kRows, kColumns), {3, 1, 1, 5, N, 1.5}, "unmasked");
}

TEST_F(AnalyzeControl, IgnoringZeroByDefault) {
  // Z holds 0 in most cells, and Ignoring defaults to 0, so those zeros are skipped rather than
  // taken as the minimum. Where Z holds N the result is N, and elsewhere the minimum comes from A
  // alone or from A and Z's 3.
  WriteMap(folder_ / "Z.v", kRows, kColumns, {0, 0, 3, 0, N, 0});
  Prepare();
  control_.Put(ids::Command, Variant(std::int32_t{AnalyzeMINIMUM}));
  AddMap("A.v");
  AddMap("Z.v");
  EXPECT_EQ(Run(), 0u);
  ExpectCells(ReadMap(Result(), kRows, kColumns), {2, 1, 1, 5, N, 1}, "zeros ignored");
}

TEST_F(AnalyzeControl, StaleRecordsDoNotFailTheFirstAddition) {
  // A record left by an earlier control of the module.
  Command().ReportError(16, "Elsewhere", 1, "");
  Prepare();
  // Both calls return 0 even though the record from elsewhere is still pending.
  EXPECT_EQ(AddMap("A.v"), 0u);
  EXPECT_EQ(Run(), 0u);
}

}  // namespace
}  // namespace quorvan
