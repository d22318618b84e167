#pragma once
// The Cluster operation: k-means clustering of the cells of several maps.
//
// Definition: every cell where all maps hold a value is a point whose coordinates are its
// values, each map standardised over those cells to mean 0 and standard deviation 1 (a map
// without spread contributes 0). Seeds by k-means++ (the first at random, each further one at
// random with probability proportional to the squared distance to the nearest seed so far),
// drawn from a fixed-seed 64-bit Mersenne Twister, so a run is repeatable. Then Lloyd's
// iterations (each point to its nearest centre, each centre to the mean of its points) until
// no point changes cluster, the sum of the squared centre shifts falls to 1e-4 (standardised
// units, as scikit-learn's default) or 300 iterations have run; Hamerly's distance bounds skip
// the points that cannot change cluster without changing the outcome. A centre that loses all
// its points stays where it was.
//
// Several starts, as the field's tools make: kSeedings runs, each from a seeding of its own
// (seeds fixed one after the other), over kTrial points, and the one of the smallest sum of
// squared distances is kept; from its centres the iterations run on over a sample of kSample
// points (every point when there are no more), drawn in the sweep that standardises the maps
// (reservoir sampling, whose first kTrial points are a sample too). A second sweep then gives
// every cell the cluster of its nearest centre, a row at a time. Over a
// sample of a quarter of a million points the centres sit within about 1 % of a standard
// deviation of where the whole data takes them, and cells change cluster only where two
// clusters meet (the tests compare the two on overlapping clouds). The clusters are numbered
// 1 to k in ascending order of the mean of the first map over their cells (ties: of the second
// map, and so on). A cell where any map is null is null. From 1 to 255 clusters; a sample of
// fewer distinct points than clusters (among the kTrial points the seedings draw from) is
// refused.
//
// Contract: the maps are read a row at a time, twice; memory holds the sample (a float a map
// and point) and a row of each map, whatever the maps' size. The result map is staged when
// handed over and renamed into place only when written whole.
// Failures are fatal records and a false result.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

class Cluster : public Command {
 public:
  static constexpr std::int32_t kNoMap = 20;
  static constexpr std::int32_t kNoResult = 21;
  static constexpr std::int32_t kBadClusterCount = 22;
  static constexpr std::int32_t kTooFewPoints = 23;
  static constexpr std::int32_t kMaxClusters = 255;
  static constexpr int kMaxIterations = 300;
  static constexpr double kTolerance = 1e-4;
  static constexpr std::size_t kSample = 250000;
  static constexpr std::size_t kTrial = 50000;
  static constexpr int kSeedings = 8;

  Cluster(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetMaps(std::vector<std::string> maps);        // code 20 when there are none
  bool SetNumberOfClusters(double clusters);  // rounded; code 22 outside 1 to 255
  bool SetForMap(std::string_view path);             // code 21 when empty, 12 when it cannot be written
  bool ExecuteCluster();

  // Of the run kept, over the sample: its assignment steps and its sum of squared distances
  // (standardised units).
  int Iterations() const { return iterations_; }
  double Inertia() const { return inertia_; }
  // The sample's size, the number of seedings and the points they draw from (kSample,
  // kSeedings and kTrial unless a test sets them).
  void SetSampling(std::size_t size, int seedings = kSeedings, std::size_t trial = kTrial) {
    sampleSize_ = size;
    seedings_ = seedings;
    trialSize_ = trial;
  }

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::vector<std::string> maps_;
  std::int32_t clusters_ = 2;
  std::unique_ptr<ResultMap> forMap_;
  int iterations_ = 0;
  double inertia_ = 0;
  std::size_t sampleSize_ = kSample;
  int seedings_ = kSeedings;
  std::size_t trialSize_ = kTrial;
};

}  // namespace quorvan
