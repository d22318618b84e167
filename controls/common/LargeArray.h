#pragma once
// An uninitialised array of a whole map's worth of values, asked of the system in huge pages
// where it gives them: filling it then costs a few page faults, not one per 4 KiB (each one
// dear under a hypervisor). Construction throws std::bad_alloc when there is no memory.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace quorvan {

template <class T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T>, "the values are never constructed");

 public:
  explicit LargeArray(std::size_t count) {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    const std::size_t bytes = count * sizeof(T);
    mapped_ = bytes >= kHuge ? bytes + kHuge : bytes > 0 ? bytes : 1;
    region_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region_ == MAP_FAILED) throw std::bad_alloc();
    auto address = reinterpret_cast<std::uintptr_t>(region_);
    if (bytes >= kHuge) {
      address = (address + kHuge - 1) & ~(kHuge - 1);
      ::madvise(reinterpret_cast<void*>(address), bytes, MADV_HUGEPAGE);
    }
    data_ = reinterpret_cast<T*>(address);
  }
  ~LargeArray() { ::munmap(region_, mapped_); }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  void* region_ = nullptr;
  std::size_t mapped_ = 0;
  T* data_ = nullptr;
};

}  // namespace quorvan
