// qv-run as a process on copies of the sample map set, against the script window's route (the
// script runner with headless map-set windows, then a save) on the same input: the saved map
// sets must be the same bytes, whether the run completes, stops at a failed step or runs a
// range of rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <deque>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

#include "engine/GridMath.h"
#include "mapsets/io/MapSetDocument.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/MapSetWindows.h"
#include "platform/files/FileLock.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/ScriptRunner.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/scripting/FakeScriptHost.h"
#include "tests/support/QtFiles.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

const std::string kSampleSet = QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs";
const std::string kSampleScript = QUORVAN_SOURCE_DIR "/data/sample/Sample.scr";

class QvRun : public ::testing::Test {
 protected:
  // A fresh copy of the sample map set under Folder.
  std::string CopyOfSample(const std::string& subfolder) const {
    std::filesystem::create_directories(folder / subfolder);
    const auto target = folder / subfolder / "Field.ogs";
    std::filesystem::copy_file(kSampleSet, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
  }

  // A script of Equations, written as the script window writes it.
  std::string WriteScript(const std::vector<QString>& equations) const {
    TScript script;
    for (const QString& equation : equations) {
      TScriptRow row;
      row.Command = QString(equation).remove(QRegularExpression("^[^A-Z]*")).section('(', 0, 0);
      row.Sentence = row.Command;
      row.Display = QStringLiteral("None");
      row.Equation = equation;
      script.PlaceNewStep(row);
    }
    const std::string path = (folder / "job.scr").string();
    WriteScriptFile(QString::fromStdString(path), script);
    return path;
  }

  test::ProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), QV_RUN);
    return test::RunProcess(args, {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes"});
  }

  // The script window's Run Script over rows From..To, answering every question with Answer,
  // then the main window's Save. Asked: the questions' texts.
  void RunAsWindow(const std::string& setPath, const std::string& scriptPath, int from, int to, host::Answer answer,
                   QStringList* asked = nullptr) {
    host::FakeHost host;
    host.prompts.answers = std::deque<host::Answer>(8, answer);
    TKeptMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TMapSetDocument document;  // names the set: files of steps lie beside it
    ASSERT_TRUE(document.Open(QString::fromStdString(setPath)));
    TGridSet& set = document.Set();
    TScript script = ReadScriptFile(QString::fromStdString(scriptPath));
    test::FakeScriptHost scriptHost;
    TScriptRunner runner(script, scriptHost);
    runner.SetGridSet(&set);
    runner.SetStartRow(from);
    runner.SetLastRow(to);
    runner.ExecuteScript();
    if (asked)
      for (const host::FakePrompts::Shown& shown : host.prompts.messages) *asked << shown.text;
    ASSERT_EQ(document.Save(), TMapSetDocument::TSaveEnd::Saved);
  }

  static QStringList LayerNames(const std::string& path) {
    THeadlessMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TGridSet set;
    LoadMapSet(set, QString::fromStdString(path));
    QStringList names;
    for (int i = 1; i <= set.LayerCount(); ++i) names << set.GetLayer(i).Name();
    return names;
  }

  static QByteArray Bytes(const std::string& path) { return test::ReadAll(QString::fromStdString(path)); }

  test::TempFolder folder;
};

TEST_F(QvRun, TheSampleScriptSavesWhatTheWindowSaves) {
  const std::string cli = CopyOfSample("cli"), window = CopyOfSample("window");
  const test::ProcessResult r = Run({cli, kSampleScript});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  RunAsWindow(window, kSampleScript, 1, 0, host::Answer::Yes);
  EXPECT_EQ(Bytes(cli), Bytes(window));
  // The Clean Up row's Smooth is gone; the NOTE rows were passed over.
  EXPECT_EQ(LayerNames(cli), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Relief", "ReliefClasses"}));
  for (const char* progress : {"step 1 of 5 (row 1): NOTE passed over",
                               "step 2 of 5 (row 2): SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)", "step 4 of 5 done in"})
    EXPECT_NE(r.err.find(progress), std::string::npos) << progress << "\n" << r.err;
}

TEST_F(QvRun, AFailedStepStopsOrIsPassedAsInTheWindowAndExitsOne) {
  struct Case {
    QString failing;  // row 2
    std::vector<std::string> options;
    host::Answer windowAnswer;  // to "Do you wish to abort?"
    QString lastLayer;
    std::string says;  // on standard error
  } cases[] = {
      {"SLICE(Nowhere,5,,,ZEROFILL,NowhereClasses)", {}, host::Answer::Yes, "Smooth", "Nowhere"},
      {"SLICE(Nowhere,5,,,ZEROFILL,NowhereClasses)", {"--keep-going"}, host::Answer::No, "SmoothClasses", "Nowhere"},
      // An equation that does not parse fails as any step does.
      {"(SLICE(Elevation,5,,,ZEROFILL,X)", {}, host::Answer::Yes, "Smooth", "Row 2: \"(SLICE(Elevation,5,,,ZEROFILL,X)\" is not a step"},
      {"(SLICE(Elevation,5,,,ZEROFILL,X)", {"--keep-going"}, host::Answer::No, "SmoothClasses", "is not a step"},
      // A row cut short, or without a name for its result, is no step: nothing of it runs.
      {"COMPUTE(Elevation,2,TIMES,T2", {}, host::Answer::Yes, "Smooth",
       "Row 2: \"COMPUTE(Elevation,2,TIMES,T2\" is not a step: it has no closing parenthesis"},
      {"COMPUTE(Elevation,2,TIMES,T2", {"--keep-going"}, host::Answer::No, "SmoothClasses", "no closing parenthesis"},
      {"SLICE(Elevation,5,,,ZEROFILL,)", {}, host::Answer::Yes, "Smooth",
       "Row 2: \"SLICE(Elevation,5,,,ZEROFILL,)\" names no layer for its result"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing.toStdString() + " " + c.lastLayer.toStdString());
    const std::string script = WriteScript(
        {"SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)", c.failing, "SLICE(Smooth,5,,,ZEROFILL,SmoothClasses)"});
    const std::string cli = CopyOfSample("cli"), window = CopyOfSample("window");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {cli, script});
    const test::ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("step 2 of 3 (row 2) failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("step 2 of 3 done"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Do you wish to abort"), std::string::npos) << "no question asked of nobody";
    RunAsWindow(window, script, 1, 0, c.windowAnswer);
    EXPECT_EQ(Bytes(cli), Bytes(window));
    EXPECT_EQ(LayerNames(cli).back(), c.lastLayer) << "the steps that ran are saved";
  }
}

// A step's file that exists is replaced by qv-run only with --overwrite, and by the window only
// when the user says Yes; refused, the step fails before it writes anything.
TEST_F(QvRun, AStepReplacesAnExistingFileOnlyWithOverwriteOrTheUsersYes) {
  const std::string script = WriteScript({"DESCRIBE(Elevation,d.txt)", "EXPORT(Elevation,,GRID,,,-9999,10,e.asc)"});
  const struct {
    bool window;
    std::vector<std::string> options;  // qv-run's
    host::Answer answer;               // the window user's, to every question
    bool replaced;
  } cases[] = {{false, {}, host::Answer::No, false},
               {false, {"--overwrite"}, host::Answer::No, true},
               {true, {}, host::Answer::No, false},
               {true, {}, host::Answer::Yes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.window ? "window " : "qv-run ") << c.options.size() << " answer "
                                    << int(c.answer));
    const std::string set = CopyOfSample("run");
    const std::filesystem::path dir = std::filesystem::path(set).parent_path();
    const std::string report = (dir / "d.txt").string(), grid = (dir / "e.asc").string();
    for (const std::string& file : {report, grid}) test::WriteAll(QString::fromStdString(file), "old\n");
    const QByteArray setBefore = Bytes(set);
    if (c.window) {
      QStringList asked;
      RunAsWindow(set, script, 1, 0, c.answer, &asked);
      for (const std::string& file : {report, grid})
        EXPECT_TRUE(asked.contains(QString::fromStdString(file) + " exists. Do you want to replace it?")) << asked.join('|').toStdString();
    } else {
      std::vector<std::string> args = c.options;
      args.insert(args.end(), {set, script});
      const test::ProcessResult r = Run(args);
      EXPECT_EQ(r.exitCode, c.replaced ? 0 : 1) << r.err;
      if (!c.replaced) {
        EXPECT_NE(r.err.find(report + " exists; --overwrite replaces it"), std::string::npos) << r.err;
        EXPECT_EQ(Bytes(set), setBefore) << "a refused step changes nothing";
      }
    }
    for (const std::string& file : {report, grid}) EXPECT_EQ(Bytes(file) == "old\n", !c.replaced) << file;
    std::filesystem::remove_all(dir);
  }
}

TEST_F(QvRun, ARangeOfRowsRunsAsTheWindowRunsItAndLeavesTheCleanUpToTheLastRow) {
  const std::string cli = CopyOfSample("cli"), window = CopyOfSample("window");
  const test::ProcessResult r = Run({"--from=2", "--to=3", cli, kSampleScript});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  RunAsWindow(window, kSampleScript, 2, 3, host::Answer::Yes);
  EXPECT_EQ(Bytes(cli), Bytes(window));
  EXPECT_EQ(LayerNames(cli), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Smooth", "Relief"}));
}

TEST_F(QvRun, ADryRunListsTheStepsAndChangesNothing) {
  const std::string cli = CopyOfSample("cli");
  const test::ProcessResult r = Run({"--dry-run", "--from=2", "--to=5", cli, kSampleScript});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "2\tSCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)  (clean up)\n"
            "3\tCOMPUTE(Elevation,Smooth,Minus,,100 cm/m,Times,Relief)\n"
            "4\tSLICE(Relief,5,,,ZEROFILL,ReliefClasses)\n"
            "5\tNOTE(16711680,Relief holds the relief in centimetres, ReliefClasses its five classes from the hollows "
            "to the knolls. The smoothed elevation was a temporary map.)  (tutorial row, passed over)\n");
  EXPECT_EQ(Bytes(cli), Bytes(kSampleSet));
}

// A script written by hand with the operation missing from the first column of its rows.
TEST_F(QvRun, RowsWithAnEquationButNoOperationAreRefusedNamingTheRow) {
  std::vector<TScriptRow> rows;
  for (const QString& equation : {QStringLiteral("SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)"),
                                  QStringLiteral("SLICE(Smooth,5,,,ZEROFILL,SmoothClasses)"),
                                  QStringLiteral("COMPUTE(Elevation,Smooth,Minus,Relief)")})
    rows.push_back(TScriptRow{{}, {}, QStringLiteral("2D"), false, equation});
  TScript script;
  script.SetRows(rows);
  const std::string path = (folder / "noops.scr").string();
  WriteScriptFile(QString::fromStdString(path), script);
  const std::string cli = CopyOfSample("cli");
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--dry-run"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {cli, path});
    const test::ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("Row 1 has an equation but no operation in its first column: "
                         "SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("saved"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(Bytes(cli), Bytes(kSampleSet));
}

TEST_F(QvRun, BadArgumentsAndUnreadableInputExitTwoAndLeaveTheSetAlone) {
  const std::string cli = CopyOfSample("cli");
  const std::string missing = (folder / "missing.ogs").string();
  const std::string notASet = WriteScript({"SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)"});
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{cli}, "expected <map set.ogs> <script.scr>, got 1"},
      {{"--speed=2", cli, kSampleScript}, "unknown option --speed"},
      {{"--from=x", cli, kSampleScript}, "--from=x is not a whole number"},
      {{"--to=6", cli, kSampleScript}, "has rows 1 to 5; --from=1 --to=6"},
      {{cli, (folder / "none.scr").string()}, "not found"},
      {{missing, kSampleScript}, "missing.ogs"},
      {{notASet, kSampleScript}, "job.scr"},
      // Says it is empty, never ends: refused before any of it is read.
      {{cli, "/proc/self/pagemap"}, "/proc/self/pagemap could not be read: it is no file of data but one the system makes up as it is read"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Bytes(cli), Bytes(kSampleSet));
  EXPECT_FALSE(std::filesystem::exists(missing));
  const test::ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* part : {"--dry-run", "--from=N", "(default: 1)", "--to=N", "--keep-going", "--options=FILE",
                           "qv-run Field.ogs analysis.scr", "The script (.scr)", "<column>,<row>,<text>",
                           "stops the run unless --keep-going"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// Another program's read-modify-save holds the set's lock (flock: another open stands in for it).
TEST_F(QvRun, ASetAnotherProgramIsChangingIsRefusedAfterTheWait) {
  const std::string cli = CopyOfSample("cli");
  {
    const TFileLock other(cli, std::chrono::milliseconds(0));
    ASSERT_TRUE(other.Locked());
    const test::ProcessResult r = Run({"--wait=0", cli, kSampleScript});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("Field.ogs\" cannot be changed now: another program is saving it"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--wait sets how long"), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(cli), Bytes(kSampleSet));
    EXPECT_EQ(Run({"--wait=-1", cli, kSampleScript}).exitCode, 2);
  }
  // Once the other program is done, the run goes ahead.
  const test::ProcessResult r = Run({"--wait=0", "--to=2", cli, kSampleScript});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The windows of a set as the program reopens them: the layer each shows, its place and state.
std::vector<std::string> WindowsOf(const std::string& path) {
  test::FakeMapSetWindows windows;
  TGridSet set;
  LoadMapSet(set, QString::fromStdString(path));
  std::vector<std::string> list;
  for (const auto& chart : windows.charts) {
    const TWindowPlacement& p = chart.state.Placement;
    const TGrid* layer = set.FindLayer(chart.state.Layer);
    list.push_back((layer ? layer->Name().toStdString() : "?") + " at " + std::to_string(p.Left) + "," +
                   std::to_string(p.Top) + " " + std::to_string(p.Width) + "x" + std::to_string(p.Height) +
                   " state " + std::to_string(p.WindowState));
  }
  for (const auto& graph : windows.graphs) list.push_back("graph of kind " + std::to_string(graph.state.Kind));
  return list;
}

// A set saved by either tool opens with the windows it had, where they were.
TEST_F(QvRun, ASaveByQvRunOrQvEvalKeepsTheSetsWindows) {
  const std::vector<std::string> before = WindowsOf(kSampleSet);
  ASSERT_GE(before.size(), 2u);
  const std::string step = "SCAN(Elevation,AVERAGE,0.0,1,SQUARE,,Smooth)";
  const std::string run = CopyOfSample("run"), eval = CopyOfSample("eval");
  const test::ProcessResult byRun = Run({run, WriteScript({QString::fromStdString(step)})});
  ASSERT_EQ(byRun.exitCode, 0) << byRun.err;
  const test::ProcessResult byEval =
      test::RunProcess({QV_EVAL, eval, step}, {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes"});
  ASSERT_EQ(byEval.exitCode, 0) << byEval.err;
  EXPECT_EQ(WindowsOf(run), before);
  EXPECT_EQ(WindowsOf(eval), before);
}

TEST_F(QvRun, OptionsComeFromAFileKeptWithTheJob) {
  const std::string cli = CopyOfSample("cli"), window = CopyOfSample("window");
  const std::string job = (folder / "job.txt").string();
  QFile file(QString::fromStdString(job));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("# relief only\n--from=2\n--to=3\n" + cli + "\n" + kSampleScript + "\n").c_str());
  file.close();
  const test::ProcessResult r = Run({"--options=" + job});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  RunAsWindow(window, kSampleScript, 2, 3, host::Answer::Yes);
  EXPECT_EQ(Bytes(cli), Bytes(window));
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// What happened to the file Name in Folder while the watch lived: opens, and new contents
// landing on it (written in place or renamed onto it; the lock's open for writing writes nothing).
class FileWatch {
 public:
  FileWatch(const std::string& folder, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MODIFY | IN_MOVED_TO);
  }
  ~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Valid() const { return fd_ >= 0; }
  // Reads the events so far.
  void Drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) {
          if (event->mask & IN_OPEN) ++opens;
          if (event->mask & (IN_MODIFY | IN_MOVED_TO)) ++landed;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
  int opens = 0, landed = 0;

 private:
  std::string name_;
  int fd_ = -1;
};

TEST_F(QvRun, AScriptOfSeveralStepsReadsAndSavesTheSetOnceAndEachStepSeesTheEarlierOnesLayers) {
  // Step 2 rewrites Elevation, which steps 1 and 3 read: step 3 must read the new one.
  const std::string script = WriteScript({"SCAN(Elevation,AVERAGE,0.0,1,SQUARE,,Before)",
                                          "SCAN(Elevation,MAXIMUM,0.0,2,SQUARE,,Elevation)",
                                          "SCAN(Elevation,AVERAGE,0.0,1,SQUARE,,After)"});
  const std::string cli = CopyOfSample("cli"), apart = CopyOfSample("apart"), window = CopyOfSample("window");
  {
    FileWatch watch((folder / "cli").string(), "Field.ogs");
    ASSERT_TRUE(watch.Valid());
    const test::ProcessResult r = Run({cli, script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    watch.Drain();
    EXPECT_EQ(watch.landed, 1) << "saved once";
    EXPECT_LE(watch.opens, 2) << "read once (and at most once more by the save)";
  }
  // Each step in a process of its own: nothing kept from an earlier step can serve.
  for (const char* row : {"1", "2", "3"}) {
    const test::ProcessResult r = Run({std::string("--from=") + row, std::string("--to=") + row, apart, script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(Bytes(cli), Bytes(apart));
  EXPECT_EQ(LayerNames(cli), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Before", "After"}));

  // The window's Run Script leaves the file alone; the window's Save writes it once.
  {
    TKeptMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TMapSetDocument document;
    ASSERT_TRUE(document.Open(QString::fromStdString(window)));
    TGridSet& set = document.Set();
    TScript steps = ReadScriptFile(QString::fromStdString(script));
    test::FakeScriptHost scriptHost;
    TScriptRunner runner(steps, scriptHost);
    runner.SetGridSet(&set);
    FileWatch watch((folder / "window").string(), "Field.ogs");
    runner.ExecuteScript();
    watch.Drain();
    EXPECT_EQ(watch.opens + watch.landed, 0) << "the run neither reads nor writes the set";
    ASSERT_EQ(document.Save(), TMapSetDocument::TSaveEnd::Saved);
  }
  EXPECT_EQ(Bytes(window), Bytes(cli));
}

}  // namespace
}  // namespace quorvan
