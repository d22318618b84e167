#pragma once
// The texts of the reports that controls write: numbers without the locale, and tables in a
// fixed layout that stays readable whatever the numbers (each column as wide as its widest
// text), so that every number can be read back.

#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// A statistic: 8 significant digits ("12.345678", "1.5e-09"), or, for a value a float holds
// exactly (a cell's value), the shortest text that reads back as that float; NaN is
// "undefined", infinities "infinite" and "-infinite".
std::string ReportNumber(double value);
// A cell value as the map holds it, exactly (shortest float text).
std::string ReportValue(float value);
std::string ReportCount(long long count);
// A percentage with two decimals ("12.50"); NaN is "undefined".
std::string ReportPercent(double percent);

// How a report names a map: the title in its header (the engine writes the layer's name
// there), else its file's name.
std::string MapNameFor(std::string_view title, std::string_view path);

// Rows of texts under optional headings: the first `leftAligned` columns (labels) aligned
// left, the others (numbers) right, columns two blanks apart, a rule of dashes under the
// headings. Every line ends with "\n" and starts with `indent` blanks.
class ReportTable {
 public:
  ReportTable() = default;
  explicit ReportTable(std::vector<std::string> headings, std::size_t leftAligned = 1)
      : headings_(std::move(headings)), leftAligned_(leftAligned) {}
  void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  std::string Text(int indent = 0) const;

 private:
  std::vector<std::string> headings_;
  std::size_t leftAligned_ = 1;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace quorvan
