// "Import Grid" and "Import Options": ESRI, Surfer and bare grids read through the Import
// control into new and open map sets, the cells checked; and every refusal on the way.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include <gdal.h>
#include <ogr_srs_api.h>

#include "mapsets/export/RasterExport.h"
#include "mapsets/io/TempFiles.h"
#include "mapsets/io/PrivateTempFolder.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/ProgramOptions.h"
#include "shell/gridio/ImportGridDlg.h"
#include "tests/gridio/GridIoTestSupport.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

using host::Answer;

// A new single-band Float32 GeoTIFF at Path over Set's cells (3 columns by 5 rows), in
// longitude and latitude; null when GDAL cannot make it.
GDALDatasetH CreateTiffOver(const TGridSet& set, const QString& path) {
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(path).constData(), 3, 5, 1,
                               GDT_Float32, nullptr);
  if (!ds) return nullptr;
  const TLonLatGrid& g = set.CellGrid();
  double transform[6] = {g.West, g.CellWidth, 0, g.North(), 0, -g.CellHeight};
  GDALSetGeoTransform(ds, transform);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4326);
  GDALSetSpatialRef(ds, srs);
  OSRDestroySpatialReference(srs);
  return ds;
}

// 4 columns by 3 rows; the cell (c, r), r counted from the south, holds 10 r + c, the cell
// (2, 2) holds the file's null value.
const char kEsri[] =
    "ncols 4\nnrows 3\nxllcorner -96.5\nyllcorner 41.25\ncellsize 0.0001\nNODATA_value -9999\n"
    "31 32 33 34\n21 -9999 23 24\n11 12 13 14\n";
const char kSurfer[] =
    "DSAA\n4 3\n-96.5 -96.4996\n41.25 41.2503\n11 34\n"
    "11 12 13 14\n21 1.70141e38 23 24\n31 32 33 34\n";
// Top row first, as a bare file without origin is read.
const char kBare[] = "31 32 33 34\n21 -9999 23 24\n11 12 13 14\n";

class ImportGridDlgTest : public test::GridIoTest {
 protected:
  void SetUp() override {
    GridIoTest::SetUp();
    ASSERT_TRUE(test::Registered(controls::import::kModule));
    // Lengths shown in feet, so that a shown cell size is a conversion of the stored metres.
    ASSERT_TRUE(MainOptions().SetDistUnits(QStringLiteral("ft")));
  }

  QString Write(const QString& name, const char* text) {
    const QString path = Path(name);
    test::WriteAll(path, text);
    return path;
  }

  // Answers every "Import Options" dialog that comes up while it lives: Null as the null text
  // (unless empty), then OK, or Cancel; counts them.
  class OptionsAnswer {
   public:
    explicit OptionsAnswer(QString null = QString(), bool cancel = false) {
      QObject::connect(&poll_, &QTimer::timeout, [this, null, cancel] {
        auto* d = qobject_cast<TImpOptDlg*>(QApplication::activeModalWidget());
        if (!d) return;
        ++shown;
        proposed = d->cboNullValue->currentText();
        if (!null.isEmpty()) d->cboNullValue->setEditText(null);
        (cancel ? d->btnCancel : d->btnOK)->click();
      });
      poll_.start(5);
    }
    int shown = 0;
    QString proposed;  // the null value the box showed

   private:
    QTimer poll_;
  };

  // The import dialog ready for OK: file read, form shown.
  std::unique_ptr<TImportGridDlg> Read(TGridSet& set, bool newSet, int format, const QString& file) {
    auto dialog = std::make_unique<TImportGridDlg>();
    dialog->SetNewGridSet(newSet);
    dialog->SetGridSet(&set);
    dialog->SetFormat(format);
    dialog->SetFileName(file);
    if (!dialog->ReadGridFile()) return nullptr;
    dialog->FormShow();
    return dialog;
  }

  static void ExpectCells(const TGrid& layer) {
    EXPECT_EQ(layer.Cells()[1][1], 11);
    EXPECT_EQ(layer.Cells()[4][1], 14);
    EXPECT_EQ(layer.Cells()[1][3], 31);
    EXPECT_EQ(layer.Cells()[4][3], 34);
    EXPECT_EQ(layer.Cells()[3][2], 23);
    EXPECT_TRUE(IsNullCellValue(layer.Cells()[2][2]));
  }

  // Files of the private temporary folder that the import left (the reserved names aside).
  static QStringList TempGrids() { return QDir(PrivateTempFolder()).entryList({QStringLiteral("*.v")}, QDir::Files); }
};

// Which value of kEsri's cells each cell of Set holds when its centre takes the value of the
// file's cell it falls in: the direct reading of the file that nearest resampling must match.
double NearestOfEsri(const TGridSet& set, int c, int r) {
  const double lon = set.CellCentreLon(c), lat = set.CellCentreLat(r);
  const int column = int(std::floor((lon + 96.5) / 0.0001)) + 1, row = int(std::floor((lat - 41.25) / 0.0001)) + 1;
  if (column < 1 || column > 4 || row < 1 || row > 3 || (column == 2 && row == 2)) return NullCellValue;
  return 10 * row + column;
}

// A new map set covers the grid's area with square ground cells, proposed as the grid's own
// cell from north to south (11 m, not its 8 m east to west, which would squash the set), and
// its values are resampled onto them.
TEST_F(ImportGridDlgTest, AnEsriGridMakesTheNewMapSet) {
  TGridSet set;
  OptionsAnswer options;  // ESRI proposes -9999
  auto dialog = Read(set, true, 2, Write("dem.asc", kEsri));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->hdrCol->text(), "4");
  EXPECT_EQ(dialog->hdrRow->text(), "3");
  EXPECT_EQ(dialog->hdrLLX->text(), "-96.50000000");
  EXPECT_EQ(dialog->hdrLLY->text(), "41.25000000");
  EXPECT_EQ(dialog->hdrCellSize->text(), "0.000100 degrees");
  EXPECT_EQ(dialog->mapCellSize->text(), "11 m");
  EXPECT_TRUE(dialog->mapCellSize->isEnabled());
  EXPECT_FALSE(dialog->mapRow->isEnabled());
  EXPECT_EQ(dialog->mapLat->text(), "41.25000000");
  EXPECT_FALSE(dialog->mapLat->isEnabled());
  // 0.0003 degrees of 11 m cells north to south; 0.0004 of 11 m / cos(41.25) east to west.
  EXPECT_EQ(dialog->mapRow->text(), "4");
  EXPECT_EQ(dialog->mapCol->text(), "4");
  dialog->mapCellSize->setText("20 m");
  dialog->UpdateNewGrid();
  EXPECT_EQ(dialog->mapRow->text(), "2");
  EXPECT_EQ(dialog->mapCol->text(), "2");
  dialog->mapCellSize->setText("11 m");
  EXPECT_EQ(dialog->lblFormat->text(), "ESRI GridAscii");
  EXPECT_FALSE(dialog->rdgImageInterpretation->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->cboResampling->isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->lblProjTitle->text(), "Coordinate system: WGS 84 (assumed). GDAL transforms it to "
                                          "longitude/latitude (WGS 84) where its cells are resampled onto the map set's.");
  EXPECT_EQ(TempGrids().size(), 1);

  dialog->cboResampling->setCurrentText("Nearest");
  dialog->OKBtnClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(host.prompts.LastMessage(), "Grid data is assumed to be in LAT/LON WGS84");
  EXPECT_EQ(set.Columns(), 4);
  EXPECT_EQ(set.Rows(), 4);
  EXPECT_EQ(set.CellSize(), 11);
  EXPECT_EQ(set.OriginLon(), -96.5) << "the corner as written in the file, not widened from single precision";
  EXPECT_EQ(set.OriginLat(), 41.25);
  EXPECT_DOUBLE_EQ(set.CellHeightDeg(), 11 / 111120.0);
  ASSERT_EQ(set.LayerCount(), 1);
  const TGrid& layer = set.GetLayer(1);
  EXPECT_EQ(layer.Name(), "NewMap");
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(layer.Cells()[c][r], NearestOfEsri(set, c, r)) << c << ", " << r;
  EXPECT_EQ(layer.History(), QStringList{"IMPORT(" + Path("dem.asc") + ",RASTER,-9999,NEAREST,NewMap)"});
  EXPECT_TRUE(set.Modified());
  EXPECT_TRUE(TempGrids().isEmpty()) << "the temporary grid goes once the layer is stored";
}

// Under a decimal comma the dialog shows its numbers with it and takes a typed cell size and
// null value with it; the IMPORT step keeps the C form.
TEST_F(ImportGridDlgTest, NumbersAreTheLocalesAndTheStepKeepsC) {
  test::UserLocale french(QLocale(QLocale::French, QLocale::France));
  TGridSet set;
  OptionsAnswer options("-9999,5");
  auto dialog = Read(set, true, 2, Write("dem.asc", kEsri));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(options.shown, 1);
  EXPECT_EQ(dialog->hdrLLX->text(), "-96,50000000");
  EXPECT_EQ(dialog->hdrCellSize->text(), "0,000100 degrees");
  dialog->mapCellSize->setText("10,5 m");
  dialog->OKBtnClick();
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(set.CellSize(), 10.5);
  EXPECT_EQ(set.GetLayer(1).History(), QStringList{"IMPORT(" + Path("dem.asc") + ",RASTER,-9999.5,BILINEAR,NewMap)"});
}

// The units asked for travel with the layer (and its history, as an IMPORT step writes them);
// units the calculator does not know are refused, storing nothing.
TEST_F(ImportGridDlgTest, TheLayerKeepsTheUnitsOfItsValues) {
  TGridSet set;
  OptionsAnswer options;
  auto dialog = Read(set, true, 2, Write("dem.asc", kEsri));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->mapUnits->text().isEmpty());
  dialog->mapUnits->setText(QStringLiteral("furlongs of cheese"));
  dialog->OKBtnClick();
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("The units \"furlongs of cheese\" are not known"))
      << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(set.LayerCount(), 0);

  dialog->mapUnits->setText(QStringLiteral(" m "));
  dialog->OKBtnClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  ASSERT_EQ(set.LayerCount(), 1);
  EXPECT_EQ(set.GetLayer(1).Units(), "m");
  EXPECT_EQ(set.GetLayer(1).History(), QStringList{"IMPORT(" + Path("dem.asc") + ",RASTER,-9999,BILINEAR,m,NewMap)"});
}

// With the Units box empty the layer keeps the raster's own units, as an IMPORT step does,
// spelt as the units calculator reads them; a unit type it cannot read is said, not dropped
// unseen; units typed convert the raster's own of their quantity, saying so, and are refused,
// the box keeping them, for another quantity.
TEST_F(ImportGridDlgTest, AnEmptyUnitsBoxKeepsTheRastersOwnUnits) {
  GDALAllRegister();
  const struct {
    const char* unitType;
    const char* typed;
    const char* own;     // the raster's, as the box shows them
    const char* units;   // the layer's
    const char* said;    // the start of the message shown, if any
  } cases[] = {{"cm", "", "cm", "cm", ""},
               {"US survey foot", "", "US_survey_foot", "US_survey_foot", ""},
               {"cm", "mm", "cm", "mm", "units.tif was converted from cm into mm by the factor 10."},
               {"link", "", "", "", "The unit type \"link\" of units.tif is not one the units calculator reads"},
               {"link", "ft", "", "ft", ""},
               {"metre", "bu/ac", "m", "", "units.tif in m (a length) cannot be imported as a value in bu/ac"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unitType) + " / " + c.typed);
    TGridSet set;
    Shape(set, 3, 5);
    const QString tif = Path("units.tif");
    GDALDatasetH ds = CreateTiffOver(set, tif);
    ASSERT_NE(ds, nullptr);
    GDALSetRasterUnitType(GDALGetRasterBand(ds, 1), c.unitType);
    GDALClose(ds);
    host.prompts.messages.clear();
    OptionsAnswer options;
    auto dialog = Read(set, false, 5, tif);
    ASSERT_TRUE(dialog) << host.prompts.LastMessage().toStdString();
    EXPECT_EQ(dialog->mapUnits->placeholderText(), c.own) << "the box shows what empty keeps";
    dialog->mapUnits->setText(QString::fromUtf8(c.typed));
    dialog->OKBtnClick();
    if (!*c.units && *c.typed) {
      EXPECT_NE(dialog->result(), QDialog::Accepted);
      EXPECT_TRUE(host.prompts.LastMessage().startsWith(QString::fromUtf8(c.said))) << host.prompts.LastMessage().toStdString();
      EXPECT_EQ(set.LayerCount(), 0);
      continue;
    }
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    EXPECT_EQ(set.GetLayer(1).Units(), c.units);
    if (*c.said)
      EXPECT_TRUE(host.prompts.LastMessage().startsWith(QString::fromUtf8(c.said))) << host.prompts.LastMessage().toStdString();
    else
      EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
    // The history's IMPORT, run again, gives the same units.
    const QString history = set.GetLayer(1).History().value(0);
    EXPECT_TRUE(history.endsWith(*c.typed ? QStringLiteral(",BILINEAR,%1,NewMap)").arg(c.typed)
                                          : QStringLiteral(",BILINEAR,NewMap)")))
        << history.toStdString();
  }
}

// A raster's own no-data value is proposed as the program shows its nulls: the program's null
// by its word (it showed "3,3999999521443642e+38"), another number as the locale writes it;
// the step keeps the C form.
TEST_F(ImportGridDlgTest, ARastersNoDataIsProposedAsTheProgramShowsNulls) {
  GDALAllRegister();
  test::UserLocale german(QLocale(QLocale::German, QLocale::Germany));
  const struct {
    double noData;
    const char* proposed;
    const char* step;  // the null value of the history's IMPORT
  } cases[] = {{double(float(NullCellValue)), "KLYN_NULL", "KLYN_NULL"},
               {1.70141e38, "SURFER_NULL", "SURFER_NULL"},
               {-9999.5, "-9999,5", "-9999.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    TGridSet set;
    Shape(set, 3, 5);
    const QString tif = Path("nodata.tif");
    GDALDatasetH ds = CreateTiffOver(set, tif);
    ASSERT_NE(ds, nullptr);
    GDALSetRasterNoDataValue(GDALGetRasterBand(ds, 1), c.noData);
    GDALClose(ds);
    OptionsAnswer options;
    auto dialog = Read(set, false, 5, tif);
    ASSERT_TRUE(dialog) << host.prompts.LastMessage().toStdString();
    EXPECT_EQ(options.proposed, c.proposed);
    dialog->OKBtnClick();
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    EXPECT_TRUE(set.GetLayer(1).History().value(0).contains(QStringLiteral(",RASTER,%1,").arg(c.step)))
        << set.GetLayer(1).History().value(0).toStdString();
  }
}

// A text grid of other rows and columns than the open set's is resampled onto its cells.
TEST_F(ImportGridDlgTest, AGridOfAnotherSizeIsResampledOntoTheOpenSet) {
  TGridSet set;
  Shape(set, 3, 5);
  OptionsAnswer options;
  auto dialog = Read(set, false, 2, Write("dem.asc", kEsri));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->cboResampling->isVisibleTo(dialog.get()));
  dialog->cboResampling->setCurrentText("Nearest");
  dialog->mapUnits->setText(QStringLiteral("m"));
  dialog->OKBtnClick();
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(set.GetLayer(1).Units(), "m") << "the resampled layer keeps its units too";
  EXPECT_TRUE(set.GetLayer(1).History().value(0).endsWith(",m,NewMap)")) << set.GetLayer(1).History().value(0).toStdString();
  EXPECT_EQ(set.Columns(), 3);
  EXPECT_EQ(set.Rows(), 5);
  const TGrid& layer = set.GetLayer(1);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(layer.Cells()[c][r], NearestOfEsri(set, c, r)) << c << ", " << r;
}

// A GeoTIFF in a projected system, for a new set and for the open one: every field the dialog
// shows (the resampling and the units of the values among them) is seen whole, nothing drawn
// over anything.
TEST_F(ImportGridDlgTest, EveryFieldOfARasterImportIsSeenWhole) {
  GDALAllRegister();
  const QString tif = Path("utm.tif");
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(tif).constData(), 6, 4, 1,
                               GDT_Float32, nullptr);
  ASSERT_NE(ds, nullptr);
  double transform[6] = {500000, 30, 0, 4570000, 0, -30};
  GDALSetGeoTransform(ds, transform);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 32614);
  GDALSetSpatialRef(ds, srs);
  OSRDestroySpatialReference(srs);
  float cells[24];
  for (int i = 0; i < 24; ++i) cells[i] = float(i);
  ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, 6, 4, cells, 6, 4, GDT_Float32, 0, 0), CE_None);
  GDALClose(ds);

  for (const bool newSet : {true, false}) {
    SCOPED_TRACE(newSet ? "new set" : "open set");
    TGridSet set;
    if (!newSet) Shape(set, 3, 5);
    OptionsAnswer options;
    auto dialog = Read(set, newSet, 5, tif);
    ASSERT_TRUE(dialog) << host.prompts.LastMessage().toStdString();
    dialog->show();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->cboResampling->isVisible());
    ASSERT_TRUE(dialog->mapUnits->isVisible());
    const QStringList faults = test::LayoutFaults(*dialog);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    test::SaveShot(*dialog, newSet ? "import-grid-new-set" : "import-grid-open-set");
    dialog->reject();
  }
}

TEST_F(ImportGridDlgTest, ASurferGridReplacesALayerOfTheOpenSetWhenTheUserSaysSo) {
  TGridSet set;
  Shape(set, 4, 3);
  AddLayer(set, "Elev");
  AddLayer(set, "Clay");
  OptionsAnswer options;  // Surfer proposes SURFER_NULL, origin at the bottom
  auto dialog = Read(set, false, 1, Write("elev.grd", kSurfer));
  ASSERT_TRUE(dialog);
  // Half a node spacing beyond the last node, in the control's single precision.
  EXPECT_EQ(dialog->hdrURX->text(), "-96.49953500");
  EXPECT_EQ(dialog->mapCol->text(), "4");
  EXPECT_EQ(dialog->mapCellSize->text(), "32.81 ft") << "10 m in the display units";
  EXPECT_FALSE(dialog->mapCellSize->isEnabled());
  EXPECT_EQ(dialog->mapLon->text(), "-96.50000000");

  dialog->mapName->setText("Elev");
  host.prompts.answers = {Answer::No};
  dialog->OKBtnClick();
  EXPECT_EQ(host.prompts.LastMessage(), "A map with the same name exists. Do you want to overwrite it?");
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(set.GetLayer(1).Cells()[1][1], 11) << "the old layer, which holds 11 there too";
  EXPECT_EQ(set.GetLayer(1).History(), QStringList());

  host.prompts.answers = {Answer::Yes};
  dialog->OKBtnClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_EQ(set.LayerCount(), 2);
  ExpectCells(set.GetLayer(1));
  EXPECT_EQ(set.GetLayer(1).History(), QStringList{"IMPORT(" + Path("elev.grd") + ",SURFER,SURFER_NULL,TRUE,Elev)"});
  EXPECT_EQ(set.CellSize(), 10) << "an open set keeps its geometry";
}

TEST_F(ImportGridDlgTest, ABareGridTakesTheOpenSetsGrid) {
  TGridSet set;
  Shape(set, 4, 3);
  OptionsAnswer options("-9999");
  auto dialog = Read(set, false, 4, Write("cells.txt", kBare));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->hdrRow->text(), "3");
  EXPECT_EQ(dialog->hdrLLX->text(), "-96.50000000");
  dialog->mapName->setText("Bare");
  dialog->OKBtnClick();
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  ExpectCells(set.GetLayer(1));
  EXPECT_EQ(set.GetLayer(1).History(), QStringList{"IMPORT(" + Path("cells.txt") + ",BARE,-9999,FALSE,Bare)"});
}

TEST_F(ImportGridDlgTest, RefusalsStoreNothing) {
  // A Surfer grid whose corners are no longitudes.
  const QString projected = Write("utm.grd", "DSAA\n4 3\n500 540\n4000 4030\n11 34\n11 12 13 14\n21 22 23 24\n31 32 33 34\n");
  struct Case {
    const char* name;
    int columns, rows;  // of the open set; 0: a new set
    int format;
    QString file;
    const char* message;
  };
  const Case cases[] = {
      {"projected", 4, 3, 1, projected,
       "Grid data appears to be in a projected coordinate system, only LAT/LON WGS84 supported in this version"},
  };
  OptionsAnswer options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridSet set;
    Shape(set, c.columns, c.rows);
    auto dialog = Read(set, false, c.format, c.file);
    ASSERT_TRUE(dialog) << host.prompts.LastMessage().toStdString();
    dialog->OKBtnClick();
    EXPECT_EQ(host.prompts.LastMessage(), c.message);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(set.LayerCount(), 0);
  }
}

TEST_F(ImportGridDlgTest, FilesThatCannotBeReadAreRefusedBeforeTheDialog) {
  const struct {
    const char* name;
    bool newSet;
    int format;
    const char* text;
    QString message;
    bool asksOptions;
  } cases[] = {
      {"bare grid for a new set", true, 4, kBare, "A new gridset can not be created from a bare text file", false},
      {"MapInfo grid", false, 3, "MIG", MapInfoGridRefusal(), false},
      {"not an ESRI grid", false, 2, "DSAA\n4 3\n", "", true},
      {"a bare grid of another size", false, 4, "1 2 3\n",
       "Unable to read file, most likely due to different row/columns than the existing grid set", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGridSet set;
    Shape(set, 4, 3);
    host.prompts.messages.clear();
    OptionsAnswer options;
    EXPECT_FALSE(Read(set, c.newSet, c.format, Write("in.txt", c.text)));
    EXPECT_EQ(options.shown, c.asksOptions ? 1 : 0);
    ASSERT_EQ(host.prompts.messages.size(), 1);
    if (!c.message.isEmpty()) EXPECT_EQ(host.prompts.LastMessage(), c.message);
    EXPECT_EQ(host.prompts.messages.front().icon, host::MessageIcon::Error);
  }
  EXPECT_TRUE(TempGrids().isEmpty());
}

// The file says what it is, whatever type the file dialog was left on: an ESRI grid picked
// under "Surfer (*.grd)" imports as the ESRI grid it is, a Surfer grid under ESRI as Surfer.
TEST_F(ImportGridDlgTest, TheFormatIsTheFilesNotTheDialogsType) {
  const struct {
    const char* name;
    int chosen;
    const char* file;
    const char* text;
    int recognised;
    const char* shown;
    const char* null;  // empty: the one proposed for the format recognised
  } cases[] = {
      {"ESRI picked as Surfer", 1, "dem.asc", kEsri, 2, "ESRI GridAscii", ""},
      {"Surfer picked as ESRI", 2, "dem.grd", kSurfer, 1, "Surfer", ""},
      {"bare picked as Surfer", 1, "dem.txt", kBare, 4, "Bare", "-9999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGridSet set;
    Shape(set, 4, 3);
    const QString file = Write(c.file, c.text);
    EXPECT_EQ(RecognisedImportFormat(file, c.chosen), c.recognised);
    OptionsAnswer options(QString::fromLatin1(c.null));
    auto dialog = Read(set, false, c.chosen, file);
    ASSERT_TRUE(dialog) << host.prompts.LastMessage().toStdString();
    EXPECT_EQ(dialog->lblFormat->text(), c.shown);
    dialog->OKBtnClick();
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    ASSERT_EQ(set.LayerCount(), 1);
    ExpectCells(set.GetLayer(1));
  }
  const struct {
    const char* head;
    int size;
    int chosen;
    int recognised;
  } heads[] = {{"DSBB\x04\0\x03\0", 8, 1, 5}, {"DSRB\x04\0\0\0", 8, 2, 5}, {"II*\0\x08\0", 6, 1, 5},
               {"NCOLS 4\n", 8, 4, 2},         {"1 2 3\n", 6, 6, 6},           {"\x01\0\x02", 3, 3, 3},
               {"", 0, 2, 2}};
  for (const auto& h : heads) {
    const QString file = Path("head.bin");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(h.head, h.size);
    out.close();
    EXPECT_EQ(RecognisedImportFormat(file, h.chosen), h.recognised) << h.head;
  }
  // What is not a regular file is not looked into (a FIFO would block the dialog, /dev/zero
  // looks binary): the type chosen stands, and the import says why it cannot read it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.grd")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero.grd")));
  EXPECT_EQ(RecognisedImportFormat(Path("pipe.grd"), 1), 1);
  EXPECT_EQ(RecognisedImportFormat(Path("zero.grd"), 2), 2);
}

// A grid that fails to read says so only once its progress window is closed (a message under
// it could never be answered), and leaves nothing behind.
TEST_F(ImportGridDlgTest, NoMessageOpensUnderTheProgressWindow) {
  struct ProgressWatch final : host::IPrompts {
    host::FakeProgress* progress = nullptr;
    QStringList openWhenShown;
    host::Answer Message(const QString& text, const QString&, host::MessageIcon, host::Buttons) override {
      if (progress->starts > progress->closes) openWhenShown << text;
      return host::Answer::Ok;
    }
    std::optional<host::FileDialogResult> OpenFile(const host::FileDialogRequest&) override { return {}; }
    std::optional<host::FileDialogResult> SaveFile(const host::FileDialogRequest&) override { return {}; }
    std::optional<QString> SelectFolder(const QString&, const QString&) override { return {}; }
    std::optional<quint32> PickColor(quint32) override { return {}; }
    std::optional<QString> PickFont(const QString&) override { return {}; }
    std::optional<QString> InputText(const QString&, const QString&, const QString&) override { return {}; }
    int Choose(const QString&, const QString&, host::MessageIcon, const QStringList&) override { return -1; }
  } watch;
  watch.progress = &host.progress;
  host::ScopedServices installed({&watch, nullptr, nullptr, nullptr});
  TGridSet set;
  Shape(set, 4, 3);
  OptionsAnswer options;
  EXPECT_FALSE(Read(set, false, 1, Write("cut.grd", "DSAA\n4 3\n-96.5 -96.4996\n")));
  EXPECT_EQ(host.progress.starts, 1);
  EXPECT_EQ(host.progress.closes, 1);
  EXPECT_TRUE(watch.openWhenShown.isEmpty()) << watch.openWhenShown.join(' ').toStdString();
  EXPECT_TRUE(TempGrids().isEmpty());

  // Cancel during the reading ends the import: no dialog, no message.
  host.progress.cancelAfterSteps = 1;
  EXPECT_FALSE(Read(set, false, 2, Write("dem.asc", kEsri)));
  EXPECT_EQ(host.progress.starts, host.progress.closes);
  EXPECT_EQ(set.LayerCount(), 0);
  EXPECT_TRUE(TempGrids().isEmpty());
}

TEST_F(ImportGridDlgTest, CancellingTheOptionsEndsTheImport) {
  TGridSet set;
  Shape(set, 4, 3);
  OptionsAnswer options(QString(), true);
  EXPECT_FALSE(Read(set, false, 2, Write("dem.asc", kEsri)));
  EXPECT_EQ(options.shown, 1);
  EXPECT_TRUE(host.prompts.messages.isEmpty());
  EXPECT_TRUE(TempGrids().isEmpty());
}

TEST_F(ImportGridDlgTest, ANewSetNeedsACellSizeAndAUsableName) {
  TGridSet set;
  OptionsAnswer options;
  auto dialog = Read(set, true, 2, Write("dem.asc", kEsri));
  ASSERT_TRUE(dialog);
  const struct {
    const char* cellSize;
    const char* name;
    const char* message;
  } cases[] = {
      {"", "NewMap", "Please enter a cell size for the new map set."},
      {"abc", "NewMap",
       "Please enter a cell size for the new map set.\nCell size: \"abc\" is not a length: write a number above 0 and "
       "its unit, such as 2.5 m or 16 ft, without thousands separators."},
      {"-3 m", "NewMap",
       "Please enter a cell size for the new map set.\nCell size: \"-3 m\" is not a length: write a number above 0 and "
       "its unit, such as 2.5 m or 16 ft, without thousands separators."},
      {"10 bu/ac", "NewMap",
       "Please enter a cell size for the new map set.\nCell size: \"10 bu/ac\" is a volume per area, not a length: "
       "write a number above 0 and its unit, such as 2.5 m or 16 ft, without thousands separators."},
      {"1.234,5 m", "NewMap",
       "Please enter a cell size for the new map set.\nCell size: \"1.234,5 m\" is not a length: write a number above "
       "0 and its unit, such as 2.5 m or 16 ft, without thousands separators."},
      {"10 m", "Yield, 2005",
       "A layer name cannot hold any of the characters ' , ( ) ~: they would change the equations that name the layer."},
      {"10 m", " ", "Please enter a name for the layer."},
  };
  for (const auto& c : cases) {
    dialog->mapCellSize->setText(c.cellSize);
    dialog->mapName->setText(c.name);
    dialog->OKBtnClick();
    EXPECT_EQ(host.prompts.LastMessage(), c.message) << c.cellSize << " / " << c.name;
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
  dialog->mapCellSize->setText("30 ft");
  dialog->mapName->setText("Elevation");
  dialog->OKBtnClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(set.CellSize(), 9.144);
  EXPECT_EQ(set.GetLayer(1).Name(), "Elevation");
}

TEST_F(ImportGridDlgTest, TheProposedCellSizeComesFromTheHeader) {
  // A grid with cells of 0.0001 degrees proposes their height, 0.0001 x 111120 = 11.1 m, at
  // any latitude; a Surfer grid, which gives nodes but no cell size, takes its cell height
  // from them. A lon/lat DEM of 0.75 degree cells at 37 S: 83 km, not its 67 km east to west.
  const struct {
    int format;
    const char* text;
    const char* header;
    const char* proposed;
  } cases[] = {
      {2, "ncols 2\nnrows 1\nxllcorner 10\nyllcorner 0\ncellsize 0.0001\n1 2\n", "0.000100 degrees", "11 m"},
      {1, "DSAA\n2 2\n10 10.0001\n0 0.0001\n1 2\n1 2\n3 4\n", "0.000100 degrees", "11 m"},
      {2, "ncols 2\nnrows 2\nxllcorner 174\nyllcorner -37.5\ncellsize 0.75\n1 2\n3 4\n", "0.750000 degrees",
       "83340 m"},
  };
  OptionsAnswer options;
  for (const auto& c : cases) {
    TGridSet set;
    auto dialog = Read(set, true, c.format, Write("g.txt", c.text));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->hdrCellSize->text(), c.header);
    EXPECT_EQ(dialog->mapCellSize->text(), c.proposed);
  }
}

TEST_F(ImportGridDlgTest, TheOptionsDialogRefusesANullValueThatIsNoNumber) {
  TImpOptDlg d;
  EXPECT_EQ(d.windowTitle(), "Import Options");
  EXPECT_EQ(d.cboNullValue->currentText(), "KLYN_NULL");
  const struct {
    const char* text;
    bool taken;
  } cases[] = {{"KLYN_NULL", true}, {"SURFER_NULL", true}, {"-9999", true}, {"1.5e30", true}, {"abc", false},
               {"1e40", false},     {"", false},          {"surfer_null", true}, {"1.234,5", false}};
  for (const auto& c : cases) {
    host.prompts.messages.clear();
    d.cboNullValue->setEditText(c.text);
    EXPECT_EQ(d.cboNullValueExit(), c.taken) << c.text;
    EXPECT_EQ(host.prompts.LastMessage().isEmpty(), c.taken) << c.text;
    if (!c.taken) EXPECT_TRUE(host.prompts.LastMessage().contains("Null value")) << host.prompts.LastMessage().toStdString();
  }
  d.cboNullValue->setEditText("surfer_null");
  EXPECT_EQ(d.NullValueField()->CText(), "SURFER_NULL") << "the step spells a null word as the engine does";
  d.cboNullValue->setEditText("abc");
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Rejected) << "OK leaves the box too";
}

TEST_F(ImportGridDlgTest, SurferNullIsTheNullValueOfTheFile) {
  // With SURFER_NULL the file's 1.70141e38 is a null cell (above); with another null value it
  // is a value like any other.
  TGridSet set;
  Shape(set, 4, 3);
  OptionsAnswer options("0");
  auto dialog = Read(set, false, 1, Write("elev.grd", kSurfer));
  ASSERT_TRUE(dialog);
  dialog->OKBtnClick();
  ASSERT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_NEAR(set.GetLayer(1).Cells()[2][2], 1.70141e38, 1e32);
}

TEST_F(ImportGridDlgTest, TheFieldsRefuseWhatIsNoNumberWhenLeftNamingThem) {
  test::UserLocale c(QLocale::c());
  TImportGridDlg dialog;
  const struct {
    TNumberField* field;
    const char* text;
    const char* message;
  } cases[] = {{dialog.mapLon, "-96.5", ""},
               {dialog.mapLat, "north", "Latitude: \"north\" is not a number: write one as 2.5, without thousands separators."},
               {dialog.mapCol, "12", ""},
               {dialog.mapCol, "12.5", "\"12.5\" is not a whole number: Columns takes whole numbers, without thousands separators."}};
  for (const auto& c : cases) {
    host.prompts.messages.clear();
    c.field->setText(c.text);
    EXPECT_EQ(dialog.CheckField(c.field), *c.message == 0) << c.text;
    EXPECT_EQ(host.prompts.LastMessage(), c.message) << c.text;
  }
}

}  // namespace
}  // namespace quorvan
