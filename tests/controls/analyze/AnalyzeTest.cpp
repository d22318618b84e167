// The Analyze operation over small .v maps: every statistic, weights, nulls, the ignored
// value, the minimum count and the mask, the fifteen files of AnalyzeALLSTATS byte for byte,
// and its failures.

#include "controls/analyze/Analyze.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>

#include "controls/common/ModuleErrors.h"
#include "platform/text/NumberText.h"
#include "tests/controls/analyze/AnalyzeMaps.h"
#include "tests/support/ControlFixture.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

class AnalyzeOperation : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    root_ = MakePrivateFolder("analyze");
    ASSERT_FALSE(root_.empty());
    WriteFourMaps(root_);
  }
  void TearDown() override {
    ClearModuleErrors();
    fs::remove_all(root_);
  }

  // An operation over the four maps, added A to D with weight 1, writing result.v.
  std::unique_ptr<Analyze> FourMaps(std::int32_t command) {
    auto op = std::make_unique<Analyze>(kRows, kColumns);
    for (const char* name : kMapNames) EXPECT_TRUE(op->AddMap(Path(name), 1.0));
    op->SetForMap(Result().string());
    op->SetCommand(command);
    return op;
  }
  std::string Path(const char* name) const { return (root_ / name).string(); }
  fs::path Result() const { return root_ / "result.v"; }
  std::vector<float> ReadResult() const { return ReadMap(Result(), kRows, kColumns); }
  static std::vector<std::string> Records() {
    std::vector<std::string> texts;
    for (const auto& r : test::PopModuleRecords()) texts.push_back(r.context + ": " + r.message);
    return texts;
  }
  // A record's text as Records gives it: the message is cut to its field.
  static std::string Record(const std::string& context, const std::string& message) {
    return context + ": " + message.substr(0, 79);
  }

  fs::path root_;
};

TEST_F(AnalyzeOperation, EveryStatisticOfFourMaps) {
  for (const StatisticCase& c : FourMapStatistics()) {
    auto op = FourMaps(c.command);
    ASSERT_TRUE(op->ExecuteAnalyze()) << c.name;
    EXPECT_FALSE(HasErrors()) << c.name;
    ExpectCells(ReadResult(), c.cells, c.name);
  }
}

TEST_F(AnalyzeOperation, WeightsAndTheIgnoredValue) {
  struct Case {
    const char* name;
    std::int32_t command;
    double weightA, weightB;
    double ignoring;
    std::int32_t minCount;
    std::vector<double> cells;
  };
  // A and B only: cells {2,4}, {1,1}, {1,1}, {5}, {}, {1,2}.
  const Case cases[] = {
      {"mean, weight 3 on B", AnalyzeMEAN, 1, 3, NullCellValue, 1, {3.5, 1, 1, 5, N, 1.75}},
      {"variance, weight 3 on B", AnalyzeVARIANCE, 1, 3, NullCellValue, 1, {3, 0, 0, N, N, 0.75}},
      {"weight 0 counts as 1", AnalyzeMEAN, 0, 1, NullCellValue, 1, {3, 1, 1, 5, N, 1.5}},
      {"median ignores weights", AnalyzeMEDIAN, 1, 9, NullCellValue, 1, {3, 1, 1, 5, N, 1.5}},
      {"majority counts maps, not weights", AnalyzeMAJORITY, 1, 9, NullCellValue, 1, {N, 1, 1, 5, N, N}},
      {"ignoring 4", AnalyzeMEAN, 1, 1, 4, 1, {2, 1, 1, 5, N, 1.5}},
      {"ignoring 4, at least 2 values", AnalyzeRANGE, 1, 1, 4, 2, {N, 0, 0, N, N, 1}},
      {"ignoring 1, at least 1", AnalyzeVARIETY, 1, 1, 1, 1, {2, N, N, 1, N, 1}},
      {"no values needed: variety of none is 0", AnalyzeVARIETY, 1, 1, NullCellValue, 0, {2, 1, 1, 1, 0, 2}},
      {"no values needed: mean of none is null", AnalyzeMEAN, 1, 1, NullCellValue, 0, {3, 1, 1, 5, N, 1.5}},
      {"no values needed: deviation of none is null", AnalyzeMEDDEV, 1, 1, NullCellValue, -3, {1, 0, 0, 0, N, 0.5}},
  };
  for (const Case& c : cases) {
    Analyze op(kRows, kColumns);
    ASSERT_TRUE(op.AddMap(Path("A.v"), c.weightA));
    ASSERT_TRUE(op.AddMap(Path("B.v"), c.weightB));
    op.SetForMap(Result().string());
    op.SetCommand(c.command);
    op.SetIgnoring(c.ignoring);
    op.SetMinStatCount(c.minCount);
    ASSERT_TRUE(op.ExecuteAnalyze()) << c.name;
    ExpectCells(ReadResult(), c.cells, c.name);
  }
}

TEST_F(AnalyzeOperation, RefusesWeightsTheStatisticsCannotTake) {
  // The refused weight is written with a full stop whatever the locale.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  Analyze op(kRows, kColumns);
  const struct {
    double weight;
    const char* text;
  } cases[] = {{-0.5, "-0.5"}, {std::nan(""), "nan"}, {HUGE_VAL, "inf"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(op.AddMap(Path("A.v"), c.weight));
    EXPECT_EQ(Records(),
              std::vector<std::string>{"Analyze::AddMap: Weight must be a number not below 0, not " + std::string(c.text)});
  }
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(op.MapCount(), 0);
  if (!german) GTEST_SKIP() << "no German locale; checked in the C locale only";
}

TEST_F(AnalyzeOperation, MaskNullsEveryResult) {
  WriteMap(root_ / "mask.v", kRows, kColumns, {1, 0, -1, N, 2, 0.5});
  auto op = FourMaps(AnalyzeALLSTATS);
  op->SetMask(Path("mask.v"));
  ASSERT_TRUE(op->ExecuteAnalyze());
  for (const StatisticCase& c : FourMapStatistics()) {
    std::vector<double> masked = c.cells;
    masked[1] = masked[2] = masked[3] = N;
    ExpectCells(ReadMap(Analyze::AllStatsPath(Result().string(), c.command), kRows, kColumns), masked, c.name);
  }
}

TEST_F(AnalyzeOperation, AllStatsPaths) {
  const struct {
    const char* forMap;
    std::int32_t command;
    const char* path;
  } cases[] = {
      {"C:\\T\\outtemp.v", AnalyzeMEAN, "C:\\T\\outtempMEAN.v"},
      {"C:\\T\\outtemp.v", AnalyzeVARIETY, "C:\\T\\outtempVARIETY.v"},
      {"/tmp/q.d/outtemp.v", AnalyzeCOEFFVAR, "/tmp/q.d/outtempCOEFFVAR.v"},
      {"/tmp/out.tar.v", AnalyzeSKEW, "/tmp/outSKEW.tar.v"},
      {"/tmp/q.d/out", AnalyzeMEDIAN, "/tmp/q.d/outMEDIAN"},
      {"out.v", AnalyzeRANGE, "outRANGE.v"},
  };
  for (const auto& c : cases) EXPECT_EQ(Analyze::AllStatsPath(c.forMap, c.command), c.path) << c.forMap;
}

// The .v file a map of these cells must be: header, then whole tiles of float32 cells.
std::string ExpectedVFile(int rows, int columns, const std::vector<double>& cells) {
  const int rowsPerTile = columns < 500 ? 50 : 25;
  const int tiles = (rows - 1) / rowsPerTile + 1;
  std::string bytes(200 + std::size_t(tiles) * rowsPerTile * columns * 4, '\0');
  auto put = [&](std::size_t offset, auto value) { std::memcpy(&bytes[offset], &value, sizeof value); };
  double maximum = -FLT_MAX, minimum = FLT_MAX, sum = 0, count = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float cell = IsNullCell(cells[i]) ? 3.4e38f : static_cast<float>(cells[i]);
    put(200 + i * 4, cell);
    if (IsNullCell(cells[i])) continue;
    maximum = std::max<double>(maximum, cell);
    minimum = std::min<double>(minimum, cell);
    sum += cell;
    count += 1;
  }
  put(4, static_cast<std::int16_t>(rows));
  put(6, static_cast<std::int16_t>(columns));
  put(8, maximum);
  put(16, minimum);
  put(24, count > 0 ? sum / count : 3.4e38);
  return bytes;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AnalyzeOperation, AllStatsWritesFifteenFilesByteForByte) {
  auto op = FourMaps(AnalyzeALLSTATS);
  ASSERT_TRUE(op->ExecuteAnalyze());
  EXPECT_FALSE(HasErrors());
  for (const StatisticCase& c : FourMapStatistics()) {
    const fs::path path = root_ / ("result" + std::string(c.name) + ".v");
    EXPECT_EQ(FileBytes(path), ExpectedVFile(kRows, kColumns, c.cells)) << path;
  }
  // The four maps and the fifteen results: no ForMap file, nothing staged left behind.
  EXPECT_FALSE(fs::exists(Result()));
  EXPECT_EQ(FolderEntries(root_).size(), 4u + 15u);
}

// The fifteen results are put in place together or not at all: one that may not be replaced
// (a read-only file) leaves every earlier result as it was.
TEST_F(AnalyzeOperation, AllStatsReplacesAllOrNone) {
  for (const StatisticCase& c : FourMapStatistics())
    std::ofstream(root_ / ("result" + std::string(c.name) + ".v")) << "earlier " << c.name;
  const fs::path locked = root_ / "resultSKEW.v";
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  auto op = FourMaps(AnalyzeALLSTATS);
  EXPECT_FALSE(op->ExecuteAnalyze());
  EXPECT_EQ(Records(), std::vector<std::string>{Record("Analyze::ExecuteAnalyze", "Failed to create file " +
                                                                                     locked.string())});
  for (const StatisticCase& c : FourMapStatistics())
    EXPECT_EQ(FileBytes(root_ / ("result" + std::string(c.name) + ".v")), "earlier " + std::string(c.name));
  EXPECT_EQ(FolderEntries(root_).size(), 4u + 15u);
}

TEST_F(AnalyzeOperation, OneResultByteForByte) {
  auto op = FourMaps(AnalyzeMEDIAN);
  ASSERT_TRUE(op->ExecuteAnalyze());
  EXPECT_EQ(FileBytes(Result()), ExpectedVFile(kRows, kColumns, {3, 1, 1.5, 5, N, 2}));
  EXPECT_EQ(FolderEntries(root_).size(), 5u);
}

TEST_F(AnalyzeOperation, MapsWiderThanATile) {
  // 60 rows of 600 columns: three tiles of 25 rows, the last one short.
  const int rows = 60, columns = 600;
  std::vector<double> a(rows * columns), b(rows * columns), mean(rows * columns);
  for (int i = 0; i < rows * columns; ++i) {
    a[i] = i % 7;
    b[i] = i % 11 == 0 ? N : i % 5;
    mean[i] = i % 11 == 0 ? a[i] : (a[i] + b[i]) / 2;
  }
  WriteMap(root_ / "wideA.v", rows, columns, a);
  WriteMap(root_ / "wideB.v", rows, columns, b);
  Analyze op(rows, columns);
  op.AddMap(Path("wideA.v"), 1);
  op.AddMap(Path("wideB.v"), 1);
  op.SetForMap(Result().string());
  op.SetMinStatCount(0);
  ASSERT_TRUE(op.ExecuteAnalyze());
  EXPECT_EQ(FileBytes(Result()), ExpectedVFile(rows, columns, mean));
}

TEST_F(AnalyzeOperation, ResultMayReplaceAnInput) {
  Analyze op(kRows, kColumns);
  op.AddMap(Path("A.v"), 1);
  op.AddMap(Path("B.v"), 1);
  op.SetForMap(Path("A.v"));
  op.SetCommand(AnalyzeMAXIMUM);
  ASSERT_TRUE(op.ExecuteAnalyze());
  ExpectCells(ReadMap(root_ / "A.v", kRows, kColumns), {4, 1, 1, 5, N, 2}, "A := max(A, B)");
}

TEST_F(AnalyzeOperation, Failures) {
  WriteMap(root_ / "wide.v", kRows, kColumns + 1, std::vector<double>(kRows * (kColumns + 1), 1.0));
  WriteMap(Result(), kRows, kColumns, {9, 9, 9, 9, 9, 9});
  const std::string before = FileBytes(Result());
  struct Case {
    const char* name;
    std::vector<const char*> maps;
    const char* mask;
    std::int32_t command;
    bool forMap;
    std::vector<std::string> records;  // newest first
  };
  const std::string missing = Path("missing.v");
  const Case cases[] = {
      {"dimensions differ", {"A.v", "wide.v"}, "", AnalyzeMEAN, true,
       {"Varray::OpenVFile: Dimensions in file header don't match VArray"}},
      {"no such map", {"missing.v", "A.v"}, "", AnalyzeMEAN, true,
       {Record("Varray::OpenVFile", "Failed to open file " + missing)}},
      {"no such mask", {"A.v"}, "missing.v", AnalyzeALLSTATS, true,
       {Record("Varray::OpenVFile", "Failed to open file " + missing)}},
      {"no ForMap", {"A.v"}, "", AnalyzeMEAN, false,
       {"Analyze::ExecuteAnalyze: ForMap must be set and a map added before calling ExecuteAnalyze"}},
      {"unknown command", {"A.v"}, "", 16, true, {"Analyze::ExecuteAnalyze: Unknown command 16"}},
  };
  for (const Case& c : cases) {
    Analyze op(kRows, kColumns);
    for (const char* name : c.maps) op.AddMap(Path(name), 1);
    if (c.forMap) op.SetForMap(Result().string());
    op.SetMask(*c.mask ? Path(c.mask) : "");
    op.SetCommand(c.command);
    EXPECT_FALSE(op.ExecuteAnalyze()) << c.name;
    EXPECT_EQ(Records(), c.records) << c.name;
    EXPECT_EQ(FileBytes(Result()), before) << c.name;
    EXPECT_EQ(FolderEntries(root_).size(), 6u) << c.name;  // A to D, wide.v, result.v
  }
}

TEST_F(AnalyzeOperation, ARunUsesTheListUp) {
  auto op = FourMaps(AnalyzeMEAN);
  ASSERT_TRUE(op->ExecuteAnalyze());
  EXPECT_FALSE(op->ExecuteAnalyze());
  EXPECT_EQ(Records(), std::vector<std::string>{
                           "Analyze::ExecuteAnalyze: The map list holds 0 of the 4 maps added; reset it and add them again"});
  ASSERT_TRUE(op->ResetMapList());
  EXPECT_EQ(op->MapCount(), 0);
  op->AddMap(Path("A.v"), 1);
  op->AddMap(Path("C.v"), 1);
  op->SetCommand(AnalyzeMAXIMUM);
  ASSERT_TRUE(op->ExecuteAnalyze());
  ExpectCells(ReadResult(), {2, 2, 2, 5, N, 6}, "max(A, C) after a reset");
}

TEST_F(AnalyzeOperation, NoListWithoutDimensions) {
  Analyze op(0, kColumns);
  EXPECT_EQ(Records(), std::vector<std::string>{"Analyze::Analyze: Rows and Columns must be greater than zero"});
  EXPECT_FALSE(op.AddMap(Path("A.v"), 1));
  ClearModuleErrors();
  op.SetForMap(Result().string());
  EXPECT_FALSE(op.ExecuteAnalyze());
}

}  // namespace
}  // namespace quorvan
