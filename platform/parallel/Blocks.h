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
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_group.h>
#pragma pop_macro("emit")

#include <algorithm>
#include <cstdint>
#include <utility>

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

// One T per thread taking part, for gathering what the order of gathering cannot change (the
// union of sets, extremes) or caches of true answers; iterate it to join them.
template <class T>
using PerThread = tbb::enumerable_thread_specific<T>;

// Sorts on all cores. Equal elements may end in any order: give a comparator under which only
// identical elements are equal when the order must not depend on the threads.
template <class Iterator, class Less>
void ParallelSort(Iterator first, Iterator last, Less&& less) {
  tbb::parallel_sort(first, last, std::forward<Less>(less));
}

// Runs both at once (the calling thread takes part) and returns when both are done.
template <class First, class Second>
void BothAtOnce(First&& first, Second&& second) {
  tbb::parallel_invoke(std::forward<First>(first), std::forward<Second>(second));
}

// Runs Here on the calling thread while Meanwhile runs on the workers (and may use them all),
// and returns when both are done: for work that must stay on its thread (a file whose failures
// are recorded there) beside work that need not. An exception of either is rethrown, Here's
// first, once both have ended.
template <class Here, class Meanwhile>
void WhileOnWorkers(Here&& here, Meanwhile&& meanwhile) {
  tbb::task_group group;
  group.run(std::forward<Meanwhile>(meanwhile));
  try {
    here();
  } catch (...) {
    try {
      group.wait();
    } catch (...) {
    }
    throw;
  }
  group.wait();
}

// Lets the worker threads end, for a process about to fork() without exec(): a child forked
// while workers live inherits the scheduler's locks in whatever state they were and can hang
// in its first parallel call. The next parallel call starts workers again. False when some
// were still busy (called from inside parallel work).
inline bool LetWorkersEnd() {
  tbb::task_scheduler_handle handle{tbb::attach{}};
  return tbb::finalize(handle, std::nothrow);
}

}  // namespace quorvan
