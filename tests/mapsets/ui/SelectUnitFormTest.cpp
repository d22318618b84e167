#include "mapsets/ui/SelectUnitForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

#include "platform/settings/Registry.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

class SelectUnitFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "mapsets_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
  }
  void SetUp() override { Registry().DeleteKey(QString()); }

  static QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
    return items;
  }
};

TEST_F(SelectUnitFormTest, OpensOnTheFirstCategoryAndItsFirstUnit) {
  TSelectUnitForm form;
  EXPECT_EQ(form.windowTitle(), "Select Unit");
  EXPECT_TRUE(form.OkButton->isDefault());
  ASSERT_GT(form.CategoryListBox->count(), 5);
  EXPECT_EQ(form.CategoryListBox->item(0)->text(), "Length");
  EXPECT_EQ(form.CategoryListBox->currentRow(), 0);
  EXPECT_EQ(form.UnitListBox->currentRow(), 0);
  EXPECT_EQ(form.UnitListBox->item(0)->text(), "m, meter, meters, metre, metres");
  EXPECT_EQ(form.UnitLabel->text(), "m") << "the list text up to its first comma";
  EXPECT_EQ(form.SIText->text(), "1 m");
  EXPECT_EQ(form.DimensionText->text(), "length");

  form.show();
  EXPECT_EQ(form.focusWidget(), form.SearchUnitsEdit);
}

TEST_F(SelectUnitFormTest, ChoosingACategoryListsItsUnitsAndChoosesTheFirst) {
  TSelectUnitForm form;
  const int area = form.CategoryListBox->row(form.CategoryListBox->findItems("Area", Qt::MatchExactly).value(0));
  ASSERT_GE(area, 0);
  form.CategoryListBox->setCurrentRow(area);
  EXPECT_TRUE(Items(form.UnitListBox).contains("acres, acre, ac"));
  EXPECT_EQ(form.UnitLabel->text(), "m^2");

  const int acres = Items(form.UnitListBox).indexOf("acres, acre, ac");
  form.UnitListBox->setCurrentRow(acres);
  EXPECT_EQ(form.SelectedUnit(), "acres");
  EXPECT_EQ(form.DefinitionText->text(), "43560 ft^2");
  EXPECT_EQ(form.SIText->text(), "4046.8564224 m^2");
  EXPECT_EQ(form.DimensionText->text(), "length^2");
  EXPECT_FALSE(form.CommentText->text().isEmpty());
}

TEST_F(SelectUnitFormTest, SearchSelectsTheOnlyMatchOrTheExactOne) {
  TSelectUnitForm form;
  form.SearchUnitsEdit->setText("hectare");
  EXPECT_EQ(form.CategoryListBox->currentRow(), -1);
  EXPECT_EQ(Items(form.UnitListBox), QStringList{"ha, hectare, hectares"});
  EXPECT_EQ(form.UnitListBox->currentRow(), 0);
  EXPECT_EQ(form.SelectedUnit(), "ha");
  EXPECT_EQ(form.SIText->text(), "10000 m^2");

  // Two matches; the second's text is exactly what was typed.
  form.SearchUnitsEdit->setText("lbs/acre");
  EXPECT_EQ(Items(form.UnitListBox), (QStringList{"lbs/acre, lb/ac, pounds/acre", "lbs/acre"}));
  EXPECT_EQ(form.UnitListBox->currentRow(), 1);
  EXPECT_EQ(form.SelectedUnit(), "lbs/acre");

  // Many matches, none exactly the text: nothing is chosen.
  form.SearchUnitsEdit->setText("ft");
  EXPECT_GT(form.UnitListBox->count(), 3);
  EXPECT_EQ(form.UnitListBox->currentRow(), -1);
  EXPECT_EQ(form.SelectedUnit(), "");
  EXPECT_EQ(form.DefinitionText->text(), "");

  form.SearchUnitsEdit->setText("hectare");
  form.SearchUnitsEdit->clear();
  EXPECT_EQ(form.UnitListBox->count(), 0);
  EXPECT_EQ(form.SelectedUnit(), "");
  EXPECT_EQ(form.SIText->text(), "");
}

// The place kept is the inside's (FormSettings.h): the next session shows the form there.
TEST_F(SelectUnitFormTest, KeepsItsPositionBetweenSessions) {
  QPoint inside;
  {
    TSelectUnitForm form;
    form.show();
    form.move(40, 30);
    inside = form.geometry().topLeft();
    form.accept();
  }
  EXPECT_EQ(Registry().ReadString("SelectUnitForm", "Left", ""), QString::number(inside.x()));
  EXPECT_EQ(Registry().ReadString("SelectUnitForm", "Top", ""), QString::number(inside.y()));
  TSelectUnitForm again;
  again.show();
  EXPECT_EQ(again.geometry().topLeft(), inside);

  Registry().WriteString("SelectUnitForm", "Left", "-5000");  // on no screen
  TSelectUnitForm elsewhere;
  elsewhere.show();
  EXPECT_NE(elsewhere.geometry().left(), -5000);
}

}  // namespace
}  // namespace quorvan
