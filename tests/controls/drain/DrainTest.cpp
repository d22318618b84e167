// The Drain operation: flow from source cells down a channel worked by hand, counted simply and
// weighted, a fork shared between tied neighbours, the modes of the Stream steps, nulls, and
// the KLYNDRAINX module run through qv-invoke.

#include <gtest/gtest.h>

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

TEST(DrainModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  module.ExpectRegistered(controls::drain::kModule);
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
