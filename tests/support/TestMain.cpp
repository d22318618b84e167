// Shared main of every test program. Widgets render offscreen, so suites run without a
// display, and each test process gets a home folder of its own: ctest runs cases in parallel
// processes, and the settings store and the user's config files must not be shared by them.
// A program whose cases passed except some that skipped themselves exits with
// QV_TEST_SKIPPED_EXIT, which its CTest registration reports as skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The seed the cases are shuffled by, taken as the run starts: after it the unit test holds
// the seed of a next run.
class ShuffleSeed final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestIterationStart(const ::testing::UnitTest& run, int) override { seed = run.random_seed(); }
  int seed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  std::string home = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  setenv("HOME", home.c_str(), 1);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    unsetenv(var);

  ::testing::InitGoogleTest(&argc, argv);
  auto* shuffle = new ShuffleSeed;  // the listeners own it
  ::testing::UnitTest::GetInstance()->listeners().Append(shuffle);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (result != 0 && GTEST_FLAG_GET(shuffle))
    std::printf("The cases ran in the order of --gtest_shuffle --gtest_random_seed=%d\n", shuffle->seed);
  // Cases that skipped themselves did not run: the registration reports the program as
  // skipped by this status (a failure keeps its own).
  if (result == 0 && run.skipped_test_count() > 0) return QV_TEST_SKIPPED_EXIT;
  return result;
}
