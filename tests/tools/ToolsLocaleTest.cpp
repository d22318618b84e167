// The tools as processes under decimal-comma locales: gridding with a cell size in feet (a
// units conversion), SLOPE (units of the heights), the sample script (numbers in a script
// file) and an export write the same bytes as under the C locale, and every map set opens and
// saves (a round trip) the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/QtFiles.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

// Every file under Folder by its path relative to it.
std::map<std::string, QByteArray> Files(const fs::path& folder) {
  std::map<std::string, QByteArray> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = test::ReadAll(QString::fromStdString(entry.path().string()));
  return files;
}

// The job in Folder under Locale (environment entries); the tools' settings live outside it.
void RunJob(const fs::path& folder, const fs::path& points, const std::vector<std::string>& locale,
            const fs::path& config) {
  fs::create_directories(folder);
  std::vector<std::string> environment = locale;
  environment.push_back("XDG_CONFIG_HOME=" + config.string());
  const std::string set = (folder / "Field.ogs").string();
  const std::vector<std::vector<std::string>> steps = {
      {QV_GRID, "--points=" + points.string(), "--column=Elevation", "--name=Elevation", "--units=m",
       "--cell-size=50ft", "--out=" + set},
      {QV_EVAL, set, "SLOPE(Elevation,FITTED,Slope)"},
      {QV_RUN, set, QUORVAN_SOURCE_DIR "/data/sample/Sample.scr"},
      {QV_EXPORT, "--layer=Relief", set, (folder / "relief.asc").string()},
  };
  for (const auto& step : steps) {
    const test::ProcessResult run = test::RunProcess(step, environment);
    ASSERT_EQ(run.exitCode, 0) << step[0] << "\n" << run.out << run.err;
    EXPECT_EQ(run.err.find("not a length"), std::string::npos) << step[0] << "\n" << run.err;
  }
}

TEST(ToolsUnderLocale, DecimalCommaLocalesWriteTheBytesOfTheCLocale) {
  test::TempFolder folder;
  const fs::path points = folder / "points.csv";
  {
    std::ifstream in(QUORVAN_SOURCE_DIR "/data/sample/SamplePoints.csv");
    std::ofstream out(points);
    std::string line;
    for (int i = 0; i < 120 && std::getline(in, line); ++i) out << line << '\n';
  }
  ASSERT_NO_FATAL_FAILURE(RunJob(folder / "C", points, {"LC_ALL=C"}, folder / "config"));
  const std::map<std::string, QByteArray> expected = Files(folder / "C");
  ASSERT_EQ(expected.size(), 3u);  // Field.ogs, relief.asc, relief.prj
  // 50 ft is 15.24 m, the cell size on the header line after the origin and the grid's size.
  const QByteArray set = expected.at("Field.ogs");
  EXPECT_TRUE(set.contains(" 15.24 ")) << set.left(120).toStdString();

  const std::vector<std::vector<std::string>> locales = {
      {"LC_ALL=", "LANG=de_DE.UTF-8"},
      {"LC_ALL=fr_FR.UTF-8"},
      {"LC_ALL=", "LANG=C", "LC_NUMERIC=de_DE.UTF-8"},
  };
  int run = 0;
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale.back());
    const fs::path there = folder / ("run" + std::to_string(++run));
    ASSERT_NO_FATAL_FAILURE(RunJob(there, points, locale, folder / "config"));
    const std::map<std::string, QByteArray> written = Files(there);
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(written.at(name) == bytes) << name;
  }
}

}  // namespace
}  // namespace quorvan
