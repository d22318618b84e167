#include "controls/cluster/Cluster.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "controls/common/WholeMap.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Cluster::ExecuteCluster";
constexpr std::uint64_t kSeed = 20240611;

constexpr ErrorTableEntry kClusterEntries[] = {
    {Cluster::kNoMap, "No map to cluster was added"},
    {Cluster::kNoResult, "Result map not identified"},
    {Cluster::kBadClusterCount, "The number of clusters must be from 1 to 255, not %d"},
    {Cluster::kTooFewPoints, "Fewer distinct cells have values in every map than the %d clusters asked for"},
    {0, nullptr},
};
const ErrorTable kClusterTable{&Command::BaseErrorTable(), kClusterEntries};

// Lloyd's k-means over n points of d coordinates, stacked (point i at [i·d, i·d + d)), with
// Hamerly's bounds: per point an upper bound on the distance to its own centre and a lower
// bound on the distance to any other. A point whose upper bound is below both its lower bound
// and half the distance from its centre to the nearest other centre keeps its cluster
// without a distance being computed.
class KMeans {
 public:
  KMeans(const std::vector<float>& points, std::size_t d, std::size_t k)
      : points_(points), d_(d), k_(k), n_(points.size() / d), centres_(k * d), exact_(k * d) {}

  // k-means++; false when fewer than k points are distinct.
  bool Seed(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    auto uniform = [&] { return static_cast<double>(random() >> 11) * 0x1.0p-53; };
    lower_.resize(n_);  // the squared distance to the nearest seed, while seeding
    SetCentre(0, std::min(n_ - 1, static_cast<std::size_t>(uniform() * static_cast<double>(n_))));
    for (std::size_t i = 0; i < n_; ++i) lower_[i] = Distance2(Point(i), &centres_[0]);
    for (std::size_t c = 1; c < k_; ++c) {
      double total = 0;
      for (float d2 : lower_) total += d2;
      if (!(total > 0)) return false;
      const double target = uniform() * total;
      double sum = 0;
      std::size_t pick = n_;
      for (std::size_t i = 0; i < n_; ++i) {
        if (lower_[i] <= 0) continue;
        pick = i;  // the last candidate, should rounding keep the sum below the target
        sum += lower_[i];
        if (sum > target) break;
      }
      SetCentre(c, pick);
      const float* centre = &centres_[c * d_];
      for (std::size_t i = 0; i < n_; ++i) lower_[i] = std::min(lower_[i], Distance2(Point(i), centre));
    }
    return true;
  }

  // The number of assignment steps run.
  int Run(int maxIterations, double tolerance) {
    assignment_.resize(n_);
    upper_.resize(n_);
    lower_.resize(n_);
    sums_.assign(k_ * d_, 0.0);
    counts_.assign(k_, 0);
    for (std::size_t i = 0; i < n_; ++i) {
      std::size_t best;
      float d1, d2;
      NearestTwo(Point(i), best, d1, d2);
      assignment_[i] = static_cast<std::uint8_t>(best);
      upper_[i] = d1;
      lower_[i] = d2;
      Move(i, best, +1);
    }
    std::vector<double> shifts(k_), half(k_);
    int iterations = 1;
    for (;;) {
      // Each centre to the mean of its points.
      double shift2 = 0;
      for (std::size_t j = 0; j < k_; ++j) {
        shifts[j] = 0;
        if (counts_[j] == 0) continue;
        double moved = 0;
        for (std::size_t m = 0; m < d_; ++m) {
          const double mean = sums_[j * d_ + m] / static_cast<double>(counts_[j]);
          moved += (mean - exact_[j * d_ + m]) * (mean - exact_[j * d_ + m]);
          exact_[j * d_ + m] = mean;
          centres_[j * d_ + m] = static_cast<float>(mean);
        }
        shifts[j] = std::sqrt(moved);
        shift2 += moved;
      }
      if (shift2 <= tolerance || iterations >= maxIterations) break;
      const std::size_t farthest = static_cast<std::size_t>(std::max_element(shifts.begin(), shifts.end()) - shifts.begin());
      double second = 0;
      for (std::size_t j = 0; j < k_; ++j)
        if (j != farthest) second = std::max(second, shifts[j]);
      for (std::size_t j = 0; j < k_; ++j) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t o = 0; o < k_; ++o)
          if (o != j) nearest = std::min(nearest, std::sqrt(CentreDistance2(j, o)));
        half[j] = nearest / 2;
      }

      // Each point to its nearest centre.
      std::size_t changed = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        const std::size_t a = assignment_[i];
        upper_[i] += static_cast<float>(shifts[a]);
        lower_[i] -= static_cast<float>(a == farthest ? second : shifts[farthest]);
        const float bound = std::max(static_cast<float>(half[a]), lower_[i]);
        if (upper_[i] <= bound) continue;
        const float* p = Point(i);
        upper_[i] = std::sqrt(Distance2(p, &centres_[a * d_]));
        if (upper_[i] <= bound) continue;
        std::size_t best;
        float d1, d2;
        NearestTwo(p, best, d1, d2);
        upper_[i] = d1;
        lower_[i] = d2;
        if (best != a) {
          Move(i, a, -1);
          Move(i, best, +1);
          assignment_[i] = static_cast<std::uint8_t>(best);
          ++changed;
        }
      }
      ++iterations;
      if (changed == 0) break;
    }
    return iterations;
  }

  const std::vector<std::uint8_t>& Assignment() const { return assignment_; }
  const double* Centre(std::size_t j) const { return &exact_[j * d_]; }

 private:
  const float* Point(std::size_t i) const { return &points_[i * d_]; }

  float Distance2(const float* p, const float* c) const {
    float sum = 0;
    for (std::size_t m = 0; m < d_; ++m) sum += (p[m] - c[m]) * (p[m] - c[m]);
    return sum;
  }
  double CentreDistance2(std::size_t a, std::size_t b) const {
    double sum = 0;
    for (std::size_t m = 0; m < d_; ++m) sum += (exact_[a * d_ + m] - exact_[b * d_ + m]) * (exact_[a * d_ + m] - exact_[b * d_ + m]);
    return sum;
  }
  // The nearest centre and the distances to it and to the second nearest (infinite for k = 1).
  void NearestTwo(const float* p, std::size_t& best, float& d1, float& d2) const {
    best = 0;
    d1 = std::numeric_limits<float>::infinity();
    d2 = d1;
    for (std::size_t j = 0; j < k_; ++j) {
      const float d = Distance2(p, &centres_[j * d_]);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        best = j;
      } else if (d < d2) {
        d2 = d;
      }
    }
    d1 = std::sqrt(d1);
    d2 = std::sqrt(d2);
  }
  void SetCentre(std::size_t j, std::size_t point) {
    for (std::size_t m = 0; m < d_; ++m) {
      centres_[j * d_ + m] = Point(point)[m];
      exact_[j * d_ + m] = Point(point)[m];
    }
  }
  void Move(std::size_t i, std::size_t cluster, int sign) {
    const float* p = Point(i);
    for (std::size_t m = 0; m < d_; ++m) sums_[cluster * d_ + m] += sign * static_cast<double>(p[m]);
    counts_[cluster] += sign;
  }

  const std::vector<float>& points_;
  std::size_t d_, k_, n_;
  std::vector<float> centres_;   // for the distances to the points
  std::vector<double> exact_;    // the means themselves
  std::vector<double> sums_;
  std::vector<std::int64_t> counts_;
  std::vector<std::uint8_t> assignment_;
  std::vector<float> upper_, lower_;
};

}  // namespace

Cluster::Cluster(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Cluster::Cluster", 1, "");
}

const ErrorTable& Cluster::GetErrorTable() const { return kClusterTable; }

bool Cluster::SetMaps(std::vector<std::string> maps) {
  if (maps.empty()) {
    ReportError(kNoMap, "Cluster::SetMaps", 1, "");
    return false;
  }
  maps_ = std::move(maps);
  return true;
}

bool Cluster::SetNumberOfClusters(std::int32_t clusters) {
  if (clusters < 1 || clusters > kMaxClusters) {
    ReportError(kBadClusterCount, "Cluster::SetNumberOfClusters", 1, "", clusters);
    return false;
  }
  clusters_ = clusters;
  return true;
}

bool Cluster::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoResult, "Cluster::SetForMap", 1, "");
    return false;
  }
  forMap_ = StageResultMap(*this, "Cluster::SetForMap", path);
  return forMap_ != nullptr;
}

bool Cluster::ExecuteCluster() {
  if (maps_.empty() || !forMap_) return false;
  StartProgress("\nClustering the maps");
  const std::size_t cells = std::size_t(rows_) * std::size_t(columns_);
  const std::size_t d = maps_.size();

  // Every cell's values, stacked, then only the cells where every map holds one.
  std::vector<float> points(cells * d);
  std::vector<std::uint8_t> complete(cells, 1);
  VFileHeader georeference;
  {
    std::vector<float> map;
    for (std::size_t m = 0; m < d; ++m) {
      if (!ReadWholeMap(maps_[m], rows_, columns_, map, m == 0 ? &georeference : nullptr)) return false;
      for (std::size_t i = 0; i < cells; ++i) {
        if (IsNullCell(map[i])) complete[i] = 0;
        points[i * d + m] = map[i];
      }
    }
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < cells; ++i)
    if (complete[i]) std::copy_n(&points[i * d], d, &points[n++ * d]);
  points.resize(n * d);

  for (std::size_t m = 0; m < d; ++m) {
    const TUnivariateStatistics s = DescribeSample(
        [&](auto&& f) {
          for (std::size_t i = 0; i < n; ++i) f(points[i * d + m]);
        },
        TMomentDefinitions::StatisticsKit);
    const bool spread = s.StdDev > 0;
    for (std::size_t i = 0; i < n; ++i)
      points[i * d + m] = spread ? static_cast<float>((points[i * d + m] - s.Mean) / s.StdDev) : 0.0f;
  }

  const auto k = static_cast<std::size_t>(clusters_);
  KMeans means(points, d, k);
  if (n == 0 || !means.Seed(kSeed)) {
    ReportError(kTooFewPoints, kContext, 1, "", clusters_);
    return false;
  }
  iterations_ = means.Run(kMaxIterations, kTolerance);

  // Numbers by the clusters' means, the first map's first.
  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(means.Centre(a), means.Centre(a) + d, means.Centre(b), means.Centre(b) + d);
  });
  std::vector<float> number(k);
  for (std::size_t rank = 0; rank < k; ++rank) number[order[rank]] = static_cast<float>(rank + 1);

  std::vector<float> result(cells, Varray::kNullCell32);
  const std::vector<std::uint8_t>& assignment = means.Assignment();
  for (std::size_t i = 0, point = 0; i < cells; ++i)
    if (complete[i]) result[i] = number[assignment[point++]];
  ProgressLineEnd();
  return WriteWholeMap(*this, kContext, *forMap_, rows_, columns_, result, &georeference);
}

}  // namespace quorvan
