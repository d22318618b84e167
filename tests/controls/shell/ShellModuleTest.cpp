// Control modules from outside: each keeps its own error stack, registration writes the
// shell's entries, and qv-invoke drives a control by ProgID.

#include <gtest/gtest.h>

#include "platform/automation/ClassLoader.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/controls/shell/TestControl.h"
#include "tests/support/ControlFixture.h"

using namespace quorvan::automation;

namespace {

class ShellModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(modules.Registered()); }
  DispatchDriver Create(const char* progId) {
    SCODE s = kOk;
    DispatchDriver d(CreateDispatch(progId, &s));
    EXPECT_EQ(s, kOk) << LastLoadError();
    return d;
  }
  quorvan::test::ProcessResult Invoke(std::vector<std::string> args) {
    if (args.empty()) return quorvan::test::RunProcess({QV_INVOKE}, {modules.Registry().EnvEntry()});
    const std::string classOrProgId = args.front();
    args.erase(args.begin());
    return modules.Invoke(classOrProgId, args);
  }
  static DispatchDriver StackOf(const DispatchDriver& control) {
    return DispatchDriver(ComPtr<IDispatch>::Share(control.Get("ErrorStack").ToObject()));
  }

  // Module A (the suite's own) and module B in one registry.
  quorvan::test::RegisteredModule modules{std::vector<std::string>{QV_MODULE, QV_TEST_CONTROL_B}};
};

}  // namespace

TEST_F(ShellModuleTest, RegistrationWritesTheControlAndItsPage) {
  test::ExpectRegistered(automation::ClassRegistry(modules.Registry().Path()), shell_test::kModules[0]);
  test::ExpectRegistered(automation::ClassRegistry(modules.Registry().Path()), shell_test::kModules[1]);
  const ClassRegistry classes(modules.Registry().Path());
  const auto control = classes.FindClass(shell_test::kModules[0].control);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->progId, "QuorvanTest.TestXCtrlA.1");
  EXPECT_EQ(control->typeName, "KLYNTestX Control");
  EXPECT_EQ(control->threadingModel, "Apartment");
  EXPECT_EQ(control->miscStatus, 0x20591u);
  EXPECT_EQ(control->toolboxBitmap, 1);
  EXPECT_EQ(control->typeLib, shell_test::kModules[0].typeLib);
  EXPECT_EQ(control->version, "1.0");
  const auto page = classes.FindClass(shell_test::kModules[0].page);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->progId, "QuorvanTest.TestXPropPageA.1");
  EXPECT_EQ(page->typeName, "KLYNTestX Property Page");
  const auto lib = classes.FindTypeLib(shell_test::kModules[0].typeLib);
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->name, "KLYNTESTXLib");
  EXPECT_EQ(lib->helpFile, "kLYNTestX.hlp");
  EXPECT_TRUE(Create("QuorvanTest.TestXPropPageA.1"));
}

TEST_F(ShellModuleTest, EachModuleKeepsItsOwnErrorStack) {
  DispatchDriver a = Create("QuorvanTest.TestXCtrlA.1");
  DispatchDriver b = Create("QuorvanTest.TestXCtrlB.1");
  ASSERT_TRUE(a && b);
  for (const DispatchDriver* c : {&a, &b}) {
    c->Put("Rows", Variant(std::int16_t{4}));
    c->Put("Columns", Variant(std::int16_t{4}));
  }
  a.Put("Fail", Variant(std::int32_t{shell_test::kExecute}));
  EXPECT_EQ(a.Call("Test").ToInt32(), quorvan::controls::scode_ExecutionFailure);

  Variant text;
  EXPECT_EQ(StackOf(b).Call("PopError", {Variant::Ref(&text)}).ToInt32(), 1);  // B saw nothing
  EXPECT_TRUE(text.IsNullText());
  // A second control of module A shares A's stack.
  DispatchDriver a2 = Create("QuorvanTest.TestXCtrlA.1");
  EXPECT_EQ(StackOf(a2).Call("PopError", {Variant::Ref(&text)}).ToInt32(), 0);
  EXPECT_EQ(text.ToText(), "Fatal Error: TestOperation::ExecuteTest (Test failed (out.v))");

  // And B's run reports onto B's stack only.
  b.Put("Fail", Variant(std::int32_t{shell_test::kErrorButDone}));
  EXPECT_EQ(b.Call("Test").ToInt32(), 1);
  EXPECT_EQ(StackOf(a).Call("PopError").ToInt32(), 1);
  EXPECT_EQ(StackOf(b).Call("PopError", {Variant::Ref(&text)}).ToInt32(), 0);
  EXPECT_EQ(text.ToText(), " Error     : TestOperation::ExecuteTest (Test noticed something)");
}

TEST_F(ShellModuleTest, InvokePutsCallsAndPrintsCodesAndRecords) {
  const auto r = Invoke({"quorvantest.testxctrla.1", "Rows=5", "Columns=5", "AddValue(0,1.5)", "AddValue(3,2)",
                         "ValueCount?", "Fail=3", "Test"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "AddValue -> 0x00000000\n"
            "AddValue -> 0x8004000A\n"
            "ValueCount = 1\n"
            "Test -> 0x80040004\n"
            "Fatal Error: TestOperation::ExecuteTest (Test failed (out.v))\n");

  const auto clean = Invoke({shell_test::kModules[1].control.ToString(), "Rows=2", "Columns=2", "Test", "Rows?"});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(clean.out, "Test -> 0x00000000\nRows = 2\n");
}

TEST_F(ShellModuleTest, InvokeReportsRefusalsAndUnknownClasses) {
  const auto refused = Invoke({"QuorvanTest.TestXCtrlA.1", "Rows=0", "Test"});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.out, "Rows: refused, 0x800A017C (invalid property value)\n");

  const auto unknownMember = Invoke({"QuorvanTest.TestXCtrlA.1", "Nothing=1"});
  EXPECT_EQ(unknownMember.exitCode, 3);
  EXPECT_NE(unknownMember.out.find("0x80020006"), std::string::npos) << unknownMember.out;

  const auto unknown = Invoke({"No.Such.Control.1", "Rows=1"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("0x80040154 (class not registered)"), std::string::npos) << unknown.err;

  EXPECT_EQ(Invoke({}).exitCode, 1);
  EXPECT_EQ(Invoke({"QuorvanTest.TestXCtrlA.1", "Broken(1"}).exitCode, 1);
}
