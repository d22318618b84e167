// The shading manager of a categorical layer: one row per category, renaming, colours, and
// Apply, Ok and Cancel.
#include <QTableWidget>
#include <stdexcept>

#include "shell/charts/DefaultTheme.h"
#include "shell/charts/IndShadingDlg.h"
#include "tests/shell_charts/ChartsFixture.h"

namespace quorvan {
namespace {

class IndShadingDlgTest : public test::ChartsFixture {
 protected:
  // False on three cells, True on one, and a category 5 that no cell holds.
  IndShadingDlgTest() {
    Geometry(4, 1);
    layer = &Layer(QStringLiteral("Wet"), [](int c, int) { return c == 4 ? 1.0 : 0.0; }, false, {"False", "True"});
    DefaultThemeForLayer(*layer, theme);
    dialog.SetTheme(&theme);
    dialog.SetLayer(layer);
    dialog.SetApplyProc([this](QObject*, const TGrid&, const TGridTheme&, bool&) { ++applied; });
  }

  QString Cell(int row, int column) const { return dialog.RangeDisplay->item(row, column)->text(); }

  TGrid* layer;
  TGridTheme theme;
  TIndShadingDlg dialog;
  int applied = 0;
};

TEST_F(IndShadingDlgTest, OneRowPerCategoryTheHighestOnTop) {
  EXPECT_EQ(dialog.windowTitle(), "Shading Manager [Wet]");
  ASSERT_EQ(dialog.RangeDisplay->rowCount(), 2);
  ASSERT_EQ(dialog.RangeDisplay->columnCount(), 6);
  EXPECT_EQ(dialog.RangeDisplay->horizontalHeaderItem(1)->text(), "Category");
  EXPECT_EQ(dialog.RangeDisplay->horizontalHeaderItem(3)->text(), "m^2");
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 1), "True");
  EXPECT_EQ(Cell(0, 2), "1");
  EXPECT_EQ(Cell(0, 3), "100");
  EXPECT_EQ(Cell(0, 4), "25");
  EXPECT_EQ(Cell(1, 1), "False");
  EXPECT_EQ(Cell(1, 2), "3");
  EXPECT_EQ(dialog.RangeDisplay->item(1, 5)->background().color(), QColor(192, 192, 192));
  EXPECT_TRUE(dialog.RangeDisplay->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(dialog.RangeDisplay->item(0, 2)->flags() & Qt::ItemIsEditable);
}

TEST_F(IndShadingDlgTest, RenamingACategoryAndApplyingChangesTheLayersLabel) {
  dialog.RangeDisplay->item(0, 1)->setText(QStringLiteral("  Flooded "));
  EXPECT_EQ(theme.GetRangeLabel(1), "Flooded");
  dialog.ApplyBtnClick();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(layer->Labels(), (QStringList{"False", "Flooded"}));
  EXPECT_FALSE(theme.GetChanged());
  dialog.CancelBtnClick();
  EXPECT_EQ(layer->Labels(), (QStringList{"False", "True"})) << "Cancel after Apply restores the names";
  EXPECT_EQ(applied, 2);
}

TEST_F(IndShadingDlgTest, ChoosingAColourLocksItAndOkReportsTheChange) {
  host.prompts.colors.push_back(0x00123456u);
  dialog.RangeDisplayClick(1, 5);
  EXPECT_EQ(theme.GetRangeColor(0), 0x123456);
  EXPECT_EQ(dialog.RangeDisplay->item(1, 5)->background().color(), QColor(0x56, 0x34, 0x12));
  dialog.OkBtnClick();
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(theme.GetChanged());
}

TEST_F(IndShadingDlgTest, CategoriesFollowTheLabels) {
  layer->SetLabels(layer->Labels() + QStringList{"5", "Pond"}, layer->LabelValues());
  theme.SetRangeColor(1, 0x00AA00);
  dialog.SyncRanges();
  ASSERT_EQ(theme.GetRangeCount(), 4);
  EXPECT_EQ(theme.GetRangeColor(3), 0x00AA00) << "the new last range keeps the last colour";
  ASSERT_EQ(dialog.RangeDisplay->rowCount(), 4);
  layer->SetLabels(QStringList{"False"}, layer->LabelValues());
  dialog.SyncRanges();
  EXPECT_EQ(theme.GetRangeCount(), 1);

  TGridTheme value5;
  value5.AddRange().SetValue(5);
  layer->SetLabels(QStringList{"5"}, layer->LabelValues());
  TIndShadingDlg unused;
  unused.SetTheme(&value5);
  unused.SetLayer(layer);
  EXPECT_EQ(unused.RangeDisplay->item(0, 2)->text(), "0") << "no cell holds 5";
  EXPECT_EQ(unused.RangeDisplay->item(0, 1)->text(), "") << "a label that is a number is not repeated";
}

TEST_F(IndShadingDlgTest, WithoutCategoriesOneCellSaysSoAndNumericLayersAreRefused) {
  layer->SetLabels({}, layer->LabelValues());
  dialog.SyncRanges();
  ASSERT_EQ(dialog.RangeDisplay->columnCount(), 1);
  EXPECT_EQ(dialog.RangeDisplay->item(0, 0)->text(), "This map does not contain any individual items.");
  TGrid& numbers = Layer(QStringLiteral("Depth"), [](int c, int) { return c; });
  TIndShadingDlg other;
  EXPECT_THROW(other.SetLayer(&numbers), std::invalid_argument);
}

}  // namespace
}  // namespace quorvan
