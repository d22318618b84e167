#pragma once
// A grid of cells indexed [column][row], as layers and equation values hold them: column 1 is
// the west edge, row 1 the south edge, index 0 of either dimension is allocated but unused.
// One contiguous block, column after column, so a 4000 x 4000 map is a single allocation.
// Copies are explicit (CopyMatrixDouble); moving hands the block over. A big matrix lives in
// huge pages (HugePageAllocator): filling a fresh 4000 x 4000 map page by page costs as much
// as the work on it under a hypervisor.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/memory/HugePageAllocator.h"

namespace quorvan {

template <class T>
class CellMatrix {
 public:
  CellMatrix() = default;
  // `columns` entries of `rows` value-initialised cells each (callers pass FColumns + 1 and
  // FRows + 1). A zero in either dimension gives an empty matrix.
  CellMatrix(int columns, int rows) {
    // Fresh blocks read as zeros: a big matrix is spared a pass of writing them, and its
    // pages are touched first by whoever fills them.
    if (Allocate(columns, rows)) cells_ = Block(HugePageAllocator<T>().allocate(Size()), FreeCells{Size()});
  }

  // The same shape with the cells left unset, for a caller that writes every one of them
  // (index 0 included) before anything reads them.
  static CellMatrix ForOverwrite(int columns, int rows) { return CellMatrix(columns, rows, Uninitialised{}); }

  CellMatrix(CellMatrix&& other) noexcept { *this = std::move(other); }
  CellMatrix& operator=(CellMatrix&& other) noexcept {
    if (this != &other) {
      cells_ = std::move(other.cells_);
      columns_ = std::exchange(other.columns_, 0);
      rows_ = std::exchange(other.rows_, 0);
    }
    return *this;
  }
  CellMatrix(const CellMatrix&) = delete;
  CellMatrix& operator=(const CellMatrix&) = delete;

  // Length of the matrix (number of columns, index 0 included) and of each column.
  int Length() const { return columns_; }
  int ColumnLength() const { return rows_; }
  bool IsEmpty() const { return columns_ == 0; }

  std::span<T> operator[](int column) { return {cells_.get() + Offset(column), std::size_t(rows_)}; }
  std::span<const T> operator[](int column) const {
    return {cells_.get() + Offset(column), std::size_t(rows_)};
  }

  // Every cell, column after column.
  std::span<T> Cells() { return {cells_.get(), Size()}; }
  std::span<const T> Cells() const { return {cells_.get(), Size()}; }

 protected:
  struct Uninitialised {};
  CellMatrix(int columns, int rows, Uninitialised) {
    if (Allocate(columns, rows)) cells_ = Block(HugePageAllocator<T>().allocate(Size()), FreeCells{Size()});
  }

 private:
  static_assert(std::is_arithmetic_v<T>, "cells are numbers: all-zero bytes are the value 0");
  struct FreeCells {
    std::size_t count = 0;
    void operator()(T* cells) const { HugePageAllocator<T>().deallocate(cells, count); }
  };

  // Sets the shape; false for an empty matrix.
  bool Allocate(int columns, int rows) {
    if (columns < 0 || rows < 0) throw std::invalid_argument("CellMatrix: negative dimension");
    if (columns == 0 || rows == 0) return false;
    columns_ = columns;
    rows_ = rows;
    return true;
  }

  std::size_t Size() const { return std::size_t(columns_) * std::size_t(rows_); }
  std::size_t Offset(int column) const { return std::size_t(column) * std::size_t(rows_); }

  using Block = std::unique_ptr<T[], FreeCells>;
  Block cells_;
  int columns_ = 0;
  int rows_ = 0;

  template <class U>
  friend void CopyCells(CellMatrix<U>& dest, const CellMatrix<U>& source);
};

template <class T>
void CopyCells(CellMatrix<T>& dest, const CellMatrix<T>& source) {
  if (&dest == &source) return;
  CellMatrix<T> copy(source.columns_, source.rows_, typename CellMatrix<T>::Uninitialised{});
  std::copy_n(source.cells_.get(), source.Size(), copy.cells_.get());
  dest = std::move(copy);
}

using TMatrixDouble = CellMatrix<double>;

// Dest becomes a new matrix of the same shape holding a copy of Source; Dest's old cells are
// released. An empty Source gives an empty Dest.
inline void CopyMatrixDouble(TMatrixDouble& dest, const TMatrixDouble& source) { CopyCells(dest, source); }

}  // namespace quorvan
