/*
 * Computes, for a map of rows by columns, each cell's distance to the nearest source cell of
 * SpanMap and writes it to ForMap. The setters check and store the inputs, and SetSpanMap packs
 * the sources into a bit array that SourceRow unpacks one row at a time. ExecuteSpan needs SpanMap
 * and ForMap set first. It runs either the exact transform or the chamfer one over the result
 * grid, and commits only when that run succeeds.
 */
#include "controls/span/Span.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/common/DistanceTransform.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"

namespace quorvan {
namespace {

// Codes not listed here fall through to Command's base table; the {0, nullptr} entry ends the
// list.
constexpr ErrorTableEntry kSpanEntries[] = {
    {Span::kNotSet, "SpanMap and ForMap must be set before calling Span"},
    {Span::kBadWithin, "Within value must be greater than 0"},
    {Span::kBadScale, "Scale must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kSpanTable{&Command::BaseErrorTable(), kSpanEntries};

constexpr float kSqrt2 = 1.41421356f;
// Infinity marks unreached cells in the chamfer passes, so any finite neighbour plus a step beats
// it.
constexpr float kFar = std::numeric_limits<float>::infinity();

}  // namespace

Span::Span(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns), result_(rows, columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Span::Span", 1, "");
}

const ErrorTable& Span::GetErrorTable() const { return kSpanTable; }

bool Span::SetSpanMap(std::string_view path) {
  // Cleared first, so a refused or failed read leaves ExecuteSpan refusing to run.
  haveSources_ = false;
  if (path.empty()) {
    ReportError(kNotSet, "Span::SetSpanMap", 1, "");
    return false;
  }
  const std::size_t width = static_cast<std::size_t>(columns_);
  // Each row starts on a fresh word: 100 columns take (100 + 63) / 64 = 2 words, bits 0 to 63 in
  // the first and 64 to 99 in the second.
  wordsPerRow_ = (width + 63) / 64;
  sources_.assign(static_cast<std::size_t>(rows_) * wordsPerRow_, 0);
  haveSources_ = ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    std::uint64_t* words = sources_.data() + static_cast<std::size_t>(row) * wordsPerRow_;
    // Only cells that are neither 0 nor null become sources.
    for (std::size_t x = 0; x < width; ++x)
      if (cells[x] != 0 && !IsNullCell(cells[x])) words[x >> 6] |= std::uint64_t{1} << (x & 63);
  });
  return haveSources_;
}

bool Span::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, "Span::SetForMap", 1, "");
    return false;
  }
  return result_.Create(path, "Span::SetForMap");
}

bool Span::SetWithin(std::int32_t cells) {
  if (cells < 1) {
    ReportError(kBadWithin, "Span::SetWithin", 1, "");
    return false;
  }
  within_ = cells;
  return true;
}

bool Span::SetPrecisely(bool precisely) {
  precisely_ = precisely;
  return true;
}

bool Span::SetScale(double scale) {
  // Written negated so that NaN, for which every comparison is false, is refused along with 0,
  // negatives and infinity.
  if (!(scale > 0) || !std::isfinite(scale)) {
    ReportError(kBadScale, "Span::SetScale", 1, "");
    return false;
  }
  scale_ = scale;
  return true;
}

bool Span::ExecuteSpan() {
  if (!haveSources_ || !result_.Made()) {
    ReportError(kNotSet, "Span::ExecuteSpan", 1, "");
    return false;
  }
  StartProgress("Span Working\n");
  // A failed row read or write returns before Commit, so nothing is committed.
  if (!(precisely_ ? Euclidean() : Chamfer())) return false;
  return result_.Commit("Span::ExecuteSpan");
}

void Span::SourceRow(std::int32_t row, std::uint8_t* sources) const {
  const std::uint64_t* words = sources_.data() + static_cast<std::size_t>(row) * wordsPerRow_;
  // Column x is bit x & 63 of word x >> 6: column 70 is bit 6 of the row's second word.
  for (std::size_t x = 0; x < static_cast<std::size_t>(columns_); ++x) sources[x] = words[x >> 6] >> (x & 63) & 1;
}

// The column distances down the map first (each row into the result), then up it, each row
// finished along itself and written over its first-pass row. In cells first, beyond `within`
// NaN (written as null), then times Scale.
bool Span::Euclidean() {
  Varray& grid = result_.Grid();
  const std::size_t width = static_cast<std::size_t>(columns_);
  RowEnvelope envelope(rows_, columns_);
  const std::uint32_t far = envelope.Far();
  std::vector<std::uint8_t> sources(width);
  std::vector<std::uint32_t> g(width), passed(width), squared(width);  // passed: the row before
  std::vector<float> cells(width);
  for (std::int32_t row = 0; row < rows_; ++row) {
    SourceRow(row, sources.data());
    for (std::size_t x = 0; x < width; ++x) {
      // Vertical distance to the nearest source at or above: 0 on a source, else one more than the
      // row above, capped at far; row 0 has nothing above.
      g[x] = sources[x] ? 0 : row > 0 ? std::min(passed[x] + 1, far) : far;
      cells[x] = static_cast<float>(g[x]);  // exact: at most rows + columns
    }
    if (!grid.SetRow(row, cells.data())) return false;
    // Afterwards passed holds this row for the next one down.
    g.swap(passed);
  }
  // The cut is made on squared integers in 64 bits: Within 3 gives 9, so squared 9 (3 cells) is
  // kept and 10 becomes NaN.
  const std::uint64_t reach = static_cast<std::uint64_t>(within_) * static_cast<std::uint64_t>(within_);
  for (std::int32_t row = rows_ - 1; row >= 0; --row) {
    if (!grid.GetRow(row, cells.data())) return false;
    for (std::size_t x = 0; x < width; ++x) {
      g[x] = static_cast<std::uint32_t>(cells[x]);
      // Adding the row below plus one makes this the distance to the nearest source in the column
      // above or below; the bottom row has nothing below.
      if (row + 1 < rows_) g[x] = std::min(g[x], passed[x] + 1);
    }
    envelope.Transform(g.data(), squared.data());
    for (std::size_t x = 0; x < width; ++x)
      cells[x] = squared[x] <= reach ? static_cast<float>(std::sqrt(static_cast<double>(squared[x])) * scale_) : NAN;
    if (!grid.SetRow(row, cells.data())) return false;
    g.swap(passed);
  }
  return true;
}

// Down and right from the cells above and to the left, each row into the result (kFar as the
// null value it is stored as), then up and left from the others, over the first-pass rows.
bool Span::Chamfer() {
  Varray& grid = result_.Grid();
  const std::size_t width = static_cast<std::size_t>(columns_);
  std::vector<std::uint8_t> sources(width);
  std::vector<float> here(width), passed(width), cells(width);  // passed: the row before
  float* d = here.data();
  for (std::int32_t row = 0; row < rows_; ++row) {
    SourceRow(row, sources.data());
    // Row 0 has no row above, so only the left neighbour counts there.
    const float* up = row > 0 ? passed.data() : nullptr;
    for (std::size_t x = 0; x < width; ++x) {
      float best = sources[x] ? 0.0f : kFar;
      if (x > 0) best = std::min(best, d[x - 1] + 1);
      if (up) {
        best = std::min(best, up[x] + 1);
        if (x > 0) best = std::min(best, up[x - 1] + kSqrt2);
        if (x + 1 < width) best = std::min(best, up[x + 1] + kSqrt2);
      }
      d[x] = best;
    }
    if (!grid.SetRow(row, d)) return false;
    here.swap(passed);
    // The swap exchanges the buffers, so d must be re-pointed, or the next row would overwrite the
    // row just kept as passed.
    d = here.data();
  }
  // A small margin keeps a path of exactly `within` inside despite float rounding.
  const float reach = static_cast<float>(within_) * (1 + 1e-6f);
  for (std::int32_t row = rows_ - 1; row >= 0; --row) {
    if (!grid.GetRow(row, d)) return false;
    for (std::size_t x = 0; x < width; ++x)
      if (IsNullCell(d[x])) d[x] = kFar;
    const float* down = row + 1 < rows_ ? passed.data() : nullptr;
    // Right to left; x-- > 0 runs x from width - 1 down to 0 without wrapping the unsigned index.
    for (std::size_t x = width; x-- > 0;) {
      float best = d[x];
      if (x + 1 < width) best = std::min(best, d[x + 1] + 1);
      if (down) {
        best = std::min(best, down[x] + 1);
        if (x + 1 < width) best = std::min(best, down[x + 1] + kSqrt2);
        if (x > 0) best = std::min(best, down[x - 1] + kSqrt2);
      }
      d[x] = best;
      // d keeps the unscaled distance for the next row up. With Within 3 and Scale 2, a best of 1
      // + kSqrt2 ≈ 2.414 is kept and written as about 4.83.
      cells[x] = best <= reach ? static_cast<float>(best * scale_) : NAN;
    }
    if (!grid.SetRow(row, cells.data())) return false;
    here.swap(passed);
    d = here.data();
  }
  return true;
}

}  // namespace quorvan
