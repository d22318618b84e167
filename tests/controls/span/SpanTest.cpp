// The Span operation: distances from a single seed worked by hand in both metrics, the reach,
// both against a brute-force oracle on random seeds, and the KLYNSPANX module run through
// qv-invoke.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/span/Span.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

class SpanOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  std::vector<float> Run(int rows, int columns, const std::vector<double>& map, bool precisely, std::int32_t within,
                         double scale = 10) {
    WriteMap(folder_ / "span.v", rows, columns, map);
    Span op(rows, columns);
    EXPECT_TRUE(op.SetSpanMap((folder_ / "span.v").string()) && op.SetForMap((folder_ / "distance.v").string()) &&
                op.SetWithin(within) && op.SetPrecisely(precisely) && op.SetScale(scale));
    EXPECT_TRUE(op.ExecuteSpan());
    EXPECT_FALSE(HasErrors());
    return ReadMap(folder_ / "distance.v", rows, columns);
  }

  test::TempFolder folder_;
};

// A seed in the middle of 5 x 5 cells 10 apart.
std::vector<double> Seed() {
  std::vector<double> cells(25, 0);
  cells[12] = 7;
  return cells;
}

TEST_F(SpanOperation, SingleSeed) {
  const double d = 10 * std::sqrt(2.0);   // a corner step
  const double k = 10 * std::sqrt(5.0);   // a knight's move, exactly
  const double c = 10 * (1 + std::sqrt(2.0));  // a knight's move through centres
  const double e = 20 * std::sqrt(2.0);
  ExpectCells(Run(5, 5, Seed(), true, 3),
              {e, k, 20, k, e, k, d, 10, d, k, 20, 10, 0, 10, 20, k, d, 10, d, k, e, k, 20, k, e}, "precisely");
  ExpectCells(Run(5, 5, Seed(), false, 3),
              {e, c, 20, c, e, c, d, 10, d, c, 20, 10, 0, 10, 20, c, d, 10, d, c, e, c, 20, c, e}, "chamfer");
  // Within 2 cells: the corners and knight's moves are out of reach.
  ExpectCells(Run(5, 5, Seed(), true, 2),
              {N, N, 20, N, N, N, d, 10, d, N, 20, 10, 0, 10, 20, N, d, 10, d, N, N, N, 20, N, N}, "within 2");
}

TEST_F(SpanOperation, NullsAreNoSourcesAndNoSourceIsOutOfReach) {
  std::vector<double> map = Seed();
  map[12] = N;
  map[0] = 1;
  const std::vector<float> cells = Run(5, 5, map, true, 1, 1);
  EXPECT_EQ(cells[0], 0);
  EXPECT_EQ(cells[1], 1);
  EXPECT_EQ(cells[5], 1);
  EXPECT_TRUE(IsNullCell(cells[12]));  // 2 sqrt 2 from the seed left
  const std::vector<float> none = Run(5, 5, std::vector<double>(25, 0), false, 100);
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](float v) { return IsNullCell(v); }));
}

TEST_F(SpanOperation, AgreesWithBruteForce) {
  // Rows and columns unequal; the second map spans tiles of 50 rows (sweeps down and then up
  // it keep the first sweep's rows in the result), with a reach beyond its height.
  const struct {
    int rows, columns, seeds;
    std::int32_t within;
  } maps[] = {{37, 53, 25, 12}, {163, 21, 12, 200}};
  for (const auto& [rows, columns, seedCount, within] : maps) {
    std::mt19937 random(11);
    std::vector<double> map(rows * columns, 0);
    std::vector<std::pair<int, int>> seeds;
    for (int i = 0; i < seedCount; ++i) {
      const int r = static_cast<int>(random() % rows), c = static_cast<int>(random() % columns);
      map[r * columns + c] = 1;
      seeds.emplace_back(r, c);
    }
    for (const bool precisely : {true, false}) {
      const std::vector<float> cells = Run(rows, columns, map, precisely, within, 1);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          double best = INFINITY;
          for (const auto& [sr, sc] : seeds) {
            const double dy = std::abs(r - sr), dx = std::abs(c - sc);
            best = std::min(best, precisely ? std::hypot(dy, dx)
                                            : std::max(dy, dx) + (std::sqrt(2.0) - 1) * std::min(dy, dx));
          }
          const float got = cells[r * columns + c];
          if (best > within + 1e-9)
            EXPECT_TRUE(IsNullCell(got)) << r << ", " << c;
          else
            EXPECT_NEAR(got, best, 1e-4) << r << ", " << c << (precisely ? " precisely" : " chamfer");
        }
    }
  }
}

TEST(SpanModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "span.v", 1, 5, {0, 0, 3, 0, 0});
  const auto run =
      module.Invoke("KLYN.KLYNSpanXCtrl.1", {"Rows=1", "Columns=5", "SpanMap=" + (folder / "span.v").string(),
                                             "ForMap=" + (folder / "distance.v").string(), "Within=1",
                                             "Precisely=True", "Scale=1", "Span", "Within?", "Precisely?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Span -> 0x00000000\nWithin = 1\nPrecisely = True\n");
  ExpectCells(ReadMap(folder / "distance.v", 1, 5), {N, 1, 0, 1, N}, "within 1");
}

}  // namespace
}  // namespace quorvan
