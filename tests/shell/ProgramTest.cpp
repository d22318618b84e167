// The built program itself, started offscreen on the sample map set: it opens its main window
// on the set and quits cleanly, as a user closing it would, under every locale; and a start-up
// that fails says why.
#include <gtest/gtest.h>

#include <cstdio>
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

// Under any locale, decimal-comma ones included: the units kit and the files read the same.
// Distances and areas start metric unless the locale measures as the United States do.
TEST(Program, OpensTheSampleMapSetAndQuitsCleanlyUnderEveryLocale) {
  // LC_ALL empty counts as unset, so LANG and LC_NUMERIC alone choose.
  const struct {
    std::vector<std::string> locale;
    const char* units;
  } cases[] = {
      {{"LC_ALL=C"}, "m ha"},
      {{"LC_ALL=", "LANG=de_DE.UTF-8"}, "m ha"},
      {{"LC_ALL=", "LANG=fr_FR.UTF-8"}, "m ha"},
      {{"LC_ALL=", "LANG=C", "LC_NUMERIC=de_DE.UTF-8"}, "m ha"},
      {{"LC_ALL=fr_FR.UTF-8"}, "m ha"},
      {{"LC_ALL=", "LANG=en_GB.UTF-8"}, "m ha"},
      {{"LC_ALL=", "LANG=en_US.UTF-8"}, "ft acres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.back());
    test::TempFolder home;
    std::vector<std::string> environment = Environment(home);
    environment.insert(environment.end(), c.locale.begin(), c.locale.end());
    const test::ProcessResult run =
        test::RunProcess({"/usr/bin/timeout", "60", QV_QUORVAN, QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs",
                          "--quit-after-startup"},
                         environment);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Quorvan - Sample.ogs\n4\n" + std::string(c.units) + "\n") << run.err;
    // It remembered the set for next time.
    bool remembered = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path()))
      if (entry.is_regular_file() && entry.path().filename() == "Quorvan.conf") remembered = true;
    EXPECT_TRUE(remembered);
  }
}

// A start-up that fails says why, not only that it did.
TEST(Program, FailedStartUpNamesItsCause) {
  test::TempFolder home;
  const std::string database = (home / "udunits2.xml").string();
  std::FILE* file = std::fopen(database.c_str(), "w");
  ASSERT_TRUE(file);
  std::fputs("<unit-system><unit><def>not a unit", file);
  std::fclose(file);
  std::vector<std::string> environment = Environment(home);
  environment.push_back("UDUNITS2_XML_PATH=" + database);
  const test::ProcessResult run = test::RunProcess(
      {"/usr/bin/timeout", "60", QV_QUORVAN, QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs", "--quit-after-startup"},
      environment);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("The application could not be initiated.  Please try reinstalling the product.\n\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Cannot read the UDUNITS-2 unit database " + database), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quorvan
