#include "controls/common/BandSweep.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "controls/common/Varray.h"
#include "platform/memory/HugePageAllocator.h"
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
    std::int32_t row = held.first;
    if (before) {
      const BandRows::Held& old = before->held_[i];
      const std::int32_t copied = std::min(end, old.first + old.count);
      if (row >= old.first && copied > row) {
        std::memcpy(held.cells, old.cells + std::size_t(row - old.first) * width,
                    std::size_t(copied - row) * width * sizeof(float));
        row = copied;
      }
    }
    std::atomic<bool> shortRead{false};
    ForEachBlock(row, end, kTransferRows, [&](std::int64_t from, std::int64_t to) {
      float* cells = held.cells + std::size_t(from - held.first) * width;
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

  // Every band buffer in one block: fresh memory is dear under a hypervisor page by page, and
  // a block this large comes in huge pages.
  const std::size_t resultCells = std::size_t(std::min(bandRows_, rows_)) * rowCells;
  std::size_t bandCells = resultCells;
  for (const BandInput& input : inputs_)
    bandCells += std::size_t(std::min<std::int64_t>(std::int64_t(bandRows_) + 2 * std::int64_t(input.reach), rows_)) * width;
  BigVector<float> buffers(2 * bandCells);
  BandRows bands[2];
  float* results[2];
  std::vector<unsigned char> done[2];
  for (int k = 0; k < 2; ++k) {
    float* next = buffers.data() + std::size_t(k) * bandCells;
    results[k] = next;
    next += resultCells;
    BandRows& band = bands[k];
    band.rows_ = rows_;
    band.columns_ = columns_;
    band.held_.resize(inputs_.size());
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
      band.held_[i].cells = next;
      next += std::size_t(std::min<std::int64_t>(std::int64_t(bandRows_) + 2 * std::int64_t(inputs_[i].reach), rows_)) * width;
    }
    done[k].resize(std::size_t(bandRows_));
  }
  bool stopped = false;
  // The rows of the band from `first` computed into slot `k` that are stored: up to and with
  // a row whose computation failed.
  const auto keptRows = [&](int k, std::int32_t first) {
    const std::int32_t count = std::min(bandRows_, rows_ - first);
    std::int32_t kept = 0;
    while (kept < count && done[k][std::size_t(kept)]) ++kept;
    return std::min(kept + 1, count);
  };
  // The band's kept rows cut at the results' file tiles: a piece's rows are summed for the
  // header's statistics by one task, in order, and written by one call.
  const std::int32_t tileRows = out ? std::max(outs[0]->RowsPerTile(), 1) : 1;
  const auto pieces = [&](int k, std::int32_t first) {
    const std::int32_t kept = keptRows(k, first);
    std::vector<std::int32_t> cuts{0};
    for (std::int32_t row = (first / tileRows + 1) * tileRows; row < first + kept; row += tileRows)
      cuts.push_back(row - first);
    cuts.push_back(kept);
    return cuts;
  };
  const auto pieceRows = [&](int k, std::size_t o, std::int32_t from, std::int32_t to) {
    std::vector<const float*> rows(std::size_t(to - from));
    for (std::int32_t r = from; r < to; ++r)
      rows[std::size_t(r - from)] = results[k] + std::size_t(r) * rowCells + o * width;
    return rows;
  };
  const auto sum = [&](int k, std::int32_t first, const std::vector<std::int32_t>& cuts, std::size_t piece) {
    const std::int32_t from = cuts[piece], to = cuts[piece + 1];
    for (std::size_t o = 0; o < outs.size(); ++o)
      if (writable[o]) outs[o]->SumRows(first + from, to - from, pieceRows(k, o, from, to).data());
  };
  // Writes the band from `first` computed into slot `k`, up to a row whose computation failed.
  const auto write = [&](int k, std::int32_t first) {
    const std::vector<std::int32_t> cuts = pieces(k, first);
    const std::int32_t kept = cuts.back();
    if (kept < std::min(bandRows_, rows_ - first) || !done[k][std::size_t(kept - 1)]) stopped = true;
    ForEachIndex(0, std::int64_t(cuts.size()) - 1, [&](std::int64_t piece) {
      const std::int32_t from = cuts[std::size_t(piece)], to = cuts[std::size_t(piece) + 1];
      for (std::size_t o = 0; o < outs.size(); ++o) {
        if (!writable[o]) continue;
        const int error = outs[o]->WriteRowsAt(first + from, to - from, pieceRows(k, o, from, to).data());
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
    // The band before is summed beside this band's rows, off the path of its writes, which
    // wait on each other.
    const std::vector<std::int32_t> before = out && previous >= 0 ? pieces(1 - k, previous) : std::vector<std::int32_t>{};
    const std::int64_t sums = before.empty() ? 0 : std::int64_t(before.size()) - 1;
    BothAtOnce(
        [&] {
          ForEachIndex(0, count + sums, [&](std::int64_t r) {
            if (r >= count) return sum(1 - k, previous, before, std::size_t(r - count));
            // A pass that only reads computes every row into one scratch row of its own.
            std::vector<float> scratch;
            float* cells;
            if (out) {
              cells = results[k] + std::size_t(r) * rowCells;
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
          // The band before is written while the band after is read: other files.
          BothAtOnce(
              [&] {
                if (previous >= 0) write(1 - k, previous);
              },
              [&] {
                if (first + count < rows_) Read(bands[1 - k], &bands[k], first + count);
              });
        });
    previous = first;
    current = 1 - k;
  }
  if (!stopped && previous >= 0) {
    const int k = 1 - current;
    const std::vector<std::int32_t> last = out ? pieces(k, previous) : std::vector<std::int32_t>{};
    BothAtOnce(
        [&] {
          ForEachIndex(0, last.empty() ? 0 : std::int64_t(last.size()) - 1,
                       [&](std::int64_t piece) { sum(k, previous, last, std::size_t(piece)); });
        },
        [&] { write(k, previous); });
  }
  for (std::size_t i = 0; i < inputs_.size(); ++i)
    if (readable_[i]) inputs_[i].map->EndRowTransfer(shortRead_[i] != 0, 0);
  for (std::size_t o = 0; o < outs.size(); ++o)
    if (writable[o]) outs[o]->EndRowTransfer(false, writeErrors[o].load());
  return !stopped;
}

}  // namespace quorvan
