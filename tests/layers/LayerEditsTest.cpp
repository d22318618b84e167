// The layer manager's rules apart from its windows.
#include "shell/layers/LayerEdits.h"

#include <gtest/gtest.h>

#include "mapsets/model/GridSet.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

// Layers of one cell named Names.
void AddNames(TGridSet& set, const QStringList& names) {
  set.SetGeometry(0, 0, 1, 1, set.CellSize());
  for (const QString& name : names) set.AddLayer(std::make_unique<TGrid>(set)).SetName(name);
}

class LayerEditsTest : public ::testing::Test {
 protected:
  void Names(const QStringList& names) { AddNames(set, names); }
  TGridSet set;
};

// Names are numbered from 1 in the order they were added. "elev" matches both "Elev" at 1 and
// "ELEV" at 3, and the later one, 3, is returned.
TEST_F(LayerEditsTest, LookupTakesTheLastNameIgnoringCase) {
  Names({"Elev", "Yield", "ELEV"});
  EXPECT_EQ(GridLookup(set, "elev"), 3);
  EXPECT_EQ(GridLookup(set, "Yield"), 2);
  // A name no layer has gives 0, so 0 stands for "not found" and can never be a layer's position.
  EXPECT_EQ(GridLookup(set, "Slope"), 0);
  // A set without any layers also gives 0.
  EXPECT_EQ(GridLookup(TGridSet(), "Elev"), 0);
}

TEST(LayerEdits, CopyNumbersFollowTheLargestTrailingNumber) {
  const struct {
    QStringList layers;
    QString cloned;
    QString copy;
  } cases[] = {
      {{"Elev"}, "Elev", "Copy of Elev(1)"},
      {{"Elev", "Copy of Elev(1)", "Copy of Elev(3)"}, "Elev", "Copy of Elev(4)"},
      {{"Elev", "Copy of Elev(1)"}, "Copy of Elev(1)", "Copy of Copy of Elev(1)(1)"},
      // From ten on the whole number counts.
      {{"Elev", "Copy of Elev(10)", "Copy of Elev(12)", "Copy of Elev(9)"}, "Elev", "Copy of Elev(13)"},
      // A copy renamed without its number, or with another case, still counts as it can.
      {{"Elev", "Copy of Elev final", "copy of ELEV(2)"}, "Elev", "Copy of Elev(3)"},
      {{"Elev", "Copy of Copy of Elev(1)(1)"}, "Elev", "Copy of Elev(2)"},
  };
  // Each case builds a fresh set, so the layers of one case never count towards another's copy
  // number.
  for (const auto& c : cases) {
    TGridSet layers;
    AddNames(layers, c.layers);
    // The case's layer names are streamed with any failure, so the failing case can be told apart.
    EXPECT_EQ(CloneLayerName(layers, c.cloned), c.copy) << c.layers.join(", ").toStdString();
  }
}

TEST_F(LayerEditsTest, RenameRefusesEmptyDuplicateAndReservedNames) {
  Names({"Elev", "Yield"});
  // An empty text means the rename is accepted.
  EXPECT_EQ(RenameProblem(set, 1, "Height"), "");
  EXPECT_EQ(RenameProblem(set, 1, "ELEV"), "") << "the layer's own name in another case";
  // The clash is found without regard to case, and the message quotes the other layer's name as
  // stored, "Yield", not as typed.
  EXPECT_EQ(RenameProblem(set, 1, "yield"), "There is already a layer named \"Yield\".");
  EXPECT_EQ(RenameProblem(set, 1, ""), "A layer needs a name.");
  // A name of spaces alone is treated like an empty name.
  EXPECT_EQ(RenameProblem(set, 1, "   "), "A layer needs a name.");
  // A parenthesis, a comma, an apostrophe and a tilde are each refused on their own.
  for (const char* name : {"Elev (m)", "a,b", "it's", "x~y"})
    EXPECT_TRUE(RenameProblem(set, 1, name).contains("cannot name a layer")) << name;
}

TEST_F(LayerEditsTest, DeleteQuestionBreaksTheLineAfterEveryFifthName) {
  // Seven names: a comma follows each name but the last, and CR LF follows the fifth comma, so the
  // line ends in "E,".
  EXPECT_EQ(DeleteNamesText({"A", "B", "C", "D", "E", "F", "G"}), "A,B,C,D,E,\r\nF,G");
  EXPECT_EQ(DeleteNamesText({"A"}), "A");
  // Exactly five names add no break, because no name follows the fifth.
  EXPECT_EQ(DeleteNamesText({"A", "B", "C", "D", "E"}), "A,B,C,D,E");
  // Eleven names break twice, after "5," and after "10,".
  EXPECT_EQ(DeleteNamesText({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
            "1,2,3,4,5,\r\n6,7,8,9,10,\r\n11");
}

}  // namespace
}  // namespace quorvan
