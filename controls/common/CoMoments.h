#pragma once
// The count, means and co-moments Σ(a − ā)(b − b̄) of several maps over the cells where all of
// them hold a value, gathered in one pass a row at a time: each row's own means and
// co-moments are merged into the totals by the pairwise update of Chan, Golub and LeVeque,
// which keeps the precision of a second pass over deviations from the final means.

#include <cstdint>
#include <vector>

namespace quorvan {

class MapRows;

class CoMoments {
 public:
  CoMoments(std::size_t maps, std::size_t width);

  // The row last read by `rows` (the same maps, in the same order).
  void AddRow(const MapRows& rows);

  std::int64_t Count() const { return count_; }
  double Mean(std::size_t map) const { return means_[map]; }
  double Product(std::size_t a, std::size_t b) const {
    return a >= b ? products_[a * maps_ + b] : products_[b * maps_ + a];
  }

 private:
  std::size_t maps_;
  std::size_t width_;
  std::int64_t count_ = 0;
  std::vector<double> means_;
  std::vector<double> products_;  // lower triangle, row-major
  std::vector<std::vector<double>> deviations_;
  std::vector<double> rowMeans_;
};

}  // namespace quorvan
