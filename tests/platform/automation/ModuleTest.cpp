// Modules as the host meets them: registration through qv-regsvr, creation by ProgID or class
// id through the loader, each module with its own state and only four exported symbols.

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <gtest/gtest.h>

#include "platform/automation/ClassLoader.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/Module.h"
#include "tests/platform/automation/TestModuleIds.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

using namespace quorvan::automation;
using quorvan::test::RunProcess;
using quorvan::test::ScopedClassRegistry;

namespace {

class ModuleTest : public ::testing::Test {
 protected:
  quorvan::test::ProcessResult RegSvr(std::vector<std::string> args) {
    args.insert(args.begin(), QV_REGSVR);
    return RunProcess(args, {registry.EnvEntry()});
  }
  void RegisterBoth() {
    for (const char* module : {QV_TEST_MODULE_A, QV_TEST_MODULE_B}) {
      const auto r = RegSvr({"-s", module});
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
  }

  ScopedClassRegistry registry;
};

}  // namespace

TEST_F(ModuleTest, RegistrationRoundTrip) {
  const auto r = RegSvr({QV_TEST_MODULE_A});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("DllRegisterServer"), std::string::npos);

  const ClassRegistry classes(registry.Path());
  const auto control = classes.FindClass(test_module::kCounter[0]);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->progId, "QuorvanTest.CounterA.1");
  EXPECT_EQ(control->typeName, "Counter Control");
  EXPECT_EQ(control->modulePath, std::filesystem::canonical(QV_TEST_MODULE_A).string());
  EXPECT_TRUE(control->control);
  EXPECT_EQ(control->miscStatus, 0x20591u);
  EXPECT_EQ(control->typeLib, test_module::kTypeLib[0]);
  const auto page = classes.FindClass(test_module::kPage[0]);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->control);
  EXPECT_EQ(classes.FindProgId("quorvantest.counterpagea.1"), test_module::kPage[0]);
  ASSERT_TRUE(classes.FindTypeLib(test_module::kTypeLib[0]));

  SCODE s = kFail;
  DispatchDriver counter(CreateDispatch("quorvantest.COUNTERA.1", &s));
  ASSERT_EQ(s, kOk) << LastLoadError();
  EXPECT_EQ(counter.Get("Module").ToText(), "A");
  counter = DispatchDriver();

  const auto u = RegSvr({"-u", QV_TEST_MODULE_A});
  ASSERT_EQ(u.exitCode, 0) << u.err;
  EXPECT_FALSE(classes.FindClass(test_module::kCounter[0]));
  EXPECT_FALSE(classes.FindProgId("QuorvanTest.CounterA.1"));
  EXPECT_FALSE(classes.FindTypeLib(test_module::kTypeLib[0]));
  EXPECT_FALSE(CreateDispatch("QuorvanTest.CounterA.1", &s));
  EXPECT_EQ(s, kClassNotRegistered);
  EXPECT_FALSE(CreateInstance<IDispatch>(test_module::kCounter[0], &s));
  EXPECT_EQ(s, kClassNotRegistered);
}

TEST_F(ModuleTest, RegSvrReportsWhatFails) {
  EXPECT_EQ(RegSvr({}).exitCode, 1);
  const auto missing = RegSvr({(registry.Path() / "none.so").string()});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find("cannot load"), std::string::npos);
}

TEST_F(ModuleTest, UnknownClassIsNotRegistered) {
  SCODE s = kOk;
  EXPECT_FALSE(CreateDispatch("No.Such.Class", &s));
  EXPECT_EQ(s, kClassNotRegistered);
  EXPECT_FALSE(CreateDispatch("{00000000-1111-2222-3333-444444444444}", &s));
  EXPECT_EQ(s, kClassNotRegistered);
  EXPECT_FALSE(CreateDispatch("../../etc/passwd", &s));
  EXPECT_EQ(s, kClassNotRegistered);
}

TEST_F(ModuleTest, EachModuleKeepsItsOwnState) {
  RegisterBoth();
  SCODE s = kOk;
  DispatchDriver a1(CreateDispatch("QuorvanTest.CounterA.1", &s));
  ASSERT_EQ(s, kOk) << LastLoadError();
  DispatchDriver a2(CreateInstance<IDispatch>(test_module::kCounter[0], &s));
  ASSERT_EQ(s, kOk) << LastLoadError();
  DispatchDriver b(CreateDispatch("QuorvanTest.CounterB.1", &s));
  ASSERT_EQ(s, kOk) << LastLoadError();
  EXPECT_EQ(b.Get("Module").ToText(), "B");

  a1.Put("Count", Variant(std::int32_t{0}));
  b.Put("Count", Variant(std::int32_t{0}));
  a1.Call("Bump");
  a1.Call("Bump");
  EXPECT_EQ(a2.Call("Bump").ToInt32(), 3);  // two objects of one module share its state
  EXPECT_EQ(b.Get("Count").ToInt32(), 0);   // the other module's is untouched
  b.Put("Count", Variant(std::int32_t{10}));
  EXPECT_EQ(a1.Get("Count").ToInt32(), 3);
  EXPECT_EQ(b.Call("bump").ToInt32(), 11);
}

TEST_F(ModuleTest, ModuleExportsOnlyTheFourEntryPoints) {
  for (const char* module : {QV_TEST_MODULE_A, QV_TEST_MODULE_B}) {
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    for (const char* entry : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
      EXPECT_TRUE(dlsym(handle, entry)) << module << " " << entry;
    for (const char* hidden : {"QvTestModuleCounterValue", "_ZN7quorvan10automation10ModuleLockEv",
                               "_ZN7quorvan10automation10ThisModuleEv"})
      EXPECT_FALSE(dlsym(handle, hidden)) << module << " exports " << hidden;
    dlclose(handle);
  }
}

TEST_F(ModuleTest, ModuleCanUnloadOnlyWhenIdle) {
  RegisterBoth();
  void* handle = dlopen(QV_TEST_MODULE_B, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(handle);
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
  auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  ASSERT_TRUE(canUnload && getClassObject);

  ComPtr<IClassFactory> factory;
  const Guid unknownClass = test_module::kCounter[0];  // module A's class
  EXPECT_EQ(getClassObject(&unknownClass, &IClassFactory::kIid, factory.OutPointer()), kClassNotAvailable);

  EXPECT_EQ(getClassObject(&test_module::kCounter[1], &IClassFactory::kIid, factory.OutPointer()), kOk);
  ComPtr<IDispatch> object;
  EXPECT_EQ(factory->CreateInstance(nullptr, IDispatch::kIid, object.OutPointer()), kOk);
  factory.Reset();
  EXPECT_EQ(canUnload(), kFalse);
  object.Reset();
  EXPECT_EQ(canUnload(), kOk);
  dlclose(handle);
}

TEST_F(ModuleTest, IdleModulesAreUnloadedOnRequest) {
  RegisterBoth();
  SCODE s = kOk;
  DispatchDriver a(CreateDispatch("QuorvanTest.CounterA.1", &s));
  ASSERT_EQ(s, kOk) << LastLoadError();
  {
    DispatchDriver b(CreateDispatch("QuorvanTest.CounterB.1", &s));
    ASSERT_EQ(s, kOk) << LastLoadError();
  }
  const int loaded = LoadedModuleCount();
  FreeUnusedModules();  // B is idle, A still serves an object
  EXPECT_EQ(LoadedModuleCount(), loaded - 1);
  const std::int32_t count = a.Get("Count").ToInt32();
  EXPECT_EQ(a.Call("Bump").ToInt32(), count + 1);
  a = DispatchDriver();
  FreeUnusedModules();
  EXPECT_EQ(LoadedModuleCount(), loaded - 2);
}

// A damaged class registry: every entry is checked before the dynamic loader sees it, so a
// module cut short, a path of megabytes, a FIFO or a file that is no module reports "module
// could not be loaded" with the reason, instead of a crash or a hang.
TEST_F(ModuleTest, DamagedEntriesReportWhyTheModuleCannotBeLoaded) {
  namespace fs = std::filesystem;
  const fs::path dir = registry.Path() / "modules";
  fs::create_directories(dir);
  // The test module cut in half: the loader would fault (SIGBUS) on the pages it lacks.
  const std::string whole = [] {
    std::ifstream in(QV_TEST_MODULE_A, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  std::ofstream(dir / "cut.so", std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::ofstream(dir / "text.so") << "not a module\n";
  ASSERT_EQ(::mkfifo((dir / "fifo.so").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {(dir / "cut.so").string(), "it is cut short"},
      {std::string(10 << 20, 'm') + ".so", "the module's path is longer than the system allows"},
      {"relative/module.so", "/relative/module.so: No such file or directory"},  // in the registry's folder
      {(dir / "fifo.so").string(), "it is not a regular file"},
      {(dir / "text.so").string(), "it is not a module (no ELF header)"},
      {(dir / "none.so").string(), "No such file or directory"},
  };
  const ClassRegistry classes(registry.Path());
  int n = 0;
  for (const Case& c : cases) {
    const Guid clsid = *Guid::Parse("{5EC0" + std::to_string(1000 + n++) + "-0000-4000-8000-000000000001}");
    fs::create_directories(registry.Path() / "CLSID");
    std::ofstream(registry.Path() / "CLSID" / clsid.ToString()) << "CLSID=" << clsid.ToString()
                                                                  << "\nInprocServer=" << c.path << "\n";
    SCODE s = kOk;
    EXPECT_FALSE(CreateInstance<IDispatch>(clsid, &s));
    EXPECT_EQ(s, kModuleNotFound) << c.reason;
    EXPECT_NE(LastLoadError().find(c.reason), std::string::npos) << LastLoadError().substr(0, 300);
    EXPECT_LE(LastLoadError().size(), 400u);
  }
  // An entry that is a FIFO is no entry: reading it would block.
  const Guid fifoEntry = *Guid::Parse("{5EC02000-0000-4000-8000-000000000001}");
  ASSERT_EQ(::mkfifo((registry.Path() / "CLSID" / fifoEntry.ToString()).c_str(), 0600), 0);
  SCODE s = kOk;
  EXPECT_FALSE(CreateInstance<IDispatch>(fifoEntry, &s));
  EXPECT_EQ(s, kClassNotRegistered);
}
