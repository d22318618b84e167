// The units of a statistic follow its keyword in the control's list, whatever code the list
// gives it: every keyword of SCAN, COMPOSITE and ANALYZE over values in metres.
#include "engine/OperandUnits.h"

#include <gtest/gtest.h>

#include "engine/OperationArguments.h"

namespace quorvan {
namespace {

TEST(StatisticUnits, EveryKeywordOfEveryListHasTheUnitsOfItsStatistic) {
  const struct {
    const std::vector<TKeyword>* keywords;
    TStatisticKind (*kind)(int);
    std::vector<std::pair<const char*, const char*>> units;  // keyword, units over metres
  } lists[] = {
      {&StatisticKeywords,
       ScanStatisticKind,
       {{"AVERAGE", "m"}, {"STDEV", "m"}, {"COFFVAR", "%"}, {"TOTAL", "m"}, {"MAXIMUM", "m"}, {"MINIMUM", "m"},
        {"MEDIAN", "m"}, {"MAJORITY", "m"}, {"MINORITY", "m"}, {"DIVERSITY", "count"}, {"DEVIATION", "m"},
        {"PROPORTION", "%"}}},
      {&AnalyzeKeywords,
       AnalyzeStatisticKind,
       {{"MEAN", "m"}, {"VARIANCE", "(m)^2"}, {"STDDEV", "m"}, {"SKEW", ""}, {"KURTOSIS", ""}, {"MINIMUM", "m"},
        {"MAXIMUM", "m"}, {"RANGE", "m"}, {"COEFFVAR", ""}, {"MEDIAN", "m"}, {"AVGDEV", "m"}, {"MEDDEV", "m"},
        {"MAJORITY", "m"}, {"MINORITY", "m"}, {"VARIETY", "count"}, {"ALLSTATS", "m"}}},
  };
  for (const auto& list : lists) {
    ASSERT_EQ(list.units.size(), list.keywords->size()) << "a keyword without its expected units";
    for (const auto& [word, units] : list.units) {
      SCOPED_TRACE(word);
      const std::optional<int> code = FindKeyword(*list.keywords, QLatin1String(word));
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(StatisticUnits(list.kind(*code), QStringLiteral("m")), QLatin1String(units));
    }
  }
  EXPECT_TRUE(StatisticRulesNotInTheirLists().empty());
}

}  // namespace
}  // namespace quorvan
