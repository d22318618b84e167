// The console progress of the tools: quiet for short jobs, then a line per tenth of a job.
#include "tools/common/ToolConsole.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

TEST(ToolConsoleProgress, ALongJobTellsEachTenthOnceAndAShortOneNothing) {
  QStringList lines;
  // Built with 0 as its second argument, it writes lines from the start of a job; the lambda
  // collects them.
  tools::TConsoleProgress progress("qv-grid", 0, [&](const QString& line) { lines << line; });
  progress.Start("Creating Map...", "yield.Yield");
  // 3 and 9 stay in the tenth of 0 and 15 in that of 10, so they print nothing. 27, 99 and 100
  // each reach a new tenth and print.
  for (int percent : {0, 3, 9, 10, 15, 27, 28, 99, 100}) progress.SetPosition(percent);
  EXPECT_EQ(lines, (QStringList{"Creating Map... yield.Yield 0%", "Creating Map... yield.Yield 10%",
                                "Creating Map... yield.Yield 27%", "Creating Map... yield.Yield 99%",
                                "Creating Map... yield.Yield 100%"}));
  lines.clear();
  // Start resets the reported tenth, so 50 prints even though it is below the last position given.
  progress.Start("Loading Files ...", "");
  progress.SetPosition(50);
  EXPECT_EQ(lines, QStringList{"Loading Files ... 50%"}) << "a new job starts from nothing";

  QStringList quiet;
  // With 60'000, a job that runs to 100% at once prints no line at all.
  tools::TConsoleProgress slow("qv-grid", 60'000, [&](const QString& line) { quiet << line; });
  slow.Start("Creating Map...", "yield.Yield");
  for (int percent = 0; percent <= 100; percent += 5) slow.SetPosition(percent);
  EXPECT_TRUE(quiet.isEmpty());
}

}  // namespace
}  // namespace quorvan
