// The Composite operation over small .v maps: every statistic across zones, nulls and the
// ignoring value, the matching of nearly equal values, labels, and each failure with its
// record.

#include "controls/composite/Composite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "controls/common/ModuleErrors.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// Reads a whole file as raw bytes, so tests can check that a file was left untouched byte for
// byte.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Clearing the module's error records before and after each test lets PopModuleErrors see only
// this test's records; the private folder is removed with everything in it.
class CompositeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    root_ = MakePrivateFolder("composite");
    // An empty path means the folder could not be made, so the test stops before any file is
    // written.
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    ClearModuleErrors();
    fs::remove_all(root_);
  }

  fs::path Path(const char* name) const { return root_ / name; }

  // Hands the three maps, the command and the ignoring value over in the control's order.
  bool Hand(Composite& op, std::int32_t command, double ignoring = NullCellValue,
            const char* data = "data.v") {
    // The && chain stops at the first setter that fails. A null data name hands over an empty
    // path, which the setter accepts; the run then fails, as the no-data-map refusal shows.
    return op.SetForMap(Path("result.v").string()) && op.SetTemplateMap(Path("template.v").string()) &&
           op.SetDataMap(data ? Path(data).string() : std::string()) && op.SetCommand(command) &&
           op.SetIgnoring(ignoring);
  }

  fs::path root_;
};

// zones, data and expected are rows x columns cells in row order; ignoring is the value handed to
// SetIgnoring.
struct StatisticCase {
  const char* name;
  int rows, columns;
  std::vector<double> zones, data;
  std::int32_t command;
  double ignoring;
  std::vector<double> expected;
};

// Two zones and a template null; zone 1 holds 1, 1, 4 and zone 2 holds 3, 5, 3; the data
// under zone 7 are null.
const std::vector<double> kZones{1, 1, 1, 2,  //
                                 2, 2, N, 7};
const std::vector<double> kData{1, 1, 4, 3,  //
                                5, 3, 9, N};

// The first three cells are zone 1 and the next three zone 2. The last two stay null: the template
// null, and zone 7, whose only data cell is null.
std::vector<double> TwoZones(double one, double two) { return {one, one, one, two, two, two, N, N}; }

std::vector<StatisticCase> StatisticCases() {
  // Zone 1's data 1, 1, 4 have mean 2 and squared deviations 1 + 1 + 4 = 6; 6 / 3 = 2 is the
  // population variance.
  const double sd1 = std::sqrt(2.0);
  // Zone 2's data 3, 5, 3 have mean 11 / 3 and squared deviations 4/9 + 16/9 + 4/9 = 24/9, which
  // divided by 3 gives 8 / 9.
  const double sd2 = std::sqrt(8.0 / 9);
  const double mean2 = 11.0 / 3;
  // The proportion is the percent of a zone's counted data equal to the zone's own value: zone 1
  // holds two 1s of three, 200 / 3, and zone 2 holds no 2, so 0. The deviation is the zone value
  // less its mean, 1 - 2 and 2 - 11/3. The even median averages the middle two, (2 + 3) / 2. In
  // the tied majority, 4 first shows at cell 0 and 2 at cell 1, so 2 wins; in the tied minority, 9
  // comes last.
  return {
      {"average", 2, 4, kZones, kData, CompositeAVERAGE, N, TwoZones(2, mean2)},
      {"population standard deviation", 2, 4, kZones, kData, CompositeSTDEV, N, TwoZones(sd1, sd2)},
      {"coefficient of variation", 2, 4, kZones, kData, CompositeCOFFVAR, N,
       TwoZones(100 * sd1 / 2, 100 * sd2 / mean2)},
      {"total", 2, 4, kZones, kData, CompositeTOTAL, N, TwoZones(6, 11)},
      {"maximum", 2, 4, kZones, kData, CompositeMAXIMUM, N, TwoZones(4, 5)},
      {"minimum", 2, 4, kZones, kData, CompositeMINIMUM, N, TwoZones(1, 3)},
      {"median of an odd count", 2, 4, kZones, kData, CompositeMEDIAN, N, TwoZones(1, 3)},
      {"majority", 2, 4, kZones, kData, CompositeMAJORITY, N, TwoZones(1, 3)},
      {"minority", 2, 4, kZones, kData, CompositeMINORITY, N, TwoZones(4, 5)},
      {"diversity", 2, 4, kZones, kData, CompositeDIVERSITY, N, TwoZones(2, 2)},
      {"deviation from the mean", 2, 4, kZones, kData, CompositeDEVIATION, N, TwoZones(1 - 2, 2 - mean2)},
      {"proportion", 2, 4, kZones, kData, CompositePROPORTION, N, TwoZones(200.0 / 3, 0)},

      {"proportion of zone 3 holding 3, 3, 5, 7", 1, 4, {3, 3, 3, 3}, {3, 3, 5, 7}, CompositePROPORTION, N,
       {50, 50, 50, 50}},
      {"deviation of zone 10 averaging 4", 1, 4, {10, 10, 10, 10}, {2, 6, 3, 5}, CompositeDEVIATION, N,
       {6, 6, 6, 6}},
      {"median of an even count", 1, 4, {5, 5, 5, 5}, {10, 1, 3, 2}, CompositeMEDIAN, N,
       {2.5, 2.5, 2.5, 2.5}},
      {"median weighs every cell", 1, 5, {5, 5, 5, 5, 5}, {9, 9, 9, 1, 2}, CompositeMEDIAN, N,
       {9, 9, 9, 9, 9}},
      {"standard deviation of one value is 0", 1, 3, {4, 4, 4}, {1000.1, 1000.1, 1000.1}, CompositeSTDEV, N,
       {0, 0, 0}},
      {"standard deviation far from 0", 1, 2, {4, 4}, {100000, 100001}, CompositeSTDEV, N, {0.5, 0.5}},
      {"coefficient of variation of a zero mean is 0", 1, 2, {4, 4}, {-1, 1}, CompositeCOFFVAR, N, {0, 0}},
      {"empty zone: average, deviation and proportion are 0", 1, 2, {8, 8}, {0, 0}, CompositeAVERAGE, 0,
       {0, 0}},
      {"empty zone's deviation is the zone value", 1, 2, {8, 8}, {0, 0}, CompositeDEVIATION, 0, {8, 8}},
      {"empty zone's proportion", 1, 2, {8, 8}, {0, 0}, CompositePROPORTION, 0, {0, 0}},
      {"empty zone's majority and minority are 0", 1, 2, {8, 8}, {0, 0}, CompositeMINORITY, 0, {0, 0}},

      // Ignoring 0: the zeros leave the average, total, counts and proportion, but stay in the
      // maximum, minimum and median.
      {"ignored values leave the average", 1, 4, {5, 5, 5, 5}, {0, 0, 2, 4}, CompositeAVERAGE, 0,
       {3, 3, 3, 3}},
      {"ignored values leave the total", 1, 4, {5, 5, 5, 5}, {0, 0, 2, 4}, CompositeTOTAL, 0, {6, 6, 6, 6}},
      {"ignored values leave the diversity", 1, 4, {5, 5, 5, 5}, {0, 0, 2, 4}, CompositeDIVERSITY, 0,
       {2, 2, 2, 2}},
      {"ignored values leave the standard deviation", 1, 4, {5, 5, 5, 5}, {0, 0, 2, 4}, CompositeSTDEV, 0,
       {1, 1, 1, 1}},
      {"ignored values leave the proportion", 1, 4, {5, 5, 5, 5}, {0, 0, 5, 4}, CompositePROPORTION, 0,
       {50, 50, 50, 50}},
      {"an ignored value can be the minimum", 1, 4, {5, 5, 5, 5}, {0, 0, 2, 4}, CompositeMINIMUM, 0,
       {0, 0, 0, 0}},
      {"an ignored value can be the maximum", 1, 4, {5, 5, 5, 5}, {0, 0, -2, -4}, CompositeMAXIMUM, 0,
       {0, 0, 0, 0}},
      {"an ignored value can be the median", 1, 5, {5, 5, 5, 5, 5}, {0, 0, 0, 2, 4}, CompositeMEDIAN, 0,
       {0, 0, 0, 0, 0}},
      {"the majority skips ignored values", 1, 4, {5, 5, 5, 5}, {0, 0, 0, 4}, CompositeMAJORITY, 0,
       {4, 4, 4, 4}},
      // Ties go to the value whose first cell comes last in row order.
      {"a tied majority", 2, 2, {5, 5, 5, 5}, {4, 2, 2, 4}, CompositeMAJORITY, N, {2, 2, 2, 2}},
      {"a tied minority", 1, 3, {5, 5, 5}, {7, 2, 9}, CompositeMINORITY, N, {9, 9, 9}},

      // Template cells: null stays null, the ignoring value stays as it was, a zone without
      // data becomes null.
      {"template cells equal to the ignoring value keep it", 1, 4, {9, 9, 1, 1}, {5, 6, 2, 4},
       CompositeAVERAGE, 9, {9, 9, 3, 3}},
      {"a zone whose data are all null is null", 2, 2, {1, 2, 1, 2}, {4, N, 6, N}, CompositeTOTAL, N,
       {10, N, 10, N}},
      {"data cells under a null template are not counted", 1, 3, {N, 1, 1}, {100, 2, 4}, CompositeTOTAL, N,
       {N, 6, 6}},
      {"zones of any value, negative and zero among them", 2, 3, {-2.5, 0, -2.5, 0, 1e6, 1e6},
       {1, 2, 3, 4, 5, 7}, CompositeAVERAGE, N, {2, 3, 2, 3, 6, 6}},
      {"many zones", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, CompositeDEVIATION, N,
       {-8, -6, -4, -2, 0, 2, 4, 6, 8}},

      // Values within the cells' tolerance of one another are one value.
      {"nearly equal data values are one pair", 1, 3, {1, 1, 1}, {1, 1.000001, 2}, CompositeDIVERSITY, N,
       {2, 2, 2}},
      {"nearly equal template values are one zone", 1, 4, {2, 2.000001, 2, 3}, {1, 5, 3, 8}, CompositeTOTAL,
       N, {9, 9, 9, 8}},
      // 1.000006 is nearly equal to 1 and to 1.000012, which are not nearly equal: it joins the
      // newer of the two, and the second 1 its own; the tie of two goes to the newer.
      {"a value joins the newest record nearly equal to it", 1, 4, {5, 5, 5, 5}, {1, 1.000012, 1.000006, 1},
       CompositeMAJORITY, N, std::vector<double>(4, double(1.000012f))},
      // Sums take each cell's own value, nearly equal ones too.
      {"a total adds every cell's own value", 1, 4, {5, 5, 5, 5}, {1, 1.000012, 1.000006, 1}, CompositeTOTAL, N,
       std::vector<double>(4, 2 + double(1.000012f) + double(1.000006f))},
      {"values apart by more than the tolerance stay apart", 1, 3, {1, 1, 1}, {1, 1.0001, 2},
       CompositeDIVERSITY, N, {3, 3, 3}},
  };
}

// Each case rewrites both maps and builds a fresh operation sized to them; a successful run must
// leave no error record, and the result is checked cell by cell.
TEST_F(CompositeRun, EveryStatistic) {
  for (const StatisticCase& c : StatisticCases()) {
    SCOPED_TRACE(c.name);
    WriteMap(Path("template.v"), c.rows, c.columns, c.zones);
    WriteMap(Path("data.v"), c.rows, c.columns, c.data);
    Composite op(c.rows, c.columns);
    ASSERT_TRUE(Hand(op, c.command, c.ignoring));
    ASSERT_TRUE(op.ExecuteComposite());
    EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{});
    ExpectCells(ReadMap(Path("result.v"), c.rows, c.columns), c.expected, c.name);
  }
}

// The template's ignoring value and the data's apart: zone 0 holds the data 0 and 2, zone 1 the
// data 0 and 4. The sums and the pairs each take the data's value alone.
TEST_F(CompositeRun, TheDataIgnoringValueIsTheDataMapsAlone) {
  // Template 0, 0, 1, 1 and data 0, 2, 0, 4: with the data ignoring 0, zone 0 averages 2 and zone
  // 1 averages 4. With the zones ignoring 0 instead, zone 0's cells keep 0 and zone 1 averages (0
  // + 4) / 2 = 2 over two distinct values.
  const struct {
    const char* name;
    std::int32_t command;
    double zoneIgnoring, dataIgnoring;
    std::vector<double> expected;
  } cases[] = {
      {"zone 0 counts, data zeros do not", CompositeAVERAGE, N, 0, {2, 2, 4, 4}},
      {"zone 0 counts, data zeros do not (pairs)", CompositeDIVERSITY, N, 0, {1, 1, 1, 1}},
      {"zone 0 keeps its 0, data zeros count", CompositeAVERAGE, 0, N, {0, 0, 2, 2}},
      {"zone 0 keeps its 0, data zeros count (pairs)", CompositeDIVERSITY, 0, N, {0, 0, 2, 2}},
  };
  WriteMap(Path("template.v"), 1, 4, {0, 0, 1, 1});
  WriteMap(Path("data.v"), 1, 4, {0, 2, 0, 4});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Composite op(1, 4);
    // SetDataIgnoring is called after Hand's SetIgnoring; the third case shows the data keep null
    // as their ignoring value while the zones ignore 0.
    ASSERT_TRUE(Hand(op, c.command, c.zoneIgnoring) && op.SetDataIgnoring(c.dataIgnoring));
    ASSERT_TRUE(op.ExecuteComposite());
    ExpectCells(ReadMap(Path("result.v"), 1, 4), c.expected, c.name);
  }
}

// The Ignoring property travels as a float: its default is the float nearest 3.4e38, which
// must still ignore nothing but null.
TEST_F(CompositeRun, FloatNullIgnoresOnlyNull) {
  WriteMap(Path("template.v"), 2, 4, kZones);
  WriteMap(Path("data.v"), 2, 4, kData);
  Composite op(2, 4);
  // The float-cast null must give the same averages, 2 and 11/3, as the double null, so only null
  // cells are left out.
  ASSERT_TRUE(Hand(op, CompositeAVERAGE, static_cast<float>(NullCellValue)));
  ASSERT_TRUE(op.ExecuteComposite());
  ExpectCells(ReadMap(Path("result.v"), 2, 4), TwoZones(2, 11.0 / 3), "average");
}

TEST_F(CompositeRun, TilesOfManyRows) {
  // 120 x 600 cells span tiles of 25 rows; zone k holds the rows 10k to 10k + 9.
  constexpr int kRows = 120, kColumns = 600;
  std::vector<double> zones, data;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      // Zone k covers rows 10k to 10k + 9, so zones such as rows 20 to 29 straddle the tile
      // boundary at row 25.
      zones.push_back(row / 10);
      // Every third column is null; the rest add 1 or 2 to the row's place in its zone, 200
      // columns each out of 600.
      data.push_back(column % 3 == 0 ? N : row % 10 + column % 3);
    }
  WriteMap(Path("template.v"), kRows, kColumns, zones);
  WriteMap(Path("data.v"), kRows, kColumns, data);
  Composite op(kRows, kColumns);
  ASSERT_TRUE(Hand(op, CompositeAVERAGE));
  ASSERT_TRUE(op.ExecuteComposite());
  // Rows 0..9 of a zone, columns with 1 and 2 added in equal numbers: 4.5 + 1.5.
  ExpectCells(ReadMap(Path("result.v"), kRows, kColumns), std::vector<double>(zones.size(), 6), "average");
}

TEST_F(CompositeRun, ResultKeepsTheTemplateHeader) {
  {
    // Writes the template through Varray directly, so its header carries a title, units, cell size
    // and corners.
    Varray zones(2, 4);
    ASSERT_TRUE(zones.OpenVFile(Path("template.v").string(), V_CREATE));
    // Cell i sits at row i / 4, column i % 4, the row order of the 4-column kZones.
    for (int i = 0; i < 8; ++i) zones.SetCell(kZones[i], i / 4, i % 4);
    zones.SetMapTitle("Fields");
    zones.SetUnits("ha");
    zones.SetCellSize(12.5);
    zones.SetLLX(100);
    zones.SetLLY(200);
    zones.SetURX(150);
    zones.SetURY(225);
    zones.CloseVFile();
  }
  WriteMap(Path("data.v"), 2, 4, kData);
  Composite op(2, 4);
  ASSERT_TRUE(Hand(op, CompositeTOTAL));
  ASSERT_TRUE(op.ExecuteComposite());

  const std::string before = FileBytes(Path("template.v"));
  const std::string after = FileBytes(Path("result.v"));
  // The same size and equal bytes outside the statistics show that the result takes its header
  // from the template.
  ASSERT_EQ(after.size(), before.size());
  // Everything but the statistics (8..31) is the template's: dimensions, title, cell size,
  // units, corners.
  EXPECT_EQ(after.substr(0, 8), before.substr(0, 8));
  EXPECT_EQ(after.substr(33, 200 - 33), before.substr(33, 200 - 33));
  VFileHeader header;
  // Copies the header's leading bytes into a VFileHeader to read its fields.
  std::memcpy(header.Bytes(), after.data(), VFileHeader::kBytes);
  EXPECT_EQ(header.Title(), "Fields");
  EXPECT_EQ(header.Units(), "ha");
  // The result's cells are the totals 6 and 11, so its header's maximum and minimum are 11 and 6.
  EXPECT_EQ(header.Maximum(), 11);
  EXPECT_EQ(header.Minimum(), 6);
}

TEST_F(CompositeRun, Labels) {
  WriteMap(Path("template.v"), 2, 4, kZones);
  WriteMap(Path("data.v"), 2, 4, kData);
  Composite op(2, 4);
  // GetLabel before any run fails and leaves one error record.
  EXPECT_FALSE(op.GetLabel(0));
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{
                          "Fatal Error: Composite::GetLabel (Must call \"ExecuteComposite\" before calling "
                          "\"GetLabel\")"});

  const char* labels[] = {"Average Value",   "Standard Deviation", "Coeff of Variation", "Total Value",
                          "Maximum Value",   "Minimum Value",      "Median Value",       "Majority Value",
                          "Minority Value",  "Diversity Value",    "Deviation from Mean", "Proportion Value"};
  // One operation runs every command in turn; labels is indexed by command number.
  for (std::int32_t command = 0; command < kCompositeCommandCount; ++command) {
    ASSERT_TRUE(Hand(op, command));
    ASSERT_TRUE(op.ExecuteComposite());
    EXPECT_EQ(op.GetLabel(0), labels[command]);
    EXPECT_EQ(op.GetLabel(99), labels[command]);
    // Labels 0 to 99 give the command's label; 100 and -1 return false without an error record,
    // since the records stay empty after the loop.
    EXPECT_FALSE(op.GetLabel(100));
    EXPECT_FALSE(op.GetLabel(-1));
  }
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{});
}

TEST_F(CompositeRun, Refusals) {
  WriteMap(Path("template.v"), 2, 4, kZones);
  WriteMap(Path("data.v"), 2, 4, kData);
  WriteMap(Path("small.v"), 2, 3, std::vector<double>(6, 1));

  {
    // Zero rows is refused at construction with a record, and nothing else is tried on that
    // operation.
    Composite op(0, 4);
    EXPECT_EQ(test::PopModuleErrors(),
              std::vector<std::string>{
                  "Fatal Error: Composite::Composite (Rows and Columns must be greater than zero)"});
  }
  const struct {
    const char* name;
    std::string forMap, templateMap;
    const char* data;
    std::int32_t command;
    // handed is false where a setter refuses: the data map is checked when it is handed over, and
    // the command's range by SetCommand, while template and result problems show only at the run.
    bool handed;  // the hand-over succeeds; the run fails
    std::vector<std::string> records;
  } cases[] = {
      {"no template", Path("result.v"), "", "data.v", 0, true,
       {"Fatal Error: Composite::ExecuteComposite (The source map is not open)"}},
      {"no result", "", Path("template.v"), "data.v", 0, true,
       {"Fatal Error: Composite::ExecuteComposite (The result map is not open)"}},
      {"no data map", Path("result.v"), Path("template.v"), nullptr, 0, true,
       {"Fatal Error: Composite::ExecuteComposite (Path cannot be Null value)"}},
      {"a missing template", Path("result.v"), Path("none.v"), "data.v", 0, true,
       {"Fatal Error: Varray::CopyVFile (Failed to open file " + Path("none.v").string() + " (No such file or directory))"}},
      {"a template of other dimensions", Path("result.v"), Path("small.v"), "data.v", 0, true,
       {"Fatal Error: Varray::OpenVFile (Dimensions in file header don't match VArray)"}},
      {"the template as result", Path("template.v"), Path("template.v"), "data.v", 0, true,
       {"Fatal Error: Composite::ExecuteComposite (Failed to create file " + Path("template.v").string() +
        ")"}},
      {"a missing data map", Path("result.v"), Path("template.v"), "none.v", 0, false,
       {"Fatal Error: Varray::OpenVFile (Failed to open file " + Path("none.v").string() + " (No such file or directory))"}},
      {"a data map of other dimensions", Path("result.v"), Path("template.v"), "small.v", 0, false,
       {"Fatal Error: Varray::OpenVFile (Dimensions in file header don't match VArray)"}},
      {"a command outside the enumeration", Path("result.v"), Path("template.v"), "data.v", 12, false,
       {"Fatal Error: Composite::SetCommand (Function received a bad value for argument command 12)"}},
  };
  // An earlier result of 42s lets each case check that a failed run leaves it byte for byte as it
  // was.
  WriteMap(Path("result.v"), 2, 4, std::vector<double>(8, 42));
  const std::string template_ = FileBytes(Path("template.v"));
  const std::string result = FileBytes(Path("result.v"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Composite op(2, 4);
    // The case's own values go through the setters in Hand's order, with the ignoring value fixed
    // at null.
    const bool handed = op.SetForMap(c.forMap) && op.SetTemplateMap(c.templateMap) &&
                        op.SetDataMap(c.data ? Path(c.data).string() : std::string()) &&
                        op.SetCommand(c.command) && op.SetIgnoring(NullCellValue);
    EXPECT_EQ(handed, c.handed);
    if (handed) {
      EXPECT_FALSE(op.ExecuteComposite());
    }
    EXPECT_EQ(test::PopModuleErrors(), c.records);
    // Neither the template nor an earlier result is touched, and nothing is left beside them.
    EXPECT_EQ(FileBytes(Path("template.v")), template_);
    EXPECT_EQ(FileBytes(Path("result.v")), result);
    // template.v, data.v, small.v and result.v make four entries, so no other file remains.
    EXPECT_EQ(FolderEntries(root_).size(), 4u);
  }
}

// A kept operation runs again with new maps and a new command.
TEST_F(CompositeRun, RunsAgain) {
  WriteMap(Path("template.v"), 2, 4, kZones);
  WriteMap(Path("data.v"), 2, 4, kData);
  // Zone 1 takes other.v's 2, 2, 2 and zone 2 its 1, 1, 1; zone 7's cell now holds 1, so its total
  // is 1 instead of null.
  WriteMap(Path("other.v"), 2, 4, {2, 2, 2, 1, 1, 1, 1, 1});
  Composite op(2, 4);
  ASSERT_TRUE(Hand(op, CompositeMAXIMUM));
  ASSERT_TRUE(op.ExecuteComposite());
  ExpectCells(ReadMap(Path("result.v"), 2, 4), TwoZones(4, 5), "maximum");
  // Handing over anew replaces the data map and the command; the label follows the latest run.
  ASSERT_TRUE(Hand(op, CompositeTOTAL, NullCellValue, "other.v"));
  ASSERT_TRUE(op.ExecuteComposite());
  ExpectCells(ReadMap(Path("result.v"), 2, 4), {6, 6, 6, 3, 3, 3, N, 1}, "total of the other map");
  EXPECT_EQ(op.GetLabel(0), "Total Value");
}

}  // namespace
}  // namespace quorvan
