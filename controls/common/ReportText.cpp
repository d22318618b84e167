/*
 * Formats numbers, counts and percentages for reports, names maps and lays out tables.
 * ReportNumber tries ever more digits until the text reads back as the float; ReportTable::Text
 * measures every cell before writing any line, so that columns line up.
 */
#include "controls/common/ReportText.h"

#include <algorithm>
#include <cmath>

#include "platform/text/NumberText.h"

namespace quorvan {

std::string ReportNumber(double value) {
  if (std::isnan(value)) return "undefined";
  if (std::isinf(value)) return value > 0 ? "infinite" : "-infinite";
  // Both 0 and -0 compare equal to 0, so both end here.
  if (value == 0) return "0";  // never "-0"
  // A value a cell holds (a float) is written as the float reads, not with the float's
  // rounding error in its eighth digit (349.86, not 349.85999).
  const float asFloat = static_cast<float>(value);
  // Only values a float holds exactly pass this test: the double 0.1 is not a float, so it goes
  // straight to the 8-digit text.
  if (std::isfinite(asFloat) && static_cast<double>(asFloat) == value) {
    // The fewest digits that read back as the float, whole numbers written out in full.
    const int whole = std::abs(value) >= 1 ? static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1 : 1;
    // Starting at the count of integer digits keeps 1234567 from being tried as 1.2e+06. For
    // 349.86f, whole is 3, so "350" and "349.9" fail and "349.86" reads back. Above nine integer
    // digits, every precision from 1 is tried.
    const int least = whole <= 9 ? whole : 1;
    for (int digits = least; digits <= 9; ++digits) {
      const std::string text = FormatGeneral(value, digits);
      float back = 0;
      if (ParseFloat(text, back) && back == asFloat) return text;
    }
  }
  // The fallback, also used when no precision up to 9 read back as the float.
  return FormatGeneral(value, 8);
}

std::string ReportValue(float value) {
  if (value == 0) return "0";
  return FormatShortest(value);
}

std::string ReportCount(long long count) { return FormatInt(count); }

std::string ReportPercent(double percent) {
  if (std::isnan(percent)) return "undefined";
  const std::string text = FormatFixed(percent, 2);
  // A small negative value such as -0.001 formats as "-0.00", which is written as "0.00".
  return text == "-0.00" ? "0.00" : text;
}

std::string MapNameFor(std::string_view title, std::string_view path) {
  if (!title.empty()) return std::string(title);
  const auto slash = path.find_last_of('/');
  // A path without a slash is used whole; a path ending in a slash gives an empty name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ReportTable::Text(int indent) const {
  std::size_t columns = headings_.size();
  // The table is as wide as its longest row or its headings, and shorter rows are padded with
  // empty cells.
  for (const auto& row : rows_) columns = std::max(columns, row.size());
  std::vector<std::size_t> widths(columns, 0);
  auto measure = [&](const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].size());
  };
  measure(headings_);
  for (const auto& row : rows_) measure(row);

  std::string text;
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string empty;
      const std::string& cell = c < cells.size() ? cells[c] : empty;
      // This never underflows, because widths were measured over every cell, headings included.
      const std::size_t pad = widths[c] - cell.size();
      if (c > 0) out += "  ";
      if (c < leftAligned_) {
        out += cell;
        out.append(pad, ' ');
      } else {
        out.append(pad, ' ');
        out += cell;
      }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    text += out;
    text += '\n';
  };
  if (!headings_.empty()) {
    line(headings_);
    std::vector<std::string> rule;
    // Each rule cell is a column's width of dashes.
    for (std::size_t w : widths) rule.emplace_back(w, '-');
    line(rule);
  }
  for (const auto& row : rows_) line(row);
  return text;
}

}  // namespace quorvan
