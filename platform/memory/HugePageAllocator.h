#pragma once
// The one allocator for containers that hold a whole map's worth of values (a 4000 x 4000 map
// is 64 MiB a float), and `BigVector`, the vector over it:
// - blocks of 2 MiB and more are asked of the system in huge pages where it gives them, so
//   filling one costs a few page faults, not one per 4 KiB (each one dear under a hypervisor);
//   smaller blocks come from the heap;
// - every fresh block reads as zeros (the system's fresh pages are; small blocks are cleared),
//   and elements made without a value are left as they are: `BigVector<float> v(n)` is n zeros
//   without a fill pass, and a buffer about to be filled is not cleared first. Elements that
//   a resize brings back after a shrink keep what they held; give them a value.
// Allocation throws std::bad_alloc when there is no memory. To give a vector's memory back,
// move a fresh one into it (`v = BigVector<float>()`); `v = {}` only empties it.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace quorvan {

template <class T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / 2 / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHuge) {
      void* block = std::calloc(count > 0 ? count : 1, sizeof(T));
      if (!block) throw std::bad_alloc();
      return static_cast<T*>(block);
    }
    // One huge page more than asked, so that the block can start on a huge-page boundary;
    // the mapping's start is kept just before the block for deallocate.
    const std::size_t mapped = bytes + kHuge;
    void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t block = (start + sizeof(void*) + kHuge - 1) & ~(kHuge - 1);
    ::madvise(reinterpret_cast<void*>(block), bytes, MADV_HUGEPAGE);
    reinterpret_cast<void**>(block)[-1] = region;
    return reinterpret_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHuge) return std::free(block);
    ::munmap(reinterpret_cast<void**>(block)[-1], bytes + kHuge);
  }

  // Made without a value, an element is left as the memory holds it.
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }

 private:
  static constexpr std::size_t kHuge = std::size_t(2) << 20;
};

template <class T>
using BigVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace quorvan
