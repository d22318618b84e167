#include "controls/cluster/Cluster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "controls/common/MapRows.h"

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

  // Centres given (k x d, standardised units) instead of a seeding.
  void StartFrom(const std::vector<double>& centres) {
    exact_ = centres;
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

  // The sum of the squared distances from the points to their centres, after Run.
  double Inertia() const {
    double sum = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      const float* p = Point(i);
      const double* c = &exact_[assignment_[i] * Dims()];
      for (std::size_t m = 0; m < Dims(); ++m) sum += (p[m] - c[m]) * (p[m] - c[m]);
    }
    return sum;
  }
  const std::vector<double>& Centres() const { return exact_; }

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

// The centres of a k-means run over the points from the best of `seedings` k-means runs over
// their first `trial` points (the smallest sum of squared distances), each from a k-means++
// seeding of its own. False when fewer than k of those points are distinct.
template <std::size_t D>
bool Settle(const BigVector<float>& points, std::size_t d, std::size_t k, std::size_t trial, int seedings,
            int& iterations, double& inertia, std::vector<double>& centres) {
  const std::size_t n = points.size() / d;
  BigVector<float> head;
  if (trial < n) head.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(trial * d));
  const BigVector<float>& tried = trial < n ? head : points;
  double best = std::numeric_limits<double>::infinity();
  for (int s = 0; s < (k == 1 ? 1 : seedings); ++s) {
    KMeans<D> means(tried, d, k);
    if (!means.Seed(kSeed + static_cast<std::uint64_t>(s))) return false;
    iterations = means.Run(Cluster::kMaxIterations, Cluster::kTolerance);
    const double sum = means.Inertia();
    if (sum < best) {
      best = sum;
      centres = means.Centres();
    }
  }
  inertia = best;
  if (trial >= n) return true;
  KMeans<D> means(points, d, k);
  means.StartFrom(centres);
  iterations = means.Run(Cluster::kMaxIterations, Cluster::kTolerance);
  inertia = means.Inertia();
  centres = means.Centres();
  return true;
}

// Each cell of a row to the number of its nearest centre (ties: the first centre), null where
// a map has none; the coordinates standardised as the sample's were.
template <std::size_t D>
void AssignRow(const MapRows& maps, std::size_t d, std::size_t k, const std::vector<double>& mean,
               const std::vector<double>& scale, const std::vector<float>& centres, const std::vector<float>& number,
               std::vector<float>& point, std::vector<float>& out) {
  const std::size_t dims = D > 0 ? D : d;
  const std::uint8_t* complete = maps.Complete();
  for (std::size_t c = 0; c < out.size(); ++c) {
    if (!complete[c]) {
      out[c] = Varray::kNullCell32;
      continue;
    }
    for (std::size_t m = 0; m < dims; ++m) point[m] = static_cast<float>((maps.Values(m)[c] - mean[m]) * scale[m]);
    float nearest = std::numeric_limits<float>::infinity();
    std::size_t best = 0;
    for (std::size_t j = 0; j < k; ++j) {
      const float* centre = &centres[j * dims];
      float sum = 0;
      for (std::size_t m = 0; m < dims; ++m) sum += (point[m] - centre[m]) * (point[m] - centre[m]);
      best = sum < nearest ? j : best;
      nearest = std::min(nearest, sum);
    }
    out[c] = number[best];
  }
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
  const std::size_t d = maps_.size();
  MapRows maps(rows_, columns_);
  for (const std::string& path : maps_)
    if (!maps.Open(path)) return false;

  // First sweep: each map's mean and standard deviation over the cells where every map holds
  // a value (Welford's updates), and a sample of those cells drawn in the same sweep
  // (reservoir sampling, Algorithm R, from the fixed-seed generator).
  std::vector<double> mean(d, 0.0), squares(d, 0.0);
  std::size_t n = 0;
  BigVector<float> sample;
  sample.reserve(std::min(sampleSize_, std::size_t(rows_) * std::size_t(columns_)) * d);
  std::mt19937_64 random(kSeed + 1000);
  for (std::int32_t row = 0; row < rows_; ++row) {
    maps.Read(row);
    const std::uint8_t* complete = maps.Complete();
    for (std::int32_t c = 0; c < columns_; ++c) {
      if (!complete[c]) continue;
      ++n;
      std::size_t slot = n - 1;
      if (slot < sampleSize_) {
        sample.resize(n * d);
      } else {
        slot = static_cast<std::size_t>(random() % n);  // n is far below 2^64: the bias is nil
      }
      for (std::size_t m = 0; m < d; ++m) {
        const double v = maps.Values(m)[c];
        const double delta = v - mean[m];
        mean[m] += delta / static_cast<double>(n);
        squares[m] += delta * (v - mean[m]);
        if (slot < sampleSize_) sample[slot * d + m] = static_cast<float>(v);
      }
    }
    if (row % 64 == 0) ProgressMark();
  }
  if (HasErrors()) return false;
  std::vector<double> scale(d, 0.0);  // 1 / standard deviation, or 0 for a map without spread
  for (std::size_t m = 0; m < d; ++m) {
    const double sd = n > 1 ? std::sqrt(squares[m] / static_cast<double>(n - 1)) : 0.0;
    scale[m] = sd > 0 ? 1 / sd : 0.0;
  }
  const std::size_t drawn = sample.size() / d;
  for (std::size_t i = 0; i < drawn; ++i)
    for (std::size_t m = 0; m < d; ++m)
      sample[i * d + m] = static_cast<float>((sample[i * d + m] - mean[m]) * scale[m]);

  const auto k = static_cast<std::size_t>(clusters_);
  std::vector<double> centres;
  bool seeded = drawn > 0;
  if (seeded) {
    switch (d) {
      case 1: seeded = Settle<1>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
      case 2: seeded = Settle<2>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
      case 3: seeded = Settle<3>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
      case 4: seeded = Settle<4>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
      case 5: seeded = Settle<5>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
      case 6: seeded = Settle<6>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
      default: seeded = Settle<0>(sample, d, k, trialSize_, seedings_, iterations_, inertia_, centres); break;
    }
  }
  if (!seeded) {
    ReportError(kTooFewPoints, kContext, 1, "", clusters_);
    return false;
  }
  sample = BigVector<float>();

  // Numbers 1 to k by the centres' first coordinate (ties: the next).
  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(&centres[a * d], &centres[a * d + d], &centres[b * d], &centres[b * d + d]);
  });
  std::vector<float> number(k);
  for (std::size_t rank = 0; rank < k; ++rank) number[order[rank]] = static_cast<float>(rank + 1);
  const std::vector<float> near(centres.begin(), centres.end());

  // Second sweep: every cell to its nearest centre, a row at a time into the result.
  std::vector<float> out(static_cast<std::size_t>(columns_)), point(d);
  Varray& grid = forMap_->Grid();
  for (std::int32_t row = 0; row < rows_; ++row) {
    maps.Read(row);
    switch (d) {
      case 1: AssignRow<1>(maps, d, k, mean, scale, near, number, point, out); break;
      case 2: AssignRow<2>(maps, d, k, mean, scale, near, number, point, out); break;
      case 3: AssignRow<3>(maps, d, k, mean, scale, near, number, point, out); break;
      case 4: AssignRow<4>(maps, d, k, mean, scale, near, number, point, out); break;
      case 5: AssignRow<5>(maps, d, k, mean, scale, near, number, point, out); break;
      case 6: AssignRow<6>(maps, d, k, mean, scale, near, number, point, out); break;
      default: AssignRow<0>(maps, d, k, mean, scale, near, number, point, out); break;
    }
    grid.SetRow(row, out.data());
    if (row % 64 == 0) ProgressMark();
  }
  ProgressLineEnd();
  if (HasErrors()) return false;
  forMap_->SetGeoreference(maps.Header(0));
  return forMap_->Commit(kContext);
}

}  // namespace quorvan
