// The VRML picture of a layer, byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <memory>
#include <stdexcept>

#include "mapsets/model/GridSet.h"
#include "mapsets/io/InOutError.h"
#include "mapsets/model/NullCell.h"
#include "tests/mapsets/VectorFileChecks.h"

namespace quorvan {
namespace {

using namespace quorvan::test;

// Each test gets a fresh temporary directory, map set and theme.
class VrmlTest : public ::testing::Test {
 protected:
  // Columns x rows cells of 30.48 m, all of Value.
  TGrid& Layer(int columns, int rows, double value) {
    // Origin 0,0. Cells are indexed from 1 through columns and from 1 through rows.
    set.SetGeometry(0, 0, columns, rows, 30.48);
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= columns; ++c)
      for (int r = 1; r <= rows; ++r) edit.Cells()[c][static_cast<std::size_t>(r)] = value;
    return layer;
  }

  void AddRange(double min, double max, TColor color) {
    // The new range is the last one, at GetRangeCount() - 1, so ranges keep the order they were
    // added in.
    theme.AddRange();
    theme.SetRangeBounds(theme.GetRangeCount() - 1, min, max);
    theme.SetRangeColor(theme.GetRangeCount() - 1, color);
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  TGridSet set;
  TGridTheme theme;
};

// Every file starts and ends with these CRLF-ended lines; the tests check the dimensions, heights
// and colours between them.
const char* const kHead =
    "#VRML V2.0 utf8\r\n"
    "\r\n"
    "Transform {\r\n"
    "  children\r\n"
    "    Shape {  appearance Appearance {material Material { }}\r\n"
    "    geometry ElevationGrid{\r\n"
    "      ccw TRUE\r\n"
    "      solid FALSE\r\n"
    "      colorPerVertex TRUE\r\n"
    "      creaseAngle 3.14159\r\n";
const char* const kTail =
    "          ] }\r\n"
    "      }\r\n"
    "    }\r\n"
    "  }\r\n";

TEST_F(VrmlTest, ATinyGridColumnByColumnFromTheNorthEast) {
  TGrid& layer = Layer(2, 3, 0);
  // The null cell becomes height 0 and colour "0 0 0" in the file.
  const double cells[2][3] = {{1.5, 2, NullCellValue}, {12345.678, 7, -0.25}};  // [column][row from the south]
  {
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 3; ++r) edit.Cells()[c + 1][static_cast<std::size_t>(r) + 1] = cells[c][r];
  }
  AddRange(0, 5, 0x0000FF);
  AddRange(5, 20000, 0x80FF00);

  // A user whose numbers take decimal commas still writes full stops.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  // A decimal-comma locale, so the expected bytes prove that numbers are still written with full
  // stops; the saved locale is restored after the save.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  layer.SaveVrml(Path("Layer"), theme);
  std::setlocale(LC_ALL, savedLocale.c_str());
  // xDimension counts rows and zDimension counts columns. Heights run column 2 then column 1, each
  // from row 3 down to 1, and 12345.678 shows as 1.235e+04. Colour 0x80FF00 is written as 0.00
  // 1.00 0.50, and -0.25, below every range, takes the red of the nearest range.
  const std::string expected = std::string(kHead) +
                               "      xDimension 3\r\n"
                               "      zDimension 2\r\n"
                               "      xSpacing 30.48\r\n"
                               "      zSpacing 30.48\r\n"
                               "      height [\r\n"
                               "-0.25 7 1.235e+04 0 2 1.5         ]\r\n"
                               "        color Color { color [\r\n"
                               "1.00 0.00 0.00 0.00 1.00 0.50 0.00 1.00 0.50 0 0 0 1.00 0.00 0.00 1.00 0.00 0.00 " +
                               kTail;
  EXPECT_TRUE(SameBytes(ReadBytes(Path("Layer.wrl")), expected));
}

TEST_F(VrmlTest, TenValuesToALineAndTheCountRestartsForTheColours) {
  TGrid& layer = Layer(4, 3, 1);
  AddRange(0, 5, 0);
  layer.SaveVrml(Path("Twelve"), theme);
  const std::string text = ReadBytes(Path("Twelve.wrl"));
  const std::string black = "0.00 0.00 0.00";
  std::string colours;
  // The break comes after the tenth colour triple, so the count starts again rather than going on
  // from the 12 heights.
  for (int i = 1; i <= 12; ++i) colours += black + (i == 10 ? "\r\n" : " ");
  EXPECT_NE(text.find("      height [\r\n1 1 1 1 1 1 1 1 1 1\r\n1 1         ]\r\n        color Color { color [\r\n" +
                      colours + kTail),
            std::string::npos)
      << text;
}

// The top range holds its upper bound; a value in no range takes the theme's colour for all
// others where the theme uses it, else the colour of the nearest range.
TEST_F(VrmlTest, TheTopBoundAndValuesInNoRange) {
  TGrid& layer = Layer(4, 1, 0);
  // Written from the east, the colours come in the order 25, 20, 10, -5. The value 10 lies on both
  // ranges' bound and takes green.
  const double values[] = {-5, 10, 20, 25};  // columns 1 to 4, written from the east
  {
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 0; c < 4; ++c) edit.Cells()[c + 1][1] = values[c];
  }
  AddRange(0, 10, 0x0000FF);   // red
  AddRange(10, 20, 0x00FF00);  // green
  theme.SetOtherColor(0xFF0000);  // blue
  const struct {
    bool useOthers;
    const char* colours;  // for 25, 20, 10, -5
  } cases[] = {
      {true, "0.00 0.00 1.00 0.00 1.00 0.00 0.00 1.00 0.00 0.00 0.00 1.00 "},
      {false, "0.00 1.00 0.00 0.00 1.00 0.00 0.00 1.00 0.00 1.00 0.00 0.00 "},
  };
  // Each case rewrites the same file, and only the colour list is checked.
  for (const auto& c : cases) {
    theme.SetUseAllOthersColor(c.useOthers);
    layer.SaveVrml(Path("Edges"), theme);
    const std::string text = ReadBytes(Path("Edges.wrl"));
    EXPECT_NE(text.find(std::string("        color Color { color [\r\n") + c.colours + kTail), std::string::npos)
        << c.useOthers << "\n" << text;
  }
}

TEST_F(VrmlTest, RefusalsAndFailuresLeaveTheOldFile) {
  TGrid& layer = Layer(1, 1, 1);
  WriteBytes(Path("Old.wrl"), "old");
  // With no ranges the save throws before Old.wrl is touched.
  EXPECT_THROW(layer.SaveVrml(Path("Old"), theme), std::runtime_error) << "a theme without ranges";
  EXPECT_EQ(ReadBytes(Path("Old.wrl")), "old");

  AddRange(0, 5, 0);
  // The missing directory makes the save throw, and nothing new is left in the test directory.
  EXPECT_THROW(layer.SaveVrml(Path("missing/Layer"), theme), EInOutError);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Old.wrl"});
}

}  // namespace
}  // namespace quorvan
