#pragma once
// A fixture for a control class T linked into the suite: made in process, driven through its
// dispatch interface by id as a host drives it, over maps in a private folder. The module's
// error stack is emptied before and after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan::test {

template <class T>
class InProcessControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    control_ = automation::DispatchDriver(automation::ComPtr<automation::IDispatch>::Share(new T));
  }
  void TearDown() override { ClearModuleErrors(); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Rows, Columns and ForMap ("out.v" in the folder).
  void Prepare(int rows, int columns) {
    control_.Put(T::kIds.rows, automation::Variant(static_cast<std::int16_t>(rows)));
    control_.Put(T::kIds.columns, automation::Variant(static_cast<std::int16_t>(columns)));
    control_.Put(T::kIds.forMap, automation::Variant(Path("out.v")));
  }
  // A map in the folder, cells in file order.
  std::string Map(const std::string& name, int rows, int columns, const std::vector<double>& cells) {
    testing::WriteMap(folder_ / name, rows, columns, cells);
    return Path(name);
  }
  std::vector<float> Result(int rows, int columns) const { return testing::ReadMap(folder_ / "out.v", rows, columns); }

  // 0 when the control took the value, else the code it refused it with.
  automation::SCODE Put(automation::DispId id, automation::Variant value) {
    return PutCode(control_, id, std::move(value));
  }
  std::int32_t Call(automation::DispId id, std::vector<automation::Variant> args = {}) {
    return control_.Call(id, std::move(args)).ToInt32();
  }
  std::int32_t Run() { return Call(T::kIds.run); }
  // The records of the error stack, newest first (popping them).
  std::vector<std::string> Records() { return PopErrors(control_, T::kIds.errorStack); }

  // Two runs on fresh controls of rows x columns whose input `setInput` names: one missing,
  // one of other dimensions. Each fails handing the input over, with the grid file's record,
  // and leaves no result.
  template <class SetInput>
  void ExpectBadInputsRefused(int rows, int columns, SetInput setInput) {
    const std::string missing = Path("none.v");
    const std::string other = Map("other.v", rows + 1, columns, std::vector<double>(std::size_t(rows + 1) * columns, 1));
    const struct {
      const char* what;
      std::string map, record;
    } cases[] = {
        {"missing input", missing,
         "Fatal Error: Varray::OpenVFile (Failed to open file " + missing + " (No such file or directory))"},
        {"size mismatch", other, "Fatal Error: Varray::OpenVFile (Dimensions in file header don't match VArray)"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SetUp();
      Prepare(rows, columns);
      setInput(c.map);
      EXPECT_EQ(Run(), controls::scode_InitializationFailure);
      EXPECT_EQ(Records(), std::vector<std::string>{c.record});
      EXPECT_FALSE(std::filesystem::exists(folder_ / "out.v"));
    }
  }
  // The run fails executing, with one record, and leaves no result.
  void ExpectExecutionFailure(const std::string& record) {
    EXPECT_EQ(Run(), controls::scode_ExecutionFailure);
    EXPECT_EQ(Records(), std::vector<std::string>{record});
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.v"));
  }

  TempFolder folder_;
  automation::DispatchDriver control_;
};

}  // namespace quorvan::test
