// The built program itself, started offscreen on the sample map set: it opens its main window
// on the set and quits cleanly, as a user closing it would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

// The program runs with a home of its own, so it starts as on a fresh account: no settings.
// The map set on the command line keeps the quick-start dialog away; a program that hangs is
// stopped after a minute.
std::vector<std::string> Environment(const test::TempFolder& home) {
  return {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
          "XDG_RUNTIME_DIR=" + home.Path().string()};
}

TEST(Program, OpensTheSampleMapSetAndQuitsCleanly) {
  test::TempFolder home;
  const test::ProcessResult run =
      test::RunProcess({"/usr/bin/timeout", "60", QV_QUORVAN, QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs",
                        "--quit-after-startup"},
                       Environment(home));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Quorvan - Sample.ogs\n4\n") << run.err;
  // It remembered the set for next time.
  bool remembered = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path()))
    if (entry.is_regular_file() && entry.path().filename() == "Quorvan.conf") remembered = true;
  EXPECT_TRUE(remembered);
}

}  // namespace
}  // namespace quorvan
