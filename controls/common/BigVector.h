#pragma once
// Vectors for whole maps (a 4000 x 4000 map is 64 MiB a float): their memory comes in huge
// pages where the system offers them on request, so that filling one costs a few page faults
// instead of one per 4 KiB, and elements are left uninitialised when no value is given, so
// that a buffer about to be filled is not cleared first.

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace quorvan {

template <class T>
class BigAllocator {
 public:
  using value_type = T;
  BigAllocator() = default;
  template <class U>
  BigAllocator(const BigAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHuge) return std::allocator<T>().allocate(n);
    void* memory = nullptr;
    if (::posix_memalign(&memory, kHuge, bytes) != 0) throw std::bad_alloc();
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    return static_cast<T*>(memory);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kHuge)
      std::allocator<T>().deallocate(p, n);
    else
      std::free(p);
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const BigAllocator<U>&) const {
    return true;
  }

 private:
  static constexpr std::size_t kHuge = std::size_t(2) << 20;
};

template <class T>
using BigVector = std::vector<T, BigAllocator<T>>;

}  // namespace quorvan
