#include "controls/common/CoMoments.h"

#include "controls/common/MapRows.h"

namespace quorvan {

CoMoments::CoMoments(std::size_t maps, std::size_t width)
    : maps_(maps),
      width_(width),
      means_(maps, 0.0),
      products_(maps * maps, 0.0),
      deviations_(maps, std::vector<double>(width)),
      rowMeans_(maps) {}

void CoMoments::AddRow(const MapRows& rows) {
  const std::uint8_t* complete = rows.Complete();
  std::int64_t n = 0;
  for (std::size_t c = 0; c < width_; ++c) n += complete[c];
  if (n == 0) return;
  for (std::size_t m = 0; m < maps_; ++m) {
    const double* v = rows.Values(m);
    double sum = 0;
    for (std::size_t c = 0; c < width_; ++c) sum += complete[c] ? v[c] : 0.0;
    const double mean = sum / static_cast<double>(n);
    rowMeans_[m] = mean;
    double* d = deviations_[m].data();
    for (std::size_t c = 0; c < width_; ++c) d[c] = complete[c] ? v[c] - mean : 0.0;
  }
  const double before = static_cast<double>(count_);
  const double added = static_cast<double>(n);
  const double total = before + added;
  for (std::size_t i = 0; i < maps_; ++i) {
    const double deltaI = rowMeans_[i] - means_[i];
    for (std::size_t j = 0; j <= i; ++j) {
      const double* a = deviations_[i].data();
      const double* b = deviations_[j].data();
      double sum = 0;
      for (std::size_t c = 0; c < width_; ++c) sum += a[c] * b[c];
      const double deltaJ = rowMeans_[j] - means_[j];
      products_[i * maps_ + j] += sum + deltaI * deltaJ * before * added / total;
    }
  }
  for (std::size_t m = 0; m < maps_; ++m) means_[m] += (rowMeans_[m] - means_[m]) * added / total;
  count_ += n;
}

}  // namespace quorvan
