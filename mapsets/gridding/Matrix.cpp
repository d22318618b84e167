/*
 * Implements TMatrix's checked element access, infinity norm, product and in-place inversion over
 * one row-major vector, where element (r, c) lives at r * cols + c. SetSize fixes the counts that
 * this offset relies on. Invert works on copies and writes back only after every pivot has been
 * found, so a thrown error leaves the matrix, Det and Cond unchanged.
 */
#include "mapsets/gridding/Matrix.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvan {

TMatrix::TMatrix(int rows, int cols) { SetSize(rows, cols); }

void TMatrix::SetSize(int rows, int cols) {
  if (rows <= 0 || cols <= 0) throw std::invalid_argument("Rows, cols must be > 0");
  // The count is multiplied as size_t, so rows * cols cannot overflow int before the vector is
  // sized.
  FElements.assign(std::size_t(rows) * std::size_t(cols), 0.0);
  FRowCount = rows;
  FColCount = cols;
}

void TMatrix::Copy(const TMatrix& b) {
  if (!SameSize(b)) throw EMatrixException("Copy: incompatible argument");
  FElements = b.FElements;
}

void TMatrix::SetDiagonal(double value) {
  for (int i = 0; i < std::min(FRowCount, FColCount); ++i) At(i, i) = value;
}

void TMatrix::CheckIndex(int row, int col) const {
  if (row < 0 || row >= FRowCount || col < 0 || col >= FColCount)
    throw std::out_of_range("TMatrix: element (" + std::to_string(row) + ", " + std::to_string(col) +
                            ") is outside the matrix");
}

double TMatrix::GetElement(int row, int col) const {
  CheckIndex(row, col);
  return At(row, col);
}

void TMatrix::SetElement(int row, int col, double value) {
  CheckIndex(row, col);
  At(row, col) = value;
}

double TMatrix::Norm() const {
  double norm = 0;
  for (int r = 0; r < FRowCount; ++r) {
    double sum = 0;
    for (double v : Row(r)) sum += std::fabs(v);
    norm = std::max(norm, sum);
  }
  return norm;
}

void TMatrix::Multiply(const TMatrix& b, TMatrix& product) const {
  // These checks guarantee that the temporary has exactly Product's size, so Product's counts stay
  // valid after the move.
  if (FColCount != b.FRowCount || FRowCount != product.FRowCount || b.FColCount != product.FColCount)
    throw EMatrixException("Multiply: incompatible arguments");
  // Through a temporary, so that B or Product may be this matrix.
  std::vector<double> out(std::size_t(FRowCount) * std::size_t(b.FColCount));
  for (int i = 0; i < FRowCount; ++i)
    for (int j = 0; j < b.FColCount; ++j) {
      double sum = 0;
      for (int k = 0; k < FColCount; ++k) sum += At(i, k) * b.At(k, j);
      out[std::size_t(i) * std::size_t(b.FColCount) + std::size_t(j)] = sum;
    }
  product.FElements = std::move(out);
}

void TMatrix::Invert(double& det, double& cond) {
  if (FRowCount != FColCount) throw EMatrixException("Invert: matrix must be square");
  const int n = FRowCount;
  // Work on copies: a singular matrix leaves this one, Det and Cond as they were.
  TMatrix a(*this);
  TMatrix b(n, n);
  b.SetDiagonal(1.0);
  double d = 1.0;
  // Taken from the original matrix before elimination; Cond is then the inverse's norm times this
  // value.
  const double norm = Norm();

  for (int p = 0; p < n; ++p) {
    // The largest candidate in column p keeps the multipliers at most 1 in size, and a zero on
    // the diagonal of an invertible matrix is no obstacle.
    int pivotRow = p;
    for (int r = p + 1; r < n; ++r)
      if (std::fabs(a.At(r, p)) > std::fabs(a.At(pivotRow, p))) pivotRow = r;
    if (a.At(pivotRow, p) == 0) throw EMatrixException("Invert: 0 diagonal at row " + std::to_string(p));
    if (pivotRow != p) {
      std::swap_ranges(a.FElements.begin() + std::ptrdiff_t(p) * n, a.FElements.begin() + std::ptrdiff_t(p + 1) * n,
                       a.FElements.begin() + std::ptrdiff_t(pivotRow) * n);
      std::swap_ranges(b.FElements.begin() + std::ptrdiff_t(p) * n, b.FElements.begin() + std::ptrdiff_t(p + 1) * n,
                       b.FElements.begin() + std::ptrdiff_t(pivotRow) * n);
      // Each row swap flips the determinant's sign. For [[0,1],[1,0]], p = 0 swaps rows (d = -1),
      // then both pivots are 1, so Det = -1.
      d = -d;
    }
    const double pivot = a.At(p, p);
    d *= pivot;
    const double s = 1 / pivot;
    // Column p is skipped because (p, p) is taken to be 1 and is never read again; only columns to
    // its right are used later.
    for (int c = p + 1; c < n; ++c) a.At(p, c) *= s;
    for (int c = 0; c < n; ++c) b.At(p, c) *= s;
    // Only rows below the pivot are cleared, which leaves a unit upper triangle in A for the back
    // substitution.
    for (int r = p + 1; r < n; ++r) {
      const double f = a.At(r, p);
      if (f == 0) continue;
      for (int c = p + 1; c < n; ++c) a.At(r, c) -= f * a.At(p, c);
      for (int c = 0; c < n; ++c) b.At(r, c) -= f * b.At(p, c);
    }
  }

  // Back substitution on the unit upper triangle; row n - 1 of B is final already.
  for (int r = n - 2; r >= 0; --r)
    for (int k = r + 1; k < n; ++k) {
      const double f = a.At(r, k);
      if (f == 0) continue;
      for (int j = 0; j < n; ++j) b.At(r, j) -= f * b.At(k, j);
    }

  det = d;
  cond = b.Norm() * norm;
  // B is n by n like this matrix, so FRowCount and FColCount stay correct.
  FElements = std::move(b.FElements);
}

}  // namespace quorvan
