// The statistics of Composite that need no distinct values (average, total, maximum, minimum,
// standard deviation, coefficient of variation, deviation) run over sums per zone: on random
// maps they give what the statistic of each zone's cells is, as the table of pairs gave it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "controls/common/NumericHelpers.h"
#include "controls/composite/Composite.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// The zone's statistic straight from the Part's accumulation, over its cells.
double Expected(std::int32_t command, double zone, const std::vector<double>& values, double ignoring) {
  double n = 0, sum = 0, maximum = -3.4028234663852886e38, minimum = 3.4028234663852886e38;
  for (double d : values) {
    maximum = std::max(maximum, d);
    minimum = std::min(minimum, d);
    if (NearlyEqual(d, ignoring)) continue;
    sum += d;
    n += 1;
  }
  const double mean = n > 0 ? sum / n : 0;
  double squares = 0;
  for (double d : values)
    if (!NearlyEqual(d, ignoring)) squares += (d - mean) * (d - mean);
  const double deviation = n > 0 ? std::sqrt(squares / n) : 0;
  switch (command) {
    case CompositeAVERAGE: return mean;
    case CompositeTOTAL: return sum;
    case CompositeMAXIMUM: return maximum;
    case CompositeMINIMUM: return minimum;
    case CompositeSTDEV: return deviation;
    case CompositeCOFFVAR: return n > 0 && mean != 0 ? 100 * deviation / mean : 0;
    case CompositeDEVIATION: return zone - mean;
    default: return NullCellValue;
  }
}

TEST(CompositeSums, EachZoneGetsTheStatisticOfItsCells) {
  constexpr int kRows = 67, kColumns = 53;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> zoneOf(0, 5), quarter(-4000, 4000);
  std::uniform_real_distribution<double> unit(0, 1);
  test::TempFolder folder;
  for (double ignoring : {NullCellValue, 0.0}) {
    std::vector<double> zones(kRows * kColumns), data(zones.size());
    std::map<double, std::vector<double>> cellsOf;
    for (std::size_t i = 0; i < zones.size(); ++i) {
      zones[i] = unit(random) < 0.03 ? N : 10.0 * zoneOf(random);
      // Quarters apart: no two distinct values are nearly equal, and sums are exact.
      data[i] = unit(random) < 0.05 ? N : unit(random) < 0.05 ? 0 : quarter(random) / 4.0;
      if (!IsNullCell(zones[i]) && !IsNullCell(data[i])) cellsOf[zones[i]].push_back(data[i]);
    }
    WriteMap(folder / "zones.v", kRows, kColumns, zones);
    WriteMap(folder / "data.v", kRows, kColumns, data);
    for (std::int32_t command : {CompositeAVERAGE, CompositeTOTAL, CompositeMAXIMUM, CompositeMINIMUM,
                                 CompositeSTDEV, CompositeCOFFVAR, CompositeDEVIATION}) {
      SCOPED_TRACE(command);
      {
        Composite op(kRows, kColumns);
        ASSERT_TRUE(op.SetForMap((folder / "out.v").string()) && op.SetTemplateMap((folder / "zones.v").string()) &&
                    op.SetDataMap((folder / "data.v").string()) && op.SetCommand(command) &&
                    op.SetIgnoring(ignoring));
        ASSERT_TRUE(op.ExecuteComposite()) << ::testing::PrintToString(test::PopModuleErrors());
      }
      const std::vector<float> cells = ReadMap(folder / "out.v", kRows, kColumns);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (IsNullCell(zones[i]) || NearlyEqual(zones[i], ignoring)) continue;
        const double expected = Expected(command, zones[i], cellsOf[zones[i]], ignoring);
        // The spreads are summed in another order than the table's: the same to a float's last
        // digit; every other statistic to the bit.
        if (command == CompositeSTDEV || command == CompositeCOFFVAR)
          ASSERT_NEAR(cells[i], expected, std::abs(expected) * 1e-6) << "cell " << i;
        else
          ASSERT_EQ(cells[i], static_cast<float>(expected)) << "cell " << i;
      }
    }
  }
}

}  // namespace
}  // namespace quorvan
