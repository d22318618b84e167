// The Stream control: its properties and their rules, the run method's result codes, the
// starter list, and the module driven from outside through qv-invoke.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <limits>

#include "controls/stream/Stream.h"
#include "controls/stream/StreamXCtrl.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/controls/stream/StreamMaps.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace stream_test;
namespace ids = controls::stream;

// A client site that records the text of each ShowMessage call, in order, so a test can check
// which boxes the control showed; about boxes and property pages are ignored.
class MessageSite final : public IControlSite {
 public:
  void ShowAboutBox(const AboutBoxInfo&) override {}
  void ShowPropertyPages(IDispatch*, std::span<const PropertyPageInfo>) override {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// Falls by 1 a column to the right; a path from (1, 0) marks row 1.
const std::vector<double> kSurface{10, 9, 8, 7, 6, 10, 9, 8, 7, 6, 10, 9, 8, 7, 6};

// Each test gets a new control and a temporary folder holding a 3 x 5 surface map. The control is
// reached through the dispatch interface by control, and directly through object for calls outside
// it, such as SetClientSite and ResetState.
class StreamControl : public ::testing::Test {
 protected:
  // Both members refer to the same instance; object is declared before control, so it is set
  // first.
  StreamControl() : object(new CStreamXCtrl), control(ComPtr<IDispatch>::Share(object)) {}
  void SetUp() override {
    // Module error records are global, so they are cleared here and in TearDown to keep one test's
    // records out of the next test's PopModuleRecords.
    ClearModuleErrors();
    WriteMap(folder / "surface.v", 3, 5, kSurface);
  }
  void TearDown() override { ClearModuleErrors(); }

  // Returns the put's SCODE so a refused value can be checked as a result.
  SCODE PutCode(std::string_view name, Variant value) { return test::PutCode(control, name, std::move(value)); }
  // The run reports its result as the method's return value, not as a failed call.
  SCODE Run() { return control.Call("Stream").ToInt32(); }
  // The row and column go through dispatch as 16-bit integers and the value as a float, as the
  // method expects.
  SCODE AddStarterCell(int row, int column, float value = 1) {
    return control
        .Call("AddStarterCell", {Variant(std::int16_t(row)), Variant(std::int16_t(column)), Variant(value)})
        .ToInt32();
  }
  // A control ready to run but for its starters.
  void Ready() {
    // Matches the 3 x 5 surface; Scale must be set because a Scale left at 0 fails the
    // construction.
    control.Put("Rows", Variant(std::int16_t{3}));
    control.Put("Columns", Variant(std::int16_t{5}));
    control.Put("Scale", Variant(30.0f));
    control.Put("SurfaceMap", Variant((folder / "surface.v").string()));
    control.Put("ForMap", Variant((folder / "result.v").string()));
  }

  test::TempFolder folder;
  CStreamXCtrl* object;
  DispatchDriver control;
};

// Checks the dispatch ids: 1 to 17 and -552 for AboutBox, 18 members in all. StreamA and CancelA
// simply answer 0.
TEST_F(StreamControl, MembersAndDispatchIds) {
  constexpr auto P = MemberKind::Property;
  constexpr auto M = MemberKind::Method;
  constexpr auto any = VarType::Empty;
  test::ExpectMembers(CStreamXCtrl::Table(),
                      {{1, "Rows", P, any},
                       {2, "Columns", P, any},
                       {3, "Scale", P, any},
                       {4, "StarterMap", P, any},
                       {5, "SurfaceMap", P, any},
                       {6, "Type", P, any},
                       {7, "Mode", P, any},
                       {8, "Hill", P, any},
                       {9, "Across", P, any},
                       {10, "Completely", P, any},
                       {11, "ForMap", P, any},
                       {12, "ErrorStack", P, any},
                       {13, "Stream", M, any},
                       {14, "StreamA", M, any},
                       {15, "CancelA", M, any},
                       {16, "AddStarterCell", M, any},
                       {17, "ResetStarterCells", M, any},
                       {-552, "AboutBox", M, any}},
                      18);
  EXPECT_EQ(control.Call("StreamA").ToInt32(), 0);
  EXPECT_EQ(control.Call("CancelA").ToInt32(), 0);
}

TEST_F(StreamControl, PropertyRules) {
  const struct {
    const char* name;
    Variant value;
    SCODE code;
  } puts[] = {
      {"Scale", Variant(0.0f), kInvalidPropertyValue},
      {"Scale", Variant(-1.0f), kInvalidPropertyValue},
      {"Scale", Variant(std::numeric_limits<float>::quiet_NaN()), kInvalidPropertyValue},
      {"Scale", Variant(std::numeric_limits<float>::infinity()), kInvalidPropertyValue},
      {"Scale", Variant(2.5f), kOk},
      {"Type", Variant(std::int32_t{2}), kInvalidPropertyValue},
      {"Type", Variant(std::int32_t{-1}), kInvalidPropertyValue},
      {"Type", Variant(std::int32_t{1}), kOk},
      {"Mode", Variant(std::int32_t{3}), kInvalidPropertyValue},
      {"Mode", Variant(std::int32_t{2}), kOk},
      {"Hill", Variant(std::int32_t{2}), kInvalidPropertyValue},
      {"Hill", Variant(std::int32_t{1}), kOk},
      {"Across", Variant(std::int32_t{-7}), kOk},
      {"Completely", Variant(std::int32_t{5}), kOk},
      {"Rows", Variant(std::int16_t{0}), kInvalidPropertyValue},
      {"ErrorStack", Variant(std::int32_t{0}), MakeCode(0x800A017F)},
  };
  // Puts run in table order, so a later accepted value follows earlier refused ones for the same
  // property.
  for (const auto& p : puts)
    EXPECT_EQ(PutCode(p.name, p.value), p.code) << p.name << " = " << p.value.Display();
  // Refused values left the accepted ones in place.
  EXPECT_EQ(control.Get("Scale").ToFloat(), 2.5f);
  EXPECT_EQ(control.Get("Type").ToInt32(), 1);
  EXPECT_EQ(control.Get("Mode").ToInt32(), 2);
  EXPECT_EQ(control.Get("Hill").ToInt32(), 1);
  EXPECT_EQ(control.Get("Across").ToInt32(), -7);
  // Rows keeps its default of -1 because the only put, of 0, was refused.
  EXPECT_EQ(control.Get("Rows").ToInt16(), -1);
}

// Walks the run's result codes in order: bad dimensions, no starters, an emptied list, a cell
// outside the map, success, and a missing surface.
TEST_F(StreamControl, ResultCodesOfTheRun) {
  EXPECT_EQ(Run(), controls::scode_IllegalMapDimension);  // Rows and Columns start at -1
  Ready();
  EXPECT_EQ(Run(), controls::scode_NoStarters);
  EXPECT_EQ(AddStarterCell(1, 0), 0);
  EXPECT_EQ(control.Call("ResetStarterCells").ToInt32(), 0);
  EXPECT_EQ(Run(), controls::scode_NoStarters);  // the list was emptied

  // A start cell outside the map.
  EXPECT_EQ(AddStarterCell(-1, 0), 0);
  // AddStarterCell accepts any cell; the bounds check happens only when the run pushes the cell,
  // and it is reported as IllegalMapDimension.
  EXPECT_EQ(Run(), controls::scode_IllegalMapDimension);
  auto records = PopModuleRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].context, "Stream::PushStartCell");
  // Clears the bad cell so it is not pushed again by the next run.
  control.Call("ResetStarterCells");

  EXPECT_EQ(AddStarterCell(1, 0), 0);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(PopModuleRecords().empty());
  // The surface falls to the right, so the path from (1, 0) runs along row 1 to the edge and marks
  // five cells.
  ExpectGrid(ReadMap(folder / "result.v", 3, 5), {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, 5);

  // The surface cannot be opened.
  control.Put("SurfaceMap", Variant((folder / "missing.v").string()));
  // The surface path is opened only by the run, so the put succeeds and the run fails.
  EXPECT_EQ(Run(), controls::scode_InitializationFailure);
  records = PopModuleRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].context, "Varray::OpenVFile");
}

// Scale is never set and stays 0. The Stream constructor refuses it, the run answers
// ConstructionFailure, and the record comes from Stream::Stream.
TEST_F(StreamControl, ScaleLeftAtZeroFailsTheConstruction) {
  control.Put("Rows", Variant(std::int16_t{3}));
  control.Put("Columns", Variant(std::int16_t{5}));
  control.Put("SurfaceMap", Variant((folder / "surface.v").string()));
  control.Put("ForMap", Variant((folder / "result.v").string()));
  AddStarterCell(1, 0);
  EXPECT_EQ(Run(), controls::scode_ConstructionFailure);
  const auto records = PopModuleRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].context, "Stream::Stream");
}

// Setting StarterMap switches the control to starter-map mode. Once a cell is on the list, the
// list is used and the missing map is ignored. The list stays in place across both runs.
TEST_F(StreamControl, TheListTakesPrecedenceOverAStarterMapAndSurvivesRuns) {
  Ready();
  control.Put("StarterMap", Variant((folder / "no starter map.v").string()));
  EXPECT_EQ(Run(), controls::scode_InitializationFailure);  // starter-map mode, the map missing
  PopModuleRecords();
  EXPECT_EQ(AddStarterCell(1, 0), 0);
  for (int run = 0; run < 2; ++run) {
    // The result is removed so that each run must write it again.
    std::filesystem::remove(folder / "result.v");
    EXPECT_EQ(Run(), 0);
    ExpectGrid(ReadMap(folder / "result.v", 3, 5), {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, 5);
  }
}

// An all-zero starter map still runs with success and marks nothing. In the second map the starter
// holds 3, yet incremental numbering starts at 1 and runs 1, 2 to the right edge.
TEST_F(StreamControl, StarterMapMode) {
  Ready();
  WriteMap(folder / "starter.v", 3, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  control.Put("StarterMap", Variant((folder / "starter.v").string()));
  EXPECT_EQ(Run(), 0);  // no starter cell: nothing traced
  ExpectGrid(ReadMap(folder / "result.v", 3, 5), std::vector<double>(15, 0), 5);
  WriteMap(folder / "starter.v", 3, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0});
  control.Put("Type", Variant(std::int32_t{StreamINCREMENTALLY}));
  EXPECT_EQ(Run(), 0);
  ExpectGrid(ReadMap(folder / "result.v", 3, 5), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 5);
}

// This runs in a child process because the signal and file-size limits apply to the whole process.
// The child gathers each failed check as a line of text, so an empty answer means everything held.
TEST_F(StreamControl, ErrorsDuringTheRunShowTheFalseBoxAndReturn1) {
  MessageSite site;
  object->SetClientSite(&site);
  Ready();
  AddStarterCell(1, 0);
  // The result cannot be written: files may not grow (SIGXFSZ ignored, the write fails).
  const std::string answer = test::InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of 100 bytes, so writing the result map fails.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string findings;
    if (Run() != 1) findings += "the run did not answer 1\n";
    if (site.messages != std::vector<std::string>{"FALSE"}) findings += "no FALSE box\n";
    const auto records = PopModuleRecords();
    // The failed write is recorded under Varray::OpenVFile.
    if (records.empty() || records[0].context != "Varray::OpenVFile") findings += "no write failure on the stack\n";
    object->SetClientSite(nullptr);
    // With no site, the run still answers 1 but no second message is recorded.
    if (Run() != 1 || site.messages.size() != 1) findings += "without a site a box was shown\n";
    return findings;
  });
  EXPECT_EQ(answer, "");
  // Only surface.v remains, so the failed run left no partial result file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);  // nothing left over
  // site is a local variable, so the control's pointer to it is cleared before it goes out of
  // scope.
  object->SetClientSite(nullptr);
}

// A ForMap naming a directory fails in SetForMap before any tracing. The module error carries the
// full text, including the system reason.
TEST_F(StreamControl, AForMapThatCannotBeReplacedIsRefusedBeforeTheRun) {
  Ready();
  AddStarterCell(1, 0);
  std::filesystem::create_directory(folder / "taken");
  control.Put("ForMap", Variant((folder / "taken").string()));
  EXPECT_EQ(Run(), controls::scode_InitializationFailure);
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{"Fatal Error: Stream::SetForMap (Failed to create file " +
                                                               (folder / "taken").string() + " (Is a directory))"});
}

// The records left by the failed run do not change AddStarterCell's own answer.
TEST_F(StreamControl, AddStarterCellAnswersForItselfOnly) {
  Ready();
  control.Put("SurfaceMap", Variant((folder / "missing.v").string()));
  EXPECT_EQ(AddStarterCell(1, 0), 0);
  EXPECT_EQ(Run(), controls::scode_InitializationFailure);  // its records stay unread
  EXPECT_EQ(AddStarterCell(1, 1), 0);
}

// ResetState restores every default: Rows -1, Scale 0, empty map paths, Completely 0, an empty
// list, and starter-map mode off. The run after Ready therefore answers NoStarters and does not
// look for the old starter map.
TEST_F(StreamControl, ResetRestoresTheDefaults) {
  Ready();
  control.Put("StarterMap", Variant(std::string("s.v")));
  control.Put("Completely", Variant(std::int32_t{1}));
  AddStarterCell(1, 0);
  object->ResetState();
  EXPECT_EQ(control.Get("Rows").ToInt16(), -1);
  EXPECT_EQ(control.Get("Scale").ToFloat(), 0.0f);
  EXPECT_EQ(control.Get("SurfaceMap").ToText(), "");
  EXPECT_EQ(control.Get("StarterMap").ToText(), "");
  EXPECT_EQ(control.Get("Completely").ToInt32(), 0);
  Ready();
  EXPECT_EQ(Run(), controls::scode_NoStarters);  // list emptied, starter-map mode cleared
}

// The page lists each field's label, with & marking its accelerator, paired with its property, in
// page order. The last field, Direction, sets Hill through the two choices Downhill = 0 and Uphill
// = 1.
TEST_F(StreamControl, PropertyPage) {
  std::vector<std::string> labels;
  for (const PageField& f : CStreamXCtrl::PageFields()) labels.push_back(f.label + "=" + f.property);
  EXPECT_EQ(labels, (std::vector<std::string>{"&Rows=Rows", "&Columns=Columns", "&Scale=Scale",
                                              "S&tarter Map=StarterMap", "S&urface Map=SurfaceMap",
                                              "&For Map=ForMap", "Across=Across", "Completely=Completely",
                                              "Type=Type", "Mode=Mode", "Direction=Hill"}));
  const PageField direction = CStreamXCtrl::PageFields().back();
  EXPECT_EQ(direction.choices, (std::vector<std::pair<std::string, int>>{{"Downhill", 0}, {"Uphill", 1}}));
}

// Registers the module and checks its class, property page and type library entries. It then
// drives the control through qv-invoke, which prints each call's result in hex.
TEST(StreamModule, DrivenThroughQvInvoke) {
  const test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  const ClassRegistry classes(module.Registry().Path());
  const auto control = classes.FindClass(ids::kModule.control);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->progId, "KLYN.KLYNStreamXCtrl.1");
  EXPECT_EQ(control->typeName, "KLYNStreamX Control");
  const auto page = classes.FindClass(ids::kModule.page);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->progId, "KLYN.KLYNStreamXPropPage.1");
  ASSERT_TRUE(classes.FindTypeLib(ids::kModule.typeLib));
  EXPECT_EQ(classes.FindTypeLib(ids::kModule.typeLib)->name, "KLYNSTREAMXLib");

  test::TempFolder folder;
  const auto surface = folder / "surface.v";
  const auto result = folder / "result.v";
  WriteMap(surface, 3, 5, kSurface);
  // Every invocation starts a fresh control with the same five properties, followed by the
  // actions, so nothing carries over from an earlier invocation.
  auto invoke = [&](std::vector<std::string> actions) {
    std::vector<std::string> args{"Rows=3",
                                  "Columns=5",
                                  "Scale=30",
                                  "SurfaceMap=" + surface.string(),
                                  "ForMap=" + result.string()};
    args.insert(args.end(), actions.begin(), actions.end());
    return module.Invoke("KLYN.KLYNStreamXCtrl.1", args);
  };

  // With Type=1, the path from (1, 0) is numbered 1 to 5 along row 1.
  auto r = invoke({"Type=1", "AddStarterCell(1,0,1)", "Stream"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "AddStarterCell -> 0x00000000\nStream -> 0x00000000\n");
  ExpectGrid(ReadMap(result, 3, 5), {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0}, 5);

  // No starters were added in this invocation, so the run fails with the same code each time.
  r = invoke({"Stream"});
  EXPECT_EQ(r.out, "Stream -> 0x8004000E\n");

  // Column 9 is outside the 5 columns. The error record is printed after the run's result line,
  // and this printed message is shorter than the full text kept in the record.
  r = invoke({"AddStarterCell(1,9,1)", "Stream"});
  EXPECT_EQ(
      r.out,
      "AddStarterCell -> 0x00000000\nStream -> 0x80040001\n"
      " Error     : Stream::PushStartCell (Illegal dimensions for startercell; either below zero or greater "
      "than number of)\n");

  // A refused property ends the invocation with exit code 3, naming the property and the refusal
  // code.
  r = invoke({"Hill=2"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "Hill: refused, 0x800A017C (invalid property value)\n");
}

}  // namespace
}  // namespace quorvan
