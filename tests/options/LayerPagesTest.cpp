// The options dialog's pages on a layer: statistics, the value table of a categorical layer,
// the Data page's cells, units conversion and the report logo.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "mapsets/options/FormatNumber.h"
#include "shell/options/LayerDataModel.h"
#include "shell/options/LayerPageTexts.h"
#include "shell/options/LayerUnitsConversion.h"
#include "shell/options/OptionsForm.h"
#include "tests/options/OptionsFixture.h"

namespace quorvan {
namespace {

class LayerPagesTest : public test::OptionsFixture {
 protected:
  // Sand, Clay, "10" and Silt over 2 x 3 cells: three Sand, one Clay, one "10", one null; no Silt.
  TGrid& Soil() {
    TGrid& soil = Layer("Soil", [](int c, int r) {
      const double cells[2][3] = {{0, 0, 0}, {1, 2, NullCellValue}};
      return cells[c - 1][r - 1];
    }, "");
    soil.SetNumeric(false);
    soil.SetLabels(QStringList{"Sand", "Clay", "10", "Silt"}, soil.LabelValues());
    return soil;
  }
};

TEST_F(LayerPagesTest, StatisticsCarryTheUnits) {
  const TGrid& layer = Layer("Elev", [](int c, int r) { return r == 3 && c == 2 ? NullCellValue : c + r; });
  const TLayerStatisticsTexts s = LayerStatisticsTexts(layer);
  EXPECT_EQ(s.Min, "2 m");
  EXPECT_EQ(s.Max, "4 m");
  EXPECT_EQ(s.Range, "2 m");
  EXPECT_EQ(s.Median, "3 m");
  EXPECT_EQ(s.Area, "500 m^2") << "five cells of 100 m^2";
  const TLayerSourceTexts source = LayerSourceTexts(layer);
  EXPECT_EQ(source.CellSize, "10 m");
  EXPECT_EQ(source.LowerLeft, "Lat =  40.000000  Lon =  -90.000000");
}

TEST_F(LayerPagesTest, EveryLabelHasARowLastLabelFirst) {
  const std::vector<TValueRow> rows = CategoryValueRows(Soil());
  ASSERT_EQ(rows.size(), 4u);
  const struct {
    const char *value, *count, *area, *share;
  } expected[] = {{"Silt", "0", "0", "0"}, {"10", "1", "100", "20"}, {"Clay", "1", "100", "20"}, {"Sand", "3", "300", "60"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Value, expected[i].value) << i;
    EXPECT_EQ(rows[i].Count, expected[i].count) << i;
    EXPECT_EQ(rows[i].Area, expected[i].area) << i;
    EXPECT_EQ(rows[i].Share, expected[i].share) << i;
  }
}

TEST_F(LayerPagesTest, TheDataPageShowsTheNorthRowFirst) {
  const TGrid& soil = Soil();
  const TGrid& elev = Layer("Elev", [](int c, int r) { return c * 1000.5 + r; });
  TLayerDataModel numbers(set, elev);
  ASSERT_EQ(numbers.rowCount(), 3);
  ASSERT_EQ(numbers.columnCount(), 2);
  EXPECT_EQ(numbers.headerData(0, Qt::Vertical).toInt(), 3);
  EXPECT_EQ(numbers.headerData(2, Qt::Vertical).toInt(), 1);
  EXPECT_EQ(numbers.headerData(1, Qt::Horizontal).toInt(), 2);
  EXPECT_EQ(numbers.data(numbers.index(0, 0)).toString(), FormatNumber(3, 1003.5));
  EXPECT_EQ(numbers.data(numbers.index(2, 1)).toString(), FormatNumber(3, 2002));
  TLayerDataModel labels(set, soil);
  EXPECT_EQ(labels.data(labels.index(0, 1)).toString(), "") << "a null cell";
  EXPECT_EQ(labels.data(labels.index(1, 1)).toString(), "10");
  EXPECT_EQ(labels.data(labels.index(2, 1)).toString(), "Clay");
  EXPECT_EQ(labels.data(labels.index(2, 0)).toString(), "Sand");
}

// A layer converts only into units of the quantity it measures, whatever its dimension.
TEST_F(LayerPagesTest, ConversionsStayWithinOneQuantity) {
  const double litresPerHectareInBushelsPerAcre = (0.001 / 1e4) / (0.03523907016688 / 4046.8564224);
  const struct {
    const char *from, *to;
    double factor, offset;  // when converted
    const char* refusal;    // when refused
  } cases[] = {
      {"ft", "m", 0.3048, 0, nullptr},
      {"degC", "degF", 1.8, 32, nullptr},
      {"degF", "degC", 1 / 1.8, -32 / 1.8, nullptr},
      {"bu/ac", "bu/ha", 1 / 0.40468564224, 0, nullptr},
      {"L/ha", "bu/ac", litresPerHectareInBushelsPerAcre, 0, nullptr},
      {"", "m", 1, 0, nullptr},
      {"ft", "", 1, 0, nullptr},
      {"bu/ac", "m", 0, 0, "Yield in bu/ac (a volume per area) cannot be converted into a value in m (a length): they measure different quantities"},
      {"m", "bu/ac", 0, 0, "Yield in m (a length) cannot be converted into a value in bu/ac (a volume per area): they measure different quantities"},
      {"L/ha", "mm", 0, 0, "Yield in L/ha (a volume per area) cannot be converted into a value in mm (a length): they measure different quantities"},
      {"%", "degrees", 0, 0, "Yield in % (a pure number) cannot be converted into a value in degrees (an angle): they measure different quantities"},
      {"degrees", "%", 0, 0, "Yield in degrees (an angle) cannot be converted into a value in % (a pure number): they measure different quantities"},
      {"ft", "kg", 0, 0, "Yield in ft (a length) cannot be converted into a value in kg (a mass): they are of different dimensions"},
      {"ft", "bananas", 0, 0, "'bananas' is not a unit the units calculator reads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    QString refusal;
    const std::optional<TUnitsConversion> conversion = LayerUnitsConversion("Yield", c.from, c.to, &refusal);
    ASSERT_EQ(conversion.has_value(), c.refusal == nullptr) << refusal.toStdString();
    if (!conversion) {
      EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
      continue;
    }
    EXPECT_NEAR(conversion->Factor, c.factor, 1e-9 * c.factor);
    EXPECT_NEAR(conversion->Offset, c.offset, 1e-9);
  }
  EXPECT_EQ(ConversionQuestion("ft", "m", {0.3048, 0}),
            "Are you sure you want to convert from \n'ft' to 'm' using factor of 0.3048 ?");
  EXPECT_EQ(ConversionQuestion("degC", "degF", {1.8, 32}),
            "Are you sure you want to convert from \n'degC' to 'degF' using factor of 1.8 and offset of 32 ?");
}

TEST_F(LayerPagesTest, ConvertingALayerLeavesItsNullCellsNull) {
  TGrid& layer = Layer("Depth", [](int c, int r) {
    const double cells[2][3] = {{10, NullCellValue, -5}, {0, 3.3e38, NullCellValue}};
    return cells[c - 1][r - 1];
  }, "ft");
  ConvertLayerValues(layer, {0.3048, 0}, "m");
  const TMatrixDouble& cells = layer.Cells();
  EXPECT_DOUBLE_EQ(cells[1][1], 3.048);
  EXPECT_EQ(cells[1][2], NullCellValue);
  EXPECT_DOUBLE_EQ(cells[1][3], -1.524);
  EXPECT_EQ(cells[2][1], 0);
  EXPECT_DOUBLE_EQ(cells[2][2], 3.3e38 * 0.3048);
  EXPECT_EQ(cells[2][3], NullCellValue);
  EXPECT_EQ(layer.Units(), "m");
  EXPECT_EQ(layer.Statistics().Count, 4);
  EXPECT_DOUBLE_EQ(layer.Statistics().Minimum, -1.524);
  EXPECT_TRUE(set.Modified());

  // A value driven past the range of cells becomes null rather than a bogus value.
  ConvertLayerValues(layer, {10, 0}, "dm");
  EXPECT_EQ(cells[2][2], NullCellValue);
  EXPECT_EQ(layer.Statistics().Count, 3);
  EXPECT_EQ(cells[1][2], NullCellValue);

  // Categories are label indexes: their numeric labels convert, the cells keep their labels.
  TGrid& soil = Soil();
  ConvertLayerValues(soil, {1.8, 32}, "degF");
  EXPECT_EQ(soil.Labels(), (QStringList{"Sand", "Clay", "50", "Silt"}));
  EXPECT_EQ(soil.Cells()[2][2], 2);
}

TEST_F(LayerPagesTest, TheUnitsPageConvertsTheWindowsLayer) {
  TGrid& layer = Layer("Depth", [](int c, int r) { return r == 2 ? NullCellValue : c * 10.0 + r; }, "ft");
  const auto window = Window(1);
  window->SetZDefaultScale(false);
  TOptionsForm form(nullptr, *options, {});
  form.ShowForChart(*window);
  form.UnitsEdit->setText("kg");
  form.ConvertButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Invalid units\nDepth in ft (a length) cannot be converted into a value in kg (a "
                                        "mass): they are of different dimensions");
  EXPECT_EQ(layer.Units(), "ft");
  // A depth has the dimension of a volume per area, and is none: nothing is asked or changed.
  form.UnitsEdit->setText("L/ha");
  form.ConvertButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Invalid units\nDepth in ft (a length) cannot be converted into a value in L/ha "
                                        "(a volume per area): they measure different quantities");
  EXPECT_EQ(layer.Cells()[1][1], 11);
  EXPECT_EQ(layer.Units(), "ft");
  EXPECT_FALSE(set.Modified());

  form.UnitsEdit->setText("m");
  host.prompts.answers.push_back(host::Answer::No);
  form.ConvertButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(),
            "Are you sure you want to convert from \n'ft' to 'm' using factor of 0.3048 ?");
  EXPECT_EQ(layer.Cells()[1][1], 11) << "No changes nothing";

  host.prompts.answers.push_back(host::Answer::Yes);
  form.ConvertButtonClick();
  EXPECT_DOUBLE_EQ(layer.Cells()[1][1], 11 * 0.3048);
  EXPECT_EQ(layer.Cells()[1][2], NullCellValue);
  EXPECT_EQ(layer.Units(), "m");
  EXPECT_EQ(form.CurrentUnitsText->text(), "m");
  EXPECT_EQ(form.UnitsEdit->text(), "");
  EXPECT_EQ(form.StatMin->text(), FormatNumber(3, 11 * 0.3048) + " m");
  EXPECT_TRUE(window->ZDefaultScale());
  EXPECT_TRUE(form.ZDefScaleCheckBox->isChecked());
  EXPECT_DOUBLE_EQ(window->Chart()->GetModel().elevation.At(0, 0), 11 * 0.3048);
  EXPECT_TRUE(set.Modified());
}

TEST_F(LayerPagesTest, TheLogoShowsNoneWhenThereIsNoPicture) {
  QTemporaryDir dir;
  const QString wide = dir.filePath("wide.png");
  const QString tall = dir.filePath("tall.png");
  const QString broken = dir.filePath("broken.png");
  QImage(200, 100, QImage::Format_RGB32).save(wide);
  QImage(40, 80, QImage::Format_RGB32).save(tall);
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();

  TOptionsForm form(nullptr, *options, {});
  form.ShowLogo();
  EXPECT_EQ(form.LogoImage->text(), "<None>");
  const struct {
    QString file;
    QSize size;
    bool warned;
  } cases[] = {{wide, {100, 50}, false}, {tall, {50, 100}, false}, {broken, {}, true},
               {dir.filePath("missing.png"), {}, true}};
  for (const auto& c : cases) {
    host.prompts.messages.clear();
    host.prompts.fileResults.push_back(host::FileDialogResult{{c.file}, 1});
    form.btnLoadClick();
    EXPECT_EQ(form.WorkingOptions().Report().LogoFileName, c.file);
    EXPECT_EQ(host.prompts.messages.size(), c.warned ? 1 : 0) << c.file.toStdString();
    if (c.size.isValid()) {
      EXPECT_EQ(form.LogoImage->pixmap().size(), c.size) << c.file.toStdString();
      EXPECT_EQ(form.LogoImage->toolTip(), c.file);
    } else {
      EXPECT_EQ(form.LogoImage->text(), "<None>") << c.file.toStdString();
      EXPECT_TRUE(form.LogoImage->pixmap().isNull());
    }
  }
  form.btnClearClick();
  EXPECT_EQ(form.WorkingOptions().Report().LogoFileName, "");
  EXPECT_EQ(form.LogoImage->text(), "<None>");
}

}  // namespace
}  // namespace quorvan
