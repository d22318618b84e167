// qv-eval as a process on a copy of the sample map set: a step that writes a file outside the
// set replaces an existing one only with --overwrite, as every tool does.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/QtFiles.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace qv_eval_test {

const std::string kSampleSet = QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs";

QByteArray Bytes(const std::filesystem::path& path) { return test::ReadAll(QString::fromStdString(path.string())); }

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Each step kind reaches its file by its own route: a staged output with a staged sibling, the
// raster writer, a report, and a report whose step also stores a layer.
TEST(QvEval, AStepReplacesAnExistingFileOnlyWithOverwrite) {
  const struct {
    const char* step;
    const char* existing;  // the file already there, which the step writes
  } cases[] = {{"EXPORT(Elevation,,GRID,,,-9999,10,e.asc)", "e.asc"},
               {"EXPORT(Elevation,,GRID,,,-9999,10,p.asc)", "p.prj"},
               {"EXPORT(Elevation,,GEOTIFF,,,,,e.tif)", "e.tif"},
               {"DESCRIBE(Elevation,d.txt)", "d.txt"},
               {"CONFIGURE(Soil Type,EDGES,BOTH,edges.txt,Edges)", "edges.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    test::TempFolder folder;
    const std::filesystem::path set = folder / "Field.ogs", existing = folder / c.existing;
    std::filesystem::copy_file(kSampleSet, set);
    test::WriteAll(QString::fromStdString(existing.string()), "old\n");
    const QByteArray setBefore = Bytes(set);
    const std::set<std::string> namesBefore = Names(folder.Path());
    auto eval = [&](std::vector<std::string> options) {
      std::vector<std::string> argv{QV_EVAL};
      argv.insert(argv.end(), options.begin(), options.end());
      argv.insert(argv.end(), {set.string(), c.step});
      return test::RunProcess(argv, {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes"});
    };

    const test::ProcessResult refused = eval({});
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find(existing.string() + " exists; --overwrite replaces it"), std::string::npos) << refused.err;
    EXPECT_EQ(Bytes(existing), "old\n");
    EXPECT_EQ(Bytes(set), setBefore);
    EXPECT_EQ(Names(folder.Path()), namesBefore);  // nothing staged is left beside them

    const test::ProcessResult replaced = eval({"--overwrite"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(Bytes(existing), "old\n");
    EXPECT_GT(Bytes(existing).size(), 0);
  }
}

}  // namespace qv_eval_test
}  // namespace quorvan
