// The allocator of whole-map vectors: a fresh vector reads as zeros without a fill, below and
// above the huge-page size, even where the heap hands back memory a vector just wrote, and
// blocks of huge pages start on a huge-page boundary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/memory/HugePageAllocator.h"

namespace quorvan {
namespace {

TEST(HugePageAllocator, FreshVectorsReadAsZeros) {
  for (const std::size_t count : {std::size_t(1), std::size_t(1000), std::size_t(3) << 20}) {
    SCOPED_TRACE(count);
    for (int round = 0; round < 3; ++round) {
      BigVector<float> cells(count);
      EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](float v) { return v == 0; }));
      std::fill(cells.begin(), cells.end(), 7.0f);  // what the next round's memory may have held
    }
  }
  BigVector<std::uint8_t> marks(std::size_t(4) << 20, 1);
  EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](std::uint8_t v) { return v == 1; }));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(marks.data()) % (std::uintptr_t(2) << 20), 0u);
}

}  // namespace
}  // namespace quorvan
