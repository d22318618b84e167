// Send to MapInfo and Surfer, and the contour tables: the names, legends and workspace they
// write, the grids made through EXPORT (a recording dispatch stands in for the operations
// where the test is about the send itself), the programs driven through recording fakes, and
// nothing left behind when a grid cannot be made.

#include <QDir>
#include <QFile>

#include <cpl_conv.h>
#include <gdal.h>

#include "engine/Functions.h"
#include "mapsets/export/RasterExport.h"
#include "mapsets/export/SendToFiles.h"
#include "mapsets/io/InOutError.h"
#include "mapsets/model/GridTheme.h"
#include "mapsets/options/RegistryValues.h"
#include "shell/gridio/ExpRasterDlg.h"
#include "shell/gridio/SendTo.h"
#include "platform/host/fakes/FakeOutsidePrograms.h"
#include "tests/gridio/GridIoTestSupport.h"

namespace quorvan {
namespace {

// MakeSafeName puts a leading underscore before a name that starts with a digit, turns every
// character that is not a letter or digit into an underscore, and keeps at most 30 characters; the
// long case keeps exactly "Organic_Matter_in_the_upper_th", and the empty name stays empty.
TEST(SendToFilesTest, SafeNamesKeepLettersAndDigitsOnly) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {{"2005 Yield/ha", "_2005_Yield_ha"},
               {"Elev", "Elev"},
               {"pH (1:2)", "pH__1_2_"},
               {"Organic Matter in the upper thirty cm", "Organic_Matter_in_the_upper_th"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(MakeSafeName(c.name), c.safe) << c.name;
  // SurferGridName replaces only the folder separator and adds ".grd", so the space in "A B"
  // survives while "Yield/ha" becomes "Yield_ha.grd".
  EXPECT_EQ(SurferGridName("A B"), "A B.grd");
  EXPECT_EQ(SurferGridName("Yield/ha"), "Yield_ha.grd");
}

// Each legend entry is the upper bound of a range, three spaces, then its label, quoted and joined
// by commas: ranges 0–10 and 10–20.5 give "10   Low" and "20.5   High".
TEST(SendToFilesTest, TheLegendNamesEachRangeByItsTopAndLabel) {
  TGridSet set;
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  TGridTheme theme;
  for (const auto& [low, high, label] : {std::tuple{0.0, 10.0, "Low"}, std::tuple{10.0, 20.5, "High"}}) {
    theme.AddRange();
    theme.SetRangeBounds(theme.GetRangeCount() - 1, low, high);
    theme.SetRangeLabel(theme.GetRangeCount() - 1, label);
  }
  EXPECT_EQ(MapInfoLegend(layer, theme), "\"10   Low\",\"20.5   High\"");
  // Once the layer is not numeric, the entry names the range's own value (3 and 7) in place of its
  // upper bound.
  layer.SetNumeric(false);  // a categorical layer names the category value
  theme.GetRangeItem(0).SetValue(3);
  theme.GetRangeItem(1).SetValue(7);
  EXPECT_EQ(MapInfoLegend(layer, theme), "\"3   Low\",\"7   High\"");
}

// The workspace is written with CRLF line endings; each table gets an Open Table line, a Map line
// named by the file's base name (the comma in "Yield,2" is kept), a zoom line and its legend.
TEST(SendToFilesTest, TheWorkspaceOpensEachTableWithItsLegend) {
  test::TempFolder folder;
  const QString file = QString::fromStdString((folder / "MiWorkspace.wor").string());
  WriteMapInfoWorkspace(file, {{"/send/Elev.tab", "\"10   Low\""}, {"/send/Yield,2.TAB", "\"3   A\""}});
  EXPECT_EQ(test::ReadAll(file),
            "!Workspace\r\n!Version 400\r\n!Charset WindowsLatin1\r\n"
            "!Origin \"Quorvan from Palvorin <https://www.palvorin.example>\"\r\n"
            "Open Table \"/send/Elev.tab\"\r\nMap from Elev\r\nSet Map zoom entire\r\n"
            "Set legend layer 1 ranges \"10   Low\"\r\n"
            "Open Table \"/send/Yield,2.TAB\"\r\nMap from Yield,2\r\nSet Map zoom entire\r\n"
            "Set legend layer 1 ranges \"3   A\"\r\n"
            "set window 1009 show\r\n");
  // A folder that does not exist makes the write throw EInOutError, whose message starts with the
  // writer's name.
  try {
    WriteMapInfoWorkspace("/nonexistent-folder/x.wor", {});
    FAIL() << "written where there is no folder";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(QString(e.what()).startsWith("TSendToMapInfo.WriteWorkspace: ")) << e.what();
  }
}

// The operations of the send, recorded: each EXPORT writes a small file of the name it is given
// (a MapInfo grid also its table, as the operation does), except for the layer FailOn, whose
// export fails as a control's would.
class RecordingExports {
 public:
  // The callback reads the layer from argument 0, the format from argument 2 and the target file
  // from argument 7, and records "layer format filename" before doing anything else, so a failed
  // export is still listed.
  explicit RecordingExports(QString failOn = QString())
      : failOn_(std::move(failOn)), scope_([this](int, std::span<TVariable> args, TVariable& result) {
      const QString layer = args[0].FName, format = std::get<QString>(args[2].FValue), file = args[7].FName;
      calls << layer + " " + format + " " + QFileInfo(file).fileName();
      // A failure is signalled by a string left in the result, which the send then reports as the
      // converter's message.
      if (layer == failOn_) {
        result.Clear();
        result.FValue = QStringLiteral("The converter failed");
        return;
      }
      test::WriteAll(file, format.toLatin1());
      // A MapInfo grid also gets a table beside it with the same base name, e.g. Elev2.mig gives
      // Elev2.tab.
      if (format == "MIG") test::WriteAll(QFileInfo(file).dir().filePath(QFileInfo(file).completeBaseName() + ".tab"), "tab");
    }) {}
  QStringList calls;

 private:
  // failOn_ is declared before scope_, so it is set before the callback that reads it is built;
  // keep this order.
  QString failOn_;
  TScopedExportDispatch scope_;
};

// Each test starts with a 4 x 3 set holding Elev, "2005 Yield/ha" and Clay at positions 1 to 3.
class SendToTest : public test::GridIoTest {
 protected:
  void SetUp() override {
    GridIoTest::SetUp();
    Shape(set, 4, 3);
    AddLayer(set, "Elev");
    AddLayer(set, "2005 Yield/ha");
    AddLayer(set, "Clay");
  }
  // Gives a theme of two ranges, and counts the layers it was given to.
  TDefaultTheme Themes() {
    // Every call records the layer's name in themed and adds ranges 0–20 "Low" and 20–40 "High",
    // so legends read "20   Low","40   High".
    return [this](const TGrid& layer, TGridTheme& theme) {
      themed << layer.Name();
      for (const auto& [low, high, label] : {std::tuple{0.0, 20.0, "Low"}, std::tuple{20.0, 40.0, "High"}}) {
        theme.AddRange();
        theme.SetRangeBounds(theme.GetRangeCount() - 1, low, high);
        theme.SetRangeLabel(theme.GetRangeCount() - 1, label);
      }
    };
  }
  // Hidden entries and folders are listed too, sorted by name, so an empty list means the folder
  // holds nothing at all.
  QStringList Files() const { return QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name); }

  TGridSet set;
  QStringList themed;
};

TEST_F(SendToTest, MapInfoGetsGridsTablesAndAWorkspace) {
  RecordingExports exports;
  host::FakeMapInfo mapInfo;
  // The open-table list is compared without case: elev.tab in this folder forces Elev to a new
  // name, while clay.tab in another folder leaves Clay as it is.
  mapInfo.tables = QStringList{QDir(Folder()).filePath("elev.tab").toLower(), "/elsewhere/clay.tab"};
  TSendToMapInfo send(set, {"Clay", "Elev", "2005 Yield/ha"}, Themes(), mapInfo);
  ASSERT_TRUE(send.SendTo(Folder())) << host.prompts.LastMessage().toStdString();
  // Layer order; a table MapInfo has open already gets a new name.
  EXPECT_EQ(exports.calls, (QStringList{"Elev MIG Elev2.mig", "2005 Yield/ha MIG _2005_Yield_ha.mig", "Clay MIG Clay.mig"}));
  EXPECT_EQ(Files(), (QStringList{"Clay.mig", "Clay.tab", "Elev2.mig", "Elev2.tab", "MiWorkspace.wor", "_2005_Yield_ha.mig",
                                  "_2005_Yield_ha.tab"}));
  const QString workspace = TSendToMapInfo::WorkspaceFile(Folder());
  const QStringList lines = QString::fromLatin1(test::ReadAll(workspace)).split("\r\n");
  EXPECT_EQ(lines[4], "Open Table \"" + QDir(Folder()).filePath("Elev2.tab") + "\"");
  EXPECT_EQ(lines[5], "Map from Elev2");
  EXPECT_EQ(lines[7], "Set legend layer 1 ranges \"20   Low\",\"40   High\"");
  EXPECT_EQ(themed, (QStringList{"Elev", "2005 Yield/ha", "Clay"})) << "each layer without a theme gets the default";
  // A running instance receives a single statement that runs the workspace.
  EXPECT_EQ(mapInfo.statements, QStringList{"Run Application \"" + workspace + "\""});
  EXPECT_EQ(host.prompts.LastMessage(), "SendTo completed. Check the running instance of MapInfo");
}

TEST_F(SendToTest, WithoutMapInfoTheFilesAreWrittenAndTheUserIsTold) {
  RecordingExports exports;
  host::FakeMapInfo mapInfo;  // not running, cannot be started
  ASSERT_TRUE(TSendToMapInfo(set, {"Elev"}, Themes(), mapInfo).SendTo(Folder()));
  EXPECT_EQ(Files(), (QStringList{"Elev.mig", "Elev.tab", "MiWorkspace.wor"}));
  EXPECT_EQ(host.prompts.LastMessage(), "MapInfo is not available on this system. The workspace MiWorkspace.wor and its "
                                        "tables and grids have been written to " + Folder() + ".");
  // When the program can be started, the workspace is opened in it and is no longer just left on
  // disk.
  mapInfo.canStart = true;
  ASSERT_TRUE(TSendToMapInfo(set, {"Elev"}, Themes(), mapInfo).SendTo(Folder()));
  EXPECT_EQ(mapInfo.openedWorkspaces, QStringList{TSendToMapInfo::WorkspaceFile(Folder())});
}

TEST_F(SendToTest, AGridThatCannotBeMadeLeavesNothingBehind) {
  // An earlier workspace must survive a failed send untouched.
  test::WriteAll(Path("MiWorkspace.wor"), "old");
  {
    RecordingExports exports("Clay");
    host::FakeMapInfo mapInfo;
    // Elev's grid and table are made before Clay fails; the send removes them and writes no
    // workspace.
    EXPECT_FALSE(TSendToMapInfo(set, {"Elev", "Clay"}, Themes(), mapInfo).SendTo(Folder()));
    EXPECT_EQ(host.prompts.LastMessage(),
              "TSendToMapInfo.exportMIG: Problem with performing conversion using TKLynVconvertX\nThe converter failed");
    EXPECT_EQ(Files(), QStringList{"MiWorkspace.wor"});
    EXPECT_EQ(test::ReadAll(Path("MiWorkspace.wor")), "old");
  }
  {
    RecordingExports exports("Clay");
    host::FakeSurfer surfer;
    EXPECT_FALSE(TSendToSurfer(set, {"Elev", "Clay"}, host::TSurferMap::ContourMap, Themes(), surfer).SendTo(Folder()));
    // The Surfer send reports the converter's message as it is, with no prefix.
    EXPECT_EQ(host.prompts.LastMessage(), "The converter failed");
    EXPECT_EQ(Files(), QStringList{"MiWorkspace.wor"});
    EXPECT_TRUE(surfer.maps.isEmpty());
  }
}

TEST_F(SendToTest, MapInfoGridsAreRefusedByTheConverter) {
  // The real converter module is used here; it refuses the MapInfo grid format, so the folder
  // stays empty.
  ASSERT_TRUE(test::Registered(controls::vconvert::kModule));
  host::FakeMapInfo mapInfo;
  EXPECT_FALSE(TSendToMapInfo(set, {"Elev"}, Themes(), mapInfo).SendTo(Folder()));
  const QString message = host.prompts.LastMessage();
  EXPECT_TRUE(message.startsWith("TSendToMapInfo.exportMIG: Problem with performing conversion using TKLynVconvertX\n"));
  EXPECT_TRUE(message.contains("The MapInfo grid format is not supported")) << message.toStdString();
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(SendToTest, SurferGetsOnePlotPerGrid) {
  RecordingExports exports;
  host::FakeSurfer surfer;
  surfer.failOn = "Elev";
  // Renaming Elev to "A B" means surfer.failOn names no layer in this send, so all three plots are
  // made.
  set.GetLayer(1).SetName("A B");
  ASSERT_TRUE(TSendToSurfer(set, {"Clay", "A B", "2005 Yield/ha"}, host::TSurferMap::VectorMap, Themes(), surfer).SendTo(Folder()));
  // List order; names as they are, but for the folder separator.
  EXPECT_EQ(exports.calls,
            (QStringList{"Clay SURFER Clay.grd", "A B SURFER A B.grd", "2005 Yield/ha SURFER 2005 Yield_ha.grd"}));
  EXPECT_EQ(Files(), (QStringList{"2005 Yield_ha.grd", "A B.grd", "Clay.grd"}));
  ASSERT_EQ(surfer.maps.size(), 3);
  EXPECT_EQ(surfer.maps[1].kind, host::TSurferMap::VectorMap);
  EXPECT_EQ(surfer.maps[1].gridFile, QDir(Folder()).filePath("A B.grd"));
  EXPECT_EQ(surfer.maps[1].name, "A B");
  EXPECT_EQ(surfer.shows, 1);
  // themed has three entries because each of the three listed layers lacks a theme.
  EXPECT_EQ(themed.size(), 3) << "every layer of the set without a theme";

  surfer.failOn = "Clay";  // a plot Surfer cannot make is left out
  surfer.maps.clear();
  ASSERT_TRUE(TSendToSurfer(set, {"Clay", "A B"}, host::TSurferMap::ContourMap, Themes(), surfer).SendTo(Folder()));
  ASSERT_EQ(surfer.maps.size(), 1);
  EXPECT_EQ(surfer.maps[0].name, "A B");

  // With runs false the grids are still written and the user is told where they are.
  surfer.runs = false;
  ASSERT_TRUE(TSendToSurfer(set, {"Clay"}, host::TSurferMap::ContourMap, Themes(), surfer).SendTo(Folder()));
  EXPECT_EQ(host.prompts.LastMessage(),
            "Surfer is not available on this system. The grid files have been written to " + Folder() + ".");
}

TEST_F(SendToTest, TheSurferGridIsOneGdalReads) {
  // With the real export module, GDAL must open the grid with its GSAG driver and see 4 columns
  // and 3 rows.
  ASSERT_TRUE(test::Registered(controls::export_::kModule));
  host::FakeSurfer surfer;
  ASSERT_TRUE(TSendToSurfer(set, {"Elev"}, host::TSurferMap::ContourMap, Themes(), surfer).SendTo(Folder())) << host.prompts.LastMessage().toStdString();
  GDALAllRegister();
  GDALDatasetH ds = GDALOpen(QFile::encodeName(Path("Elev.grd")).constData(), GA_ReadOnly);
  ASSERT_NE(ds, nullptr);
  EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(ds)), "GSAG");
  EXPECT_EQ(GDALGetRasterXSize(ds), 4);
  EXPECT_EQ(GDALGetRasterYSize(ds), 3);
  double top = 0;
  // Reads the single value at pixel (0, 0) as a double.
  ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, 1, 1, &top, 1, 1, GDT_Float64, 0, 0), CE_None);
  EXPECT_EQ(top, 31);
  GDALClose(ds);
}

TEST_F(SendToTest, TheCommandsAskForTheFolderAndRememberIt) {
  RecordingExports exports;
  // The first text prompt answers the folder question; the folder is then stored under
  // ExportDataPath.
  host.prompts.texts = {Folder()};
  SendLayersToSurfer(nullptr, set, {"Clay"}, host::TSurferMap::ContourMap, Themes());
  EXPECT_TRUE(QFile::exists(Path("Clay.grd")));
  EXPECT_EQ(ReadAppRegString("ExportDataPath", QString()), Folder());
  // A cancelled folder prompt writes nothing.
  host.prompts.texts = {std::nullopt};
  SendLayersToSurfer(nullptr, set, {"Elev"}, host::TSurferMap::ContourMap, Themes());
  EXPECT_FALSE(QFile::exists(Path("Elev.grd"))) << "cancelled";
}

TEST_F(SendToTest, TheMapInfoCommandSaysItCannotWriteMapInfoGrids) {
  // Even where the grids could be made, MapInfo grids are not written here: the command says
  // so before a folder is chosen, and writes nothing.
  RecordingExports exports;
  // A folder answer is available, yet the refusal comes first with an error icon, and no export is
  // dispatched.
  host.prompts.texts = {Folder()};
  SendLayersToMapInfo(nullptr, set, {"Clay"}, Themes());
  EXPECT_EQ(host.prompts.LastMessage(), MapInfoGridRefusal() + "\nNothing was sent to MapInfo.");
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::Error);
  EXPECT_TRUE(exports.calls.isEmpty());
  EXPECT_TRUE(Files().isEmpty());
}

// A path with no extension gets both ".tab" and ".map"; only Clay receives the default theme, and
// it keeps those two ranges.
TEST_F(SendToTest, ContourTablesTakeTheDefaultThemeAndTheTabExtension) {
  ExportLayerContours(nullptr, set, {"Clay"}, Path("contours"), Themes());
  EXPECT_EQ(themed, QStringList{"Clay"});
  EXPECT_EQ(set.GetLayer(3).Theme().GetRangeCount(), 2) << "the layer keeps the theme it was given";
  EXPECT_TRUE(QFile::exists(Path("contours.tab")));
  EXPECT_TRUE(QFile::exists(Path("contours.map")));
}

}  // namespace
}  // namespace quorvan
