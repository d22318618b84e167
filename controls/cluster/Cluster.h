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
// units, as scikit-learn's default) or 300 iterations have run. With more than four million
// points the iterations run first over a random sample of a million of them (drawn from the
// same generator) and then, from where those left the centres, over all points: the result is
// still a settled Lloyd solution of all points, reached in a few full sweeps instead of tens.
// Hamerly's distance bounds skip the points that cannot change cluster without changing the
// outcome. A centre that loses all its points stays where it was. The clusters are numbered
// 1 to k in ascending order of the mean of the first map over their cells (ties: of the
// second map, and so on). A cell where any map is null is null. From 1 to 255 clusters;
// fewer distinct points than clusters are refused.
//
// Contract: the maps are read whole into memory (one float per map and cell, stacked); the
// result map is staged when handed over and renamed into place only when written whole.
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
  static constexpr std::size_t kSample = 1000000;

  Cluster(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetMaps(std::vector<std::string> maps);        // code 20 when there are none
  bool SetNumberOfClusters(double clusters);  // rounded; code 22 outside 1 to 255
  bool SetForMap(std::string_view path);             // code 21 when empty, 12 when it cannot be written
  bool ExecuteCluster();

  int Iterations() const { return iterations_; }  // over all points, in the last run
  // Above how many points the iterations start over a sample, and its size (4 x kSample and
  // kSample unless a test sets them lower).
  void SetSampling(std::size_t above, std::size_t size) {
    sampleAbove_ = above;
    sampleSize_ = size;
  }

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::vector<std::string> maps_;
  std::int32_t clusters_ = 2;
  std::unique_ptr<ResultMap> forMap_;
  int iterations_ = 0;
  std::size_t sampleAbove_ = 4 * kSample;
  std::size_t sampleSize_ = kSample;
};

}  // namespace quorvan
