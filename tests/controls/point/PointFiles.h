#pragma once
// Files for the Point tests beside the shared map helpers: points files as text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/VFileBytes.h"

namespace quorvan::testing {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

using test::PopModuleErrors;

}  // namespace quorvan::testing
