// Contours: the traced chains of small known surfaces, and the regions of the MapInfo table
// read back through OGR.
#include "mapsets/export/Contours.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <stdexcept>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/VectorFileChecks.h"
#include "tests/mapsets/NullCellTables.h"

namespace quorvan {
namespace {

using namespace quorvan::test;

using mapsets_tests::N;

// One range of a theme; a range without a label has an empty one.
struct Range {
  double min, max;
  TColor color;
  const char* label = "";
};

class ContoursTest : public ::testing::Test {
 protected:
  // Rows from the south, each from the west; cells 0.001 degrees square from (41, -96).
  TGrid& Layer(const std::vector<std::vector<double>>& rows, bool numeric = true) {
    set.RestoreGeometry({.Cells = {.West = -96,
                                   .South = 41,
                                   .CellWidth = 0.001,
                                   .CellHeight = 0.001,
                                   .Columns = static_cast<int>(rows.front().size()),
                                   .Rows = static_cast<int>(rows.size())}});
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetNumeric(numeric);
    // Cells are indexed column first, then row, each from 1, so value rows[r][c] lands at
    // Cells()[c + 1][r + 1].
    const TGrid::TEdit edit = layer.Edit();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c) edit.Cells()[int(c) + 1][r + 1] = rows[r][c];
    return layer;
  }

  static void SetRanges(TGridTheme& theme, const std::vector<Range>& ranges) {
    for (const Range& r : ranges) {
      // A new range is appended to the theme, so its index is the count less one.
      theme.AddRange();
      const int i = theme.GetRangeCount() - 1;
      theme.SetRangeBounds(i, r.min, r.max);
      // Each range's value is set to its lower bound, the value a categorical layer's cells are
      // matched by.
      theme.GetRangeItem(i).SetValue(r.min);  // a category's value, for categorical layers
      theme.SetRangeColor(i, r.color);
      theme.SetRangeLabel(i, r.label);
    }
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  host::FakeHost host;
  TGridSet set;
  TGridTheme theme;
};

// A chain counts as closed when it has more than two points and its ends meet within 1e-12.
bool Closed(const TContourChain& chain) {
  return chain.size() > 2 && std::abs(chain.front().X - chain.back().X) < 1e-12 &&
         std::abs(chain.front().Y - chain.back().Y) < 1e-12;
}

// Points are collected into a set, so a closed chain's repeated end point counts only once.
std::size_t DistinctPoints(const TContourChain& chain) {
  std::set<std::pair<double, double>> points;
  for (const TContourPoint& p : chain) points.insert({p.X, p.Y});
  return points.size();
}

// A ring starts at each '(' not followed by another '('. In "POLYGON ((a),(b))" that is the second
// and third parentheses, so the count is 2.
int RingCount(const std::string& wkt) {
  int rings = 0;
  for (std::size_t at = wkt.find('('); at != std::string::npos; at = wkt.find('(', at + 1))
    if (at + 1 < wkt.size() && wkt[at + 1] != '(') ++rings;
  return rings;
}

TEST_F(ContoursTest, ASingleCellIsRingedOneSixthOfTheWayFromItsNeighbours) {
  TGrid& layer = Layer({{N, N, N}, {N, 5, N}, {N, N, N}});
  SetRanges(theme, {{0, 10, 0x0000FF}});
  const auto levels = TraceContours(layer, theme);
  // One range gives two levels, 0 and 10, and an empty list follows them.
  ASSERT_EQ(levels.size(), 3u) << "two levels and the empty list after them";
  EXPECT_TRUE(levels[1].empty()) << "no cell reaches 10";
  EXPECT_TRUE(levels[2].empty());
  ASSERT_EQ(levels[0].size(), 1u);
  const double s = 1.0 / 6;
  // Coordinates are in cell units, with cell centres on whole numbers, so (2, 2) is the 5. The
  // ring runs south, east, north, west, and back to south.
  const std::vector<std::pair<double, double>> expected = {{2, 1 + s}, {3 - s, 2}, {2, 3 - s}, {1 + s, 2}, {2, 1 + s}};
  ASSERT_EQ(levels[0][0].size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(levels[0][0][i].X, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(levels[0][0][i].Y, expected[i].second) << i;
  }

  layer.SaveContours(Path("Cell.tab"), theme);
  // The fake host records the progress caption, the file name shown, and that progress was closed
  // once.
  EXPECT_EQ(host.progress.caption, "Saving Contours");
  EXPECT_EQ(host.progress.message, "Cell.tab");
  EXPECT_EQ(host.progress.closes, 1);
  const OgrLayer ogr = ReadWithOgr(Path("Cell.tab"));
  ASSERT_EQ(ogr.features.size(), 1u);
  EXPECT_EQ(ogr.fieldNames, (std::vector<std::string>{"FROM", "TO", "RANGE"}));
  EXPECT_EQ(std::stod(ogr.features[0].fields.at("FROM")), 0);
  EXPECT_EQ(std::stod(ogr.features[0].fields.at("TO")), 10);
  EXPECT_EQ(ogr.features[0].fields.at("RANGE"), "0 to 10");
  // Colour 0x0000FF holds red in its low byte, so it is written as fill #ff0000.
  EXPECT_NE(ogr.features[0].style.find("fc:#ff0000"), std::string::npos) << ogr.features[0].style;
  std::vector<double> vertices;
  for (const auto& [x, y] : expected) {
    // Cell units become degrees from the grid's south-west corner: x = 2 gives -96 + 1.5 × 0.001 =
    // -95.9985.
    vertices.push_back(-96 + (x - 0.5) * 0.001);
    vertices.push_back(41 + (y - 0.5) * 0.001);
  }
  vertices.insert(vertices.end(), vertices.end() - 2, vertices.end());  // the first point again
  EXPECT_TRUE(Near(NumbersIn(ogr.features[0].wkt), vertices)) << ogr.features[0].wkt;
}

TEST_F(ContoursTest, ValuesInsideTheFirstRangeGiveOneRegionAroundTheGrid) {
  TGrid& layer = Layer({{5, 5}, {5, 5}});
  SetRanges(theme, {{0, 10, 0}});
  const auto levels = TraceContours(layer, theme);
  ASSERT_EQ(levels[0].size(), 1u) << "pieces met from several sides are spliced into one";
  EXPECT_TRUE(Closed(levels[0][0]));
  // A 2-by-2 block is ringed by eight distinct points, two along each side.
  EXPECT_EQ(DistinctPoints(levels[0][0]), 8u);
  // No cell reaches 10, so the second level is empty.
  EXPECT_TRUE(levels[1].empty());

  layer.SaveContours(Path("Block.tab"), theme);
  EXPECT_EQ(ReadWithOgr(Path("Block.tab")).features.size(), 1u);
}

TEST_F(ContoursTest, EachClassIsItsLevelLessTheNextWithItsBoundsAndColour) {
  SetRanges(theme, {{0, 10, 0x0000FF}, {10, 20, 0xFF0000}});
  struct Row {
    double from, to;
    const char* range;
    const char* fill;
    int rings;
  };
  const struct {
    const char* name;
    std::vector<double> values;
    std::vector<Row> rows;
  } cases[] = {
      {"largest 25",
       {5, 15, 25},
       {{0, 10, "0 to 10", "#ff0000", 2}, {10, 20, "10 to 20", "#0000ff", 2}, {20, 21, "20 to 21", "#ffffff", 1}}},
      {"largest 20", {5, 15, 20}, {{0, 10, "0 to 10", "#ff0000", 2}, {10, 20, "10 to 20", "#0000ff", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass restores the geometry to this case's single row and adds a new layer for it.
    TGrid& layer = Layer({c.values});
    const QString file = Path(QString::fromLatin1(c.name).replace(' ', '_') + ".tab");
    layer.SaveContours(file, theme);
    const OgrLayer ogr = ReadWithOgr(file);
    ASSERT_EQ(ogr.features.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const OgrFeature& f = ogr.features[i];
      EXPECT_EQ(std::stod(f.fields.at("FROM")), c.rows[i].from);
      EXPECT_EQ(std::stod(f.fields.at("TO")), c.rows[i].to);
      EXPECT_EQ(f.fields.at("RANGE"), c.rows[i].range);
      EXPECT_NE(f.style.find(std::string("fc:") + c.rows[i].fill), std::string::npos) << f.style;
      EXPECT_EQ(RingCount(f.wkt), c.rows[i].rings) << "the next level's ring is a hole: " << f.wkt;
    }
  }
}

// Two high cells touching only at a corner: the square between them is crossed on all four
// edges, and each cell still gets a closed ring of its own.
TEST_F(ContoursTest, ASaddleClosesBothRings) {
  // The two 15s touch only at a corner, on a diagonal of 5s.
  TGrid& layer = Layer({{15, 5}, {5, 15}});
  SetRanges(theme, {{0, 10, 0}, {10, 20, 0}});
  const auto levels = TraceContours(layer, theme);
  ASSERT_EQ(levels[1].size(), 2u);
  for (const TContourChain& chain : levels[1]) {
    EXPECT_TRUE(Closed(chain));
    // Each 15 is ringed by four distinct points of its own.
    EXPECT_EQ(DistinctPoints(chain), 4u);
  }
  ASSERT_EQ(levels[0].size(), 1u);
  EXPECT_TRUE(Closed(levels[0][0]));
}

TEST_F(ContoursTest, CategoriesAreNamedByTheirLabels) {
  // With numeric false, the layer's cells are read as categories.
  TGrid& layer = Layer({{0, 1}}, false);
  SetRanges(theme, {{0, 0, 0, "loam"}, {1, 1, 0, "clay"}});
  layer.SaveContours(Path("Soil.tab"), theme);
  const OgrLayer ogr = ReadWithOgr(Path("Soil.tab"));
  // A categorical layer writes a single VALUE field in place of FROM, TO and RANGE.
  EXPECT_EQ(ogr.fieldNames, (std::vector<std::string>{"VALUE"}));
  ASSERT_EQ(ogr.features.size(), 2u) << "level 1.99 rings nothing";
  EXPECT_EQ(ogr.features[0].fields.at("VALUE"), "loam");
  // The loam region is an outer ring around both cells with the clay cell cut out as a hole,
  // giving two rings.
  EXPECT_EQ(RingCount(ogr.features[0].wkt), 2);
  EXPECT_EQ(ogr.features[1].fields.at("VALUE"), "clay");
}

// Classes are found by the values their cells hold, however far apart: each one's region rings
// its own cells.
TEST_F(ContoursTest, CategoriesLabelledByValueRingTheirOwnCells) {
  TGrid& layer = Layer({{2, 100, 100}, {2, 2, 100}}, false);
  // Labels are tied to values 2 and 100, not to positions 0 and 1.
  layer.SetLabels({"two", "hundred"}, {2, 100});
  SetRanges(theme, {{2, 2, 0xFF, "two"}, {100, 100, 0xFF00, "hundred"}});
  layer.SaveContours(Path("Renumbered.tab"), theme);
  const OgrLayer ogr = ReadWithOgr(Path("Renumbered.tab"));
  ASSERT_EQ(ogr.features.size(), 2u);
  EXPECT_EQ(ogr.features[0].fields.at("VALUE"), "two");
  EXPECT_EQ(ogr.features[1].fields.at("VALUE"), "hundred");
  // The hundreds' region rings only its own three cells, with no hole.
  EXPECT_EQ(RingCount(ogr.features[1].wkt), 1) << "the hundreds' cells alone";
}

TEST_F(ContoursTest, BoundsWiderThanSevenCharactersWidenTheirFields) {
  // The values sit inside the two ranges, whose bounds run to five digits.
  TGrid& layer = Layer({{9500, 11000}});
  SetRanges(theme, {{9000, 10000, 0}, {10000, 12000, 0}});
  layer.SaveContours(Path("High.tab"), theme);
  const OgrLayer ogr = ReadWithOgr(Path("High.tab"));
  ASSERT_EQ(ogr.features.size(), 2u);
  // The upper bound 12000 is read back whole.
  EXPECT_EQ(std::stod(ogr.features[1].fields.at("TO")), 12000);
}

// "-1.23457e+06 to -1e+06" is longer than the 20 characters of the field as it was: the field
// widens so that no range text is cut.
TEST_F(ContoursTest, ALongRangeTextIsKeptWhole) {
  TGrid& layer = Layer({{-1100000, -900000}});
  SetRanges(theme, {{-1234567, -1000000, 0}, {-1000000, -800000, 0}});
  layer.SaveContours(Path("Deep.tab"), theme);
  const OgrLayer ogr = ReadWithOgr(Path("Deep.tab"));
  ASSERT_GE(ogr.features.size(), 1u);
  EXPECT_EQ(ogr.features[0].fields.at("RANGE"), "-1.23457e+06 to -1e+06");
}

TEST_F(ContoursTest, AThemeWithoutRangesIsRefusedAndTheOldTableStays) {
  TGrid& layer = Layer({{5}});
  // A table file already exists where the contours would be written.
  WriteBytes(Path("Old.tab"), "old");
  try {
    layer.SaveContours(Path("Old.tab"), theme);
    ADD_FAILURE() << "not refused";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "SaveContours: the theme has no ranges.");
  }
  EXPECT_EQ(ReadBytes(Path("Old.tab")), "old");
  // The refusal creates no other file in the folder either.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Old.tab"});
}

}  // namespace
}  // namespace quorvan
