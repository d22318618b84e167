// The map-set creation wizard and the grid parameters dialog, driven offscreen through their
// buttons with the host's prompts, progress and help faked.
#include "mapsets/ui/CreateGridWizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDir>
#include <QTimer>
#include <QRadioButton>
#include <QGroupBox>
#include <cmath>
#include <functional>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/ui/PointColumnsForm.h"
#include "mapsets/ui/GridDialogForm.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "tests/mapsets/ui/GridDialogAnswers.h"
#include "tests/mapsets/ui/UiTestApp.h"
#include "platform/text/NumberText.h"
#include "tests/support/FreshSettings.h"
#include "tests/support/QtFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

class CreateGridWizardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override {
    test::FreshSettings();
    ASSERT_TRUE(dir.isValid());
    // Lengths shown in feet, so that every shown length is a conversion of the stored metres.
    ASSERT_TRUE(MainOptions().SetDistUnits(QStringLiteral("ft")));
  }

  // Nine points 0.0005 degrees apart near the equator, with a numeric Yield and a text Soil.
  QString WritePoints(const QString& name) {
    const QString path = dir.filePath(name);
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.AddField("Soil", "Char", 8, 0);
    file.CreateFiles("test");
    for (int i = 0; i < 9; ++i) {
      file.WriteFieldValue(0, double(i + 1));
      file.WriteFieldValue(1, QStringLiteral("s%1").arg(i % 2));
      file.WritePoint(0.0005 * (i / 3), 0.0005 * (i % 3), 1, 1, 0);
    }
    file.CloseFiles();
    return path;
  }

  // A field boundary: one square region.
  QString WriteBoundary(const QString& name, double size) {
    const QString path = dir.filePath(name);
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Id", "Integer", 0, 0);
    file.CreateFiles("boundary");
    file.WriteFieldValue(0, 1);
    file.WriteRegion({QPointF(0, 0), QPointF(size, 0), QPointF(size, size), QPointF(0, size)});
    file.CloseFiles();
    return path;
  }

  void Choose(const QStringList& files) { host.prompts.fileResults.push_back(host::FileDialogResult{files, 1}); }

  static void Check(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << "the list holds " << list->count() << " rows, not row " << row;
    item->setCheckState(Qt::Checked);
  }

  // A wizard bound to `set`, shown on its first page.
  void Open(TCreateGridWizard& wizard) {
    ASSERT_TRUE(wizard.InitForGridSet(set));
    wizard.show();
  }

  // From the boundary page to the data-file page with Yield checked in the points file.
  void ToParameterPage(TCreateGridWizard& wizard) {
    wizard.CellSizeEdit->setText("10 m");
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage);
    Choose({WritePoints("points.shp")});
    wizard.AddFileButtonClick();
    ASSERT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
    Check(wizard.ColumnCheckListBox, 0);
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
  }

  QTemporaryDir dir;
  host::FakeHost host;
  TGridSet set;
};

TEST_F(CreateGridWizardTest, CellLengthIsReadThroughTheUnitsKit) {
  TCreateGridWizard wizard;
  Open(wizard);
  EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::BoundaryPage);
  EXPECT_FALSE(wizard.BackButton->isEnabled());
  EXPECT_EQ(wizard.windowTitle(), "Map Set Creation Wizard");
  EXPECT_FALSE(wizard.BtnEmptyGrid->isHidden());
  const QStringList texts = test::LabelTexts(wizard);
  EXPECT_TRUE(texts.contains("To create a map set, you can either specify a field boundary or use the extents of the "
                             "data. Press \"Next\" to continue."))
      << texts.join('|').toStdString();

  wizard.CellSizeEdit->setText("30 ft");
  EXPECT_NEAR(set.CellSize(), 9.144, 1e-9);
  EXPECT_TRUE(TCreateGridWizard::IsValidEdit(wizard.CellSizeEdit));
  EXPECT_TRUE(wizard.NextButton->isEnabled());

  wizard.CellSizeEdit->setText("abc");
  EXPECT_FALSE(TCreateGridWizard::IsValidEdit(wizard.CellSizeEdit));
  EXPECT_EQ(wizard.CellSizeEdit->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_FALSE(wizard.NextButton->isEnabled());
  EXPECT_NEAR(set.CellSize(), 9.144, 1e-9);

  wizard.CellSizeEdit->setText("-5 m");
  EXPECT_FALSE(wizard.NextButton->isEnabled());
}

// Cell sizes and search distances are plain lengths; the field says why when one is not.
TEST_F(CreateGridWizardTest, LengthFieldsTakeOnlyPlainLengths) {
  TCreateGridWizard wizard;
  Open(wizard);
  const struct {
    const char* text;
    bool valid;
    const char* why;
  } cases[] = {{"30 ft", true, nullptr},
               {"10 bu/ac", false, "\"10 bu/ac\" is a volume per area, not a length: write"},
               {"200 L/ha", false, "\"200 L/ha\" is a volume per area, not a length: write"},
               {"25", false, "\"25\" is a pure number, not a length: write"},
               {"0 m", false, "\"0 m\" is not a length: write a number above 0"}};
  for (QLineEdit* edit : {wizard.CellSizeEdit, wizard.MaxDistanceEdit}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(edit->objectName().toStdString() + " " + c.text);
      edit->setText(c.text);
      EXPECT_EQ(TCreateGridWizard::IsValidEdit(edit), c.valid);
      if (c.valid) EXPECT_EQ(edit->toolTip(), "");
      else EXPECT_TRUE(edit->toolTip().contains(c.why)) << edit->toolTip().toStdString();
    }
  }
  EXPECT_NEAR(set.CellSize(), 9.144, 1e-9) << "no refused text reached the map set";
}

TEST_F(CreateGridWizardTest, FieldBoundaryNeedsAFileAndAtLeastThreeCellsEachWay) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.UseFieldBoundaryRadioButton->click();
  EXPECT_TRUE(wizard.BrowseBoundaryButton->isEnabled());
  EXPECT_FALSE(wizard.NextButton->isEnabled());  // no boundary file yet

  const QString boundary = WriteBoundary("field.shp", 0.001);
  Choose({boundary});
  wizard.BrowseBoundaryButtonClick();
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Select field boundary file");
  EXPECT_EQ(set.BoundaryFile(), boundary);
  wizard.CellSizeEdit->setText("10 m");
  EXPECT_EQ(wizard.GridSizeLabel->text(), QStringLiteral("Map Size =  %1 x %2").arg(set.Columns()).arg(set.Rows()));
  EXPECT_TRUE(wizard.NextButton->isEnabled());

  // The geometry never gives fewer than 3 cells; the check still guards a set that has them.
  set.SetGeometry(0, 0, 2, 5, set.CellSize());
  wizard.NextButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Enter a smaller cell size");
  EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::BoundaryPage);

  wizard.UseExtentsRadioButton->click();
  EXPECT_TRUE(set.BoundaryFile().isEmpty());
  EXPECT_TRUE(wizard.FieldBoundaryText->text().isEmpty());
  EXPECT_FALSE(wizard.BrowseBoundaryButton->isEnabled());
}

TEST_F(CreateGridWizardTest, DataFilePageListsNumericColumnsAndLimitsFiles) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage);
  EXPECT_TRUE(wizard.BackButton->isEnabled());
  EXPECT_FALSE(wizard.NextButton->isEnabled());
  EXPECT_FALSE(wizard.RemoveButton->isEnabled());

  const QString points = WritePoints("points.shp");
  Choose({points});
  wizard.AddFileButtonClick();
  EXPECT_TRUE(host.prompts.messages.empty()) << "files in any coordinate system are read";
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Select file to add to Map Set");
  ASSERT_EQ(wizard.FileListBox->count(), 1);
  EXPECT_TRUE(wizard.RemoveButton->isEnabled());
  EXPECT_EQ(wizard.NumRowsLabel->text(), "Number of Rows = 9");
  EXPECT_EQ(wizard.GeoDataTypeLabel->text(), "Point Data");
  EXPECT_FALSE(wizard.UseCentroidsCheckBox->isEnabled());
  ASSERT_EQ(wizard.ColumnCheckListBox->count(), 1);  // Soil is text
  EXPECT_EQ(wizard.ColumnCheckListBox->item(0)->text(), "YIELD");
  Check(wizard.ColumnCheckListBox, 0);
  EXPECT_TRUE(set.GetFile(1).FSelected.test(1));
  EXPECT_TRUE(wizard.NextButton->isEnabled());
  EXPECT_EQ(Registry().ReadString(QString(), "DataPath", QString()), QDir::toNativeSeparators(dir.path()));

  // 1 + 5 listed, 15 chosen: more than 20, none added.
  for (int i = 0; i < 5; ++i) set.AddFile(dir.filePath(QStringLiteral("missing%1.shp").arg(i)), TMapFile::kShapefile);
  QStringList many;
  for (int i = 0; i < 15; ++i) many << dir.filePath(QStringLiteral("more%1.shp").arg(i));
  Choose(many);
  wizard.AddFileButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Maximum of 20 files allowed.");
  EXPECT_EQ(set.FileCount(), 6);

  for (int i = 0; i < 5; ++i) set.RemoveFile(2);
  wizard.FileListBox->setCurrentRow(0);
  wizard.RemoveButtonClick();
  EXPECT_EQ(set.FileCount(), 0);
  EXPECT_EQ(wizard.FileListBox->count(), 0);
  EXPECT_FALSE(wizard.RemoveButton->isEnabled());
  EXPECT_EQ(wizard.ColumnCheckListBox->count(), 0);
  EXPECT_FALSE(wizard.NextButton->isEnabled());
}

TEST_F(CreateGridWizardTest, MoreThanAHundredColumnsKeepTheDataFilePage) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  Choose({WritePoints("points.shp")});
  wizard.AddFileButtonClick();
  for (int c = 1; c <= 101; ++c) set.EditFile(1).FSelected.set(std::size_t(c));
  wizard.NextButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Maximum of 100 columns allowed. Uncheck some columns.");
  EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage);
  EXPECT_EQ(set.LayerCount(), 0);
}

TEST_F(CreateGridWizardTest, CancelledLoadingKeepsTheDataFilePage) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  Choose({WritePoints("points.shp")});
  wizard.AddFileButtonClick();
  Check(wizard.ColumnCheckListBox, 0);
  host.progress.cancelAfterSteps = 1;  // cancelled while the first file loads
  wizard.NextButtonClick();
  EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage);
  host.progress.SetCancelled(false);
}

TEST_F(CreateGridWizardTest, ParameterPageChecks) {
  TCreateGridWizard wizard;
  Open(wizard);
  ToParameterPage(wizard);
  ASSERT_EQ(wizard.ColumnListBox->count(), 1);
  EXPECT_EQ(wizard.ColumnGroupBox->title(), set.GetLayer(1).Name());
  EXPECT_EQ(wizard.NextButton->text(), "Finish");
  EXPECT_EQ(wizard.PowerEdit->text(), "2.0");

  // Search radius and number of points exclude each other; both may be off.
  wizard.MaxDistanceCheckBox->click();
  EXPECT_TRUE(wizard.MaxDistanceCheckBox->isChecked());
  EXPECT_FALSE(wizard.MinPointsCheckBox->isChecked());
  EXPECT_TRUE(wizard.MaxDistanceEdit->isEnabled());
  EXPECT_FALSE(wizard.MinPointsSpinEdit->isEnabled());
  wizard.MinPointsCheckBox->click();
  EXPECT_FALSE(wizard.MaxDistanceCheckBox->isChecked());
  EXPECT_TRUE(wizard.MinPointsSpinEdit->isEnabled());
  wizard.MinPointsCheckBox->click();
  EXPECT_FALSE(wizard.MinPointsCheckBox->isChecked());
  EXPECT_FALSE(wizard.MaxDistanceCheckBox->isChecked());

  // Kriging swaps the visible parameters and says what they do; both take a cell's points alike.
  wizard.GridTypeBox->setCurrentIndex(1);
  EXPECT_TRUE(wizard.PowerEdit->isHidden());
  EXPECT_TRUE(wizard.SkipZerosCheckBox->isHidden());
  for (QWidget* shown : std::initializer_list<QWidget*>{wizard.NuggetEdit, wizard.ReturnErrorCheckBox, wizard.FloorAtZeroCheckBox,
                                                         wizard.KrigingNoteLabel, wizard.MinPointsCheckBox})
    EXPECT_FALSE(shown->isHidden()) << shown->metaObject()->className();
  EXPECT_FALSE(wizard.FloorAtZeroCheckBox->isChecked()) << "estimates below 0 stay unless asked";
  EXPECT_TRUE(wizard.KrigingNoteLabel->text().contains("partial sill"));
  EXPECT_TRUE(wizard.KrigingNoteLabel->text().contains("Nugget + Sill"));
  wizard.GridTypeBox->setCurrentIndex(0);
  EXPECT_FALSE(wizard.PowerEdit->isHidden());
  EXPECT_TRUE(wizard.ModelTypeComboBox->isHidden());
  EXPECT_TRUE(wizard.FloorAtZeroCheckBox->isHidden());

  wizard.UnitsEdit->setText("zzqq");
  EXPECT_FALSE(wizard.NextButton->isEnabled());
  EXPECT_FALSE(wizard.BackButton->isEnabled());
  wizard.UnitsEdit->setText("");
  EXPECT_TRUE(wizard.NextButton->isEnabled());
  wizard.UnitsEdit->setText("kg/ha");
  EXPECT_TRUE(wizard.NextButton->isEnabled());

  wizard.MaxDistanceEdit->setText("abc");
  EXPECT_FALSE(wizard.NextButton->isEnabled());
  wizard.MaxDistanceEdit->setText("30 ft");
  EXPECT_TRUE(wizard.NextButton->isEnabled());

  wizard.NuggetEdit->setText("x");
  EXPECT_EQ(wizard.FieldProblemLabel->text(), "Nugget: \"x\" is not a number: write one as 2.5, without thousands separators.");
  EXPECT_FALSE(wizard.NextButton->isEnabled());
  wizard.NextButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Nugget: \"x\" is not a number: write one as 2.5, without thousands separators.");
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
}

// Delimited text is asked for its position columns and coordinate system; the points of its
// zeros are counted where "Skip Zeros" is; the floor at 0 is kept with the column.
TEST_F(CreateGridWizardTest, DelimitedTextPointsInAProjectedSystem) {
  QFile csv(dir.filePath("samples.csv"));
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write("id;Easting;Northing;Zinc\n1;500000;10;0\n2;500055;10;120\n3;500000;65;0\n4;500055;65;80\n");
  csv.close();
  TCreateGridWizard wizard;
  QStringList asked;
  wizard.SetPointColumnsAsker([&](const QString&, const QStringList& names, TFormatSettings& settings) {
    asked = names;
    settings = {{"XColumn", "Easting"}, {"YColumn", "Northing"}, {"CoordinateSystem", "EPSG:32631"}};
    return true;
  });
  Open(wizard);
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  Choose({csv.fileName()});
  wizard.AddFileButtonClick();
  EXPECT_EQ(asked, QStringList({"id", "Easting", "Northing", "Zinc"}));
  ASSERT_EQ(set.FileCount(), 1);
  EXPECT_EQ(set.GetFile(1).FFileKind, TMapFile::kDelimitedText);
  ASSERT_EQ(wizard.ColumnCheckListBox->count(), 4);
  Check(wizard.ColumnCheckListBox, 3);
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
  EXPECT_NEAR(set.OriginLon(), 3, 0.001) << "UTM 31 N at the equator lies at 3 E";
  EXPECT_EQ(wizard.SkippedZerosLabel->text(), "skips 2 point(s) with the value 0");
  wizard.SkipZerosCheckBox->click();
  EXPECT_EQ(wizard.SkippedZerosLabel->text(), "2 point(s) have the value 0");
  wizard.GridTypeBox->setCurrentIndex(1);
  wizard.FloorAtZeroCheckBox->click();
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_TRUE(set.GetFile(1).GetColumn(4).FFloorAtZero);
  EXPECT_FALSE(set.GetFile(1).GetColumn(4).FSkipZeros);

  // A cancelled question adds nothing.
  TCreateGridWizard again;
  again.SetPointColumnsAsker([](const QString&, const QStringList&, TFormatSettings&) { return false; });
  TGridSet other;
  ASSERT_TRUE(again.InitForGridSet(other));
  again.CellSizeEdit->setText("10 m");
  again.NextButtonClick();
  Choose({csv.fileName()});
  again.AddFileButtonClick();
  EXPECT_EQ(other.FileCount(), 0);
}

// The question's form: columns guessed from their names, OK only for two different columns and a
// coordinate system OGR can read.
TEST_F(CreateGridWizardTest, PointColumnsFormGuessesAndChecks) {
  TPointColumnsForm form("a.csv", {"Id", "LAT", "Value", "Longitude"});
  EXPECT_EQ(form.XColumnBox->currentText(), "Longitude");
  EXPECT_EQ(form.YColumnBox->currentText(), "LAT");
  EXPECT_TRUE(form.BtnOK->isEnabled());
  EXPECT_EQ(form.Settings(), TFormatSettings({{"XColumn", "Longitude"}, {"YColumn", "LAT"}}));
  form.CoordinateSystemEdit->setText("not a system");
  EXPECT_FALSE(form.BtnOK->isEnabled());
  EXPECT_EQ(form.CoordinateSystemLabel->text(), "This coordinate system cannot be read.");
  form.CoordinateSystemEdit->setText("EPSG:28992");
  EXPECT_TRUE(form.BtnOK->isEnabled());
  EXPECT_EQ(form.CoordinateSystemLabel->text(), "Amersfoort / RD New");
  form.YColumnBox->setCurrentIndex(form.XColumnBox->currentIndex());
  EXPECT_FALSE(form.BtnOK->isEnabled());
  TPointColumnsForm plain("b.csv", {"a", "b", "c"});
  EXPECT_EQ(plain.XColumnBox->currentIndex(), 0);
  EXPECT_EQ(plain.YColumnBox->currentIndex(), 1);
}

// Positions of delimited text are no degrees by default: unless X and Y are named as longitude
// and latitude or a .prj beside the file says what they are, the form asks for the system.
TEST_F(CreateGridWizardTest, PointColumnsFormAsksForTheSystemOfUnnamedPositions) {
  const QString kilometres = dir.filePath("jura.csv"), projected = dir.filePath("rd.csv");
  QFile prj(dir.filePath("rd.prj"));
  ASSERT_TRUE(prj.open(QIODevice::WriteOnly));
  prj.write("GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],"
            "UNIT[\"degree\",0.0174532925199433]]");
  prj.close();
  struct Case {
    QString file;
    QStringList names;
    QString system;
    bool accepted;
  } cases[] = {
      {kilometres, {"Xloc", "Yloc", "Cd"}, "", false},
      {kilometres, {"x", "y", "Cd"}, "", false},
      {kilometres, {"long", "lat", "Cd"}, "", false},
      {kilometres, {"x", "y", "Cd"}, "EPSG:4326", true},
      {kilometres, {"Lon", "LAT", "Cd"}, "", true},
      {kilometres, {"longitude", "latitude", "Cd"}, "", true},
      {projected, {"x", "y", "Cd"}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.join(",").toStdString() + " " + c.system.toStdString() + " " + c.file.toStdString());
    TPointColumnsForm form(c.file, c.names);
    form.CoordinateSystemEdit->setText(c.system);
    EXPECT_EQ(form.BtnOK->isEnabled(), c.accepted);
    EXPECT_EQ(form.CoordinateSystemLabel->text().contains("EPSG:4326 confirms longitude and latitude in degrees"),
              !c.accepted)
        << form.CoordinateSystemLabel->text().toStdString();
  }
}

// The variogram opens over the wizard with the model as entered; Fit Model enters the weighted
// least-squares model of the chosen type, which the user may change.
TEST_F(CreateGridWizardTest, VariogramWindowAndFittedModel) {
  std::vector<std::pair<TVariogramModel, QWidget*>> opened;
  TCreateGridWizard wizard(nullptr, [&](TGridSet&, int layer, const TVariogramModel& model, QWidget* over) {
    EXPECT_EQ(layer, 1);
    opened.emplace_back(model, over);
  });
  Open(wizard);
  ToParameterPage(wizard);
  wizard.GridTypeBox->setCurrentIndex(1);
  EXPECT_FALSE(wizard.FitModelButton->isHidden());
  wizard.ModelTypeComboBox->setCurrentIndex(2);
  wizard.NuggetEdit->setText("0.5");
  wizard.SillEdit->setText("4");
  wizard.RangeEdit->setText("120 m");
  wizard.VariogramButton->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second, &wizard);
  EXPECT_EQ(opened[0].first.type, 2);
  EXPECT_EQ(opened[0].first.nugget, 0.5);
  EXPECT_EQ(opened[0].first.sill, 4);
  EXPECT_EQ(opened[0].first.range, 120);

  wizard.FitModelButton->click();
  EXPECT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
  bool ok = false;
  const double sill = wizard.SillEdit->text().toDouble(&ok);
  EXPECT_TRUE(ok && sill > 0) << wizard.SillEdit->text().toStdString();
  // The fitted range in the user's units (feet here), as the search radius is.
  const QString range = wizard.RangeEdit->text();
  EXPECT_TRUE(range.endsWith(" ft") && range != "394 ft") << range.toStdString();
  EXPECT_GE(wizard.NuggetEdit->text().toDouble(), 0);
  EXPECT_TRUE(wizard.FittedModelLabel->text().startsWith("Fitted variogram: exponential model, nugget "))
      << wizard.FittedModelLabel->text().toStdString();
  EXPECT_TRUE(wizard.FittedModelLabel->text().contains(QStringLiteral("partial sill %1, range ").arg(wizard.SillEdit->text())))
      << wizard.FittedModelLabel->text().toStdString();
  // A number typed over the fit: the column no longer holds the fitted model.
  wizard.RangeEdit->setText("999 m");
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.result(), QDialog::Accepted);
  // The sill the fit entered, shown rounded: the column keeps the fit's own, not the rounding.
  EXPECT_NEAR(set.GetFile(1).GetColumn(1).FSill, sill, 0.005) << "the fitted model is the column's";
  EXPECT_NE(set.GetFile(1).GetColumn(1).FSill, sill);
  EXPECT_EQ(set.GetFile(1).GetColumn(1).FRange, 999);
  EXPECT_EQ(set.GetFile(1).GetColumn(1).FFittedVariogram, "");
}

// Lengths start as round numbers of the user's units (the defaults are 50 ft cells and a 100 ft
// radius, which a user of metres would see as 15.2 m and 30.5 m); the kriging range shows its
// unit, is typed in any, and one without a unit is refused, saying why.
TEST_F(CreateGridWizardTest, LengthsStartRoundAndShowTheirUnits) {
  const struct {
    const char* units;
    const char* cell;
    const char* radius;
    const char* range;
  } cases[] = {
      {"m", "15 m", "30 m", "600 m"},
      {"ft", "50 ft", "100 ft", "1969 ft"},
      {"km", "0.015 km", "0.03 km", "0.6 km"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    ASSERT_TRUE(MainOptions().SetDistUnits(c.units));
    TGridSet fresh;
    TCreateGridWizard wizard;
    ASSERT_TRUE(wizard.InitForGridSet(fresh));
    wizard.show();
    EXPECT_EQ(wizard.CellSizeEdit->text(), c.cell);
    wizard.NextButtonClick();
    Choose({WritePoints("points.shp")});
    wizard.AddFileButtonClick();
    Check(wizard.ColumnCheckListBox, 0);
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
    EXPECT_EQ(wizard.MaxDistanceEdit->text(), c.radius);
    wizard.GridTypeBox->setCurrentIndex(1);
    EXPECT_EQ(wizard.RangeEdit->text(), c.range);

    wizard.RangeEdit->setText("250");
    wizard.NextButtonClick();
    EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
    EXPECT_TRUE(host.prompts.LastMessage().startsWith("Range: \"250\" is a pure number, not a length"))
        << host.prompts.LastMessage().toStdString();
    wizard.RangeEdit->setText("2000 ft");
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    EXPECT_NEAR(fresh.GetFile(1).GetColumn(1).FRange, 609.6, 1e-9);
  }
  ASSERT_TRUE(MainOptions().SetDistUnits("ft"));
}

// A fit left as Fit Model entered it grids with its numbers as fitted, not as the edits round
// them; the edits show them to 4 digits.
TEST_F(CreateGridWizardTest, AnUnchangedFitKeepsItsNumbersUnrounded) {
  TCreateGridWizard wizard;
  Open(wizard);
  ToParameterPage(wizard);
  wizard.GridTypeBox->setCurrentIndex(1);
  wizard.FitModelButton->click();
  ASSERT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
  const TVariogramModel fit = FitLayerVariogram(set, 1, 0).model;
  EXPECT_EQ(wizard.SillEdit->text().toStdString(), FormatGeneral(fit.sill, 4));
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.result(), QDialog::Accepted);
  const TColumnInfo& column = set.GetFile(1).GetColumn(1);
  EXPECT_FALSE(column.FFittedVariogram.isEmpty());
  EXPECT_EQ(column.FNugget, fit.nugget);
  EXPECT_EQ(column.FSill, fit.sill);
  EXPECT_EQ(column.FRange, fit.range);
  EXPECT_NE(column.FSill, wizard.SillEdit->text().toDouble()) << "the sill as shown, rounded";
}

// The fitted model's line shows its numbers as the fields beside it do; the layer's history
// keeps them in the C form.
TEST_F(CreateGridWizardTest, TheFittedModelsLineWritesTheLocalesDecimalMark) {
  test::UserLocale french(QLocale(QLocale::French, QLocale::France));
  TCreateGridWizard wizard;
  Open(wizard);
  ToParameterPage(wizard);
  wizard.GridTypeBox->setCurrentIndex(1);
  wizard.FitModelButton->click();
  ASSERT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
  ASSERT_TRUE(wizard.SillEdit->text().contains(QLatin1Char(','))) << wizard.SillEdit->text().toStdString();
  EXPECT_TRUE(wizard.FittedModelLabel->text().contains(QStringLiteral("partial sill ") + wizard.SillEdit->text()))
      << wizard.FittedModelLabel->text().toStdString();
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.result(), QDialog::Accepted);
  const QString history = set.GetFile(1).GetColumn(1).FFittedVariogram;
  EXPECT_TRUE(history.contains(QStringLiteral("partial sill ") + QString(wizard.SillEdit->text()).replace(',', '.')))
      << history.toStdString();
}

// The range of a file's positions is shown as the locale writes numbers: "0,001" for a German
// reader, who takes "178.605" for 178605.
TEST_F(CreateGridWizardTest, APositionsRangeIsShownInTheLocalesForm) {
  test::UserLocale german(QLocale(QLocale::German, QLocale::Germany));
  const QString bare = WritePoints("bare.shp");
  ASSERT_TRUE(QFile::remove(dir.filePath("bare.prj")));
  TPointColumnsForm form(bare, {"Yield", "Soil"}, nullptr, kShapefile);
  EXPECT_TRUE(form.CoordinateSystemLabel->text().contains("(X from 0 to 0,001, Y from 0 to 0,001)"))
      << form.CoordinateSystemLabel->text().toStdString();
}

// A file whose objects have positions but that does not say their coordinate system is asked
// it when added, with their range, as delimited text is; one with a .prj is not asked.
TEST_F(CreateGridWizardTest, AFileThatDoesNotSayItsSystemIsAskedIt) {
  const QString bare = WritePoints("bare.shp");
  ASSERT_TRUE(QFile::remove(dir.filePath("bare.prj")));  // the writer puts one beside every shapefile
  {
    TPointColumnsForm form(bare, {"Yield", "Soil"}, nullptr, kShapefile);
    EXPECT_TRUE(form.XColumnBox->isHidden());
    EXPECT_TRUE(form.YColumnBox->isHidden());
    EXPECT_FALSE(form.BtnOK->isEnabled());
    EXPECT_EQ(form.CoordinateSystemLabel->text(),
              "Give the coordinate system of the positions (X from 0 to 0.001, Y from 0 to 0.001): no .prj file or table "
              "of the file says what they are. EPSG:4326 confirms longitude and latitude in degrees.");
    form.CoordinateSystemEdit->setText("EPSG:4326");
    EXPECT_TRUE(form.BtnOK->isEnabled());
    EXPECT_EQ(form.Settings(), TFormatSettings({{"CoordinateSystem", "EPSG:4326"}}));
  }
  TCreateGridWizard wizard;
  QStringList asked;
  bool answer = true;
  wizard.SetPointColumnsAsker([&](const QString& file, const QStringList&, TFormatSettings& settings) {
    asked << QFileInfo(file).fileName();
    settings = {{"CoordinateSystem", "EPSG:4326"}};
    return answer;
  });
  Open(wizard);
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  answer = false;  // cancelled: the file is not added
  Choose({bare});
  wizard.AddFileButtonClick();
  EXPECT_EQ(set.FileCount(), 0);
  answer = true;
  Choose({bare, WritePoints("said.shp")});
  wizard.AddFileButtonClick();
  EXPECT_EQ(asked, QStringList({"bare.shp", "bare.shp"}));
  ASSERT_EQ(set.FileCount(), 2);
  EXPECT_EQ(set.GetFile(1).FFormatSettings, TFormatSettings({{"CoordinateSystem", "EPSG:4326"}}));
  EXPECT_TRUE(set.GetFile(2).FFormatSettings.empty());
}

// A field boundary that does not say its coordinate system is asked it in Point Columns, with
// its range, as a data file is: kilometres are converted, not taken for degrees; cancelled, no
// boundary is chosen; positions beyond the system given are refused with both ranges. Adding
// layers to a set reads its boundary in the system kept with it.
TEST_F(CreateGridWizardTest, ABoundaryThatDoesNotSayItsSystemIsAskedIt) {
  const QString km = WriteBoundary("km.shp", 3), metres = WriteBoundary("metres.shp", 500);
  for (const char* prj : {"km.prj", "metres.prj"}) ASSERT_TRUE(QFile::remove(dir.filePath(prj)));
  const QString plane = "+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 +units=km";
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.UseFieldBoundaryRadioButton->click();

  QString asked;
  test::WhenShown<TPointColumnsForm>([&](TPointColumnsForm& form) {
    asked = form.CoordinateSystemLabel->text();
    EXPECT_FALSE(form.BtnOK->isEnabled());
    form.reject();
  });
  Choose({km});
  wizard.BrowseBoundaryButtonClick();
  EXPECT_EQ(asked,
            "Give the coordinate system of the positions (X from 0 to 3, Y from 0 to 3): no .prj file or table of the file "
            "says what they are. EPSG:4326 confirms longitude and latitude in degrees.");
  EXPECT_TRUE(set.BoundaryFile().isEmpty());
  EXPECT_FALSE(wizard.NextButton->isEnabled());

  const auto answer = [](const QString& system) {
    test::WhenShown<TPointColumnsForm>([system](TPointColumnsForm& form) {
      form.CoordinateSystemEdit->setText(system);
      form.BtnOK->click();
    });
  };
  answer(plane);
  Choose({km});
  wizard.BrowseBoundaryButtonClick();
  ASSERT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(set.BoundaryFile(), km);
  EXPECT_EQ(set.BoundarySystem(), plane);
  EXPECT_NEAR(set.MaxLon(), 3 / 111.3195, 1e-4);  // 3 km east of the meridian, not 3 degrees
  EXPECT_NEAR(set.MaxLat(), 3 / 110.574, 1e-4);

  answer("EPSG:4326");
  Choose({metres});
  wizard.BrowseBoundaryButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(),
            "The positions of \"" + metres + "\" run X from 0 to 500, Y from 0 to 500, but the coordinate system given for "
            "them, WGS 84 (longitude and latitude in degrees), allows X (longitude) from -180 to 360 and Y (latitude) from "
            "-90 to 90. Give the coordinate system they are in instead, such as EPSG:32632 for metres in UTM zone 32N.");
  EXPECT_EQ(set.BoundaryFile(), km);
  EXPECT_EQ(set.BoundarySystem(), plane);

  wizard.UseExtentsRadioButton->click();
  EXPECT_TRUE(set.BoundarySystem().isEmpty());

  // Adding layers: the set's boundary in its own system; one chosen for a boundary gone, asked.
  for (const bool gone : {false, true}) {
    TGridSet fixed;
    fixed.SetFixedGeometry(true);
    fixed.SetBoundaryFile(gone ? dir.filePath("gone.shp") : km, gone ? QString() : plane);
    if (gone) {
      answer(plane);
      Choose({km});
    }
    TCreateGridWizard adding;
    ASSERT_TRUE(adding.InitForGridSet(fixed));
    EXPECT_EQ(fixed.BoundaryFile(), km);
    EXPECT_EQ(fixed.BoundarySystem(), plane);
    ASSERT_EQ(fixed.Boundary().size(), 1u);
    for (const TVertex& v : fixed.Boundary()[0][0]) EXPECT_LT(std::max(v.X, v.Y), 0.03) << gone;
  }
}

// Every parameter of a column comes back unchanged through the page, shown and then stored,
// the fit that gave its variogram too.
TEST_F(CreateGridWizardTest, AColumnsParametersComeBackThroughThePage) {
  TCreateGridWizard wizard;
  Open(wizard);
  ToParameterPage(wizard);
  TColumnInfo& column = set.EditFile(1).GetColumn(1);
  column.FUseMaxDistance = true;
  column.FMaxDistance = 12.345678;
  column.FUseNumPoints = false;
  column.FNumPoints = 17;
  column.FSkipZeros = false;
  column.FUnits = "kg";
  column.FPower = 3.5;
  column.FDefValue = "<Null>";
  column.FGridType = 1;
  column.FModelType = 2;
  column.FReturnError = true;
  column.FFloorAtZero = true;
  column.FNugget = 0.25;
  column.FSill = 1.5;
  column.FRange = 250;
  column.FFittedVariogram = "Fitted variogram: exponential model, nugget 0.25, partial sill 1.5, range 250 m";
  const TColumnInfo expected = column;
  wizard.BackButtonClick();
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
  EXPECT_EQ(wizard.FittedModelLabel->text(), expected.FFittedVariogram);
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  const TColumnInfo& stored = set.GetFile(1).GetColumn(1);
  EXPECT_EQ(stored.FUseMaxDistance, expected.FUseMaxDistance);
  EXPECT_EQ(stored.FMaxDistance, expected.FMaxDistance);
  EXPECT_EQ(stored.FUseNumPoints, expected.FUseNumPoints);
  EXPECT_EQ(stored.FNumPoints, expected.FNumPoints);
  EXPECT_EQ(stored.FSkipZeros, expected.FSkipZeros);
  EXPECT_EQ(stored.FUnits, expected.FUnits);
  EXPECT_EQ(stored.FPower, expected.FPower);
  EXPECT_EQ(stored.FDefValue, expected.FDefValue);
  EXPECT_EQ(stored.FGridType, expected.FGridType);
  EXPECT_EQ(stored.FModelType, expected.FModelType);
  EXPECT_EQ(stored.FReturnError, expected.FReturnError);
  EXPECT_EQ(stored.FFloorAtZero, expected.FFloorAtZero);
  EXPECT_EQ(stored.FNugget, expected.FNugget);
  EXPECT_EQ(stored.FSill, expected.FSill);
  EXPECT_EQ(stored.FRange, expected.FRange);
  EXPECT_EQ(stored.FFittedVariogram, expected.FFittedVariogram);
}

TEST_F(CreateGridWizardTest, FullRunGridsTheChosenColumn) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.MapSetNameEdit->setText("Field");
  ToParameterPage(wizard);
  EXPECT_EQ(wizard.MapSetName(), "Field");
  wizard.PowerEdit->setText("3.0");
  wizard.UnitsEdit->setText("kg");
  wizard.MaxDistanceCheckBox->click();
  wizard.MaxDistanceEdit->setText("30 ft");
  wizard.MinPointsSpinEdit->SetNumber(4);
  wizard.NextButtonClick();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_FALSE(wizard.EmptyGridSet());

  const TColumnInfo& column = set.GetFile(1).GetColumn(1);
  EXPECT_DOUBLE_EQ(column.FPower, 3.0);
  EXPECT_EQ(column.FUnits, "kg");
  EXPECT_TRUE(column.FUseMaxDistance);
  EXPECT_FALSE(column.FUseNumPoints);
  EXPECT_NEAR(column.FMaxDistance, 9.144, 1e-9);
  EXPECT_EQ(column.FNumPoints, 4);
  EXPECT_EQ(column.FGridType, 0);

  ASSERT_EQ(set.LayerCount(), 1);
  EXPECT_EQ(set.FPoints.size(), 9u);
  ASSERT_TRUE(set.CreateMaps());
  EXPECT_GE(set.Columns(), 3);
  EXPECT_GE(set.Rows(), 3);
  EXPECT_NEAR(set.CellSize(), 10, 1e-9);
}

TEST_F(CreateGridWizardTest, ShowingAColumnKeepsItsExactSearchRadius) {
  TCreateGridWizard wizard;
  Open(wizard);
  ToParameterPage(wizard);
  TColumnInfo& column = set.EditFile(1).GetColumn(1);
  column.FMaxDistance = 100;  // 328.08 ft, shown as "328 ft"
  wizard.BackButtonClick();
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
  EXPECT_EQ(wizard.MaxDistanceEdit->text(), "328 ft");
  wizard.NextButtonClick();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(column.FMaxDistance, 100);
}

// Cancel keeps the set as the wizard found it, whatever the pages did to it on the way: its
// name, cell size and geometry, its files (added ones go, removed ones come back), its layers
// and its points.
TEST_F(CreateGridWizardTest, CancelLeavesTheSetUnchanged) {
  ASSERT_EQ(set.AddFile(WritePoints("before.shp"), TMapFile::kShapefile), 1);
  const TFileInfo* before = &set.GetFile(1);
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.MapSetNameEdit->setText("Field");
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage);
  wizard.FileListBox->setCurrentRow(0);
  wizard.RemoveButtonClick();
  Choose({WritePoints("points.shp")});
  wizard.AddFileButtonClick();
  Check(wizard.ColumnCheckListBox, 0);
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage);
  ASSERT_EQ(set.LayerCount(), 1);
  ASSERT_EQ(wizard.MapSetName(), "Field");

  wizard.CancelButton->click();
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_FALSE(wizard.EmptyGridSet());
  EXPECT_EQ(set.FileName(), UntitledMapSetName);
  EXPECT_EQ(set.CellSize(), 15.24);
  EXPECT_EQ(set.Columns(), 0);
  EXPECT_EQ(set.Rows(), 0);
  EXPECT_EQ(set.OriginLat(), 90);
  EXPECT_EQ(set.OriginLon(), 180);
  ASSERT_EQ(set.FileCount(), 1);
  EXPECT_EQ(&set.GetFile(1), before);
  EXPECT_EQ(set.LayerCount(), 0);
  EXPECT_TRUE(set.FPoints.empty());
}

// Showing the boundary page again shows the cell length rounded; that must not become the
// length (10 m shown as "32.8 ft" read back as 9.99744 m).
TEST_F(CreateGridWizardTest, ShowingTheBoundaryPageKeepsTheExactCellLength) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  wizard.BackButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::BoundaryPage);
  EXPECT_EQ(wizard.CellSizeEdit->text(), "32.8 ft");
  EXPECT_EQ(set.CellSize(), 10);
  wizard.NextButtonClick();
  EXPECT_EQ(set.CellSize(), 10);
}

// An empty map set made after the data-file page was left once (Next, then Back) starts clean:
// the layers and points loaded for the earlier grid go, and the set saves and reads back.
TEST_F(CreateGridWizardTest, AnEmptyMapSetStartsClean) {
  TCreateGridWizard wizard;
  Open(wizard);
  ToParameterPage(wizard);
  ASSERT_EQ(set.LayerCount(), 1);
  wizard.BackButtonClick();
  test::AnswerGridDialog({"45", "-93", "10 m", "40", "50"});
  wizard.BtnEmptyGridClick();
  ASSERT_TRUE(wizard.EmptyGridSet());
  EXPECT_EQ(set.LayerCount(), 0);
  EXPECT_TRUE(set.FPoints.empty());
  ASSERT_TRUE(SaveMapSet(set, dir.filePath("Empty.ogs")));
  TGridSet back;
  LoadMapSet(back, dir.filePath("Empty.ogs"));
  EXPECT_EQ(back.Columns(), 50);
  EXPECT_EQ(back.Rows(), 40);
  EXPECT_EQ(back.LayerCount(), 0);
}

// Every page shows its texts whole, at the size the wizard opens at and at the smallest the
// user can make it: the kriging note grows the page, the buttons fit their texts.
TEST_F(CreateGridWizardTest, EveryPageShowsItsTextsWhole) {
  TCreateGridWizard wizard;
  Open(wizard);
  const auto faults = [&](const char* shot) {
    // A window system on a display applies a size in its own time: a few rounds let it.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    wizard.layout()->activate();
    test::SaveShot(wizard, shot);
    return test::LayoutFaults(wizard).join('\n').toStdString();
  };
  EXPECT_EQ(faults("wizard-boundary"), "");
  ToParameterPage(wizard);
  for (int kriging : {0, 1}) {
    wizard.GridTypeBox->setCurrentIndex(kriging);
    if (kriging) wizard.FitModelButton->click();  // and the fitted model's lines below
    EXPECT_EQ(faults(kriging ? "wizard-kriging" : "wizard-idw"), "") << kriging;
    wizard.resize(wizard.minimumSize());
    EXPECT_EQ(faults(kriging ? "wizard-kriging-small" : "wizard-idw-small"), "") << kriging;
  }
  wizard.BackButtonClick();
  EXPECT_EQ(faults("wizard-files"), "");
  wizard.resize(wizard.minimumSize());
  EXPECT_EQ(faults("wizard-files-small"), "");
}

TEST_F(CreateGridWizardTest, HelpContextFollowsThePage) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.HelpButtonClick();
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  wizard.HelpButtonClick();
  ASSERT_EQ(host.help.topics.size(), 2);
  EXPECT_EQ(host.help.topics[0].context, 230);
  EXPECT_EQ(host.help.topics[1].context, 231);
  EXPECT_TRUE(host.help.topics[0].helpFile.endsWith("DirurovoZedaz.hlp"));
  EXPECT_EQ(host.help.topics[0].window, "second");
}

TEST_F(CreateGridWizardTest, FixedGeometryAddsLayersFromTheDataFilePage) {
  set.SetFixedGeometry(true);
  TCreateGridWizard wizard;
  Open(wizard);
  EXPECT_EQ(wizard.windowTitle(), "Adding New Layers Wizard");
  EXPECT_TRUE(wizard.BtnEmptyGrid->isHidden());
  EXPECT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage);
  EXPECT_FALSE(wizard.BackButton->isEnabled());
}

TEST_F(CreateGridWizardTest, MissingBoundaryOfAFixedSetCanBeGivenUp) {
  set.SetFixedGeometry(true);
  set.SetBoundaryFile(dir.filePath("gone.shp"));
  host.prompts.fileResults.push_back(std::nullopt);
  TCreateGridWizard wizard;
  EXPECT_FALSE(wizard.InitForGridSet(set));

  const QString boundary = WriteBoundary("field.shp", 0.001);
  Choose({boundary});
  TCreateGridWizard again;
  EXPECT_TRUE(again.InitForGridSet(set));
  EXPECT_EQ(set.BoundaryFile(), boundary);
  EXPECT_EQ(set.Boundary().size(), 1u);
}

TEST_F(CreateGridWizardTest, EmptyMapSetTakesTheGridParameters) {
  TCreateGridWizard wizard;
  Open(wizard);
  wizard.MapSetNameEdit->setText("Empty");
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();

  test::WhenShown<TGridDialogForm>([](TGridDialogForm& d) { d.BtnCancel->click(); });
  wizard.BtnEmptyGridClick();
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_FALSE(wizard.EmptyGridSet());

  test::WhenShown<TGridDialogForm>([](TGridDialogForm& d) {
    EXPECT_EQ(d.txtCellSize->text(), "10 m");
    d.txtLatitude->setText("60");
    d.txtLongitude->setText("-100");
    d.txtRows->setText("100");
    d.txtCols->setText("200");
    d.BtnOK->click();
  });
  wizard.BtnEmptyGridClick();
  EXPECT_TRUE(wizard.EmptyGridSet());
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_EQ(set.Rows(), 100);
  EXPECT_EQ(set.Columns(), 200);
  EXPECT_DOUBLE_EQ(set.OriginLat(), 60);
  EXPECT_DOUBLE_EQ(set.OriginLon(), -100);
  EXPECT_DOUBLE_EQ(set.CellHeightDeg(), 10 / 111120.0);
  EXPECT_NEAR(set.CellWidthDeg(), 2 * 10 / 111120.0, 1e-15);
  // The display distance units default to feet.
  EXPECT_EQ(host.prompts.LastMessage(),
            "Map Set \"Empty\" has been configured to a 200 X 100 grid with a cell size of 32.81 ft.\n"
            "Use the 'Add New Layers' or 'Import' option to add layers");
}

// Under a decimal comma every number field of the wizard takes "40,5" (a length with its unit)
// and the C form too, shows its numbers with the comma, never rewrites what is typed, says why
// it refuses a text where the user looks, and keeps the C form in the column it stores.
TEST_F(CreateGridWizardTest, EveryNumberFieldTakesTheLocalesDecimalMark) {
  test::UserLocale french(QLocale(QLocale::French, QLocale::France));
  TCreateGridWizard wizard;
  Open(wizard);
  const QString notALength =
      "Grid Cell Length: \"40,5 x\" is not a length: write a number above 0 and its unit, such as 2,5 m or 16 ft, "
      "without thousands separators.";
  for (const char* text : {"40,5 m", "40.5 m", "40,5 x"}) {
    SCOPED_TRACE(text);
    wizard.CellSizeEdit->setText(text);
    const bool length = QString(text).endsWith(" m");
    EXPECT_EQ(TCreateGridWizard::IsValidEdit(wizard.CellSizeEdit), length);
    EXPECT_EQ(wizard.NextButton->isEnabled(), length);
    EXPECT_EQ(wizard.GridSizeLabel->text(), length ? QString() : notALength);
    EXPECT_EQ(wizard.CellSizeEdit->toolTip(), length ? QString() : notALength);
    if (length) EXPECT_DOUBLE_EQ(set.CellSize(), 40.5);
  }

  ToParameterPage(wizard);
  EXPECT_EQ(wizard.PowerEdit->text(), "2,0");
  wizard.PowerEdit->setText("2,5");
  EXPECT_EQ(wizard.PowerEdit->text(), "2,5") << "the field keeps what was typed";
  wizard.MaxDistanceCheckBox->click();
  wizard.MaxDistanceEdit->setText("40,5 m");
  wizard.NuggetEdit->setText("40,5");
  wizard.RangeEdit->setText("40,5 m");
  wizard.DefValueComboBox->setCurrentText("40,5");
  wizard.SillEdit->setText("4x");
  const QString notANumber = "Sill: \"4x\" is not a number: write one as 2,5 or 2.5, without thousands separators.";
  EXPECT_EQ(wizard.FieldProblemLabel->text(), notANumber);
  EXPECT_EQ(wizard.SillEdit->toolTip(), notANumber);
  EXPECT_FALSE(wizard.NextButton->isEnabled());
  wizard.SillEdit->setText("1.5");
  EXPECT_EQ(wizard.FieldProblemLabel->text(), "");
  for (QLineEdit* edit : {wizard.PowerEdit, wizard.MaxDistanceEdit, wizard.NuggetEdit, wizard.SillEdit, wizard.RangeEdit})
    EXPECT_TRUE(TCreateGridWizard::IsValidEdit(edit)) << edit->text().toStdString();
  ASSERT_TRUE(wizard.NextButton->isEnabled());
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  const TColumnInfo& stored = set.GetFile(1).GetColumn(1);
  EXPECT_EQ(stored.FPower, 2.5);
  EXPECT_DOUBLE_EQ(stored.FMaxDistance, 40.5);
  EXPECT_EQ(stored.FNugget, 40.5);
  EXPECT_EQ(stored.FSill, 1.5);
  EXPECT_EQ(stored.FRange, 40.5);
  EXPECT_EQ(stored.FDefValue, "40.5") << "the map-set file keeps the C form";

  // The grid parameters of an empty map set likewise.
  TGridDialogForm dialog;
  dialog.show();
  dialog.txtLatitude->setText("45,5");
  dialog.txtLongitude->setText("-93,25");
  dialog.txtCellSize->setText("40,5 m");
  dialog.txtRows->setText("7");
  dialog.txtCols->setText("9");
  dialog.BtnOKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
  EXPECT_DOUBLE_EQ(dialog.Cells().South, 45.5);
  EXPECT_DOUBLE_EQ(dialog.Cells().West, -93.25);
  EXPECT_DOUBLE_EQ(dialog.CellSize(), 40.5);
}

// Under every locale "2.125" is two and an eighth: a German user's IDW power of 2.125 runs as
// such (it ran as 2125, which left nearly every cell null) and the field shows it back as the
// locale writes it; a grouped number is refused naming the field. Grid Parameters' cell size
// "0.125 km" is 125 m (it was 125 km).
TEST_F(CreateGridWizardTest, AFullStopIsADecimalMarkUnderEveryLocaleAndGroupsNothing) {
  const struct {
    QLocale locale;
    const char* shown;
  } cases[] = {{QLocale(QLocale::German, QLocale::Germany), "2,125"},
               {QLocale(QLocale::French, QLocale::France), "2,125"},
               {QLocale(QLocale::English, QLocale::UnitedStates), "2.125"},
               {QLocale::c(), "2.125"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    test::UserLocale user(c.locale);
    TGridSet fresh;
    TCreateGridWizard wizard;
    ASSERT_TRUE(wizard.InitForGridSet(fresh));
    wizard.show();
    ToParameterPage(wizard);
    wizard.PowerEdit->setText("1.234,5");
    EXPECT_TRUE(wizard.FieldProblemLabel->text().startsWith("Power: \"1.234,5\" is not a number"))
        << wizard.FieldProblemLabel->text().toStdString();
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    wizard.PowerEdit->setText("2.125");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(wizard.PowerEdit, &out);
    EXPECT_EQ(wizard.PowerEdit->text(), c.shown) << "the field shows the number that runs";
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    EXPECT_EQ(fresh.GetFile(1).GetColumn(1).FPower, 2.125);

    TGridDialogForm dialog;
    dialog.txtLatitude->setText("45.5");
    dialog.txtLongitude->setText("-93.25");
    dialog.txtCellSize->setText("0.125 km");
    dialog.txtRows->setText("7");
    dialog.txtCols->setText("9");
    dialog.BtnOKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    EXPECT_DOUBLE_EQ(dialog.CellSize(), 125);
  }
}

TEST_F(CreateGridWizardTest, GridParametersDialogReadsItsFields) {
  // A field that cannot be read, or a grid the map-set file could not hold again, is refused
  // naming the field or the fault, and the dialog stays open to be mended.
  enum Outcome { kAccepted, kRefused };
  struct Case {
    const char* lat;
    const char* cell;
    const char* rows;
    Outcome outcome;
    double cellSize;
    const char* message;
  } const cases[] = {
      {"45.5", "30 ft", "7", kAccepted, 9.144, ""},
      {"north", "10 m", "7", kRefused, 0,
       "Error creating Grid\nLatitude: \"north\" is not a number: write one as 2.5, without thousands separators."},
      {"45.5", "10 m", "seven", kRefused, 0,
       "Error creating Grid\n\"seven\" is not a whole number: Rows takes whole numbers, without thousands separators."},
      {"45.5", "10 m", "7.5", kRefused, 0,
       "Error creating Grid\n\"7.5\" is not a whole number: Rows takes whole numbers, without thousands separators."},
      {"45.5", "abc", "7", kRefused, 0,
       "Error creating Grid\nCell Size: \"abc\" is not a length: write a number above 0 and its unit, such as "
       "2.5 m or 16 ft, without thousands separators."},
      {"45.5", "-3 m", "7", kRefused, 0,
       "Error creating Grid\nCell Size: \"-3 m\" is not a length: write a number above 0 and its unit, such as "
       "2.5 m or 16 ft, without thousands separators."},
      // A yield has the dimension of a length, and is none.
      {"45.5", "10 bu/ac", "7", kRefused, 0,
       "Error creating Grid\nCell Size: \"10 bu/ac\" is a volume per area, not a length: write a number above 0 and "
       "its unit, such as 2.5 m or 16 ft, without thousands separators."},
      {"90", "10 m", "7", kRefused, 0,
       "These grid parameters make no map set: the origin's latitude 90 is not between -90 and 90."},
      {"45.5", "10 m", "0", kRefused, 0,
       "These grid parameters make no map set: a map set of 9 columns and 0 rows has no cells."},
      {"45.5", "10 m", "40000", kRefused, 0,
       "These grid parameters make no map set: a map set of 9 columns and 40000 rows has more than 32767 on a side."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat + std::string(" ") + c.cell + " " + c.rows);
    host.prompts.messages.clear();
    TGridDialogForm dialog;
    EXPECT_EQ(dialog.windowTitle(), "Grid Parameters");
    dialog.show();
    dialog.txtLatitude->setText(c.lat);
    dialog.txtLongitude->setText("-93.25");
    dialog.txtCellSize->setText(c.cell);
    dialog.txtRows->setText(c.rows);
    dialog.txtCols->setText("9");
    dialog.BtnOKClick();
    EXPECT_EQ(dialog.isVisible(), c.outcome == kRefused);
    EXPECT_EQ(dialog.result(), c.outcome == kAccepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(host.prompts.LastMessage(), c.message);
    if (c.outcome == kAccepted) {
      EXPECT_DOUBLE_EQ(dialog.Cells().South, 45.5);
      EXPECT_DOUBLE_EQ(dialog.Cells().West, -93.25);
      EXPECT_NEAR(dialog.CellSize(), c.cellSize, 1e-9);
      EXPECT_EQ(dialog.Cells().Rows, 7);
      EXPECT_EQ(dialog.Cells().Columns, 9);
    }
  }
}

}  // namespace
}  // namespace quorvan
