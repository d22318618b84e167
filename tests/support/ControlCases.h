#pragma once
// Tables of runs of one control in process: each case changes a freshly prepared control,
// runs it, and checks the result code, the records of the error stack (newest first; a record
// written "*text" only has to contain the text) and the names left in the test's folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan::test {

struct ControlCase {
  const char* name;
  std::function<void(automation::DispatchDriver&)> change;
  std::int32_t code;
  std::vector<std::string> records;
  std::vector<std::string> files;  // sorted
};

inline void ExpectRecords(const std::vector<std::string>& records, const std::vector<std::string>& want) {
  ASSERT_EQ(records.size(), want.size()) << (records.empty() ? "no record" : records.front());
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!want[i].empty() && want[i].front() == '*')
      EXPECT_NE(records[i].find(want[i].substr(1)), std::string::npos) << records[i];
    else
      EXPECT_EQ(records[i], want[i]);
  }
}

// Control: the control class. `prepare` sets up a control that runs; `restore` puts the
// folder back before each case (files a case removed or a run wrote).
template <class Control>
void RunControlCases(const std::vector<ControlCase>& cases, const std::filesystem::path& folder,
                     const std::function<void(automation::DispatchDriver&)>& prepare,
                     const std::function<void()>& restore) {
  using namespace automation;
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
    DispatchDriver control(ComPtr<IDispatch>::Share(new Control));
    prepare(control);
    c.change(control);
    EXPECT_EQ(control.Call(Control::kIds.run).ToInt32(), c.code);
    ExpectRecords(PopErrors(control, Control::kIds.errorStack), c.records);
    EXPECT_EQ(testing::SortedEntries(folder), c.files);
  }
}

}  // namespace quorvan::test
