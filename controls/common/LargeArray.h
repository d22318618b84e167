#pragma once
// An array of a whole map's worth of values, asked of the system in huge pages where it gives
// them: filling it then costs a few page faults, not one per 4 KiB (each one dear under a
// hypervisor). The values start at 0, as the system's fresh pages do, so a zero-filled array
// needs no fill pass. Construction throws std::bad_alloc when there is no memory.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace quorvan {

template <class T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T>, "the values are never constructed");

 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t count) : count_(count) {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    const std::size_t bytes = count * sizeof(T);
    mapped_ = bytes >= kHuge ? bytes + kHuge : bytes > 0 ? bytes : 1;
    region_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region_ == MAP_FAILED) {
      region_ = nullptr;
      throw std::bad_alloc();
    }
    auto address = reinterpret_cast<std::uintptr_t>(region_);
    if (bytes >= kHuge) {
      address = (address + kHuge - 1) & ~(kHuge - 1);
      ::madvise(reinterpret_cast<void*>(address), bytes, MADV_HUGEPAGE);
    }
    data_ = reinterpret_cast<T*>(address);
  }
  ~LargeArray() {
    if (region_) ::munmap(region_, mapped_);
  }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;
  LargeArray(LargeArray&& other) noexcept { *this = std::move(other); }
  LargeArray& operator=(LargeArray&& other) noexcept {
    std::swap(region_, other.region_);
    std::swap(mapped_, other.mapped_);
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    return *this;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }
  operator std::span<T>() { return {data_, count_}; }
  operator std::span<const T>() const { return {data_, count_}; }

 private:
  void* region_ = nullptr;
  std::size_t mapped_ = 0;
  T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace quorvan
