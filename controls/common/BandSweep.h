#pragma once
// Sweeps over maps read and written in file order, on all cores. The rows are taken in bands:
// while a band's result rows are computed on all cores, each row whole by one thread, one more
// task writes the band before and then reads the band after, each in blocks of rows moved
// straight between the file and the band on several threads (Varray's row transfers; a result
// is written a file tile at a time, its statistics summed on the way). A result
// row comes from its inputs' rows alone (within each input's reach), never from the order rows
// are computed or moved in, so the result is the same bytes on one core as on eight. The error
// stack is only written before and after the sweep, on the calling thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quorvan {

class Varray;

struct BandInput {
  BandInput(Varray* map, std::int32_t reach = 0, std::function<void(float*, std::int32_t)> load = {})
      : map(map), reach(reach), load(std::move(load)) {}

  Varray* map = nullptr;
  // Rows above and below a result row that its computation reads.
  std::int32_t reach = 0;
  // Applied to each row as it is read (cells, columns), e.g. to make nulls NaN; called on
  // several threads at once.
  std::function<void(float*, std::int32_t)> load;
};

// The input rows of one band.
class BandRows {
 public:
  // Input `input`'s row `row`: any row of the band within the input's reach; null outside
  // the map.
  const float* Row(std::size_t input, std::int32_t row) const {
    const Held& held = held_[input];
    if (row < 0 || row >= rows_) return nullptr;
    return held.cells.data() + std::size_t(row - held.first) * columns_;
  }

 private:
  friend class BandSweep;
  struct Held {
    std::int32_t first = 0;  // the first row held
    std::int32_t count = 0;
    std::vector<float> cells;
  };
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  std::vector<Held> held_;
};

class BandSweep {
 public:
  static constexpr std::int32_t kBandRows = 64;

  BandSweep(std::int32_t rows, std::int32_t columns, std::vector<BandInput> inputs,
            std::int32_t bandRows = kBandRows);

  // Computes each result row `row` with compute(rows, row, cells), its cells starting as 0;
  // a false return stops the sweep after that row. Rows are stored into `out` (none when it
  // is null: a pass that only reads) in order, each followed by written(row). False when a
  // computation stopped the sweep.
  using Compute = std::function<bool(const BandRows&, std::int32_t, float*)>;
  using Written = std::function<void(std::int32_t)>;
  bool Run(Varray* out, const Compute& compute, const Written& written = {});
  // The same for several results: `cells` holds result k's row from cells + k * columns.
  bool Run(const std::vector<Varray*>& outs, const Compute& compute, const Written& written = {});

 private:
  void Read(BandRows& band, const BandRows* before, std::int32_t first);

  std::vector<unsigned char> readable_;       // per input: its row transfer began
  std::vector<unsigned char> shortRead_;      // per input: a read came short

  std::int32_t rows_;
  std::int32_t columns_;
  std::vector<BandInput> inputs_;
  std::int32_t bandRows_;
};

}  // namespace quorvan
