// What a cell means: a category's name is found by the cell's value, in both forms a layer's
// labels take (indexes of names, or names of values), and the number shown is the cell's.
#include "mapsets/model/Categories.h"

#include <gtest/gtest.h>

#include <limits>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

TEST(Categories, ANameIsFoundByTheValueItNames) {
  const QStringList names{"Clay", "Loam", "Sand"};
  const std::vector<double> none, byValue{1, 2.5, 100};
  struct Case {
    const std::vector<double>* values;
    double cell;
    int label;
  } const cases[] = {
      // Names whose cells index them.
      {&none, 0, 0}, {&none, 2, 2}, {&none, 3, -1}, {&none, -1, -1}, {&none, 1.5, -1},
      {&none, 1.0000001, 1},  // a cell that went through float storage
      {&none, NullCellValue, -1}, {&none, std::numeric_limits<double>::quiet_NaN(), -1},
      // Names of values: never by position.
      {&byValue, 1, 0}, {&byValue, 2.5, 1}, {&byValue, 100, 2}, {&byValue, 0, -1}, {&byValue, 2, -1},
      {&byValue, double(float(2.5)), 1}, {&byValue, NullCellValue, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(LabelIndexOfValue({names, *c.values}, c.cell), c.label)
        << c.cell << (c.values->empty() ? " indexing" : " by value");
  EXPECT_EQ(ValueOfLabel({names, none}, 2), 2);
  EXPECT_EQ(ValueOfLabel({names, byValue}, 2), 100);
  EXPECT_EQ(CategoryName({names, byValue}, 2.5), "Loam");
  EXPECT_EQ(CategoryName({names, byValue}, 0), "");
}

TEST(Categories, CellTextShowsTheNumberTheCellHoldsOrItsName) {
  TGridSet set;
  set.SetGeometry(0, 0, 1, 1, set.CellSize());
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  const auto shortest = [](double x) { return QString::fromStdString(FormatShortest(x)); };
  EXPECT_EQ(CellText(layer, 7.25, shortest), "7.25");
  EXPECT_EQ(CellText(layer, NullCellValue, shortest), "");
  layer.SetNumeric(false);
  layer.SetLabels({"Low", "7.50", "High"}, {3, 7.5, 9});
  EXPECT_EQ(CellText(layer, 3, shortest), "Low");
  EXPECT_EQ(CellText(layer, 7.5, shortest), "7.5") << "a name that reads as a number is written as one";
  EXPECT_EQ(CellText(layer, 4, shortest), "4") << "a value without a name is its number";
  EXPECT_EQ(CellText(layer, 1, shortest), "1") << "not the label at position 1";
  EXPECT_EQ(CellText(layer, NullCellValue, shortest), "");
}

TEST(Categories, LabelsMadeFromValuesNameThemAndTheIndexFormIsKeptShort) {
  QStringList labels;
  std::vector<double> values;
  LabelByValue({0.1, 1, 2, 5}, labels, values);
  EXPECT_EQ(labels, (QStringList{"0.1", "1", "2", "5"}));
  EXPECT_EQ(values, (std::vector<double>{0.1, 1, 2, 5}));
  LabelByValue({0, 1, 2}, labels, values);
  EXPECT_EQ(labels, (QStringList{"0", "1", "2"}));
  EXPECT_TRUE(values.empty()) << "0, 1, 2 name themselves as indexes do";
  LabelByValue({-0.0}, labels, values);
  EXPECT_EQ(labels, QStringList{"0"});
}

}  // namespace
}  // namespace quorvan
