// The option parsing every tool shares: forms of options, the options file, argument counts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <optional>
#include <utility>

#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/common/ToolCommandLine.h"

namespace quorvan::tools {
namespace {

// Both options the cases need: size takes a value shown as N, with a default of 5, and quiet takes
// none. The 1 and 2 bound how many plain arguments a call may have, since the cases with 0 and 3
// arguments fail while those with 1 and 2 parse.
const TToolDescription kTool{QStringLiteral("qv-test"),
                      QStringLiteral("<in> [out]"),
                      QStringLiteral("A tool."),
                      {{QStringLiteral("size"), QStringLiteral("N"), QStringLiteral("5"), QStringLiteral("a size")},
                       {QStringLiteral("quiet"), {}, {}, QStringLiteral("no progress")}},
                      1,
                      2,
                      {QStringLiteral("qv-test in")}};

// Each case either parses or fails with a message that holds the expected text. Parsed cases then
// check the plain arguments, the size value and whether quiet was given.
TEST(ToolCommandLine, ReadsOptionsAndArgumentsOrNamesTheFault) {
  struct Case {
    QStringList args;
    QString error;  // a part of the message; empty: parsed
    QStringList arguments;
    QString size;
    bool quiet;
  } cases[] = {
      {{"in"}, {}, {"in"}, "5", false},
      {{"--size=7", "in", "out", "--quiet"}, {}, {"in", "out"}, "7", true},
      {{"--size=7", "--size=9", "in"}, {}, {"in"}, "9", false},  // the last value holds
      {{"--", "--size=7", "in"}, {}, {"--size=7", "in"}, "5", false},
      {{"--colour=red", "in"}, "unknown option --colour", {}, {}, false},
      {{"--size", "in"}, "--size needs a value: --size=N", {}, {}, false},
      {{"--size=", "in"}, "--size needs a value", {}, {}, false},
      {{"--quiet=yes", "in"}, "--quiet takes no value", {}, {}, false},
      {{}, "expected <in> [out], got 0", {}, {}, false},
      {{"a", "b", "c"}, "got 3", {}, {}, false},
      {{"--options"}, "--options needs a file", {}, {}, false},
      {{"--options=/nonexistent/job.txt", "in"}, "cannot read the options file /nonexistent/job.txt", {}, {}, false},
  };
  // Each case parses its own arguments with the shared description, so one case cannot affect
  // another.
  for (const Case& c : cases) {
    const TCommandLine line = TCommandLine::Parse(kTool, c.args);
    // The trace names the failing case by its arguments joined with spaces.
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // An error is matched by containment, not equality, so the words around the expected part may
    // change. The parsed values of a failed line are not checked, which is why the loop moves on.
    if (!c.error.isEmpty()) {
      EXPECT_TRUE(line.Error().contains(c.error)) << line.Error().toStdString();
      continue;
    }
    // ASSERT ends the whole test at the first case that fails unexpectedly, not just this case.
    ASSERT_TRUE(line.Error().isEmpty()) << line.Error().toStdString();
    EXPECT_EQ(line.Arguments(), c.arguments);
    // An option that is not given reads as its default, as in the first case, where size is "5".
    EXPECT_EQ(line.Value("size"), c.size);
    EXPECT_EQ(line.Has("quiet"), c.quiet);
  }
}

// The map-set tools' --wait: whole seconds from 0, the default when not given.
TEST(ToolCommandLine, WaitIsWholeSecondsFromZero) {
  // Exactly one argument, plus a wait option that defaults to 10.
  const TToolDescription tool{QStringLiteral("qv-test"), QStringLiteral("<in>"), QStringLiteral("A tool."),
                              {{QStringLiteral("wait"), QStringLiteral("SECONDS"), QStringLiteral("10"),
                                QStringLiteral("how long to wait")}},
                              1, 1, {QStringLiteral("qv-test in")}};
  // seconds is nullopt exactly where error is set, and the error must match the whole message.
  const struct {
    QStringList args;
    std::optional<int> seconds;
    QString error;
  } cases[] = {
      {{"in"}, 10, {}},
      {{"--wait=0", "in"}, 0, {}},
      {{"--wait=300", "in"}, 300, {}},
      {{"--wait=-1", "in"}, std::nullopt, "--wait=-1 is not a number of seconds"},
      {{"--wait=soon", "in"}, std::nullopt, "--wait=soon is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TCommandLine line = TCommandLine::Parse(tool, c.args);
    // Parse accepts any text after --wait=, so a bad value is reported only by WaitSeconds.
    ASSERT_TRUE(line.Error().isEmpty()) << line.Error().toStdString();
    QString error;
    // "-1" and "soon" fail with different messages: the first is rejected as seconds, the second
    // as not a whole number.
    EXPECT_EQ(line.WaitSeconds(error), c.seconds);
    EXPECT_EQ(error, c.error);
  }
}

TEST(ToolCommandLine, AnOptionsFileStandsInItsPlace) {
  test::TempFolder folder;
  const QString job = QString::fromStdString((folder / "job.txt").string());
  QFile file(job);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# the field job\n\n  --size=8  \nin file\n--quiet\n");
  file.close();
  // Arguments after the file override it; before it, the file overrides them.
  TCommandLine line = TCommandLine::Parse(kTool, {"--options=" + job, "--size=3"});
  ASSERT_TRUE(line.Error().isEmpty()) << line.Error().toStdString();
  EXPECT_EQ(line.Arguments(), QStringList{"in file"}) << "a line is one argument, spaces and all";
  EXPECT_EQ(line.Value("size"), "3");
  EXPECT_TRUE(line.Has("quiet"));
  EXPECT_EQ(TCommandLine::Parse(kTool, {"--size=3", "--options=" + job}).Value("size"), "8");

  // A file naming a file could name itself.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file now names itself. The parse is refused with an error instead of reading the file
  // again and again.
  file.write(("--options=" + job + "\n").toUtf8());
  file.close();
  EXPECT_TRUE(TCommandLine::Parse(kTool, {"--options=" + job}).Error().contains("names another options file"));
}

// Only a regular file of a job's size is read: a FIFO would block the tool for good, /dev/zero
// would be read until memory runs out.
TEST(ToolCommandLine, AnOptionsFileIsARegularFileOfAtMostAMegabyte) {
  test::TempFolder folder;
  const QString pipe = QString::fromStdString((folder / "job.fifo").string());
  // mkfifo makes a named pipe in the temp folder, with mode 0600.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString big = QString::fromStdString((folder / "big.txt").string());
  const QString full = QString::fromStdString((folder / "full.txt").string());
  // big is 1048577 bytes, one over the limit, while full is exactly 1048576 bytes and must still
  // be read.
  for (const auto& [name, size] : {std::pair{big, (1 << 20) + 1}, std::pair{full, 1 << 20}}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "--size=8\n";
    // The '#' padding makes a single comment line that brings the file to its exact size.
    text += QByteArray(size - text.size(), '#');
    file.write(text);
  }
  const struct {
    QString file;
    QString error;  // empty: read
  } cases[] = {
      {pipe, "cannot read the options file " + pipe + ": it is not a regular file"},
      {"/dev/zero", "cannot read the options file /dev/zero: it is not a regular file"},
      {big, "cannot read the options file " + big + ": it is larger than 1048576 bytes"},
      {full, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const TCommandLine line = TCommandLine::Parse(kTool, {"--options=" + c.file, "in"});
    EXPECT_EQ(line.Error(), c.error);
    // The full file still gives size 8, so the long comment line is skipped.
    if (c.error.isEmpty()) EXPECT_EQ(line.Value("size"), "8");
  }
}

// A file of /proc says it is empty and never ends: every tool reads a megabyte of it, no more,
// and stops at once, saying why.
TEST(ToolCommandLine, EveryToolRefusesAnOptionsFileThatSaysItIsEmptyButNeverEnds) {
  // Each tool runs as its own process, so the limit is checked in every binary, not only in the
  // parser.
  for (const char* tool : {QV_EVAL, QV_RUN, QV_GRID, QV_EXPORT}) {
    SCOPED_TRACE(tool);
    const test::ProcessResult r = test::RunProcess({tool, "--options=/proc/self/pagemap", "in.ogs", "out"});
    // The tool stops with status 2 and names the reason instead of reading on.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("cannot read the options file /proc/self/pagemap: it is larger than 1048576 bytes"),
              std::string::npos)
        << r.err;
  }
}

TEST(ToolCommandLine, HelpListsEveryOptionWithItsDefaultAndAnExample) {
  const QString help = HelpText(kTool);
  for (const char* part : {"usage: qv-test [options] <in> [out]", "--size=N", "(default: 5)", "--quiet", "--options=FILE",
                           "--help", "exit status: 0 done, 1", "qv-test in"})
    EXPECT_TRUE(help.contains(part)) << part;
  // --help alone parses with HelpAsked set, even though the tool needs at least one plain
  // argument.
  EXPECT_TRUE(TCommandLine::Parse(kTool, {"--help"}).HelpAsked()) << "help needs no arguments";
}

}  // namespace
}  // namespace quorvan::tools
