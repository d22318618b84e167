// The Compute control in process: its own members, the item list its puts build, and the
// run method's result codes over .v files.

#include "controls/compute/ComputeXCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::compute;

class ComputeControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    root_ = MakePrivateFolder("compute-control");
    ASSERT_FALSE(root_.empty());
    fs::create_directory(root_ / "work");
    WriteMap(root_ / "A.v", 3, 2, {1, 2, -4, 0, 9, N});
    WriteMap(root_ / "B.v", 3, 2, {3, 0, 2, 5, -1, 7});
    object_ = new CComputeXCtrl;
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
  }
  void TearDown() override {
    ClearModuleErrors();
    fs::remove_all(root_);
  }

  void Prepare() {
    control_.Put(ids::Rows, Variant(std::int16_t{3}));
    control_.Put(ids::Columns, Variant(std::int16_t{2}));
    control_.Put(ids::DatabasePath, Variant((root_ / "work").string()));
    control_.Put(ids::ForMap, Variant(Result().string()));
  }
  void PushMap(const char* name) { control_.Put(ids::OperandMap, Variant((root_ / name).string())); }
  void PushOperation(std::int32_t code) { control_.Put(ids::Operation, Variant(code)); }
  std::int32_t Run() { return control_.Call(ids::Compute).ToInt32(); }
  std::vector<std::string> Records() { return test::PopErrors(control_, ids::ErrorStack); }
  fs::path Result() const { return root_ / "result.v"; }

  fs::path root_;
  CComputeXCtrl* object_ = nullptr;
  DispatchDriver control_;
};

TEST_F(ComputeControl, OwnMembers) {
  test::ExpectMembers(CComputeXCtrl::Table(),
                      {{5, "DatabasePath", MemberKind::Property, VarType::Text},
                       {6, "Operation", MemberKind::Property, VarType::Int32},
                       {7, "OperandMap", MemberKind::Property, VarType::Text},
                       {8, "Constant", MemberKind::Property, VarType::Float},
                       {9, "Compute", MemberKind::Method, VarType::Int32},
                       {12, "ResetOperationStack", MemberKind::Method, VarType::Int32}},
                      13);
}

TEST_F(ComputeControl, PutsAppendItemsThatGetsDoNotShow) {
  EXPECT_FALSE(object_->IsModified());
  PushMap("A.v");
  control_.Put(ids::Constant, Variant(2.5f));
  PushOperation(99);  // taken; the run refuses it
  control_.Put(ids::OperandMap, Variant::NullText());
  EXPECT_TRUE(object_->IsModified());

  const auto& items = object_->Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, ComputeInput::Map);
  EXPECT_EQ(items[0].path, (root_ / "A.v").string());
  EXPECT_EQ(items[1].kind, ComputeInput::Constant);
  EXPECT_EQ(items[1].constant, 2.5);
  EXPECT_EQ(items[2].kind, ComputeInput::Operator);
  EXPECT_EQ(items[2].code, 99);
  EXPECT_EQ(items[3].kind, ComputeInput::Map);
  EXPECT_FALSE(items[3].path.has_value());

  EXPECT_EQ(control_.Get(ids::Operation).ToInt32(), 0);
  EXPECT_TRUE(control_.Get(ids::OperandMap).IsNullText());
  EXPECT_EQ(control_.Get(ids::Constant).ToFloat(), 0.0f);

  EXPECT_EQ(control_.Call(ids::ResetOperationStack).ToInt32(), 0);
  EXPECT_TRUE(object_->Items().empty());

  control_.Put(ids::DatabasePath, Variant(std::string("/some/folder")));
  PushMap("A.v");
  object_->ResetState();
  EXPECT_TRUE(object_->Items().empty());
  EXPECT_EQ(control_.Get(ids::DatabasePath).ToText(), "");
}

TEST_F(ComputeControl, RunCodes) {
  EXPECT_EQ(static_cast<std::uint32_t>(Run()), 0x80040001u);  // Rows and Columns still -1

  Prepare();
  EXPECT_EQ(static_cast<std::uint32_t>(Run()), 0x80040004u);  // nothing to compute
  EXPECT_EQ(Records().size(), 1u);

  PushMap("A.v");
  PushOperation(ComputePLUS);
  EXPECT_EQ(static_cast<std::uint32_t>(Run()), 0x80040004u);
  EXPECT_EQ(Records(), std::vector<std::string>{
                           "Fatal Error: Compute::DoBinary (Illegal number of arguments for Binary Operator)"});

  // A warning alone is a clean run.
  control_.Call(ids::ResetOperationStack);
  PushMap("A.v");
  PushMap("B.v");
  PushOperation(ComputeDIVIDEDBY);
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(Result(), 3, 2), {1.0 / 3, N, -2, 0, -9, N}, "A / B");
  EXPECT_EQ(Records(), std::vector<std::string>{
                           " Error     : Compute (An illegal function call occured and the value was stored as Null)"});

  // The list survives the run: a second call computes it again.
  fs::remove(Result());
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(Result(), 3, 2), {1.0 / 3, N, -2, 0, -9, N}, "A / B again");
  EXPECT_TRUE(FolderEntries(root_ / "work").empty());
}

TEST_F(ComputeControl, ConstantsTravelAsFloat32) {
  Prepare();
  control_.Put(ids::Constant, Variant(0.1f));
  EXPECT_EQ(Run(), 0);
  ExpectCells(ReadMap(Result(), 3, 2), std::vector<double>(6, 0.1f), "0.1");
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// The property page lists every operator of the one table under the code that runs it.
TEST(ComputeControlPage, ListsEachOperatorUnderItsCode) {
  const std::vector<automation::PageField> fields = CComputeXCtrl::PageFields();
  const auto operation = std::find_if(fields.begin(), fields.end(), [](const automation::PageField& f) {
    return f.property == std::string("Operation");
  });
  ASSERT_NE(operation, fields.end());
  ASSERT_EQ(operation->choices.size(), kComputeOperators.size());
  const std::pair<const char*, ComputeOperator> named[] = {
      {"+", ComputePLUS}, {"^", ComputeRAISEDTO}, {"square-root", ComputeSQRT}, {"maximum", ComputeMAXIMUM},
      {"10^", ComputeALOG10}, {"atan", ComputeARCTAN}, {"atan2", ComputeATAN2}, {"OR", ComputeOR}};
  for (const auto& entry : named) {
    const auto choice = std::find_if(operation->choices.begin(), operation->choices.end(),
                                     [&](const auto& c) { return c.first == entry.first; });
    ASSERT_NE(choice, operation->choices.end()) << entry.first;
    EXPECT_EQ(choice->second, entry.second) << entry.first;
  }
}

}  // namespace
}  // namespace quorvan
