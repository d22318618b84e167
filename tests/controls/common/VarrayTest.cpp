#include "controls/common/Varray.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

#include "controls/common/ErrorStackXCtrl.h"
#include "controls/common/ModuleErrors.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReachableCopy.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t kNullBits = 0x7F7FC99E;
constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
T At(const Bytes& bytes, std::size_t offset) {
  T v{};
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

template <class T>
void Put(Bytes& bytes, std::size_t offset, T v) {
  std::memcpy(bytes.data() + offset, &v, sizeof v);
}

std::uint32_t BitsAt(const Bytes& bytes, std::size_t offset) { return At<std::uint32_t>(bytes, offset); }

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Offset of a cell as the file layout defines it, independent of the class.
std::size_t CellOffset(int row, int column, int columns) {
  const int rowsPerTile = columns < 500 ? 50 : 25;
  const int tile = row / rowsPerTile;
  return 200 + std::size_t(tile) * columns * rowsPerTile * 4 +
         (std::size_t(row - tile * rowsPerTile) * columns + column) * 4;
}

std::string PopMessage() {
  CErrorStackXCtrl stack;
  std::optional<std::string> text;
  return stack.PopError(&text) == 0 ? *text : "<empty>";
}

// A Varray whose tile cache can be made small, so every access pattern meets evictions.
class SmallCacheVarray : public Varray {
 public:
  SmallCacheVarray(int rows, int columns, std::size_t cacheBytes) : Varray(rows, columns) {
    LimitCache(cacheBytes);
  }
};

class VarrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    std::string pattern = (fs::temp_directory_path() / "qv-varray-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    ClearModuleErrors();
    fs::remove_all(dir);
  }
  std::string File(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(VarrayTest, NewFileHeaderBytes) {
  const std::string path = File("new.v");
  Varray grid(3, 4);
  ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
  Bytes expected(200, 0);
  Put<std::int16_t>(expected, 4, 3);
  Put<std::int16_t>(expected, 6, 4);
  Put<std::uint64_t>(expected, 8, 0xC7EFFFFFE0000000ull);   // -3.4028234663852886e38
  Put<std::uint64_t>(expected, 16, 0x47EFFFFFE0000000ull);  // +3.4028234663852886e38
  Put<double>(expected, 24, 3.4e38);
  expected[32] = 1;
  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), 200u + 50 * 4 * 4);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 200), expected);
  EXPECT_TRUE(std::all_of(file.begin() + 200, file.end(), [](unsigned char b) { return b == 0; }));
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(VarrayTest, ClosedFileHeaderBytes) {
  const std::string path = File("closed.v");
  {
    Varray grid(2, 3);
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
    grid.SetMapTitle(std::string(50, 'T') + "cut");  // fills the field, no terminator
    grid.SetUnits("metres per second squared");      // 26 characters, cut to 24
    grid.SetCellSize(30);
    grid.SetLLX(-96.5);
    grid.SetLLY(40.25);
    grid.SetURX(-96.0);
    grid.SetURY(41);
    grid.SetCell(1, 0, 0);
    grid.SetCell(2, 0, 2);
    grid.SetCell(6, 1, 1);
    grid.SetCell(3.4e38, 0, 1);
    grid.SetCell(kQuietNaN, 1, 0);
    grid.SetCell(3.4e38, 1, 2);
    EXPECT_EQ(grid.GetCellSize(), 30);
    grid.CloseVFile();
  }
  Bytes expected(200, 0);
  Put<std::int16_t>(expected, 4, 2);
  Put<std::int16_t>(expected, 6, 3);
  Put<double>(expected, 8, 6);
  Put<double>(expected, 16, 1);
  Put<double>(expected, 24, 3);
  std::memset(expected.data() + 33, 'T', 50);
  Put<double>(expected, 88, 30);
  std::memcpy(expected.data() + 96, "metres per second square", 24);
  Put<double>(expected, 128, -96.5);
  Put<double>(expected, 136, 40.25);
  Put<double>(expected, 144, -96.0);
  Put<double>(expected, 152, 41.0);
  const Bytes file = ReadBytes(path);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 200), expected);
  EXPECT_EQ(BitsAt(file, CellOffset(0, 1, 3)), kNullBits);
  EXPECT_EQ(BitsAt(file, CellOffset(1, 0, 3)), kNullBits);
  EXPECT_EQ(At<float>(file, CellOffset(1, 1, 3)), 6.0f);
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(VarrayTest, FilesHoldWholeTiles) {
  struct Case {
    int rows, columns;
    std::uintmax_t bytes;
  };
  const Case cases[] = {{50, 100, 20200},  {51, 100, 40200},  {30, 600, 120200}, {1, 1, 400},
                        {25, 500, 50200},  {26, 500, 100200}, {100, 499, 200 + 2 * 50 * 499 * 4},
                        {1, 32767, 200 + 25 * 32767 * 4}};
  for (const Case& c : cases) {
    const std::string path = File("tiles.v");
    Varray grid(c.rows, c.columns);
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
    grid.SetCell(7, c.rows - 1, c.columns - 1);
    grid.CloseVFile();
    EXPECT_EQ(fs::file_size(path), c.bytes) << c.rows << " x " << c.columns;
    EXPECT_EQ(At<float>(ReadBytes(path), CellOffset(c.rows - 1, c.columns - 1, c.columns)), 7.0f);
  }
  // Row 50 of a 51 x 100 map is the first row of the second tile; the rest of it is surplus.
  const std::string path = File("tiles.v");
  Varray grid(51, 100);
  ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
  grid.SetCell(9, 50, 0);
  grid.CloseVFile();
  const Bytes file = ReadBytes(path);
  EXPECT_EQ(At<float>(file, 200 + 20000), 9.0f);
  EXPECT_EQ(At<float>(file, 200 + 20000 + 400), 0.0f);
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(VarrayTest, SetCellMapsMissingValuesToNull) {
  struct Case {
    double value;
    std::uint32_t storedBits;
  };
  const Case cases[] = {
      {kQuietNaN, kNullBits},
      {3.4e38, kNullBits},
      {static_cast<double>(3.4e38f), kNullBits},
      {3.4e38 * (1 + 1e-7), kNullBits},  // nearly equal
      {kInfinity, kNullBits},
      {-kInfinity, kNullBits},
      {1e39, kNullBits},   // beyond the float range
      {-1e39, kNullBits},
      {static_cast<double>(FLT_MAX), Bits(FLT_MAX)},
      {-3.4e38, Bits(-3.4e38f)},
      {3.3e38, Bits(3.3e38f)},
      {1.5, Bits(1.5f)},
      {-0.0, Bits(-0.0f)},
  };
  const std::string path = File("nulls.v");
  Varray grid(1, std::size(cases));
  ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(Bits(grid.SetCell(cases[i].value, 0, i)), cases[i].storedBits) << cases[i].value;
    EXPECT_EQ(grid.IsNull(0, i), cases[i].storedBits == kNullBits) << cases[i].value;
  }
  grid.CloseVFile();
  const Bytes file = ReadBytes(path);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(BitsAt(file, CellOffset(0, i, std::size(cases))), cases[i].storedBits) << cases[i].value;
}

TEST_F(VarrayTest, StatisticsOnClose) {
  const std::string path = File("stats.v");
  {
    Varray grid(4, 4);
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));  // never set: every cell 0
  }
  Bytes file = ReadBytes(path);
  EXPECT_EQ(At<double>(file, 8), 0.0);
  EXPECT_EQ(At<double>(file, 16), 0.0);
  EXPECT_EQ(At<double>(file, 24), 0.0);
  EXPECT_EQ(file[32], 0);

  {
    Varray grid(4, 4);
    ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
    grid.Fill(3.4e38);
    grid.CloseVFile();
  }
  file = ReadBytes(path);  // no cell counts: the statistics keep their starting values
  EXPECT_EQ(At<double>(file, 8), -static_cast<double>(FLT_MAX));
  EXPECT_EQ(At<double>(file, 16), static_cast<double>(FLT_MAX));
  EXPECT_EQ(At<double>(file, 24), 3.4e38);

  // A map that is only read is left as it was, even one never closed (modified flag 1); the
  // first write makes it a map whose statistics are recomputed on closing.
  Put<float>(file, CellOffset(2, 2, 4), -4.0f);
  Put<double>(file, 8, 123.0);
  Put<std::int32_t>(file, 0, 77);
  file[32] = 1;
  WriteBytes(path, file);
  {
    Varray grid(4, 4);
    ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
    EXPECT_EQ(grid.GetCell(2, 2), -4.0f);
  }
  EXPECT_EQ(ReadBytes(path), file);
  {
    Varray grid(4, 4);
    ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
    grid.SetCell(grid.GetCell(3, 3), 3, 3);
  }
  file = ReadBytes(path);
  EXPECT_EQ(At<std::int32_t>(file, 0), 0);  // the scratch word is cleared
  EXPECT_EQ(At<double>(file, 8), -4.0);
  EXPECT_EQ(At<double>(file, 16), -4.0);
  EXPECT_EQ(At<double>(file, 24), -4.0);
  EXPECT_EQ(file[32], 0);
  EXPECT_FALSE(HasErrorsOrWarnings());
}

// A user's read-only map (a file of mode 0444, an archive folder) is read; writing into it is
// refused with the system's reason. As root a mode grants everything, so the run drops to an
// ordinary user in a child process.
TEST_F(VarrayTest, ReadOnlyMapsAreReadAndNotWritten) {
  const std::string path = File("archived.v");
  {
    Varray grid(3, 3);
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
    grid.SetCell(7, 1, 1);
  }
  const Bytes before = ReadBytes(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  if (::geteuid() == 0 && !test::ReachableByAll(dir))
    GTEST_SKIP() << "the user nobody cannot reach " << dir << " (a temporary folder only its owner may enter)";
  const std::string answer = test::AsOrdinaryUser([&] {
    std::string findings;
    ClearModuleErrors();
    {
      Varray grid(3, 3);
      if (!grid.OpenVFile(path, V_OPEN)) findings += "not opened: " + PopMessage() + "\n";
      if (grid.GetCell(1, 1) != 7.0f) findings += "cell (1, 1) not read\n";
    }
    if (HasErrorsOrWarnings()) findings += "reading reported: " + PopMessage() + "\n";
    {
      Varray grid(3, 3);
      grid.OpenVFile(path, V_OPEN);
      grid.SetCell(8, 1, 1);
      grid.CloseVFile();
      if (!grid.WriteFailed()) findings += "a write into a read-only map did not fail\n";
    }
    const std::string message = PopMessage();
    if (message != "Fatal Error: Varray::WriteTile (Failed writing to file " + path + " (Permission denied))")
      findings += "the write failure reads " + message + "\n";
    return findings;
  });
  EXPECT_EQ(answer, "");
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(VarrayTest, FillSetsEveryCellOfEveryTile) {
  const std::string path = File("fill.v");
  Varray grid(51, 100);
  ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
  grid.SetCell(1, 0, 0);
  grid.Fill(2.5);
  EXPECT_EQ(grid.GetCell(0, 0), 2.5f);
  EXPECT_EQ(grid.GetCell(50, 99), 2.5f);
  grid.CloseVFile();
  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), 40200u);
  for (std::size_t offset = 200; offset < file.size(); offset += 4)  // surplus rows too
    ASSERT_EQ(At<float>(file, offset), 2.5f) << offset;
  EXPECT_EQ(At<double>(file, 8), 2.5);
  EXPECT_EQ(At<double>(file, 24), 2.5);
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(VarrayTest, DistantRowsSurviveEvictionAndReopening) {
  const int rows = 400, columns = 520;  // 25-row tiles, 16 of them
  const std::string path = File("model.v");
  std::vector<float> model(std::size_t(rows) * columns, 0.0f);
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> anyRow(0, rows - 1), anyColumn(0, columns - 1);
  std::uniform_real_distribution<double> anyValue(-1000, 1000);
  {
    SmallCacheVarray grid(rows, columns, 1);  // two tiles, as the original cache held
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
    for (int i = 0; i < 20000; ++i) {
      const int row = anyRow(random), column = anyColumn(random);
      if (i % 3 == 0) {
        ASSERT_EQ(grid.GetCell(row, column), model[std::size_t(row) * columns + column]);
      } else {
        model[std::size_t(row) * columns + column] = grid.SetCell(anyValue(random), row, column);
      }
    }
  }
  Bytes file = ReadBytes(path);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      ASSERT_EQ(At<float>(file, CellOffset(row, column, columns)),
                model[std::size_t(row) * columns + column]) << row << "/" << column;

  // Rewrite in rows far apart through a full cache, then compare cell by cell.
  {
    Varray grid(rows, columns);
    ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
    for (int i = 0; i < 2000; ++i) {
      const int row = (i * 7919) % rows, column = anyColumn(random);
      model[std::size_t(row) * columns + column] = grid.SetCell(anyValue(random), row, column);
    }
  }
  {
    SmallCacheVarray grid(rows, columns, 1);
    ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
    for (int row = rows - 1; row >= 0; row -= 3)  // against the file order
      for (int column = 0; column < columns; ++column)
        ASSERT_EQ(grid.GetCell(row, column), model[std::size_t(row) * columns + column]);
  }
  file = ReadBytes(path);
  double sum = 0, maximum = -FLT_MAX, minimum = FLT_MAX;
  for (float v : model) {
    sum += v;
    maximum = std::max<double>(maximum, v);
    minimum = std::min<double>(minimum, v);
  }
  EXPECT_EQ(At<double>(file, 8), maximum);
  EXPECT_EQ(At<double>(file, 16), minimum);
  EXPECT_EQ(At<double>(file, 24), sum / model.size());
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(VarrayTest, WritesAreNotDroppedForOldRecords) {
  ReportLibraryError(13, "Earlier::Run", 1, "", "gone.v");  // left from an earlier operation
  const std::string path = File("kept.v");
  Varray grid(200, 10);
  ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
  for (int row = 0; row < 200; row += 20) EXPECT_EQ(grid.SetCell(row + 0.5, row, 3), row + 0.5f);
  grid.CloseVFile();
  const Bytes file = ReadBytes(path);
  for (int row = 0; row < 200; row += 20) EXPECT_EQ(At<float>(file, CellOffset(row, 3, 10)), row + 0.5f);
}

TEST_F(VarrayTest, OpeningFailuresAreReported) {
  Varray grid(10, 10);
  EXPECT_FALSE(grid.OpenVFile(File("missing.v"), V_OPEN));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::OpenVFile (Failed to open file " + File("missing.v") + " (No such file or directory))");
  EXPECT_FALSE(grid.OpenVFile(File("no/such/folder.v"), V_CREATE));
  EXPECT_EQ(PopMessage(),
            "Fatal Error: Varray::OpenVFile (Failed to create file " + File("no/such/folder.v") + " (No such file or directory))");

  const std::string other = File("other.v");
  {
    Varray small(10, 11);
    ASSERT_TRUE(small.OpenVFile(other, V_CREATE));
  }
  const Bytes before = ReadBytes(other);
  EXPECT_FALSE(grid.OpenVFile(other, V_OPEN));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::OpenVFile (Dimensions in file header don't match VArray)");
  EXPECT_EQ(ReadBytes(other), before);  // nothing written to it

  // An unknown option is a warning-level error, and the file is opened as V_OPEN.
  Varray same(10, 11);
  EXPECT_TRUE(same.OpenVFile(other, 7));
  EXPECT_EQ(PopMessage(),
            " Error     : Varray::OpenVFile (Function received a bad value for argument OpenOption opt "
            "(Assuming V_OPEN))");
  same.CloseVFile();

  // Dimensions outside 1..32767 are refused when the Varray is made.
  Varray tooMany(40000, 10);
  EXPECT_EQ(PopMessage(),
            "Fatal Error: Varray::Varray (Function received a bad value for argument rows/columns 40000/10 "
            "(at most 32767 rows and columns))");
  EXPECT_FALSE(tooMany.OpenVFile(File("big.v"), V_CREATE));
  EXPECT_FALSE(fs::exists(File("big.v")));
  Varray none(0, 5);
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::Varray (Rows and Columns must be greater than zero)");
  EXPECT_EQ(none.GetCell(0, 0), Varray::kNullCell32);
  EXPECT_EQ(PopMessage(),
            "Fatal Error: Varray::GetCell (Function received a bad value for argument file not open)");
  EXPECT_EQ(PopMessage(), "<empty>");
}

// Bands of rows through ReadRows/WriteRows agree with the cells: a band may start and end
// inside tiles, meet tiles the cache holds with unsaved cells, and tiles of a new file never
// touched (zeros); values are stored as SetCell stores them.
TEST_F(VarrayTest, BandsOfRowsAgreeWithTheCells) {
  const int rows = 130, columns = 600;  // 25-row tiles, the last one short
  const std::string path = File("bands.v");
  std::vector<float> model(std::size_t(rows) * columns, 0.0f);
  const float kMissing = static_cast<float>(kInfinity);  // stored as the null value
  {
    SmallCacheVarray grid(rows, columns, 3 * 25 * columns * 4);  // three tiles
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
    // Unsaved cells in tiles 0 and 3, then bands over everything but tile 2's last rows.
    for (const auto& [row, column] : {std::pair{3, 7}, std::pair{80, 599}})
      model[std::size_t(row) * columns + column] = grid.SetCell(-2.5, row, column);
    const struct {
      int first, count;
    } bands[] = {{10, 30}, {0, 10}, {40, 25}, {75, 55}};
    for (const auto& band : bands) {
      std::vector<float> cells(std::size_t(band.count) * columns);
      for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i % 97 == 0 ? kMissing : float(band.first) + float(i) / 8;
      ASSERT_TRUE(grid.WriteRows(band.first, band.count, cells.data()));
      for (std::size_t i = 0; i < cells.size(); ++i)
        model[std::size_t(band.first) * columns + i] = cells[i] == kMissing ? 3.4e38f : cells[i];
    }
    // Read back across cached, written and untouched tiles, then against the cells.
    std::vector<float> all(model.size());
    ASSERT_TRUE(grid.ReadRows(0, rows, all.data()));
    EXPECT_EQ(all, model);
    grid.SetCell(9, 60, 5);  // a cell in the middle of a band read next
    model[std::size_t(60) * columns + 5] = 9;
    std::vector<float> band(std::size_t(30) * columns);
    ASSERT_TRUE(grid.ReadRows(48, 30, band.data()));
    EXPECT_TRUE(std::equal(band.begin(), band.end(), model.begin() + std::ptrdiff_t(48) * columns));
    EXPECT_FALSE(grid.ReadRows(120, 11, band.data()));  // past the last row
    EXPECT_FALSE(grid.WriteRows(-1, 1, band.data()));
    ClearModuleErrors();
  }
  Bytes file = ReadBytes(path);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      ASSERT_EQ(At<float>(file, CellOffset(row, column, columns)), model[std::size_t(row) * columns + column])
          << row << "/" << column;
  // The header's statistics saw every row.
  double maximum = -FLT_MAX, minimum = FLT_MAX;
  for (const float v : model)
    if (!IsNullCell(v)) maximum = std::max<double>(maximum, v), minimum = std::min<double>(minimum, v);
  EXPECT_EQ(At<double>(file, 8), maximum);
  EXPECT_EQ(At<double>(file, 16), minimum);

  // A file cut short: the band's missing rows are nulls, reported once.
  fs::resize_file(path, 200 + std::size_t(25) * columns * 4 * 3);
  Varray grid(rows, columns);
  ClearModuleErrors();
  ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
  std::vector<float> tail(std::size_t(60) * columns);
  EXPECT_FALSE(grid.ReadRows(70, 60, tail.data()));
  EXPECT_EQ(tail[0], model[std::size_t(70) * columns]);
  EXPECT_TRUE(IsNullCell(tail[std::size_t(5) * columns]));
  EXPECT_TRUE(IsNullCell(tail.back()));
  grid.CloseVFile();
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::ReadTile (Did not read whole tile)");
  EXPECT_EQ(PopMessage(), "<empty>");
}

TEST_F(VarrayTest, ShortFilesReadAsNulls) {
  const std::string path = File("short.v");
  {
    Varray grid(200, 10);  // four tiles of 2000 bytes
    ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));
    grid.Fill(1);
  }
  fs::resize_file(path, 200 + 2000 * 2 + 1000);  // half of tile 2 and all of tile 3 gone
  Varray grid(200, 10);
  ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
  EXPECT_FALSE(HasErrorsOrWarnings());
  EXPECT_EQ(grid.GetCell(99, 9), 1.0f);
  EXPECT_EQ(grid.GetCell(124, 9), 1.0f);  // rows 100 to 124, the first half of tile 2, are there
  EXPECT_TRUE(grid.IsNull(125, 0));       // the rest is not
  EXPECT_TRUE(grid.IsNull(199, 0));
  grid.CloseVFile();
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::ReadTile (Did not read whole tile)");
  EXPECT_EQ(PopMessage(), "<empty>");  // reported once per file

  fs::resize_file(path, 200 + 2000 + 1999);  // the second tile is short: the open fails
  EXPECT_FALSE(grid.OpenVFile(path, V_OPEN));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::ReadTile (Did not read whole tile)");
  fs::resize_file(path, 150);
  EXPECT_FALSE(grid.OpenVFile(path, V_OPEN));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::OpenVFile (Failed reading from file " + path + " (the file ends early))");
}

TEST_F(VarrayTest, WriteFailuresAreReported) {
  Varray grid(10, 10);
  EXPECT_FALSE(grid.OpenVFile("/dev/full", V_CREATE));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::OpenVFile (Failed writing to file /dev/full (No space left on device))");

  // A file size limit makes the tile writes fail when the file closes.
  const std::string path = File("limited.v");
  ASSERT_TRUE(grid.OpenVFile(path, V_CREATE));  // 4200 bytes
  for (int row = 0; row < 10; ++row) grid.SetCell(1, row, 0);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  grid.CloseVFile();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(HasErrors());
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::WriteTile (Failed writing to file " + path + " (File too large))");
}

TEST_F(VarrayTest, OutOfMapAccessIsRefused) {
  Varray grid(5, 5);
  EXPECT_EQ(grid.GetCell(0, 0), Varray::kNullCell32);  // nothing open
  EXPECT_EQ(PopMessage(),
            "Fatal Error: Varray::GetCell (Function received a bad value for argument file not open)");
  ASSERT_TRUE(grid.OpenVFile(File("bounds.v"), V_CREATE));
  EXPECT_TRUE(grid.InBounds(4, 4));
  EXPECT_FALSE(grid.InBounds(5, 0));
  EXPECT_FALSE(grid.InBounds(0, -1));
  EXPECT_FALSE(grid.InBounds(70000, 0));
  EXPECT_EQ(grid.SetCell(1, 5, 0), Varray::kNullCell32);
  EXPECT_EQ(grid.SetCell(1, 0, 5), Varray::kNullCell32);  // would be the next row's cell
  EXPECT_EQ(grid.GetCell(-1, 0), Varray::kNullCell32);
  EXPECT_EQ(PopMessage(),
            "Fatal Error: Varray::SetCell (Function received a bad value for argument row/column 5/0)");
  EXPECT_EQ(PopMessage(), "<empty>");
  EXPECT_EQ(grid.GetCell(1, 0), 0.0f);
}

TEST_F(VarrayTest, CopyVFile) {
  const std::string source = File("source.v");
  {
    Varray grid(60, 7);
    ASSERT_TRUE(grid.OpenVFile(source, V_CREATE));
    grid.SetMapTitle("Yield");
    grid.SetCell(4, 59, 6);
  }
  Varray copier(60, 7);
  const std::string copy = File("copy.v");
  ASSERT_TRUE(copier.CopyVFile(source, copy));
  EXPECT_EQ(ReadBytes(copy), ReadBytes(source));

  // A size that is a multiple of the copy block copies whole.
  const std::string blocks = File("blocks.bin");
  Bytes data(8192);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31);
  WriteBytes(blocks, data);
  ASSERT_TRUE(copier.CopyVFile(blocks, File("blocks-copy.bin")));
  EXPECT_EQ(ReadBytes(File("blocks-copy.bin")), data);

  // The same file under any name is refused without a report, and left intact.
  const Bytes original = ReadBytes(source);
  fs::create_hard_link(source, File("hard.v"));
  fs::create_symlink(source, File("soft.v"));
  EXPECT_FALSE(copier.CopyVFile(source, source));
  EXPECT_FALSE(copier.CopyVFile(source, File("hard.v")));
  EXPECT_FALSE(copier.CopyVFile(File("soft.v"), source));
  EXPECT_FALSE(copier.CopyVFile(source, (dir / "." / "source.v").string()));
  EXPECT_FALSE(HasErrorsOrWarnings());
  EXPECT_EQ(ReadBytes(source), original);

  EXPECT_FALSE(copier.CopyVFile(File("missing.v"), copy));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::CopyVFile (Failed to open file " + File("missing.v") + " (No such file or directory))");
  EXPECT_FALSE(copier.CopyVFile(source, File("no/dir.v")));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::CopyVFile (Failed to create file " + File("no/dir.v") + " (No such file or directory))");
  EXPECT_FALSE(copier.CopyVFile(source, "/dev/full"));
  EXPECT_EQ(PopMessage(), "Fatal Error: Varray::CopyVFile (Failed writing to file /dev/full (No space left on device))");

  // The copy opens as the same map.
  ASSERT_TRUE(copier.OpenVFile(copy, V_OPEN));
  EXPECT_EQ(copier.GetCell(59, 6), 4.0f);
}

// Offsets past 2 GiB: a sparse file of 20,000 rows of 32,767 columns.
TEST_F(VarrayTest, ReadsBeyondTwoGigabytes) {
  const int rows = 20000, columns = 32767;
  const std::string path = File("huge.v");
  Bytes header(200, 0);
  Put<std::int16_t>(header, 4, rows);
  Put<std::int16_t>(header, 6, columns);
  WriteBytes(path, header);
  const std::uintmax_t size = 200 + std::uintmax_t(rows / 25) * 25 * columns * 4;
  std::error_code ec;
  fs::resize_file(path, size, ec);
  if (ec) GTEST_SKIP() << "no room for a sparse file: " << ec.message();
  const std::size_t offset = CellOffset(rows - 1, columns - 1, columns);
  ASSERT_GT(offset, std::size_t(INT_MAX));
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    const float v = 42.0f;
    out.write(reinterpret_cast<const char*>(&v), 4);
  }
  Varray grid(rows, columns);
  ASSERT_TRUE(grid.OpenVFile(path, V_OPEN));
  EXPECT_EQ(grid.GetCell(rows - 1, columns - 1), 42.0f);
  EXPECT_EQ(grid.GetCell(rows - 1, columns - 2), 0.0f);
  grid.CloseVFile();
  EXPECT_EQ(fs::file_size(path), size);
  EXPECT_FALSE(HasErrorsOrWarnings());
}

}  // namespace
}  // namespace quorvan
