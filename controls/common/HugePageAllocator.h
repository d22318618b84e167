#pragma once
// An allocator for containers that grow to a whole map's worth of values: blocks of 2 MiB and
// more are asked of the system in huge pages, so filling them costs a few page faults, not one
// per 4 KiB (each one dear under a hypervisor); smaller blocks come from the heap.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace quorvan {

template <class T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHuge) return std::allocator<T>().allocate(count);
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
    if (bytes < kHuge) return std::allocator<T>().deallocate(block, count);
    ::munmap(reinterpret_cast<void**>(block)[-1], bytes + kHuge);
  }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }

 private:
  static constexpr std::size_t kHuge = std::size_t(2) << 20;
};

}  // namespace quorvan
