#pragma once
// A small dense matrix of doubles, indexed (row, column) from 0, for the kriging system and the
// three control points of georeferencing.

#include <span>
#include <stdexcept>
#include <vector>

namespace quorvan {

// Raised by Copy, Multiply and Invert; carries only its message.
class EMatrixException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMatrix {
 public:
  // Rows by Cols zeros (SetSize).
  TMatrix(int rows, int cols);

  // Rows by Cols zeros; std::invalid_argument "Rows, cols must be > 0" unless both are positive.
  void SetSize(int rows, int cols);
  int GetRowCount() const { return FRowCount; }
  int GetColCount() const { return FColCount; }
  bool SameSize(const TMatrix& b) const { return FRowCount == b.FRowCount && FColCount == b.FColCount; }
  // Takes every element of B; "Copy: incompatible argument" unless SameSize(B).
  void Copy(const TMatrix& b);
  // Element (i, i) becomes Value for every row i.
  void SetDiagonal(double value);
  // std::out_of_range outside the matrix.
  double GetElement(int row, int col) const;
  void SetElement(int row, int col, double value);
  // The elements of one row, for loops that walk a whole row (index unchecked).
  std::span<const double> Row(int row) const {
    return {FElements.data() + std::size_t(row) * std::size_t(FColCount), std::size_t(FColCount)};
  }
  // The largest row sum of absolute values (the infinity norm).
  double Norm() const;
  // Product := this times B. "Multiply: incompatible arguments", Product untouched, unless the
  // column count equals B's row count and Product is this's row count by B's column count.
  void Multiply(const TMatrix& b, TMatrix& product) const;
  // Replaces the matrix by its inverse (Gauss-Jordan with partial pivoting); Det receives the
  // determinant and Cond the infinity-norm condition number. "Invert: matrix must be square"
  // for a non-square matrix; "Invert: 0 diagonal at row p" when column p has no non-zero pivot
  // left, that is when the matrix is singular. On either error nothing is changed.
  void Invert(double& det, double& cond);

 private:
  double& At(int row, int col) { return FElements[std::size_t(row) * std::size_t(FColCount) + std::size_t(col)]; }
  double At(int row, int col) const {
    return FElements[std::size_t(row) * std::size_t(FColCount) + std::size_t(col)];
  }
  void CheckIndex(int row, int col) const;

  int FRowCount = 0;
  int FColCount = 0;
  std::vector<double> FElements;  // row after row
};

}  // namespace quorvan
