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
    {Cluster::kBadClusterCount, "The number of clusters must be from 1 to 255, not %g"},
    {Cluster::kTooFewPoints, "Fewer distinct cells have values in every map than the %d clusters asked for"},
    {0, nullptr},
};
const ErrorTable kClusterTable{&Command::BaseErrorTable(), kClusterEntries};

// Lloyd's k-means over n points of d coordinates, stacked (point i at [i·d, i·d + d)), with
// Hamerly's bounds: per point an upper bound on the distance to its own centre and a lower
// bound on the distance to any other. A point whose upper bound is below both its lower bound
// and half the distance from its centre to the nearest other centre keeps its cluster
// without a distance being computed.
template <std::size_t D>
class KMeans {
 public:
  KMeans(const BigVector<float>& points, std::size_t d, std::size_t k)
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
      const float* centre = &centres_[c * Dims()];
      for (std::size_t i = 0; i < n_; ++i) lower_[i] = std::min(lower_[i], Distance2(Point(i), centre));
    }
    return true;
  }

  // Centres where another run left them (over other points of the same coordinates).
  void StartFrom(const KMeans& other) {
    exact_ = other.exact_;
    UpdateCentres();
  }

  // The number of assignment steps run.
  int Run(int maxIterations, double tolerance) {
    assignment_.resize(n_);
    upper_.resize(n_);
    lower_.resize(n_);
    sums_.assign(k_ * Dims(), 0.0);
    counts_.assign(k_, 0);
    // Bounds are kept net of the drift since the run began (upper: less its centre's total
    // drift; lower: plus the sum of each iteration's largest drift), so a point that keeps its
    // cluster costs three reads and no write.
    std::vector<double> drift(k_, 0.0);
    double maxDrift = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      std::size_t best;
      float d1, d2;
      NearestTwo(Point(i), best, d1, d2);
      assignment_[i] = static_cast<std::uint8_t>(best);
      upper_[i] = d1;
      lower_[i] = d2;
      Move(i, best, +1);
    }
    std::vector<double> half(k_);
    std::vector<float> driftNow(k_), halfNow(k_);
    BigVector<std::uint32_t> candidates(n_);  // a map has fewer than 2^32 cells
    int iterations = 1;
    for (;;) {
      // Each centre to the mean of its points.
      double shift2 = 0, largest = 0;
      for (std::size_t j = 0; j < k_; ++j) {
        if (counts_[j] == 0) continue;
        double moved = 0;
        for (std::size_t m = 0; m < Dims(); ++m) {
          const double mean = sums_[j * Dims() + m] / static_cast<double>(counts_[j]);
          moved += (mean - exact_[j * Dims() + m]) * (mean - exact_[j * Dims() + m]);
          exact_[j * Dims() + m] = mean;
        }
        drift[j] += std::sqrt(moved);
        largest = std::max(largest, std::sqrt(moved));
        shift2 += moved;
      }
      maxDrift += largest;
      UpdateCentres();
      if (shift2 <= tolerance || iterations >= maxIterations) break;
      for (std::size_t j = 0; j < k_; ++j) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t o = 0; o < k_; ++o)
          if (o != j) nearest = std::min(nearest, CentreDistance2(j, o));
        halfNow[j] = static_cast<float>(std::sqrt(nearest) / 2);
        driftNow[j] = static_cast<float>(drift[j]);
      }
      const auto lowerDrift = static_cast<float>(maxDrift);

      // Each point to its nearest centre: first the points whose bounds allow a change, in a
      // plain sweep, then those alone.
      std::size_t count = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        const std::size_t a = assignment_[i];
        candidates[count] = static_cast<std::uint32_t>(i);  // kept only when the bounds allow a change
        count += upper_[i] + driftNow[a] > std::max(halfNow[a], lower_[i] - lowerDrift);
      }
      std::size_t changed = 0;
      for (std::size_t c = 0; c < count; ++c) {
        const std::size_t i = candidates[c];
        const std::size_t a = assignment_[i];
        const float bound = std::max(halfNow[a], lower_[i] - lowerDrift);
        const float* p = Point(i);
        const float upper = std::sqrt(Distance2(p, &centres_[a * Dims()]));
        upper_[i] = upper - driftNow[a];
        if (upper <= bound) continue;
        std::size_t best;
        float d1, d2;
        NearestTwo(p, best, d1, d2);
        upper_[i] = d1 - driftNow[best];
        lower_[i] = d2 + lowerDrift;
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

  BigVector<std::uint8_t> TakeAssignment() { return std::move(assignment_); }
  const double* Centre(std::size_t j) const { return &exact_[j * Dims()]; }

 private:
  // The number of coordinates: a constant where the dispatch below gives one, so that the
  // loops over them unroll.
  std::size_t Dims() const {
    if constexpr (D > 0)
      return D;
    else
      return d_;
  }
  const float* Point(std::size_t i) const { return &points_[i * Dims()]; }

  float Distance2(const float* p, const float* c) const {
    float sum = 0;
    for (std::size_t m = 0; m < Dims(); ++m) sum += (p[m] - c[m]) * (p[m] - c[m]);
    return sum;
  }
  double CentreDistance2(std::size_t a, std::size_t b) const {
    double sum = 0;
    for (std::size_t m = 0; m < Dims(); ++m) sum += (exact_[a * Dims() + m] - exact_[b * Dims() + m]) * (exact_[a * Dims() + m] - exact_[b * Dims() + m]);
    return sum;
  }
  // The nearest centre and the distances to it and to the second nearest (infinite for k = 1);
  // without branches, whose outcome no predictor could guess.
  void NearestTwo(const float* p, std::size_t& best, float& d1, float& d2) const {
    float first = std::numeric_limits<float>::infinity(), second = first;
    std::size_t nearest = 0;
    for (std::size_t j = 0; j < k_; ++j) {
      const float d = Distance2(p, &centres_[j * Dims()]);
      second = std::min(second, std::max(first, d));
      nearest = d < first ? j : nearest;
      first = std::min(first, d);
    }
    best = nearest;
    d1 = std::sqrt(first);
    d2 = std::sqrt(second);
  }
  void SetCentre(std::size_t j, std::size_t point) {
    for (std::size_t m = 0; m < Dims(); ++m) exact_[j * Dims() + m] = Point(point)[m];
    UpdateCentres();
  }
  // The float copies of the exact centres.
  void UpdateCentres() {
    for (std::size_t i = 0; i < centres_.size(); ++i) centres_[i] = static_cast<float>(exact_[i]);
  }
  void Move(std::size_t i, std::size_t cluster, int sign) {
    const float* p = Point(i);
    for (std::size_t m = 0; m < Dims(); ++m) sums_[cluster * Dims() + m] += sign * static_cast<double>(p[m]);
    counts_[cluster] += sign;
  }

  const BigVector<float>& points_;
  std::size_t d_, k_, n_;
  std::vector<float> centres_;  // for the distances to the points
  std::vector<double> exact_;   // the means themselves
  std::vector<double> sums_;
  std::vector<std::int64_t> counts_;
  BigVector<std::uint8_t> assignment_;
  BigVector<float> upper_, lower_;
};

// `count` of the n points of d coordinates, drawn at random without replacement (selection
// sampling), in their order.
BigVector<float> SamplePoints(const BigVector<float>& points, std::size_t d, std::size_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const std::size_t n = points.size() / d;
  BigVector<float> sample;
  sample.reserve(count * d);
  std::size_t needed = count;
  for (std::size_t i = 0; i < n && needed > 0; ++i) {
    const double u = static_cast<double>(random() >> 11) * 0x1.0p-53;
    if (u * static_cast<double>(n - i) < static_cast<double>(needed)) {
      sample.insert(sample.end(), points.begin() + std::ptrdiff_t(i * d), points.begin() + std::ptrdiff_t(i * d + d));
      --needed;
    }
  }
  return sample;
}

// k-means of the standardised points (D coordinates, or d when D is 0): each point's cluster
// and each cluster's number, 1 to k by the first coordinate's mean (ties by the next). False
// when fewer than k points are distinct.
template <std::size_t D>
bool Clusterise(const BigVector<float>& points, std::size_t d, std::size_t k, std::size_t sampleAbove,
                std::size_t sampleSize, int& iterations, BigVector<std::uint8_t>& assignment, std::vector<float>& number) {
  const std::size_t n = points.size() / d;
  KMeans<D> means(points, d, k);
  if (n == 0 || !means.Seed(kSeed)) return false;
  if (n > sampleAbove) {
    // The centres settle first over a random sample, where an iteration costs little; the
    // iterations over all points then start close to where they end.
    const BigVector<float> sample = SamplePoints(points, d, std::min(n, sampleSize), kSeed + 1);
    KMeans<D> warm(sample, d, k);
    warm.StartFrom(means);
    warm.Run(Cluster::kMaxIterations, Cluster::kTolerance);
    means.StartFrom(warm);
  }
  iterations = means.Run(Cluster::kMaxIterations, Cluster::kTolerance);

  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(means.Centre(a), means.Centre(a) + d, means.Centre(b), means.Centre(b) + d);
  });
  for (std::size_t rank = 0; rank < k; ++rank) number[order[rank]] = static_cast<float>(rank + 1);
  assignment = means.TakeAssignment();
  return true;
}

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

bool Cluster::SetNumberOfClusters(double clusters) {
  const double whole = RoundHalfAway(clusters);
  if (!(whole >= 1 && whole <= kMaxClusters)) {  // NaN too
    ReportError(kBadClusterCount, "Cluster::SetNumberOfClusters", 1, "", clusters);
    return false;
  }
  clusters_ = static_cast<std::int32_t>(whole);
  return true;
}

bool Cluster::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoResult, "Cluster::SetForMap", 1, "");
    return false;
  }
  forMap_ = std::make_unique<ResultMap>(rows_, columns_);
  if (forMap_->Create(path, "Cluster::SetForMap")) return true;
  forMap_.reset();
  return false;
}

bool Cluster::ExecuteCluster() {
  if (maps_.empty() || !forMap_) return false;
  StartProgress("\nClustering the maps");
  const std::size_t cells = std::size_t(rows_) * std::size_t(columns_);
  const std::size_t d = maps_.size();

  // Every cell's values, stacked, then only the cells where every map holds one.
  BigVector<float> points(cells * d);
  BigVector<std::uint8_t> complete(cells, 1);
  VFileHeader georeference;
  {
    BigVector<float> map;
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
  std::vector<float> number(k);
  BigVector<std::uint8_t> assignment;
  bool seeded = false;
  switch (d) {
    case 1: seeded = Clusterise<1>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
    case 2: seeded = Clusterise<2>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
    case 3: seeded = Clusterise<3>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
    case 4: seeded = Clusterise<4>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
    case 5: seeded = Clusterise<5>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
    case 6: seeded = Clusterise<6>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
    default: seeded = Clusterise<0>(points, d, k, sampleAbove_, sampleSize_, iterations_, assignment, number); break;
  }
  if (!seeded) {
    ReportError(kTooFewPoints, kContext, 1, "", clusters_);
    return false;
  }

  BigVector<float> result(cells, Varray::kNullCell32);
  for (std::size_t i = 0, point = 0; i < cells; ++i)
    if (complete[i]) result[i] = number[assignment[point++]];
  ProgressLineEnd();
  forMap_->SetGeoreference(georeference);
  return WriteWholeMap(*forMap_, kContext, rows_, columns_, result);
}

}  // namespace quorvan
