#pragma once
// Work shared over the machine's cores (oneTBB). A range is cut into blocks whose bounds
// depend on the range and the block size alone, never on the number of threads, and each
// block's work is done whole by one thread: whatever a block computes, and anything combined
// from blocks in block order, is the same bytes on one core as on eight. The calling thread
// takes part and returns when every block is done; an exception thrown by a block cancels
// the blocks not yet started and is rethrown to the caller.

// Qt's `emit` keyword would rewrite oneTBB's member of that name.
#pragma push_macro("emit")
#undef emit
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

#include <algorithm>
#include <cstdint>

namespace quorvan {

// Calls Fn(begin, end) for the blocks [first + k * size, min(first + (k + 1) * size, last)).
template <class Fn>
void ForEachBlock(std::int64_t first, std::int64_t last, std::int64_t size, Fn&& fn) {
  if (last <= first) return;
  if (size < 1) size = 1;
  const std::int64_t blocks = (last - first + size - 1) / size;
  if (blocks == 1) {
    fn(first, last);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<std::int64_t>(0, blocks, 1),
                    [&](const tbb::blocked_range<std::int64_t>& range) {
                      for (std::int64_t k = range.begin(); k != range.end(); ++k)
                        fn(first + k * size, std::min(first + (k + 1) * size, last));
                    },
                    tbb::simple_partitioner());
}

// Calls Fn(index) for every index of [first, last), each on its own.
template <class Fn>
void ForEachIndex(std::int64_t first, std::int64_t last, Fn&& fn) {
  ForEachBlock(first, last, 1, [&](std::int64_t begin, std::int64_t end) {
    for (std::int64_t i = begin; i < end; ++i) fn(i);
  });
}

}  // namespace quorvan
