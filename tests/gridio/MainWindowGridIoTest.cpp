// The grid import and export dialogs as the main window reaches them: the program fills their
// factory entries, the enabling table then enables the commands, and File > Import and
// File > Export > Raster run through them.

#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "mapsets/export/RasterExport.h"
#include "mapsets/options/ProgramOptions.h"
#include "shell/gridio/ImportGridDlg.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/main/MainActions.h"
#include "shell/main/MainForm.h"
#include "tests/gridio/GridIoTestSupport.h"

namespace quorvan {
namespace {

using A = TMainAction;

class MainWindowGridIoTest : public test::GridIoTest {
 protected:
  void SetUp() override {
    GridIoTest::SetUp();
    TGeneralOptions general;
    general.DispQuickStart = false;
    general.QuickStartWith = 3;  // a blank screen
    general.DispSplashScreen = false;
    general.SaveToRegistry();
  }

  std::unique_ptr<TMainForm> Shown() {
    TWindowFactories factories;
    FillWindowFactories(factories);
    auto form = std::make_unique<TMainForm>(std::move(factories));
    EXPECT_TRUE(form->StartUpOK());
    form->show();
    QCoreApplication::processEvents();
    return form;
  }
};

TEST_F(MainWindowGridIoTest, TheProgramFillsEveryGridEntry) {
  TWindowFactories factories;
  FillWindowFactories(factories);
  EXPECT_TRUE(factories.ImportGrid);
  EXPECT_TRUE(factories.ExportLayerChoice);
  EXPECT_TRUE(factories.RasterExport);
  EXPECT_TRUE(factories.ExportContours);
  EXPECT_TRUE(factories.SendToMapInfo);
  EXPECT_TRUE(factories.SendToSurfer);
  EXPECT_TRUE(factories.SendToGeoTiff);
}

TEST_F(MainWindowGridIoTest, ImportMakesAMapSetAndTheExportsComeAlive) {
  ASSERT_TRUE(test::Registered(controls::import::kModule));
  auto form = Shown();
  EXPECT_TRUE(form->Action(A::FileImport)->isEnabled());
  EXPECT_FALSE(form->Action(A::ExportRaster)->isEnabled());

  test::WriteAll(Path("dem.asc"), "ncols 3\nnrows 2\nxllcorner -96.5\nyllcorner 41.25\ncellsize 0.0001\n1 2 3\n4 5 6\n");
  host.prompts.fileResults.push_back(host::FileDialogResult{{Path("dem.asc")}, 2});
  test::WhenShown<TImpOptDlg>([](TImpOptDlg& d) { d.btnOK->click(); });
  test::WhenShown<TImportGridDlg>([](TImportGridDlg& d) {
    d.mapName->setText("Elevation");
    d.cboResampling->setCurrentText("Nearest");
    d.OKBtnClick();
  });
  form->Execute(A::FileImport);
  ASSERT_NE(form->GridSet(), nullptr) << host.prompts.LastMessage().toStdString();
  EXPECT_TRUE(form->GridSet()->IsNew());
  ASSERT_EQ(form->GridSet()->LayerCount(), 1);
  // Square 11 m cells over the grid's area, each the value of the grid's cell at its centre.
  EXPECT_EQ(form->GridSet()->Columns(), 3);
  EXPECT_EQ(form->GridSet()->Rows(), 3);  // 0.0002 degrees over cells of 11 m (0.000099 degrees)
  EXPECT_EQ(form->GridSet()->GetLayer(1).Cells()[1][1], 4);
  EXPECT_EQ(form->GridSet()->GetLayer(1).Cells()[2][2], 2);
  EXPECT_EQ(form->ChildWindows().size(), 1) << "the new layer is shown";

  for (A command : {A::ExportRaster, A::ExportContours, A::ExportSendToMapInfo, A::ExportSendToGeoTiff,
                    A::ExportSurferContour, A::ExportSurferRelief})
    EXPECT_TRUE(form->Action(command)->isEnabled()) << int(command);

  // One layer: no choice to make. The MapInfo grid, which cannot be written, is not offered.
  host.prompts.messages.clear();
  host.prompts.fileResults.push_back(std::nullopt);
  form->Execute(A::ExportRaster);
  ASSERT_FALSE(host.prompts.fileDialogs.isEmpty());
  const QString types = host.prompts.fileDialogs.back().filter;
  EXPECT_FALSE(types.contains("mig", Qt::CaseInsensitive)) << types.toStdString();
  EXPECT_TRUE(types.startsWith("Surfer Ascii (*.grd)|*.grd|ESRI GridAscii (*.asc)|*.asc|Point (*.txt)|*.txt|"));
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << "cancelled: nothing is complete";
  form->GridSet()->SetModified(false);
  EXPECT_TRUE(form->close());
}

}  // namespace
}  // namespace quorvan
