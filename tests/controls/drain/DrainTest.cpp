// The Drain operation: flow from source cells down a channel worked by hand, counted simply and
// weighted, a fork shared between tied neighbours, the modes of the Stream steps, nulls, and
// flow routed across a pit, a flat and rough ground with pits and flats, and the KLYNDRAINX
// module run through qv-invoke.

#include <gtest/gtest.h>

#include <random>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/drain/Drain.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// A channel along the middle row, falling to the east; it ends at the east edge, where every
// neighbour is higher.
const std::vector<double> kChannel{9, 8, 7, 6, 5,  //
                                   8, 7, 6, 5, 4,  //
                                   9, 8, 7, 6, 5};

class DrainOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  std::vector<float> Run(int rows, int columns, const std::vector<double>& surface,
                         const std::vector<double>& sources, std::int32_t weight = DrainSIMPLY,
                         std::int32_t mode = StreamSTEEPEST) {
    WriteMap(folder_ / "surface.v", rows, columns, surface);
    WriteMap(folder_ / "sources.v", rows, columns, sources);
    Drain op(rows, columns);
    EXPECT_TRUE(op.SetSourceMap((folder_ / "sources.v").string()) && op.SetOverMap((folder_ / "surface.v").string()) &&
                op.SetForMap((folder_ / "drain.v").string()) && op.SetWeight(weight) && op.SetMode(mode) &&
                op.SetScale(1));
    EXPECT_TRUE(op.ExecuteDrain());
    EXPECT_FALSE(HasErrors());
    return ReadMap(folder_ / "drain.v", rows, columns);
  }

  test::TempFolder folder_;
};

TEST_F(DrainOperation, SourcesJoinInTheChannel) {
  // From both western corners the steepest way is the diagonal into the channel (2 over
  // sqrt 2), then east along it.
  const std::vector<double> sources{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0};
  ExpectCells(Run(3, 5, kChannel, sources), {1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 0, 0, 0, 0}, "simply");
  ExpectCells(Run(3, 5, kChannel, sources, DrainWEIGHTED), {3, 0, 0, 0, 0, 0, 8, 8, 8, 8, 5, 0, 0, 0, 0},
              "weighted");
}

TEST_F(DrainOperation, SourceOnThePathAddsItsOwnFlow) {
  const std::vector<double> sources{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, N, 0, 0, 0, 0};  // a null is no source
  ExpectCells(Run(3, 5, kChannel, sources), {1, 0, 0, 0, 0, 0, 1, 2, 2, 2, 0, 0, 0, 0, 0}, "joined");
}

TEST_F(DrainOperation, TiesShareTheFlow) {
  // The source at the top middle falls 5 to either side; both sides are pits.
  const std::vector<double> surface{5, 10, 5, 9, 9, 9, 9, 9, 9};
  ExpectCells(Run(3, 3, surface, {0, 4, 0, 0, 0, 0, 0, 0, 0}, DrainWEIGHTED), {2, 4, 2, 0, 0, 0, 0, 0, 0},
              "shared");
}

TEST_F(DrainOperation, ModesPickTheirNeighbours) {
  // From the centre (10): east 8 falls 2 over 1, the lower corner 7.5 only 2.5 over sqrt 2.
  const std::vector<double> surface{20, 20, 20, 20, 10, 8, 20, 20, 7.5};
  const std::vector<double> source{0, 0, 0, 0, 1, 0, 0, 0, 0};
  ExpectCells(Run(3, 3, surface, source, DrainSIMPLY, StreamSTEEPEST), {0, 0, 0, 0, 1, 1, 0, 0, 1},
              "steepest, then on from 8 to 7.5");
  ExpectCells(Run(3, 3, surface, source, DrainSIMPLY, StreamABSOLUTELY), {0, 0, 0, 0, 1, 0, 0, 0, 1},
              "absolutely lowest");
  // Three lowest neighbours in a row around the centre: thinned to the middle one.
  const std::vector<double> bowl{20, 20, 20, 20, 10, 5, 20, 5, 5};
  ExpectCells(Run(3, 3, bowl, source, DrainSIMPLY, StreamABSOLUTELY), {0, 0, 0, 0, 1, 1.0 / 3, 0, 1.0 / 3, 1.0 / 3},
              "absolutely, shared three ways");
  ExpectCells(Run(3, 3, bowl, source, DrainSIMPLY, StreamTHINNED), {0, 0, 0, 0, 1, 0, 0, 0, 1}, "thinned");
}

TEST_F(DrainOperation, NullSurfaceStopsTheFlow) {
  std::vector<double> surface = kChannel;
  surface[7] = N;  // the channel's middle
  // With the channel closed, (1, 1) has no lower neighbour: the flow stays there.
  ExpectCells(Run(3, 5, surface, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              {0, 0, 0, 0, 0, 1, 1, N, 0, 0, 0, 0, 0, 0, 0}, "around the null");
}

TEST_F(DrainOperation, RoutedCrossesAPit) {
  // A channel falling east to the edge with a pit (2) half way: the Stream steps stop in it;
  // routed, the pit fills to 6, the level of its lower neighbour, and the flow runs on east.
  const std::vector<double> surface{9, 9, 9, 9, 9, 9, 9,  //
                                    9, 9, 9, 9, 9, 9, 9,  //
                                    9, 8, 7, 2, 6, 5, 4,  //
                                    9, 9, 9, 9, 9, 9, 9,  //
                                    9, 9, 9, 9, 9, 9, 9};
  std::vector<double> source(35, 0);
  source[15] = 1;
  std::vector<double> stopped(35, 0), routed(35, 0);
  for (int c = 1; c <= 3; ++c) stopped[14 + c] = 1;
  for (int c = 1; c <= 6; ++c) routed[14 + c] = 1;
  ExpectCells(Run(5, 7, surface, source), stopped, "steepest");
  ExpectCells(Run(5, 7, surface, source, DrainSIMPLY, DrainROUTED), routed, "routed");
}

TEST_F(DrainOperation, RoutedDrainsAFlatByItsLowerEdge) {
  // A flat of twelve cells at 5 with its one way out at (2, 5): every cell's water reaches it.
  // Column 4 drains straight there; the other nine cells step down the flat's keys, never
  // back, so the flow that passes a cell grows towards the way out.
  const std::vector<double> surface{9, 9, 9, 9, 9, 9,  //
                                    9, 5, 5, 5, 5, 9,  //
                                    9, 5, 5, 5, 5, 4,  //
                                    9, 5, 5, 5, 5, 9,  //
                                    9, 9, 9, 9, 9, 9};
  std::vector<double> sources(30, 0);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) sources[r * 6 + c] = 1;
  const std::vector<float> stopped = Run(5, 6, surface, sources);
  EXPECT_EQ(stopped[2 * 6 + 5], 3) << "only the cells beside the way out reach it";
  const std::vector<float> routed = Run(5, 6, surface, sources, DrainSIMPLY, DrainROUTED);
  EXPECT_FLOAT_EQ(routed[2 * 6 + 5], 12);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_FLOAT_EQ(routed[r * 6 + 1], 1) << "the cells against the western wall only send";
    EXPECT_LE(routed[r * 6 + 1], routed[r * 6 + 2]);
    EXPECT_LE(routed[r * 6 + 2], routed[r * 6 + 3]);
  }
  EXPECT_FLOAT_EQ(routed[1 * 6 + 4] + routed[2 * 6 + 4] + routed[3 * 6 + 4], 12) << "all of it through column 4";
}

TEST_F(DrainOperation, RoutedFlowLeavesByTheOnlyWayOut) {
  // Rough ground of whole numbers from 10 to 14 (pits and flats everywhere) inside a rim of 30
  // with one gap of 0 on the east edge: drained from every cell, the flow that leaves by the
  // gap is every cell's, and no other cell keeps any.
  constexpr int kSize = 12;
  std::mt19937 random(5);
  std::vector<double> surface(kSize * kSize, 30);
  for (int r = 1; r < kSize - 1; ++r)
    for (int c = 1; c < kSize - 1; ++c) surface[r * kSize + c] = 10 + random() % 5;
  const int gap = 5 * kSize + kSize - 1;
  surface[gap] = 0;
  const std::vector<double> everywhere(kSize * kSize, 1);
  const std::vector<float> flow = Run(kSize, kSize, surface, everywhere, DrainSIMPLY, DrainROUTED);
  EXPECT_FLOAT_EQ(flow[gap], kSize * kSize);
  const std::vector<float> stopped = Run(kSize, kSize, surface, everywhere);
  EXPECT_LT(stopped[gap], kSize * kSize / 4) << "the pits keep most of it without routing";
}

TEST(DrainModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "surface.v", 3, 5, kChannel);
  WriteMap(folder / "sources.v", 3, 5, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const auto run = module.Invoke("KLYN.KLYNDrainXCtrl.1",
                                 {"Rows=3", "Columns=5", "SourceMap=" + (folder / "sources.v").string(),
                                  "OverMap=" + (folder / "surface.v").string(),
                                  "ForMap=" + (folder / "drain.v").string(), "Weight=1", "Scale=98.4252", "Drain"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Drain -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "drain.v", 3, 5), {2, 0, 0, 0, 0, 0, 2, 2, 2, 2, 0, 0, 0, 0, 0}, "weighted");
}

}  // namespace
}  // namespace quorvan
