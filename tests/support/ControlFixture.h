#pragma once
// What every control suite needs: its module registered into a class registry of the test's
// own and driven from outside through qv-invoke, the records of a control's error stack, and
// a member table checked against the ids a host relies on. Suites made with
// qv_add_control_test get QV_MODULE (the module under test), QV_REGSVR and QV_INVOKE.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/ControlShell.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchTable.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan::test {

// A module registered (qv-regsvr -s) into a private registry for the life of the object.
class RegisteredModule {
 public:
#ifdef QV_MODULE
  RegisteredModule() : RegisteredModule(QV_MODULE) {}
#endif
  explicit RegisteredModule(const std::string& modulePath) {
#ifdef QV_REGSVR
    const ProcessResult r = RunProcess({QV_REGSVR, "-s", modulePath}, {registry_.EnvEntry()});
    registered_ = r.exitCode == 0;
    error_ = r.err;
#else
    error_ = "the suite was not made with qv_add_control_test";
#endif
  }

  // ASSERT_TRUE(module_.Registered()) in SetUp.
  ::testing::AssertionResult Registered() const {
    if (registered_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qv-regsvr failed: " << error_;
  }

  // qv-invoke on a class (ProgID or {class id}) of the registry, with its actions in order.
  ProcessResult Invoke(const std::string& classOrProgId, const std::vector<std::string>& actions) const {
    std::vector<std::string> args{
#ifdef QV_INVOKE
        QV_INVOKE,
#endif
        classOrProgId};
    args.insert(args.end(), actions.begin(), actions.end());
    return RunProcess(args, {registry_.EnvEntry()});
  }

  const ScopedClassRegistry& Registry() const { return registry_; }

  // The registry entries a module writes for its control, its property page (when it has one)
  // and its type library, with the texts derived from the operation's name.
  void ExpectRegistered(const controls::ControlModuleIds& ids) const {
    const automation::ClassRegistry classes(registry_.Path());
    const ControlTexts texts = TextsOf(ids);
    const auto control = classes.FindClass(ids.control);
    ASSERT_TRUE(control) << ids.op;
    EXPECT_EQ(control->progId, ids.progId);
    EXPECT_EQ(control->typeName, texts.typeName);
    EXPECT_TRUE(control->control);
    EXPECT_EQ(classes.FindProgId(ids.progId), ids.control);
    if (ids.pageProgId) {
      const auto page = classes.FindClass(ids.page);
      ASSERT_TRUE(page) << ids.op;
      EXPECT_EQ(page->progId, ids.pageProgId);
      EXPECT_EQ(page->typeName, texts.pageTypeName);
    }
    const auto lib = classes.FindTypeLib(ids.typeLib);
    ASSERT_TRUE(lib) << ids.op;
    EXPECT_EQ(lib->name, texts.typeLibName);
  }

 private:
  ScopedClassRegistry registry_;
  bool registered_ = false;
  std::string error_;
};

// Pops every record of an error stack object, newest first: the texts PopError hands out.
inline std::vector<std::string> PopErrors(const automation::DispatchDriver& errorStack) {
  std::vector<std::string> texts;
  for (automation::Variant text; errorStack.Call("PopError", {automation::Variant::Ref(&text)}).ToInt32() == 0;)
    texts.push_back(text.ToText());
  return texts;
}

// The same, reading the stack from a control's ErrorStack property.
inline std::vector<std::string> PopErrors(const automation::DispatchDriver& control, automation::DispId errorStackId) {
  const automation::DispatchDriver stack(
      automation::ComPtr<automation::IDispatch>::Share(control.Get(errorStackId).ToObject()));
  return PopErrors(stack);
}

struct MemberSpec {
  automation::DispId id;
  const char* name;
  automation::MemberKind kind;
  automation::VarType type;  // a property's value or a method's result; Empty: not checked
};

// Each wanted member sits at its id with its name, kind and type; with `count`, the table
// holds exactly that many members.
template <class T>
void ExpectMembers(const automation::DispatchTable<T>& table, std::initializer_list<MemberSpec> want,
                   std::optional<std::size_t> count = std::nullopt) {
  EXPECT_TRUE(table.IsConsistent());
  for (const MemberSpec& w : want) {
    SCOPED_TRACE(w.name);
    const auto* member = table.Find(w.id);
    ASSERT_TRUE(member) << "no member at id " << w.id;
    EXPECT_EQ(member->name, w.name);
    EXPECT_EQ(member->kind, w.kind);
    if (w.type != automation::VarType::Empty) {
      EXPECT_EQ(member->type, w.type);
    }
  }
  if (count) {
    EXPECT_EQ(table.Members().size(), *count);
  }
}

}  // namespace quorvan::test
