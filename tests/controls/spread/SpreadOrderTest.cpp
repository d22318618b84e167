// Cells settled cheapest first against the ring rule: on random maps of friction, surface and
// control, from start maps and start points, in each mode and with limits that bite, the two
// give the same map to the bit wherever the cheapest-first order is chosen, and the choice
// keeps the rings wherever a rule depends on them.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "controls/common/Varray.h"
#include "controls/spread/Spread.h"
#include "tests/controls/spread/SpreadMaps.h"
#include "tests/support/TempFolder.h"

using namespace quorvan;
using namespace quorvan::spread_test;

namespace {

struct OrderCase {
  std::string name;
  int rows, columns;
  std::int32_t mode = SpreadSIMPLY;
  double to = 32767;
  bool startMap = false;   // starts from a map of zones, else from points
  bool stops = false;
  double frictionLow = 1;  // friction drawn from [low, high], some cells blocked
  bool surface = false, control = false, downhill = false, across = false;
  bool queueExpected = true;
};

// The run's cells, bit for bit, and whether it went cheapest first.
struct Outcome {
  std::vector<std::uint32_t> bits;
  bool cheapest = false;
};

class SpreadOrderTest : public ::testing::Test {
 protected:
  SpreadOrderTest() { ClearModuleErrors(); }

  void WriteInputs(const OrderCase& c, unsigned seed) {
    std::mt19937 random(seed);
    const std::size_t n = std::size_t(c.rows) * c.columns;
    std::uniform_real_distribution<double> friction(c.frictionLow, 5), elevation(0, 100), unit(0, 1);
    std::vector<double> f(n), s(n), k(n), start(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const double roll = unit(random);
      f[i] = roll < 0.04 ? 0 : roll < 0.06 ? N : static_cast<float>(friction(random));
      s[i] = unit(random) < 0.02 ? N : std::floor(elevation(random));
      k[i] = static_cast<double>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    // A start zone of a few cells, and start points with values of their own.
    for (int row = c.rows / 3; row < c.rows / 3 + 3; ++row)
      for (int column = c.columns / 4; column < c.columns / 4 + 2; ++column)
        start[std::size_t(row) * c.columns + column] = 1 + unit(random) * 3;
    points_.clear();
    for (int i = 0; i < 4; ++i)
      points_.push_back({static_cast<std::int16_t>(random() % c.rows), static_cast<std::int16_t>(random() % c.columns),
                         std::floor(unit(random) * 4), 0});
    stops_ = {{static_cast<std::int16_t>(c.rows - 2), static_cast<std::int16_t>(c.columns - 3), 0, 0}};
    WriteMap(folder / "friction.v", c.rows, c.columns, f);
    WriteMap(folder / "surface.v", c.rows, c.columns, s);
    WriteMap(folder / "control.v", c.rows, c.columns, k);
    WriteMap(folder / "start.v", c.rows, c.columns, start);
  }

  Outcome Run(const OrderCase& c, Spread::Order order) {
    Outcome outcome;
    {
      Spread spread(c.rows, c.columns);
      spread.SetOrder(order);
      EXPECT_TRUE(spread.SetForFile((folder / "out.v").string()));
      spread.SetMode(c.mode);
      spread.SetScale(1);
      spread.SetExtend(false);
      spread.SetMapName("Cost");
      spread.SetSpreadTo(c.to);
      spread.SetDownhill(c.downhill);
      spread.SetAcross(c.across);
      if (c.startMap) {
        spread.SetStartFile((folder / "start.v").string());
      } else {
        std::vector<SpreadPoint> points = points_;
        spread.SetStartList(&points);
      }
      if (c.stops) spread.SetStopList(&stops_);
      spread.SetThruFile((folder / "friction.v").string());
      if (c.surface) spread.SetOverFile((folder / "surface.v").string());
      if (c.control) spread.SetControlFile((folder / "control.v").string());
      EXPECT_TRUE(spread.ExecuteSpread()) << c.name;
      outcome.cheapest = spread.UsedCheapestFirst();
    }
    for (float cell : ReadMap(folder / "out.v", c.rows, c.columns)) {
      std::uint32_t bits;
      std::memcpy(&bits, &cell, sizeof bits);
      outcome.bits.push_back(bits);
    }
    ClearModuleErrors();
    return outcome;
  }

  test::TempFolder folder;
  std::vector<SpreadPoint> points_;
  std::vector<SpreadPoint> stops_;
};

TEST_F(SpreadOrderTest, CheapestFirstGivesTheMapsOfTheRings) {
  const std::vector<OrderCase> cases = {
      {.name = "simply from points", .rows = 23, .columns = 31},
      {.name = "simply from a start zone", .rows = 23, .columns = 31, .startMap = true},
      {.name = "a limit that bites", .rows = 29, .columns = 26, .to = 9},
      {.name = "a limit of one ring", .rows = 17, .columns = 19, .to = 1},
      {.name = "explicitly", .rows = 23, .columns = 31, .mode = SpreadEXPLICITLY, .to = 40},
      {.name = "explicitly from a start zone", .rows = 23, .columns = 31, .mode = SpreadEXPLICITLY, .startMap = true},
      {.name = "downhill only", .rows = 21, .columns = 24, .surface = true, .downhill = true},
      {.name = "uphill across", .rows = 21, .columns = 24, .surface = true, .across = true},
      {.name = "directions of a control map", .rows = 21, .columns = 24, .control = true},
      {.name = "everything at once", .rows = 27, .columns = 33, .mode = SpreadEXPLICITLY, .to = 25, .startMap = true,
       .surface = true, .control = true, .downhill = true, .across = true},
      // Where a rule depends on the rings, the rings are kept.
      {.name = "weighted", .rows = 23, .columns = 31, .mode = SpreadWEIGHTED, .queueExpected = false},
      {.name = "stop points", .rows = 23, .columns = 31, .to = 60, .stops = true, .queueExpected = false},
      {.name = "friction below one", .rows = 23, .columns = 31, .to = 12, .frictionLow = 0.25,
       .queueExpected = false},
  };
  unsigned seed = 11;
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int repeat = 0; repeat < 3; ++repeat) {
      WriteInputs(c, seed++);
      const Outcome rings = Run(c, Spread::Order::Rings);
      const Outcome chosen = Run(c, Spread::Order::Chosen);
      EXPECT_FALSE(rings.cheapest);
      EXPECT_EQ(chosen.cheapest, c.queueExpected);
      EXPECT_EQ(chosen.bits, rings.bits);
      if (c.queueExpected) {
        EXPECT_EQ(Run(c, Spread::Order::Cheapest).bits, rings.bits);
      }
    }
  }
}

}  // namespace
