#pragma once
// The Regress operation: ordinary least squares of a dependent map on independent maps.
//
// Definition: over the n cells where the dependent and every independent map hold a value,
// the coefficients b0 (intercept), b1 .. bp minimise Σ(y − b0 − Σ bj xj)². They are found from
// the cross-products of the deviations from the means, S b = s (Cholesky), b0 = ȳ − Σ bj x̄j.
// With RSS = Σ(y − ŷ)² and TSS = Σ(y − ȳ)² over those cells:
//   residual variance s² = RSS / (n − p − 1), residual standard error √s²
//   standard errors      √(s² [S⁻¹]jj) for bj, √(s² (1/n + x̄ᵀ S⁻¹ x̄)) for b0
//   t values             b / standard error
//   R squared            1 − RSS / TSS (undefined when the dependent map has no spread)
// With n = p + 1 the fit is exact and the standard errors undefined. Collinear independent
// maps (one of them constant among them) have no unique fit and are refused, as are fewer
// than p + 1 cells. The result map (ForMap) holds the fitted value b0 + Σ bj xj in every cell
// where all independent maps hold a value, whether or not the dependent map does; other cells
// are null. The report (ToFile, optional) names the dependent map by its header's title and
// each independent map by the name it was added with.
//
// Contract: the maps are read in three passes in file order; the result map and the report are
// written beside their destinations and renamed into place only when complete. Failures are
// fatal records and a false result.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/ReportFile.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

struct RegressTerm {
  std::string name;
  double coefficient = 0;
  double standardError = 0;
  double t = 0;
};

struct RegressResult {
  std::string dependent;
  std::int64_t cells = 0;
  std::int64_t used = 0;
  std::vector<RegressTerm> terms;  // the intercept first
  double rSquared = 0;
  double residualStandardError = 0;
  std::int64_t degreesOfFreedom = 0;
};

class Regress : public Command {
 public:
  static constexpr std::int32_t kNoDependent = 20;
  static constexpr std::int32_t kNoIndependent = 21;
  static constexpr std::int32_t kNoOutput = 22;
  static constexpr std::int32_t kCollinear = 23;
  static constexpr std::int32_t kTooFewCells = 24;

  Regress(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetDependentMap(std::string_view path);  // code 20 when empty
  // (file, name) pairs in the order they were added; code 21 when there are none.
  bool SetIndependentMaps(std::vector<std::pair<std::string, std::string>> maps);
  bool SetForMap(std::string_view path);        // empty: no result map; 12 when it cannot be written
  bool SetToFile(std::string_view path);        // empty: no report; 12 when it cannot be written
  bool ExecuteRegress();                        // code 22 when neither was given

  const RegressResult& Result() const { return result_; }
  static std::string ReportText(const RegressResult& result);

 private:
  bool Fit();

  std::int32_t rows_;
  std::int32_t columns_;
  std::string dependent_;
  std::vector<std::pair<std::string, std::string>> independents_;
  std::unique_ptr<ResultMap> forMap_;  // made when handed over
  ReportFile report_;
  RegressResult result_;
};

}  // namespace quorvan
