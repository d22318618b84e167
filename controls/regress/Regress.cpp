/*
 * Fits ordinary least squares of one map on several others. The fitted values go to a result map
 * and the coefficient table to a report. The setters store the paths and open the outputs;
 * ExecuteRegress checks that there is an output and calls Fit. Fit reads the maps row by row
 * twice: first for means and co-moments over the complete cells, then for the fitted values and
 * the residual sum of squares. The normal equations are factored by Cholesky, and the same factor
 * then yields S⁻¹ column by column for the standard errors.
 */
#include "controls/regress/Regress.h"

#include <cmath>
#include <memory>

#include "controls/common/CoMoments.h"
#include "controls/common/MapRows.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/ReportText.h"
#include "controls/common/Varray.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Regress::ExecuteRegress";

constexpr ErrorTableEntry kRegressEntries[] = {
    {Regress::kNoDependent, "Dependent map not identified"},
    {Regress::kNoIndependent, "No independent map was added"},
    {Regress::kNoOutput, "Neither a result map nor a report file was named"},
    {Regress::kCollinear, "The independent maps are collinear (or one is constant): no unique fit"},
    {Regress::kTooFewCells, "Too few cells with values in every map (%d) for %d coefficients"},
    {0, nullptr},
};
const ErrorTable kRegressTable{&Command::BaseErrorTable(), kRegressEntries};

// The Cholesky factor L (lower, row-major) of the p x p symmetric matrix a, in place; false
// when a pivot falls to a negligible part of its diagonal entry, where the columns are
// linearly dependent (to rounding).
bool Cholesky(std::vector<double>& a, std::size_t p) {
  // Works column by column: the diagonal less the squares already in row j gives the pivot, and
  // the entries below it are divided by the pivot's root. For a = [4 2; 2 2], j = 0 gives root 2
  // and L10 = 2/2 = 1; j = 1 gives d = 2 − 1 = 1 and root 1, so L = [2 0; 1 1]. Only the lower
  // triangle is written, and only the lower triangle is read later.
  for (std::size_t j = 0; j < p; ++j) {
    const double diagonal = a[j * p + j];
    double d = diagonal;
    for (std::size_t k = 0; k < j; ++k) d -= a[j * p + k] * a[j * p + k];
    // The relative test catches dependence that rounding leaves as a tiny positive pivot, and !(x
    // > 0) also refuses NaN.
    if (!(diagonal > 0) || !(d > 1e-10 * diagonal)) return false;
    const double root = std::sqrt(d);
    a[j * p + j] = root;
    for (std::size_t i = j + 1; i < p; ++i) {
      double s = a[i * p + j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i * p + k] * a[j * p + k];
      a[i * p + j] = s / root;
    }
  }
  return true;
}

// x with L Lᵀ x = b.
std::vector<double> Solve(const std::vector<double>& l, std::size_t p, std::vector<double> b) {
  // The first loop solves L z = b by forward substitution in place; the second solves Lᵀ x = z,
  // reading Lᵀ[i][k] as l[k][i]. With L = [2 0; 1 1] and b = (6, 4): z = (3, 1), then x1 = 1 and
  // x0 = (3 − 1)/2 = 1, and [4 2; 2 2](1, 1) = (6, 4).
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= l[i * p + k] * b[k];
    b[i] /= l[i * p + i];
  }
  for (std::size_t i = p; i-- > 0;) {
    for (std::size_t k = i + 1; k < p; ++k) b[i] -= l[k * p + i] * b[k];
    b[i] /= l[i * p + i];
  }
  return b;
}

}  // namespace

Regress::Regress(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Regress::Regress", 1, "");
}

const ErrorTable& Regress::GetErrorTable() const { return kRegressTable; }

bool Regress::SetDependentMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoDependent, "Regress::SetDependentMap", 1, "");
    return false;
  }
  dependent_ = std::string(path);
  return true;
}

bool Regress::SetIndependentMaps(std::vector<std::pair<std::string, std::string>> maps) {
  if (maps.empty()) {
    ReportError(kNoIndependent, "Regress::SetIndependentMaps", 1, "");
    return false;
  }
  independents_ = std::move(maps);
  return true;
}

bool Regress::SetForMap(std::string_view path) {
  // Dropped first, so an empty path or a failed Create leaves no result map, and ExecuteRegress
  // then requires a report instead.
  forMap_.reset();
  if (path.empty()) return true;
  forMap_ = std::make_unique<ResultMap>(rows_, columns_);
  if (forMap_->Create(path, "Regress::SetForMap")) return true;
  forMap_.reset();
  return false;
}

bool Regress::SetToFile(std::string_view path) {
  return path.empty() || report_.Open(*this, "Regress::SetToFile", path);
}

bool Regress::ExecuteRegress() {
  if (dependent_.empty() || independents_.empty()) return false;
  if (!forMap_ && !report_.IsOpen()) {
    ReportError(kNoOutput, kContext, 1, "");
    return false;
  }
  StartProgress("\nFitting the regression");
  if (!Fit()) return false;
  ProgressLineEnd();
  return !report_.IsOpen() || report_.Write(*this, kContext, ReportText(result_));
}

bool Regress::Fit() {
  const std::size_t p = independents_.size();
  const auto width = static_cast<std::size_t>(columns_);
  MapRows maps(rows_, columns_);  // the dependent map, then the independent ones
  if (!maps.Open(dependent_)) return false;
  result_ = RegressResult{};
  result_.dependent = MapNameFor(maps.Header(0).Title(), dependent_);
  result_.cells = std::int64_t(rows_) * columns_;
  // The intercept's entry goes first, so that term j + 1 belongs to independent map j, as the
  // loops below index it.
  result_.terms.push_back({"(Intercept)", 0, 0, 0});
  for (const auto& [path, name] : independents_) {
    if (!maps.Open(path)) return false;
    result_.terms.push_back({name.empty() ? MapNameFor(maps.Header(maps.Count() - 1).Title(), path) : name, 0, 0, 0});
  }

  // Means and co-moments over the cells where every map holds a value; map 0 is y.
  CoMoments moments(p + 1, width);
  for (int row = 0; row < rows_; ++row) {
    maps.Read(row);
    moments.AddRow(maps);
    ProgressMark();
  }
  if (HasErrors()) return false;
  const std::int64_t n = result_.used = moments.Count();
  // Fewer cells than coefficients leaves the fit underdetermined. n = p + 1 is allowed through and
  // fits exactly, leaving no degrees of freedom.
  if (n < std::int64_t(p) + 1) {
    ReportError(kTooFewCells, kContext, 1, "", n, static_cast<long long>(p + 1));
    return false;
  }
  std::vector<double> means(p + 1);
  for (std::size_t m = 0; m <= p; ++m) means[m] = moments.Mean(m);
  const double syy = moments.Product(0, 0);
  std::vector<double> sxx(p * p), sxy(p);
  for (std::size_t i = 0; i < p; ++i) {
    sxy[i] = moments.Product(i + 1, 0);
    for (std::size_t j = 0; j < p; ++j) sxx[i * p + j] = moments.Product(i + 1, j + 1);
  }
  // The factor is made on a copy and kept in l, because it is used again to solve for b and for
  // each column of S⁻¹.
  std::vector<double> l = sxx;
  if (!Cholesky(l, p)) {
    ReportError(kCollinear, kContext, 1, "");
    return false;
  }
  const std::vector<double> b = Solve(l, p, sxy);
  double b0 = means[0];
  for (std::size_t j = 0; j < p; ++j) b0 -= b[j] * means[j + 1];

  // Fitted values wherever the independents hold values; the residuals where y does too.
  if (forMap_) forMap_->SetGeoreference(maps.Header(0));
  std::vector<double> estimate(width);
  std::vector<std::uint8_t> known(width);
  double rss = 0;
  for (int row = 0; row < rows_; ++row) {
    maps.Read(row);
    // Each row starts at b0 and adds bj xj for every map, even in cells where a map is null. Those
    // cells are masked by complete for the residuals and by known for the output.
    std::fill(estimate.begin(), estimate.end(), b0);
    for (std::size_t j = 0; j < p; ++j) {
      const double* x = maps.Values(j + 1);
      for (std::size_t c = 0; c < width; ++c) estimate[c] += b[j] * x[c];
    }
    const std::uint8_t* complete = maps.Complete();
    const double* y = maps.Values(0);
    for (std::size_t c = 0; c < width; ++c)
      if (complete[c]) rss += (y[c] - estimate[c]) * (y[c] - estimate[c]);
    if (forMap_) {
      // Known where every independent map holds a value, whatever y holds.
      std::fill(known.begin(), known.end(), 1);
      for (std::size_t j = 1; j <= p; ++j) {
        const std::uint8_t* present = maps.Present(j);
        for (std::size_t c = 0; c < width; ++c) known[c] &= present[c];
      }
      Varray& out = forMap_->Grid();
      for (std::size_t c = 0; c < width; ++c)
        out.SetCell(known[c] ? estimate[c] : NullCellValue, row, static_cast<int>(c));
    }
    ProgressMark();
  }
  if (HasErrors()) return false;

  result_.degreesOfFreedom = n - std::int64_t(p) - 1;
  // Cells are floats: residuals within the rounding of the values themselves make an exact fit,
  // whose standard errors are 0 and whose t values are undefined, not quotients of noise.
  constexpr double kFloatEpsilon = 1.1920928955078125e-07;
  // Σy² is rebuilt from the deviations as TSS + n ȳ². RSS is compared with it times the square of
  // float epsilon (2⁻²³): with Σy² = 1e6, any RSS up to about 1.4e-8 counts as 0.
  const double sumSquaresY = syy + double(n) * means[0] * means[0];
  if (rss <= sumSquaresY * kFloatEpsilon * kFloatEpsilon) rss = 0;
  // With n = p + 1 there are no degrees of freedom, so s² and every standard error are NaN, and
  // the > 0 tests below then make every t value NaN.
  const double s2 = result_.degreesOfFreedom > 0 ? rss / double(result_.degreesOfFreedom) : std::nan("");
  result_.residualStandardError = std::sqrt(s2);
  result_.rSquared = syy > 0 ? 1 - rss / syy : std::nan("");
  // The intercept's variance factor 1/n + x̄ᵀ S⁻¹ x̄ is gathered while each column of S⁻¹ is
  // solved from a unit vector. bj's own standard error needs only the diagonal entry of its
  // column.
  double intercept = 1.0 / double(n);
  for (std::size_t j = 0; j < p; ++j) {
    std::vector<double> unit(p, 0.0);
    unit[j] = 1;
    const std::vector<double> column = Solve(l, p, unit);  // column j of S⁻¹
    RegressTerm& term = result_.terms[j + 1];
    term.coefficient = b[j];
    term.standardError = std::sqrt(s2 * column[j]);
    term.t = term.standardError > 0 ? b[j] / term.standardError : std::nan("");
    for (std::size_t i = 0; i < p; ++i) intercept += means[i + 1] * column[i] * means[j + 1];
  }
  RegressTerm& constant = result_.terms[0];
  constant.coefficient = b0;
  constant.standardError = std::sqrt(s2 * intercept);
  constant.t = constant.standardError > 0 ? b0 / constant.standardError : std::nan("");

  // The maps are closed before Commit, which finishes the result map; if Commit fails, the whole
  // run returns false.
  maps.Close();
  return !forMap_ || forMap_->Commit(kContext);
}

std::string Regress::ReportText(const RegressResult& r) {
  // Static, reading only its argument, so a stored result can be formatted without running a fit.
  std::string text = "Regression of " + r.dependent + " on ";
  for (std::size_t j = 1; j < r.terms.size(); ++j) text += (j > 1 ? ", " : "") + r.terms[j].name;
  text += "\n\n";
  ReportTable fields({}, 2);
  fields.AddRow({"Cells", ReportCount(r.cells)});
  fields.AddRow({"Cells used (values in every map)", ReportCount(r.used)});
  fields.AddRow({"Cells left out (null in any map)", ReportCount(r.cells - r.used)});
  text += fields.Text() + "\n";
  ReportTable terms({"Term", "Coefficient", "Standard error", "t value"});
  for (const RegressTerm& t : r.terms)
    terms.AddRow({t.name, ReportNumber(t.coefficient), ReportNumber(t.standardError), ReportNumber(t.t)});
  text += terms.Text() + "\n";
  ReportTable fit({}, 2);
  fit.AddRow({"R squared", ReportNumber(r.rSquared)});
  fit.AddRow({"Residual standard error", ReportNumber(r.residualStandardError)});
  fit.AddRow({"Residual degrees of freedom", ReportCount(r.degreesOfFreedom)});
  return text + fit.Text();
}

}  // namespace quorvan
