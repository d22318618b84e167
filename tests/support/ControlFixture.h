#pragma once
// What every control suite needs: its module registered into a class registry of the test's
// own and driven from outside through qv-invoke, the records of a control's error stack (from
// its ErrorStack object, or straight from the module's stack in process), the code a put or a
// call raises, and a member table checked against the ids a host relies on. Suites made with
// qv_add_control_test get QV_MODULE (the module under test), QV_REGSVR and QV_INVOKE.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/ControlShell.h"
#include "controls/common/ErrorRecord.h"
#include "controls/common/ModuleErrors.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchTable.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan::test {

// The registry entries a module writes for its control, its property page (when it has one)
// and its type library, with the texts derived from the operation's name.
inline void ExpectRegistered(const automation::ClassRegistry& classes, const controls::ControlModuleIds& ids) {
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

// A module registered (qv-regsvr -s) into a private registry for the life of the object.
class RegisteredModule {
 public:
#ifdef QV_MODULE
  RegisteredModule() : RegisteredModule(QV_MODULE) {}
#endif
  explicit RegisteredModule(const std::string& modulePath) : RegisteredModule(std::vector<std::string>{modulePath}) {}
  // Several modules into the one registry.
  explicit RegisteredModule(const std::vector<std::string>& modulePaths) {
#ifdef QV_REGSVR
    registered_ = true;
    for (const std::string& path : modulePaths) {
      const ProcessResult r = RunProcess({QV_REGSVR, "-s", path}, {registry_.EnvEntry()});
      if (r.exitCode != 0) {
        registered_ = false;
        error_ += path + ": " + r.err;
      }
    }
#else
    (void)modulePaths;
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

// One record of the module's own stack, as the code under test in this process left it.
struct PoppedRecord {
  bool fatal;
  std::string context;
  std::string message;
  std::string text;  // the form PopError hands out, "Fatal Error: context (message (ext))"
};

// Pops every record of this process's module stack, newest first; the stack is empty afterwards.
inline std::vector<PoppedRecord> PopModuleRecords() {
  std::vector<PoppedRecord> records;
  while (const ErrorRecord* r = PopErrorRecord())
    records.push_back({r->fatal != 0, std::string(FieldText(r->context)), BufferedErrorTexts().message,
                       FormatErrorRecord(*r, &BufferedErrorTexts())});
  return records;
}

// The same, as the texts PopError hands out.
inline std::vector<std::string> PopModuleErrors() {
  std::vector<std::string> texts;
  for (const PoppedRecord& r : PopModuleRecords()) texts.push_back(r.text);
  return texts;
}

// What a member answered: kOk, or the code it raised (a member's own code inside a kException)
// with its description.
struct Outcome {
  automation::SCODE code = automation::kOk;
  std::string description;
  bool operator==(const Outcome&) const = default;
};

inline Outcome InvokeOutcome(const automation::DispatchDriver& control, automation::DispId id, unsigned flags,
                             std::vector<automation::Variant> args = {}) {
  automation::ExcepInfo excep;
  const automation::SCODE s = control.Invoke(id, flags, args, nullptr, &excep);
  if (s == automation::kException) return {excep.scode, excep.description};
  return {s, {}};
}

// The code a put raises; kOk when the value was taken.
inline automation::SCODE PutCode(const automation::DispatchDriver& control, automation::DispId id,
                                 automation::Variant value) {
  return InvokeOutcome(control, id, automation::kInvokePropertyPut, {std::move(value)}).code;
}
inline automation::SCODE PutCode(const automation::DispatchDriver& control, std::string_view name,
                                 automation::Variant value) {
  return PutCode(control, control.IdOf(name), std::move(value));
}

struct MemberPlan {
  automation::DispId id;
  const char* name;
  automation::MemberKind kind;
  automation::VarType type;  // a property's value or a method's result; Empty: not checked
};

// Each wanted member sits at its id with its name, kind and type; with `count`, the table
// holds exactly that many members.
template <class T>
void ExpectMembers(const automation::DispatchTable<T>& table, std::initializer_list<MemberPlan> want,
                   std::optional<std::size_t> count = std::nullopt) {
  EXPECT_TRUE(table.IsConsistent());
  for (const MemberPlan& w : want) {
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

// A method's (or an indexed property's) parameter types, in order.
template <class T>
void ExpectParams(const automation::DispatchTable<T>& table, automation::DispId id,
                  std::initializer_list<automation::VarType> want) {
  const auto* member = table.Find(id);
  ASSERT_TRUE(member) << "no member at id " << id;
  ASSERT_EQ(member->params.size(), want.size()) << member->name;
  std::size_t i = 0;
  for (const automation::VarType type : want) {
    EXPECT_EQ(member->params[i].type, type) << member->name << ", parameter " << i;
    ++i;
  }
}

struct ValuePlan {
  automation::DispId id;
  automation::Variant value;
};

// Each property reads back with the wanted type and value (a fresh control's defaults).
inline void ExpectValues(const automation::DispatchDriver& control, std::initializer_list<ValuePlan> want) {
  for (const ValuePlan& w : want) {
    const automation::Variant value = control.Get(w.id);
    EXPECT_EQ(value.Type(), w.value.Type()) << "id " << w.id;
    EXPECT_EQ(value.Display(), w.value.Display()) << "id " << w.id;
  }
}

}  // namespace quorvan::test
