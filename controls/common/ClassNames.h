#pragma once
// The names of a categorical map's classes, as a host hands them to a report: one class a
// line, its value, a tab and its name ("2\tSilt Loam"). The value is the number the map's cells
// hold for the class; a report prints a class by its name, and a value without a name as the
// number the cell holds.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvan {

class ClassNames {
 public:
  // False, keeping no names, when a line holds no tab or no number before it.
  bool Parse(std::string_view text);
  bool Empty() const { return names_.empty(); }
  // The name of a cell value (cells are floats: a value names the float it reads as), or
  // the value's shortest text.
  std::string Text(double value) const;

 private:
  std::vector<std::pair<float, std::string>> names_;  // ascending by value
};

}  // namespace quorvan
