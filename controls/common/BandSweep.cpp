#include "controls/common/BandSweep.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "controls/common/Varray.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {

BandSweep::BandSweep(std::int32_t rows, std::int32_t columns, std::vector<BandInput> inputs, std::int32_t bandRows)
    : rows_(rows), columns_(columns), inputs_(std::move(inputs)), bandRows_(std::max<std::int32_t>(bandRows, 1)) {}

// The band's rows from `first`, with each input's reach around them; rows the band before
// already holds are copied from it rather than read again.
void BandSweep::Read(BandRows& band, const BandRows* before, std::int32_t first) {
  const std::size_t width = static_cast<std::size_t>(columns_);
  const std::int32_t count = std::min(bandRows_, rows_ - first);
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    const BandInput& input = inputs_[i];
    BandRows::Held& held = band.held_[i];
    held.first = std::max(first - input.reach, 0);
    const std::int32_t end = std::min(first + count + input.reach, rows_);
    held.count = end - held.first;
    held.cells.resize(std::size_t(held.count) * width);
    std::int32_t row = held.first;
    if (before) {
      const BandRows::Held& old = before->held_[i];
      const std::int32_t copied = std::min(end, old.first + old.count);
      if (row >= old.first && copied > row) {
        std::memcpy(held.cells.data(), old.cells.data() + std::size_t(row - old.first) * width,
                    std::size_t(copied - row) * width * sizeof(float));
        row = copied;
      }
    }
    for (; row < end; ++row) {
      float* cells = held.cells.data() + std::size_t(row - held.first) * width;
      if (!input.map->GetRow(row, cells)) std::fill(cells, cells + width, Varray::kNullCell32);
      if (input.load) input.load(cells, columns_);
    }
  }
}

bool BandSweep::Run(Varray* out, const Compute& compute, const Written& written) {
  std::vector<Varray*> outs;
  if (out) outs.push_back(out);
  return Run(outs, compute, written);
}

bool BandSweep::Run(const std::vector<Varray*>& outs, const Compute& compute, const Written& written) {
  const std::size_t width = static_cast<std::size_t>(columns_);
  const std::size_t rowCells = width * outs.size();
  const bool out = !outs.empty();
  BandRows bands[2];
  for (BandRows& band : bands) {
    band.rows_ = rows_;
    band.columns_ = columns_;
    band.held_.resize(inputs_.size());
  }
  std::vector<float> results[2];
  std::vector<unsigned char> done[2];
  for (int k = 0; k < 2; ++k) {
    results[k].resize(std::size_t(bandRows_) * rowCells);
    done[k].resize(std::size_t(bandRows_));
  }
  bool stopped = false;
  // Writes the band from `first` computed into slot `k`, up to a row whose computation failed.
  const auto write = [&](int k, std::int32_t first) {
    const std::int32_t count = std::min(bandRows_, rows_ - first);
    for (std::int32_t r = 0; r < count && !stopped; ++r) {
      const float* cells = results[k].data() + std::size_t(r) * rowCells;
      for (std::size_t o = 0; o < outs.size(); ++o) outs[o]->SetRow(first + r, cells + o * width);
      if (!done[k][std::size_t(r)]) stopped = true;
      if (written) written(first + r);
    }
  };
  if (rows_ <= 0) return true;
  Read(bands[0], nullptr, 0);
  int current = 0;
  std::int32_t previous = -1;  // the first row of the band waiting to be written
  for (std::int32_t first = 0; first < rows_ && !stopped; first += bandRows_) {
    const std::int32_t count = std::min(bandRows_, rows_ - first);
    const int k = current;
    BothAtOnce(
        [&] {
          ForEachIndex(0, count, [&](std::int64_t r) {
            // A pass that only reads computes every row into one scratch row of its own.
            std::vector<float> scratch;
            float* cells;
            if (out) {
              cells = results[k].data() + std::size_t(r) * rowCells;
            } else {
              scratch.resize(width);
              cells = scratch.data();
            }
            std::fill(cells, cells + std::max(rowCells, width), 0.0f);
            done[k][std::size_t(r)] = compute(bands[k], first + std::int32_t(r), cells) ? 1 : 0;
          });
        },
        [&] {
          if (previous >= 0) write(1 - k, previous);
          if (!stopped && first + count < rows_) Read(bands[1 - k], &bands[k], first + count);
        });
    previous = first;
    current = 1 - k;
  }
  if (!stopped && previous >= 0) write(1 - current, previous);
  return !stopped;
}

}  // namespace quorvan
