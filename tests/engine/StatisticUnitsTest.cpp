// The units of a statistic follow its keyword in the control's list, whatever code the list
// gives it: every keyword of SCAN, COMPOSITE and ANALYZE.
#include "engine/OperandUnits.h"

#include <gtest/gtest.h>

#include "engine/OperationArguments.h"

namespace quorvan {
namespace {

TEST(StatisticUnits, EveryKeywordOfEveryListHasTheKindOfItsStatistic) {
  using K = TStatisticKind;
  const struct {
    const std::vector<TKeyword>* keywords;
    TStatisticKind (*kind)(int);
    std::vector<std::pair<const char*, TStatisticKind>> kinds;
  } lists[] = {
      {&StatisticKeywords,
       ScanStatisticKind,
       {{"AVERAGE", K::Measure}, {"STDEV", K::Measure}, {"COFFVAR", K::Share}, {"TOTAL", K::Measure},
        {"MAXIMUM", K::Measure}, {"MINIMUM", K::Measure}, {"MEDIAN", K::Measure}, {"MAJORITY", K::Measure},
        {"MINORITY", K::Measure}, {"DIVERSITY", K::Count}, {"DEVIATION", K::Measure}, {"PROPORTION", K::Share}}},
      {&AnalyzeKeywords,
       AnalyzeStatisticKind,
       {{"MEAN", K::Measure}, {"VARIANCE", K::Square}, {"STDDEV", K::Measure}, {"SKEW", K::Ratio},
        {"KURTOSIS", K::Ratio}, {"MINIMUM", K::Measure}, {"MAXIMUM", K::Measure}, {"RANGE", K::Measure},
        {"COEFFVAR", K::Ratio}, {"MEDIAN", K::Measure}, {"AVGDEV", K::Measure}, {"MEDDEV", K::Measure},
        {"MAJORITY", K::Measure}, {"MINORITY", K::Measure}, {"VARIETY", K::Count}, {"ALLSTATS", K::Measure}}},
  };
  for (const auto& list : lists) {
    ASSERT_EQ(list.kinds.size(), list.keywords->size()) << "a keyword without its expected kind";
    for (const auto& [word, kind] : list.kinds) {
      SCOPED_TRACE(word);
      const std::optional<int> code = FindKeyword(*list.keywords, QLatin1String(word));
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(list.kind(*code), kind);
    }
  }
  EXPECT_TRUE(StatisticRulesNotInTheirLists().empty());
}

}  // namespace
}  // namespace quorvan
