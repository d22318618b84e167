// The dense matrix: inversion with partial pivoting, its determinant and condition number,
// products, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapsets/gridding/Matrix.h"

namespace quorvan {
namespace {

using Rows = std::vector<std::vector<double>>;

// Sizes the matrix from the table, taking the column count from the first row, then writes each
// element through SetElement.
TMatrix Make(const Rows& rows) {
  TMatrix m(int(rows.size()), int(rows[0].size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) m.SetElement(int(r), int(c), rows[r][c]);
  return m;
}

// The shape is asserted first, so a wrong shape ends the check before any element is read; a
// tolerance of 0 demands exact equality.
void ExpectElements(const TMatrix& m, const Rows& expected, double tolerance) {
  ASSERT_EQ(m.GetRowCount(), int(expected.size()));
  ASSERT_EQ(m.GetColCount(), int(expected[0].size()));
  for (std::size_t r = 0; r < expected.size(); ++r)
    for (std::size_t c = 0; c < expected[r].size(); ++c)
      EXPECT_NEAR(m.GetElement(int(r), int(c)), expected[r][c], tolerance) << "(" << r << ", " << c << ")";
}

// Gives the text of the EMatrixException that f throws, or a fixed string when f returns normally;
// any other exception type passes through.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EMatrixException& e) {
    return e.what();
  }
  return "no EMatrixException";
}

// cond is the product of the largest absolute row sums of the matrix and of its inverse, as Norm
// computes them.
struct InverseCase {
  const char* name;
  Rows matrix;
  Rows inverse;
  double det;
  double cond;
};

// For example, in the symmetric case the row sums are 3 and 4 for A, and 0.8 and 0.6 for A⁻¹, so
// cond = 4 × 0.8 = 3.2; in the late case it is 14 × 7 = 98.
TEST(Matrix, InvertsWithItsDeterminantAndConditionNumber) {
  const InverseCase cases[] = {
      {"1 x 1", {{4}}, {{0.25}}, 4, 1},
      {"identity", {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}, 1, 1},
      {"symmetric", {{2, 1}, {1, 3}}, {{0.6, -0.2}, {-0.2, 0.4}}, 5, 3.2},
      // Zeros on the diagonal: a row exchange finds the pivot, and turns the determinant's sign.
      {"exchange", {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}, -1, 1},
      // The second pivot vanishes without an exchange: 4 - 2 * 2.
      {"late exchange", {{1, 2, 3}, {2, 4, 5}, {3, 5, 6}}, {{1, -3, 2}, {-3, 3, -1}, {2, -1, 0}}, -1, 14 * 7},
  };
  for (const InverseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMatrix m = Make(c.matrix);
    double det = 0, cond = 0;
    // Invert replaces m by its inverse in place and reports det and cond through the references.
    m.Invert(det, cond);
    ExpectElements(m, c.inverse, 1e-12);
    EXPECT_NEAR(det, c.det, 1e-12);
    EXPECT_NEAR(cond, c.cond, 1e-9);
  }
}

// A x = b through the inverse: A⁻¹ · b gives x back, and A · A⁻¹ the identity.
TEST(Matrix, SolvesASystemThroughItsInverse) {
  // A zero in the top-left corner makes the first pivot need a row exchange.
  const Rows a = {{0, 2, -1, 4}, {3, 0.5, 2, 1}, {1, 1, 0, -2}, {2, -3, 1, 0.25}};
  const Rows x = {{1}, {-2}, {0.5}, {3}};
  TMatrix matrix = Make(a);
  TMatrix b(4, 1);
  // b = A · x is written into a result already sized 4 × 1.
  matrix.Multiply(Make(x), b);

  TMatrix inverse = Make(a);
  double det = 0, cond = 0;
  inverse.Invert(det, cond);
  TMatrix solution(4, 1);
  inverse.Multiply(b, solution);
  ExpectElements(solution, x, 1e-12);

  TMatrix identity(4, 4);
  matrix.Multiply(inverse, identity);
  ExpectElements(identity, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 1e-12);
  EXPECT_GT(cond, 1);
}

// The sentinels 7 and 8 show that a failed inversion leaves det, cond and every element untouched;
// each message names the row whose pivot vanished.
TEST(Matrix, SingularOnlyWhenNoPivotRemainsAndThenUnchanged) {
  struct Case {
    Rows matrix;
    const char* message;
  } const cases[] = {
      {{{1, 2}, {2, 4}}, "Invert: 0 diagonal at row 1"},
      {{{0, 0}, {0, 3}}, "Invert: 0 diagonal at row 0"},
      {{{1, 2, 3}, {2, 4, 6}, {1, 1, 1}}, "Invert: 0 diagonal at row 2"},
  };
  for (const Case& c : cases) {
    TMatrix m = Make(c.matrix);
    double det = 7, cond = 8;
    EXPECT_EQ(MessageOf([&] { m.Invert(det, cond); }), c.message);
    ExpectElements(m, c.matrix, 0);
    EXPECT_EQ(det, 7);
    EXPECT_EQ(cond, 8);
  }

  // A non-square matrix is refused before any output is written.
  TMatrix wide(2, 3);
  double det = 7, cond = 8;
  EXPECT_EQ(MessageOf([&] { wide.Invert(det, cond); }), "Invert: matrix must be square");
  EXPECT_EQ(det, 7);
}

// The rows of a give 1 − 3 = −2 and 4 − 6 = −2.
TEST(Matrix, MultiplyChecksAllThreeShapesBeforeWriting) {
  const TMatrix a = Make({{1, 2, 3}, {4, 5, 6}});
  const TMatrix b = Make({{1}, {0}, {-1}});
  TMatrix product(2, 1);
  a.Multiply(b, product);
  ExpectElements(product, {{-2}, {-2}}, 0);

  TMatrix tall = Make({{9}, {9}, {9}});
  // The factors agree here, but the 3 × 1 result does not fit, so nothing is written to it.
  EXPECT_EQ(MessageOf([&] { a.Multiply(b, tall); }), "Multiply: incompatible arguments");
  ExpectElements(tall, {{9}, {9}, {9}}, 0);
  TMatrix square(2, 2);
  // The inner sizes differ (3 columns against 2 rows).
  EXPECT_EQ(MessageOf([&] { a.Multiply(square, product); }), "Multiply: incompatible arguments");
  ExpectElements(product, {{-2}, {-2}}, 0);

  TMatrix m = Make({{1, 1}, {0, 1}});
  // The expected result is the square of the original matrix.
  m.Multiply(m, m);  // a product onto one of its factors
  ExpectElements(m, {{1, 2}, {0, 1}}, 0);
}

TEST(Matrix, SizesCopiesNormAndIndexChecks) {
  EXPECT_THROW(TMatrix(0, 2), std::invalid_argument);
  TMatrix m(2, 2);
  try {
    // A negative size is refused, and the 2 × 2 zeros stay as they were.
    m.SetSize(3, -1);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Rows, cols must be > 0");
  }
  ExpectElements(m, {{0, 0}, {0, 0}}, 0);
  EXPECT_THROW(m.GetElement(2, 0), std::out_of_range);
  EXPECT_THROW(m.SetElement(0, -1, 1), std::out_of_range);

  const TMatrix source = Make({{1, -2}, {-3, 0.5}});
  // The largest absolute row sum: |−3| + 0.5 = 3.5, against 3 for the first row.
  EXPECT_EQ(source.Norm(), 3.5);
  m.Copy(source);
  ExpectElements(m, {{1, -2}, {-3, 0.5}}, 0);
  EXPECT_TRUE(m.SameSize(source));
  TMatrix other(2, 3);
  EXPECT_FALSE(other.SameSize(source));
  EXPECT_EQ(MessageOf([&] { other.Copy(source); }), "Copy: incompatible argument");
  ExpectElements(other, {{0, 0, 0}, {0, 0, 0}}, 0);

  // Only the diagonal is overwritten; the off-diagonal elements keep their copied values.
  m.SetDiagonal(5);
  ExpectElements(m, {{5, -2}, {-3, 5}}, 0);
}

}  // namespace
}  // namespace quorvan
