// The Composite control in process: its members and defaults, the refusals of Command and
// Label, the run method's result codes, and the operation it keeps for Label.

#include "controls/composite/CompositeXCtrl.h"

#include <gtest/gtest.h>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::composite;

class CompositeControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    root_ = MakePrivateFolder("composite-control");
    ASSERT_FALSE(root_.empty());
    WriteMap(root_ / "template.v", 2, 3, {1, 1, 2, 2, 2, N});
    WriteMap(root_ / "data.v", 2, 3, {4, 8, 1, 2, 6, 5});
    object_ = new CCompositeXCtrl;
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
  }
  void TearDown() override {
    ClearModuleErrors();
    fs::remove_all(root_);
  }

  void Prepare(std::int16_t rows = 2, std::int16_t columns = 3) {
    control_.Put(ids::Rows, Variant(rows));
    control_.Put(ids::Columns, Variant(columns));
    control_.Put(ids::ForMap, Variant(Result().string()));
    control_.Put(ids::TemplateMap, Variant((root_ / "template.v").string()));
    control_.Put(ids::DataMap, Variant((root_ / "data.v").string()));
  }
  std::uint32_t Run() { return static_cast<std::uint32_t>(control_.Call(ids::Composite).ToInt32()); }
  // The code a member raised, with its description.
  std::pair<std::uint32_t, std::string> Refusal(DispId id, unsigned flags, std::vector<Variant> args) {
    const test::Outcome outcome = test::InvokeOutcome(control_, id, flags, std::move(args));
    return {static_cast<std::uint32_t>(outcome.code), outcome.description};
  }
  std::pair<std::uint32_t, std::string> LabelRefusal() {
    return Refusal(ids::Label, kInvokePropertyGet, {Variant(std::int16_t{0})});
  }
  std::vector<std::string> Records() { return test::PopErrors(control_, ids::ErrorStack); }
  fs::path Result() const { return root_ / "result.v"; }

  fs::path root_;
  CCompositeXCtrl* object_ = nullptr;
  DispatchDriver control_;
};

TEST_F(CompositeControl, OwnMembers) {
  test::ExpectMembers(CCompositeXCtrl::Table(),
                      {{5, "TemplateMap", MemberKind::Property, VarType::Text},
                       {6, "DataMap", MemberKind::Property, VarType::Text},
                       {7, "Command", MemberKind::Property, VarType::Int32},
                       {8, "Ignoring", MemberKind::Property, VarType::Float},
                       {9, "Composite", MemberKind::Method, VarType::Int32},
                       {10, "CompositeA", MemberKind::Method, VarType::Int32},
                       {12, "Label", MemberKind::Property, VarType::Text},
                       {13, "DataIgnoring", MemberKind::Property, VarType::Float}},
                      14);
  test::ExpectParams(CCompositeXCtrl::Table(), ids::Label, {VarType::Int16});
}

TEST_F(CompositeControl, DefaultsAndRefusals) {
  EXPECT_EQ(control_.Get(ids::TemplateMap).ToText(), "");
  EXPECT_EQ(control_.Get(ids::DataMap).ToText(), "");
  EXPECT_EQ(control_.Get(ids::Command).ToInt32(), CompositeAVERAGE);
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), 3.4e38f);
  EXPECT_FALSE(object_->IsModified());

  control_.Put(ids::Command, Variant(std::int32_t{CompositePROPORTION}));
  for (std::int32_t bad : {-1, 12})
    EXPECT_EQ(Refusal(ids::Command, kInvokePropertyPut, {Variant(bad)}).first, 0x800A017Cu) << bad;
  EXPECT_EQ(control_.Get(ids::Command).ToInt32(), CompositePROPORTION);
  control_.Put(ids::Ignoring, Variant(-1.5f));
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), -1.5f);
  EXPECT_TRUE(object_->IsModified());
  // The data's ignoring value follows Ignoring until it is set apart.
  EXPECT_EQ(control_.Get(ids::DataIgnoring).ToFloat(), -1.5f);
  control_.Put(ids::DataIgnoring, Variant(0.0f));
  control_.Put(ids::Ignoring, Variant(2.0f));
  EXPECT_EQ(control_.Get(ids::DataIgnoring).ToFloat(), 0.0f);

  EXPECT_EQ(LabelRefusal(), std::make_pair(0x800A01A6u, std::string(CCompositeXCtrl::kLabelsBeforeRun)));
  EXPECT_EQ(std::string(CCompositeXCtrl::kLabelsBeforeRun),
            "\"Composite\" command must be executed before getting labels.");
  const std::vector<Variant> write{Variant(std::int16_t{0}), Variant(std::string("x"))};
  EXPECT_EQ(Refusal(ids::Label, kInvokePropertyPut, write).first, 0x800A0183u);

  object_->ResetState();
  EXPECT_EQ(control_.Get(ids::Command).ToInt32(), CompositeAVERAGE);
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), 3.4e38f);
  EXPECT_EQ(control_.Get(ids::DataIgnoring).ToFloat(), 3.4e38f);
}

TEST_F(CompositeControl, RunCodesAndTheKeptOperation) {
  EXPECT_EQ(Run(), 0x80040001u);  // Rows and Columns still -1
  Prepare();

  control_.Put(ids::Command, Variant(std::int32_t{CompositeMAXIMUM}));
  EXPECT_EQ(Run(), 0u);
  EXPECT_TRUE(Records().empty());
  ExpectCells(ReadMap(Result(), 2, 3), {8, 8, 6, 6, 6, N}, "maximum");
  EXPECT_EQ(control_.Get(ids::Label, {Variant(std::int16_t{0})}).ToText(), "Maximum Value");
  EXPECT_EQ(control_.Get(ids::Label, {Variant(std::int16_t{99})}).ToText(), "Maximum Value");
  EXPECT_TRUE(control_.Get(ids::Label, {Variant(std::int16_t{100})}).IsNullText());

  // The kept operation runs again; Label follows the new command.
  control_.Put(ids::Command, Variant(std::int32_t{CompositeAVERAGE}));
  EXPECT_EQ(Run(), 0u);
  ExpectCells(ReadMap(Result(), 2, 3), {6, 6, 3, 3, 3, N}, "average");
  EXPECT_EQ(control_.Get(ids::Label, {Variant(std::int16_t{5})}).ToText(), "Average Value");

  // A failed run frees it.
  control_.Put(ids::DataMap, Variant((root_ / "none.v").string()));
  EXPECT_EQ(Run(), 0x80040003u);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_FALSE(object_->HoldsOperation());
  EXPECT_EQ(LabelRefusal().first, 0x800A01A6u);

  control_.Put(ids::DataMap, Variant(std::string()));
  EXPECT_EQ(Run(), 0x80040004u);
  EXPECT_EQ(Records(), std::vector<std::string>{
                           "Fatal Error: Composite::ExecuteComposite (Path cannot be Null value)"});
  EXPECT_FALSE(object_->HoldsOperation());

  control_.Put(ids::DataMap, Variant((root_ / "data.v").string()));
  control_.Put(ids::ForMap, Variant((root_ / "template.v").string()));
  EXPECT_EQ(Run(), 0x80040004u);
  EXPECT_EQ(Records().size(), 1u);
  ExpectCells(ReadMap(root_ / "template.v", 2, 3), {1, 1, 2, 2, 2, N}, "template kept");

  // After the run every result is where it belongs and nothing else is left.
  EXPECT_EQ(FolderEntries(root_).size(), 3u);
}

TEST_F(CompositeControl, NewDimensionsGetANewOperation) {
  Prepare();
  EXPECT_EQ(Run(), 0u);
  EXPECT_TRUE(object_->HoldsOperation());

  WriteMap(root_ / "template.v", 1, 4, {3, 3, 4, 4});
  WriteMap(root_ / "data.v", 1, 4, {1, 2, 3, 5});
  Prepare(1, 4);
  control_.Put(ids::Command, Variant(std::int32_t{CompositeTOTAL}));
  EXPECT_EQ(Run(), 0u);
  EXPECT_TRUE(Records().empty());
  ExpectCells(ReadMap(Result(), 1, 4), {3, 3, 8, 8}, "total");

  object_->ResetState();
  EXPECT_FALSE(object_->HoldsOperation());
  EXPECT_EQ(LabelRefusal().first, 0x800A01A6u);
}

TEST_F(CompositeControl, PageFields) {
  const auto fields = CCompositeXCtrl::PageFields();
  ASSERT_EQ(fields.size(), 7u);
  const char* labels[] = {"Rows", "Columns", "Template Map", "Data Map", "For Map", "Command", "Ignoring"};
  const char* properties[] = {"Rows", "Columns", "TemplateMap", "DataMap", "ForMap", "Command", "Ignoring"};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].label, labels[i]);
    EXPECT_EQ(fields[i].property, properties[i]);
  }
  EXPECT_EQ(fields[0].minimum, 1);
  EXPECT_EQ(fields[1].maximum, 32767);
  EXPECT_EQ(fields[5].kind, PageField::Kind::DropList);
  const std::vector<std::pair<std::string, int>> sorted{
      {"Average", 0},  {"Coefficient of Variation", 2}, {"Deviation", 10}, {"Diversity", 9},
      {"Majority", 7}, {"Maximum", 4},  {"Median", 6}, {"Minimum", 5}, {"Minority", 8},
      {"Proportion", 11}, {"Standard Deviation", 1}, {"Total", 3}};
  EXPECT_EQ(fields[5].choices, sorted);
}

}  // namespace
}  // namespace quorvan
