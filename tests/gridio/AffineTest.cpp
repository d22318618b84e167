// Affine georeferencing: control points read from a MapInfo raster table, the transform of a
// known triangle, the refusal of points on one line, the image's table written and read by
// GDAL, and the "Create MapInfo Files" form.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cpl_conv.h>
#include <gdal.h>

#include <limits>

#include "mapsets/export/AffineGeoreference.h"
#include "mapsets/ui/AffineForm.h"
#include "tests/gridio/GridIoTestSupport.h"

namespace quorvan {
namespace {

// A raster table as MapInfo writes one for an image, with the given control-point lines.
QByteArray RasterTableText(const QString& image, const QStringList& points) {
  QString text = "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n  File \"" + image +
                 "\"\r\n  Type \"RASTER\"\r\n";
  for (const QString& p : points) text += "  " + p + "\r\n";
  text += "  CoordSys Earth Projection 1, 0\r\n  Units \"degree\"\r\n";
  return text.toLatin1();
}

// Pixel (10,20) at (-99.9, 39.8), (110,20) at (-98.9, 39.8) and (10,120) at (-99.9, 38.8): a
// hundredth of a degree a pixel, rows running south, (0, 0) at (-100, 40).
const QStringList kTriangle{"(-99.9,39.8) (10,20) Label \"Pt 1\",", "(-98.9,39.8) (110,20) Label \"Pt 2\",",
                            "(-99.9,38.8) (10,120) Label \"Pt 3\""};

class AffineTest : public test::GridIoTest {
 protected:
  QString Table(const QStringList& points, const QString& name = "photo.tab") {
    const QString path = Path(name);
    test::WriteAll(path, RasterTableText("photo.tif", points));
    return path;
  }
  static void ExpectTriangleTransform(const TMatrix& c) {
    const double expected[3][2] = {{0.01, 0}, {0, -0.01}, {-100, 40}};
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 2; ++k) EXPECT_NEAR(c.GetElement(r, k), expected[r][k], 1e-12) << r << "," << k;
  }
};

TEST_F(AffineTest, AKnownTriangleGivesItsTransform) {
  const TRasterTable table = ReadRasterTable(Table(kTriangle));
  ASSERT_EQ(table.Points.size(), 3u);
  EXPECT_EQ(table.File, "photo.tif");
  EXPECT_EQ(table.CoordSys, "CoordSys Earth Projection 1, 0");
  const TAffineTransform t = SolveAffineTransform(table.Points);
  ExpectTriangleTransform(t.C);
  EXPECT_NEAR(t.X(110, 20), -98.9, 1e-12);
  EXPECT_NEAR(t.Y(10, 120), 38.8, 1e-12);
  EXPECT_EQ(t.A.GetElement(1, 0), 110);
  EXPECT_EQ(t.B.GetElement(2, 1), 38.8);
}

TEST_F(AffineTest, AFirstPointAtThePixelOriginIsNoProblem) {
  // The inversion exchanges rows, so a 0 on the diagonal of A is no reason to refuse.
  const TRasterControlPoint points[] = {{-100, 40, 0, 0}, {-99, 40, 100, 0}, {-100, 39, 0, 100}};
  ExpectTriangleTransform(SolveAffineTransform(points).C);
}

TEST_F(AffineTest, PointsThatFixNoTransformAreRefused) {
  const struct {
    const char* name;
    QStringList lines;
    const char* message;
  } cases[] = {
      {"on one line", {"(-99.9,39.8) (10,20) Label \"\",", "(-98.9,39.7) (20,30) Label \"\",", "(-97.9,39.6) (40,50)"},
       "The three control points lie on one line"},
      {"all at one pixel", {"(-99.9,39.8) (10,20),", "(-98.9,39.7) (10,20),", "(-97.9,39.6) (10,20)"},
       "The three control points lie on one line"},
      {"ground positions that overflow", {"(1e308,1e308) (0,0),", "(-1e308,1e308) (1,0),", "(1e308,-1e308) (0,1)"},
       "The control points' ground positions lie too far apart"},
      {"two points", {"(-99.9,39.8) (10,20),", "(-98.9,39.7) (20,30)"},
       "The raster table holds fewer than three control points."},
      // Lines of 10 characters or fewer, and fields that are no numbers, hold no control point.
      {"unreadable points", {"(1,2)(3,4)", "(-99.9,39.8) (10,20),", "(west,39.7) (20,30),", "(-97.9,39.6) (4O,50)"},
       "The raster table holds fewer than three control points."},
  };
  for (const auto& c : cases) {
    try {
      SolveAffineTransform(ReadRasterTable(Table(c.lines)).Points);
      ADD_FAILURE() << c.name << ": no refusal";
    } catch (const EAffineError& e) {
      EXPECT_TRUE(QString(e.what()).startsWith(c.message)) << c.name << ": " << e.what();
    }
  }
}

TEST_F(AffineTest, TheNumbersAtTheEndsOfTheRangeReadBackAsWritten) {
  // Fifteen digits would round the largest double up out of range.
  const double largest = std::numeric_limits<double>::max();
  TRasterTable table;
  table.Points = {{largest, -largest, 0, 0}, {1e-310, 5e-324, 1.5, 2}};
  WriteRasterTable(Path("ends.tab"), table);
  const TRasterTable back = ReadRasterTable(Path("ends.tab"));
  ASSERT_EQ(back.Points.size(), 2u);
  EXPECT_EQ(back.Points[0].X, largest);
  EXPECT_EQ(back.Points[0].Y, -largest);
  EXPECT_EQ(back.Points[1].X, 1e-310);
  EXPECT_EQ(back.Points[1].Y, 5e-324);
}

TEST_F(AffineTest, LabelsAndOtherLinesDoNotDisturbTheReading) {
  const QStringList lines{"(-99.9,39.8) (10,20),", "(-98.9,39.8) (110,20) Label \"a (b, c)\",", "  (-99.9,38.8) (10,120)"};
  const TRasterTable table = ReadRasterTable(Table(lines));
  ASSERT_EQ(table.Points.size(), 3u);
  ExpectTriangleTransform(SolveAffineTransform(table.Points).C);
}

// The geotransform GDAL takes from the image's table: origin X, pixel width, row rotation,
// origin Y, column rotation, pixel height.
std::array<double, 6> GdalGeoTransform(const QString& image) {
  std::array<double, 6> g{};
  GDALDatasetH ds = GDALOpen(QFile::encodeName(image).constData(), GA_ReadOnly);
  if (!ds) return g;
  if (GDALGetGeoTransform(ds, g.data()) != CE_None) g = {};
  GDALClose(ds);
  return g;
}

TEST_F(AffineTest, GdalReadsTheWrittenTableAsTheTransform) {
  GDALAllRegister();
  // A small image of its own, without any georeference, and its MapInfo table beside it.
  const QString image = Path("photo.tif");
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(image).constData(), 200, 150, 1,
                               GDT_Byte, nullptr);
  ASSERT_NE(ds, nullptr);
  GDALClose(ds);
  const TRasterTable source = ReadRasterTable(Table(kTriangle, "registered.tab"));
  const TAffineTransform t = SolveAffineTransform(source.Points);
  WriteGeoreferencedImageTable(Path("photo.tab"), image, source, t);

  // The source's pixel positions at their ground positions by the transform, in the source's
  // coordinate system.
  EXPECT_EQ(test::ReadAll(Path("photo.tab")),
            "!table\r\n!version 500\r\n!charset WindowsLatin1\r\nDefinition Table\r\n"
            "  File \"photo.tif\"\r\n  Type \"RASTER\"\r\n"
            "  (-99.9,39.8) (10,20) Label \"\",\r\n"
            "  (-98.9,39.8) (110,20) Label \"\",\r\n"
            "  (-99.9,38.8) (10,120) Label \"\"\r\n"
            "  CoordSys Earth Projection 1, 0\r\n  Units \"degree\"\r\n");
  const std::array<double, 6> g = GdalGeoTransform(image);
  EXPECT_NEAR(g[0], -100, 1e-9);
  EXPECT_NEAR(g[1], 0.01, 1e-12);
  EXPECT_NEAR(g[2], 0, 1e-12);
  EXPECT_NEAR(g[3], 40, 1e-9);
  EXPECT_NEAR(g[4], 0, 1e-12);
  EXPECT_NEAR(g[5], -0.01, 1e-12);
}

TEST_F(AffineTest, TheFormSolvesAndWritesThroughItsTwoButtons) {
  TAffineForm form;
  EXPECT_EQ(form.windowTitle(), "Create MapInfo Files");
  EXPECT_FALSE(form.saveAsButton->isEnabled());
  host.prompts.fileResults.push_back(host::FileDialogResult{{Table(kTriangle)}, 1});
  form.OpenTabButtonClick();
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Open Tab File");
  EXPECT_EQ(host.prompts.fileDialogs.back().filter, "MapInfo Tab (*.tab)|*.tab");
  EXPECT_EQ(form.edtImageFile->text(), "photo.tab");
  ASSERT_EQ(form.StringGrid4->rowCount(), 3);
  ASSERT_EQ(form.StringGrid4->columnCount(), 2);
  EXPECT_NEAR(form.StringGrid4->item(0, 0)->text().toDouble(), 0.01, 1e-15);
  EXPECT_NEAR(form.StringGrid4->item(2, 1)->text().toDouble(), 40, 1e-12);
  EXPECT_EQ(form.StringGrid1->item(2, 1)->text(), "120");
  EXPECT_TRUE(form.saveAsButton->isEnabled());

  host.prompts.fileResults.push_back(host::FileDialogResult{{Path("out.tab")}, 1});
  form.SaveAsButtonClick();
  EXPECT_EQ(host.prompts.fileDialogs.back().filter, "MapInfo files|*.tab");
  EXPECT_EQ(form.edtMIFile->text(), "out.tab");
  EXPECT_EQ(host.prompts.LastMessage(), "MapInfo files created");
  EXPECT_TRUE(test::ReadAll(Path("out.tab")).contains("File \"photo.tif\""));

  // Points on one line: the message, and nothing to save.
  host.prompts.fileResults.push_back(
      host::FileDialogResult{{Table({"(1,1) (0,0),", "(2,2) (10,10),", "(3,3) (20,20)"}, "line.tab")}, 1});
  form.OpenTabButtonClick();
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("The three control points lie on one line"));
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::Error);
  EXPECT_FALSE(form.saveAsButton->isEnabled());
}

TEST_F(AffineTest, MoreAndLessShowAndHideTheTransform) {
  TAffineForm form;
  form.show();
  const int collapsed = form.width();
  EXPECT_FALSE(form.AffinePanel->isVisible());
  form.btnExpand->click();
  EXPECT_TRUE(form.Expanded());
  EXPECT_EQ(form.btnExpand->text(), "<< &Less");
  EXPECT_TRUE(form.AffinePanel->isVisible());
  EXPECT_GT(form.width(), collapsed);
  form.btnExpand->click();
  EXPECT_EQ(form.btnExpand->text(), "&More >>");
  EXPECT_EQ(form.width(), collapsed);
}

}  // namespace
}  // namespace quorvan
