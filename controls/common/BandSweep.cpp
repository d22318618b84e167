#include "controls/common/BandSweep.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "controls/common/Varray.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {

BandSweep::BandSweep(std::int32_t rows, std::int32_t columns, std::vector<BandInput> inputs, std::int32_t bandRows)
    : rows_(rows), columns_(columns), inputs_(std::move(inputs)), bandRows_(std::max<std::int32_t>(bandRows, 1)) {}

namespace {

// Rows are moved between a file and memory in blocks of this many, each on its own thread.
constexpr std::int64_t kTransferRows = 8;

}  // namespace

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
    std::atomic<bool> shortRead{false};
    ForEachBlock(row, end, kTransferRows, [&](std::int64_t from, std::int64_t to) {
      float* cells = held.cells.data() + std::size_t(from - held.first) * width;
      const std::int32_t n = std::int32_t(to - from);
      if (!readable_[i])
        std::fill(cells, cells + std::size_t(n) * width, Varray::kNullCell32);
      else if (!input.map->ReadRowsAt(std::int32_t(from), n, cells))
        shortRead = true;
      if (input.load)
        for (std::int32_t r = 0; r < n; ++r) input.load(cells + std::size_t(r) * width, columns_);
    });
    if (shortRead) shortRead_[i] = 1;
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
  if (rows_ <= 0) return true;
  readable_.assign(inputs_.size(), 0);
  shortRead_.assign(inputs_.size(), 0);
  for (std::size_t i = 0; i < inputs_.size(); ++i) readable_[i] = inputs_[i].map->BeginRowTransfer(false) ? 1 : 0;
  std::vector<unsigned char> writable(outs.size());
  std::vector<std::atomic<int>> writeErrors(outs.size());
  for (std::size_t o = 0; o < outs.size(); ++o) writable[o] = outs[o]->BeginRowTransfer(true) ? 1 : 0;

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
  const std::int32_t tileRows = out ? std::max(outs[0]->RowsPerTile(), 1) : 1;
  // Writes the band from `first` computed into slot `k`, up to a row whose computation failed.
  const auto write = [&](int k, std::int32_t first) {
    const std::int32_t count = std::min(bandRows_, rows_ - first);
    std::int32_t kept = 0;
    while (kept < count && done[k][std::size_t(kept)]) ++kept;
    if (kept < count) {
      stopped = true;
      ++kept;  // the row that failed is written too
    }
    // One piece per file tile the band touches, its rows in order, so that each result's
    // statistics are summed as it is written and never read back.
    std::vector<std::int32_t> cuts{0};
    for (std::int32_t row = (first / tileRows + 1) * tileRows; row < first + kept; row += tileRows)
      cuts.push_back(row - first);
    cuts.push_back(kept);
    ForEachIndex(0, std::int64_t(cuts.size()) - 1, [&](std::int64_t piece) {
      const std::int32_t from = cuts[std::size_t(piece)], to = cuts[std::size_t(piece) + 1];
      std::vector<const float*> rows(std::size_t(to - from));
      for (std::size_t o = 0; o < outs.size(); ++o) {
        if (!writable[o]) continue;
        for (std::int32_t r = from; r < to; ++r)
          rows[std::size_t(r - from)] = results[k].data() + std::size_t(r) * rowCells + o * width;
        const int error = outs[o]->WriteSummedRowsAt(first + from, to - from, rows.data());
        if (error != 0) {
          int none = 0;
          writeErrors[o].compare_exchange_strong(none, error);
        }
      }
    });
    if (written)
      for (std::int32_t r = 0; r < kept; ++r) written(first + r);
  };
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
            for (std::size_t o = 0; o < outs.size(); ++o) Varray::StoredRow(cells + o * width, columns_);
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
  for (std::size_t i = 0; i < inputs_.size(); ++i)
    if (readable_[i]) inputs_[i].map->EndRowTransfer(shortRead_[i] != 0, 0);
  for (std::size_t o = 0; o < outs.size(); ++o)
    if (writable[o]) outs[o]->EndRowTransfer(false, writeErrors[o].load());
  return !stopped;
}

}  // namespace quorvan
