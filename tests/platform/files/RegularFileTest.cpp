// Files named from outside are read only when they are regular files of a size their format has.
#include "platform/files/RegularFile.h"

#include <fcntl.h>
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
  std::filesystem::create_symlink("/proc/self/pagemap", dir / "points.csv");
  const int held = ::open((dir / "small.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct Case {
    std::string path;
    std::uint64_t limit;
    const char* failure;  // empty: opened
    int cause;
  };
  const Case cases[] = {
      {(dir / "small.txt").string(), 0, "", 0},
      {(dir / "small.txt").string(), 5, "", 0},
      {(dir / "small.txt").string(), 4, "it is larger than 4 bytes", EFBIG},
      {(dir / "pipe").string(), 0, "it is not a regular file", EINVAL},  // opening it would block
      {"/dev/zero", 0, "it is not a regular file", EINVAL},                // reading it would never end
      {dir.Path().string(), 0, "it is a folder", EISDIR},
      {(dir / "none").string(), 0, "No such file or directory", ENOENT},
      // Regular files that say 0 (and one never ends) or a page, whatever they give.
      {"/proc/self/pagemap", 0, kMadeUpFile, EINVAL},
      {"/proc/self/pagemap", 1 << 20, kMadeUpFile, EINVAL},
      {(dir / "points.csv").string(), 0, kMadeUpFile, EINVAL},
      {"/proc/self/status", 0, kMadeUpFile, EINVAL},
      {"/sys/devices/system/cpu/online", 0, kMadeUpFile, EINVAL},
      // A link of /proc that leads to a file of data is that file.
      {"/proc/self/fd/" + std::to_string(held), 0, "", 0},
  };
  for (const Case& c : cases) {
    if (c.path.rfind("/sys/", 0) == 0 && !std::filesystem::exists(c.path)) continue;  // no sysfs here
    std::string why;
    int cause = 0;
    const int fd = OpenRegularFile(c.path, c.limit, &why, &cause);
    EXPECT_EQ(why, c.failure) << c.path;
    EXPECT_EQ(cause, c.cause) << c.path;
    EXPECT_EQ(fd >= 0, std::string(c.failure).empty()) << c.path;
    if (fd < 0) continue;
    char bytes[8] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 5);  // blocking reads again
    ::close(fd);
  }
  ::close(held);
}

// Files of /proc say they hold nothing and some never end: none is read at all.
TEST(ReadRegularFile, ReadsAtMostTheLimitAndNoFileOfProc) {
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
      {"/proc/self/status", 1 << 20, kMadeUpFile},   // says 0, ends
      {"/proc/self/pagemap", 1 << 20, kMadeUpFile},  // says 0, never ends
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
}

}  // namespace
}  // namespace quorvan
