#pragma once
// A zero-filled array of cells for a whole map held in memory. The memory comes from the
// kernel as a mapping of its own, so it is zero without a fill pass, is returned to the system
// when the buffer goes, and asks for huge pages: a 4000 x 4000 map of floats then costs a few
// dozen page faults instead of sixteen thousand, which matters as much as the work on it.
//
// Contract: the constructor throws std::bad_alloc when the memory cannot be had (the control
// shell turns that into "Out of heap memory"). Cells are plain values: T is trivially copyable.

#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

namespace quorvan {

namespace detail {
void* MapZeroedCells(std::size_t bytes, std::size_t& mapped);  // throws std::bad_alloc
void UnmapCells(void* region, std::size_t mapped);
}  // namespace detail

template <class T>
class GridBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GridBuffer() = default;
  explicit GridBuffer(std::size_t count) : count_(count) {
    if (count) region_ = detail::MapZeroedCells(count * sizeof(T), mapped_);
  }
  ~GridBuffer() { detail::UnmapCells(region_, mapped_); }
  GridBuffer(GridBuffer&& other) noexcept { *this = std::move(other); }
  GridBuffer& operator=(GridBuffer&& other) noexcept {
    std::swap(region_, other.region_);
    std::swap(mapped_, other.mapped_);
    std::swap(count_, other.count_);
    return *this;
  }

  T* data() { return static_cast<T*>(region_); }
  const T* data() const { return static_cast<const T*>(region_); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + count_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + count_; }
  operator std::span<T>() { return {data(), count_}; }
  operator std::span<const T>() const { return {data(), count_}; }

 private:
  void* region_ = nullptr;
  std::size_t mapped_ = 0;
  std::size_t count_ = 0;
};

}  // namespace quorvan
