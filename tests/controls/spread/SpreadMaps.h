#pragma once
// What the Spread tests share beyond the control tests' map helpers: the diagonal step and the
// error records a test expects.

#include <string>
#include <vector>

#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan::spread_test {

using namespace quorvan::testing;

inline constexpr double R = 1.4142135623730951;  // a diagonal step

// Pops every record, newest first, as "context|message|fatal".
inline std::vector<std::string> DrainRecords() {
  std::vector<std::string> records;
  for (const auto& r : test::PopModuleRecords())
    records.push_back(r.context + "|" + r.message + "|" + std::to_string(int(r.fatal)));
  return records;
}

}  // namespace quorvan::spread_test
