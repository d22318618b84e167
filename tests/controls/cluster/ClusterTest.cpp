// The Cluster control: groups far apart found and numbered by the first map's mean, repeatable
// runs, centres settled over a sample against the whole data, several seedings against one,
// its members and failures in process, and a run through qv-invoke.

#include "controls/cluster/Cluster.h"

#include <gtest/gtest.h>

#include <random>

#include "controls/cluster/ClusterXCtrl.h"
#include "controls/common/OutsideControlIds.h"
#include "tests/support/ControlCases.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/InProcessControl.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
using quorvan::test::ControlCase;
namespace ids = controls::cluster;

constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;

class ClusterControl : public test::InProcessControl<CClusterXCtrl> {
 protected:
  std::vector<float> Run(const std::vector<std::string>& maps, int rows, int columns, int clusters,
                         std::size_t sampleSize = Cluster::kSample, int seedings = Cluster::kSeedings) {
    Cluster op(rows, columns);
    op.SetSampling(sampleSize, seedings);
    EXPECT_TRUE(op.SetMaps(maps) && op.SetNumberOfClusters(clusters) && op.SetForMap(Path("out.v")));
    EXPECT_TRUE(op.ExecuteCluster());
    inertia_ = op.Inertia();
    return ReadMap(folder_ / "out.v", rows, columns);
  }

  // Clouds of normal noise (deviation 1) around the centres, one point a cell, in `centres[0]
  // .size()` maps of rows x columns; every 50th cell of the first map null.
  std::vector<std::string> Clouds(const std::vector<std::vector<double>>& centres, int rows, int columns,
                                  unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::vector<std::vector<double>> cells(centres[0].size());
    for (int i = 0; i < rows * columns; ++i) {
      const auto& centre = centres[random() % centres.size()];
      for (std::size_t m = 0; m < centre.size(); ++m) cells[m].push_back(m == 0 && i % 50 == 0 ? N : centre[m] + noise(random));
    }
    std::vector<std::string> paths;
    for (std::size_t m = 0; m < cells.size(); ++m) {
      const std::string name = "cloud" + std::to_string(m) + ".v";
      WriteMap(folder_ / name, rows, columns, cells[m]);
      paths.push_back(Path(name));
    }
    return paths;
  }

  double inertia_ = 0;
};

TEST_F(ClusterControl, TwoGroupsFarApart) {
  // The top row lies near (100, 50), the bottom row near (0, 0): the bottom row has the
  // smaller mean of the first map, so it is cluster 1. A null in either map stays null.
  WriteMap(folder_ / "a.v", 2, 4, {100, 101, 100, N, 0, 1, 0, 1});
  WriteMap(folder_ / "b.v", 2, 4, {50, 50, 51, 51, 0, 0, 1, N});
  ExpectCells(Run({Path("a.v"), Path("b.v")}, 2, 4, 2), {2, 2, 2, N, 1, 1, 1, N}, "clusters");
}

TEST_F(ClusterControl, ThreeGroupsNumberedByTheFirstMap) {
  // Three clouds of 40 points: first-map means 10, -5 and 3; the second map separates them too.
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 0.3);
  std::vector<double> a, b, want;
  const double centres[3][2] = {{10, 0}, {-5, 8}, {3, -7}};
  const double number[3] = {3, 1, 2};
  for (int i = 0; i < 120; ++i) {
    const int g = (i * 7) % 3;
    a.push_back(centres[g][0] + noise(random));
    b.push_back(centres[g][1] + noise(random));
    want.push_back(number[g]);
  }
  WriteMap(folder_ / "a.v", 10, 12, a);
  WriteMap(folder_ / "b.v", 10, 12, b);
  const auto first = Run({Path("a.v"), Path("b.v")}, 10, 12, 3);
  ExpectCells(first, want, "three clouds");
  EXPECT_EQ(Run({Path("a.v"), Path("b.v")}, 10, 12, 3), first);  // repeatable
  // Settled over a sample of 30 points: the same clusters.
  EXPECT_EQ(Run({Path("a.v"), Path("b.v")}, 10, 12, 3, 30), first);
}

TEST_F(ClusterControl, SampleAgreesWithTheWholeData) {
  // Four clouds in three maps, overlapping (centres about 3 deviations apart), 6400 cells: centres
  // settled over a sample of 800 points give all but the odd cell where two clouds meet the
  // cluster that centres settled over every point give it; nulls stay null.
  const auto maps = Clouds({{0, 0, 0}, {3, 0, 1}, {1.5, 3, -1}, {4.5, 3, 2}}, 80, 80, 11);
  const std::vector<float> whole = Run(maps, 80, 80, 4, 6400);
  const double wholeInertia = inertia_;
  const std::vector<float> sampled = Run(maps, 80, 80, 4, 800);
  std::size_t same = 0, nulls = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    same += whole[i] == sampled[i];
    nulls += IsNullCell(whole[i]) && IsNullCell(sampled[i]);
  }
  EXPECT_EQ(nulls, 128u);
  EXPECT_GE(same, whole.size() * 97 / 100);
  EXPECT_LT(same, whole.size());  // the sample did change something: the comparison has teeth
  EXPECT_GT(wholeInertia, 0);
}

TEST_F(ClusterControl, SeveralSeedingsKeepTheBest) {
  // Eight overlapping clouds in two maps, clustered in eight: the run kept from several
  // seedings never ends with a larger sum of squared distances than the first seeding alone,
  // and over the cases below ends with a smaller one at least once.
  std::vector<std::vector<double>> centres;
  for (int g = 0; g < 8; ++g) centres.push_back({2.5 * (g % 4), 3.0 * (g / 4) + (g % 2)});
  int better = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const auto maps = Clouds(centres, 40, 50, seed);
    Run(maps, 40, 50, 8, Cluster::kSample, 1);
    const double one = inertia_;
    Run(maps, 40, 50, 8);
    EXPECT_LE(inertia_, one * (1 + 1e-9)) << "case " << seed;
    better += inertia_ < one * (1 - 1e-6);
  }
  EXPECT_GT(better, 0);
}

TEST_F(ClusterControl, OneClusterAndTooFewPoints) {
  WriteMap(folder_ / "flat.v", 1, 3, {4, 4, N});
  ExpectCells(Run({Path("flat.v")}, 1, 3, 1), {1, 1, N}, "one cluster");
  Cluster op(1, 3);
  ASSERT_TRUE(op.SetMaps({Path("flat.v")}) && op.SetNumberOfClusters(2) && op.SetForMap(Path("out.v")));
  EXPECT_FALSE(op.ExecuteCluster());
}

TEST_F(ClusterControl, MembersAndFailures) {
  test::ExpectMembers(CClusterXCtrl::Table(),
                      {{1, "Rows", MemberKind::Property, VarType::Int16},
                       {2, "Columns", MemberKind::Property, VarType::Int16},
                       {3, "ForMap", MemberKind::Property, VarType::Text},
                       {4, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {5, "NumberOfClusters", MemberKind::Property, VarType::Float},
                       {6, "Cluster", MemberKind::Method, VarType::Int32},
                       {9, "AddMap", MemberKind::Method, VarType::Int32}},
                      8u);
  EXPECT_EQ(DispatchDriver(ComPtr<IDispatch>::Share(new CClusterXCtrl)).Get(ids::NumberOfClusters).ToFloat(), 2.0f);
  EXPECT_EQ(Call(ids::AddMap, {Variant(std::string())}), controls::scode_DataEntryFailure);
  WriteMap(folder_ / "a.v", 1, 3, {1, 1, 1});
  const std::vector<std::string> inputs{"a.v"};
  const std::vector<ControlCase> cases{
      {"no clusters", [](DispatchDriver& c) { c.Put(ids::NumberOfClusters, Variant(0.4f)); },
       kInitFailure,
       {"Fatal Error: Cluster::SetNumberOfClusters (The number of clusters must be from 1 to 255, not 0.4)"},
       inputs},
      {"too many clusters", [](DispatchDriver& c) { c.Put(ids::NumberOfClusters, Variant(255.5f)); },
       kInitFailure,
       {"Fatal Error: Cluster::SetNumberOfClusters (The number of clusters must be from 1 to 255, not 255.5)"},
       inputs},
      {"no result map", [](DispatchDriver& c) { c.Put(ids::ForMap, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Cluster::SetForMap (Result map not identified)"}, inputs},
      {"one point for two clusters", [](DispatchDriver&) {}, kExecFailure,
       {"Fatal Error: Cluster::ExecuteCluster (Fewer distinct cells have values in every map than the 2 clusters "
        "asked for)"},
       inputs},
  };
  test::RunControlCases<CClusterXCtrl>(
      cases, folder_.Path(),
      [this](DispatchDriver& c) {
        c.Put(ids::Rows, Variant(std::int16_t{1}));
        c.Put(ids::Columns, Variant(std::int16_t{3}));
        c.Call(ids::AddMap, {Variant(Path("a.v"))});
        c.Put(ids::ForMap, Variant(Path("out.v")));
      },
      [] {});
  DispatchDriver none(ComPtr<IDispatch>::Share(new CClusterXCtrl));
  none.Put(ids::Rows, Variant(std::int16_t{1}));
  none.Put(ids::Columns, Variant(std::int16_t{3}));
  none.Put(ids::ForMap, Variant(Path("out.v")));
  EXPECT_EQ(none.Call(ids::Cluster).ToInt32(), kInitFailure);
  test::ExpectRecords(test::PopErrors(none, ids::ErrorStack),
                      {"Fatal Error: Cluster::SetMaps (No map to cluster was added)"});
}

TEST(ClusterModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 1, 4, {9, 1, 9, 1});
  const auto run = module.Invoke("KLYN.KLYNClusterXCtrl.1",
                                 {"Rows=1", "Columns=4", "AddMap(" + (folder / "temp1.v").string() + ")",
                                  "NumberOfClusters=2", "ForMap=" + (folder / "outtemp.v").string(), "Cluster"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "AddMap -> 0x00000000\nCluster -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "outtemp.v", 1, 4), {2, 1, 2, 1}, "clusters");
}

}  // namespace
}  // namespace quorvan
