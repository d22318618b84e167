// The program's prompts: filters in Qt's form, dialogs as set up, answers, custom colours.
#include "mapsets/ui/GridCommon.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <functional>

#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/ui/ComboText.h"
#include "platform/settings/Registry.h"
#include "tests/mapsets/ui/UiTestApp.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

class GridCommonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override { Registry().DeleteKey(QString()); }
};

TEST_F(GridCommonTest, QtNameFiltersOfTheSharedDialogs) {
  const TSharedFileDialogs d;
  struct Case {
    const TFileDialog& dialog;
    QStringList filters;
  } const cases[] = {
      {d.LoadGridSetOpenDialog, {"Palvorin Grid Set (*.ogs)"}},
      {d.OpenBoundaryDialog, {"MapInfo Table (*.tab)", "Arc View Shape (*.shp)", "All Map Types (*.tab *.shp)"}},
      {d.ExportFileDialog,
       {"Mapinfo (*.tab)", "Arc View Shape (*.shp)", "DBase (*.dbf)", "Comma Separated (*.csv)",
        "MapInfo Interchange (*.mif)", "AgLeader 3000 (*.tgt)"}},
      {d.OpenEquationDialog, {"Equation Files (*.equ)", "All Files (*)"}},
      {d.SavePictureDialog,
       {"JPEG Image File (*.jpg)", "Bitmap (*.bmp)", "Portable Network Graphics (*.png)", "Metafile (*.wmf)",
        "Enhanced Metafile (*.emf)", "Contoured Tab File (*.tab)", "Virtual Reality Markup Language (*.vrml)"}},
      {d.ImportFileDialog,
       {"Surfer (*.grd)", "ESRI GridAscii (*.asc)", "Bare (*.txt)",
        "Rasters GDAL reads (*.tif *.tiff *.img *.nc *.vrt *.hgt *.dem *.jp2 *.asc *.grd)", "All Files (*)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(QtNameFilters(c.dialog.Request.filter), c.filters) << c.dialog.Request.filter.toStdString();

  // A description without patterns of its own gets them; an odd last item is no pair.
  EXPECT_EQ(QtNameFilters("Grids|*.grd; *.asc|Dangling"), QStringList{"Grids (*.grd *.asc)"});
  EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

TEST_F(GridCommonTest, FileDialogsAreSetUpFromTheirPlan) {
  const TSharedFileDialogs d;
  {
    host::FileDialogRequest request = d.OpenBoundaryDialog.Request;
    request.initialDir = "/tmp";
    const auto dialog = MakeFileDialog(request, false, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->selectedNameFilter(), "All Map Types (*.tab *.shp)") << "third entry preselected";
    EXPECT_EQ(dialog->directory().absolutePath(), "/tmp");
  }
  {
    const auto dialog = MakeFileDialog(d.SaveAsGridSetDialog.Request, true, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save Map Set");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "ogs");
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Palvorin Grid Set (*.ogs)"});
  }
  {
    const auto dialog = MakeFileDialog(d.OpenTableDialog.Request, false, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Select file to add to Map Set");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
  }
  {
    const auto dialog = MakeFileDialog(d.SavePictureDialog.Request, true, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
  }
}

TEST_F(GridCommonTest, OpenFileAnswersTheChosenFileAndFilter) {
  test::TempFolder folder;
  std::ofstream(folder / "field.shp") << "x";
  host::FileDialogRequest request = TSharedFileDialogs().OpenBoundaryDialog.Request;
  request.initialDir = QString::fromStdString(folder.Path().string());

  TGridCommon common;
  test::WhenShown<QFileDialog>([](QFileDialog& dialog) {
    dialog.selectNameFilter("Arc View Shape (*.shp)");
    // Typed as a user types it: selectFile leaves the name box as it is while the box has the
    // focus, which depends on when the window was activated.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("field.shp"));
    static_cast<QDialog&>(dialog).accept();
  });
  const auto result = common.OpenFile(request);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->files, QStringList{QString::fromStdString((folder / "field.shp").string())});
  EXPECT_EQ(result->filterIndex, 2);

  test::WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(common.OpenFile(request));
}

TEST_F(GridCommonTest, MessageBoxesShowTheIconAndAnswerTheButtonPressed) {
  TGridCommon common;
  test::WhenShown<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_EQ(box.windowTitle(), "Close");
    EXPECT_EQ(box.text(), "Do you want to save your changes?");
    box.button(QMessageBox::No)->click();
  });
  EXPECT_EQ(common.Message("Do you want to save your changes?", "Close", host::MessageIcon::Question,
                           host::Buttons::YesNoCancel),
            host::Answer::No);

  const auto error = MakeMessageBox("bad", "Error in PVUtils", host::MessageIcon::Error, host::Buttons::Ok, nullptr);
  EXPECT_EQ(error->icon(), QMessageBox::Critical);
  EXPECT_EQ(error->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(error->windowModality(), Qt::ApplicationModal);
}

// A text box shows its whole title, which names what it asks about (the layer of "Rename
// Layer - ..."): the window manager cuts a title longer than its window.
TEST_F(GridCommonTest, ATextBoxIsWideEnoughForItsTitle) {
  TGridCommon common;
  for (const QString caption : {QStringLiteral("Rename Layer - Organic Matter of the north-west field"),
                                QStringLiteral("Rename Layer - ") + QString(400, QLatin1Char('W'))}) {
    int width = 0, wanted = 0, screen = 0;
    test::WhenShown<QInputDialog>([&](QInputDialog& box) {
      EXPECT_EQ(box.windowTitle(), caption);
      EXPECT_EQ(box.labelText(), "Enter new Layer name");
      QFont bold = box.font();
      bold.setBold(true);
      wanted = QFontMetrics(bold).horizontalAdvance(caption) + 100;  // the frame's icon and buttons
      width = box.frameGeometry().width();
      screen = box.screen()->availableGeometry().width();
      box.setTextValue("Organic Carbon");
      box.accept();
    });
    EXPECT_EQ(common.InputText(caption, "Enter new Layer name", "Organic Matter"), "Organic Carbon");
    EXPECT_GE(width, std::min(wanted, screen * 9 / 10)) << caption.size();
    EXPECT_LE(width, screen);
  }
  test::WhenShown<QInputDialog>([](QInputDialog& box) { box.reject(); });
  EXPECT_EQ(common.InputText("Rename Layer - Yield", "Enter new Layer name", "Yield"), std::nullopt);
}

TEST_F(GridCommonTest, CustomColoursComeFromTheStoreAndGoBack) {
  Registry().WriteString("CustomColors", "ColorA", "0000FF");  // $00BBGGRR: red
  Registry().WriteString("CustomColors", "ColorC", "FF8000");
  Registry().WriteString("CustomColors", "ColorZ", "123456");   // no such entry
  Registry().WriteString("CustomColors", "ColorD", "not hex");  // ignored
  {
    TGridCommon common;
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(2), QColor(0, 0x80, 0xFF));

    QColorDialog::setCustomColor(1, QColor(0x12, 0x34, 0x56));
    test::WhenShown<QColorDialog>([](QColorDialog& dialog) {
      dialog.setCurrentColor(QColor(0x10, 0x20, 0x30));
      dialog.accept();
    });
    EXPECT_EQ(common.PickColor(0x0000FF), std::optional<quint32>(0x302010));
  }
  EXPECT_EQ(Registry().ReadString("CustomColors", "ColorB", ""), "563412");
  EXPECT_EQ(Registry().ReadString("CustomColors", "ColorA", ""), "0000FF");
  EXPECT_EQ(Registry().ReadString("CustomColors", "ColorP", ""), TGridCommon::CustomColors().back().mid(7));
  EXPECT_EQ(TGridCommon::CustomColors().size(), 16);
}

TEST_F(GridCommonTest, IndexOfTextInCombo) {
  QComboBox combo;
  combo.addItems({"ft", "ACRES", "m"});
  EXPECT_EQ(IndexOfTextInCombo(combo, "acres"), 1);
  EXPECT_EQ(IndexOfTextInCombo(combo, "hectares"), -1);
}

}  // namespace
}  // namespace quorvan
