// The Stream operation on small surfaces: one table of fixtures for the tracing, then its
// checks and failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "controls/stream/Stream.h"
#include "tests/controls/stream/StreamMaps.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace stream_test;

// Every cell of a map from its row and column.
std::vector<double> Cells(int rows, int columns, const std::function<double(int, int)>& cell) {
  std::vector<double> cells;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) cells.push_back(cell(row, column));
  return cells;
}

struct Case {
  const char* name = "";
  int rows = 0;
  int columns = 0;
  std::vector<double> surface = {};
  std::vector<std::pair<int, int>> starts;  // in the order the host adds them
  bool starterMap = false;                  // the starts as the non-zero cells of a starter map
  std::int32_t type = StreamSIMPLY;
  std::int32_t mode = StreamSTEEPEST;
  std::int32_t hill = 0;  // 0 descends
  std::int32_t across = 0;
  std::int32_t completely = 0;
  std::vector<double> expected = {};
};

// Falls by 1 a column to the right, the same in every row.
std::vector<double> FallingRight(int rows, int columns) {
  return Cells(rows, columns, [](int, int column) { return 10.0 - column; });
}

// Three troughs at 30, 20 and 10 (rows 0, 2, 4) falling to the right between higher walls.
const std::vector<double> kTroughs{30, 29, 28, 27, 99, 99, 99, 99, 20, 19,
                                   18, 17, 99, 99, 99, 99, 10, 9,  8,  7};
// Three ridges at 1, 11 and 21 rising to the right between lower walls; one wall cell is null.
const std::vector<double> kRidges{1, 2, 3, 4, 0, 0, 0, 0, 11, 12, 13, 14, 0, 0, 0, N, 21, 22, 23, 24};

// A 3 x 3 surface around a centre of 10; `around` lists the eight neighbours row by row.
std::vector<double> Around(std::vector<double> around) {
  around.insert(around.begin() + 4, 10);
  return around;
}

std::vector<double> Chebyshev(int rows, int columns, std::vector<std::pair<int, int>> from) {
  return Cells(rows, columns, [&](int row, int column) {
    int nearest = 1 << 20;
    for (auto [r, c] : from) nearest = std::min(nearest, std::max(std::abs(row - r), std::abs(column - c)));
    return nearest + 1.0;
  });
}

std::vector<Case> Cases() {
  using Starts = std::vector<std::pair<int, int>>;
  const std::vector<double> flat5x6(30, 7);
  const auto terrace = Cells(3, 7, [](int, int c) { return std::vector<double>{5, 4, 3, 3, 3, 2, 1}[c]; });
  auto fork = FallingRight(3, 5);  // a null cell in the way: the path forks round it
  fork[1 * 5 + 3] = N;
  // Steepest takes the orthogonal fall of 1 over the diagonal one of 1.2; absolutely the lowest.
  const auto steeperRight = Around({20, 20, 20, 20, 9, 20, 20, 8.8});
  // Ties of the lowest value: absolutely takes them all, thinned the middle of each run.
  const auto upperRun = Around({5, 5, 5, 9, 9, 9, 9, 9});

  std::vector<Case> cases{
      {.name = "a steady fall marks the row from the start to the right edge", .rows = 3, .columns = 5,
       .surface = FallingRight(3, 5), .starts = {{1, 0}},
       .expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
      {.name = "incrementally numbers the path's cells from 1", .rows = 3, .columns = 5,
       .surface = FallingRight(3, 5), .starts = {{1, 0}}, .type = StreamINCREMENTALLY,
       .expected = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0}},
      {.name = "a start on a pit marks only itself", .rows = 3, .columns = 3,
       .surface = {5, 5, 5, 5, 1, 5, 5, 5, 5}, .starts = {{1, 1}}, .expected = {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {.name = "flat ground stops a path that does not go across", .rows = 4, .columns = 4,
       .surface = std::vector<double>(16, 7), .starts = {{1, 1}}, .type = StreamINCREMENTALLY,
       .expected = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {.name = "across flat ground, steepest: every cell gets its distance from the start", .rows = 5,
       .columns = 6, .surface = flat5x6, .starts = {{1, 2}}, .type = StreamINCREMENTALLY,
       .mode = StreamSTEEPEST, .across = 1, .expected = Chebyshev(5, 6, {{1, 2}})},
      {.name = "across flat ground, absolutely: every cell gets its distance from the start", .rows = 5,
       .columns = 6, .surface = flat5x6, .starts = {{1, 2}}, .type = StreamINCREMENTALLY,
       .mode = StreamABSOLUTELY, .across = 1, .expected = Chebyshev(5, 6, {{1, 2}})},
      {.name = "across flat ground, simply", .rows = 5, .columns = 6, .surface = flat5x6, .starts = {{4, 5}},
       .mode = StreamABSOLUTELY, .across = 1, .expected = std::vector<double>(30, 1)},
      // From the corner the run of three ties keeps the upper left; there the full ring keeps
      // the right and the lower right, of which only the right is new; from there the run of
      // five keeps the left, marked already.
      {.name = "across flat ground, thinned", .rows = 5, .columns = 6, .surface = flat5x6, .starts = {{4, 5}},
       .mode = StreamTHINNED, .across = 1,
       .expected = Cells(5, 6, [](int r, int c) { return (r == 3 && c >= 4) || (r == 4 && c == 5) ? 1 : 0; })},
      {.name = "across a terrace the path floods it and falls on from its far edge", .rows = 3, .columns = 7,
       .surface = terrace, .starts = {{1, 0}}, .across = 1,
       .expected = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}},
      {.name = "without across the terrace ends the path", .rows = 3, .columns = 7, .surface = terrace,
       .starts = {{1, 0}}, .expected = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {.name = "null cells stay null and paths pass round them", .rows = 3, .columns = 5, .surface = fork,
       .starts = {{1, 0}}, .type = StreamINCREMENTALLY,
       .expected = {0, 0, 0, 4, 5, 1, 2, 3, N, 0, 0, 0, 0, 4, 5}},
      {.name = "a start on a null cell traces nothing", .rows = 3, .columns = 3,
       .surface = {5, 5, 5, 5, N, 5, 5, 5, 4}, .starts = {{1, 1}}, .expected = {0, 0, 0, 0, N, 0, 0, 0, 0}},
      {.name = "descending without completely traces from the lowest starter only", .rows = 5, .columns = 4,
       .surface = kTroughs, .starts = {{0, 0}, {2, 0}, {4, 0}}, .starterMap = true,
       .expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {.name = "completely traces from every starter", .rows = 5, .columns = 4, .surface = kTroughs,
       .starts = {{0, 0}, {2, 0}, {4, 0}}, .starterMap = true, .completely = 1,
       .expected = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}},
      {.name = "start cells: completely traces from every one", .rows = 5, .columns = 4, .surface = kTroughs,
       .starts = {{4, 0}, {2, 0}, {0, 0}}, .type = StreamINCREMENTALLY, .completely = 1,
       .expected = {1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4}},
      {.name = "climbing traces from the highest start, a start on a null cell left out", .rows = 5,
       .columns = 4, .surface = kRidges, .starts = {{0, 0}, {3, 3}, {2, 0}, {4, 0}}, .hill = 1,
       .expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, N, 1, 1, 1, 1}},
      {.name = "climbing with completely from a starter map", .rows = 5, .columns = 4, .surface = kRidges,
       .starts = {{0, 0}, {2, 0}}, .starterMap = true, .type = StreamINCREMENTALLY, .hill = 1,
       .completely = 1, .expected = {1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, N, 0, 0, 0, 0}},
      // A later, shorter path lowers the numbers of the one it joins, in either order.
      {.name = "joined paths keep the lower step numbers", .rows = 3, .columns = 7,
       .surface = FallingRight(3, 7), .starts = Starts{{1, 0}, {1, 3}}, .type = StreamINCREMENTALLY,
       .completely = 1, .expected = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0}},
      {.name = "joined paths keep the lower step numbers, later start first", .rows = 3, .columns = 7,
       .surface = FallingRight(3, 7), .starts = Starts{{1, 3}, {1, 0}}, .type = StreamINCREMENTALLY,
       .completely = 1, .expected = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0}},
      {.name = "completely across a flat from a starter map: the nearest starter counts", .rows = 6,
       .columns = 6, .surface = std::vector<double>(36, 2), .starts = {{0, 0}, {5, 5}}, .starterMap = true,
       .type = StreamINCREMENTALLY, .mode = StreamABSOLUTELY, .across = 1, .completely = 1,
       .expected = Chebyshev(6, 6, {{0, 0}, {5, 5}})},
      {.name = "without completely, starters at one level all trace", .rows = 6, .columns = 6,
       .surface = std::vector<double>(36, 2), .starts = {{0, 0}, {5, 5}}, .starterMap = true,
       .type = StreamINCREMENTALLY, .across = 1, .expected = Chebyshev(6, 6, {{0, 0}, {5, 5}})},
      {.name = "steepest follows the slope", .rows = 3, .columns = 3, .surface = steeperRight,
       .starts = {{1, 1}}, .type = StreamINCREMENTALLY, .expected = {0, 0, 0, 0, 1, 2, 0, 0, 3}},
      {.name = "absolutely follows the lowest value", .rows = 3, .columns = 3, .surface = steeperRight,
       .starts = {{1, 1}}, .type = StreamINCREMENTALLY, .mode = StreamABSOLUTELY,
       .expected = {0, 0, 0, 0, 1, 0, 0, 0, 2}},
      {.name = "absolutely takes every tie", .rows = 3, .columns = 3, .surface = upperRun, .starts = {{1, 1}},
       .mode = StreamABSOLUTELY, .expected = {1, 1, 1, 0, 1, 0, 0, 0, 0}},
      {.name = "thinned keeps the middle of a run of three", .rows = 3, .columns = 3, .surface = upperRun,
       .starts = {{1, 1}}, .mode = StreamTHINNED, .expected = {0, 1, 0, 0, 1, 0, 0, 0, 0}},
      {.name = "thinned keeps the two middle slots of a run of four", .rows = 3, .columns = 3,
       .surface = Around({5, 5, 5, 9, 5, 9, 9, 9}), .starts = {{1, 1}}, .mode = StreamTHINNED,
       .expected = {0, 1, 1, 0, 1, 0, 0, 0, 0}},
      {.name = "thinned: a run wraps from the left to the upper left", .rows = 3, .columns = 3,
       .surface = Around({5, 5, 9, 5, 9, 9, 9, 9}), .starts = {{1, 1}}, .mode = StreamTHINNED,
       .expected = {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {.name = "thinned keeps single slots of separate runs", .rows = 3, .columns = 3,
       .surface = Around({5, 9, 9, 9, 9, 9, 9, 5}), .starts = {{1, 1}}, .mode = StreamTHINNED,
       .expected = {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {.name = "thinned: a full ring keeps the right and lower right", .rows = 3, .columns = 3,
       .surface = Around({5, 5, 5, 5, 5, 5, 5, 5}), .starts = {{1, 1}}, .mode = StreamTHINNED,
       .expected = {0, 0, 0, 0, 1, 1, 0, 0, 1}},
      {.name = "climbing absolutely to the highest neighbour", .rows = 1, .columns = 5,
       .surface = {1, 2, 3, 4, 5}, .starts = {{0, 0}}, .type = StreamINCREMENTALLY, .mode = StreamABSOLUTELY,
       .hill = 1, .expected = {1, 2, 3, 4, 5}},
  };
  return cases;
}

class StreamRun : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  std::filesystem::path Surface() const { return folder / "surface.v"; }
  std::filesystem::path Starter() const { return folder / "starter.v"; }
  std::filesystem::path Result() const { return folder / "result.v"; }

  // Hands the case to a new operation the way the control does; the start list in reverse, so
  // that the first cell added is on top of the start stack.
  bool HandOver(Stream& stream, const Case& c) {
    bool ok = stream.SetSurfaceMap(Surface().string()) && stream.SetForMap(Result().string()) &&
              stream.SetType(c.type) && stream.SetMode(c.mode) && stream.SetHill(c.hill) &&
              stream.SetAcross(c.across) && stream.SetCompletely(c.completely);
    if (!ok) return false;
    if (c.starterMap) {
      std::vector<double> starters(std::size_t(c.rows) * c.columns, 0);
      for (auto [row, column] : c.starts) starters[std::size_t(row) * c.columns + column] = 1;
      WriteMap(Starter(), c.rows, c.columns, starters);
      return stream.SetStarterMap(Starter().string());
    }
    for (auto it = c.starts.rbegin(); it != c.starts.rend(); ++it)
      if (!stream.PushStartCell(static_cast<std::int16_t>(it->first), static_cast<std::int16_t>(it->second),
                                1))
        return false;
    return true;
  }

  test::TempFolder folder;
};

TEST_F(StreamRun, Fixtures) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    WriteMap(Surface(), c.rows, c.columns, c.surface);
    {
      Stream stream(c.rows, c.columns, 1.0);
      ASSERT_TRUE(HandOver(stream, c));
      ASSERT_TRUE(stream.ExecuteStream());
    }
    EXPECT_TRUE(PopModuleRecords().empty());
    ExpectGrid(ReadMap(Result(), c.rows, c.columns), c.expected, c.columns);
  }
}

TEST_F(StreamRun, DiagonalFallsCountOverTheirLength) {
  // Falls of 1 to the right and 1.3 to the lower right: over 1.41 cells the diagonal is gentler.
  WriteMap(Surface(), 2, 2, {10, 9, 9.9, 8.7});
  for (double scale : {1.0, 250.0}) {
    Stream stream(2, 2, scale);
    ASSERT_TRUE(HandOver(stream, {.rows = 2, .columns = 2, .starts = {{0, 0}}, .type = StreamINCREMENTALLY}));
    ASSERT_TRUE(stream.ExecuteStream());
  }
  ExpectGrid(ReadMap(Result(), 2, 2), {1, 2, 0, 3}, 2);
}

TEST_F(StreamRun, ConstructionChecks) {
  for (auto [rows, columns, scale] : {std::tuple{0, 4, 1.0}, {4, -1, 1.0}, {4, 4, 0.0}, {4, 4, -2.0}}) {
    Stream stream(rows, columns, scale);
    const auto records = PopModuleRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].context, "Stream::Stream");
    EXPECT_EQ(records[0].message, "Rows and Columns must be greater than zero");
    EXPECT_TRUE(records[0].fatal);
  }
}

TEST_F(StreamRun, AStartCellOutsideTheMapIsRefused) {
  WriteMap(Surface(), 3, 4, std::vector<double>(12, 1));
  Stream stream(3, 4, 1);
  ASSERT_TRUE(stream.SetSurfaceMap(Surface().string()));
  for (auto [row, column] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 4}}) {
    EXPECT_FALSE(stream.PushStartCell(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), 1));
    const auto records = PopModuleRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].context, "Stream::PushStartCell");
    EXPECT_FALSE(records[0].fatal);
    // The message whole, though longer than the record's field of 79 characters.
    EXPECT_EQ(records[0].message,
              "Illegal dimensions for startercell; either below zero or greater than number of rows or "
              "columns in maps");
  }
  EXPECT_TRUE(stream.PushStartCell(2, 3, 1));
}

TEST_F(StreamRun, HandOverChecks) {
  WriteMap(Surface(), 3, 4, std::vector<double>(12, 1));
  Stream stream(3, 4, 1);
  EXPECT_FALSE(stream.SetType(2));
  EXPECT_FALSE(stream.SetMode(3));
  EXPECT_FALSE(stream.SetMode(-1));
  EXPECT_FALSE(stream.SetHill(2));
  EXPECT_EQ(PopModuleRecords().size(), 4u);
  EXPECT_TRUE(stream.SetAcross(-7) && stream.SetCompletely(5));

  EXPECT_FALSE(stream.SetSurfaceMap((folder / "missing.v").string()));
  auto records = PopModuleRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].context, "Varray::OpenVFile");

  Stream other(4, 4, 1);  // the file has 3 rows
  EXPECT_FALSE(other.SetSurfaceMap(Surface().string()));
  EXPECT_FALSE(other.SetStarterMap(Surface().string()));
  records = PopModuleRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, "Dimensions in file header don't match VArray");

  EXPECT_FALSE(stream.SetForMap((folder / "no such folder" / "result.v").string()));
  EXPECT_FALSE(stream.SetForMap(""));
  records = PopModuleRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].context, "Stream::SetForMap");
}

TEST_F(StreamRun, ExecuteNeedsASurfaceAndStarters) {
  WriteMap(Surface(), 3, 4, std::vector<double>(12, 1));
  WriteMap(Result(), 3, 4, std::vector<double>(12, 42));
  const auto before = ReadMap(Result(), 3, 4);
  {
    Stream noSurface(3, 4, 1);
    ASSERT_TRUE(noSurface.SetForMap(Result().string()));
    EXPECT_FALSE(noSurface.ExecuteStream());
  }
  auto records = PopModuleRecords();
  {
    Stream noStarters(3, 4, 1);  // neither a starter map nor a start cell
    ASSERT_TRUE(noStarters.SetSurfaceMap(Surface().string()) && noStarters.SetForMap(Result().string()));
    EXPECT_FALSE(noStarters.ExecuteStream());
  }
  const auto more = PopModuleRecords();
  records.insert(records.end(), more.begin(), more.end());
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) {
    EXPECT_EQ(r.context, "ExecuteStream");
    EXPECT_EQ(r.message, "Must initialize OverMap and Start Map or Start List");
    EXPECT_TRUE(r.fatal);
  }
  // The earlier result is untouched and nothing is left beside it.
  EXPECT_EQ(ReadMap(Result(), 3, 4), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST_F(StreamRun, TheResultMayReplaceItsInputs) {
  for (bool ontoStarter : {false, true}) {
    SCOPED_TRACE(ontoStarter ? "onto the starter map" : "onto the surface");
    WriteMap(Surface(), 3, 5, FallingRight(3, 5));
    WriteMap(Starter(), 3, 5, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::filesystem::path onto = ontoStarter ? Starter() : Surface();
    {
      Stream stream(3, 5, 1);
      ASSERT_TRUE(stream.SetSurfaceMap(Surface().string()) && stream.SetForMap(onto.string()));
      ASSERT_TRUE(stream.SetStarterMap(Starter().string()));
      ASSERT_TRUE(stream.ExecuteStream());
    }
    EXPECT_TRUE(PopModuleRecords().empty());
    ExpectGrid(ReadMap(onto, 3, 5), {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, 5);
  }
}

TEST_F(StreamRun, LongPathsAcrossManyTiles) {
  // A 300 x 300 flat crossed from a corner: the first path wanders far, and the ties it leaves
  // in the queue shorten it until every cell holds its distance from the start.
  constexpr int kSize = 300;
  WriteMap(Surface(), kSize, kSize, std::vector<double>(kSize * kSize, 1));
  const Case c{.rows = kSize, .columns = kSize, .starts = {{0, 0}}, .type = StreamINCREMENTALLY, .across = 1};
  {
    Stream stream(kSize, kSize, 1);
    ASSERT_TRUE(HandOver(stream, c));
    ASSERT_TRUE(stream.ExecuteStream());
  }
  EXPECT_TRUE(PopModuleRecords().empty());
  ExpectGrid(ReadMap(Result(), kSize, kSize), Chebyshev(kSize, kSize, {{0, 0}}), kSize);
}

TEST_F(StreamRun, StepNumbersBeyondSixteenBits) {
  // One path down a serpentine channel (the even rows, joined at alternate ends through gaps in
  // the walls of the odd rows) of more than 65535 cells: numbered, it holds every step number
  // from 1 to its length once; unnumbered, it marks the same cells.
  constexpr int kRows = 461, kColumns = 300;
  std::vector<double> surface(std::size_t(kRows) * kColumns, 1e6);
  double height = 0;
  for (int row = 0; row < kRows; row += 2) {
    const bool rightward = row % 4 == 0;
    for (int i = 0; i < kColumns; ++i)
      surface[std::size_t(row) * kColumns + (rightward ? i : kColumns - 1 - i)] = height--;
    if (row + 1 < kRows) surface[std::size_t(row + 1) * kColumns + (rightward ? kColumns - 1 : 0)] = height--;
  }
  WriteMap(Surface(), kRows, kColumns, surface);
  std::vector<std::vector<float>> results;
  for (const std::int32_t type : {StreamINCREMENTALLY, StreamSIMPLY}) {
    Stream stream(kRows, kColumns, 1);
    ASSERT_TRUE(HandOver(stream, {.rows = kRows, .columns = kColumns, .starts = {{0, 0}}, .type = type}));
    ASSERT_TRUE(stream.ExecuteStream());
    EXPECT_TRUE(PopModuleRecords().empty());
    results.push_back(ReadMap(Result(), kRows, kColumns));
  }
  std::vector<float> steps;
  for (std::size_t i = 0; i < surface.size(); ++i) {
    if (results[0][i] != 0) steps.push_back(results[0][i]);
    ASSERT_EQ(results[1][i], results[0][i] != 0 ? 1 : 0) << "cell " << i;
    if (surface[i] == 1e6) ASSERT_EQ(results[0][i], 0) << "wall cell " << i;
  }
  std::sort(steps.begin(), steps.end());
  ASSERT_GT(steps.size(), 65535u);
  for (std::size_t k = 0; k < steps.size(); ++k) ASSERT_EQ(steps[k], static_cast<float>(k + 1));
}

}  // namespace
}  // namespace quorvan
