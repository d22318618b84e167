// Files named from outside are read only when they are regular files of a size their format has.
#include "platform/files/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

TEST(OpenRegularFile, RefusesWhatWouldBlockOrNeverEnd) {
  test::TempFolder dir;
  test::write_failure::WriteBytes(dir / "small.txt", "12345");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::uint64_t limit;
    const char* failure;  // empty: opened
  };
  const Case cases[] = {
      {(dir / "small.txt").string(), 0, ""},
      {(dir / "small.txt").string(), 5, ""},
      {(dir / "small.txt").string(), 4, "it is larger than 4 bytes"},
      {(dir / "pipe").string(), 0, "it is not a regular file"},  // opening it would block
      {"/dev/zero", 0, "it is not a regular file"},                // reading it would never end
      {dir.Path().string(), 0, "it is a folder"},
      {(dir / "none").string(), 0, "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string why;
    const int fd = OpenRegularFile(c.path, c.limit, &why);
    EXPECT_EQ(why, c.failure) << c.path;
    EXPECT_EQ(fd >= 0, std::string(c.failure).empty()) << c.path;
    if (fd < 0) continue;
    char bytes[8] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 5);  // blocking reads again
    ::close(fd);
  }
}

// Files of /proc say they hold nothing: the limit is what is read, not what the size says.
TEST(ReadRegularFile, ReadsAtMostTheLimitWhateverTheSizeSays) {
  test::TempFolder dir;
  test::write_failure::WriteBytes(dir / "small.txt", "12345");
  struct Case {
    std::string path;
    std::uint64_t limit;
    const char* failure;  // empty: read whole
  };
  const Case cases[] = {
      {(dir / "small.txt").string(), 5, ""},
      {(dir / "small.txt").string(), 4, "it is larger than 4 bytes"},
      {"/proc/self/status", 1 << 20, ""},                                         // says 0, ends
      {"/proc/self/pagemap", 1 << 20, "it is larger than 1048576 bytes"},         // says 0, never ends
      {"/proc/self/pagemap", 1000003, "it is larger than 1000003 bytes"},         // a limit of no whole words
      {"/dev/zero", 1 << 20, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    std::string text = "left over", why;
    EXPECT_EQ(ReadRegularFile(c.path, c.limit, text, &why), std::string(c.failure).empty()) << c.path;
    EXPECT_EQ(why, c.failure) << c.path;
    if (!why.empty()) EXPECT_TRUE(text.empty()) << c.path;
  }
  std::string text;
  ASSERT_TRUE(ReadRegularFile((dir / "small.txt").string(), 5, text, nullptr));
  EXPECT_EQ(text, "12345");
  ASSERT_TRUE(ReadRegularFile("/proc/self/status", 1 << 20, text, nullptr));
  EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n') << "read to its end";
}

}  // namespace
}  // namespace quorvan
