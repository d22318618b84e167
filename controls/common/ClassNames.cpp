#include "controls/common/ClassNames.h"

#include <algorithm>

#include "controls/common/ReportText.h"
#include "platform/text/NumberText.h"

namespace quorvan {

bool ClassNames::Parse(std::string_view text) {
  names_.clear();
  std::vector<std::pair<float, std::string>> names;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    float value = 0;
    if (tab == std::string_view::npos || !ParseFloat(line.substr(0, tab), value)) return false;
    names.emplace_back(value, std::string(line.substr(tab + 1)));
  }
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  names_ = std::move(names);
  return true;
}

std::string ClassNames::Text(double value) const {
  const float v = static_cast<float>(value);
  const auto found = std::lower_bound(names_.begin(), names_.end(), v,
                                      [](const auto& entry, float x) { return entry.first < x; });
  if (found != names_.end() && found->first == v) return found->second;
  return ReportValue(v);
}

}  // namespace quorvan
