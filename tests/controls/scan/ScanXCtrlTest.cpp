// The Scan control in process: its members and defaults, the values its setters refuse, its
// property page, and the run method's result codes over .v files.

#include "controls/scan/ScanXCtrl.h"

#include <gtest/gtest.h>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::scan;

class ScanControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    object_ = new CScanXCtrl;
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
    WriteMap(folder_ / "A.v", 2, 3, {1, 2, 3, 4, 5, 6});
  }
  void TearDown() override { ClearModuleErrors(); }

  void Prepare(const char* scan = "A.v") {
    control_.Put(ids::Rows, Variant(std::int16_t{2}));
    control_.Put(ids::Columns, Variant(std::int16_t{3}));
    control_.Put(ids::ScanMap, Variant((folder_ / scan).string()));
    control_.Put(ids::ForMap, Variant((folder_ / "result.v").string()));
  }
  std::uint32_t Run() { return static_cast<std::uint32_t>(control_.Call(ids::Scan).ToInt32()); }
  SCODE PutCode(DispId id, Variant value) { return test::PutCode(control_, id, std::move(value)); }
  std::vector<std::string> Records() { return test::PopErrors(control_, ids::ErrorStack); }

  test::TempFolder folder_;
  CScanXCtrl* object_ = nullptr;
  DispatchDriver control_;
};

TEST_F(ScanControl, MembersAndDefaults) {
  constexpr auto P = MemberKind::Property;
  test::ExpectMembers(CScanXCtrl::Table(),
                      {{5, "ScanMap", P, VarType::Text},
                       {6, "Mode", P, VarType::Int32},
                       {7, "Shape", P, VarType::Int32},
                       {8, "Within", P, VarType::Int16},
                       {9, "ScannerMap", P, VarType::Text},
                       {10, "Ignoring", P, VarType::Float},
                       {ids::Scan, "Scan", MemberKind::Method, VarType::Empty}},
                      14);
  test::ExpectValues(control_, {{5, Variant(std::string())},
                                {6, Variant(std::int32_t{0})},
                                {7, Variant(std::int32_t{0})},
                                {8, Variant(std::int16_t{1})},
                                {9, Variant(std::string())},
                                {10, Variant(0.0f)}});
}

TEST_F(ScanControl, SettersRefuseOutOfRangeValuesAndKeepTheOld) {
  EXPECT_FALSE(object_->IsModified());
  control_.Put(ids::Mode, Variant(std::int32_t{ScanPROPORTION}));
  control_.Put(ids::Shape, Variant(std::int32_t{ScanSQUARE}));
  control_.Put(ids::Within, Variant(std::int16_t{4}));
  EXPECT_TRUE(object_->IsModified());
  const struct {
    DispId id;
    Variant bad;
  } refused[] = {{ids::Mode, Variant(std::int32_t{12})},  {ids::Mode, Variant(std::int32_t{-1})},
                 {ids::Shape, Variant(std::int32_t{2})},  {ids::Shape, Variant(std::int32_t{-1})},
                 {ids::Within, Variant(std::int16_t{0})}, {ids::Within, Variant(std::int16_t{-3})}};
  for (const auto& r : refused) EXPECT_EQ(PutCode(r.id, r.bad), kInvalidPropertyValue) << r.bad.Display();
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), ScanPROPORTION);
  EXPECT_EQ(control_.Get(ids::Shape).ToInt32(), ScanSQUARE);
  EXPECT_EQ(control_.Get(ids::Within).ToInt16(), 4);

  control_.Put(ids::Ignoring, Variant(-2.5f));
  control_.Put(ids::ScannerMap, Variant(std::string("around.v")));
  object_->ResetState();
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), ScanAVERAGE);
  EXPECT_EQ(control_.Get(ids::Shape).ToInt32(), ScanCIRCLE);
  EXPECT_EQ(control_.Get(ids::Within).ToInt16(), 1);
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), 0.0f);
  EXPECT_EQ(control_.Get(ids::ScannerMap).ToText(), "");
}

TEST_F(ScanControl, PropertyPageListsTheStatisticsSorted) {
  const auto fields = CScanXCtrl::PageFields();
  std::vector<std::string> properties;
  for (const auto& f : fields) properties.push_back(f.property);
  EXPECT_EQ(properties, (std::vector<std::string>{"Rows", "Columns", "ScanMap", "ScannerMap", "ForMap", "Mode",
                                                  "Shape", "Ignoring", "Within"}));
  const auto& list = fields[5];
  EXPECT_EQ(list.kind, PageField::Kind::DropList);
  EXPECT_EQ(list.label, "Command");
  ASSERT_EQ(list.choices.size(), 12u);
  EXPECT_TRUE(std::is_sorted(list.choices.begin(), list.choices.end()));
  std::vector<int> values;
  for (const auto& [text, value] : list.choices) values.push_back(value);
  std::sort(values.begin(), values.end());
  for (int mode = 0; mode < 12; ++mode) EXPECT_EQ(values[mode], mode);
  EXPECT_EQ(list.choices[0], (std::pair<std::string, int>{"Average", ScanAVERAGE}));
  EXPECT_EQ(list.choices[2], (std::pair<std::string, int>{"Deviation", ScanDEVIATION}));
  EXPECT_EQ(fields[6].choices, (std::vector<std::pair<std::string, int>>{{"Circle", 0}, {"Square", 1}}));
}

TEST_F(ScanControl, RunCodes) {
  EXPECT_EQ(Run(), 0x80040001u);  // Rows and Columns still -1

  Prepare("missing.v");
  EXPECT_EQ(Run(), 0x80040003u);
  ASSERT_EQ(Records().size(), 1u);

  // A scanner map that cannot be opened fails the hand-over at the scan map.
  Prepare();
  control_.Put(ids::ScannerMap, Variant((folder_ / "missing.v").string()));
  EXPECT_EQ(Run(), 0x80040003u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "result.v"));

  control_.Put(ids::ScannerMap, Variant(std::string()));
  control_.Put(ids::ForMap, Variant(std::string()));
  EXPECT_EQ(Run(), 0x80040003u);
  EXPECT_EQ(Records(), std::vector<std::string>{"Fatal Error: Scan::SetForMap (Failed to create file  (no file name))"});

  Prepare();
  control_.Put(ids::Mode, Variant(std::int32_t{ScanTOTAL}));
  control_.Put(ids::Shape, Variant(std::int32_t{ScanSQUARE}));
  EXPECT_EQ(Run(), 0u);
  EXPECT_TRUE(Records().empty());
  ExpectCells(ReadMap(folder_ / "result.v", 2, 3), {12, 21, 16, 12, 21, 16}, "3 x 3 totals");

  // Within 2 as a circle leaves out the corners of the 5 x 5 square.
  control_.Put(ids::Shape, Variant(std::int32_t{ScanCIRCLE}));
  control_.Put(ids::Within, Variant(std::int16_t{2}));
  EXPECT_EQ(Run(), 0u);
  ExpectCells(ReadMap(folder_ / "result.v", 2, 3), {1 + 2 + 3 + 4 + 5, 21, 1 + 2 + 3 + 5 + 6, 1 + 2 + 4 + 5 + 6, 21,
                                                    2 + 3 + 4 + 5 + 6},
              "circle of 2");
}

}  // namespace
}  // namespace quorvan
