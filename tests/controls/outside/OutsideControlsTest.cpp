// The member tables of the 24 controls the engine drives beside the nine: the grid-file
// control, the grid converter and the 22 further operations. Each is created through the
// build's class registry by its class id, as the engine creates it, and every member the
// engine relies on is looked for at its dispatch id with its name and kind, from outside,
// through its dispatch interface only.
//
// How a member's kind shows from outside without running it: a property that may be written
// asks for a value when written without one; a method cannot be written at all and refuses a
// call with one argument too many (and, with parameters, one too few). Values travel as the
// common contract says: Rows and Columns 16-bit, files and names text, enumerations 32-bit,
// numbers single precision, switches automation Booleans; a property's type is read from its
// value on a fresh control. The run method returns a 32-bit result, not 0 on a fresh control
// (no Rows yet). Members whose kind the contract leaves open are only read.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/ClassLoader.h"
#include "platform/automation/Interfaces.h"

namespace quorvan {
namespace {

using namespace automation;

// How ExpectMember probes a member without running it, chosen per entry.
enum class Kind {
  Property,  // read and written; `type` is its value's type (Empty: not fixed)
  Indexed,   // a property read and written with `params` index arguments
  Readable,  // read; whether it can be written is the control's choice
  Method,    // called with `params` arguments
  Run,       // the run method: no arguments, a 32-bit result
};

// One member the engine relies on: its dispatch id, its name, how it is probed, the value type to
// check (Empty skips the check) and, for Indexed and Method, its argument count.
struct ExpectedMember {
  DispId id;
  const char* name;
  Kind kind;
  VarType type = VarType::Empty;
  int params = 0;
};

// Shorthands giving each kind of value the type the common contract names: text, single precision,
// 32-bit enumeration, automation Boolean.
ExpectedMember Text(DispId id, const char* name) { return {id, name, Kind::Property, VarType::Text}; }
ExpectedMember Number(DispId id, const char* name) { return {id, name, Kind::Property, VarType::Float}; }
ExpectedMember Enumeration(DispId id, const char* name) { return {id, name, Kind::Property, VarType::Int32}; }
ExpectedMember Switch(DispId id, const char* name) { return {id, name, Kind::Property, VarType::Bool}; }
// A writable property whose value type is not checked, only that it can be written and read.
ExpectedMember Open(DispId id, const char* name) { return {id, name, Kind::Property}; }
ExpectedMember Rows(DispId id) { return {id, "Rows", Kind::Property, VarType::Int16}; }
ExpectedMember Columns(DispId id) { return {id, "Columns", Kind::Property, VarType::Int16}; }
ExpectedMember ErrorStack(DispId id) { return {id, "ErrorStack", Kind::Property, VarType::Object}; }
ExpectedMember Method(DispId id, const char* name, int params) { return {id, name, Kind::Method, VarType::Empty, params}; }
// The run method's Int32 type is not read from the entry; ExpectMember checks the call's result
// type directly.
ExpectedMember Run(DispId id, const char* name) { return {id, name, Kind::Run, VarType::Int32}; }

struct Control {
  const char* name;  // the operation
  Guid clsid;
  std::vector<ExpectedMember> members;
};

// Lets googletest print a control by its name instead of its bytes in failure messages.
void PrintTo(const Control& control, std::ostream* out) { *out << control.name; }

// Every entry's name doubles as its test name, so names must stay valid test identifiers and
// distinct; the count of entries is checked below.
std::vector<Control> OutsideControls() {
  return {
      {"Varray", MakeGuid("{F4F0AD18-7F5F-11D2-ABC8-99D015E704D5}"),
       {ErrorStack(1), Text(2, "Map"), Rows(3), Columns(4), {5, "MinValue", Kind::Readable},
        {6, "MaxValue", Kind::Readable}, {7, "Null", Kind::Readable}, Text(8, "MapName"),
        {9, "CellUnits", Kind::Readable}, Open(10, "CellSize"), Open(11, "OppositeYCoordinate"),
        Open(12, "OppositeXCoordinate"), Open(13, "OriginYCoordinate"), Open(14, "OriginXCoordinate"),
        {15, "MeanValue", Kind::Readable}, Method(19, "SetNull", 2), Method(20, "CloseMap", 0),
        Method(21, "CreateMap", 0), Method(22, "OpenMap", 0), {24, "Cell", Kind::Indexed, VarType::Empty, 2}}},
      {"Vconvert", MakeGuid("{6E2FB57B-A0B1-4D4E-B33D-8BF0D796C725}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForFile"), Enumeration(5, "Mode"), Open(6, "LLXCoordinate"),
        Open(7, "LLYCoordinate"), Open(8, "URXCoordinate"), Open(9, "URYCoordinate"), Open(10, "NullValue"),
        Text(11, "Projection"), Text(12, "FromFile"), Open(13, "CellSize"), Text(14, "DLLPath"), Run(15, "Vconvert"),
        Method(18, "AddColorBreak", 4)}},
      {"Clump", MakeGuid("{D00FC548-D1A1-11D2-9FF4-004033E09298}"),
       {Rows(1), Columns(2), Text(3, "ForMap"), Text(4, "OldMap"), Number(5, "At"), Enumeration(6, "Mode"),
        ErrorStack(7), Run(8, "Clump")}},
      {"Cluster", MakeGuid("{E04E9AC6-AE79-11D3-9FF4-406608C10000}"),
       {Rows(1), Columns(2), Text(3, "ForMap"), ErrorStack(4), Number(5, "NumberOfClusters"), Run(6, "Cluster"),
        Method(9, "AddMap", 1)}},
      {"Compare", MakeGuid("{C5092066-B26F-11D3-9FF4-406608C10000}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "OutputFile"), Text(5, "Map1"), Text(6, "Map2"),
        Run(7, "Compare")}},
      {"Correlate", MakeGuid("{ACDD47A6-7E76-11D3-9FF4-2C6608C10000}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ToFile"), Text(5, "DependentMap"), Run(6, "Correlate"),
        Method(10, "AddMap", 1)}},
      {"Cover", MakeGuid("{4C87FD66-D182-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Number(5, "Ignoring"), Run(6, "Cover"),
        Method(9, "AddMap", 1)}},
      {"Crosstab", MakeGuid("{1D924FA5-7B25-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "Map1"), Text(5, "Map2"), Enumeration(6, "Mode"),
        Text(7, "ToFile"), Text(8, "Map1Label"), Text(9, "Map2Label"), Run(10, "Crosstab")}},
      {"Describe", MakeGuid("{5B3427A7-15CD-11D3-9FF4-004033E09298}"),
       {Rows(1), Columns(2), Text(3, "ReportFile"), Text(4, "DescribeMap"), ErrorStack(5), Run(6, "Describe")}},
      {"Drain", MakeGuid("{76AEEAC2-CCFE-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Text(5, "SourceMap"), Text(6, "OverMap"),
        Enumeration(7, "Mode"), Enumeration(8, "Weight"), Number(9, "Scale"), Run(10, "Drain")}},
      {"Export", MakeGuid("{99A76FDE-51DA-11D2-A453-0020AF6CF20B}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ExportMap"), Enumeration(5, "Format"), Switch(6, "CSV"),
        Number(7, "NullValue"), Switch(8, "Header"), Text(9, "OutFile"), Switch(10, "ZeroRelative"),
        Number(11, "ColumnsPerOutputLine"), Switch(12, "Origin"), Text(13, "OutMapName"), Run(14, "Export")}},
      {"Interpolate", MakeGuid("{C6BA3EA8-B326-11D3-9FF4-406608C10000}"),
       {Rows(1), Columns(2), Text(3, "DataMap"), Switch(4, "Continuously"), Number(5, "Within"), Number(6, "Using"),
        Switch(7, "Substituting"), Switch(8, "Maximum"), Number(9, "Ignoring"), Text(10, "ForMap"),
        Text(11, "AroundMap"), ErrorStack(12), Text(13, "ReportFile"), Run(14, "Interpolate")}},
      {"Intersect", MakeGuid("{F72E74C7-2302-11D3-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "IntersectMap"), Text(5, "WithMap"), Text(6, "ForMap"),
        Enumeration(7, "Fill"), Switch(8, "Completely"), Run(9, "Intersect"), Method(13, "AddCombination", 3)}},
      {"Orient", MakeGuid("{D57F2BE9-5705-11D2-9FF2-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Text(5, "SurfaceMap"), Enumeration(6, "Mode"),
        Number(7, "Scale"), Run(8, "Orient")}},
      {"Profile", MakeGuid("{45E36047-EE96-11D2-9FF4-004033E09298}"),
       {Rows(1), Columns(2), Number(3, "Scale"), Text(4, "SurfaceMap"), Text(5, "ForMap"),
        Enumeration(6, "Direction"), Number(7, "At"), ErrorStack(8), Run(9, "Profile")}},
      {"Radiate", MakeGuid("{E1C6D426-DC89-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Number(4, "To_"), Text(5, "ThruMap"), Enumeration(6, "Mode"),
        Text(7, "ViewersMap"), Text(8, "OntoMap"), Text(9, "OverMap"), Text(10, "ForMap"), Number(11, "Scale"),
        Number(12, "At"), Number(13, "Ignoring"), Run(14, "Radiate")}},
      {"Regress", MakeGuid("{8A430046-7B60-11D3-9FF4-2C6608C10000}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Text(5, "DependentMap"), Text(6, "ToFile"),
        Run(7, "Regress"), Method(11, "AddIndependentMap", 2)}},
      {"Relate", MakeGuid("{FBE5E806-96E2-11D3-9FF4-2C6608C10000}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Run(5, "Relate"), Method(8, "AddMap", 3)}},
      {"Renumber", MakeGuid("{B58FF6D4-630E-11D2-A4A6-0020AF6CF20B}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Text(5, "RenumberMap"),
        Number(6, "ComparisonTolerance"), Run(7, "Renumber"), Method(10, "AddAssignment", 2),
        Method(11, "AddRangeAssignment", 3)}},
      {"Size", MakeGuid("{5E3A0AE6-7E3E-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "OldMap"), Text(5, "ForMap"), Run(6, "Size")}},
      {"Slice", MakeGuid("{B0408FC5-6788-11D2-9FF3-004033E09298}"),
       {Rows(1), Columns(2), ErrorStack(3), Text(4, "ForMap"), Text(5, "SliceMap"), Number(6, "Levels"),
        Number(7, "LowValue"), Number(8, "HighValue"), Enumeration(9, "Mode"), Run(10, "Slice")}},
      {"Slope", MakeGuid("{06DC5305-532A-11D2-9FF2-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "ForMap"), Text(5, "SurfaceMap"), Enumeration(6, "Mode"),
        Number(7, "Scale"), Run(8, "Slope")}},
      {"Span", MakeGuid("{561CC346-E129-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "SpanMap"), Text(5, "ForMap"), Number(6, "Within"),
        Switch(7, "Precisely"), Number(8, "Scale"), Run(9, "Span")}},
      {"Tabulate", MakeGuid("{82339005-8097-11D2-9FF4-004033E09298}"),
       {ErrorStack(1), Rows(2), Columns(3), Text(4, "OutputFile"), Enumeration(5, "Mode"), Open(6, "WithHeaders"),
        Open(7, "NumberOfArrayRows"), Open(8, "NumberOfArrayColumns"), Run(9, "Tabulate")}},
  };
}

// Invokes a member with `arguments` copies of a 32-bit zero; only the status is of use, the
// exception details are dropped.
SCODE Probe(IDispatch& control, DispId id, unsigned flags, std::size_t arguments, Variant* result = nullptr) {
  std::vector<Variant> args(arguments, Variant(std::int32_t{0}));
  ExcepInfo excep;
  return control.Invoke(id, flags, args, result, &excep);
}

// Turns a probe's status into words for failure messages.
const char* KindText(SCODE code) {
  if (code == kOk) return "ran";
  if (code == kBadParamCount) return "wants fewer arguments";
  if (code == kParamNotOptional) return "wants more arguments";
  if (code == kMemberNotFound) return "has no such access";
  return "failed";
}

// The name is looked up first, so a misnamed member stops here and a renumbered one is reported
// but still probed at the expected id.
void ExpectMember(IDispatch& control, const ExpectedMember& m) {
  SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(m.id));
  DispId id = 0;
  ASSERT_EQ(control.GetIdOfName(m.name, &id), kOk) << "no member of that name";
  EXPECT_EQ(id, m.id) << "the name is at another id";

  // A write with no value, shared by all kinds: a writable property answers with a wrong argument
  // count, a method with no such member.
  const SCODE put = Probe(control, m.id, kInvokePropertyPut, 0);
  switch (m.kind) {
    case Kind::Property:
    case Kind::Readable: {
      // Readable members skip the write check and are only read.
      if (m.kind == Kind::Property) {
        EXPECT_EQ(put, kBadParamCount) << "not a property that can be written: a write without a value "
                                       << KindText(put);
      }
      Variant value;
      ASSERT_EQ(Probe(control, m.id, kInvokePropertyGet, 0, &value), kOk) << "cannot be read";
      // Types are compared by name so a mismatch prints readably.
      if (m.type != VarType::Empty) {
        EXPECT_EQ(VarTypeName(value.Type()), std::string(VarTypeName(m.type)));
      }
      break;
    }
    // One index argument too many must be refused as too many and one too few as missing; for the
    // two-argument Cell that is 3 and 1.
    case Kind::Indexed:
      EXPECT_EQ(put, kBadParamCount) << "not a property that can be written: a write without a value "
                                     << KindText(put);
      EXPECT_EQ(Probe(control, m.id, kInvokePropertyGet, m.params + 1), kBadParamCount);
      EXPECT_EQ(Probe(control, m.id, kInvokePropertyGet, m.params - 1), kParamNotOptional);
      break;
    case Kind::Method:
    case Kind::Run: {
      // Two arguments are missing for AddCombination's three, one extra makes four.
      EXPECT_EQ(put, kMemberNotFound) << "a property, not a method: a write without a value " << KindText(put);
      const SCODE tooMany = Probe(control, m.id, kInvokeMethod, m.params + 1);
      EXPECT_EQ(tooMany, kBadParamCount) << "with " << m.params + 1 << " arguments it " << KindText(tooMany);
      // Only with parameters is there a smaller count to try; params - 1 of zero would wrap to a
      // huge size_t.
      if (m.params > 0) {
        const SCODE tooFew = Probe(control, m.id, kInvokeMethod, m.params - 1);
        EXPECT_EQ(tooFew, kParamNotOptional) << "with " << m.params - 1 << " arguments it " << KindText(tooFew);
      }
      // The call itself must succeed while its 32-bit result reports failure, since a fresh
      // control has no Rows.
      if (m.kind == Kind::Run) {
        Variant result;
        ASSERT_EQ(Probe(control, m.id, kInvokeMethod, 0, &result), kOk);
        EXPECT_EQ(result.Type(), VarType::Int32);
        EXPECT_NE(result.ToInt32(), 0) << "a run without Rows and Columns reported no failure";
      }
      break;
    }
  }
}

// The build's class registry for the life of the test.
class BuildRegistry {
 public:
  // The earlier value is kept so the destructor can put it back; setenv is told to overwrite.
  BuildRegistry() {
    if (const char* old = getenv("QUORVAN_CLASS_REGISTRY")) old_ = old;
    setenv("QUORVAN_CLASS_REGISTRY", QUORVAN_BUILD_DIR "/classes", 1);
  }
  // With no earlier value the variable is removed rather than left pointing at the build.
  ~BuildRegistry() {
    if (old_)
      setenv("QUORVAN_CLASS_REGISTRY", old_->c_str(), 1);
    else
      unsetenv("QUORVAN_CLASS_REGISTRY");
  }

 private:
  // Empty when the variable was not set before the test.
  std::optional<std::string> old_;
};

// One test instance per entry of OutsideControls.
class OutsideControl : public ::testing::TestWithParam<Control> {};

TEST_P(OutsideControl, MembersAtTheirIds) {
  const Control& c = GetParam();
  // Declared before the control so the registry setting is in place for CreateInstance, and, being
  // destroyed last, outlives the control.
  BuildRegistry registry;
  SCODE created = kOk;
  // On failure `created` holds the status, printed in hex with the loader's last error.
  const ComPtr<IDispatch> control = CreateInstance<IDispatch>(c.clsid, &created);
  ASSERT_TRUE(control) << c.name << " " << c.clsid.ToString() << " cannot be created: " << HexCode(created) << " "
                       << LastLoadError();
  // All members are probed in list order on the one instance.
  for (const ExpectedMember& m : c.members) ExpectMember(*control, m);
}

// Each instance is named after its control, so a failure names the operation.
INSTANTIATE_TEST_SUITE_P(All, OutsideControl, ::testing::ValuesIn(OutsideControls()),
                         [](const ::testing::TestParamInfo<Control>& info) { return std::string(info.param.name); });

// Guards the list against a control being dropped or added without updating the count.
TEST(OutsideControls, EveryControlIsListed) {
  const std::vector<Control> controls = OutsideControls();
  EXPECT_EQ(controls.size(), 24u);
}

}  // namespace
}  // namespace quorvan
