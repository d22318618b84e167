// The Configure control in process: its members, defaults and refusals, its property page,
// and the result codes of its run method over .v files.

#include "controls/configure/ConfigureXCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/controls/configure/ConfigureMaps.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::configure;

// Each test gets its own temporary folder, a 3 x 3 input map in.v and a new control. Module error
// records are cleared before and after each test, so Records() sees only what that test's own runs
// left.
class ConfigureControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    WriteMap(folder_ / "in.v", 3, 3, {1, 1, 1, 1, 2, 1, 1, 1, 1});
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(new CConfigureXCtrl));
  }
  void TearDown() override { ClearModuleErrors(); }

  // A run that succeeds: a map and a report of the 3 x 3 ring.
  void Prepare() {
    control_.Put(ids::Rows, Variant(std::int16_t{3}));
    control_.Put(ids::Columns, Variant(std::int16_t{3}));
    control_.Put(ids::Scale, Variant(1.0f));
    control_.Put(ids::ConfigureMap, Variant(Path("in.v")));
    control_.Put(ids::ForMap, Variant(Path("out.v")));
    control_.Put(ids::ReportMode, Variant(std::int32_t{ConfigureBOTH}));
    control_.Put(ids::ToFile, Variant(Path("report.txt")));
  }
  // Returns Configure's result code, where 0 means the run succeeded.
  std::int32_t Run() { return control_.Call(ids::Configure).ToInt32(); }
  // Pops the control's error stack. Records come back newest first, as the ResultCodes cases
  // expect them.
  std::vector<std::string> Records() { return test::PopErrors(control_, ids::ErrorStack); }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // Returns the status code of a property put: 0 when the value is accepted and
  // kInvalidPropertyValue when it is refused.
  SCODE PutCode(DispId id, Variant value) { return test::PutCode(control_, id, std::move(value)); }

  test::TempFolder folder_;
  DispatchDriver control_;
};

// Only the members listed here are checked by id, name, kind and type. The trailing number is a
// larger total that also counts members not listed, such as Rows, Columns and ErrorStack, which
// the fixture uses.
TEST_F(ConfigureControl, OwnMembers) {
  test::ExpectMembers(CConfigureXCtrl::Table(),
                      {{4, "ConfigureMap", MemberKind::Property, VarType::Text},
                       {5, "ForMap", MemberKind::Property, VarType::Text},
                       {6, "Mode", MemberKind::Property, VarType::Int32},
                       {7, "Scale", MemberKind::Property, VarType::Float},
                       {8, "ReportMode", MemberKind::Property, VarType::Int32},
                       {9, "ToFile", MemberKind::Property, VarType::Text},
                       {10, "Configure", MemberKind::Method, VarType::Int32},
                       {11, "ConfigureA", MemberKind::Method, VarType::Int32},
                       {12, "CancelA", MemberKind::Method, VarType::Int32}},
                      13);
}

TEST_F(ConfigureControl, DefaultsAndRefusals) {
  // Rows is -1 until it is set. FreshControlHasNoDimensions shows that a run in this state fails
  // with 0x80040001.
  EXPECT_EQ(control_.Get(ids::Rows).ToInt32(), -1);
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), ConfigureEDGES);
  EXPECT_EQ(control_.Get(ids::Scale).ToFloat(), 0.0f);
  EXPECT_EQ(control_.Get(ids::ReportMode).ToInt32(), ConfigureMAPONLY);
  EXPECT_EQ(control_.Get(ids::ConfigureMap).ToText(), "");
  EXPECT_EQ(control_.Get(ids::ToFile).ToText(), "");

  const SCODE refused = kInvalidPropertyValue;
  EXPECT_EQ(PutCode(ids::Mode, Variant(std::int32_t{ConfigureEULER})), 0);
  // A refused put leaves the earlier value in place, which is why Mode still reads back as EULER
  // below.
  EXPECT_EQ(PutCode(ids::Mode, Variant(std::int32_t{7})), refused);
  EXPECT_EQ(PutCode(ids::Mode, Variant(std::int32_t{-1})), refused);
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), ConfigureEULER);
  EXPECT_EQ(PutCode(ids::ReportMode, Variant(std::int32_t{ConfigureBOTH})), 0);
  // The report mode page offers only 0, 1 and 2, and 3 is refused here.
  EXPECT_EQ(PutCode(ids::ReportMode, Variant(std::int32_t{3})), refused);
  EXPECT_EQ(control_.Get(ids::ReportMode).ToInt32(), ConfigureBOTH);
  EXPECT_EQ(PutCode(ids::Scale, Variant(-2.5f)), 0);  // kept as given; the run refuses it
  EXPECT_EQ(control_.Get(ids::Scale).ToFloat(), -2.5f);
}

TEST_F(ConfigureControl, PropertyPage) {
  // The page fields appear in on-screen order, so their indexes differ from the dispatch ids.
  const auto fields = CConfigureXCtrl::PageFields();
  ASSERT_EQ(fields.size(), 8u);
  const char* labels[] = {"Rows",    "Columns",     "Scale", "Configure Map",
                          "For Map", "To File", "Report Mode", "Mode"};
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].label, labels[i]);
  EXPECT_EQ(fields[6].kind, PageField::Kind::OptionGroup);
  EXPECT_EQ(fields[6].choices, (std::vector<std::pair<std::string, int>>{
                                   {"Simply", 0}, {"Report Only", 1}, {"Report To ...", 2}}));
  EXPECT_EQ(fields[7].kind, PageField::Kind::DropList);
  // The drop list is ordered by label, not by value. Its values are not contiguous: 2 is not among
  // them.
  EXPECT_EQ(fields[7].choices, (std::vector<std::pair<std::string, int>>{
                                   {"Convexity", 3}, {"Edges", 0}, {"Euler", 6}, {"Fragments", 4},
                                   {"Holes", 5}, {"Sides", 1}}));
}

// Each case starts from the successful Prepare() setup and changes one thing. It then checks the
// result code, the error records and the files left in the folder.
TEST_F(ConfigureControl, ResultCodes) {
  // The reason in brackets is the operating system's error text for the failed open.
  auto reportOpen = [](const char* reason) {
    return "Fatal Error: Configure::SetReport (Path could not be opened (" + std::string(reason) + "))";
  };
  auto badScale = [](const char* scale) {
    return "Fatal Error: CConfigureXCtrl::Configure (Scale must be greater than 0 (" + std::string(scale) + "))";
  };
  const struct {
    const char* name;
    std::function<void(DispatchDriver&)> change;
    std::int32_t code;
    std::vector<std::string> records;  // newest first; "*text" matches a record containing text
    // Every failure expects in.v alone, so a failed run leaves neither out.v nor report.txt
    // behind.
    std::vector<std::string> files;
  } cases[] = {
      {"ran", [](DispatchDriver&) {}, 0, {}, {"in.v", "out.v", "report.txt"}},
      {"scale 0", [](DispatchDriver& c) { c.Put(ids::Scale, Variant(0.0f)); },
       static_cast<std::int32_t>(0x8004000E), {badScale("0")}, {"in.v"}},
      {"negative scale", [](DispatchDriver& c) { c.Put(ids::Scale, Variant(-1.0f)); },
       static_cast<std::int32_t>(0x8004000E), {badScale("-1")}, {"in.v"}},
      {"not a number as scale", [](DispatchDriver& c) { c.Put(ids::Scale, Variant(std::nanf(""))); },
       static_cast<std::int32_t>(0x8004000E), {"*Scale must be greater than 0"}, {"in.v"}},
      {"no report file", [](DispatchDriver& c) { c.Put(ids::ToFile, Variant(std::string())); },
       static_cast<std::int32_t>(0x80040003), {reportOpen("no file name")}, {"in.v"}},
      {"report in a missing folder",
       [this](DispatchDriver& c) { c.Put(ids::ToFile, Variant(Path("missing/report.txt"))); },
       static_cast<std::int32_t>(0x80040003), {reportOpen("No such file or directory")}, {"in.v"}},
      {"report over a folder", [this](DispatchDriver& c) { c.Put(ids::ToFile, Variant(Path(""))); },
       static_cast<std::int32_t>(0x80040003), {reportOpen("Is a directory")}, {"in.v"}},
      {"map only without a result map",
       [](DispatchDriver& c) {
         // With MAPONLY the run makes only a map, so the empty ForMap leaves it with nothing to
         // write and it is refused.
         c.Put(ids::ReportMode, Variant(std::int32_t{ConfigureMAPONLY}));
         c.Put(ids::ForMap, Variant(std::string()));
       },
       static_cast<std::int32_t>(0x80040004),
       {"Fatal Error: ExecuteConfigure (ConfigureMap and, unless only a report is made, ForMap must be set)"},
       {"in.v"}},
      {"report only with a result map",
       [](DispatchDriver& c) { c.Put(ids::ReportMode, Variant(std::int32_t{ConfigureREPORTONLY})); },
       static_cast<std::int32_t>(0x80040004),
       {"Fatal Error: ExecuteConfigure (Cannot call REPORT ONLY and FOR (filename))"}, {"in.v"}},
      {"report only",
       [](DispatchDriver& c) {
         // With no result map requested, the run succeeds and writes only report.txt.
         c.Put(ids::ReportMode, Variant(std::int32_t{ConfigureREPORTONLY}));
         c.Put(ids::ForMap, Variant(std::string()));
       },
       0, {}, {"in.v", "report.txt"}},
      {"missing input", [this](DispatchDriver& c) { c.Put(ids::ConfigureMap, Variant(Path("missing.v"))); },
       static_cast<std::int32_t>(0x80040003), {"*Failed to open file"}, {"in.v"}},
      {"input of other dimensions", [](DispatchDriver& c) { c.Put(ids::Rows, Variant(std::int16_t{4})); },
       static_cast<std::int32_t>(0x80040003), {"*Dimensions in file header don't match VArray"}, {"in.v"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The outputs of the previous case are removed, so the file list reflects only this case's
    // run. in.v stays.
    fs::remove(folder_ / "out.v");
    fs::remove(folder_ / "report.txt");
    // A new control for every case keeps one case's changes from carrying into the next.
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(new CConfigureXCtrl));
    Prepare();
    c.change(control_);
    EXPECT_EQ(Run(), c.code);
    const auto records = Records();
    // If the counts differ, the case stops and the newest record is printed to show what went
    // wrong.
    ASSERT_EQ(records.size(), c.records.size()) << (records.empty() ? "" : records.front());
    for (std::size_t i = 0; i < records.size(); ++i) {
      // A leading '*' means "contains the rest of the text"; any other expectation must match the
      // record exactly.
      if (c.records[i].front() == '*')
        EXPECT_NE(records[i].find(c.records[i].substr(1)), std::string::npos) << records[i];
      else
        EXPECT_EQ(records[i], c.records[i]);
    }
    // The expected names are written in sorted order to match SortedEntries.
    EXPECT_EQ(SortedEntries(folder_.Path()), c.files);
  }
}

TEST_F(ConfigureControl, FreshControlHasNoDimensions) {
  // No Prepare() here: Rows is still -1, so Configure fails, yet ConfigureA and CancelA still
  // return 0.
  EXPECT_EQ(Run(), static_cast<std::int32_t>(0x80040001));
  EXPECT_EQ(control_.Call(ids::ConfigureA).ToInt32(), 0);
  EXPECT_EQ(control_.Call(ids::CancelA).ToInt32(), 0);
}

TEST_F(ConfigureControl, EarlierRecordsDoNotFailARun) {
  Prepare();
  control_.Put(ids::ToFile, Variant(std::string()));
  // An empty ToFile makes the first run fail and leaves a record on the stack.
  EXPECT_EQ(Run(), static_cast<std::int32_t>(0x80040003));
  control_.Put(ids::ToFile, Variant(Path("report.txt")));
  EXPECT_EQ(Run(), 0);
  // The second run succeeds even with the first run's record present, and afterwards the stack is
  // empty.
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace quorvan
